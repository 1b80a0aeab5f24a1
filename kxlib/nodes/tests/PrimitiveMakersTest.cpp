/*
 * Makes planes, discs and spheres into scenes and checks the geometry, materials and shaders that
 * come out. Makers either sit on the stack or come from the class registry, which has to be filled
 * before a node is created by class name. Make adds one group to the caller's scene and returns 1,
 * or returns 0 and adds nothing when a size or division count is refused. Scenes are initialised
 * before they are made into, and their groups, points and materials count from 1. The last test
 * follows the whole path from project nodes to a rendered pixel.
 */
#include "kxlib/nodes/tests/nuNodesTestSupport.h"

#include "kxlib/nodes/PrimitiveMakers.h"

#include "bench/render_example_scenes.h"

#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxShader.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
// Seeds the box with point 1 and grows it over the rest, so the scene must hold at least one
// point. Starting from an empty box at the origin instead would wrongly pull the origin into the
// result.
vxBoundingBox PointBox(vxScene const& scene)
{
    vxBoundingBox box(scene.GetPPoint(1)->Vector());
    for (int i = 1; i <= scene.NumPts(); ++i)
        box.Union(scene.GetPPoint(uint32_t(i))->Vector());
    return box;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The cast is there
// to call GetPGroup through a const reference. The result refers into the given scene and is used
// only while that scene lives.
vxScene const& OnlyGroup(vxScene const& scene)
{
    EXPECT_EQ(scene.NumGroups(), 1);
    return *const_cast<vxScene&>(scene).GetPGroup(1)->Scene();
}

TEST(PrimitiveMakersTest, ADefaultPlaneIsAUnitSquareAtHeightZero)
{
    PlaneMaker plane;
    vxScene scene;
    scene.Init();
    EXPECT_EQ(plane.Make(scene, vxSceneMaker::FinalRender), 1);
    vxScene const& group = OnlyGroup(scene);
    EXPECT_EQ(group.NumTris(), 2);
    EXPECT_EQ(PointBox(group), vxBoundingBox(vxVector(-0.5, 0.0, -0.5), vxVector(0.5, 0.0, 0.5)));
    vxMaterial const& m = *const_cast<vxScene&>(group).GetPMaterial(1);
    EXPECT_FALSE(m.IsDoubleSided());
    EXPECT_TRUE(m.UseVertexNormals());
    EXPECT_EQ(m.Id(), 1);
    EXPECT_EQ(m.DisplacementTolerance(), 1.0f);
}

// The edges are 2 and 3 long, yet the plane stays 1 by 1 because size comes from length_a and
// length_b. Around the centre (1, 2, 3) that gives x from 0.5 to 1.5 and z from 2.5 to 3.5.
TEST(PrimitiveMakersTest, EdgeVectorsGiveDirectionsOnly)
{
    PlaneMaker plane;
    plane.SetParam("edge_vector_a", vxVector(2.0, 0.0, 0.0), vxWhoUser);
    plane.SetParam("edge_vector_b", vxVector(0.0, 0.0, 3.0), vxWhoUser);
    plane.SetParam("center", vxVector(1.0, 2.0, 3.0), vxWhoUser);
    vxScene scene;
    scene.Init();
    plane.Make(scene, vxSceneMaker::FinalRender);
    EXPECT_EQ(PointBox(OnlyGroup(scene)), vxBoundingBox(vxVector(0.5, 2.0, 2.5), vxVector(1.5, 2.0, 3.5)));
}

// Each division is one quad, so two triangles: 64 divisions give 128 and 3 give 6. An inner radius
// of 0 keeps the same count, so the quads are not reduced to a fan of single triangles at the
// centre.
TEST(PrimitiveMakersTest, ADiscIsARingOfQuads)
{
    for (auto [divisions, inner] : {std::pair{64L, 0.5}, {3L, 0.5}, {64L, 0.0}})
    {
        DiscMaker disc;
        disc.SetParam("divisions", divisions, vxWhoUser);
        disc.SetParam("inner_radius", inner, vxWhoUser);
        vxScene scene;
        scene.Init();
        EXPECT_EQ(disc.Make(scene, vxSceneMaker::FinalRender), 1);
        EXPECT_EQ(OnlyGroup(scene).NumTris(), 2 * divisions);
    }
}

// NaN is listed because a plain "less than or equal to zero" test is false for it. 4294967296 is 2
// to the 32nd, which would turn into 0 if it were cut to 32 bits before being tested.
TEST(PrimitiveMakersTest, SizesAndDivisionsThatMakeNoSurfaceAreRefused)
{
    struct Case
    {
        char const* className;
        char const* param;
        double value;
    } const cases[] = {
        {"plane", "length_a", 0.0},  {"plane", "length_b", -1.0},         {"plane", "length_a", std::nan("")},
        {"disc", "radius", 0.0},     {"disc", "inner_radius", -0.5},      {"disc", "divisions", 0.0},
        {"disc", "divisions", -5.0}, {"disc", "divisions", 4294967296.0}, {"sphere", "radius", -1.0},
    };
    ASSERT_TRUE(nuTestRegisterClasses());
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + " " + c.param);
        vxBase* node = nullptr;
        nuCaptured([&] { node = vxClasses.CreateObjectLean(vxString(c.className), nullptr, 0); });
        ASSERT_NE(node, nullptr);
        // Divisions is a whole-number parameter and goes in as a long; the sizes go in as doubles.
        if (std::string(c.param) == "divisions")
            node->SetParam(c.param, long(c.value), vxWhoUser);
        else
            node->SetParam(c.param, c.value, vxWhoUser);
        vxScene scene;
        scene.Init();
        // Starts at 1 so that the 0 expected below can only have come from Make.
        long made = 1;
        std::string const printed = nuCaptured(
            [&] { made = static_cast<vxSceneMaker*>(node)->Make(scene, vxSceneMaker::FinalRender); });
        EXPECT_EQ(made, 0);
        EXPECT_EQ(scene.NumGroups(), 0);
        // The refusal message starts with the node's own name, which is read from the node and not
        // assumed to equal the class name.
        EXPECT_NE(printed.find((node->Name() + ": A ").chars), std::string::npos) << printed;
        nuCaptured([&] { vxClasses.DestroyObject(node); });
    }
}

