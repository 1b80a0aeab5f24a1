/*
 * Checks an approximate exponential that forms its result by filling in the high 32 bits of a
 * double. The expected high half is x * 1512775.3951951822 + 1072632447 cut to a whole number,
 * while the low half is whatever the caller stored. An object keeps its bits between calls, so
 * some tests make a new one per value and others reuse one to see what a call leaves behind. Where
 * AVX2 is on, the four-lane form must match the scalar one bit for bit.
 */
#include "vxlib/core/vxFastExp.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
double FromHalves(uint32_t high, uint32_t low)
{
    return std::bit_cast<double>((static_cast<uint64_t>(high) << 32) | low);
}

TEST(vxFastExpTest, NewObjectAtTheDocumentedPoints)
{
    vxFastExp belowRange;
    EXPECT_EQ(belowRange(-25.0), 0.0);
    EXPECT_EQ(belowRange.High(), 0u);

    vxFastExp aboveRange;
    // Above the range the argument counts as 20: 0x41BCBC12 is 1102887954, the high half expected
    // for 20.0 in the next test.
    EXPECT_EQ(aboveRange(25.0), 482087424.0);
    EXPECT_EQ(aboveRange.High(), 0x41BCBC12u);
    EXPECT_EQ(aboveRange.Low(), 0u);

    vxFastExp atZero;
    double const one = atZero(0.0);
    EXPECT_EQ(atZero.High(), 1072632447u);
    EXPECT_EQ(atZero.Low(), 0u);
    EXPECT_EQ(one, FromHalves(1072632447u, 0u));
    EXPECT_NEAR(one, 0.9710, 1e-4);
}

TEST(vxFastExpTest, HighHalfIsTheTruncatedScaledArgument)
{
    struct Case
    {
        double x;
        // For -1.0 the sum is 1071119671.605, so the expected 1071119671 also tells cutting from
        // rounding to nearest.
        uint32_t high;
    };
    // The range ends are inclusive: 20 and -20 still go through the formula.
    Case const cases[] = {{1.0, 1074145222u},
                          {-1.0, 1071119671u},
                          {20.0, 1102887954u},
                          {-20.0, 1042376939u},
                          {1e-300, 1072632447u}};
    for (Case const& c : cases)
    {
        vxFastExp e;
        EXPECT_EQ(e(c.x), FromHalves(c.high, 0u)) << "x = " << c.x;
        EXPECT_EQ(e.High(), c.high) << "x = " << c.x;
    }
}

TEST(vxFastExpTest, LowHalfIsLeftAsTheCallerSetIt)
{
    vxFastExp e;
    e.SetLow(0x80000000u);
    EXPECT_EQ(e(25.0), FromHalves(0x41BCBC12u, 0x80000000u));
    double const half = e(0.5);
    EXPECT_EQ(half, FromHalves(e.High(), 0x80000000u));
    EXPECT_EQ(e.Low(), 0x80000000u);
}

TEST(vxFastExpTest, BelowRangeLeavesThePreviousValue)
{
    vxFastExp e;
    e(25.0);
    EXPECT_EQ(e(-25.0), 0.0);
    // The 0 is returned but not stored: the high half is still the one from the call with 25.
    EXPECT_EQ(e.High(), 0x41BCBC12u);
    EXPECT_EQ(e(-std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_EQ(e(std::numeric_limits<double>::infinity()), 482087424.0);
}

TEST(vxFastExpTest, NotANumberGivesNotANumberAndKeepsTheObject)
{
    vxFastExp e;
    e(1.0);
    EXPECT_TRUE(std::isnan(e(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(e.High(), 1074145222u);
}

TEST(vxFastExpTest, StaysWithinAFewPercentOfTheTrueExponential)
{
    double worst = 0.0;
    for (int i = -2000; i <= 2000; ++i)
    {
        double const x = i * 0.01;
        vxFastExp e;
        double const relative = std::fabs(e(x) / std::exp(x) - 1.0);
        worst = std::max(worst, relative);
    }
    EXPECT_LT(worst, 0.05);
    // The lower bound shows that the approximation is at work: at 0 it gives about 0.971, already
    // 2.9 percent off.
    EXPECT_GT(worst, 0.01);
}

#if defined(__AVX2__)
// Each lane has a new object's bits, four different values a call so that a lane taking another's value,
// or the constants taken the other way round, shows: the range's ends, zeros of both signs, values whose
// scaled argument falls just either side of a whole number, and a sweep across the range.
TEST(vxFastExpTest, FreshInRangeLanesGiveANewObjectsBits)
{
    std::vector<double> values = {20.0, -20.0, 0.0, -0.0, 1e-300, -1e-300, 1.0, -1.0, 19.999999, -19.999999};
    for (double const high : {1074145222.0, 1060000000.0})
    {
        // The scaling solved for x. A step of one representable double to each side then tests the
        // cut at a whole number.
        double const x = (high - 1072632447.0) / 1512775.3951951822;
        values.insert(values.end(), {std::nextafter(x, -30.0), x, std::nextafter(x, 30.0)});
    }
    for (int i = -2000; i <= 2000; i += 7)
        values.push_back(i * 0.01);
    // Whole groups of four, so that the last load does not run past the vector.
    values.resize(values.size() / 4 * 4);
    for (std::size_t i = 0; i < values.size(); i += 4)
    {
        alignas(32) double got[4];
        _mm256_store_pd(got, vxFastExp::FreshInRangeLanes(_mm256_loadu_pd(&values[i])));
        for (int l = 0; l < 4; ++l)
        {
            vxFastExp fresh;
            EXPECT_EQ(std::bit_cast<uint64_t>(got[l]), std::bit_cast<uint64_t>(fresh(values[i + l])))
                << "x = " << values[i + l];
        }
    }
}
#endif
} // namespace
