/*
 * Checks the surface reflection functions in two layers. The Fresnel functions come first, against
 * textbook values, in their corner cases and then against each other over a grid of angles and
 * indices. The six reflectance models are then driven through one table with a common signature,
 * which tests what they share: black below the surface, no reflection at a matched index, finite
 * results. The last tests rebuild single models from the shared geometric terms and compare
 * values, reusing the Fresnel term checked earlier.
 */
#include "vxlib/scene/vxReflectance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

vxVector Unit(double x, double y, double z)
{
    return vxVector(x, y, z).Normalized();
}

// A unit vector at angle acos(c) from the z axis, in the x-z plane.
vxVector AtCosine(double c)
{
    // The max keeps the square root from giving NaN when rounding pushes c * c just past 1.
    return vxVector(std::sqrt(std::max(0.0, 1.0 - c * c)), 0.0, c);
}

// The angle between the two directions is what counts, and all three channels get the same index,
// so reading red alone is enough.
float Fresnel(double cosine, float index)
{
    return vxFresnelLegacy(vxVector(0, 0, 1), AtCosine(cosine), vxFCol(index, index, index)).r;
}

TEST(vxReflectanceTest, ScalarFresnelMatchesKnownReflectances)
{
    // At 45 degrees sinI squared is 0.5, so cosT = sqrt(1 - 0.5 / 2.25), about 0.882. The parallel
    // reflectance is then the square of the perpendicular one: 0.0920 squared is 0.00847.
    double const n = 1.5;
    double const sinI = std::sin(M_PI / 4);
    double const cosT = std::sqrt(1.0 - sinI * sinI / (n * n));
    EXPECT_NEAR(vxFresnelS(n, std::cos(M_PI / 4), cosT), 0.0920, 1e-4);
    EXPECT_NEAR(vxFresnelP(n, std::cos(M_PI / 4), cosT), 0.00847, 1e-5);

    // At normal incidence both polarisations give ((1.5 - 1) / (1.5 + 1)) squared = 0.04, and so
    // does their mean.
    EXPECT_NEAR(vxFresnelS(n, 1, 1), 0.04, 1e-15);
    EXPECT_NEAR(vxFresnelP(n, 1, 1), 0.04, 1e-15);
    EXPECT_NEAR(vxFresnel(n, 1, 1), 0.04, 1e-15);

    // At Brewster's angle the parallel polarisation is not reflected.
    double const brewster = std::atan(n);
    // Here the refracted and incident angles add up to 90 degrees, so the sine of one serves as
    // the cosine of the other.
    EXPECT_NEAR(vxFresnelP(n, std::cos(brewster), std::sin(brewster)), 0.0, 1e-15);
}

TEST(vxReflectanceTest, ScalarFresnelOfMatchedIndexIsZero)
{
    // With n = 1 and equal cosines the numerators cancel exactly, so zero is expected without a
    // tolerance, even for tiny or negative cosines.
    for (double c : {1.0, 0.5, 0.01, 1e-13, -0.3})
        EXPECT_EQ(vxFresnel(1, c, c), 0.0) << "cosine " << c;
}

TEST(vxReflectanceTest, ScalarFresnelGuardsZeroDenominators)
{
    // Numerator and denominator are both zero here; an unguarded division would give NaN.
    EXPECT_EQ(vxFresnelS(1, 0, 0), 0.0);
    EXPECT_EQ(vxFresnelP(1, 0, 0), 0.0);
    // cosI + n cosT = 0: the numerator 2 is divided by 1e-12, not by zero.
    EXPECT_DOUBLE_EQ(vxFresnelS(2, 1, -0.5), 4e24);
    EXPECT_TRUE(std::isfinite(vxFresnel(2, 1, -0.5)));
}

struct FresnelCase
{
    double cosine;
    // Relative index of the medium beyond the surface; below 1, total internal reflection becomes
    // possible.
    float index;
    float expected;
};

