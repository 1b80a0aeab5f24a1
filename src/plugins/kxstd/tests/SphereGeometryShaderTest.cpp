#include "src/plugins/kxstd/planet/SphereGeometryShader.h"

#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include "bench/render_example_scenes.h"

#include "vxlib/core/vxMessages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
vxVector const kCentre(1.0, 2.0, 3.0);

void ExpectNear(vxVector const& got, vxVector const& expected, char const* what)
{
    EXPECT_NEAR((got - expected).Length(), 0.0, 1e-12) << what;
}

// A negative radius gives the same sphere; the normal still points outward.
TEST(SphereGeometryShaderTest, PointsLandOnTheSphereWithItsNormals)
{
    struct Case
    {
        vxVector point;
        double radius;
        vxVector direction;
    };
    Case const cases[] = {
        {{1.0, 2.5, 3.0}, 4.0, {0.0, 1.0, 0.0}},      // inside
        {{11.0, 2.0, 3.0}, 4.0, {1.0, 0.0, 0.0}},     // outside
        {{-2.0, -2.0, 3.0}, 4.0, {-0.6, -0.8, 0.0}},  // off every axis
        {{1.0, 2.0, -1.0}, 4.0, {0.0, 0.0, -1.0}},    // on it already
        {{-2.0, -2.0, 3.0}, -4.0, {-0.6, -0.8, 0.0}}, // negative radius
    };
    for (Case const& c : cases)
    {
        SphereGeometryShader shader;
        ASSERT_EQ(shader.SetParam("centre", kCentre, vxWhoUser), 1);
        ASSERT_EQ(shader.SetParam("radius", c.radius, vxWhoUser), 1);
        vxRenderState state{nullptr};
        kxPlaceState(state, c.point, vxVector(0.0, 1.0, 0.0));
        EXPECT_EQ(shader.Displace(state), 1);
        SCOPED_TRACE(testing::Message()
                     << c.point.x << " " << c.point.y << " " << c.point.z << " r " << c.radius);
        vxVector const onSphere = kCentre + c.direction * 4.0;
        ExpectNear(state.position, onSphere, "position");
        ExpectNear(state.positionInGeometry, onSphere, "geometry position");
        ExpectNear(state.positionInTexture, onSphere, "texture position");
        ExpectNear(state.normal, c.direction, "normal");
        ExpectNear(state.normalInGeometry, c.direction, "geometry normal");
        ExpectNear(state.normalInTexture, c.direction, "texture normal");
        ExpectNear(state.smoothNormal, c.direction, "interpolated normal");
    }
}

// The centre has no direction: it stays the centre with a zero normal, and nothing turns NaN.
TEST(SphereGeometryShaderTest, TheCentreStaysTheCentreWithAZeroNormal)
{
    SphereGeometryShader shader;
    ASSERT_EQ(shader.SetParam("centre", kCentre, vxWhoUser), 1);
    vxRenderState state{nullptr};
    kxPlaceState(state, kCentre, vxVector(0.0, 0.0, 1.0));
    EXPECT_EQ(shader.Displace(state), 1);
    EXPECT_EQ(state.position, kCentre);
    EXPECT_EQ(state.normal, vxVector(0.0, 0.0, 0.0));
    EXPECT_EQ(state.normalInGeometry, vxVector(0.0, 0.0, 0.0));
    EXPECT_FALSE(shader.HasShade());
    EXPECT_TRUE(shader.HasDisplacement());
}

