/*
 * Checks when a generator node builds its geometry anew and when it reuses the scene it has
 * cached. TestGenerator yields one triangle whose corners carry the variation number and the size,
 * so a cached scene tells which settings made it. The tests change a parameter, run Make, mostly
 * through MakeInto, and compare GenerationCount: an unchanged count means the cached scene served.
 * The last test holds a scene under a use guard while the node is edited.
 */
#include "kxlib/nodes/tests/nuNodesTestSupport.h"

#include "kxlib/nodes/nuObjectGenerator.h"
#include "kxlib/nodes/nuSceneUse.h"

#include "vxlib/scene/vxScene.h"

#include <gtest/gtest.h>

namespace
{
// One triangle per generation, its corner x the variation, so a scene shows which run made it.
class TestGenerator : public nuObjectGenerator
{
public:
    TestGenerator()
    {
        // Ties the member to the name, so that setting "size" changes the value Generate reads and
        // makes the cached scenes stale.
        Param(size, "size", 1.0);
        DeclareObjectGeneratorTabbedParams();
    }
    long NumVariations() override { return variations; }
    long Generate(vxScene& scene, unsigned long material, unsigned char flip) override
    {
        // Recorded before the failure exit, so the flag is known even for a run that adds nothing.
        lastFlip = flip;
        if (fail)
            return 0;
        uint32_t const a = scene.AddPoint(vxPoint(float(VariationId()), 0.0f, 0.0f));
        uint32_t const b = scene.AddPoint(vxPoint(0.0f, float(size), 0.0f));
        uint32_t const c = scene.AddPoint(vxPoint(0.0f, 0.0f, 1.0f));
        return scene.AddTri(vxTri(a, b, c, uint32_t(material))) != 0;
    }

