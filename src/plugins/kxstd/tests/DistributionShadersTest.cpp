/*
 * Tests three generations of distribution shader, which lay a colour over an input by a weight
 * built from coverage, limits and breakup. Most tests build a shader directly, link it to a probe
 * with a known colour and height, and read the weight from ComputeWeight or its effect from Shade
 * and Displace. The last test goes through the plugin and the project reader instead, where other
 * starting values apply. One render state is shared within a test, so what an earlier call wrote
 * must be reset wherever the next check depends on it.
 */
#include "src/plugins/kxstd/surface/DistributionShaders.h"

#include "src/plugins/kxstd/surface/SurfaceLayer.h"
#include "src/plugins/kxstd/tests/kxSurfaceTestSupport.h"
#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include "vxlib/core/vxMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class DistributionShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The flag is global to the process, so TearDown puts 1 back for the tests that follow.
        vxDoDlgBoxes = 0;
        kxPlaceNode(root, base, "base");
        base.colour = vxFCol(0.2f, 0.4f, 0.6f);
        kxPlaceState(state, vxVector(0.0, 0.0, 0.0));
        // With lighting off, the expected colours are plain mixes of the input's colour and the
        // shader's own.
        state.doLighting = 0;
    }
    void TearDown() override { vxDoDlgBoxes = 1; }

    // Builds the shader inside vxCaptured, which collects what is said during construction, then
    // links it to the probe. The breakup is switched off because one that names no shader makes
    // ComputeWeight return 0; the tests that need that case switch it on again.
    template <class T> std::unique_ptr<T> Make(char const* name)
    {
        std::unique_ptr<T> shader;
        vxCaptured([&] { shader = std::make_unique<T>(); });
        kxPlaceNode(root, *shader, name);
        kxLink(*shader, "input_node", "base");
        EXPECT_EQ(shader->SetParam("fractal_breakup", static_cast<unsigned char>(0), vxWhoSystem), 1);
        return shader;
    }

    // Declared before the probe and therefore destroyed after it; shaders from Make are locals of
    // a test and go earlier still.
    vxBase root;
    kxProbeShader base;
    vxRenderState state{nullptr};
};

