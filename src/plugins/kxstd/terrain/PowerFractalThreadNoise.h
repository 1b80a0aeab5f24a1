#pragma once

#include "vxlib/core/vxNoiseInst.h"

// One render thread's noise evaluators for a power fractal: ten channels of forty octaves, in one
// block, row after row. Each instance caches the lattice cell of its last point, which is why every
// thread has its own table.
class PowerFractalThreadNoise
{
public:
    static constexpr int kChannels = 10;
    static constexpr int kOctaves = 40;

    // Every instance without an offset and with seed 0; the owner seeds the octaves it uses.
    PowerFractalThreadNoise() = default;
    PowerFractalThreadNoise(PowerFractalThreadNoise const&) = delete;
    PowerFractalThreadNoise& operator=(PowerFractalThreadNoise const&) = delete;

    vxNoiseInst& At(int channel, int octave) { return m_noise[channel][octave]; }

    // The seeding the power fractal uses: octave i of channel k takes base + i + 10 * (k mod 5), with
    // its offset, for the first `octaves` octaves (at most kOctaves); the rest keep the default.
    void SeedOctaves(int base, int octaves);

private:
    vxNoiseInst m_noise[kChannels][kOctaves];
};

// The same table under the name the shared noise code gives it.
using PowerFractalNoiseTable = PowerFractalThreadNoise;