// The input displaces first and the point then goes onto the sphere; disabled, the shader leaves
// the point where its input put it.
TEST(SphereGeometryShaderTest, TheInputDisplacesFirstAndADisabledShaderKeepsItsResult)
{
    vxBase root;
    SphereGeometryShader sphere;
    kxProbeShader raise;
    kxPlaceNode(root, sphere, "sphere");
    kxPlaceNode(root, raise, "raise");
    kxLink(sphere, "input_node", "raise");
    raise.height = [](vxVector const&) { return 5.0; };
    ASSERT_EQ(sphere.SetParam("radius", 2.0, vxWhoUser), 1);

    vxRenderState state{nullptr};
    kxPlaceState(state, vxVector(0.0, 0.0, 0.0), vxVector(0.0, 1.0, 0.0));
    EXPECT_EQ(sphere.Displace(state), 1);
    EXPECT_EQ(raise.seenPositions.size(), 1u);
    ExpectNear(state.position, vxVector(0.0, 2.0, 0.0), "raised, then onto the sphere");

    ASSERT_EQ(sphere.SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
    kxPlaceState(state, vxVector(0.0, 0.0, 0.0), vxVector(0.0, 1.0, 0.0));
    EXPECT_EQ(sphere.Displace(state), 1);
    EXPECT_EQ(state.position, vxVector(0.0, 5.0, 0.0));
    EXPECT_EQ(state.positionInGeometry, vxVector(0.0, 0.0, 0.0));
    EXPECT_EQ(state.normal, vxVector(0.0, 1.0, 0.0));
}

// Pixels a sphere of radius 3 covers, seen from 10 away, made of the given polygons.
int CoveredPixels(bool rayTrace, int segments, int rings, vxShader* geometry)
{
    // Full red: a pixel counts as covered by its red channel.
    vxExample::ConstantShader constant;
    vxExample::Scene example;
    vxScene& scene = example.scene;
    scene.Init();
    int const group = scene.BeginGroup();
    if (group == 0)
        return -1;
    scene.GetPGroup(group)->Scene()->SetAllowsTriSubdivision(geometry != nullptr);
    // The tolerance covers how far the sphere bulges out of the polygons' boxes.
    uint32_t const m = scene.AddMaterial(vxMaterial(geometry, &constant, nullptr, geometry ? 1.0f : 0.0f));
    bool const added = scene.AddPolySphere(vxVector(0.0, 0.0, 0.0), 3.0, segments, rings, m) == 1;
    scene.EndGroup();
    scene.PrepForRender();
    vxExample::Settings settings;
    settings.width = 96;
    settings.height = 96;
    settings.rayTrace = rayTrace;
    // Traced pieces are split to full detail only inside the detail region.
    example.rayDetailRegion = 2;
    example.view.Init(vxVector(0.0, 0.0, -10.0), 0.0, 0.0, 0.0, settings.width, settings.height, 0.5, 0.5,
                      vxProjectionPerspective);
    vxExample::Result const image = vxExample::Render(example, settings, 0);
    if (!added || !image.ok)
        return -1;
    int covered = 0;
    for (std::size_t i = 0; i < image.pixels.size(); i += 3)
        covered += image.pixels[i] > 127;
    return covered;
}

// A coarse sphere of 8 by 4 polygons, displaced, covers what a fine one covers, where the polygons
// alone fall well short of it. The traced outline comes out rougher, so there it only
// has to come most of the way.
TEST(SphereGeometryShaderTest, ACoarseSphereRendersRound)
{
    vxDoDlgBoxes = 0;
    SphereGeometryShader shader;
    ASSERT_EQ(shader.SetParam("radius", 3.0, vxWhoUser), 1);
    for (bool const rayTrace : {false, true})
    {
        int const fine = CoveredPixels(rayTrace, 128, 64, nullptr);
        int const coarse = CoveredPixels(rayTrace, 8, 4, nullptr);
        int const displaced = CoveredPixels(rayTrace, 8, 4, &shader);
        ASSERT_GT(fine, 500) << rayTrace;
        EXPECT_LT(coarse, fine * 0.9) << rayTrace;
        if (rayTrace)
            EXPECT_GT(displaced, coarse + (fine - coarse) * 0.6);
        else
            EXPECT_NEAR(displaced, fine, fine * 0.01);
        EXPECT_LE(displaced, fine * 1.01) << rayTrace;
    }
    vxDoDlgBoxes = 1;
}
} // namespace
