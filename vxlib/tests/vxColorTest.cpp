/*
 * Pins down the arithmetic of the colour types, with three or four channels held as floats or
 * bytes, and of the small pointer wrapper beside them. Most tests compare exactly, using values
 * that binary floats hold without error or repeating the same single-precision steps; tolerances
 * appear where powers or inexact fractions come in. Conversions between bytes and floats are
 * checked both ways, since rounding, clamping and the scale of 1/255 must fit together for a byte
 * to survive the trip. The static assertions fix the memory layout at compile time, before a test
 * runs.
 */
#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxPtr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

// Images are large arrays of colours: creating them must do no work.
static_assert(std::is_trivially_default_constructible_v<vxFCol>);
static_assert(std::is_trivially_default_constructible_v<vxF4Col>);
static_assert(std::is_trivially_default_constructible_v<vxBCol>);
static_assert(std::is_trivially_default_constructible_v<vxB4Col>);
static_assert(std::is_trivially_default_constructible_v<vxFColVectorPair>);
// Trivial copying lets whole arrays of these be moved as raw memory.
static_assert(std::is_trivially_copyable_v<vxFColVectorPair>);
static_assert(std::is_trivially_copyable_v<vxPtr>);
// No padding is allowed, so an array of colours is an unbroken run of channels. An added member or
// a virtual function would break these sizes.
static_assert(sizeof(vxBCol) == 3 && sizeof(vxB4Col) == 4);
static_assert(sizeof(vxFCol) == 3 * sizeof(float) && sizeof(vxF4Col) == 4 * sizeof(float));

namespace
{
// Compares channel by channel and shows the whole colour on failure. It serves results of pow,
// which need not be exact to the last bit.
void ExpectNear(const vxFCol& actual, const vxFCol& expected, float tol = 1e-6f)
{
    EXPECT_NEAR(actual.r, expected.r, tol) << actual.ToString();
    EXPECT_NEAR(actual.g, expected.g, tol) << actual.ToString();
    EXPECT_NEAR(actual.b, expected.b, tol) << actual.ToString();
}

TEST(vxColorTest, ByteConversionRoundsHalfUpAndClamps)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float c;
        int byte;
    };
    // The value is scaled by 255 and rounded with halves going up: 0.5 gives 127.5 and so 128,
    // 0.0019 gives 0.4845 and so 0, 0.002 gives 0.51 and so 1. Infinities and huge values must be
    // clamped before the conversion to an integer, which is undefined for values out of range, and
    // a NaN becomes 0.
    const Case cases[] = {
        {-0.1f, 0},
        {0.0f, 0},
        {0.0019f, 0},
        {0.002f, 1},
        {0.5f, 128},
        {0.998f, 254},
        {1.0f, 255},
        {1.2f, 255},
        {1e30f, 255},
        {-1e30f, 0},
        {inf, 255},
        {-inf, 0},
        {-0.001f, 0},
        {100.0f / 255.0f, 100},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(vxColorToByte(c.c), c.byte) << c.c;
        // The constructor must agree with the free function for the same value.
        EXPECT_EQ(vxBCol(vxFCol(c.c, 0.0f, 0.0f)).red, c.byte) << c.c;
    }
    EXPECT_EQ(vxBCol(vxFCol(-0.1, 0.5, 1.2)), vxBCol(0, 128, 255));
    EXPECT_EQ(vxBCol(vxFCol(0.998, 0.002, 0.0019)), vxBCol(254, 1, 0));
    EXPECT_EQ(vxB4Col(vxF4Col(-0.1, 0.5, 1.2, 0.998)), vxB4Col(0, 128, 255, 254));
}

TEST(vxColorTest, EveryByteSurvivesARoundTrip)
{
    // Green runs opposite to red and blue, so swapped channels would show. Alpha takes its own
    // round trip through the four-channel types.
    for (int i = 0; i < 256; ++i)
    {
        vxFCol f(vxBCol(i, 255 - i, i));
        EXPECT_EQ(vxBCol(f), vxBCol(i, 255 - i, i)) << f.ToString();
        vxF4Col f4(vxB4Col(0, 0, 0, i));
        EXPECT_EQ(vxB4Col(f4).alpha, i);
    }
}

