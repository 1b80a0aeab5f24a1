#include "src/plugins/kxstd/surface/SurfaceLayer.h"
#include "src/plugins/kxstd/surface/SurfaceSupport.h"
#include "src/plugins/kxstd/surface/SurfaceWeight.h"

#include "src/plugins/kxstd/tests/kxSurfaceTestSupport.h"
#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr double kDeg = 0.017453292519943278;

// A layer on flat ground with nothing switched on but what a test asks for.
class SurfaceLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vxDoDlgBoxes = 0;
        kxPlaceNode(root, layer, "layer");
        Set("fractal_breakup", 0);
        kxPlaceState(state, vxVector(0.0, 0.0, 0.0));
    }
    void TearDown() override { vxDoDlgBoxes = 1; }

    void Set(char const* name, int on)
    {
        ASSERT_EQ(layer.SetParam(name, static_cast<unsigned char>(on), vxWhoSystem), 1) << name;
    }
    void Set(char const* name, double value)
    {
        ASSERT_EQ(layer.SetParam(name, value, vxWhoSystem), 1) << name;
    }
    void SetLong(char const* name, long value)
    {
        ASSERT_EQ(layer.SetParam(name, value, vxWhoSystem), 1) << name;
    }

    // The weight as shading sees it, with the layer's softness.
    vxFCol ShadeWeight(long* result = nullptr)
    {
        vxFCol w(-1.0f, -1.0f, -1.0f);
        vxVector a, b, c;
        long const r = layer.ComputeWeight(state, w, layer.InputShader(), false, a, b, c, true,
                                           float(layer.fuzzyZoneSoftness));
        if (result)
            *result = r;
        return w;
    }

    // Normal tilted by the slope angle from the vertical, towards +x.
    void Tilt(double degrees)
    {
        state.normal = vxVector(std::sin(degrees * kDeg), std::cos(degrees * kDeg), 0.0);
    }

    vxBase root;
    SurfaceLayer layer;
    vxRenderState state{nullptr};
};

TEST_F(SurfaceLayerTest, TheSlopeLimitFadesTheWeightOverItsZone)
{
    Set("limit_maximum_slope", 1);
    struct Case
    {
        double slope;
        double before;
        double after;
    };
    // Flat ground is barely touched by a limit at 60 degrees with a 20 degree zone; the smoothstep
    // then brings it closer to one.
    Case const cases[] = {
        {0.0, 0.950, 0.993},
        {60.0, 0.029, 0.0025},
        {80.0, 0.0, 0.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.slope);
        Tilt(c.slope);
        EXPECT_NEAR(layer.ConstraintWeight(state, state.normal), c.before, 0.0006);
        EXPECT_NEAR(ShadeWeight().r, c.after, 0.0006);
    }
}

TEST_F(SurfaceLayerTest, CoverageAndSoftnessShapeTheWeight)
{
    struct Case
    {
        double coverage;
        double softness;
        float expected;
    };
    Case const cases[] = {
        {1.0, 1.0, 1.0f},
        {0.0, 1.0, 0.0f},
        {-1.0, 1.0, 0.0f},
        // The weight is divided by the square of the softness before the smoothstep.
        {0.5, 2.0, 0.04296875f},
        {0.2, 0.5, 0.896f},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.coverage);
        Set("coverage", c.coverage);
        Set("fuzzy_zone_softness", c.softness);
        vxFCol const w = ShadeWeight();
        EXPECT_NEAR(w.r, c.expected, 1e-5f);
        EXPECT_EQ(w.r, w.g);
        EXPECT_EQ(w.g, w.b);
        // Shading between points of one pass paints the layer's colour by the same weight.
        state.diffuseColour = vxFCol(0.0f, 0.0f, 0.0f);
        layer.Shade(state);
        EXPECT_EQ(std::bit_cast<uint32_t>(state.diffuseColour.g), std::bit_cast<uint32_t>(0.5f * w.g));
    }
}

TEST_F(SurfaceLayerTest, AltitudeLimitsTakeFromOneAccumulator)
{
    Set("limit_maximum_altitude", 1);
    Set("limit_minimum_altitude", 1);
    Set("maximum_altitude", 100.0);
    Set("minimum_altitude", 100.0);
    Set("max_alt_fuzzy_zone", 10.0);
    Set("min_alt_fuzzy_zone", 10.0);
    // At the common limit both terms are about 0.97, so their sum passes one.
    state.positionInTexture = vxVector(0.0, 100.0, 0.0);
    EXPECT_EQ(layer.ConstraintWeight(state, state.normal), 0.0);
    // The height is measured from the undisplaced point along its normal, or as the Y with use_Y.
    Set("limit_minimum_altitude", 0);
    state.positionInGeometry = vxVector(0.0, 95.0, 0.0);
    state.positionInTexture = vxVector(0.0, 100.0, 0.0);
    EXPECT_NEAR(layer.ConstraintWeight(state, state.normal), 1.0, 0.001);
    Set("use_Y_for_altitude", 1);
    EXPECT_NEAR(layer.ConstraintWeight(state, state.normal), 1.0 - 0.971, 0.002);
}

