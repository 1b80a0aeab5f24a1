/*
 * Exercises the alpine fractal shader from its parameters through to the heights it gives. One
 * group of tests sets parameters as a user would and reads back the scales and level counts the
 * node derives from them. Another displaces points through Height, mostly over the shared Grid,
 * and compares or bounds the results. The rest call the soft floor, a single mountain level, the
 * warp and the seed button directly. The fixture builds new nodes for each test, so a parameter
 * changed in one does not reach the next.
 */
#include "src/plugins/kxstd/terrain/AlpineFractalShader.h"

#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{
class AlpineFractalShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kxPlaceNode(root, alpine, "alpine");
        kxPlaceNode(root, blend, "blend");
        // The seed test gives its twin this same number, so the two must change together.
        ASSERT_EQ(alpine.SetParam("seed", 4321L, vxWhoUser), 1);
    }

    // The height the shader gives a point of flat ground, along its normal.
    static double Height(AlpineFractalShader& node, vxVector const& p)
    {
        // A new state for each call keeps one point's displacement from leaking into the next.
        // Only y is compared, which is the whole move as long as the ground's normal points along
        // y.
        vxRenderState state(nullptr);
        kxPlaceState(state, p);
        EXPECT_EQ(node.Displace(state), 1);
        return state.position.y - p.y;
    }

    static std::vector<vxVector> Grid()
    {
        // The 144 points run from -7300 to 6279.5 in x and from 2900 down to -7959.75 in z, more
        // than two default feature scales of 4000 each way.
        std::vector<vxVector> points;
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 12; ++j)
                points.emplace_back(-7300.0 + 1234.5 * i, 80.0, 2900.0 - 987.25 * j);
        return points;
    }

    // Declared first and so destroyed last, after the nodes placed under it.
    vxBase root;
    AlpineFractalShader alpine;
    kxProbeShader blend;
};

// Parameter changes, applied in order to a new node, and the values expected afterwards.
struct Bookkeeping
{
    std::vector<std::pair<char const*, char const*>> changes;
    long leadInOctaves;
    double leadInScale;
    // Parts from leadInScale where the step cannot reach it: with a step of 1 a lead-in scale of
    // 5000 is kept as typed, yet the top stays at 4000.
    double topScale;
    long noiseOctaves;
    double smallestScale;
};

