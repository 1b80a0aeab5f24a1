#include "src/plugins/kxstd/surface/SurfaceLayer.h"
#include "src/plugins/kxstd/terrain/PowerFractalShaderV3.h"
#include "src/plugins/kxstd/terrain/TerrainSets.h"

#include "src/plugins/kxstd/tests/kxRenderTestSupport.h"
#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include "vxlib/core/vxMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <utility>
#include <vector>

namespace
{
// Ground that bends up along x, flat at x = 0 and ever steeper beyond, shaded in lit grey.
class BendingGround : public vxSurfaceShader
{
public:
    static double Height(double x) { return x > 0.0 ? x * x / 20.0 : 0.0; }
    // The slope in degrees at x.
    static double Slope(double x) { return std::atan(x > 0.0 ? x / 10.0 : 0.0) * 180.0 / std::numbers::pi; }

    long Displace(vxRenderState& state) override
    {
        state.position += state.normalInGeometry * Height(state.positionInGeometry.x);
        return 1;
    }
    long Shade(vxRenderState& state) override
    {
        state.diffuseColour = vxFCol(0.5f, 0.5f, 0.5f);
        state.emittedColour = vxFCol(0.0f, 0.0f, 0.0f);
        state.finalColour = state.diffuseColour * state.DiffuseIllumination(vxFCol(0.0f, 0.0f, 0.0f));
        state.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
        return 1;
    }
    bool HasDisplacement() override { return true; }
    bool HasShade() override { return true; }
};

vxExample::Settings const kSettings = []
{
    vxExample::Settings settings;
    settings.width = 64;
    settings.height = 64;
    settings.rayTrace = false;
    return settings;
}();

// The shader on a 30 x 30 plane under an overhead sun, and a black second sun when asked, seen from
// straight above at kSettings' size.
vxExample::Result RenderFromAbove(vxExample::Scene& example, vxShader& shader, bool blackLight = false)
{
    if (!kxPlaneUnderOverheadSun(example, shader, vxVector(-10.0, 0.0, -15.0), vxVector(30.0, 0.0, 0.0),
                                 vxVector(0.0, 0.0, 30.0)))
        return {};
    if (blackLight)
    {
        vxLight black;
        black.SetCol(vxFCol(0.0f, 0.0f, 0.0f));
        black.SetDir(vxVector(0.0, 1.0, 0.0));
        black.SetDoShadows(0);
        example.scene.AddLight(black);
        example.scene.PrepForRender();
    }
    example.view.Init(vxVector(5.0, 60.0, 0.0), 0.0, -std::numbers::pi / 2.0, 0.0, kSettings.width,
                      kSettings.height, 2.0, 2.0, vxProjectionPerspective);
    return vxExample::Render(example, kSettings, 0);
}

void PlaceNodes(vxBase& root, std::initializer_list<std::pair<vxBase*, char const*>> nodes)
{
    for (auto const& [node, name] : nodes)
        kxPlaceNode(root, *node, name);
}

class SurfaceLayerRenderTest : public ::testing::Test
{
protected:
    void SetUp() override { vxDoDlgBoxes = 0; }
    void TearDown() override { vxDoDlgBoxes = 1; }
};

// A red layer limited to slopes below 30 degrees, over the bending ground seen from straight above.
TEST_F(SurfaceLayerRenderTest, ARedLayerBelowThirtyDegreesIsRedWhereFlatAndGreyWhereSteep)
{
    vxBase root;
    BendingGround ground;
    SurfaceLayer layer;
    kxPlaceNode(root, ground, "ground");
    kxPlaceNode(root, layer, "red layer");
    kxLink(layer, "input_node", "ground");
    ASSERT_EQ(layer.SetParam("diffuse_colour", vxFCol(1.0f, 0.0f, 0.0f), vxWhoUser), 1);
    ASSERT_EQ(layer.SetParam("fractal_breakup", static_cast<unsigned char>(0), vxWhoUser), 1);
    ASSERT_EQ(layer.SetParam("limit_maximum_slope", static_cast<unsigned char>(1), vxWhoUser), 1);
    ASSERT_EQ(layer.SetParam("maximum_slope_angle", 30.0, vxWhoUser), 1);
    ASSERT_EQ(layer.SetParam("max_slope_fuzzy_zone", 4.0, vxWhoUser), 1);

    vxExample::Settings const settings = kSettings;
    vxExample::Scene example;
    vxExample::Result const image = RenderFromAbove(example, layer);
    ASSERT_TRUE(image.ok);

    auto pixelAt = [&](double x, double z)
    {
        vxVector const world(x, BendingGround::Height(x), z);
        vxVector view, screen;
        example.view.WPos2SPos(&world, &view, &screen, 1);
        int const px = int(std::floor(screen.x));
        int const py = int(std::floor(screen.y));
        EXPECT_TRUE(px >= 0 && px < settings.width && py >= 0 && py < settings.height) << x << " " << z;
        std::size_t const i =
            (std::size_t(std::clamp(py, 0, 63)) * 64 + std::size_t(std::clamp(px, 0, 63))) * 3;
        return std::array<int, 3>{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
    };
    for (double z : {-5.0, 0.0, 5.0})
    {
        SCOPED_TRACE(z);
        // Flat (up to about 6 degrees): the layer's red, lit from above.
        for (double x : {-8.0, -5.0, -2.0, 0.0, 1.0})
        {
            SCOPED_TRACE(x);
            ASSERT_LT(BendingGround::Slope(x), 6.0);
            auto const c = pixelAt(x, z);
            EXPECT_GT(c[0], 100);
            // The micro-triangles' normals wobble a little around the vertical.
            EXPECT_LE(c[1], 4);
            EXPECT_LE(c[2], 4);
        }
        // Steep (45 degrees and more): the ground's grey.
        for (double x : {10.0, 12.0, 14.0})
        {
            SCOPED_TRACE(x);
            ASSERT_GE(BendingGround::Slope(x), 45.0);
            auto const c = pixelAt(x, z);
            EXPECT_GT(c[1], 20);
            EXPECT_EQ(c[0], c[1]);
            EXPECT_EQ(c[1], c[2]);
        }
    }
}
// Layers stacked on a lit layer, with nothing run between them, take its lighting: they must give the
// image that lighting every layer afresh gives, as a second light, a black one, makes them do. The lowest
// layer is left out where steep and the middle one where flat, where the top one reaches through it to
// the lowest one's lighting; the top layer's colour function, which takes it out of the sharing, must
// leave the image as it is too.
TEST_F(SurfaceLayerRenderTest, StackedLayersAreLitAsAFreshLightingWouldLightThem)
{
    auto render = [](bool blackLight, bool topFunction)
    {
        vxBase root;
        BendingGround ground;
        SurfaceLayer low;
        SurfaceLayer middle;
        SurfaceLayer top;
        kxProbeShader white;
        PlaceNodes(
            root,
            {{&ground, "ground"}, {&low, "low"}, {&middle, "middle"}, {&top, "top"}, {&white, "white"}});
        kxLink(low, "input_node", "ground");
        kxLink(middle, "input_node", "low");
        kxLink(top, "input_node", "middle");
        for (SurfaceLayer* layer : {&low, &middle, &top})
            EXPECT_EQ(layer->SetParam("fractal_breakup", static_cast<unsigned char>(0), vxWhoUser), 1);
        EXPECT_EQ(low.SetParam("diffuse_colour", vxFCol(0.9f, 0.2f, 0.1f), vxWhoUser), 1);
        EXPECT_EQ(low.SetParam("limit_maximum_slope", static_cast<unsigned char>(1), vxWhoUser), 1);
        EXPECT_EQ(low.SetParam("maximum_slope_angle", 30.0, vxWhoUser), 1);
        EXPECT_EQ(low.SetParam("max_slope_fuzzy_zone", 4.0, vxWhoUser), 1);
        EXPECT_EQ(middle.SetParam("diffuse_colour", vxFCol(0.1f, 0.8f, 0.3f), vxWhoUser), 1);
        EXPECT_EQ(middle.SetParam("limit_minimum_slope", static_cast<unsigned char>(1), vxWhoUser), 1);
        EXPECT_EQ(middle.SetParam("minimum_slope_angle", 40.0, vxWhoUser), 1);
        EXPECT_EQ(middle.SetParam("min_slope_fuzzy_zone", 4.0, vxWhoUser), 1);
        EXPECT_EQ(top.SetParam("diffuse_colour", vxFCol(0.2f, 0.3f, 1.0f), vxWhoUser), 1);
        EXPECT_EQ(top.SetParam("coverage", 0.4, vxWhoUser), 1);
        if (topFunction)
            kxLink(top, "colour_function", "white");

        vxExample::Scene example;
        vxExample::Result const image = RenderFromAbove(example, top, blackLight);
        EXPECT_TRUE(image.ok);
        return image.pixels;
    };
    std::vector<uint8_t> const fresh = render(true, false);
    ASSERT_EQ(fresh.size(), std::size_t(64 * 64 * 3));
    // The ground bends, so its lighting and its layers differ across the image.
    EXPECT_NE(std::vector<uint8_t>(fresh.begin(), fresh.begin() + 3),
              std::vector<uint8_t>(fresh.end() - 3, fresh.end()));
    EXPECT_EQ(render(false, false), fresh);
    EXPECT_EQ(render(false, true), fresh);
}

// A layer on a power fractal's colour, directly or through a terrain computation, takes the lighting the
// fractal found, and must give the image a fresh lighting gives under a black second light. The fractal
// lies on the ground, or on a layer whose lighting it replaces; the layer above is left out where steep,
// or lights afresh for its colour function.
TEST_F(SurfaceLayerRenderTest, ALayerOnAFractalsColourIsLitAsAFreshLightingWouldLightIt)
{
    struct Case
    {
        bool layerBelow;
        bool computed;
        bool topFunction;
    };
    auto render = [](Case const& c, bool blackLight)
    {
        vxBase root;
        BendingGround ground;
        SurfaceLayer low;
        PowerFractalShaderV3 fractal;
        ComputeTerrain computed;
        SurfaceLayer top;
        kxProbeShader white;
        PlaceNodes(root, {{&ground, "ground"},
                          {&low, "low"},
                          {&fractal, "fractal"},
                          {&computed, "computed"},
                          {&top, "top"},
                          {&white, "white"}});
        kxLink(low, "input_node", "ground");
        kxLink(fractal, "input_node", c.layerBelow ? "low" : "ground");
        kxLink(computed, "input_node", "fractal");
        kxLink(top, "input_node", c.computed ? "computed" : "fractal");
        EXPECT_EQ(fractal.SetParam("seed", 1234L, vxWhoUser), 1);
        EXPECT_EQ(fractal.SetParam("feature_scale", 3.0, vxWhoUser), 1);
        EXPECT_EQ(fractal.SetParam("high_colour", vxFCol(0.9f, 0.6f, 0.2f), vxWhoUser), 1);
        EXPECT_EQ(fractal.SetParam("apply_low_colour", static_cast<unsigned char>(1), vxWhoUser), 1);
        EXPECT_EQ(fractal.SetParam("low_colour", vxFCol(0.1f, 0.2f, 0.7f), vxWhoUser), 1);
        for (SurfaceLayer* layer : {&low, &top})
            EXPECT_EQ(layer->SetParam("fractal_breakup", static_cast<unsigned char>(0), vxWhoUser), 1);
        EXPECT_EQ(low.SetParam("diffuse_colour", vxFCol(0.1f, 0.8f, 0.3f), vxWhoUser), 1);
        EXPECT_EQ(top.SetParam("diffuse_colour", vxFCol(0.9f, 0.2f, 0.1f), vxWhoUser), 1);
        EXPECT_EQ(top.SetParam("coverage", 0.6, vxWhoUser), 1);
        EXPECT_EQ(top.SetParam("limit_maximum_slope", static_cast<unsigned char>(1), vxWhoUser), 1);
        EXPECT_EQ(top.SetParam("maximum_slope_angle", 30.0, vxWhoUser), 1);
        EXPECT_EQ(top.SetParam("max_slope_fuzzy_zone", 4.0, vxWhoUser), 1);
        if (c.topFunction)
            kxLink(top, "colour_function", "white");

        vxExample::Scene example;
        vxExample::Result const image = RenderFromAbove(example, top, blackLight);
        EXPECT_TRUE(image.ok);
        return image.pixels;
    };
    for (Case const c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                         Case{true, true, false}, Case{false, false, true}})
    {
        SCOPED_TRACE(testing::Message() << "layer below " << c.layerBelow << ", computed " << c.computed
                                        << ", colour function " << c.topFunction);
        std::vector<uint8_t> const fresh = render(c, true);
        ASSERT_EQ(fresh.size(), std::size_t(64 * 64 * 3));
        EXPECT_NE(std::vector<uint8_t>(fresh.begin(), fresh.begin() + 3),
                  std::vector<uint8_t>(fresh.end() - 3, fresh.end()));
        EXPECT_EQ(render(c, false), fresh);
    }
}
} // namespace
