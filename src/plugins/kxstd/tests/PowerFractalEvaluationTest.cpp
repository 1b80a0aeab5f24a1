#include "src/plugins/kxstd/terrain/PowerFractalShaderV3.h"
#include "src/plugins/kxstd/terrain/PowerFractalShared.h"

#include "vxlib/render/vxRenderState.h"
#include "vxlib/tests/vxVectorNear.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace
{
// A shader whose colour is fixed, to blend the fractal by.
class FlatColour : public vxColorShader
{
public:
    long Shade(vxRenderState& rs) override
    {
        rs.diffuseColour = colour;
        return 1;
    }
    vxFCol colour{0.0f, 0.0f, 0.0f};
};

class PowerFractalEvaluationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fractal.Init(&root, 1);
        fractal.SetName("fractal");
        blender.Init(&root, 1);
        blender.SetName("blender");
        ASSERT_EQ(fractal.SetParam("seed", 1234L, vxWhoUser), 1);
        Place(vxVector(310.7, 2.0, 95.1));
    }

    void Place(vxVector const& p)
    {
        rs.positionInTexture = p;
        rs.positionInGeometry = p;
        rs.position = p;
        rs.normal = vxVector(0.0, 1.0, 0.0);
        rs.normalInGeometry = vxVector(0.0, 1.0, 0.0);
    }

    double Height()
    {
        vxVector const before = rs.position;
        EXPECT_EQ(fractal.Displace(rs), 1);
        return rs.position.y - before.y;
    }

    // The colour value t that Shade blends by, read back from the diffuse colour with only the high
    // colour, white, applied over black.
    float ShadeValue()
    {
        rs.diffuseColour = vxFCol(0.0f, 0.0f, 0.0f);
        rs.doDiffuseColour = 1;
        EXPECT_EQ(fractal.Shade(rs), 1);
        return rs.diffuseColour.g;
    }

    template <class T> void Set(char const* name, T value)
    {
        ASSERT_EQ(fractal.SetParam(name, value, vxWhoUser), 1);
    }

    vxBase root;
    PowerFractalShaderV3 fractal;
    FlatColour blender;
    vxRenderState rs{nullptr};
};

TEST_F(PowerFractalEvaluationTest, WithoutOctavesOrAmplitudeOnlyTheOffsetMoves)
{
    Set("displacement_offset", 0.75);
    Set("noise_octaves", 0L);
    EXPECT_EQ(Height(), 0.75);
    Set("noise_octaves", 15L);
    Set("displacement_amplitude", 1e-13);
    EXPECT_EQ(Height(), 0.75);
}

TEST_F(PowerFractalEvaluationTest, DirectionsFollowTheMenu)
{
    double const c = std::sqrt(0.5);
    Set("noise_octaves", 0L);
    Set("displacement_offset", 2.0);
    struct Case
    {
        long direction;
        vxVector normal;
        vxVector moved;
    };
    Case const cases[] = {
        {0, vxVector(c, c, 0.0), vxVector(0.0, 2.0, 0.0)},
        {1, vxVector(c, c, 0.0), vxVector(2.0 * c, 2.0 * c, 0.0)},
        {2, vxVector(c, c, 0.0), vxVector(0.0, 2.0 * c, 0.0)},
        {3, vxVector(c, c, 0.0), vxVector(2.0 * c, 0.0, 0.0)},
        {4, vxVector(c, c, 0.0), vxVector(2.0, 0.0, 0.0)},
        {4, vxVector(0.0, 1.0, 0.0), vxVector(0.0, 0.0, 0.0)},
        {-1, vxVector(c, c, 0.0), vxVector(2.0 * c, 2.0 * c, 0.0)},
    };
    for (Case const& k : cases)
    {
        SCOPED_TRACE(k.direction);
        Set("displacement_direction", k.direction);
        Place(vxVector(0.0, 0.0, 0.0));
        rs.normal = k.normal;
        EXPECT_EQ(fractal.Displace(rs), 1);
        EXPECT_VEC_NEAR(rs.position, k.moved, 1e-12);
    }
}