TEST(vxColorTest, FloatFromByteScalesByOneOver255)
{
    vxFCol f(vxBCol(0, 51, 255));
    EXPECT_EQ(f.r, 0.0f);
    EXPECT_FLOAT_EQ(f.g, 0.2f);
    // Written as the product rather than as 1, because 255 times the single-precision scale need
    // not be exactly 1. The checks below reuse f.b as the float value of byte 255.
    EXPECT_EQ(f.b, 255 * 0.003921569f);

    vxFCol assigned(0.0f);
    assigned = vxBCol(255, 0, 0);
    EXPECT_EQ(assigned, vxFCol(f.b, 0.0f, 0.0f));

    vxF4Col f4(vxB4Col(0, 0, 0, 51));
    EXPECT_FLOAT_EQ(f4.a, 0.2f);
    f4 = vxB4Col(255, 255, 255, 0);
    EXPECT_EQ(f4, vxF4Col(f.b, f.b, f.b, 0.0f));
}

TEST(vxColorTest, ByteConstructorKeepsLowBitsAndSetClamps)
{
    // The constructor keeps the low eight bits: 256 becomes 0, 257 becomes 1 and -1 becomes 255.
    // Set clamps instead, so 300 becomes 255 and -5 becomes 0.
    EXPECT_EQ(vxBCol(256, 257, -1), vxBCol(0, 1, 255));
    vxBCol c;
    c.Set(300, -5, 7);
    EXPECT_EQ(c, vxBCol(255, 0, 7));

    // The four-channel type follows the same two rules, alpha included: 511 keeps its low eight
    // bits, 255, while Set turns 1000 into 255 by clamping.
    EXPECT_EQ(vxB4Col(256, 1, 2, 511), vxB4Col(0, 1, 2, 255));
    vxB4Col c4;
    c4.Set(-1, 256, 128, 1000);
    EXPECT_EQ(c4, vxB4Col(0, 255, 128, 255));

    uint8_t r, g, b, a;
    c4.Get(&r, &g, &b, &a);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 128);
    EXPECT_EQ(a, 255);
    EXPECT_EQ(c4.Alpha(), 255);
    EXPECT_EQ(c4(3), 255);
    // The index operator gives a reference, so writing through it changes the colour; index 2 is
    // blue and 3 is alpha.
    c4(2) = 9;
    EXPECT_EQ(c4.Blue(), 9);
}

TEST(vxColorTest, DivisionPassesZeroChannelsThrough)
{
    // A zero divisor leaves its channel as it was instead of making an infinity: 1 stays 1, 2 / 2
    // is 1 and 3 stays 3. The compound form and alpha keep the same rule.
    EXPECT_EQ(vxFCol(1, 2, 3) / vxFCol(0, 2, 0), vxFCol(1, 1, 3));
    vxFCol c(4, 6, 8);
    c /= vxFCol(2, 0, -4);
    EXPECT_EQ(c, vxFCol(2, 6, -2));
    EXPECT_EQ(vxF4Col(1, 2, 3, 4) / vxF4Col(2, 0, 1, 0), vxF4Col(0.5f, 2.0f, 3.0f, 4.0f));
}