// The standard plug-in's sphere geometry shader rounds the sphere off, set to its centre and radius.
TEST(PrimitiveMakersTest, ASphereIsRoundedOffByAGeometryShaderOfItsCentreAndRadius)
{
    ASSERT_TRUE(nuTestRegisterClasses());
    vxBase* node = nullptr;
    nuCaptured([&] { node = vxClasses.CreateObject("sphere", nullptr, 0); });
    auto* const sphere = dynamic_cast<SphereMaker*>(node);
    ASSERT_NE(sphere, nullptr);
    // The parameter answers to the spelling "center" and fills the field centre.
    EXPECT_EQ(sphere->SetParamFromString("center", vxString("1 2 3"), vxWhoSystem), 1);
    EXPECT_EQ(sphere->centre, vxVector(1.0, 2.0, 3.0));
    sphere->SetParam("radius", 2.0, vxWhoUser);
    vxScene scene;
    scene.Init();
    EXPECT_EQ(sphere->Make(scene, vxSceneMaker::FinalRender), 1);
    vxScene const& group = OnlyGroup(scene);
    EXPECT_GT(group.NumTris(), 0);
    // The shader hangs on the group's material, not on the outer scene, so the group has to be
    // opened first.
    vxShader* const geometry = const_cast<vxScene&>(group).GetPMaterial(1)->GeometryDisplaceShader();
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->RegisteredClassName(), vxString("sphere_geometry_shader"));
    vxVector centre;
    double radius = 0.0;
    geometry->GetParam("centre", centre, vxWhoSystem);
    geometry->GetParam("radius", radius, vxWhoSystem);
    EXPECT_EQ(centre, vxVector(1.0, 2.0, 3.0));
    EXPECT_EQ(radius, 2.0);
    // Centre plus and minus the radius: 1 - 2 = -1 to 1 + 2 = 3 in x, and likewise in y and z.
    EXPECT_EQ(sphere->BoundingBoxL(), vxBoundingBox(vxVector(-1.0, 0.0, 1.0), vxVector(3.0, 4.0, 5.0)));
    // The vector is an offset added to the centre, not a new position: x goes from 1 to 2.
    sphere->MoveHandlePositionT(vxVector(1.0, 0.0, 0.0), vxWhoUser);
    EXPECT_EQ(sphere->centre, vxVector(2.0, 2.0, 3.0));
    EXPECT_TRUE(sphere->IsPreviewEnabled());
    sphere->SetParam("show_b-box_in_preview", static_cast<unsigned char>(0), vxWhoUser);
    EXPECT_FALSE(sphere->IsPreviewEnabled());
    nuCaptured([&] { vxClasses.DestroyObject(node); });
}