TEST_F(PowerFractalEvaluationTest, DisabledOrWithoutDisplacementNothingMoves)
{
    Set("displacement_offset", 1.0);
    Set("apply_displacement", static_cast<unsigned char>(0));
    EXPECT_EQ(Height(), 0.0);
    Set("apply_displacement", static_cast<unsigned char>(1));
    Set("enable", static_cast<unsigned char>(0));
    EXPECT_EQ(Height(), 0.0);
}

// A spike limit of 0 would make the limit's logarithm minus infinity and the octave weight 0 times
// infinity; the octaves are limited to nothing instead.
TEST_F(PowerFractalEvaluationTest, ZeroSpikeLimitGivesAFiniteHeight)
{
    for (unsigned char const continued : {0, 1})
    {
        Set("continue_spike_limit", continued);
        Set("displacement_spike_limit", 0.0);
        double const h = Height();
        EXPECT_TRUE(std::isfinite(h)) << int(continued);
        Set("displacement_spike_limit", -1.0);
        EXPECT_TRUE(std::isfinite(Height())) << int(continued);
    }
}

// With no roughness the octaves below the feature scale have no amplitude; below the coastline they
// must not divide by it, or full clumping would turn the infinite pull into no number at all.
TEST_F(PowerFractalEvaluationTest, CoastlineWithoutRoughnessStaysFinite)
{
    Set("displacement_roughness", 0.0);
    Set("clumping_of_variation", -1.0);
    Set("feature_scale", 100.0);
    Set("adjust_coastline", static_cast<unsigned char>(1));
    Set("coastline_altitude", 50.0);
    double const h = Height();
    EXPECT_TRUE(std::isfinite(h));
    Set("adjust_coastline", static_cast<unsigned char>(0));
    EXPECT_TRUE(std::isfinite(Height()));
}

// Clamped multifractal never raises an octave above its unweighted size, so the sum stays within
// the amplitudes whatever the variation.
TEST_F(PowerFractalEvaluationTest, ClampedMultifractalNeverAmplifies)
{
    Set("variation_method", 0L);
    Set("noise_variation", 3.0);
    Set("clumping_of_variation", 0.0);
    Set("displacement_amplitude", 1.0);
    for (int i = 0; i < 50; ++i)
    {
        Place(vxVector(37.0 * i, 0.0, -53.0 * i));
        EXPECT_LE(std::fabs(Height()), 15.0 * 1.05);
    }
}

TEST_F(PowerFractalEvaluationTest, ShadeBlendsTheHighAndLowColours)
{
    Set("colour_contrast", 0.0);
    Set("colour_offset", -0.25);
    rs.emittedColour = vxFCol(1.0f, 1.0f, 1.0f);
    rs.diffuseColour = vxFCol(0.4f, 0.4f, 0.4f);
    rs.doDiffuseColour = 1;
    Set("high_colour", vxFCol(1.0f, 0.0f, 0.0f));
    ASSERT_EQ(fractal.Shade(rs), 1);
    EXPECT_FLOAT_EQ(rs.diffuseColour.r, 0.75f * 0.4f + 0.25f);
    EXPECT_FLOAT_EQ(rs.diffuseColour.g, 0.75f * 0.4f);
    EXPECT_FLOAT_EQ(rs.emittedColour.r, 0.75f);

    // Both colours: the old colours are replaced entirely.
    Set("apply_low_colour", static_cast<unsigned char>(1));
    Set("low_colour", vxFCol(0.0f, 0.0f, 1.0f));
    rs.diffuseColour = vxFCol(0.4f, 0.4f, 0.4f);
    ASSERT_EQ(fractal.Shade(rs), 1);
    EXPECT_FLOAT_EQ(rs.diffuseColour.r, 0.25f);
    EXPECT_FLOAT_EQ(rs.diffuseColour.g, 0.0f);
    EXPECT_FLOAT_EQ(rs.diffuseColour.b, 0.75f);
    EXPECT_FLOAT_EQ(rs.emittedColour.r, 0.0f);

    // Unclamped beyond 1, the low colour enters with a negative weight.
    Set("clamp_high_colour", static_cast<unsigned char>(0));
    Set("colour_offset", 1.0);
    rs.diffuseColour = vxFCol(0.0f, 0.0f, 0.0f);
    ASSERT_EQ(fractal.Shade(rs), 1);
    EXPECT_FLOAT_EQ(rs.diffuseColour.r, 1.5f);
    EXPECT_FLOAT_EQ(rs.diffuseColour.b, -0.5f);
}

