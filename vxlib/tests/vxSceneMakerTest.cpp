/*
 * Drives scene makers through a small node tree and checks which of them make, in what order and
 * into which scene. The recording maker writes its name into a list owned by the test, so the
 * order of that list is the order of the walk. A second maker carries visibility parameters from
 * their declaration to the flags of a scene. The last test starts from one maker's object file
 * export, where the maker's own answer decides whether a writer is looked up.
 */
#include "vxlib/scene/vxSceneMaker.h"

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiHint.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records every Make in one shared list, and adds a point so that the scene shows it was used.
class vxRecordingMaker : public vxSceneMaker
{
public:
    // The log is borrowed, not owned, so the list must outlive the maker.
    vxRecordingMaker(std::vector<std::string>* log_, long answer_ = 1) : log(log_), answer(answer_) {}

    long Make(vxScene& scene, Context context) override
    {
        log->push_back(Name().chars);
        lastScene = &scene;
        lastContext = context;
        // AddPoint answers the new point's one-based handle, so this holds the number of points in
        // the scene so far, the maker's own included.
        points = scene.AddPoint(vxPoint(vxVector(1.0, 2.0, 3.0)));
        return answer;
    }

    std::vector<std::string>* log;
    long answer;
    vxScene* lastScene = nullptr;
    int lastContext = -1;
    uint32_t points = 0;
};

// Declares the visibility parameters the way a geometry maker does.
class vxVisibleMaker : public vxSceneMaker
{
public:
    // Only the middle default is 0; the parameter test expects it back as visible_to_other_rays.
    vxVisibleMaker() { DeclareVisibilityParams(1, 0, 1); }
    long Make(vxScene& scene, Context) override
    {
        ApplyVisibilityParams(&scene);
        return 1;
    }
};

void Place(vxBase& node, vxBase& parent, char const* name)
{
    node.Init(&parent, 1);
    node.SetName(name);
}

// root
//   A        maker
//   D        disabled maker
//     E      maker
//   N        plain node
//     F      maker
//   G        maker
//     H      maker
class vxChildrenMakeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order of these calls fixes the order of siblings, which the expected lists below
        // rely on; each parent is placed before its children.
        Place(a, root, "A");
        Place(d, root, "D");
        Place(e, d, "E");
        Place(n, root, "N");
        Place(f, n, "F");
        Place(g, root, "G");
        Place(h, g, "H");
        ASSERT_EQ(d.SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
        scene.Init();
    }

    std::vector<std::string> made;
    // Each parent is declared before its children, so destruction in reverse order takes the
    // children away first.
    vxBase root;
    vxRecordingMaker a{&made}, d{&made}, e{&made};
    vxBase n;
    vxRecordingMaker f{&made}, g{&made}, h{&made};
    vxScene scene;
};

TEST_F(vxChildrenMakeTest, RecursiveSkipsDisabledMakersButVisitsTheirChildren)
{
    EXPECT_EQ(d.IsEnabled(), 0);
    EXPECT_EQ(vxSceneMaker::ChildrenMake(&root, scene, vxSceneMaker::InteractivePreview, 1), 1);
    // D is missing but its child E is there, and F is reached through N, which is no maker at all.
    EXPECT_EQ(made, (std::vector<std::string>{"A", "E", "F", "G", "H"}));
    EXPECT_EQ(h.lastScene, &scene);
    EXPECT_EQ(h.lastContext, vxSceneMaker::InteractivePreview);
    // Every maker added into the one scene.
    EXPECT_EQ(h.points, 5u);
    EXPECT_EQ(d.lastScene, nullptr);
}

TEST_F(vxChildrenMakeTest, DirectChildrenOnly)
{
    EXPECT_EQ(vxSceneMaker::ChildrenMake(&root, scene, vxSceneMaker::FinalRender, 0), 1);
    // E, F and H sit one level deeper and are not reached, whether their parent is disabled, plain
    // or a maker.
    EXPECT_EQ(made, (std::vector<std::string>{"A", "G"}));
    EXPECT_EQ(vxSceneMaker::ChildrenMake(&g, scene, vxSceneMaker::FinalRender, 0), 1);
    EXPECT_EQ(made.back(), "H");
    // A null parent has no children to make, which counts as success.
    EXPECT_EQ(vxSceneMaker::ChildrenMake(nullptr, scene, vxSceneMaker::FinalRender, 1), 1);
}