// The slope key picks the normal the slope limit measures: final, terrain or geometry, followed, as the
// limit's switch is, when it changes between points of one pass.
TEST_F(SurfaceLayerTest, TheSlopeKeyPicksTheNormalTheSlopeLimitMeasures)
{
    Set("limit_maximum_slope", 1);
    Set("use_Y_for_slope", 1);
    Tilt(0.0);
    state.normalInTexture = vxVector(std::sin(70.0 * kDeg), std::cos(70.0 * kDeg), 0.0);
    state.normalInGeometry = vxVector(std::sin(55.0 * kDeg), std::cos(55.0 * kDeg), 0.0);
    vxVector const* const normals[] = {&state.normal, &state.normalInTexture, &state.normalInGeometry};
    auto expected = [&](long key)
    { return kxSurface::SoftWeight(float(layer.ConstraintWeight(state, *normals[key])), 1.0f); };
    for (long const key : {1L, 2L, 0L, 2L, 1L})
    {
        SCOPED_TRACE(key);
        SetLong("slope_key", key);
        EXPECT_EQ(std::bit_cast<uint32_t>(ShadeWeight().r), std::bit_cast<uint32_t>(expected(key)));
    }
    // Each normal gives a weight of its own, so a wrong pick shows.
    EXPECT_NE(layer.ConstraintWeight(state, state.normal),
              layer.ConstraintWeight(state, state.normalInTexture));
    EXPECT_NE(layer.ConstraintWeight(state, state.normalInGeometry),
              layer.ConstraintWeight(state, state.normalInTexture));
    // The limit switched off between points of the pass leaves the coverage's weight, and switched on
    // again limits it again.
    Set("limit_maximum_slope", 0);
    EXPECT_EQ(ShadeWeight().r, 1.0f);
    Set("limit_maximum_slope", 1);
    vxFCol const limited = ShadeWeight();
    EXPECT_EQ(std::bit_cast<uint32_t>(limited.r), std::bit_cast<uint32_t>(expected(1)));
    EXPECT_NE(limited.r, 1.0f);
}

// Stacked layers measuring the same normal share its slope angle on the thread slot; whatever either
// asked before, each weight has the bits of its limits taken afresh, zeros of both signs included.
TEST_F(SurfaceLayerTest, LayersAskingInTurnEachGetTheirOwnSlopesWeight)
{
    SurfaceLayer other;
    kxPlaceNode(root, other, "other");
    Set("limit_maximum_slope", 1);
    Set("maximum_slope_angle", 36.0);
    Set("max_slope_fuzzy_zone", 8.0);
    Set("use_Y_for_slope", 1);
    for (char const* name : {"limit_maximum_slope", "limit_minimum_slope", "use_Y_for_slope"})
        ASSERT_EQ(other.SetParam(name, static_cast<unsigned char>(1), vxWhoSystem), 1) << name;
    ASSERT_EQ(other.SetParam("maximum_slope_angle", 55.0, vxWhoSystem), 1);
    ASSERT_EQ(other.SetParam("minimum_slope_angle", 20.0, vxWhoSystem), 1);
    auto expected = [](SurfaceLayer const& l, vxVector const& n)
    {
        double const k = kxSurface::SlopeTerms(kxSurface::LimitsIn(l), n, vxVector(0.0, 1.0, 0.0));
        return k <= -1.0 ? 0.0 : (k + 1.0) * l.coverage;
    };
    double const cosines[] = {0.8, 0.8, 0.5, 0.8, 0.0, -0.0, 0.0, 0.99995, 0.5, -0.3, -0.3, 0.6, 0.61};
    for (double const y : cosines)
        for (SurfaceLayer* first : {&layer, &other})
        {
            SurfaceLayer* const second = first == &layer ? &other : &layer;
            vxVector const n(std::sqrt(std::max(0.0, 1.0 - y * y)), y, 0.0);
            SCOPED_TRACE(testing::Message()
                         << "cosine " << y << (first == &layer ? ", layer first" : ", other first"));
            for (SurfaceLayer* l : {first, second, first})
                EXPECT_EQ(std::bit_cast<uint64_t>(l->ConstraintWeight(state, n)),
                          std::bit_cast<uint64_t>(expected(*l, n)));
        }
}

// Leaving the slope out below the altitude limits must decide every point as the full sum does, and
// give the full sum's bits wherever it keeps the point, slopes that are no number included.
TEST(SurfaceLimitTermsTest, AnAltitudeThatExcludesDecidesAsTheFullSum)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    double const justBelowMinusOne = std::nextafter(-1.0, -2.0);
    struct Case
    {
        double normalY;
        double height;
        bool maxSlope;
        bool minSlope;
        bool maxAltitude;
        double slopeAngle;
        double slopeZone;
    };
    Case const cases[] = {
        {0.9, -5.0, true, false, false, 36.0, 8.0},
        {0.2, -5.0, true, true, false, 36.0, 8.0},
        {1.0, -5.0, true, false, false, 36.0, 8.0},
        {0.9, 4.49, true, false, false, 36.0, 8.0},
        {0.9, 4.5, true, false, false, 36.0, 8.0},
        {0.9, 9.0, true, false, true, 36.0, 8.0},
        {0.9, 20.0, false, false, true, 36.0, 8.0},
        {-1.0, -5.0, true, false, false, 36.0, 8.0},
        {justBelowMinusOne, -5.0, true, false, false, 36.0, 8.0},
        {justBelowMinusOne, -5.0, false, true, false, 36.0, 8.0},
        {nan, -5.0, true, false, false, 36.0, 8.0},
        {0.9, nan, true, false, false, 36.0, 8.0},
        {0.9, -5.0, true, false, false, nan, 8.0},
        {0.9, -5.0, true, false, false, inf, inf},
        {0.9, -5.0, false, true, false, 30.0, nan},
        {0.9, -5.0, false, false, false, 36.0, 8.0},
    };
    for (Case const& c : cases)
    {
        kxSurface::Limits l;
        l.maxSlope = c.maxSlope;
        l.minSlope = c.minSlope;
        l.maxSlopeAngle = l.minSlopeAngle = c.slopeAngle;
        l.maxSlopeZone = l.minSlopeZone = c.slopeZone;
        l.useYForSlope = true;
        l.minAltitude = true;
        l.minAltitudeValue = 4.5;
        l.minAltitudeZone = 1.0;
        l.maxAltitude = c.maxAltitude;
        l.maxAltitudeValue = 10.0;
        l.maxAltitudeZone = 1.0;
        l.useYForAltitude = true;
        vxVector const n(0.0, c.normalY, 0.0);
        vxVector const p(0.0, c.height, 0.0);
        vxVector const g(0.0, 1.0, 0.0);
        double const full = kxSurface::LimitTerms(l, n, p, p, g);
        double const quick = kxSurface::LimitTermsUnlessExcluded(l, n, p, p, g);
        SCOPED_TRACE(testing::Message() << "normal y " << c.normalY << ", height " << c.height);
        EXPECT_EQ(quick <= -1.0, full <= -1.0) << full << " " << quick;
        // A sum that is no number leaves the layer out whatever its sign.
        if (std::isnan(full))
            EXPECT_TRUE(std::isnan(quick)) << quick;
        else if (!(full <= -1.0))
            EXPECT_EQ(std::bit_cast<uint64_t>(quick), std::bit_cast<uint64_t>(full)) << full << " " << quick;
    }
}

