/*
 * Checks the vector types' arithmetic, guarded normalisation, rotations, conversions and printing
 * against values worked out by hand, mostly as tables of cases run through one loop. The guards
 * are the main theme: a divisor too close to zero is replaced by 1e-12 in double or 1e-6 in float
 * with its sign kept, so results stay finite, except in the in-place 3D Normalize. When AVX2 is
 * enabled, a last test compares the lane helpers with the scalar methods bit for bit.
 */
#include "vxlib/core/vxVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <type_traits>

// Large arrays of vectors must cost nothing to create.
static_assert(std::is_trivially_default_constructible_v<vxVector>);
static_assert(std::is_trivially_default_constructible_v<vxFVector>);
static_assert(std::is_trivially_default_constructible_v<vx2Vector>);
static_assert(std::is_trivially_copyable_v<vxVector>);
static_assert(std::is_trivially_copyable_v<vxFVector>);
static_assert(std::is_trivially_copyable_v<vx2Vector>);
// The sizes leave no room for padding, so the components lie one after another. FromLanes below
// depends on this when it stores three doubles starting at the address of x.
static_assert(sizeof(vxVector) == 3 * sizeof(double));
static_assert(sizeof(vxFVector) == 3 * sizeof(float));
static_assert(sizeof(vx2Vector) == 2 * sizeof(double));

namespace
{
constexpr double kHalfPi = std::numbers::pi / 2;

// Compares one component at a time and adds the whole vector to the message, so a failure in one
// coordinate still shows the other two.
void ExpectNear(const vxVector& actual, const vxVector& expected, double tol = 1e-12)
{
    EXPECT_NEAR(actual.x, expected.x, tol) << actual.ToString();
    EXPECT_NEAR(actual.y, expected.y, tol) << actual.ToString();
    EXPECT_NEAR(actual.z, expected.z, tol) << actual.ToString();
}

struct GuardCase
{
    double v;
    double reciprocal;
    double divisor;
};

TEST(vxVectorTest, GuardedReciprocalAndDivisorDouble)
{
    // Values nearer to zero than 1e-12 move out to 1e-12 with their sign kept: -1e-13 gives the
    // divisor -1e-12 and the reciprocal -1e12. Negative zero counts as positive. From 1e-12
    // outwards the value is used as it is.
    const GuardCase cases[] = {
        {0.0, 1e12, 1e-12},      {-0.0, 1e12, 1e-12},  {1e-13, 1e12, 1e-12},
        {-1e-13, -1e12, -1e-12}, {1e-12, 1e12, 1e-12}, {-1e-12, -1e12, -1e-12},
        {2.0, 0.5, 2.0},         {-4.0, -0.25, -4.0},  {1e-11, 1e11, 1e-11},
    };
    for (const GuardCase& c : cases)
    {
        // The reciprocal is a rounded division, so a few units in the last place are allowed. The
        // divisor is either the value or the guard itself and has to match exactly.
        EXPECT_DOUBLE_EQ(vxGuardedReciprocal(c.v), c.reciprocal) << c.v;
        EXPECT_EQ(vxGuardedDivisor(c.v), c.divisor) << c.v;
    }
}

TEST(vxVectorTest, GuardedReciprocalAndDivisorFloat)
{
    struct Case
    {
        float v, reciprocal, divisor;
    };
    const Case cases[] = {
        {0.0f, 1e6f, 1e-6f},  {1e-7f, 1e6f, 1e-6f}, {-1e-7f, -1e6f, -1e-6f},
        {1e-6f, 1e6f, 1e-6f}, {0.5f, 2.0f, 0.5f},   {-1e-5f, -1e5f, -1e-5f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(vxGuardedReciprocal(c.v), c.reciprocal) << c.v;
        EXPECT_EQ(vxGuardedDivisor(c.v), c.divisor) << c.v;
    }
    // The 32-bit guard is not the 64-bit one: 1e-9 is below it.
    EXPECT_EQ(vxGuardedReciprocal(1e-9f), 1e6f);
}

TEST(vxVectorTest, NormalizedIsGuarded)
{
    struct Case
    {
        vxVector in, out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-13, 0, 0}, {0.1, 0, 0}}, // scaled by 1e12, not made unit
        {{3, 4, 0}, {0.6, 0.8, 0}},
        {{0, 0, -2}, {0, 0, -1}},
    };
    for (const Case& c : cases)
        ExpectNear(c.in.Normalized(), c.out);
}