TEST_F(AlpineFractalShaderTest, ScalesStayConsistentWhicheverOneChanges)
{
    // The expected octaves are the nearest whole power of the step between the smallest scale and
    // one step above the top. By default log3(4000 * 3 / 10) is 6.45, so 6; a smallest scale of 1
    // gives 8.55, so 9. A lead-in scale of 5000 snaps up to 4000 * 3 = 12000, one level. A typed
    // octave count stops at 10, while a derived one may pass it, as 13 and 26 do.
    Bookkeeping const cases[] = {
        {{}, 0, 4000.0, 4000.0, 6, 10.0},
        {{{"lead-in_octaves", "2"}}, 2, 36000.0, 36000.0, 8, 10.0},
        {{{"lead-in_scale", "5000"}}, 1, 12000.0, 12000.0, 7, 10.0},
        {{{"noise_octaves", "8"}}, 0, 4000.0, 4000.0, 8, 12000.0 * std::pow(3.0, -8.0)},
        {{{"noise_octaves", "12"}}, 0, 4000.0, 4000.0, 10, 12000.0 * std::pow(3.0, -10.0)},
        {{{"noise_octaves", "-3"}}, 0, 4000.0, 4000.0, 0, 12000.0},
        {{{"smallest_scale", "1"}}, 0, 4000.0, 4000.0, 9, 1.0},
        {{{"feature_scale", "1000"}}, 0, 1000.0, 1000.0, 5, 10.0},
        {{{"scale_step", "2"}, {"lead-in_octaves", "3"}}, 3, 32000.0, 32000.0, 13, 10.0},
        // Steps of 1 or less reach no lead-in scale: the levels stay where the feature scale is.
        {{{"scale_step", "1"}, {"lead-in_scale", "5000"}}, 0, 5000.0, 4000.0, 6, 10.0},
        {{{"scale_step", "0.5"}, {"lead-in_octaves", "3"}}, 0, 4000.0, 4000.0, 0, 10.0},
        {{{"scale_step", "-2"}, {"lead-in_scale", "9000"}}, 0, 9000.0, 4000.0, 6, 10.0},
        {{{"scale_step", "1"}, {"noise_octaves", "4"}}, 0, 4000.0, 4000.0, 4, 10.0},
        // A stored level count far beyond any use is bounded.
        {{{"lead-in_octaves", "1000000000"}},
         AlpineFractalShader::kMaxLeadInOctaves,
         4000.0 * std::pow(3.0, 20.0),
         4000.0 * std::pow(3.0, 20.0),
         26,
         10.0},
        {{{"noise_octaves", "9223372036854775807"}}, 0, 4000.0, 4000.0, 10, 12000.0 * std::pow(3.0, -10.0)},
    };
    for (Bookkeeping const& k : cases)
    {
        AlpineFractalShader node;
        std::string trace;
        for (auto const& [name, text] : k.changes)
        {
            trace += std::string(name) + "=" + text + " ";
            ASSERT_EQ(node.SetParamFromString(name, text, vxWhoUser), 1) << name;
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(node.leadInOctaves, k.leadInOctaves);
        EXPECT_EQ(node.LeadInLevels(), k.leadInOctaves);
        EXPECT_NEAR(node.leadInScale, k.leadInScale, 1e-9 * k.leadInScale);
        EXPECT_NEAR(node.TopScale(), k.topScale, 1e-9 * k.topScale);
        EXPECT_EQ(node.noiseOctaves, k.noiseOctaves);
        EXPECT_NEAR(node.smallestScale, k.smallestScale, 1e-9 * k.smallestScale);
    }
}

// A step that is not a whole number still gives back the level count the user chose.
TEST_F(AlpineFractalShaderTest, ASnappedLeadInScaleKeepsItsLevelCount)
{
    // A scale such as 4000 * 3.3 * 3.3 is not exact in binary, so a count worked back from it
    // could land just beside the whole number.
    for (char const* step : {"3.3", "2.7", "4.1", "5.9"})
        for (char const* levels : {"1", "2", "3"})
        {
            AlpineFractalShader node;
            ASSERT_EQ(node.SetParamFromString("scale_step", step, vxWhoUser), 1);
            ASSERT_EQ(node.SetParamFromString("lead-in_octaves", levels, vxWhoUser), 1);
            EXPECT_EQ(node.leadInOctaves, std::atol(levels)) << step;
            EXPECT_EQ(node.TopScale(), node.leadInScale) << step;
        }
}

// A NaN compares false with everything, and converting one to an integer is undefined in C++, so
// no count may be derived from it.
TEST_F(AlpineFractalShaderTest, ScalesThatAreNotNumbersReachNoLevelCount)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    ASSERT_EQ(alpine.SetParam("scale_step", nan, vxWhoUser), 1);
    ASSERT_EQ(alpine.SetParam("noise_octaves", 7L, vxWhoUser), 1);
    ASSERT_EQ(alpine.SetParam("smallest_scale", 2.0, vxWhoUser), 1);
    // A new smallest scale normally resets the octaves; with a NaN step the 7 must stand.
    EXPECT_EQ(alpine.noiseOctaves, 7);
    EXPECT_EQ(alpine.LeadInLevels(), 0);
    ASSERT_EQ(alpine.SetParam("scale_step", 3.0, vxWhoUser), 1);
    ASSERT_EQ(alpine.SetParam("feature_scale", nan, vxWhoUser), 1);
    EXPECT_EQ(alpine.LeadInLevels(), 0);
    EXPECT_TRUE(std::isfinite(Height(alpine, vxVector(10.0, 0.0, 20.0))));
}

TEST_F(AlpineFractalShaderTest, EqualSeedsDisplaceIdenticallyAndOtherSeedsDoNot)
{
    AlpineFractalShader twin;
    AlpineFractalShader other;
    ASSERT_EQ(twin.SetParam("seed", 4321L, vxWhoUser), 1);
    ASSERT_EQ(other.SetParam("seed", 4322L, vxWhoUser), 1);
    int differing = 0;
    for (vxVector const& p : Grid())
    {
        double const h = Height(alpine, p);
        EXPECT_EQ(Height(twin, p), h) << p.ToString();
        // Adds one for each point whose height differs. Other seeds may agree at some points, so
        // 100 of the 144 is enough.
        differing += Height(other, p) != h;
    }
    EXPECT_GT(differing, 100);
}

