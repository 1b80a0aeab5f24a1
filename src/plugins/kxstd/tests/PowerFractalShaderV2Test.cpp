/*
 * Checks the deprecated V2 power fractal: its warning when a project is read, its octave limits,
 * the sign of its displacement, its coastline weights and its hard colour clamps. One test builds
 * nodes from XML through the plugin; the others share a fixture that makes one shader with seed 11
 * and sets parameters by name. Results are read from a render state after Displace or Shade.
 * Several tests record heights first and compare after changing a setting, so the recording has to
 * come before the change.
 */
#include "src/plugins/kxstd/terrain/PowerFractalShaderV2.h"

#include "src/plugins/kxstd/tests/kxSurfaceTestSupport.h"
#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"
#include "src/plugins/kxstd/tests/kxWarningCapture.h"

#include "vxlib/core/vxFastExp.h"
#include "vxlib/render/vxRenderState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
char const* const kDeprecated =
    "Power fractal shader v2 is a deprecated class which may not work in future versions of Vellmark.";

unsigned char const kOn = 1;
unsigned char const kOff = 0;

class PowerFractalShaderV2Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shader is held by pointer so that its construction can happen inside vxCaptured,
        // which keeps what it prints out of the test output.
        vxCaptured([&] { shader = std::make_unique<PowerFractalShaderV2>(); });
        Set("seed", 11L);
    }

    template <class T> void Set(char const* name, T const& value)
    {
        ASSERT_EQ(shader->SetParam(name, value, vxWhoUser), 1) << name;
    }

    // The displacement along a normal of +z at a texture point.
    double DisplacementAt(vxVector const& p)
    {
        vxRenderState state(nullptr);
        kxPlaceState(state, p, vxVector(0.0, 0.0, 1.0));
        EXPECT_EQ(shader->Displace(state), 1);
        EXPECT_EQ(state.position.x, p.x);
        EXPECT_EQ(state.position.y, p.y);
        return state.position.z - p.z;
    }

    std::unique_ptr<PowerFractalShaderV2> shader;
    std::vector<vxVector> const points = {vxVector(3.1, 0.2, -7.5), vxVector(250.0, -13.0, 40.0),
                                          vxVector(-901.0, 5.5, 1234.0)};
};

// A suite name of its own is needed because GoogleTest does not allow TEST and TEST_F to share
// one. The plugin is loaded first so that the XML reader can find the node class by its element
// name.
TEST(PowerFractalShaderV2ProjectTest, AProjectWarnsOncePerNodeAndDisplaces)
{
    ASSERT_TRUE(kxLoadStandardPlugin());
    vxBase root;
    std::string const text = "<vellmark>\n"
                             " <power_fractal_shader_v2 name = \"first\" seed = \"7\"/>\n"
                             " <power_fractal_shader_v2 name = \"second\" displacement_amplitude = \"20\"/>\n"
                             "</vellmark>\n";
    kxWarningCapture warnings;
    long read = 0;
    // vxCaptured returns the printed text, so the read result comes out through the captured
    // variable; the text is shown if the read fails.
    std::string const printed = vxCaptured([&] { read = root.ReadXMLBuffer(text.c_str(), "vellmark"); });
    ASSERT_EQ(read, 1) << printed;
    EXPECT_EQ(warnings.texts(), std::vector<std::string>(2, kDeprecated));

    auto* second = dynamic_cast<vxShader*>(root.Child(vxString("second")));
    ASSERT_NE(second, nullptr);
    vxRenderState state(nullptr);
    kxPlaceState(state, vxVector(3.7, 0.0, -41.0));
    state.normal = vxVector(0.0, 0.0, 1.0);
    EXPECT_EQ(second->Displace(state), 1);
    EXPECT_EQ(state.position.x, 3.7);
    EXPECT_EQ(state.position.y, 0.0);
    EXPECT_NE(state.position.z, -41.0);
    // Still two: displacing gives no further warning, so the message belongs to reading the node
    // and not to using it.
    EXPECT_EQ(warnings.texts().size(), 2u);
}