TEST(vxVectorTest, NormalizedToLengthIsGuarded)
{
    struct Case
    {
        vxVector in;
        double len;
        vxVector out;
    };
    const Case cases[] = {
        {{0, 0, 0}, 5, {0, 0, 0}},
        {{3, 4, 0}, 10, {6, 8, 0}},
        {{1e-13, 0, 0}, 2, {0.2, 0, 0}}, // length replaced by 1e-12
        {{0, -2, 0}, 0.5, {0, -0.5, 0}},
    };
    for (const Case& c : cases)
        ExpectNear(c.in.Normalized(c.len), c.out);
}

TEST(vxVectorTest, NormalizedWeakGivesLengthToTheOneMinusPower)
{
    struct Case
    {
        vxVector in;
        double power, length;
    };
    // The expected length is the old length to the power (1 - power): 5 to the 0 is 1, 5 to the 1
    // is 5, 4 to the 0.5 is 2, and 0.25 to the 0.5 is 0.5.
    const Case cases[] = {
        {{3, 4, 0}, 1, 1},
        {{3, 4, 0}, 0, 5},
        {{0, 0, 4}, 0.5, 2},
        {{0, 0.25, 0}, 0.5, 0.5},
    };
    for (const Case& c : cases)
    {
        vxVector out = c.in.NormalizedWeak(c.power);
        EXPECT_NEAR(out.Length(), c.length, 1e-12) << c.in.ToString() << " power " << c.power;
        // A dot product equals the product of the two lengths only when the vectors point the same
        // way, so this checks direction without naming components.
        EXPECT_NEAR(out.Dot(c.in), out.Length() * c.in.Length(), 1e-12); // direction kept
    }
}

TEST(vxVectorTest, NormalizeIsUnguarded)
{
    vxVector v(0, 3, 4);
    // The reference returned has to be the vector itself, so that calls can be chained on the
    // object that was changed.
    vxVector& same = v.Normalize();
    EXPECT_EQ(&same, &v);
    ExpectNear(v, vxVector(0, 0.6, 0.8));

    vxVector zero(0, 0, 0);
    zero.Normalize();
    // With no guard the zero vector is divided by its own zero length, and x is no longer a finite
    // number. Callers that may hold a zero vector need Normalized() instead.
    EXPECT_FALSE(std::isfinite(zero.x));
}

TEST(vxVectorTest, InverseGuardsEveryComponent)
{
    EXPECT_EQ(vxVector(0, -2, 0).Inverse(), vxVector(1e12, -0.5, 1e12));
    EXPECT_EQ(vxVector(-1e-13, 4, 1e-13).Inverse(), vxVector(-1e12, 0.25, 1e12));
    EXPECT_EQ(vxFVector(0, 0, 0).Inverse(), vxFVector(1e6f, 1e6f, 1e6f));
    EXPECT_EQ(vxFVector(-1e-7f, 0.25f, 8).Inverse(), vxFVector(-1e6f, 4, 0.125f));
}

TEST(vxVectorTest, FloatVectorNormalizedUsesItsOwnGuard)
{
    EXPECT_EQ(vxFVector(0, 0, 0).Normalized(), vxFVector(0, 0, 0));
    // The length 1e-7 lies under the float guard of 1e-6, so the vector is scaled by 1e6: 1e-7 *
    // 1e6 = 0.1.
    EXPECT_FLOAT_EQ(vxFVector(1e-7f, 0, 0).Normalized().x, 0.1f);
    EXPECT_EQ(vxFVector(0, 0, 0).Normalized(5), vxFVector(0, 0, 0));
    vxFVector v = vxFVector(3, 4, 0).Normalized(10);
    EXPECT_FLOAT_EQ(v.x, 6);
    EXPECT_FLOAT_EQ(v.y, 8);
}