TEST(vxColorTest, MedianComp)
{
    struct Case
    {
        vxFCol c;
        float median;
    };
    // The middle value stands in each of the three positions, with ties and negatives added. When
    // two channels are equal, as in (0, 4, 4), the median is that shared value.
    const Case cases[] = {
        {{2, 2, 1}, 2}, {{1, 2, 3}, 2}, {{3, 1, 2}, 2},     {{1, 3, 2}, 2},
        {{2, 3, 1}, 2}, {{5, 5, 5}, 5}, {{-1, -3, -2}, -2}, {{0, 4, 4}, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.c.MedianComp(), c.median) << c.c.ToString();
}

TEST(vxColorTest, LargestCompKeepsSignAndFavoursEarlierChannels)
{
    struct Case
    {
        vxFCol c;
        float largest;
    };
    // The channel of greatest magnitude is returned with its sign, and a later channel wins only
    // if strictly larger. In (1, -3, 3) green and blue tie at 3, so green's -3 is the answer.
    const Case cases[] = {
        {{1, -3, 3}, -3}, // b must be strictly larger
        {{1, 2, -3}, -3}, {{-2, 1, 1}, -2}, {{2, -2, 0}, 2}, {{0, 0, 0}, 0}, {{-3, 1, 3}, -3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.c.LargestComp(), c.largest) << c.c.ToString();

    // The same colour tells the three apart: the signed maximum is 3, the signed minimum -5, and
    // the greatest magnitude 5, without its sign.
    vxFCol c(1, -5, 3);
    EXPECT_EQ(c.MaxComp(), 3);
    EXPECT_EQ(c.MinComp(), -5);
    EXPECT_EQ(c.AbsMaxComp(), 5);
}

TEST(vxColorTest, AverageUsesThirtyTwoBitThird)
{
    vxFCol c(0.3f, 1.1f, 2.0f);
    // Exact equality holds only if the sum is multiplied by this rounded third; dividing by 3 may
    // differ in the last bit.
    EXPECT_EQ(c.AvgComp(), (0.3f + 1.1f + 2.0f) * 0.33333334f);
    EXPECT_EQ(c.MeanComp(), c.AvgComp());
}

TEST(vxColorTest, Luminance)
{
    struct Case
    {
        vxFCol c;
        float linear;
    };
    const Case cases[] = {
        {{1, 1, 1}, 1.0001f}, // the weights sum to 1.0001
        {{1, 0, 0}, 0.2125f}, {{0, 1, 0}, 0.7152f}, {{0, 0, 1}, 0.0724f}, {{2, 0, 0}, 0.425f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(c.c.LuminanceLinear(), c.linear) << c.c.ToString();
        // Alpha takes no part in luminance, here or in the monitor version below.
        EXPECT_FLOAT_EQ(vxF4Col(c.c, 0.5f).LuminanceLinear(), c.linear);
    }

    EXPECT_NEAR(vxFCol(1, 1, 1).LuminanceMonitor(), std::pow(1.0001, 1 / 2.2), 1e-6);
    // For a grey of 0.5 each channel contributes its weight times 0.5 to the power 2.2, so the
    // root gives back 0.5 times the root of the weight sum, 1.0001.
    EXPECT_NEAR(vxFCol(0.5, 0.5, 0.5).LuminanceMonitor(), 0.5 * std::pow(1.0001, 1 / 2.2), 1e-6);
    EXPECT_NEAR(vxFCol(0.5, 0, 0).LuminanceMonitor(), 0.5 * std::pow(0.2125, 1 / 2.2), 1e-6);
    EXPECT_EQ(vxF4Col(0.5f, 0.0f, 0.0f, 9.0f).LuminanceMonitor(), vxFCol(0.5, 0, 0).LuminanceMonitor());
}

// Monitor luminance takes its powers in double precision from the single-precision gammas 2.2f and
// 1 / 2.2f; single-precision powers would be an ulp off for many colours.
TEST(vxColorTest, MonitorLuminanceIsComputedInDoublePrecision)
{
    double const gamma = double(2.2f);
    double const inverse = double(0.45454544f);
    // Confirms that the literal is the single-precision neighbour of 1 / 2.2, as the expected
    // values below depend on these very digits.
    ASSERT_EQ(inverse, 0.45454543828964233);
    int checked = 0;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; j += 3)
        {
            // The odd divisors give fractions that are mostly inexact in binary, and channels from
            // 0 to somewhat above 1, where a difference in precision would show.
            vxFCol const c(float(i) / 37.0f, float(j) / 29.0f, float(i + j) / 53.0f);
            double const sum = double(0.2125f) * std::pow(double(c.r), gamma) +
                               double(0.7152f) * std::pow(double(c.g), gamma) +
                               double(0.0724f) * std::pow(double(c.b), gamma);
            // The weights and gammas are widened from float, the sum and powers stay in double,
            // and only the final result is narrowed. The comparison is exact, so narrowing any
            // earlier could fail it.
            ASSERT_EQ(c.LuminanceMonitor(), float(std::pow(sum, inverse))) << c.ToString();
            ++checked;
        }
    // i takes 41 values and j takes 14, from 0 to 39 in steps of 3.
    EXPECT_EQ(checked, 41 * 14);
}

TEST(vxColorTest, ComplementOfFourChannelColour)
{
    vxF4Col c(0.25f, 0.5f, 1.0f, 0.3f);
    // The flag decides whether alpha is complemented too: false keeps 0.3, true gives 1 - 0.3,
    // compared with a tolerance because 0.3 is inexact.
    EXPECT_EQ(c.Complement(false), vxF4Col(0.75f, 0.5f, 0.0f, 0.3f));
    vxF4Col with = c.Complement(true);
    EXPECT_EQ(with.r, 0.75f);
    EXPECT_FLOAT_EQ(with.a, 0.7f);
    // Nothing is clamped, so 2 becomes -1 and -1 becomes 2.
    EXPECT_EQ(vxFCol(0.25, 2, -1).Complement(), vxFCol(0.75, -1, 2));
}

TEST(vxColorTest, BlendClampPowSqrt)
{
    vxFCol from(0, 0, 0), to(1, 2, 4);
    // The result starts at from and moves the given fraction of the way to the other colour: a
    // quarter of (1, 2, 4) is (0.25, 0.5, 1). A colour as the fraction gives each channel its own,
    // and four-channel colours blend alpha as well.
    EXPECT_EQ(from.BlendedTo(to, 0.25f), vxFCol(0.25, 0.5, 1));
    EXPECT_EQ(from.BlendedTo(to, 0.5), vxFCol(0.5, 1, 2));
    EXPECT_EQ(from.BlendedTo(to, vxFCol(0, 0.5, 1)), vxFCol(0, 1, 4));
    EXPECT_EQ(vxF4Col(0, 0, 0, 1).BlendedTo(vxF4Col(1, 2, 4, 0), 0.5f), vxF4Col(0.5f, 1.0f, 2.0f, 0.5f));

    vxFCol c(-1, 0.5, 2);
    EXPECT_EQ(c.Clamped(0, 1), vxFCol(0, 0.5, 1));
    EXPECT_EQ(c.ClampedHigh(1), vxFCol(-1, 0.5, 1));
    EXPECT_EQ(c.ClampedLow(0), vxFCol(0, 0.5, 2));

    // Each channel has its own exponent: 4 to the 0.5 is 2, 2 cubed is 8, and 9 to the 0 is 1.
    ExpectNear(vxFCol(4, 2, 9).Pow(vxFCol(0.5, 3, 0)), vxFCol(2, 8, 1));
    EXPECT_EQ(vxF4Col(4, 2, 9, 3).Pow(vxF4Col(0.5, 3, 0, 2)), vxF4Col(2, 8, 1, 9));
    EXPECT_EQ(vxFCol(4, 9, 0).Sqrt(), vxFCol(2, 3, 0));
}

TEST(vxColorTest, ArithmeticWithColoursAndScalars)
{
    vxFCol c(1, 2, 3);
    EXPECT_EQ(c + vxFCol(1, 1, 1), vxFCol(2, 3, 4));
    EXPECT_EQ(c - vxFCol(1, 2, 4), vxFCol(0, 0, -1));
    EXPECT_EQ(c + 0.5f, vxFCol(1.5, 2.5, 3.5));
    EXPECT_EQ(c - 1.0f, vxFCol(0, 1, 2));
    EXPECT_EQ(c * vxFCol(2, 0, -1), vxFCol(2, 0, -3));
    EXPECT_EQ(c * 2.0f, vxFCol(2, 4, 6));
    EXPECT_EQ(c * 0.5, vxFCol(0.5, 1, 1.5));
    EXPECT_EQ(c * 3, vxFCol(3, 6, 9));

    // In turn d becomes (2, 3, 4), (1.5, 2.5, 3.5), (3, 5, 7), (4, 6, 8), (4, 0, 8) and (4, 0, 7);
    // the last two factors cancel. Each step is exact in binary, so plain equality holds.
    vxFCol d = c;
    d += vxFCol(1, 1, 1);
    d -= 0.5f;
    d *= 2;
    d += 1.0f;
    d *= vxFCol(1, 0, 1);
    d -= vxFCol(0, 0, 1);
    d *= 0.5;
    d *= 2.0f;
    EXPECT_EQ(d, vxFCol(4, 0, 7));

    // Alpha goes through every step as well: 4, 5, 3, 6 and finally 3.
    vxF4Col e(1, 2, 3, 4);
    e += vxF4Col(1, 1, 1, 1);
    e -= vxF4Col(0, 0, 0, 2);
    e *= 2;
    e *= vxF4Col(1, 1, 1, 0.5);
    EXPECT_EQ(e, vxF4Col(4, 6, 8, 3));
    EXPECT_EQ(e * 0.5, vxF4Col(2, 3, 4, 1.5));
}

TEST(vxColorTest, ComparisonsWithColoursAndGrey)
{
    // Comparing with a number asks whether all three channels equal it, so one differing channel
    // makes the colours unequal.
    EXPECT_TRUE(vxFCol(2, 2, 2) == 2.0f);
    EXPECT_FALSE(vxFCol(2, 2, 3) == 2.0f);
    EXPECT_TRUE(vxFCol(2, 2, 3) != 2.0f);
    EXPECT_TRUE(vxFCol(1, 2, 3) != vxFCol(1, 2, 4));
    EXPECT_FALSE(vxF4Col(1, 2, 3, 4) == vxF4Col(1, 2, 3, 5));
}

// The bit test must agree with comparing each channel with zero: zeros of both signs are black, and a
// channel that is no number, a denormal or a negative is not, in whichever channel it stands.
TEST(vxColorTest, NotBlackAgreesWithComparingEachChannelWithZero)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const denormal = std::numeric_limits<float>::denorm_min();
    float const inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float value;
        bool notBlack;
    } const cases[] = {{0.0f, false},     {-0.0f, false}, {nan, true},   {-nan, true}, {denormal, true},
                       {-denormal, true}, {-0.5f, true},  {0.25f, true}, {1.0f, true}, {inf, true}};
    for (Case const& c : cases)
        for (int channel = 0; channel < 3; ++channel)
        {
            SCOPED_TRACE(testing::Message() << "value " << c.value << " in channel " << channel);
            // The other two channels hold zeros, some of them negative, so the channel under test
            // alone decides the result.
            vxFCol col(-0.0f, 0.0f, -0.0f);
            col(channel) = c.value;
            EXPECT_EQ(vxNotBlack(col), c.notBlack);
        }
    EXPECT_TRUE(vxNotBlack(vxFCol(0.2f, 0.5f, 0.8f)));
}

