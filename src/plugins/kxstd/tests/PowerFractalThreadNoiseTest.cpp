/*
 * Checks a table of noise evaluators, addressed by channel and octave, against direct calls of
 * vxNoise3. The expected values come from Plain and Seeded, which do not touch the table, and they
 * are compared exactly.
 */
#include "src/plugins/kxstd/terrain/PowerFractalThreadNoise.h"

#include "vxlib/core/vxNoise.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>

namespace
{
vxVector const kPoint(0.37, -1.25, 2.5);

double Plain(vxVector const& p)
{
    double const c[3] = {p.x, p.y, p.z};
    return vxNoise3(c);
}

// A seed acts by shifting the point by vxNoff3(seed) before plain noise is taken.
double Seeded(int seed)
{
    return Plain(kPoint + vxNoff3(seed));
}

TEST(PowerFractalThreadNoiseTest, ANewTableEvaluatesPlainNoiseEverywhere)
{
    auto table = std::make_unique<PowerFractalThreadNoise>();
    // If plain noise were zero here, an evaluator that gave nothing but zero would pass the loop
    // below.
    ASSERT_NE(Plain(kPoint), 0.0);
    for (int k = 0; k < PowerFractalThreadNoise::kChannels; ++k)
        for (int i = 0; i < PowerFractalThreadNoise::kOctaves; ++i)
            EXPECT_EQ(table->At(k, i).Noise3(kPoint), Plain(kPoint)) << k << " " << i;
}

// Channels k and k + 5 are seeded alike, ten seeds apart per channel pair, and octaves beyond the
// count keep the plain evaluator.
TEST(PowerFractalThreadNoiseTest, SeedsTheFirstOctavesOfEveryChannel)
{
    auto table = std::make_unique<PowerFractalThreadNoise>();
    table->SeedOctaves(1234 + 65536, 3);
    int const base = 1234 + 65536;
    struct Case
    {
        int channel;
        int octave;
        double expected;
    };
    // The seed is base + octave + 10 * (channel % 5). Channel 9 at octave 0 gives base + 40, and
    // channel 4 at octave 2 gives base + 42.
    Case const cases[] = {
        {0, 0, Seeded(base)},      {0, 2, Seeded(base + 2)},  {5, 2, Seeded(base + 2)},
        {1, 1, Seeded(base + 11)}, {6, 1, Seeded(base + 11)}, {2, 0, Seeded(base + 20)},
        {9, 0, Seeded(base + 40)}, {4, 2, Seeded(base + 42)}, {0, 3, Plain(kPoint)},
        {9, 39, Plain(kPoint)},
    };
    for (Case const& c : cases)
        EXPECT_EQ(table->At(c.channel, c.octave).Noise3(kPoint), c.expected) << c.channel << " " << c.octave;
}

TEST(PowerFractalThreadNoiseTest, OctaveCountsOutsideTheTableAreClampedAndHugeSeedsWrap)
{
    auto table = std::make_unique<PowerFractalThreadNoise>();
    table->SeedOctaves(7, 100);
    EXPECT_EQ(table->At(3, 39).Noise3(kPoint), Seeded(7 + 39 + 30));
    // A negative count seeds nothing, so the evaluator keeps its seed from the call before: 7 + 39
    // + 30.
    table->SeedOctaves(9, -4);
    EXPECT_EQ(table->At(3, 39).Noise3(kPoint), Seeded(7 + 39 + 30));

    table->SeedOctaves(INT_MAX, 2);
    // The offset is 1 for the octave plus 40 for channel 4. The sum is made unsigned because
    // signed overflow is undefined in C++; it wraps to INT_MIN + 40.
    EXPECT_EQ(table->At(4, 1).Noise3(kPoint), Seeded(int32_t(uint32_t(INT_MAX) + 41u)));
}
} // namespace