TEST_F(vxChildrenMakeTest, FailingMakersDoNotStopTheWalk)
{
    a.answer = 0;
    vxSceneMaker::ChildrenMake(&root, scene, vxSceneMaker::FinalRender, 1);
    // A is recorded before it answers 0, so the full five are A, E, F, G and H.
    EXPECT_EQ(made.size(), 5u);
}

TEST(vxSceneMakerTest, Parameters)
{
    std::vector<std::string> made;
    vxRecordingMaker maker(&made);
    EXPECT_EQ(maker.IsTrue("is_scene_maker"), 1);
    // Object links ask for scene makers.
    EXPECT_EQ(maker.IsTrue(vxAssertStringFromNodeType(vxNodeTypeObject)), 1);
    long index = -1;
    ASSERT_EQ(maker.FindParam(index, "enable"), 1);
    EXPECT_EQ(maker.ParamType(index), vxParamTypeBool);
    EXPECT_EQ(maker.IsEnabled(), 1);
    EXPECT_EQ(maker.FindParam(index, "visible_to_camera"), 0);

    EXPECT_FALSE(maker.SupportsVariations());
    EXPECT_EQ(maker.NumVariations(), 1);
    EXPECT_EQ(maker.VariationId(), 0);
    maker.SetVariationId(3);
    EXPECT_EQ(maker.VariationId(), 3);
}

TEST(vxSceneMakerTest, VisibilityParameters)
{
    vxVisibleMaker maker;
    struct Expected
    {
        char const* name;
        unsigned char value;
    };
    for (Expected const& x : {Expected{"visible_to_camera", 1}, Expected{"visible_to_other_rays", 0},
                              Expected{"cast_shadows", 1}})
    {
        // 9 is neither expected value, so a GetParam that leaves it untouched fails the
        // comparison.
        unsigned char value = 9;
        EXPECT_EQ(maker.GetParam(x.name, value, vxWhoSystem), 1) << x.name;
        EXPECT_EQ(value, x.value) << x.name;
    }

    vxScene scene;
    scene.Init();
    maker.Make(scene, vxSceneMaker::FinalRender);
    EXPECT_TRUE(scene.IsVisibleToCamera());
    EXPECT_FALSE(scene.IsVisibleInReflections());
    EXPECT_TRUE(scene.CastsShadows());

    // All three values are flipped, so a flag left over from the first Make would show.
    maker.SetParam("visible_to_camera", static_cast<unsigned char>(0), vxWhoUser);
    maker.SetParam("visible_to_other_rays", static_cast<unsigned char>(1), vxWhoUser);
    maker.SetParam("cast_shadows", static_cast<unsigned char>(0), vxWhoUser);
    maker.Make(scene, vxSceneMaker::FinalRender);
    EXPECT_FALSE(scene.IsVisibleToCamera());
    EXPECT_TRUE(scene.IsVisibleInReflections());
    EXPECT_FALSE(scene.CastsShadows());
}

TEST(vxSceneMakerTest, WriteObjectFileMakesTheNodeAloneIntoItsOwnScene)
{
    std::vector<std::string> made;
    vxRecordingMaker failing(&made, 0);
    failing.SetName("failing");
    long result = -1;
    std::string printed = vxCaptured([&] { result = failing.WriteObjectFile("out.kxo", nullptr); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(failing.lastContext, vxSceneMaker::ObjectFileExport);
    // No writer was looked for.
    EXPECT_EQ(printed.find("object_writer_kxo"), std::string::npos) << printed;

    vxRecordingMaker parent(&made);
    parent.SetName("parent");
    vxRecordingMaker child(&made);
    Place(child, parent, "child");
    long frame = 7;
    printed = vxCaptured([&] { parent.WriteObjectFile("out_%d.kxo", &frame); });
    // The child is not in the list: the export calls Make on the node itself and does not walk
    // below it.
    EXPECT_EQ(made, (std::vector<std::string>{"failing", "parent"}));
    // One point means the scene was empty before this maker ran, without the point of the failing
    // one.
    EXPECT_EQ(parent.points, 1u);
    EXPECT_NE(printed.find("object_writer_kxo"), std::string::npos) << printed;
}
} // namespace