TEST_F(PowerFractalShaderV2Test, TheOctaveCountIsHeldToItsTables)
{
    Set("noise_octaves", 1000L);
    EXPECT_EQ(shader->noiseOctaves, 256);
    EXPECT_EQ(shader->Settings()->octaves, 256);
    // The smallest scale follows the held count of 256, not the requested 1000. It is about 6e-70,
    // tiny but well within the range of a double, and the heights below must stay finite with all
    // those octaves.
    EXPECT_DOUBLE_EQ(shader->smallestScale, 2000.0 * std::pow(1.92, -256.0));
    for (vxVector const& p : points)
        EXPECT_TRUE(std::isfinite(DisplacementAt(p)));

    // A smallest scale of 0 asks for every octave; a negative one for none.
    Set("noise_octaves", 10L);
    Set("smallest_scale", 0.0);
    EXPECT_EQ(shader->noiseOctaves, 256);
    Set("smallest_scale", -1.0);
    EXPECT_EQ(shader->noiseOctaves, 0);
    Set("displacement_offset", 2.5);
    // With no octaves only the offset is left: z goes from 40 to 42.5, which a double holds
    // exactly.
    EXPECT_EQ(DisplacementAt(points[1]), 2.5);

    Set("noise_octaves", -4L);
    EXPECT_EQ(shader->noiseOctaves, 0);
}

TEST_F(PowerFractalShaderV2Test, ANegativeAmplitudeDisplacesInwardsByTheSameAmount)
{
    std::vector<double> outward;
    for (vxVector const& p : points)
        outward.push_back(DisplacementAt(p));
    Set("displacement_amplitude", -1.0);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        // Without this check a shader that never displaced would pass, since 0 equals -0.
        EXPECT_NE(outward[i], 0.0);
        EXPECT_DOUBLE_EQ(DisplacementAt(points[i]), -outward[i]);
    }
}

TEST_F(PowerFractalShaderV2Test, BelowTheCoastlineEveryOctaveWeighsAsMinusAHalf)
{
    // Without variation and buoyancy every weight is 1; far below the coastline each octave's
    // accumulator is pulled to -0.5 instead, a weight of e^-0.5 (both as the fast exponential). Three octaves
    // stay clear of the spike limit.
    Set("noise_variation", 0.0);
    Set("buoyancy_from_variation", 0.0);
    Set("noise_octaves", 3L);
    std::vector<double> free;
    for (vxVector const& p : points)
        free.push_back(DisplacementAt(p));
    Set("adjust_coastline", kOn);
    Set("coastline_altitude", 1e6);
    vxFastExp fastExp;
    // The recorded heights already carry the fast exponential of 0, so it is divided out before
    // the new weight goes in. The expected height is about 0.607 times the free one.
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR(DisplacementAt(points[i]), fastExp(-0.5) / fastExp(0.0) * free[i],
                    1e-12 * std::fabs(free[i]));
}

TEST_F(PowerFractalShaderV2Test, ColourClampsAreHard)
{
    Set("color_contrast", 0.0);
    struct Case
    {
        double offset;
        unsigned char clampHigh, clampLow;
        float expected;
    };
    // With contrast 0 the unclamped colour is the offset plus a half: 0.8 gives 1.3, which the
    // high clamp cuts to 1, and -0.7 gives -0.2, which the low clamp lifts to 0. The shader is
    // shared, so each case sets all three parameters.
    Case const cases[] = {{0.8, kOn, kOn, 1.0f},
                          {0.8, kOff, kOn, 1.3f},
                          {-0.7, kOn, kOn, 0.0f},
                          {-0.7, kOn, kOff, -0.2f},
                          {0.0, kOn, kOn, 0.5f}};
    for (Case const& c : cases)
    {
        Set("color_offset", c.offset);
        Set("clamp_high_color", c.clampHigh);
        Set("clamp_low_color", c.clampLow);
        vxRenderState state(nullptr);
        state.doDiffuseColour = 1;
        state.diffuseColour = vxFCol(0.0f, 0.0f, 0.0f);
        EXPECT_EQ(shader->Shade(state), 1);
        EXPECT_NEAR(state.diffuseColour.r, c.expected, 1e-6f) << c.offset;
    }
}

TEST_F(PowerFractalShaderV2Test, ABlendingShaderSwitchedOnWithoutAShaderFails)
{
    Set("blend_by_shader", kOn);
    vxRenderState state(nullptr);
    kxPlaceState(state, points[0]);
    EXPECT_EQ(shader->Displace(state), 0);
    // The default placement has its normal along +y, so y is the coordinate that a displacement
    // would have moved before the failure was returned.
    EXPECT_EQ(state.position.y, points[0].y);
}
} // namespace
