/*
 * Checks how the strata shader remaps a point's altitude into steep hard layers and flatter
 * plateaus. The fixture wires a probe in as its input to raise a ground point to a chosen
 * altitude, and the tests read back the height after displacement. They cover the shape of the
 * map, its tilt, the reading of angles, and settings that are out of range or switch the effect
 * off.
 */
#include "src/plugins/kxstd/terrain/StrataAndOutcropsShader.h"

#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Flat ground at y = 0 with the normal up; the input raises the point to the altitude under test.
class StrataAndOutcropsShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kxPlaceNode(root, strata, "strata");
        kxPlaceNode(root, raise, "raise");
        kxPlaceNode(root, blend, "blend");
        // The blend node stays unlinked, so a test can first try blending without a shader.
        kxLink(strata, "input_node", "raise");
    }

    double Layered(double altitude, double x = 0.0)
    {
        // The probe is reset and the state placed again on each call, because Displace moves the
        // shared state.
        raise.height = [altitude](vxVector const&) { return altitude; };
        kxPlaceState(state, vxVector(x, 0.0, 0.0));
        EXPECT_EQ(strata.Displace(state), 1);
        EXPECT_EQ(state.position.x, x);
        return state.position.y;
    }

    void Set(char const* name, double value)
    {
        ASSERT_EQ(strata.SetParam(name, value, vxWhoUser), 1) << name;
    }
    // The overloads select the parameter's type, so whole numbers need the L suffix: a plain int
    // would convert equally well to double, long or bool and not compile.
    void Set(char const* name, long value) { ASSERT_EQ(strata.SetParam(name, value, vxWhoUser), 1) << name; }
    void Set(char const* name, bool value)
    {
        ASSERT_EQ(strata.SetParam(name, static_cast<unsigned char>(value), vxWhoUser), 1) << name;
    }

    vxBase root;
    StrataAndOutcropsShaderV2 strata;
    kxProbeShader raise;
    kxProbeShader blend;
    vxRenderState state{nullptr};
};

TEST_F(StrataAndOutcropsShaderTest, OneOctaveSteepensTheHardLayerAndPressesTheRestOntoThePlateau)
{
    Set("num_octaves", 1L);
    struct Case
    {
        double altitude;
        double layered;
    };
    // From -50 the map climbs about twice as fast as its input, so -40 gives -30 and -25 gives 0;
    // then it climbs half as fast, so 10 gives 17.5, and meets the input at 25. The entry for 200
    // repeats the one for 0 a period higher.
    Case const cases[] = {
        {0.0, 12.5003}, {-25.0, 0.0006}, {-40.0, -29.999}, {10.0, 17.5002}, {-50.0, -50.0},
        {-60.0, -60.0}, {25.0, 25.0},    {26.0, 26.0},     {100.0, 100.0},  {200.0, 212.5003},
    };
    for (Case const& k : cases)
    {
        SCOPED_TRACE(k.altitude);
        EXPECT_NEAR(Layered(k.altitude), k.layered, 1e-4);
    }
}

// Too much build-up would run each plateau into the next layer; cut down, the map keeps rising.
TEST_F(StrataAndOutcropsShaderTest, ThePlateauNeverReachesTheNextLayer)
{
    Set("plateau_buildup", 10.0);
    Set("num_octaves", 1L);
    // About 42.86, where the default build-up leaves 25 in place.
    EXPECT_NEAR(Layered(25.0), 50.0 * 3.0 * (1.000025 / 3.500025), 1e-4);
    Set("num_octaves", 8L);
    Set("hard_layer_steepness", 3.0);
    double previous = Layered(-400.0);
    for (double a = -399.5; a <= 400.0; a += 0.5)
    {
        double const next = Layered(a);
        ASSERT_GE(next, previous) << a;
        previous = next;
    }
}