// The terms of a plan read with the switches fixed that its own switches number.
template <class Terms, int... Switches>
double SwitchedTerms(kxSurface::LimitPlan const& plan, Terms const& terms,
                     std::integer_sequence<int, Switches...>)
{
    double k = 0.0;
    bool const found = ((kxSurface::SwitchesOf(plan) == Switches
                             ? (k = terms(kxSurface::SwitchedPlanAt<Switches>(plan)), true)
                             : false) ||
                        ...);
    EXPECT_TRUE(found);
    return k;
}

// Limits planned once give, at every point, the bits the limits read as they stand give, and so do they
// read with their switches fixed, but for the sign of a sum that is no number: for every set of
// switches, both ways of measuring, zones of 0 of either sign, below the guard, negative or no number,
// and angles that are not finite.
TEST(SurfaceLimitTermsTest, PlannedLimitsGiveTheLimitsOwnBits)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    struct Setting
    {
        double angle;
        double zone;
        double altitudeZone;
    };
    Setting const settings[] = {
        {36.0, 8.0, 1.0},    {55.0, 0.0, 0.0}, {20.0, -0.0, -0.0}, {40.0, 1e-14, -1e-13},
        {30.0, -10.0, -2.0}, {nan, 8.0, nan},  {inf, 8.0, 1.0},    {36.0, inf, inf},
    };
    struct Point
    {
        vxVector n;
        vxVector p;
    };
    Point const points[] = {
        {vxVector(0.0, 1.0, 0.0), vxVector(0.0, 4.5, 0.0)},
        {vxVector(0.6, 0.8, 0.0), vxVector(1.0, 9.7, -2.0)},
        {vxVector(0.0, 0.5, std::sqrt(0.75)), vxVector(3.0, -5.0, 1.0)},
        {vxVector(1.0, -0.0, 0.0), vxVector(0.0, 4.2, 0.0)},
        {vxVector(0.0, -1.0, 0.0), vxVector(0.0, 100.0, 0.0)},
        {vxVector(0.0, nan, 0.0), vxVector(0.0, nan, 0.0)},
    };
    vxVector const base(0.5, 2.0, 0.5);
    vxVector const g = vxVector(0.1, 1.0, -0.2).Normalized();
    for (Setting const& s : settings)
        for (int switches = 0; switches < 256; ++switches)
        {
            kxSurface::Limits l;
            l.maxSlope = switches & 1;
            l.minSlope = switches & 2;
            l.useYForSlope = switches & 4;
            l.maxAltitude = switches & 8;
            l.minAltitude = switches & 16;
            l.useYForAltitude = switches & 32;
            l.zoneShift = switches & 64 ? -0.0 : 0.0;
            l.maxSlopeAngle = s.angle;
            l.minSlopeAngle = switches & 128 ? s.angle : s.angle * 0.5;
            l.maxSlopeZone = l.minSlopeZone = s.zone;
            l.maxAltitudeValue = 10.0;
            l.minAltitudeValue = 4.5;
            l.maxAltitudeZone = l.minAltitudeZone = s.altitudeZone;
            kxSurface::LimitPlan const plan(l);
            for (Point const& q : points)
            {
                SCOPED_TRACE(testing::Message() << "angle " << s.angle << ", zone " << s.zone << ", switches "
                                                << switches << ", normal y " << q.n.y);
                double const asRead = kxSurface::LimitTermsUnlessExcluded(l, q.n, q.p, base, g);
                double const planned = kxSurface::LimitTermsUnlessExcluded(plan, q.n, q.p, base, g);
                EXPECT_EQ(std::bit_cast<uint64_t>(planned), std::bit_cast<uint64_t>(asRead))
                    << asRead << " " << planned;
                auto const terms = [&](auto const& fixed)
                { return kxSurface::LimitTermsUnlessExcluded(fixed, q.n, q.p, base, g); };
                double const switched = SwitchedTerms(plan, terms, std::make_integer_sequence<int, 16>());
                // The sign of a sum that is no number is the compiler's to choose, and nothing reads it: the
                // weight comes to zero, and an intersecting layer's shaded position, which the sum moves,
                // is no number, whatever the sign.
                if (std::isnan(asRead))
                    EXPECT_TRUE(std::isnan(switched)) << switched;
                else
                    EXPECT_EQ(std::bit_cast<uint64_t>(switched), std::bit_cast<uint64_t>(asRead))
                        << asRead << " " << switched;
            }
        }
}

