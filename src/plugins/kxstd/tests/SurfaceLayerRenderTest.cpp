#include "src/plugins/kxstd/surface/SurfaceLayer.h"

#include "src/plugins/kxstd/tests/kxRenderTestSupport.h"
#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include "vxlib/core/vxMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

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

    vxExample::Settings settings;
    settings.width = 64;
    settings.height = 64;
    settings.rayTrace = false;
    vxExample::Scene example;
    ASSERT_TRUE(kxPlaneUnderOverheadSun(example, layer, vxVector(-10.0, 0.0, -15.0), vxVector(30.0, 0.0, 0.0),
                                        vxVector(0.0, 0.0, 30.0)));
    example.view.Init(vxVector(5.0, 60.0, 0.0), 0.0, -std::numbers::pi / 2.0, 0.0, settings.width,
                      settings.height, 2.0, 2.0, vxProjectionPerspective);

    vxExample::Result const image = vxExample::Render(example, settings, 0);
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
} // namespace