    double size = 1.0;
    long variations = 1;
    // A plain member, not a parameter: setting it does not by itself make the node generate again.
    bool fail = false;
    unsigned char lastFlip = 0;
};

struct Made
{
    long result;
    int groups;
};

// The scene filled here lasts only for this call. What the tests read later through CachedScene is
// the generator's own.
Made MakeInto(TestGenerator& g, vxSceneMaker::Context context)
{
    vxScene scene;
    scene.Init();
    long result = 0;
    nuCaptured([&] { result = g.Make(scene, context); });
    return Made{result, scene.NumGroups()};
}

TEST(nuObjectGeneratorTest, APreviewGeneratesButAddsNothingAndARenderReusesIt)
{
    TestGenerator g;
    std::string printed;
    vxScene scene;
    scene.Init();
    // The preview returns 0 and adds no group, yet its triangle is kept: the final render below
    // returns 1 with the count still at 1.
    printed = nuCaptured([&] { EXPECT_EQ(g.Make(scene, vxSceneMaker::InteractivePreview), 0); });
    EXPECT_EQ(scene.NumGroups(), 0);
    EXPECT_EQ(g.GenerationCount(), 1);
    EXPECT_NE(printed.find(": Generated 1 triangles, 0 particles"), std::string::npos) << printed;
    EXPECT_EQ(MakeInto(g, vxSceneMaker::FinalRender).result, 1);
    EXPECT_EQ(g.GenerationCount(), 1);
}

TEST(nuObjectGeneratorTest, PlacementChangesMoveTheCachedSceneOthersRegenerate)
{
    TestGenerator g;
    MakeInto(g, vxSceneMaker::FinalRender);
    vxScene* const cached = g.CachedScene(0);
    g.SetParam("translate", vxVector(5.0, 0.0, 0.0), vxWhoUser);
    g.SetParam("rotate", vxVector(0.0, 90.0, 0.0), vxWhoUser);
    // The pointer was fetched before the edits and no Make has run since, so SetParam itself must
    // move the scene. Turning (1, 0, 0) by 90 degrees about y gives (0, 0, -1), and the
    // translation then adds 5 to x.
    vxVector const moved = cached->GetTransform().Point(vxVector(1.0, 0.0, 0.0));
    EXPECT_NEAR(moved.x, 5.0, 1e-9);
    EXPECT_NEAR(moved.z, -1.0, 1e-9);
    MakeInto(g, vxSceneMaker::FinalRender);
    EXPECT_EQ(g.GenerationCount(), 1);
    for (char const* name : {"flip_normals", "use_smooth_normals"})
    {
        g.SetParam(name, (unsigned char)1, vxWhoUser);
        MakeInto(g, vxSceneMaker::FinalRender);
    }
    // The first build plus one for each flag: 1 + 2 = 3.
    EXPECT_EQ(g.GenerationCount(), 3);
    EXPECT_EQ(g.lastFlip, 1);
    g.SetParam("size", 2.0, vxWhoUser);
    MakeInto(g, vxSceneMaker::FinalRender);
    EXPECT_EQ(g.GenerationCount(), 4);
}

TEST(nuObjectGeneratorTest, APopulationMemberIsAddedOnlyByItsPopulator)
{
    TestGenerator g;
    g.SetParam("population_mode", 1L, vxWhoUser);
    // Of the four contexts only 3 adds the group; a direct render of a population member leaves
    // the scene empty.
    for (auto [context, groups] : {std::pair{0, 0}, {2, 0}, {3, 1}, {1, 0}})
        EXPECT_EQ(MakeInto(g, vxSceneMaker::Context(context)).groups, groups) << context;
}

TEST(nuObjectGeneratorTest, EachVariationIsGeneratedOnceAfterAChange)
{
    TestGenerator g;
    g.variations = 4;
    MakeInto(g, vxSceneMaker::FinalRender);
    g.SetParam("size", 3.0, vxWhoUser);
    long const before = g.GenerationCount();
    for (int round = 0; round < 2; ++round)
        for (long v = 0; v < 4; ++v)
        {
            g.SetVariationId(v);
            MakeInto(g, vxSceneMaker::Context(3));
        }
    // Eight Makes but four generations: the first round fills the four variations and the second
    // finds them cached.
    EXPECT_EQ(g.GenerationCount() - before, 4);
    g.SetVariationId(99);
    MakeInto(g, vxSceneMaker::Context(3));
    g.SetVariationId(-5);
    MakeInto(g, vxSceneMaker::Context(3));
    EXPECT_EQ(g.GenerationCount() - before, 4);
    // Point 1 is the first corner, whose x is the variation number. The 3 is not the size, which
    // sits in the y of point 2.
    EXPECT_EQ(g.CachedScene(3)->GetPPoint(1)->x, 3.0f);
}

TEST(nuObjectGeneratorTest, AFailedGenerationAddsNothingUntilAChange)
{
    TestGenerator g;
    g.fail = true;
    EXPECT_EQ(MakeInto(g, vxSceneMaker::FinalRender).result, 0);
    EXPECT_EQ(MakeInto(g, vxSceneMaker::FinalRender).groups, 0);
    // The failure is remembered: the second Make did not try again.
    EXPECT_EQ(g.GenerationCount(), 1);
    g.fail = false;
    g.SetParam("size", 2.0, vxWhoUser);
    EXPECT_EQ(MakeInto(g, vxSceneMaker::FinalRender).groups, 1);
}

TEST(nuObjectGeneratorTest, AHeadingEditMovesTheCachedScene)
{
    TestGenerator g;
    MakeInto(g, vxSceneMaker::FinalRender);
    g.SetParam("distance", 10.0, vxWhoUser);
    g.SetParam("heading", 90.0, vxWhoUser);
    // Heading 90 at distance 10 carries the origin to x = 10, again without a new generation.
    EXPECT_NEAR(g.CachedScene(0)->GetTransform().Point(vxVector(0.0, 0.0, 0.0)).x, 10.0, 1e-9);
    EXPECT_EQ(g.GenerationCount(), 1);
}

// A render keeps reading the scene it was built from: edits neither move nor free it under the render.
TEST(nuObjectGeneratorTest, ARunningRenderKeepsItsSceneWhileTheNodeChanges)
{
    TestGenerator g;
    vxScene render;
    render.Init();
    nuCaptured([&] { g.Make(render, vxSceneMaker::FinalRender); });
    vxScene* const used = render.GetPGroup(1)->Scene();
    {
        nuSceneUseGuard guard(&render);
        g.SetParam("translate", vxVector(7.0, 0.0, 0.0), vxWhoUser);
        EXPECT_EQ(used->GetTransform().Point(vxVector(0.0, 0.0, 0.0)).x, 0.0);
        EXPECT_NEAR(g.Transform().Point(vxVector(0.0, 0.0, 0.0)).x, 7.0, 1e-9);
        // The next build gets a scene of its own with the new placement.
        vxScene next;
        next.Init();
        nuCaptured([&] { g.Make(next, vxSceneMaker::FinalRender); });
        EXPECT_NE(next.GetPGroup(1)->Scene(), used);
        EXPECT_NEAR(next.GetPGroup(1)->Scene()->GetTransform().Point(vxVector(0.0, 0.0, 0.0)).x, 7.0, 1e-9);
        g.SetParam("size", 5.0, vxWhoUser);
        nuCaptured([&] { g.Make(next, vxSceneMaker::FinalRender); });
        // Still whole: sanitised runs catch a read of freed memory here.
        EXPECT_EQ(used->NumTris(), 1);
        // Still 1, the size when this scene was generated, though the node now has 5.
        EXPECT_EQ(used->GetPPoint(2)->y, 1.0f);
        EXPECT_TRUE(nuIsSceneInUse(used));
    }
    EXPECT_FALSE(nuIsSceneInUse(g.CachedScene(0)));
}
} // namespace