// A limit's term takes its exponent as clamped to -50 .. 50, shifted zones and ratios beyond the
// exponential's range included; a zone of 0 divides by the guard.
TEST(SurfaceLimitTermsTest, AFuzzyTermGivesTheClampedExponentsBits)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double inside;
        double zone;
        double add;
    };
    Case const cases[] = {
        {1.0, 1.0, 0.0},     {-3.0, 2.0, 0.5},    {20.0, 1.0, 0.0},   {-20.0, 1.0, 0.0},
        {25.0, 1.0, 0.0},    {-25.0, 1.0, 0.0},   {50.0, 1.0, 0.0},   {-50.0, 1.0, 0.0},
        {1e300, 1e-300, 0.0}, {-1e300, 1e-300, 0.0}, {inf, 1.0, 0.0}, {-inf, 1.0, 0.0},
        {0.0, 0.0, 0.0},     {-0.0, 1.0, 0.0},    {1.0, 0.0, 0.0},    {-1.0, -0.0, 0.0},
        {0.0, 1.0, -60.0},   {0.0, 1.0, 60.0},    {nan, 1.0, 0.0},    {1.0, nan, 0.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.inside << " / " << c.zone << " + " << c.add);
        double const t = std::clamp(kxSurface::GuardedDivide(c.inside, c.zone) + c.add, -50.0, 50.0);
        vxFastExp fastExp;
        double const clamped = fastExp(-t);
        double const term = kxSurface::FuzzyTerm(c.inside, c.zone, c.add);
        if (std::isnan(clamped))
        {
            EXPECT_TRUE(std::isnan(term)) << term;
            continue;
        }
        EXPECT_EQ(std::bit_cast<uint64_t>(term), std::bit_cast<uint64_t>(clamped)) << clamped << " " << term;
    }
}

// Blending back gives every channel of the six colours Mix's bits, for weights of one number for all
// three channels and of three, signed zeros among the colours and the weights; a weight given as one
// number blends as the colour of three such channels.
TEST(SurfaceOutputColoursTest, BlendingBackMixesEveryChannelAsMixDoes)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    vxRenderState state{nullptr};
    vxFCol vxRenderState::* const fields[] = {&vxRenderState::emittedColour, &vxRenderState::diffuseColour,
                                              &vxRenderState::specularColour, &vxRenderState::finalColour,
                                              &vxRenderState::finalOpacity, &vxRenderState::finalAlpha};
    auto fill = [&](float base)
    {
        for (int f = 0; f < 6; ++f)
            state.*fields[f] = vxFCol(base + 0.37f * float(f), -0.0f, base * 3.1f - float(f));
    };
    fill(0.2f);
    kxSurface::OutputColours const kept(state);
    vxFCol const weights[] = {vxFCol(0.3f),
                              vxFCol(1.0f),
                              vxFCol(0.0f),
                              vxFCol(-0.0f),
                              vxFCol(0.25f, 0.5f, 0.75f),
                              vxFCol(0.0f, -0.0f, 0.0f),
                              vxFCol(nan)};
    auto check = [&](vxFCol const& w, bool asOneNumber)
    {
        SCOPED_TRACE(testing::Message() << w.r << " " << w.g << " " << w.b << (asOneNumber ? " as one" : ""));
        fill(-1.7f);
        vxFCol to[6];
        for (int f = 0; f < 6; ++f)
            to[f] = state.*fields[f];
        if (asOneNumber)
            kept.BlendBack(state, w.r);
        else
            kept.BlendBack(state, w);
        vxFCol const from[6] = {kept.emitted, kept.diffuse, kept.specular, kept.final, kept.opacity, kept.alpha};
        for (int f = 0; f < 6; ++f)
        {
            vxFCol const expected = kxSurface::Mix(from[f], to[f], w);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(std::bit_cast<uint32_t>((state.*fields[f])(c)), std::bit_cast<uint32_t>(expected(c)))
                    << "colour " << f << " channel " << c;
        }
    };
    for (vxFCol const& w : weights)
    {
        check(w, false);
        uint32_t const r = std::bit_cast<uint32_t>(w.r);
        if (r == std::bit_cast<uint32_t>(w.g) && r == std::bit_cast<uint32_t>(w.b))
            check(w, true);
    }
}

TEST_F(SurfaceLayerTest, AWeightThatIsNotANumberCountsAsNone)
{
    kxProbeShader breakup;
    kxPlaceNode(root, breakup, "noise");
    breakup.colour = vxFCol(0.5f, std::numeric_limits<float>::quiet_NaN(), 0.5f);
    Set("coverage", 0.5);
    Set("fractal_breakup", 1);
    kxLink(layer, "breakup_shader", "noise");
    vxFCol const w = ShadeWeight();
    EXPECT_EQ(w.g, 0.0f);
    EXPECT_GT(w.r, 0.0f);
    // A limit that gives no number everywhere leaves the layer out.
    Set("fractal_breakup", 0);
    Set("limit_maximum_altitude", 1);
    state.positionInTexture = vxVector(0.0, std::numeric_limits<double>::quiet_NaN(), 0.0);
    EXPECT_EQ(ShadeWeight(), vxFCol(0.0f, 0.0f, 0.0f));
}