TEST(vxReflectanceTest, FresnelTermCases)
{
    // For index 0.8 the critical sine is 0.8, hence the cosine 0.6. At cosine 0.3 the squared sine
    // is 0.91, above 0.64, so nothing is transmitted.
    FresnelCase const cases[] = {
        {1.0, 1.5f, 0.04f},                         // normal incidence
        {1.0, 1.0f / 1.5f, 0.04f},                  // the same interface seen from inside
        {1.0, 0.8f, (0.2f / 1.8f) * (0.2f / 1.8f)}, // normal incidence, thinner medium beyond
        {0.0, 1.5f, 1.0f},                          // grazing
        {0.0, 1.0f, 0.0f},                          // grazing, matched index
        {0.5, 1.0f, 0.0f},
        {1.0, 1.0f, 0.0f},
        {0.0, 0.5f, 1.0f},   // grazing, total internal reflection
        {0.3, 0.8f, 1.0f},   // beyond the critical angle (cosine 0.6)
        {0.6, 0.8f, 1.0f},   // at the critical angle
        {-1.0, 1.5f, 0.04f}, // the cosine's sign does not matter
        {-0.5, 1.0f, 0.0f},
    };
    for (FresnelCase const& c : cases)
        EXPECT_NEAR(Fresnel(c.cosine, c.index), c.expected, 2e-7)
            << "cosine " << c.cosine << ", index " << c.index;
}

TEST(vxReflectanceTest, FresnelTermApproachesOneAtTheCriticalAngle)
{
    // Just inside the critical angle the squared transmitted cosine is about 0.00019 and the mean
    // reflectance about 0.91, so the term must climb steeply yet stay below 1.
    float const justAbove = Fresnel(0.6001, 0.8f);
    EXPECT_GT(justAbove, 0.9f);
    EXPECT_LT(justAbove, 1.0f);
}

// Wherever light is transmitted, the per-channel term is the mean of the two polarised reflectances.
TEST(vxReflectanceTest, FresnelTermAgreesWithScalarFresnelAndStaysInRange)
{
    for (float n : {0.05f, 0.5f, 0.8f, 0.999f, 1.0f, 1.001f, 1.33f, 1.5f, 2.4f, 3.0f})
        for (int i = -20; i <= 20; ++i)
        {
            double const c = i / 20.0;
            float const F = Fresnel(c, n);
            ASSERT_TRUE(std::isfinite(F)) << "cosine " << c << ", index " << n;
            EXPECT_GE(F, 0.0f);
            EXPECT_LE(F, 1.0f + 1e-6f);
            // Snell's law gives the squared cosine of the refracted ray; a negative value means
            // total reflection. For n = 0.5, cosine 0.5 gives 1 - 0.75 / 0.25 = -2, while 0.9
            // gives 0.24.
            double const cosT2 = 1.0 - (1.0 - c * c) / (double(n) * n);
            // Values from 0 to 1e-3 get only the range checks above: that close to the critical
            // angle the square root magnifies rounding differences. Matched index at grazing,
            // where the value is 0, falls in this band.
            if (cosT2 > 1e-3)
            {
                EXPECT_NEAR(F, vxFresnel(n, std::fabs(c), std::sqrt(cosT2)), 2e-5)
                    << "cosine " << c << ", index " << n;
            }
            else if (cosT2 < 0)
            {
                EXPECT_EQ(F, 1.0f) << "cosine " << c << ", index " << n;
            }
        }
}

// Gives every model one call shape, with arguments in the order normal, light, viewer, roughness,
// index.
struct Model
{
    std::string name;
    std::function<vxFCol(vxVector const&, vxVector const&, vxVector const&, vxFCol const&, vxFCol const&)>
        eval;
};

std::vector<Model> AllModels()
{
    // Exponent for the two Cook-Torrance models. The lambdas capture it by value because the
    // returned list outlives this function.
    vxFCol const k(2.0f, 2.0f, 2.0f);
    return {
        {"vxBlinn", [](auto& N, auto& L, auto& V, auto& c, auto& n) { return vxBlinn(N, L, V, c, n); }},
        {"vxBlinnModified",
         [](auto& N, auto& L, auto& V, auto& c, auto& n) { return vxBlinnModified(N, L, V, c, n); }},
        {"vxSpecular",
         [](auto& N, auto& L, auto& V, auto& c, auto& n) { return vxSpecular(N, L, V, c, n, true); }},
        {"vxCookTorrance",
         [k](auto& N, auto& L, auto& V, auto& c, auto& n) { return vxCookTorrance(N, L, V, c, n, k); }},
        {"vxCookTorranceModified", [k](auto& N, auto& L, auto& V, auto& c, auto& n)
         { return vxCookTorranceModified(N, L, V, c, n, k); }},
        {"vxMFSpecular",
         [](auto& N, auto& L, auto& V, auto& c, auto& n) { return vxMFSpecular(N, L, V, c, n, 0.0f); }},
    };
}