TEST_F(DistributionShaderTest, V4PaintsItsColourByTheCentredSoftWeight)
{
    auto v4 = Make<DistributionShaderV4>("v4");
    state.specularColour = vxFCol(1.0f, 1.0f, 1.0f);
    state.emittedColour = vxFCol(0.3f, 0.3f, 0.3f);
    // At full weight the white paint replaces the input's colour. The specular colour is scaled by
    // one minus the weight, so 1 falls to 0, and the emitted colour is not touched.
    v4->Shade(state);
    EXPECT_EQ(state.diffuseColour, vxFCol(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(state.specularColour, vxFCol(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(state.emittedColour, vxFCol(0.3f, 0.3f, 0.3f));

    // The centred softness keeps a half weight where it is.
    ASSERT_EQ(v4->SetParam("coverage", 0.5, vxWhoSystem), 1);
    ASSERT_EQ(v4->SetParam("fuzzy_zone_softness", 2.0, vxWhoSystem), 1);
    vxFCol w;
    EXPECT_EQ(v4->ComputeWeight(state, w), 1);
    EXPECT_EQ(w, vxFCol(0.5f, 0.5f, 0.5f));
    // The first Shade left the specular colour at 0, so it must be set again before the half
    // weight can show.
    state.specularColour = vxFCol(1.0f, 1.0f, 1.0f);
    v4->Shade(state);
    // Half way from the input's colour to white: 0.2 + 0.5 * 0.8 = 0.6, and likewise 0.4 gives 0.7
    // and 0.6 gives 0.8.
    EXPECT_NEAR(state.diffuseColour.r, 0.6f, 1e-6f);
    EXPECT_NEAR(state.diffuseColour.g, 0.7f, 1e-6f);
    EXPECT_NEAR(state.diffuseColour.b, 0.8f, 1e-6f);
    EXPECT_EQ(state.specularColour, vxFCol(0.5f, 0.5f, 0.5f));
}

TEST_F(DistributionShaderTest, V4MeasuresAltitudeAndSlopeWhereItsKeysSay)
{
    auto v4 = Make<DistributionShaderV4>("v4");
    ASSERT_EQ(v4->SetParam("limit_maximum_altitude", static_cast<unsigned char>(1), vxWhoSystem), 1);
    ASSERT_EQ(v4->SetParam("maximum_altitude", 10.0, vxWhoSystem), 1);
    ASSERT_EQ(v4->SetParam("max_alt_fuzzy_zone", 1.0, vxWhoSystem), 1);
    // The final position is high, the texture position low.
    state.position = vxVector(0.0, 50.0, 0.0);
    vxFCol w;
    v4->ComputeWeight(state, w);
    // With the key not yet set, the final position counts: 50 lies far above the limit of 10 and
    // its zone of 1, so no weight is left.
    EXPECT_EQ(w, vxFCol(0.0f, 0.0f, 0.0f));
    ASSERT_EQ(v4->SetParam("altitude_key", 1L, vxWhoSystem), 1);
    v4->ComputeWeight(state, w);
    EXPECT_NEAR(w.r, 1.0f, 1e-4f);

    // The altitude limit goes off first, so that the slope alone decides the weights below.
    ASSERT_EQ(v4->SetParam("limit_maximum_altitude", static_cast<unsigned char>(0), vxWhoSystem), 1);
    ASSERT_EQ(v4->SetParam("limit_maximum_slope", static_cast<unsigned char>(1), vxWhoSystem), 1);
    // Only this normal is tilted, to a vertical face. The weight is 0 while the slope is measured
    // on it and nearly 1 once slope_key selects the other one.
    state.normal = vxVector(1.0, 0.0, 0.0);
    v4->ComputeWeight(state, w);
    EXPECT_EQ(w, vxFCol(0.0f, 0.0f, 0.0f));
    ASSERT_EQ(v4->SetParam("slope_key", 1L, vxWhoSystem), 1);
    v4->ComputeWeight(state, w);
    EXPECT_GT(w.r, 0.99f);
}

TEST_F(DistributionShaderTest, V4WithoutChildLayersDisplacesOnlyThroughItsInput)
{
    auto v4 = Make<DistributionShaderV4>("v4");
    base.height = [](vxVector const&) { return 2.0; };
    v4->Displace(state);
    EXPECT_EQ(state.position, vxVector(0.0, 2.0, 0.0));

    // A child layer moves the point under the weight's luminance.
    SurfaceLayer child;
    kxPlaceNode(root, child, "child");
    ASSERT_EQ(child.SetParam("fractal_breakup", static_cast<unsigned char>(0), vxWhoSystem), 1);
    ASSERT_EQ(child.SetParam("displacement_offset", 1.0, vxWhoSystem), 1);
    ASSERT_EQ(child.SetParam("displacement_direction", 0L, vxWhoSystem), 1);
    kxLink(*v4, "child_layers", "child");
    ASSERT_EQ(v4->SetParam("coverage", 0.5, vxWhoSystem), 1);
    // The last Displace left the point at y = 2, so it is placed at the origin again.
    kxPlaceState(state, vxVector(0.0, 0.0, 0.0));
    v4->Displace(state);
    // The input gives 2 and the child its offset of 1 at weight 0.5, with two factors of 1.0001:
    // 2.50010 in all. The tolerance is tight enough to notice a lost factor, which would shift the
    // result by 0.00005.
    EXPECT_NEAR(state.position.y, 2.0 + 1.0001 * 0.5 * 1.0001, 1e-5);
}

TEST_F(DistributionShaderTest, V4LinkSwitchesAndLegacyNames)
{
    auto v4 = Make<DistributionShaderV4>("v4");
    kxLink(*v4, "blending_shader", "base");
    // Naming a blending shader also switches the blending on; the switch was not set by hand.
    EXPECT_EQ(v4->blendByShader, 1);
    kxLink(*v4, "breakup_shader", "");
    EXPECT_EQ(v4->fractalBreakup, 0);
    EXPECT_EQ(v4->SetParamFromString("diffuse_color", vxString("0.1 0.2 0.3"), vxWhoSystem), 1);
    EXPECT_NEAR(v4->colour.g, 0.2f, 1e-6f);
    // No node is called "below"; the older name passes the link text on to the child layers, and
    // the text is kept as given.
    EXPECT_EQ(v4->SetParamFromString("surface_layers", vxString("below"), vxWhoSystem), 1);
    EXPECT_EQ(v4->childLayers.LinkString(), "below");
}

TEST_F(DistributionShaderTest, V4AMissingBreakupIsToldOnce)
{
    auto v4 = Make<DistributionShaderV4>("v4");
    ASSERT_EQ(v4->SetParam("fractal_breakup", static_cast<unsigned char>(1), vxWhoSystem), 1);
    ASSERT_EQ(v4->SetParam("coverage", 0.5, vxWhoSystem), 1);
    vxFCol w;
    long result = 1;
    std::string const first = vxCaptured([&] { result = v4->ComputeWeight(state, w); });
    EXPECT_EQ(result, 0);
    EXPECT_NE(first.find("\"v4\": its breakup shader is switched on but names no shader"), std::string::npos)
        << first;
    // The weight is still written although the call returned 0: it is the coverage without any
    // breakup.
    EXPECT_EQ(w, vxFCol(0.5f, 0.5f, 0.5f));
    // The shader remembers that it has spoken; the same failing call a second time says nothing.
    EXPECT_EQ(vxCaptured([&] { v4->ComputeWeight(state, w); }), "");
}

TEST_F(DistributionShaderTest, V3WeightIsCoveragePlusLimitsAndWarnsOncePerNode)
{
    std::unique_ptr<DistributionShaderV3> v3;
    std::string const said = vxCaptured([&] { v3 = std::make_unique<DistributionShaderV3>(); });
    std::string const warning =
        "Distribution shader v3 is a deprecated class which may not work in future versions of Vellmark.";
    std::size_t const at = said.find(warning);
    ASSERT_NE(at, std::string::npos) << said;
    // Searching on from just past the first match shows that one construction warns one time.
    EXPECT_EQ(said.find(warning, at + 1), std::string::npos);
    kxPlaceNode(root, *v3, "v3");
    ASSERT_EQ(v3->SetParam("fractal_breakup", static_cast<unsigned char>(0), vxWhoSystem), 1);
    vxFCol w;
    EXPECT_EQ(v3->ComputeWeight(state, w), 1);
    // With coverage left at its default the weight is 0.5, the value at which a smoothstep gives
    // back its argument.
    EXPECT_EQ(w, vxFCol(0.5f, 0.5f, 0.5f));
    ASSERT_EQ(v3->SetParam("coverage", 0.8, vxWhoSystem), 1);
    v3->ComputeWeight(state, w);
    // The coverage passes through the smoothstep: with the usual cubic 3t^2 - 2t^3, 0.8 becomes
    // 0.896.
    EXPECT_NEAR(w.r, kxSurface::Smoothstep(0.8f), 1e-6f);
    ASSERT_EQ(v3->SetParam("version_4", static_cast<unsigned char>(1), vxWhoSystem), 1);
    v3->ComputeWeight(state, w);
    // Switching version_4 on must not alter this weight.
    EXPECT_NEAR(w.r, kxSurface::Smoothstep(0.8f), 1e-6f);
    // Without its breakup the old shader leaves the input alone.
    ASSERT_EQ(v3->SetParam("fractal_breakup", static_cast<unsigned char>(1), vxWhoSystem), 1);
    w = vxFCol(0.0f, 0.0f, 0.0f);
    vxCaptured([&] { EXPECT_EQ(v3->ComputeWeight(state, w), 0); });
    // V4 writes its coverage in the same situation; V3 leaves the caller's weight alone.
    EXPECT_EQ(w, vxFCol(0.0f, 0.0f, 0.0f));
}

TEST_F(DistributionShaderTest, V2DefaultsOnFlatGroundGiveFullWeight)
{
    std::unique_ptr<DistributionShaderV2> v2;
    std::string const said = vxCaptured([&] { v2 = std::make_unique<DistributionShaderV2>(); });
    EXPECT_NE(
        said.find("Distribution shader v2 is a deprecated class which may not work in future versions of "
                  "Vellmark."),
        std::string::npos);
    kxPlaceNode(root, *v2, "v2");
    kxLink(*v2, "input_node", "base");
    ASSERT_EQ(v2->SetParam("fractal_breakup", static_cast<unsigned char>(0), vxWhoSystem), 1);
    ASSERT_EQ(v2->SetParam("diffuse_color", vxFCol(0.0f, 1.0f, 0.0f), vxWhoSystem), 1);
    // K = -F2(60, 20) is about -0.03, l about 0.47: S(0.47 / 0.5 + 0.5) = 1.
    v2->Shade(state);
    // The sum is 0.94 + 0.5 = 1.44 and is clamped to 1, so the colour can be compared exactly.
    EXPECT_EQ(state.diffuseColour, vxFCol(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(v2->HasDisplacement());
    // A breakup that names nothing paints nothing.
    ASSERT_EQ(v2->SetParam("fractal_breakup", static_cast<unsigned char>(1), vxWhoSystem), 1);
    vxCaptured([&] { EXPECT_EQ(v2->Shade(state), 0); });
    // The state still held green from the Shade above, so finding the input's colour shows that
    // the input ran again and nothing was painted over it.
    EXPECT_EQ(state.diffuseColour, base.colour);
}

TEST(DistributionShaderCreationTest, NewShadersGetTheirBreakupChildren)
{
    // CreateChild finds the shaders by class name, so the plugin must be loaded first.
    ASSERT_TRUE(kxLoadStandardPlugin());
    vxBase root;
    vxBase* v4 = nullptr;
    vxBase* v3 = nullptr;
    vxCaptured(
        [&]
        {
            v4 = root.CreateChild("distribution_shader_v4");
            v3 = root.CreateChild("distribution_shader_v3");
        });
    ASSERT_NE(v4, nullptr);
    ASSERT_NE(v3, nullptr);
    // Both start at the opposite of what is expected, so a GetParam that wrote nothing would be
    // noticed.
    long key = 0;
    unsigned char on = 1;
    vxString link;
    ASSERT_EQ(v4->GetParam("altitude_key", key, vxWhoSystem), 1);
    ASSERT_EQ(v4->GetParam("fractal_breakup", on, vxWhoSystem), 1);
    ASSERT_EQ(v4->GetParam("breakup_shader", link, vxWhoSystem), 1);
    EXPECT_EQ(key, 1);
    EXPECT_EQ(on, 0);
    // The numbers follow the order of creation: V4 was made first and its breakup got 01, V3's got
    // 02. V4's is linked but switched off, V3's is linked and on.
    EXPECT_EQ(link, "Fractal breakup 01");
    ASSERT_NE(root.Child(link), nullptr);
    EXPECT_EQ(root.Child(link)->GetBundledWith(), v4);
    ASSERT_EQ(v3->GetParam("fractal_breakup", on, vxWhoSystem), 1);
    ASSERT_EQ(v3->GetParam("breakup_shader", link, vxWhoSystem), 1);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(link, "Fractal breakup 02");
    double variation = 1.0;
    ASSERT_EQ(root.Child(link)->GetParam("noise_variation", variation, vxWhoSystem), 1);
    EXPECT_EQ(variation, 0.0);

    // Read from a project, a V4 keeps measuring altitude on the final position.
    std::string const text = "<vellmark><distribution_shader_v4 name = \"Old\"/></vellmark>";
    vxCaptured([&] { EXPECT_EQ(root.ReadXMLBuffer(text.c_str(), "vellmark"), 1); });
    vxBase* old = root.Child(vxString("Old"));
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(old->GetParam("altitude_key", key, vxWhoSystem), 1);
    // The variable still held 1 from the new V4, so the 0 was really read from the old one.
    EXPECT_EQ(key, 0);
}
} // namespace