TEST_F(SurfaceLayerTest, AMissingBreakupOrBlendIsToldOnceAndLeftOut)
{
    Set("coverage", 0.5);
    Set("fractal_breakup", 1);
    long result = 1;
    std::string const first = vxCaptured([&] { ShadeWeight(&result); });
    EXPECT_EQ(result, 0);
    EXPECT_NE(first.find("\"layer\": its breakup shader is switched on but names no shader"),
              std::string::npos)
        << first;
    // The rest of the weight still holds: the softness applies.
    EXPECT_NEAR(ShadeWeight().r, 0.5f, 1e-6f);
    std::string const again = vxCaptured([&] { ShadeWeight(&result); });
    EXPECT_EQ(again, "");
    EXPECT_EQ(result, 0);

    Set("fractal_breakup", 0);
    Set("blend_by_shader", 1);
    kxLink(layer, "blending_shader", "gone");
    std::string const blend = vxCaptured([&] { ShadeWeight(&result); });
    EXPECT_NE(blend.find("its blending shader \"gone\" is not a shader of the project"), std::string::npos)
        << blend;
    EXPECT_EQ(vxCaptured([&] { ShadeWeight(); }), "");
}

TEST_F(SurfaceLayerTest, BlendingAndBreakupFollowTheirShaders)
{
    kxProbeShader blend;
    kxPlaceNode(root, blend, "blend");
    blend.colour = vxFCol(1.0f, 1.0f, 1.0f);
    Set("blend_by_shader", 1);
    kxLink(layer, "blending_shader", "blend");
    Set("invert_blendshader", 1);
    EXPECT_EQ(ShadeWeight(), vxFCol(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(blend.shades, 1);

    // Fully covered samples never ask the breakup.
    Set("blend_by_shader", 0);
    kxProbeShader breakup;
    kxPlaceNode(root, breakup, "noise");
    Set("fractal_breakup", 1);
    kxLink(layer, "breakup_shader", "noise");
    EXPECT_EQ(ShadeWeight(), vxFCol(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(breakup.shades, 0);
    // In the transition a bright breakup raises the weight: 0.5 + 0.5 * (0.5 - 0.5 + 0.5).
    Set("coverage", 0.5);
    breakup.colour = vxFCol(1.0f, 0.5f, 0.0f);
    vxFCol const w = ShadeWeight();
    EXPECT_EQ(breakup.shades, 1);
    EXPECT_NEAR(w.r, kxSurface::SoftWeight(0.75f, 1.0f), 1e-6f);
    EXPECT_NEAR(w.g, 0.5f, 1e-6f);
    EXPECT_NEAR(w.b, kxSurface::SoftWeight(0.25f, 1.0f), 1e-6f);
}

TEST_F(SurfaceLayerTest, IntersectionFavoursDepressionsOrRises)
{
    Set("intersect_underlying", 1);
    struct Case
    {
        long mode;
        double height;
        float expected;
    };
    // L = 1.0001, O = 3.0005 and q = 0.5: full weight down to about 2 below the underlying surface,
    // none from about 4 below, linear between; rises mirror it.
    Case const cases[] = {
        {0, 0.0, 1.0f},
        {0, -2.0, 1.0f},
        {0, -3.0, kxSurface::SoftWeight(0.50025f, 1.0f)},
        {0, -4.1, 0.0f},
        {1, 3.0, kxSurface::SoftWeight(0.50025f, 1.0f)},
        {1, 4.1, 0.0f},
        {1, -1.0, 1.0f},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.mode * 100 + c.height);
        SetLong("intersection_mode", c.mode);
        kxPlaceState(state, vxVector(0.0, 0.0, 0.0));
        state.positionInTexture = vxVector(0.0, c.height, 0.0);
        EXPECT_NEAR(ShadeWeight().r, c.expected, 2e-4f);
        // Shading puts the state back as it was.
        EXPECT_EQ(state.positionInTexture, vxVector(0.0, c.height, 0.0));
    }
}

TEST_F(SurfaceLayerTest, ShadingAppliesTheColourWhereTheWeightAllows)
{
    kxProbeShader base;
    kxPlaceNode(root, base, "base");
    base.colour = vxFCol(0.2f, 0.4f, 0.6f);
    kxLink(layer, "input_node", "base");
    ASSERT_EQ(layer.SetParam("diffuse_colour", vxFCol(1.0f, 0.0f, 0.0f), vxWhoSystem), 1);
    state.specularColour = vxFCol(1.0f, 1.0f, 1.0f);
    layer.Shade(state);
    EXPECT_EQ(state.diffuseColour, vxFCol(1.0f, 0.0f, 0.0f));

    // Half the coverage with a softness of one: S(0.5) = 0.5 of the way.
    Set("coverage", 0.5);
    state.diffuseColour = vxFCol(0.0f, 0.0f, 0.0f);
    layer.Shade(state);
    EXPECT_EQ(state.diffuseColour, vxFCol(0.6f, 0.2f, 0.3f));

    // The test colour wins over the colour; a disabled layer leaves the input's.
    Set("coverage", 1.0);
    Set("enable_test_colour", 1);
    layer.Shade(state);
    EXPECT_EQ(state.diffuseColour, vxFCol(1.0f, 0.0f, 1.0f));
    Set("enable", 0);
    layer.Shade(state);
    EXPECT_EQ(state.diffuseColour, base.colour);
}

TEST_F(SurfaceLayerTest, ChildLayersShowOnlyUnderTheParentsWeight)
{
    SurfaceLayer child;
    kxPlaceNode(root, child, "child");
    ASSERT_EQ(child.SetParam("fractal_breakup", static_cast<unsigned char>(0), vxWhoSystem), 1);
    ASSERT_EQ(child.SetParam("diffuse_colour", vxFCol(0.0f, 1.0f, 0.0f), vxWhoSystem), 1);
    Set("apply_colour", 0);
    kxLink(layer, "child_layers", "child");
    Set("coverage", 0.5);
    state.diffuseColour = vxFCol(0.0f, 0.0f, 0.0f);
    layer.Shade(state);
    EXPECT_EQ(state.diffuseColour, vxFCol(0.0f, 0.5f, 0.0f));
}

TEST_F(SurfaceLayerTest, LinksChangedBetweenPointsOfOnePassAreFollowed)
{
    // One state throughout, so every point belongs to the same render pass.
    kxProbeShader a, b;
    kxPlaceNode(root, a, "a");
    kxPlaceNode(root, b, "b");
    a.colour = vxFCol(1.0f, 0.0f, 0.0f);
    b.colour = vxFCol(0.0f, 0.0f, 1.0f);
    Set("apply_colour", 0);
    struct Case
    {
        char const* param;
        char const* target;
        vxFCol expected;
    };
    Case const cases[] = {
        {"child_layers", "a", a.colour},
        {"child_layers", "b", b.colour},
        {"child_layers", "", vxFCol(0.0f, 0.0f, 0.0f)},
        {"input_node", "a", a.colour},
        {"input_node", "b", b.colour},
    };
    for (Case const& c : cases)
    {
        kxLink(layer, c.param, c.target);
        state.diffuseColour = vxFCol(0.0f, 0.0f, 0.0f);
        layer.Shade(state);
        EXPECT_EQ(state.diffuseColour, c.expected) << c.param << " -> " << c.target;
    }
}

TEST_F(SurfaceLayerTest, DisplacementMovesByTheLuminanceOfTheWeight)
{
    Set("displacement_offset", 2.0);
    SetLong("displacement_direction", 0);
    layer.Displace(state);
    // The luminance of full white is 1.0001.
    EXPECT_NEAR(state.position.y, 2.0002, 1e-6);
    EXPECT_EQ(state.positionInTexture, vxVector(0.0, 0.0, 0.0));

    kxPlaceState(state, vxVector(0.0, 0.0, 0.0));
    Set("coverage", 0.0);
    layer.Displace(state);
    EXPECT_EQ(state.position, vxVector(0.0, 0.0, 0.0));
}

// The breakup shapes the displacement's weight too, unless it only breaks up the colour; switched
// either way between points of one pass, the displacement follows.
TEST_F(SurfaceLayerTest, TheDisplacementTakesTheBreakupUnlessItOnlyBreaksUpTheColour)
{
    kxProbeShader breakup;
    kxPlaceNode(root, breakup, "noise");
    Set("coverage", 0.5);
    Set("displacement_offset", 2.0);
    SetLong("displacement_direction", 0);
    Set("fractal_breakup", 1);
    kxLink(layer, "breakup_shader", "noise");
    // A white breakup raises the weight of one half to three quarters.
    auto moved = [](float weight) { return 2.0 * double(kxSurface::Luminance(vxFCol(weight))); };
    for (int const only : {0, 1, 0, 1})
    {
        SCOPED_TRACE(only);
        Set("only_breakup_colour", only);
        kxPlaceState(state, vxVector(0.0, 0.0, 0.0));
        int const asked = breakup.shades;
        layer.Displace(state);
        EXPECT_EQ(breakup.shades - asked, only ? 0 : 1);
        EXPECT_NEAR(state.position.y, moved(kxSurface::SoftWeight(only ? 0.5f : 0.75f, 1.0f)), 1e-9);
    }
}

TEST_F(SurfaceLayerTest, TheDirectionMenuChoosesHowTheLayerMoves)
{
    Set("displacement_offset", 1.0);
    Set("coverage", 1.0);
    // Weight one moves by 1.0001 of the step.
    struct Case
    {
        long direction;
        vxVector expected;
    };
    vxVector const n = vxVector(0.6, 0.8, 0.0);
    Case const cases[] = {
        {0, vxVector(0.0, 1.0, 0.0)}, {1, n}, {2, vxVector(0.0, 0.8, 0.0)}, {3, vxVector(0.6, 0.0, 0.0)},
        {4, vxVector(1.0, 0.0, 0.0)}, {9, n},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.direction);
        SetLong("displacement_direction", c.direction);
        kxPlaceState(state, vxVector(0.0, 0.0, 0.0));
        state.normal = n;
        layer.Displace(state);
        EXPECT_VEC_NEAR(state.position, c.expected * 1.0001, 1e-5);
    }
}

TEST_F(SurfaceLayerTest, SmoothingAmountIsCutAtOne)
{
    Set("smoothing_amount", 1.5);
    EXPECT_EQ(layer.smoothingAmount, 1.0);
    Set("smoothing_amount", -0.5);
    EXPECT_EQ(layer.smoothingAmount, -0.5);
}

TEST_F(SurfaceLayerTest, DisplacementIntersectionByTheUserTurnsSmoothingOnOnce)
{
    ASSERT_EQ(layer.SetParam("intersect_underlying", static_cast<unsigned char>(1), vxWhoSystem), 1);
    std::string const bySystem = vxCaptured([&] { SetLong("intersection_mode", 2); });
    EXPECT_EQ(layer.smoothingEffect, 0);
    SetLong("intersection_mode", 0);
    std::string const byUser =
        vxCaptured([&] { ASSERT_EQ(layer.SetParam("intersection_mode", 2L, vxWhoUser), 1); });
    EXPECT_EQ(layer.smoothingEffect, 1);
    EXPECT_NE(byUser.find(
                  "This feature works best with \"Smoothing effect\". Smoothing effect will now be enabled."),
              std::string::npos)
        << byUser;
    EXPECT_EQ(bySystem.find("works best"), std::string::npos);
}

TEST_F(SurfaceLayerTest, LinkSwitchesFollowTheUsersLinks)
{
    struct Pair
    {
        char const* link;
        char const* toggle;
    };
    Pair const pairs[] = {{"colour_function", "apply_colour"},
                          {"luminosity_function", "luminous"},
                          {"breakup_shader", "fractal_breakup"},
                          {"blending_shader", "blend_by_shader"}};
    for (Pair const& p : pairs)
    {
        SCOPED_TRACE(p.link);
        unsigned char on = 2;
        Set(p.toggle, 0);
        kxLink(layer, p.link, "x");
        ASSERT_EQ(layer.GetParam(p.toggle, on, vxWhoSystem), 1);
        EXPECT_EQ(on, 1);
        kxLink(layer, p.link, "");
        ASSERT_EQ(layer.GetParam(p.toggle, on, vxWhoSystem), 1);
        EXPECT_EQ(on, 0);
        ASSERT_EQ(layer.SetParam(p.link, vxString("y"), vxWhoSystem), 1);
        ASSERT_EQ(layer.GetParam(p.toggle, on, vxWhoSystem), 1);
        EXPECT_EQ(on, 0);
    }
}

TEST_F(SurfaceLayerTest, HiddenParametersAreDeclaredInOrderBehindLayoutHints)
{
    long index = 0;
    ASSERT_EQ(layer.FindParam(index, "fuzzy_zone_softness"), 1);
    long first = 0;
    ASSERT_EQ(layer.FindParam(first, "apply_colour"), 1);
    // 48 parameters among the layout entries, in their stored order.
    std::vector<std::string> names;
    for (long i = first; i <= index; ++i)
        if (layer.ParamType(i) < vxParamTypeGuiHint && layer.ParamType(i) != vxParamTypeTab)
            names.push_back(layer.ParamName(i).chars);
    ASSERT_EQ(names.size(), 48u);
    EXPECT_EQ(names[15], "child_layers");
    EXPECT_EQ(names[44], "smoothing_scale");
}

// Every call at texture (15, y, 25) on a 10 grid reads the same sixteen points.
TEST_F(SurfaceLayerTest, GridSmoothingSamplesSixteenPointsAndReusesThem)
{
    kxProbeShader input;
    kxPlaceNode(root, input, "input");
    input.height = [](vxVector const& p) { return 0.1 * p.x + 0.01 * p.z; };
    state.positionInTexture = vxVector(15.0, 7.0, 25.0);
    state.position = state.positionInTexture;
    layer.InputSmoothDisplace2d_NOTTHREADSAFE(state, &input, 10.0);
    ASSERT_EQ(input.seenTexture.size(), 16u);
    std::vector<double> xs, zs;
    for (vxVector const& p : input.seenTexture)
    {
        EXPECT_EQ(p.y, 0.0);
        xs.push_back(p.x);
        zs.push_back(p.z);
    }
    EXPECT_EQ(*std::min_element(xs.begin(), xs.end()), 0.0);
    EXPECT_EQ(*std::max_element(xs.begin(), xs.end()), 30.0);
    EXPECT_EQ(*std::min_element(zs.begin(), zs.end()), 10.0);
    EXPECT_EQ(*std::max_element(zs.begin(), zs.end()), 40.0);
    // A linear field is reproduced exactly by the spline.
    EXPECT_NEAR(state.position.y, 7.0 + 1.5 + 0.25, 1e-9);

    state.positionInTexture = vxVector(16.0, 7.0, 26.0);
    layer.InputSmoothDisplace2d_NOTTHREADSAFE(state, &input, 10.0);
    EXPECT_EQ(input.seenTexture.size(), 16u);
    // After the render the cache is empty again.
    layer.FinishRender(state);
    layer.InputSmoothDisplace2d_NOTTHREADSAFE(state, &input, 10.0);
    EXPECT_EQ(input.seenTexture.size(), 32u);
}

TEST_F(SurfaceLayerTest, GridKeysSharingACellAreToldApart)
{
    kxProbeShader input;
    kxPlaceNode(root, input, "input");
    input.height = [](vxVector const& p) { return p.x < 0.0 ? 5.0 : 0.0; };
    // Keys -1 .. 2, then 63 .. 66: the second lands in the first's cells with other keys.
    state.positionInTexture = vxVector(5.0, 0.0, 5.0);
    layer.InputSmoothDisplace2d_NOTTHREADSAFE(state, &input, 10.0);
    double const nearZero = state.position.y;
    state.positionInTexture = state.position = vxVector(645.0, 0.0, 5.0);
    layer.InputSmoothDisplace2d_NOTTHREADSAFE(state, &input, 10.0);
    EXPECT_EQ(input.seenTexture.size(), 32u);
    EXPECT_EQ(state.position.y, 0.0);
    EXPECT_NE(nearZero, 0.0);
}

TEST_F(SurfaceLayerTest, GridSmoothingWithoutAGridDisplacesPlainly)
{
    kxProbeShader input;
    kxPlaceNode(root, input, "input");
    input.height = [](vxVector const&) { return 3.0; };
    for (double s : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e-300})
    {
        SCOPED_TRACE(s);
        kxPlaceState(state, vxVector(1e9, 0.0, 2.0));
        input.seenTexture.clear();
        layer.InputSmoothDisplace2d_NOTTHREADSAFE(state, &input, s);
        EXPECT_EQ(input.seenTexture.size(), 1u);
        EXPECT_EQ(state.position, vxVector(1e9, 3.0, 2.0));
    }
}

// Threads sharing one layer's cache get what one thread gets.
TEST_F(SurfaceLayerTest, GridSmoothingOnManyThreadsMatchesOneThread)
{
    struct Field : public vxSurfaceShader
    {
        long Displace(vxRenderState& s) override
        {
            s.position.y += std::sin(0.05 * s.positionInTexture.x) * std::cos(0.07 * s.positionInTexture.z);
            return 1;
        }
        long Shade(vxRenderState&) override { return 1; }
        bool HasDisplacement() override { return true; }
        bool HasShade() override { return false; }
    } field;
    auto smoothed = [&](int i)
    {
        vxRenderState s(nullptr);
        kxPlaceState(s, vxVector(3.7 * i, 0.0, 2.3 * (i % 50)));
        layer.InputSmoothDisplace2d_NOTTHREADSAFE(s, &field, 4.0);
        return s.position.y;
    };
    std::vector<double> expected(400);
    for (int i = 0; i < 400; ++i)
        expected[std::size_t(i)] = smoothed(i);
    layer.FinishRender(state);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = t; i < 400; i += 8)
                    wrong += smoothed(i) != expected[std::size_t(i)];
            });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Made as the application makes it, the layer brings its breakup fractal along.