TEST(vxVectorTest, LengthsAndComponents)
{
    vxVector v(3, 4, 12);
    EXPECT_EQ(v.Length(), 13);
    EXPECT_EQ(v.LengthSq(), 169);
    EXPECT_EQ(v.Length2(), 5);
    EXPECT_EQ(v.LengthSq2(), 25);
    EXPECT_EQ(vxFVector(3, 4, 12).Length2(), 5);

    vxVector w(1, -5, 3);
    EXPECT_EQ(w.MaxComp(), 3);
    EXPECT_EQ(w.MinComp(), -5);
    EXPECT_EQ(w.AbsMaxComp(), 5);
    EXPECT_EQ(vxFVector(-7, 2, 6).AbsMaxComp(), 7);
    EXPECT_EQ(vx2Vector(-7, 2).AbsMaxComp(), 7);
}

TEST(vxVectorTest, ArithmeticAndProducts)
{
    vxVector a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(a + b, vxVector(5, -3, 9));
    EXPECT_EQ(a - b, vxVector(-3, 7, -3));
    EXPECT_EQ(a * 2, vxVector(2, 4, 6));
    EXPECT_EQ(a.ScaledBy(b), vxVector(4, -10, 18));
    EXPECT_EQ(a.Dot(b), 12);
    EXPECT_EQ(vxVector(1, 0, 0).Cross(vxVector(0, 1, 0)), vxVector(0, 0, 1));
    // By component: 2*6 - 3*(-5) = 27, 3*4 - 1*6 = 6 and 1*(-5) - 2*4 = -13.
    EXPECT_EQ(a.Cross(b), vxVector(27, 6, -13));
    EXPECT_EQ(vxFVector(1, 2, 3).Cross(vxFVector(4, -5, 6)), vxFVector(27, 6, -13));

    vxVector c = a;
    c += b;
    c -= vxVector(1, 1, 1);
    c *= 0.5;
    // Step by step: (1, 2, 3) + (4, -5, 6) = (5, -3, 9), less one is (4, -4, 8), and half of that
    // is (2, -2, 4).
    EXPECT_EQ(c, vxVector(2, -2, 4));
    EXPECT_NE(c, a);
}

TEST(vxVectorTest, ComponentIndex)
{
    vxVector v(1, 2, 3);
    EXPECT_EQ(v(0), 1);
    EXPECT_EQ(v(1), 2);
    EXPECT_EQ(v(2), 3);
    v(1) = 9;
    EXPECT_EQ(v.y, 9);

    vxFVector f(4, 5, 6);
    f(2) = 7;
    EXPECT_EQ(f, vxFVector(4, 5, 7));

    vx2Vector t(1, 2);
    t(0) = 3;
    EXPECT_EQ(t(0), 3);
    EXPECT_EQ(t(1), 2);
}

TEST(vxVectorTest, ConversionsBetween3DTypes)
{
    // The last value exceeds the largest float, about 3.4e38, so narrowing it gives infinity.
    const double in[3] = {0.1, -2.5, 1e40};
    vxFVector f = vxVector(in);
    EXPECT_EQ(f.x, 0.1f); // rounded to 32 bits
    EXPECT_EQ(f.y, -2.5f);
    EXPECT_TRUE(std::isinf(f.z));

    vxVector d = vxFVector(0.1f, 2, 3);
    // Widening keeps the float's rounding error: the result is the double nearest to nothing but
    // 0.1f itself, which differs from the double 0.1.
    EXPECT_EQ(d.x, static_cast<double>(0.1f));
    d = vxFVector(7, 8, 9);
    EXPECT_EQ(d, vxVector(7, 8, 9));
    f = vxVector(0.5, 0.25, 0.125);
    EXPECT_EQ(f, vxFVector(0.5f, 0.25f, 0.125f));

    const float fin[3] = {1, 2, 3};
    EXPECT_EQ(vxFVector(fin), vxFVector(1, 2, 3));
}