// Compares exactly, so a tiny leftover or a NaN does not count as black.
bool IsBlack(vxFCol const& c)
{
    return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f;
}

// Viewer and light lean to opposite sides of the normal, both well above the surface, with cosines
// of about 0.96 and 0.88.
class vxReflectanceModelTest : public ::testing::Test
{
protected:
    vxVector const N{0, 0, 1};
    vxVector const V = Unit(0.3, 0, 1);
    vxVector const L = Unit(-0.5, 0.2, 1);
    vxFCol const roughness{0.3f, 0.3f, 0.3f};
    vxFCol const index{1.5f, 1.5f, 1.5f};
};

TEST_F(vxReflectanceModelTest, ViewerOrLightBelowTheSurfaceGivesBlack)
{
    vxVector const below = Unit(0.2, 0.1, -1);
    for (Model const& m : AllModels())
    {
        // The plain case must reflect something, or the black results below would prove nothing.
        EXPECT_FALSE(IsBlack(m.eval(N, L, V, roughness, index))) << m.name;
        EXPECT_TRUE(IsBlack(m.eval(N, L, below, roughness, index))) << m.name << ": viewer below";
        // With both below, the product of the two cosines is positive, so a model that tested only
        // that product would miss this case.
        EXPECT_TRUE(IsBlack(m.eval(N, below, below, roughness, index))) << m.name << ": both below";
        EXPECT_TRUE(IsBlack(m.eval(N, below, V, roughness, index))) << m.name << ": light below";
    }
}

TEST_F(vxReflectanceModelTest, MatchedIndexChannelIsNotReflected)
{
    // Roughness is equal in all channels, so only the index can order them: at normal incidence
    // these give 0, 0.04 and 0.11.
    vxFCol const mixed(1.0f, 1.5f, 2.0f);
    for (Model const& m : AllModels())
    {
        vxFCol const out = m.eval(N, L, V, roughness, mixed);
        EXPECT_EQ(out.r, 0.0f) << m.name;
        EXPECT_GT(out.g, 0.0f) << m.name;
        EXPECT_GT(out.b, out.g) << m.name;
    }
}

TEST_F(vxReflectanceModelTest, DegenerateGeometryStaysFinite)
{
    vxVector const X(1, 0, 0);
    vxVector const Xn(-1, 0, 0);
    struct
    {
        vxVector L, V;
    } const cases[] = {
        {Xn, X},       // grazing light straight behind the viewer: V + L = 0
        {V * -1.0, V}, // light straight behind the viewer, viewer above
        {X, X},        // both grazing
        {N, X},        // grazing viewer
        {X, N},        // grazing light
    };
    for (Model const& m : AllModels())
        for (auto const& c : cases)
        {
            vxFCol const out = m.eval(N, c.L, c.V, roughness, index);
            EXPECT_TRUE(std::isfinite(out.r) && std::isfinite(out.g) && std::isfinite(out.b))
                << m.name << " L " << c.L.x << "," << c.L.y << "," << c.L.z;
        }

    // A half vector just above the horizon, with an exponent that has no power of negative slopes.
    vxVector const Vg = Unit(1, 0, 1e-8);
    // The half vector's cosine is about 1.4e-8 here and its fourth power about 4e-32, which
    // strains a division by it.
    vxVector const Lg = Unit(0, 1, 1e-8);
    // A negative base raised to 1.5 is NaN, whereas an exponent of 2 would hide a slope that
    // rounding had made negative.
    vxFCol const k(1.5f, 1.5f, 1.5f);
    for (vxFCol const& out : {vxCookTorrance(N, Lg, Vg, roughness, index, k),
                              vxCookTorranceModified(N, Lg, Vg, roughness, index, k)})
        EXPECT_TRUE(std::isfinite(out.r) && std::isfinite(out.g) && std::isfinite(out.b));
}

// The geometric quantities every model shares, computed here independently.
struct Reference
{
    // g and e are the cosines of viewer and light, cosA that of the half vector. G1 and G2 are
    // left unclamped, since each model combines them in its own way.
    double g, e, cosA, G1, G2;
    float F;
};