// Each clamp takes what is beyond its bound, NaN included, to the bound, as fmin and fmax do; read back as
// the diffuse colour of the white high colour alone over black.
TEST_F(PowerFractalEvaluationTest, ColourClampsTakeNaNAndInfinitiesToTheirBounds)
{
    double const inf = std::numeric_limits<double>::infinity();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double t;
        bool clampHigh;
        bool clampLow;
        float expected;
    };
    Case const cases[] = {
        {nan, true, false, 1.0f},   {nan, false, true, 0.0f},  {nan, true, true, 1.0f},
        {inf, true, true, 1.0f},    {-inf, true, true, 0.0f},  {1.5, false, true, 1.5f},
        {-0.5, true, false, -0.5f}, {0.25, true, true, 0.25f}, {1.5, true, false, 1.0f},
        {-0.5, false, true, 0.0f},  {1.0, true, true, 1.0f},
    };
    vxFCol const white(1.0f, 1.0f, 1.0f), black(0.0f, 0.0f, 0.0f);
    for (Case const& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.t << " high " << k.clampHigh << " low " << k.clampLow);
        rs.doLighting = 0;
        rs.diffuseColour = black;
        PowerFractalApplyColour(rs, k.t, k.clampHigh, k.clampLow, true, white, false, black, 1.0f);
        EXPECT_EQ(rs.diffuseColour.r, k.expected);
    }
}

TEST_F(PowerFractalEvaluationTest, ShadeFollowsTheFractalAndTheDetailFactor)
{
    Set("apply_high_colour", static_cast<unsigned char>(1));
    Set("clamp_high_colour", static_cast<unsigned char>(0));
    Set("clamp_low_colour", static_cast<unsigned char>(0));
    float const full = ShadeValue();
    EXPECT_NE(full, 0.5f);
    EXPECT_EQ(ShadeValue(), full);
    rs.detailFactor = 0.01;
    float const coarse = ShadeValue();
    EXPECT_NE(coarse, full);
    EXPECT_TRUE(std::isfinite(coarse));
    rs.detailFactor = 1.0;
    rs.doDiffuseColour = 0;
    rs.diffuseColour = vxFCol(0.3f, 0.3f, 0.3f);
    EXPECT_EQ(fractal.Shade(rs), 1);
    EXPECT_EQ(rs.diffuseColour.g, 0.3f);
}