TEST(vxVectorTest, RotationsAboutEachAxis)
{
    struct Case
    {
        const char* name;
        vxVector (vxVector::*rotate)(double) const;
        vxVector in, out;
    };
    // Each axis gets two quarter turns, one for each of the coordinates it mixes. The second of
    // them also carries a 5 along the axis, which must come through unchanged.
    const Case cases[] = {
        {"Headed", &vxVector::Headed, {1, 0, 0}, {0, 0, -1}},
        {"Headed", &vxVector::Headed, {0, 5, 1}, {1, 5, 0}},
        {"Pitched", &vxVector::Pitched, {0, 1, 0}, {0, 0, -1}},
        {"Pitched", &vxVector::Pitched, {5, 0, 1}, {5, 1, 0}},
        {"Banked", &vxVector::Banked, {1, 0, 0}, {0, -1, 0}},
        {"Banked", &vxVector::Banked, {0, 1, 5}, {1, 0, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectNear((c.in.*c.rotate)(kHalfPi), c.out);
    }
    vxVector v(1, 2, 3);
    // Rotations keep length, whatever the angles and however they are chained.
    EXPECT_NEAR(v.Headed(0.3).Pitched(-1.1).Banked(2).Length(), v.Length(), 1e-12);

    vxFVector f = vxFVector(1, 0, 0).Headed(static_cast<float>(kHalfPi));
    EXPECT_NEAR(f.z, -1, 1e-6);
}

TEST(vxVectorTest, InverseHoudiniRotatedXYZ)
{
    struct Case
    {
        vxVector r, in, out;
    };
    // The case with three quarter turns shows the order. (1, 2, 3) turned about z is (2, -1, 3),
    // then about y it is (3, -1, -2), then about x it is (3, 2, -1). Another order would give
    // another vector.
    const Case cases[] = {
        {{0, 0, kHalfPi}, {1, 0, 0}, {0, -1, 0}},
        {{0, kHalfPi, 0}, {1, 0, 0}, {0, 0, -1}},
        {{kHalfPi, 0, 0}, {0, 1, 0}, {0, 0, 1}}, // x turns the other way to Pitched
        {{kHalfPi, kHalfPi, kHalfPi}, {1, 2, 3}, {3, 2, -1}},
        {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.r.ToString());
        ExpectNear(c.in.InverseHoudiniRotatedXYZ(c.r), c.out);
    }
    // z, then y, then x: the same as turning by each axis in that order.
    vxVector r(0.4, -1.3, 2.2), v(1, -2, 0.5);
    // Pitched takes the negated angle because x turns the opposite way here, while the other two
    // angles go in unchanged.
    ExpectNear(v.InverseHoudiniRotatedXYZ(r), v.Banked(r.z).Headed(r.y).Pitched(-r.x));

    vxFVector f = vxFVector(1, 2, 3).InverseHoudiniRotatedXYZ(vxFVector(kHalfPi, kHalfPi, kHalfPi));
    EXPECT_NEAR(f.x, 3, 1e-5);
    EXPECT_NEAR(f.y, 2, 1e-5);
    EXPECT_NEAR(f.z, -1, 1e-5);
}

TEST(vxVectorTest, TwoDVector)
{
    vx2Vector v(3, 4);
    EXPECT_EQ(v.Length(), 5);
    EXPECT_EQ(v.Length2(), 5);
    EXPECT_EQ(v.LengthSq2(), 25);
    EXPECT_EQ(v.Dot(vx2Vector(2, -1)), 2);
    EXPECT_EQ(v.ScaledBy(vx2Vector(2, -1)), vx2Vector(6, -4));
    EXPECT_EQ(v.MaxComp(), 4);
    EXPECT_EQ(v.MinComp(), 3);

    vx2Vector scaled = (v *= 2);
    EXPECT_EQ(scaled, vx2Vector(6, 8));
    EXPECT_EQ(v, vx2Vector(6, 8));

    vx2Vector unit = v.Normalize();
    EXPECT_EQ(unit, vx2Vector(0.6, 0.8));
    EXPECT_EQ(v, unit);

    EXPECT_EQ(vx2Vector(0, 0).Normalized(), vx2Vector(0, 0));
    EXPECT_DOUBLE_EQ(vx2Vector(0, 1e-13).Normalized().y, 0.1);
    EXPECT_EQ(vx2Vector(0, 0).Normalized(3), vx2Vector(0, 0));
    EXPECT_NEAR(vx2Vector(0, 16).NormalizedWeak(0.5).y, 4, 1e-12);
}

TEST(vxVectorTest, PrintsItself)
{
    EXPECT_EQ(vxVector(1, -0.5, 3).ToString(), "(1, -0.5, 3)");
    // Six significant digits are printed, which hides the float's rounding error in 0.1 and turns
    // a million into 1e+06.
    EXPECT_EQ(vxFVector(0.1f, 2, 1e6f).ToString(), "(0.1, 2, 1e+06)");
    EXPECT_EQ(vx2Vector(0.1, 1e-12).ToString(), "(0.1, 1e-12)");
    EXPECT_EQ(testing::PrintToString(vxVector(1, 2, 3)), "(1, 2, 3)");
}
} // namespace

#ifdef __AVX2__
#include "vxlib/core/vxVectorLanes.h"

#include <cstring>

namespace
{
bool SameBits(double a, double b)
{
    // Comparing bytes tells 0.0 from -0.0 and accepts a NaN with the same payload, neither of
    // which == would do.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

vxVector FromLanes(__m256d v)
{
    vxVector out;
    vxStoreThree(&out.x, v);
    return out;
}

bool SameBits(vxVector const& a, vxVector const& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
} // namespace

// The lanes' helpers give vxVector's results to the bit. The small squares beside a large one round
// differently summed in another order: (1, a, a) sums to 1 + 2 ulp x first, to 1 + 3 ulp y and z first.
TEST(vxVectorLanesTest, LengthsNormalsAndCrossesMatchVectorsToTheBit)
{
    double const a = 1.771150605405849e-08;
    // Besides the rounding cases, 1e-200 has a square that underflows to zero, and 1e150 has one
    // near 1e300 that still fits. Crosses are taken between every pair, each vector with itself
    // included.
    vxVector const cases[] = {{1.0, a, a},         {a, a, 1.0},           {a, 1.0, a},
                              {3.0, -4.0, 12.0},   {0.0, 0.0, 0.0},       {1e-200, 1e-200, 1e-200},
                              {-2.5, 1e150, 7.25}, {0.1, 0.2, 0.30000000000000004}};
    for (vxVector const& v : cases)
    {
        SCOPED_TRACE(testing::Message() << v.x << " " << v.y << " " << v.z);
        __m256d const lanes = vxLoadThree(v);
        EXPECT_TRUE(SameBits(vxLengthSqLanes(lanes), v.LengthSq()));
        // Lane 3 is not a coordinate: a NaN there, as a load of the value after a vector may give, is
        // not looked at.
        EXPECT_TRUE(SameBits(vxLengthLanes(_mm256_blend_pd(lanes, _mm256_set1_pd(NAN), 8)), v.Length()));
        EXPECT_TRUE(SameBits(FromLanes(vxNormalizedLanes(lanes)), v.Normalized()));
        for (vxVector const& w : cases)
            EXPECT_TRUE(SameBits(FromLanes(vxCrossLanes(lanes, vxLoadThree(w))), v.Cross(w)));
    }
}
#endif