// Creating the plane as a child through the registry also gives it one shader child. The material
// must point at that very node, hence the comparison of pointers. The scene is declared after the
// root and so is destroyed first, before the nodes it points into.
TEST(PrimitiveMakersTest, ANewPlaneGetsADefaultShaderOfItsOwn)
{
    ASSERT_TRUE(nuTestRegisterClasses());
    vxBase root;
    vxBase* plane = nullptr;
    nuCaptured([&] { plane = root.CreateChild("plane"); });
    ASSERT_NE(plane, nullptr);
    ASSERT_EQ(plane->NumChildren(), 1);
    vxBase* const shader = plane->Child(0);
    EXPECT_EQ(shader->RegisteredClassName(), vxString("default_shader"));
    vxScene scene;
    scene.Init();
    static_cast<vxSceneMaker*>(plane)->Make(scene, vxSceneMaker::FinalRender);
    EXPECT_EQ(OnlyGroup(scene).GetPMaterial(1)->SurfaceShadeShader(), dynamic_cast<vxShader*>(shader));
}

// A project's plane under its default shader and a sunlight, made into a scene by the scene makers and
// rendered as the render node renders; the centre pixel is stored, so that a change in any of the
// nodes, the shader or the renderer shows.
TEST(PrimitiveMakersTest, APlaneAndASunlightRenderTheStoredCentrePixel)
{
    ASSERT_TRUE(nuTestRegisterClasses());
    vxBase project;
    vxBase* plane = nullptr;
    nuCaptured(
        [&]
        {
            plane = project.CreateChild("plane");
            project.CreateChild("sunlight");
        });
    ASSERT_NE(plane, nullptr);
    plane->SetParam("length_a", 20.0, vxWhoUser);
    plane->SetParam("length_b", 20.0, vxWhoUser);

    vxExample::Scene example;
    example.scene.Init();
    // Runs the scene makers among the project's children: the sunlight adds the one light and the
    // plane the one group.
    vxSceneMaker::ChildrenMake(&project, example.scene, vxSceneMaker::FinalRender, 1);
    ASSERT_EQ(example.scene.NumLights(), 1);
    ASSERT_EQ(example.scene.NumGroups(), 1);
    example.scene.PrepForRender();
    vxExample::Settings settings;
    settings.width = 32;
    settings.height = 32;
    settings.rayTrace = false;
    // From height 3 and tilted 35 degrees down, the middle ray meets the plane 3 / tan(35) = 4.3
    // ahead, near z = 0.3. That is far inside the plane, which reaches 10 each way from its
    // centre.
    example.view.Init(vxVector(0.0, 3.0, -4.0), 0.0, -35.0 * std::numbers::pi / 180.0, 0.0, settings.width,
                      settings.height, 1.0, 1.0, vxProjectionPerspective);
    example.backFaceCulling = true;
    vxExample::Result result;
    nuCaptured([&] { result = vxExample::Render(example, settings, 0); });
    ASSERT_TRUE(result.ok);
    // Pixels lie row by row with three values each: (16 * 32 + 16) * 3 = 1584. With an even size
    // no pixel is exactly central, so this is the one just past the middle in both directions.
    std::size_t const centre = (std::size_t(16) * 32 + 16) * 3;
    EXPECT_EQ(result.pixels[centre], 126);
    EXPECT_EQ(result.pixels[centre + 1], 126);
    EXPECT_EQ(result.pixels[centre + 2], 126);
}
} // namespace