TEST_F(AlpineFractalShaderTest, HeightsNeverFallBelowTheSoftFloor)
{
    // The top level's floor: late deposition, raised by an eighth of a cell.
    double const floor = 0.06125 + 0.125;
    double lowest = 1e9;
    for (vxVector const& p : Grid())
    {
        double const h = Height(alpine, p);
        // The soft floor lets heights sink to seven eighths of the floor: 0.875 * 0.18625 * 2000 =
        // 325.9.
        ASSERT_GE(h, 0.875 * floor * 2000.0) << p.ToString();
        lowest = std::min(lowest, h);
    }
    // Without an upper bound, a shader that is high everywhere would pass; some point must come
    // below 1117.5.
    EXPECT_LT(lowest, 3.0 * floor * 2000.0);

    ASSERT_EQ(alpine.SetParam("early_deposition", 0.4, vxWhoUser), 1);
    ASSERT_EQ(alpine.SetParam("lead-in_octaves", 1L, vxWhoUser), 1);
    // With one lead-in level, levels 0 and 1 have depth 0 and the late floor of 0.06125. Level 2
    // has depth 1 and the early 0.4, so its bound is 0.875 * (0.4 / sqrt(3) + 0.125), about 0.31;
    // level 4 has depth 3 and about 0.18.
    for (int level : {0, 1, 2, 4})
        for (int i = 0; i < 40; ++i)
        {
            int winner = -1;
            vx2Vector const at(0.37 * i - 3.0, 1.91 * i + 0.5);
            double const m = alpine.Mountain(winner, at, vx2Vector(0.3, -0.8), 3.0, 1.0, level, 10.0);
            long const depth = std::max(0L, long(level) - alpine.LeadInLevels());
            double const weight = level < alpine.LeadInLevels() ? 1.0 : 1.0 / 3.0;
            double const f0 = level <= alpine.LeadInLevels() ? 0.06125 : 0.4;
            ASSERT_GE(m, 0.875 * (f0 * std::pow(weight, depth / 2.0) + 0.125)) << level << " " << i;
            // It starts at -1, so this also shows that the call set it.
            EXPECT_GE(winner, 0);
            EXPECT_LT(winner, 4);
        }
}

TEST_F(AlpineFractalShaderTest, TheSoftFloorMeetsTheHeightAtTheFloorAndStaysAbove)
{
    double const f = 0.18625;
    EXPECT_EQ(AlpineFractalShader::SoftFloor(f, f), f);
    EXPECT_EQ(AlpineFractalShader::SoftFloor(f + 0.5, f), f + 0.5);
    // Just under the floor the curve still follows the height, so its slope is 1 there and the
    // join has no crease.
    EXPECT_NEAR(AlpineFractalShader::SoftFloor(f - 1e-7, f), f - 1e-7, 1e-12);
    EXPECT_NEAR(AlpineFractalShader::SoftFloor(-50.0, f), 0.875 * f, 1e-12);
    double previous = AlpineFractalShader::SoftFloor(-1.0, f);
    // The curve must never turn down as the height climbs, or the order of low points would flip.
    for (double h = -0.99; h < f; h += 0.01)
    {
        double const s = AlpineFractalShader::SoftFloor(h, f);
        EXPECT_GE(s, previous);
        EXPECT_GE(s, 0.875 * f);
        previous = s;
    }
}

TEST_F(AlpineFractalShaderTest, OffsetAndBlendingScaleTheMoveAndCanStopIt)
{
    vxRenderState state(nullptr);
    kxPlaceState(state, vxVector(5.0, 6.0, 7.0), vxVector(0.6, 0.8, 0.0));
    ASSERT_EQ(alpine.SetParam("displacement_amplitude", 0.0, vxWhoUser), 1);
    ASSERT_EQ(alpine.SetParam("displacement_offset", 5.0, vxWhoUser), 1);
    ASSERT_EQ(alpine.SetParam("blend_by_shader", static_cast<unsigned char>(1), vxWhoUser), 1);
    // Blending is on but nothing is linked yet, so the call returns 0 and the point stays.
    EXPECT_EQ(alpine.Displace(state), 0);
    EXPECT_VEC_NEAR(state.position, vxVector(5.0, 6.0, 7.0), 0.0);

    kxLink(alpine, "blending_shader", "blend");
    blend.colour = vxFCol(0.5f, 0.5f, 0.5f);
    EXPECT_EQ(alpine.Displace(state), 1);
    // The luminance weights add up to 1.0001, so a grey of 0.5 gives 2.50025 instead of 2.5. They
    // are summed in float, as the shader support code does.
    double const moved = 5.0 * double(0.5f * (0.2125f + 0.7152f + 0.0724f));
    EXPECT_NEAR(moved, 2.50025, 1e-6);
    EXPECT_VEC_NEAR(state.position, vxVector(5.0 + 0.6 * moved, 6.0 + 0.8 * moved, 7.0), 1e-6);

    // The last call moved the point, so it is placed again before black must hold it still.
    kxPlaceState(state, vxVector(5.0, 6.0, 7.0));
    blend.colour = vxFCol(0.0f, 0.0f, 0.0f);
    alpine.Displace(state);
    EXPECT_VEC_NEAR(state.position, vxVector(5.0, 6.0, 7.0), 0.0);

    ASSERT_EQ(alpine.SetParam("blend_by_shader", static_cast<unsigned char>(0), vxWhoUser), 1);
    ASSERT_EQ(alpine.SetParam("apply_displacement", static_cast<unsigned char>(0), vxWhoUser), 1);
    EXPECT_FALSE(alpine.HasDisplacement());
    alpine.Displace(state);
    EXPECT_VEC_NEAR(state.position, vxVector(5.0, 6.0, 7.0), 0.0);
}

