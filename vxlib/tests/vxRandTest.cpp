/*
 * Checks that vxRand's integer, float and double draws share one sequence, and that copying or
 * reseeding a generator reproduces it.
 */
#include "vxlib/core/vxRand.h"

#include <gtest/gtest.h>

TEST(vxRandTest, ScalesTheSameDraw)
{
    vxRand a(42);
    vxRand b(42);
    vxRand c(42);
    for (int i = 0; i < 1000; ++i)
    {
        uint32_t const v = a.Int();
        ASSERT_EQ(b.Float(), static_cast<float>(v * 0x1p-32));
        double const d = c.Double();
        // Dividing by 2^32 - 1 lets the largest draw give exactly 1.0, so the upper bound is
        // inclusive.
        ASSERT_EQ(d, v / 4294967295.0);
        ASSERT_GE(d, 0.0);
        ASSERT_LE(d, 1.0);
    }
}

TEST(vxRandTest, CopyCarriesTheWholeState)
{
    vxRand a(7);
    for (int i = 0; i < 700; ++i) // past a regeneration
        a.Int();
    vxRand b = a;
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(a.Int(), b.Int());
}

TEST(vxRandTest, SeedMatchesTheSeedingConstructor)
{
    vxRand a;
    a.Int();
    a.Seed(90210);
    vxRand b(90210);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.Int(), b.Int());
}

TEST(vxRandTest, GlobalGeneratorIsUnseededAtLoad)
{
    // This style runs the test in a fresh process, so draws made by earlier tests cannot have
    // advanced vxGlobalRand.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(vxGlobalRand.Int() == 2867219139u ? 0 : 1), testing::ExitedWithCode(0), "");
}