TEST(SurfaceLayerCreationTest, ANewLayerInAnEmptyProjectLinksFractalBreakup01)
{
    ASSERT_TRUE(kxLoadStandardPlugin());
    vxBase root;
    vxBase* made = nullptr;
    vxCaptured([&] { made = root.CreateChild("surface_layer"); });
    ASSERT_NE(made, nullptr);
    vxString link;
    ASSERT_EQ(made->GetParam("breakup_shader", link, vxWhoSystem), 1);
    EXPECT_EQ(link, "Fractal breakup 01");
    unsigned char on = 0;
    ASSERT_EQ(made->GetParam("only_breakup_colour", on, vxWhoSystem), 1);
    EXPECT_EQ(on, 1);
    ASSERT_EQ(made->GetParam("fractal_breakup", on, vxWhoSystem), 1);
    EXPECT_EQ(on, 1);
    vxBase* child = root.Child(vxString("Fractal breakup 01"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->RegisteredClassName(), "power_fractal_shader_v3");
    EXPECT_EQ(child->GetBundledWith(), made);
    double contrast = 0.0, variation = 0.0, warp = 0.0;
    long warpEffect = 0;
    unsigned char displaces = 1, distort = 0;
    ASSERT_EQ(child->GetParam("colour_contrast", contrast, vxWhoSystem), 1);
    ASSERT_EQ(child->GetParam("noise_variation", variation, vxWhoSystem), 1);
    ASSERT_EQ(child->GetParam("lead-in_warp_amount", warp, vxWhoSystem), 1);
    ASSERT_EQ(child->GetParam("lead-in_warp_effect", warpEffect, vxWhoSystem), 1);
    ASSERT_EQ(child->GetParam("apply_displacement", displaces, vxWhoSystem), 1);
    ASSERT_EQ(child->GetParam("distort_by_normal", distort, vxWhoSystem), 1);
    EXPECT_EQ(contrast, 0.5);
    EXPECT_EQ(variation, 1.0);
    EXPECT_EQ(warp, 1.0);
    EXPECT_EQ(warpEffect, 1);
    EXPECT_EQ(displaces, 0);
    EXPECT_EQ(distort, 1);

    // A second layer takes the next number.
    vxBase* second = nullptr;
    vxCaptured([&] { second = root.CreateChild("surface_layer"); });
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->GetParam("breakup_shader", link, vxWhoSystem), 1);
    EXPECT_EQ(link, "Fractal breakup 02");
}