// The colour's octaves keep the exact bits they were taken with: by default, where a point within reach
// takes every octave's noise before the sum, and where they branch: where the scale is read (clumping, a
// warp drawn back near the feature scale, a detail factor below one), where the variation leaves the
// exponential's range, and at a point whose cells leave an int's range.
TEST_F(PowerFractalEvaluationTest, ShadeKeepsItsBitsWhereItsOctavesBranch)
{
    using Fractal = PowerFractalShaderV3;
    auto set = [](Fractal& f, char const* name, auto value)
    { EXPECT_EQ(f.SetParam(name, value, vxWhoUser), 1) << name; };
    unsigned char const on = 1, off = 0;
    struct Case
    {
        char const* name;
        std::function<void(Fractal&)> settings;
        double detailFactor;
        uint32_t bits[3];
    };
    Case const cases[] = {
        {"defaults", [](Fractal&) {}, 1.0, {1046919174u, 1037489260u, 1058190971u}},
        {"clumping",
         [&](Fractal& f) { set(f, "clumping_of_variation", 0.5); },
         1.0,
         {1045595056u, 1037159427u, 1058120604u}},
        {"warp drawn back",
         [&](Fractal& f) { set(f, "lead-in_warp_effect", 1L), set(f, "less_warp_at_feature_scale", on); },
         1.0,
         {1048967320u, 1059570823u, 1061177470u}},
        {"detail", [](Fractal&) {}, 0.3, {1046678202u, 1032958379u, 1058781256u}},
        {"beyond the exponential's range",
         [&](Fractal& f) { set(f, "noise_variation", 38.0), set(f, "colour_contrast", 1.0e6); },
         1.0,
         {1127833728u, 1056651820u, 1243656655u}},
    };
    // The third point's cells leave an int's range at the later octaves.
    vxVector const points[3] = {vxVector(310.7, 2.0, 95.1), vxVector(-42.25, 7.5, 1200.125),
                                vxVector(3.0e8, 2.0, -1.0e9)};
    for (Case const& k : cases)
    {
        SCOPED_TRACE(k.name);
        Fractal f;
        f.Init(&root, 1);
        set(f, "seed", 1234L);
        set(f, "clamp_high_colour", off);
        set(f, "clamp_low_colour", off);
        k.settings(f);
        for (int p = 0; p < 3; ++p)
        {
            Place(points[p]);
            rs.detailFactor = k.detailFactor;
            rs.diffuseColour = vxFCol(0.0f, 0.0f, 0.0f);
            rs.doDiffuseColour = 1;
            ASSERT_EQ(f.Shade(rs), 1);
            float const v = rs.diffuseColour.g;
            EXPECT_EQ(std::bit_cast<uint32_t>(v), k.bits[p]) << std::hexfloat << v;
        }
    }
}

// The colour keeps cells from one point to the next, by instance for the octaves before its first whole
// vector and by lane for its first two vectors, and hashes the vectors after them: a point's colour is the
// same bits after any walk as in a fractal that shades it first.
TEST_F(PowerFractalEvaluationTest, AColourDoesNotDependOnThePointsShadedBefore)
{
    using Fractal = PowerFractalShaderV3;
    auto make = [this](Fractal& f, long octaves)
    {
        f.Init(&root, 1);
        for (auto [name, value] : {std::pair<char const*, long>{"seed", 1234L}, {"noise_octaves", octaves}})
            EXPECT_EQ(f.SetParam(name, value, vxWhoUser), 1) << name;
        for (char const* name : {"clamp_high_colour", "clamp_low_colour"})
            EXPECT_EQ(f.SetParam(name, static_cast<unsigned char>(0), vxWhoUser), 1) << name;
    };
    auto shade = [this](Fractal& f, vxVector const& p)
    {
        Place(p);
        rs.diffuseColour = vxFCol(0.0f, 0.0f, 0.0f);
        rs.doDiffuseColour = 1;
        EXPECT_EQ(f.Shade(rs), 1);
        return std::bit_cast<uint32_t>(rs.diffuseColour.g);
    };
    // Small steps, which leave the finer octaves' cells first, back to the start, far away and back.
    vxVector const start(310.7, 2.0, 95.1), step(0.37, 0.011, -0.23);
    std::vector<vxVector> walk;
    for (int k = 0; k < 12; ++k)
        walk.push_back(start + step * double(k * k));
    walk.insert(walk.end(), {start, vxVector(-1200.3, 0.0, 40.2), start + step * 0.5, start});
    // Diagonal steps growing through every octave's cell size, which often reach the cell one further
    // along all three axes, whose corners are none of the kept cell's.
    for (int k = 0; k < 60; ++k)
        walk.push_back(start + vxVector(1.0, 1.0, 1.0) * (0.01 * std::pow(1.25, double(k / 2)) * (k % 2)));
    // 12 takes no octave alone, then two kept vectors and a hashed one.
    for (long octaves : {1L, 4L, 5L, 6L, 10L, 12L, 15L, 40L})
    {
        SCOPED_TRACE(octaves);
        Fractal walked;
        make(walked, octaves);
        for (vxVector const& p : walk)
        {
            SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
            Fractal fresh;
            make(fresh, octaves);
            EXPECT_EQ(shade(walked, p), shade(fresh, p));
        }
    }
}

