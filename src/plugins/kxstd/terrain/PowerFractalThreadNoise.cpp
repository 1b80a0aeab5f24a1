/*
 * Prepares one noise table: construction marks the kept cells as empty, and seeding fills the
 * instances and, in the same loop, the by-lane offsets, so that both follow from the same seeds.
 */
#include "src/plugins/kxstd/terrain/PowerFractalThreadNoise.h"

#include "vxlib/core/vxNoise.h"

#include <cstdint>
#include <limits>

PowerFractalThreadNoise::PowerFractalThreadNoise()
{
    for (LaneCells& cells : m_laneCells)
    {
        // Not a number equals nothing, so no real floor can match a cell that was never kept.
        for (auto& axis : cells.origin)
            for (double& o : axis)
                o = std::numeric_limits<double>::quiet_NaN();
        for (auto& component : cells.gradient)
            for (auto& corner : component)
                for (double& g : corner)
                    g = 0.0;
    }
}

void PowerFractalThreadNoise::SeedOctaves(int base, int octaves)
{
    int const n = octaves < 0 ? 0 : octaves > kOctaves ? kOctaves : octaves;
    for (int k = 0; k < kChannels; ++k)
        for (int i = 0; i < n; ++i)
        {
            // Wraps rather than overflows; the offsets only look at the low byte of a seed.
            uint32_t const seed = uint32_t(base) + uint32_t(i + 10 * (k % 5));
            // Channels five apart share their seeds: with base 100, octave 3 of channels 2 and 7
            // both take 123.
            m_noise[k][i].Init(true, int32_t(seed));
            if (k == kMainChannel || k == kModulatorChannel)
            {
                int const which = k - kMainChannel;
                vxVector const offset = vxNoff3(int32_t(seed));
                double const c[3] = {offset.x, offset.y, offset.z};
                for (int a = 0; a < 3; ++a)
                    m_laneOffset[which][a][i] = c[a];
            }
        }
}