TEST(SurfaceLayerCreationTest, ALayerWithoutAParentGetsNoBreakupChild)
{
    SurfaceLayer layer;
    EXPECT_EQ(layer.OnFirstCreate(), 0);
    EXPECT_EQ(layer.onlyBreakupColour, 1);
    EXPECT_EQ(layer.fractalBreakup, 1);
    EXPECT_EQ(layer.breakupShader.LinkString(), "");
}

TEST(SurfaceLayerCreationTest, AProjectWithTheOldNamesReadsBackUnderTheNewOnes)
{
    ASSERT_TRUE(kxLoadStandardPlugin());
    vxBase root;
    std::string const text =
        "<vellmark>\n"
        " <surface_layer name = \"Old layer\" surface_layers = \"Below\" displacement = \"2.5\"/>\n"
        "</vellmark>\n";
    std::string printed;
    long read = 0;
    printed = vxCaptured([&] { read = root.ReadXMLBuffer(text.c_str(), "vellmark"); });
    ASSERT_EQ(read, 1) << printed;
    vxBase* layer = root.Child(vxString("Old layer"));
    ASSERT_NE(layer, nullptr);
    vxString child;
    double offset = 0.0;
    unsigned char only = 1;
    ASSERT_EQ(layer->GetParam("child_layers", child, vxWhoSystem), 1);
    ASSERT_EQ(layer->GetParam("displacement_offset", offset, vxWhoSystem), 1);
    ASSERT_EQ(layer->GetParam("only_breakup_colour", only, vxWhoSystem), 1);
    EXPECT_EQ(child, "Below");
    EXPECT_EQ(offset, 2.5);
    // Read, not made new: no first-creation treatment.
    EXPECT_EQ(only, 0);
    EXPECT_EQ(root.NumChildren(), 1);

    // Written again, it carries the new names only.
    std::string const written = layer->GetXMLChunk("", false, nullptr).chars;
    EXPECT_NE(written.find("child_layers = \"Below\""), std::string::npos) << written;
    EXPECT_NE(written.find("displacement_offset = \"2.5\""), std::string::npos) << written;
    EXPECT_EQ(written.find("surface_layers"), std::string::npos) << written;
}
} // namespace