TEST_F(PowerFractalEvaluationTest, ABlendingShaderScalesTheResult)
{
    Set("displacement_offset", 0.5);
    double const full = Height();
    Set("blend_by_shader", static_cast<unsigned char>(1));
    Place(vxVector(310.7, 2.0, 95.1));
    vxVector const before = rs.position;
    EXPECT_EQ(fractal.Displace(rs), 0);
    EXPECT_EQ(rs.position, before);

    ASSERT_EQ(fractal.SetParam("blending_shader", vxString("blender"), vxWhoUser), 1);
    EXPECT_EQ(Height(), 0.0);
    blender.colour = vxFCol(1.0f, 1.0f, 1.0f);
    EXPECT_NEAR(Height(), full * double(vxFCol(1.0f, 1.0f, 1.0f).LuminanceLinear()), 1e-12);
    Set("invert_blendshader", static_cast<unsigned char>(1));
    blender.colour = vxFCol(0.5f, 0.5f, 0.5f);
    EXPECT_NEAR(Height(), full * double(1.0f - vxFCol(0.5f, 0.5f, 0.5f).LuminanceLinear()), 1e-12);
}

TEST_F(PowerFractalEvaluationTest, WarpsAgreeAndLoseTheirVerticalPart)
{
    Set("lead-in_warp_effect", 1L);
    vxVector const shade = fractal.ComputeShadeWarpVec(rs);
    vxVector const displace = fractal.ComputeDisplaceWarpVec(rs);
    EXPECT_EQ(shade, displace);
    EXPECT_EQ(shade.y, 0.0);
    EXPECT_NE(shade.x, 0.0);
    Set("allow_vertical_warp", static_cast<unsigned char>(1));
    EXPECT_NE(fractal.ComputeDisplaceWarpVec(rs).y, 0.0);
}

// A thread builds its table on its first evaluation after a change; other slots stay empty.
TEST_F(PowerFractalEvaluationTest, EachChangeMakesThreadsBuildFreshTables)
{
    int const slot = rs.thread;
    EXPECT_FALSE(fractal.HasThreadNoise(slot));
    double const first = Height();
    EXPECT_TRUE(fractal.HasThreadNoise(slot));
    EXPECT_FALSE(fractal.HasThreadNoise((slot + 1) % int(vxMaxThreads())));
    Set("seed", 99L);
    EXPECT_FALSE(fractal.HasThreadNoise(slot));
    Place(vxVector(310.7, 2.0, 95.1));
    EXPECT_NE(Height(), first);
    EXPECT_TRUE(fractal.HasThreadNoise(slot));
    Set("seed", 1234L);
    Place(vxVector(310.7, 2.0, 95.1));
    EXPECT_EQ(Height(), first);
}

TEST_F(PowerFractalEvaluationTest, TheRandomiseButtonSetsANewSeed)
{
    long index = -1;
    ASSERT_EQ(fractal.FindParam(index, "randomise_button"), 1);
    auto* button = static_cast<vxGuiPushButton*>(fractal.ParamPtr(index));
    EXPECT_EQ(button->owner, &fractal);
    bool changed = false;
    for (int i = 0; i < 4 && !changed; ++i)
    {
        button->OnClick();
        changed = fractal.seed != 1234;
    }
    EXPECT_TRUE(changed);
    EXPECT_GE(fractal.seed, 0);
    EXPECT_LE(fractal.seed, 65535);
    EXPECT_EQ(fractal.Settings()->seed, fractal.seed);
}
} // namespace