TEST_F(StrataAndOutcropsShaderTest, ATiltRaisesTheLayersAlongItsDirection)
{
    strata.OnFirstCreate();
    EXPECT_EQ(strata.degreeFix, 1);
    Set("strata_tilt_angle", 45.0);
    EXPECT_NEAR(strata.TiltSlope(), 0.6658, 1e-4);
    EXPECT_VEC_NEAR(strata.TiltDirection(), vxVector(1.0, 0.0, 0.0), 1e-12);
    // Layering depends on the altitude above the layer base only.
    double const slope = strata.TiltSlope();
    for (double a : {-33.0, 0.0, 12.0, 140.0})
    {
        SCOPED_TRACE(a);
        double const x = 70.0;
        // Moving by x lifts the layer base by x times the slope, about 46.6 here, so taking that
        // off again must give the untilted result.
        EXPECT_NEAR(Layered(a + x * slope, x) - x * slope, Layered(a), 1e-9);
    }
    Set("strata_tilt_angle", 90.0);
    EXPECT_EQ(strata.TiltSlope(), 0.0);
}

TEST_F(StrataAndOutcropsShaderTest, ProjectsWithoutTheDegreeSwitchReadTheDirectionAsRadians)
{
    EXPECT_EQ(strata.degreeFix, 0);
    // The stored 90 goes into sine and cosine as it is, giving about (0.894, 0, -0.448).
    EXPECT_VEC_NEAR(strata.TiltDirection(), vxVector(std::sin(90.0), 0.0, std::cos(90.0)), 1e-12);
    ASSERT_EQ(strata.SetParamFromString("strata_tilt_direction", "180", vxWhoSystem), 1);
    EXPECT_VEC_NEAR(strata.TiltDirection(), vxVector(std::sin(180.0), 0.0, std::cos(180.0)), 1e-12);
    Set("degree_fix", true);
    EXPECT_VEC_NEAR(strata.TiltDirection(), vxVector(0.0, 0.0, -1.0), 1e-12);
}

TEST_F(StrataAndOutcropsShaderTest, AnOctaveCountFromAFileIsBounded)
{
    double const bounded = [&]
    {
        Set("num_octaves", StrataAndOutcropsShaderV2::kMaxOctaves);
        return Layered(37.0);
    }();
    ASSERT_EQ(strata.SetParamFromString("num_octaves", "9223372036854775807", vxWhoSystem), 1);
    EXPECT_EQ(Layered(37.0), bounded);
    EXPECT_TRUE(std::isfinite(bounded));
    Set("num_octaves", 2L);
    // Shows that the count matters at this altitude, so the equality above is not trivial.
    EXPECT_NE(Layered(37.0), bounded);
}

TEST_F(StrataAndOutcropsShaderTest, ABlackBlendingColourOrAMissingShaderLeavesThePoint)
{
    Set("blend_by_shader", true);
    raise.height = [](vxVector const&) { return 0.0; };
    kxPlaceState(state, vxVector(0.0, 0.0, 0.0));
    // Calls Displace directly, since Layered expects it to return 1.
    EXPECT_EQ(strata.Displace(state), 0);
    EXPECT_EQ(state.position.y, 0.0);

    kxLink(strata, "blending_shader", "blend");
    blend.colour = vxFCol(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(Layered(0.0), 0.0);
    blend.colour = vxFCol(1.0f, 1.0f, 1.0f);
    Set("invert_blendshader", true);
    EXPECT_EQ(Layered(0.0), 0.0);
    Set("invert_blendshader", false);
    EXPECT_GT(Layered(0.0), 10.0);
}

TEST_F(StrataAndOutcropsShaderTest, ANonPositiveThicknessLeavesThePoint)
{
    Set("hard_layer_depth", 0.0);
    EXPECT_EQ(Layered(10.0), 10.0);
    // Restored so that the spacing alone is at fault below.
    Set("hard_layer_depth", 50.0);
    Set("hard_layer_spacing", -5.0);
    EXPECT_EQ(Layered(10.0), 10.0);
    // NaN fails every ordered comparison, so a test for zero or less would not catch it.
    ASSERT_EQ(strata.SetParamFromString("hard_layer_spacing", "nan", vxWhoSystem), 1);
    EXPECT_EQ(Layered(10.0), 10.0);
}
} // namespace