TEST(vxColorTest, ConstructionSetAndGet)
{
    EXPECT_EQ(vxFCol(0.5), vxFCol(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(vxFCol(3), vxFCol(3.0f, 3.0f, 3.0f)); // not scaled from bytes
    EXPECT_EQ(vxFCol(0.1, 0.2, 0.3), vxFCol(0.1f, 0.2f, 0.3f));
    // Two numbers mean a grey and its alpha.
    EXPECT_EQ(vxF4Col(0.5f, 0.25f), vxF4Col(0.5f, 0.5f, 0.5f, 0.25f));
    EXPECT_EQ(vxF4Col(vxFCol(1, 2, 3), 0.5f), vxF4Col(1.0f, 2.0f, 3.0f, 0.5f));

    vxFCol c;
    c.Set(vxVector(0.1, 2, -3));
    EXPECT_EQ(c, vxFCol(0.1f, 2.0f, -3.0f));
    c = 0.25f;
    EXPECT_EQ(c, 0.25f);
    c.Set(1, 2, 3);
    float r, g, b;
    c.Get(&r, &g, &b);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c.Green(), 2);
    EXPECT_EQ(c(2), 3);
    c(0) = 7;
    EXPECT_EQ(c.Red(), 7);

    vxF4Col f;
    f.Set(vxVector(1, 2, 3), 0.5f);
    EXPECT_EQ(f, vxF4Col(1.0f, 2.0f, 3.0f, 0.5f));
    EXPECT_EQ(f(3), 0.5f);
    f(3) = 1;
    EXPECT_EQ(f.Alpha(), 1);
}

TEST(vxColorTest, ColourVectorPair)
{
    vxFColVectorPair p(vxFCol(1, 2, 3), vxVector(4, 5, 6));
    // Holds no defined values until the assignment, since default construction does no work.
    vxFColVectorPair q;
    q = p;
    EXPECT_EQ(q.col, vxFCol(1, 2, 3));
    EXPECT_EQ(q.vec, vxVector(4, 5, 6));
    EXPECT_EQ(q.ToString(), "{(1, 2, 3), (4, 5, 6)}");
}

TEST(vxColorTest, PointerIsNeverOwned)
{
    vxPtr p;
    EXPECT_EQ(p.Raw(), nullptr);
    int target = 0;
    vxPtr q(&target);
    EXPECT_EQ(q.Raw(), &target);
    // Assignment from a raw pointer yields the wrapper itself, so it can initialise another. All
    // three wrappers point at a local variable, which none of them may delete.
    vxPtr copy = (p = &target);
    EXPECT_EQ(copy.Raw(), &target);
    EXPECT_EQ(p, q);
    p = vxPtr();
    EXPECT_NE(p, q);
}

TEST(vxColorTest, PrintsItself)
{
    EXPECT_EQ(vxFCol(0.5, 1, -2).ToString(), "(0.5, 1, -2)");
    EXPECT_EQ(vxF4Col(0.1f, 0, 0, 1).ToString(), "(0.1, 0, 0, 1)");
    EXPECT_EQ(vxBCol(255, 0, 7).ToString(), "(255, 0, 7)");
    // Byte channels must print as numbers and not as characters, also when the test framework does
    // the printing.
    EXPECT_EQ(testing::PrintToString(vxB4Col(1, 2, 3, 4)), "(1, 2, 3, 4)");
    // Only agreement between the two null forms is checked, not the text itself.
    EXPECT_EQ(vxPtr().ToString(), vxPtr(nullptr).ToString());
}
} // namespace
