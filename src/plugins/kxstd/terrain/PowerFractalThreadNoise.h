#pragma once

#include "vxlib/core/vxNoiseInst.h"
#include "vxlib/core/vxNoiseTables.h"

// One render thread's noise evaluators for a power fractal: ten channels of forty octaves, in one
// block, row after row. Each instance caches the lattice cell of its last point, which is why every
// thread has its own table.
class PowerFractalThreadNoise
{
public:
    static constexpr int kChannels = 10;
    static constexpr int kOctaves = 40;
    // The colour's main and modulator channels, which it may evaluate four octaves to a vector.
    static constexpr int kMainChannel = 5;
    static constexpr int kModulatorChannel = 6;
    // The colour's octaves whose cells are kept by lane: its first two vectors of four, after at most
    // three octaves taken one at a time.
    static constexpr int kKeptOctaves = 3 + 8;

    // A cell kept for each of the first kKeptOctaves octaves of the colour's main or modulator channel, by
    // octave in the last index so that one load reads four octaves: its floors by axis, shifted as the
    // noise shifts them (not a number until a cell is kept), and its corners' gradients by component and
    // corner, corner k at x = bit 0, y = bit 1, z = bit 2. The gradients follow from the cell alone,
    // whatever the seeds.
    struct LaneCells
    {
        alignas(32) double origin[3][kKeptOctaves];
        alignas(32) double gradient[3][8][kKeptOctaves];
    };

    // Every instance without an offset and with seed 0, and no cell kept; the owner seeds the octaves it
    // uses.
    PowerFractalThreadNoise();
    PowerFractalThreadNoise(PowerFractalThreadNoise const&) = delete;
    PowerFractalThreadNoise& operator=(PowerFractalThreadNoise const&) = delete;

    vxNoiseInst& At(int channel, int octave) { return m_noise[channel][octave]; }

    // The seeding the power fractal uses: octave i of channel k takes base + i + 10 * (k mod 5), with
    // its offset, for the first `octaves` octaves (at most kOctaves); the rest keep the default.
    void SeedOctaves(int base, int octaves);

    // For the main (0) or the modulator (1) channel, the offsets of its octaves by axis, those of At's
    // instances.
    double const* LaneOffsets(int which, int axis) const { return m_laneOffset[which][axis]; }

    // The kept cells of the main (0) or the modulator (1) channel.
    LaneCells& KeptCells(int which) { return m_laneCells[which]; }

private:
    vxNoiseInst m_noise[kChannels][kOctaves];
    double m_laneOffset[2][3][kOctaves] = {};
    LaneCells m_laneCells[2];
};

// The same table under the name the shared noise code gives it.
using PowerFractalNoiseTable = PowerFractalThreadNoise;