TEST_F(AlpineFractalShaderTest, NoWarpLeavesThePatternWhereItIs)
{
    vxVector const warped = alpine.WarpFractal(0.3, 0.7);
    EXPECT_NE(warped.x, 0.0);
    EXPECT_EQ(warped.z, 0.0);
    // Exact zeros are expected here, so a tolerance of 0 is deliberate.
    ASSERT_EQ(alpine.SetParam("warp_amount", 0.0, vxWhoUser), 1);
    EXPECT_VEC_NEAR(alpine.WarpFractal(0.3, 0.7), vxVector(0.0, 0.0, 0.0), 0.0);
}

TEST_F(AlpineFractalShaderTest, OneOrNoLevelsMeasureTheTopLevelOnly)
{
    ASSERT_EQ(alpine.SetParam("noise_octaves", 1L, vxWhoUser), 1);
    std::vector<double> one;
    for (vxVector const& p : Grid())
        one.push_back(Height(alpine, p));
    ASSERT_EQ(alpine.SetParam("noise_octaves", 0L, vxWhoUser), 1);
    std::size_t i = 0;
    // Heights are matched by index, which relies on Grid returning its points in the same order
    // each time.
    for (vxVector const& p : Grid())
        EXPECT_EQ(Height(alpine, p), one[i++]);
}

// Settings far outside the ranges still give finite heights, without leaving the cell index range.
TEST_F(AlpineFractalShaderTest, ExtremeSettingsStayFinite)
{
    struct Setting
    {
        char const* name;
        double value;
    };
    Setting const settings[] = {{"scale_step", 1e6},
                                {"stretch_factor", 0.0},
                                {"displacement_roughness", 0.0},
                                {"scale_step", 1e300},
                                {"early_deposition_rate", 0.0}};
    for (Setting const& s : settings)
    {
        AlpineFractalShader node;
        // The octaves are set on both sides of the extreme value, so the derived scales are worked
        // out again under it. A step of 1e300 overflows a double at its second power.
        ASSERT_EQ(node.SetParam("noise_octaves", 8L, vxWhoUser), 1);
        ASSERT_EQ(node.SetParam(s.name, s.value, vxWhoUser), 1);
        ASSERT_EQ(node.SetParam("noise_octaves", 5L, vxWhoUser), 1);
        for (vxVector const& p : {vxVector(1e7, 0.0, -3e6), vxVector(12.0, 0.0, 34.0)})
            EXPECT_TRUE(std::isfinite(Height(node, p))) << s.name << " " << p.ToString();
    }
}

TEST_F(AlpineFractalShaderTest, TheButtonDrawsASixteenBitSeed)
{
    EXPECT_EQ(alpine.randomiseButton.label, "Random Seed");
    EXPECT_EQ(alpine.randomiseButton.owner, &alpine);
    // One draw could fall in range by chance, so the button is pressed five times.
    for (int i = 0; i < 5; ++i)
    {
        alpine.randomiseButton.OnClick();
        EXPECT_GE(alpine.seed, 0);
        EXPECT_LE(alpine.seed, 65535);
    }
    EXPECT_FALSE(alpine.HasShade());
    EXPECT_TRUE(alpine.HasDisplacement());
}
} // namespace
