/*
 * Checks the lights that the sunlight and light source nodes add to a scene, and the glowing
 * objects they can add to show the source. Parameters are set on the node, Make writes a light and
 * perhaps a group into an initialised scene, and the tests read both back. The light and the
 * group's material point at the node's own view and shaders, so the node has to outlive every use
 * of the scene. Tests that look at those shaders create the node through the registry; the others
 * use one on the stack.
 */
#include "kxlib/nodes/tests/nuNodesTestSupport.h"

#include "kxlib/nodes/LightSourceMaker.h"
#include "kxlib/nodes/SunlightMaker.h"

#include "vxlib/render/vxRender.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxSceneRecords.h"
#include "vxlib/scene/vxShader.h"
#include "vxlib/scene/vxView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// About 3e-15 below the true value, the same order as the tightest tolerance used below, so the
// digits matter there.
constexpr double kPi = 3.14159265358979;

// Holds the tolerance against each component separately, not against the distance between the
// vectors.
void ExpectNear(vxVector const& a, vxVector const& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Made through the registry, as projects make them, so that the owned shaders exist.
template <class Node> Node* Made(char const* className)
{
    // EXPECT, not ASSERT, because the function returns a value. The result is null if creation
    // fails or the node has another type, so callers test it before use and hand it to Unmade at
    // the end.
    EXPECT_TRUE(nuTestRegisterClasses());
    vxBase* node = nullptr;
    nuCaptured([&] { node = vxClasses.CreateObject(vxString(className), nullptr, 0); });
    return dynamic_cast<Node*>(node);
}

// The node came from the class registry, so it goes back there instead of being deleted directly.
template <class Node> void Unmade(Node* node)
{
    nuCaptured([&] { vxClasses.DestroyObject(node); });
}

// The colour starts at minus one, which no light here produces, so a null shader shows up as a
// failed comparison and not as black.
vxFCol ConstantColour(vxBase* shader)
{
    vxFCol c(-1.0f, -1.0f, -1.0f);
    if (shader)
        shader->GetParam("colour", c, vxWhoSystem);
    return c;
}

TEST(SunlightMakerTest, TheDefaultsMakeOneHardDistantLight)
{
    SunlightMaker sun;
    vxScene scene;
    scene.Init();
    EXPECT_EQ(sun.Make(scene, vxSceneMaker::FinalRender), 1);
    ASSERT_EQ(scene.NumLights(), 1);
    EXPECT_EQ(scene.NumGroups(), 0);
    vxLight const& light = *scene.GetPLight(1);
    // The default heading is -60 degrees and the elevation 25, which gives a direction of about
    // (-0.785, 0.423, 0.453), a vector of length 1.
    double const h = -60.0 * kPi / 180.0, e = 25.0 * kPi / 180.0;
    ExpectNear(light.Dir(), vxVector(std::sin(h) * std::cos(e), std::sin(e), std::cos(h) * std::cos(e)),
               1e-15);
    EXPECT_EQ(light.Col(), vxFCol(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(light.IsInfinite());
    EXPECT_TRUE(light.DoShadows());
    EXPECT_FALSE(light.DoSoftShadows());
    EXPECT_EQ(light.NumSoftShadowSamples(), 1);
    EXPECT_EQ(light.SoftShadowAngularRadiusInRadians(), 0.0);
    EXPECT_TRUE(light.DoGlowInAtmosphere());
    EXPECT_TRUE(light.DoSpecularHighlights());
    EXPECT_FALSE(light.IsEnviroLight());
    // The light holds a pointer to the maker's own view, not a copy. The maker is declared before
    // the scene, so it is destroyed after it.
    ASSERT_EQ(light.PView(), sun.LatestView());
    // With no renderer set, the view lies 1e9 from the origin towards the sun. The tolerance is
    // wide because the coordinates are so large.
    ExpectNear(light.PView()->Pos(), light.Dir() * 1e9, 1e-3);
}

// Heading turns from +z towards +x, and elevation lifts towards +y. At an elevation of 90 the
// heading of 30 no longer matters, apart from rounding, since the cosine of a right angle is not
// exactly zero.
TEST(SunlightMakerTest, HeadingAndElevationAimTheSun)
{
    struct Case
    {
        double heading, elevation;
        vxVector direction;
    } const cases[] = {{0.0, 0.0, vxVector(0.0, 0.0, 1.0)},
                       {90.0, 0.0, vxVector(1.0, 0.0, 0.0)},
                       {30.0, 90.0, vxVector(0.0, 1.0, 0.0)}};
    for (Case const& c : cases)
    {
        SunlightMaker sun;
        sun.SetParam("heading", c.heading, vxWhoUser);
        sun.SetParam("elevation", c.elevation, vxWhoUser);
        ExpectNear(sun.SunDirection(), c.direction, 1e-12);
    }
}

// The samples and diameter are set before the switch, so the first scene shows that they are
// ignored while it is off. Two scenes are used because Make adds a light each time.
TEST(SunlightMakerTest, SoftShadowsTakeTheirDiameterAndSamplesOnlyWhenOn)
{
    SunlightMaker sun;
    sun.SetParam("soft_shadow_samples", 15L, vxWhoUser);
    sun.SetParam("soft_shadow_diameter", 2.0, vxWhoUser);
    vxScene off, on;
    off.Init();
    on.Init();
    sun.Make(off, vxSceneMaker::FinalRender);
    sun.SetParam("soft_shadows", static_cast<unsigned char>(1), vxWhoUser);
    sun.Make(on, vxSceneMaker::FinalRender);
    EXPECT_EQ(off.GetPLight(1)->NumSoftShadowSamples(), 1);
    EXPECT_EQ(on.GetPLight(1)->NumSoftShadowSamples(), 15);
    // The parameter is a diameter, so 2 degrees become a radius of 1 degree, pi / 180.
    EXPECT_DOUBLE_EQ(on.GetPLight(1)->SoftShadowAngularRadiusInRadians(), kPi / 180.0);
}

TEST(SunlightMakerTest, TheVisibleDiscIsAsBrightAsTheLight)
{
    SunlightMaker* sun = Made<SunlightMaker>("sunlight");
    ASSERT_NE(sun, nullptr);
    sun->SetParam("visible_disc", static_cast<unsigned char>(1), vxWhoUser);
    sun->SetParam("strength", 3.0, vxWhoUser);
    sun->SetParam("heading", 0.0, vxWhoUser);
    sun->SetParam("elevation", 0.0, vxWhoUser);
    vxScene scene;
    scene.Init();
    EXPECT_EQ(sun->Make(scene, vxSceneMaker::FinalRender), 1);
    ASSERT_EQ(scene.NumGroups(), 1);
    vxScene const& disc = *scene.GetPGroup(1)->Scene();
    // The disc lies at 1e8 and the light at 1e9 in the same direction, so a disc that cast shadows
    // would stand in front of its own light.
    EXPECT_FALSE(disc.CastsShadows());
    EXPECT_FALSE(disc.IsVisibleInReflections());
    EXPECT_TRUE(disc.IsVisibleToCamera());
    // Half the default angular diameter of 0.5 degrees. The sine times the distance gives the
    // disc's radius: 1e8 * 0.00436 is about 436,000.
    double const s = std::sin(0.25 * kPi / 180.0);
    vxBoundingBox box(disc.GetPPoint(1)->Vector());
    for (int i = 1; i <= disc.NumPts(); ++i)
        box.Union(disc.GetPPoint(uint32_t(i))->Vector());
    // The points are single precision.
    ExpectNear((box.min + box.max) * 0.5, vxVector(0.0, 0.0, 1e8), 16.0);
    // Neighbouring floats near 1e8 are 8 apart, so 16 allows two steps.
    EXPECT_NEAR(box.max.y, 1e8 * s, 16.0);
    vxFCol const colour = ConstantColour(sun->DiscShaders().First(1));
    // Strength is spread over the disc's apparent size, so a small disc is very bright: 3 / (2 *
    // 0.00436 * 0.00436) is about 78,800. The tolerance scales with that value.
    EXPECT_NEAR(colour.r, 3.0 / (2.0 * s * s), 1e-5 * colour.r);
    EXPECT_EQ(disc.GetPMaterial(1)->SurfaceShadeShader(), sun->DiscShaders().FirstShader(1));
    Unmade(sun);
}

// A zero diameter would put a zero in the divisor of the disc's brightness. The disc is left out,
// but the light is still made and Make still returns 1.
TEST(SunlightMakerTest, NoDiscWithoutAnAngularDiameter)
{
    SunlightMaker sun;
    sun.SetParam("visible_disc", static_cast<unsigned char>(1), vxWhoUser);
    sun.SetParam("angular_diameter", 0.0, vxWhoUser);
    vxScene scene;
    scene.Init();
    EXPECT_EQ(sun.Make(scene, vxSceneMaker::FinalRender), 1);
    EXPECT_EQ(scene.NumGroups(), 0);
}

TEST(SunlightMakerTest, ADiscsShadersAreNeverRewrittenOnceAScenePointsAtThem)
{
    SunlightMaker* sun = Made<SunlightMaker>("sunlight");
    ASSERT_NE(sun, nullptr);
    sun->SetParam("visible_disc", static_cast<unsigned char>(1), vxWhoUser);
    vxScene first, second, third;
    for (vxScene* s : {&first, &second, &third})
        s->Init();
    sun->Make(first, vxSceneMaker::InteractivePreview);
    vxShader* const shader = first.GetPGroup(1)->Scene()->GetPMaterial(1)->SurfaceShadeShader();
    ASSERT_NE(shader, nullptr);
    // Copied by value, so a later change to the shader would show against it.
    vxFCol const before = ConstantColour(shader);
    // A brighter sun while the first scene may still be rendering: the new scene gets its own shader.
    sun->SetParam("strength", 2.0, vxWhoUser);
    sun->Make(second, vxSceneMaker::FinalRender);
    vxShader* const brighter = second.GetPGroup(1)->Scene()->GetPMaterial(1)->SurfaceShadeShader();
    EXPECT_NE(brighter, shader);
    EXPECT_EQ(ConstantColour(shader), before);
    EXPECT_FLOAT_EQ(ConstantColour(brighter).r, 2.0f * before.r);
    // Back to the first values: the first shader holds them and is shared again.
    sun->SetParam("strength", 1.0, vxWhoUser);
    sun->Make(third, vxSceneMaker::FinalRender);
    EXPECT_EQ(third.GetPGroup(1)->Scene()->GetPMaterial(1)->SurfaceShadeShader(), shader);
    // Three calls of Make but two different strengths, 1 and 2, so two sets of shaders.
    EXPECT_EQ(sun->DiscShaders().NumSets(), 2u);
    // The scenes still point at the sun's shaders, so this comes after the last read of them.
    Unmade(sun);
}

TEST(SunlightMakerTest, TheDiscSitsFromTheRenderersCamera)
{
    SunlightMaker sun;
    sun.SetParam("visible_disc", static_cast<unsigned char>(1), vxWhoUser);
    sun.SetParam("heading", 0.0, vxWhoUser);
    sun.SetParam("elevation", 0.0, vxWhoUser);
    vxRender render;
    vxView camera;
    camera.Init(vxVector(5.0, 6.0, 7.0), 0.0, 0.0, 0.0, 8, 8, 1.0, 1.0, vxProjectionPerspective);
    render.view = &camera;
    vxScene scene;
    scene.Init();
    // Has to come before Make, which takes the camera position from the scene's renderer and adds
    // 1e9 along the sun's direction, here +z.
    scene.SetRender(&render);
    sun.Make(scene, vxSceneMaker::FinalRender);
    ExpectNear(sun.LatestView()->Pos(), vxVector(5.0, 6.0, 7.0 + 1e9), 1e-3);
    // The camera is declared after the renderer and is destroyed before it, so the pointer is
    // cleared first.
    render.view = nullptr;
}

TEST(SunlightMakerTest, AnOlderProjectsColorIsTheColour)
{
    SunlightMaker sun;
    EXPECT_EQ(sun.SetParamFromString("color", vxString("0.5 0.25 1"), vxWhoSystem), 1);
    EXPECT_EQ(sun.switches.colour, vxFCol(0.5f, 0.25f, 1.0f));
}

// The handle starts at (0, 0, 1e8) and the drag takes it to (0, -2e8, 1e8). That is an elevation
// of -atan(2), about -63.4 degrees, stored as 296.6. Only the direction is kept: afterwards the
// handle is back at 1e8 from the origin.
TEST(SunlightMakerTest, DraggingBelowTheHorizonWrapsTheElevation)
{
    SunlightMaker sun;
    sun.SetParam("heading", 0.0, vxWhoUser);
    sun.SetParam("elevation", 0.0, vxWhoUser);
    sun.MoveHandlePositionT(vxVector(0.0, -2e8, 0.0), vxWhoUser);
    EXPECT_NEAR(sun.heading, 0.0, 1e-9);
    EXPECT_GT(sun.elevation, 270.0);
    EXPECT_NEAR(sun.elevation, 360.0 - std::atan(2.0) * 180.0 / kPi, 1e-6);
    ExpectNear(sun.Transform().Point(vxVector(0.0, 0.0, 0.0)), sun.SunDirection() * 1e8, 1e-3);
}

// Unlike the sun, the lamp reports 9 shadow samples by default; it is the radius of 0 that makes
// it a point.
TEST(LightSourceMakerTest, TheDefaultsMakeAHardPointLight)
{
    LightSourceMaker lamp;
    vxScene scene;
    scene.Init();
    EXPECT_EQ(lamp.Make(scene, vxSceneMaker::FinalRender), 1);
    ASSERT_EQ(scene.NumLights(), 1);
    vxLight const& light = *scene.GetPLight(1);
    EXPECT_FALSE(light.IsInfinite());
    EXPECT_EQ(light.Pos(), vxVector(0.0, 0.0, 0.0));
    EXPECT_EQ(light.Radius(), 0.0);
    EXPECT_EQ(light.Col(), vxFCol(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(light.NumSoftShadowSamples(), 9);
    EXPECT_EQ(scene.NumGroups(), 0);
}

TEST(LightSourceMakerTest, TheVisibleObjectIsAsBrightAsTheLight)
{
    LightSourceMaker* lamp = Made<LightSourceMaker>("light_source");
    ASSERT_NE(lamp, nullptr);
    lamp->SetParam("visible_object", static_cast<unsigned char>(1), vxWhoUser);
    // A negative radius is accepted, and the light gets its size without the sign, 2. The expected
    // brightness fits the sun disc's rule of strength over twice the squared size: 8 / (2 * 2 * 2)
    // = 1.
    lamp->SetParam("source_radius", -2.0, vxWhoUser);
    lamp->SetParam("strength", 8.0, vxWhoUser);
    lamp->SetParam("source_centre", vxVector(1.0, 2.0, 3.0), vxWhoUser);
    vxScene scene;
    scene.Init();
    EXPECT_EQ(lamp->Make(scene, vxSceneMaker::FinalRender), 1);
    EXPECT_EQ(scene.GetPLight(1)->Radius(), 2.0);
    ASSERT_EQ(scene.NumGroups(), 1);
    EXPECT_FLOAT_EQ(ConstantColour(lamp->ObjectShaders().First(1)).g, 1.0f);
    // A negative radius inverts the preview box.
    EXPECT_EQ(lamp->BoundingBoxL(), vxBoundingBox(vxVector(3.0, 4.0, 5.0), vxVector(-1.0, 0.0, 1.0)));
    lamp->MoveHandlePositionT(vxVector(1.0, 0.0, 0.0), vxWhoUser);
    EXPECT_EQ(lamp->sourceCentre, vxVector(2.0, 2.0, 3.0));
    Unmade(lamp);
}

// The radius is 0 by default, so there is nothing to show even with the switch on; the light
// itself is still made.
TEST(LightSourceMakerTest, NoObjectWithoutARadius)
{
    LightSourceMaker lamp;
    lamp.SetParam("visible_object", static_cast<unsigned char>(1), vxWhoUser);
    vxScene scene;
    scene.Init();
    EXPECT_EQ(lamp.Make(scene, vxSceneMaker::FinalRender), 1);
    EXPECT_EQ(scene.NumGroups(), 0);
}
} // namespace