// V + L must not be zero. G2 may divide by V.Dot(H) as well, because the half vector makes equal
// angles with both directions. F comes from vxFresnelLegacy itself, so an error there shows in the
// Fresnel tests and not in comparisons with this reference.
Reference Measure(vxVector const& N, vxVector const& L, vxVector const& V, float n)
{
    vxVector const H = (V + L) * (1.0 / (V + L).Length());
    Reference r;
    r.g = N.Dot(V);
    r.e = N.Dot(L);
    r.cosA = N.Dot(H);
    r.G1 = 2 * r.cosA * r.g / V.Dot(H);
    r.G2 = 2 * r.cosA * r.e / V.Dot(H);
    r.F = vxFresnelLegacy(L, H, vxFCol(n, n, n)).r;
    return r;
}

TEST_F(vxReflectanceModelTest, CookTorranceWithExponentTwoIsBeckmann)
{
    for (float m : {0.1f, 0.3f, 0.7f})
    {
        Reference const r = Measure(N, L, V, 1.5f);
        double const tan2 = (1 - r.cosA * r.cosA) / (r.cosA * r.cosA);
        double const D = std::exp(-tan2 / (m * m)) / (4 * m * m * std::pow(r.cosA, 4));
        // With the fixture's directions G1 is about 2.05 and G2 about 1.89, so the minimum is 1.
        double const G = std::min({1.0, r.G1, r.G2});
        double const expected = r.F * D * G / (r.g * r.e);
        vxFCol const out = vxCookTorrance(N, L, V, vxFCol(m, m, m), index, vxFCol(2.0f, 2.0f, 2.0f));
        EXPECT_NEAR(out.g, expected, 1e-4 * expected) << "roughness " << m;

        // The modified model replaces the minimum with a smooth product, about 0.74 here; dividing
        // by G swaps one factor for the other.
        double const S = (1 - std::exp(-r.G1)) * (1 - std::exp(-r.G2));
        vxFCol const modified =
            vxCookTorranceModified(N, L, V, vxFCol(m, m, m), index, vxFCol(2.0f, 2.0f, 2.0f));
        EXPECT_NEAR(modified.b, expected / G * S, 1e-4 * expected) << "roughness " << m;
    }
}

TEST_F(vxReflectanceModelTest, TrowbridgeReitzModelsDifferOnlyInShadowing)
{
    float const c = 0.3f;
    Reference const r = Measure(N, L, V, 1.5f);
    // With c = 0.3, q is about 0.104 and D about 2.06. The three models share this base and are
    // told apart by the shadowing factor alone.
    double const q = (c * c - 1) * r.cosA * r.cosA + 1;
    double const D = c * c / (4 * q * q);
    double const base = r.F * D / (r.g * r.e);

    EXPECT_NEAR(vxBlinn(N, L, V, roughness, index).r, base * std::min({1.0, r.G1, r.G2}), 1e-4 * base);
    EXPECT_NEAR(vxBlinnModified(N, L, V, roughness, index).r,
                base * (1 - std::exp(-r.G1)) * (1 - std::exp(-r.G2)), 1e-4 * base);
    // One exponential of the product G1 * G2, about 0.98 here, instead of a product of two
    // exponentials.
    EXPECT_NEAR(vxSpecular(N, L, V, roughness, index, false).r, base * (1 - std::exp(-r.G1 * r.G2)),
                1e-4 * base);
}

TEST_F(vxReflectanceModelTest, MFSpecularUsesTheMeanRoughnessForEveryChannel)
{
    // The mean of 0.1, 0.2 and 0.3 is 0.2, so both calls should agree up to float rounding. Equal
    // indices keep the Fresnel term from separating the channels.
    vxFCol const spread = vxMFSpecular(N, L, V, vxFCol(0.1f, 0.2f, 0.3f), index, 0.0f);
    vxFCol const even = vxMFSpecular(N, L, V, vxFCol(0.2f, 0.2f, 0.2f), index, 0.0f);
    EXPECT_NEAR(spread.r, even.r, 1e-5f * even.r);
    EXPECT_FLOAT_EQ(spread.r, spread.g);
    EXPECT_FLOAT_EQ(spread.r, spread.b);
}

} // namespace