// Four points taken together get, each, the bits of a displacement of that point alone, through the
// lanes' plain octaves and the octaves where some lane passes the spike limit or the exponent's
// range; settings the lanes do not follow are refused with nothing moved.
TEST_F(PowerFractalEvaluationTest, FourPointsTogetherAsEachAlone)
{
    using Fractal = PowerFractalShaderV3;
    auto set = [](Fractal& f, char const* name, auto value)
    { EXPECT_EQ(f.SetParam(name, value, vxWhoUser), 1) << name; };
    unsigned char const on = 1;
    struct Case
    {
        char const* name;
        std::function<void(Fractal&)> settings;
        bool together;
    };
    Case const cases[] = {
        {"defaults", [](Fractal&) {}, true},
        {"unclamped", [&](Fractal& f) { set(f, "variation_method", 1L); }, true},
        {"strong variation",
         [&](Fractal& f) { set(f, "noise_variation", 4.0), set(f, "displacement_amplitude", 40.0); }, true},
        {"spike limit", [&](Fractal& f) { set(f, "displacement_spike_limit", 0.002); }, true},
        {"continued spike limit",
         [&](Fractal& f) { set(f, "displacement_spike_limit", 0.002), set(f, "continue_spike_limit", on); },
         true},
        {"along the normal, offset",
         [&](Fractal& f) { set(f, "displacement_direction", 1L), set(f, "displacement_offset", 0.3); }, true},
        {"clamped", [&](Fractal& f) { set(f, "variation_method", 0L); }, false},
        {"warp", [&](Fractal& f) { set(f, "lead-in_warp_effect", 1L); }, false},
        {"billows", [&](Fractal& f) { set(f, "noise_flavour", 1L); }, false},
        {"clumping", [&](Fractal& f) { set(f, "clumping_of_variation", 0.5); }, false},
        {"coastline", [&](Fractal& f) { set(f, "adjust_coastline", on); }, false},
        {"blend", [&](Fractal& f) { set(f, "blend_by_shader", on); }, false},
        {"disabled", [&](Fractal& f) { set(f, "enable", static_cast<unsigned char>(0)); }, false},
    };
    vxVector const texture[4] = {vxVector(310.7, 2.0, 95.1), vxVector(311.2, 2.5, 95.0),
                                 vxVector(-1200.3, 0.0, 40.2), vxVector(5.0e4, -3.0, 7.7)};
    vxVector const tilted(0.6, 0.8, 0.0);
#ifdef __AVX2__
    constexpr bool kFourAtOnce = true;
#else
    // Without vector lanes the four points are left to be displaced one at a time.
    constexpr bool kFourAtOnce = false;
#endif
    for (Case const& k : cases)
    {
        SCOPED_TRACE(k.name);
        bool const fourAtOnce = k.together && kFourAtOnce;
        Fractal f;
        f.Init(&root, 1);
        set(f, "seed", 1234L);
        k.settings(f);
        vxVector start[4];
        for (int p = 0; p < 4; ++p)
            start[p] = texture[p] + vxVector(0.0, 0.125 * p, 0.0);
        vxVector together[4] = {start[0], start[1], start[2], start[3]};
        Place(texture[0]);
        rs.normal = tilted;
        ASSERT_EQ(f.DisplaceFour(rs, texture, together), fourAtOnce);
        for (int p = 0; p < 4; ++p)
        {
            SCOPED_TRACE(p);
            vxVector alone = start[p];
            if (fourAtOnce)
            {
                Place(texture[p]);
                rs.position = start[p];
                rs.normal = tilted;
                f.Displace(rs);
                alone = rs.position;
            }
            EXPECT_VEC_BITS(together[p], alone);
        }
    }
}

// The lanes' one compare against the bound must decide as the two against the limit and 20 do, at
// equality, on both sides of 20 and for infinities and NaN.
TEST(PowerFractalPlainBelow, DecidesAsTheLimitAndTwentyTogether)
{
    double const inf = std::numeric_limits<double>::infinity();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const values[] = {
        -inf, -1.0e300, -20.0, -0.0, 0.0, 3.5, std::nextafter(20.0, 0.0), 20.0, std::nextafter(20.0, inf),
        20.5, 1.0e300,  inf,   nan};
    for (double const limit : values)
        for (double const a : values)
        {
            bool const expected = a < limit && a <= 20.0;
            EXPECT_EQ(a < PowerFractalPlainBelow(limit), expected) << "limit " << limit << " value " << a;
        }
}
