#include "vxlib/core/vxBase.h"

#include "vxlib/core/vxClassPool.h"
#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// root
//   A
//     B
//     C
//       B
//   D
class vxBaseTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root.SetName("Root");
        Place(a, root, "A");
        Place(ab, a, "B");
        Place(ac, a, "C");
        Place(acb, ac, "X");
        Place(d, root, "D");
    }
    static void Place(vxBase& node, vxBase& parent, char const* name)
    {
        node.Init(&parent, 1);
        node.SetName(name);
    }

    vxBase root;
    vxBase a;
    vxBase ab;
    vxBase ac;
    vxBase acb;
    vxBase d;
};

TEST_F(vxBaseTreeTest, StructureAndPaths)
{
    EXPECT_EQ(root.IsRoot(), 1);
    EXPECT_EQ(acb.Root(), &root);
    EXPECT_EQ(a.NumChildren(), 2);
    EXPECT_EQ(ab.NumChildren(), 0);
    EXPECT_EQ(a.Child(1L), &ac);
    EXPECT_EQ(a.Child(vxString("B")), &ab);
    EXPECT_EQ(a.Child(vxString("Z")), nullptr);

    EXPECT_EQ(root.Path(), "");
    EXPECT_EQ(root.NameAndPath(), "Root");
    EXPECT_EQ(a.Path(), "/");
    EXPECT_EQ(a.NameAndPath(), "/A");
    EXPECT_EQ(acb.Path(), "/A/C/");
    EXPECT_EQ(acb.NameAndPath(), "/A/C/X");
}

TEST_F(vxBaseTreeTest, ChildChecksItsIndex)
{
    std::string const printed = vxCaptured(
        [&]
        {
            EXPECT_EQ(a.Child(2L), nullptr);
            EXPECT_EQ(a.Child(-1L), nullptr);
            EXPECT_EQ(ab.Child(0L), nullptr);
        });
    EXPECT_NE(printed.find("Warning: Child: Index 2 is out of range (2 children)"), std::string::npos);
    EXPECT_NE(printed.find("Warning: Child: Index -1 is out of range"), std::string::npos);
    EXPECT_NE(printed.find("Warning: Child: Index 0 is out of range (0 children)"), std::string::npos);
}

TEST_F(vxBaseTreeTest, NodeByPath)
{
    // Names are unique within a tree, so the second "B" joins from a tree of its own.
    acb.Init(nullptr, 0);
    acb.SetName("B");
    acb.Init(&ac, 1);
    ASSERT_EQ(acb.Name(), "B");
    struct Case
    {
        vxBase* from;
        char const* path;
        vxBase* expected;
    };
    Case const cases[] = {
        {&d, "/A/B", &ab},
        {&d, "/A/C/B", &acb},
        {&d, "A/C", &ac},
        {&d, "/A", &a},
        {&d, "/", nullptr},
        {&d, "", nullptr},
        {&d, "/Root", nullptr},
        {&d, "/A/Q", nullptr},
        {&d, "Q/B", nullptr},
        {&d, "//A", nullptr},
        // A bare name is found in the nearest scope that has it.
        {&ac, "B", &acb},
        {&ab, "B", &ab},
        {&d, "B", nullptr},
        {&root, "A", &a},
        {&acb, "Root", nullptr},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.from->NodeByPath(c.path), c.expected) << c.path << " from " << c.from->Name();
}

TEST_F(vxBaseTreeTest, AHostilePathOfGreatDepthIsWalkedWithoutRecursion)
{
    std::string path;
    for (int i = 0; i < 200000; ++i)
        path += "/A";
    EXPECT_EQ(d.NodeByPath(path.c_str()), nullptr);
}

TEST_F(vxBaseTreeTest, NamesAreUniqueInTheWholeTree)
{
    d.SetName("B");
    EXPECT_EQ(d.Name(), "B_1");
    d.SetName("Root");
    EXPECT_EQ(d.Name(), "Root_1");
    root.SetName("C");
    EXPECT_EQ(root.Name(), "C_1");
    d.SetName("");
    EXPECT_EQ(d.Name(), "_1");
    EXPECT_EQ(root.NameExistsInTree("X", nullptr), 1);
    EXPECT_EQ(root.NameExistsInTree("X", &acb), 0);
    EXPECT_EQ(root.NameExistsInTree("X", &ac), 1);
}

TEST_F(vxBaseTreeTest, NumberedNamesTakeTheFirstFreeNumber)
{
    ab.SetName("Shader 01");
    d.SetName("Shader %02d");
    EXPECT_EQ(d.Name(), "Shader 02");
    acb.SetName("Shader %02d");
    EXPECT_EQ(acb.Name(), "Shader 03");
}

TEST_F(vxBaseTreeTest, SetNameAnnouncesOnlyAChange)
{
    vxMessageProbe probe;
    probe.ListenTo(&d);
    d.SetName("D");
    EXPECT_TRUE(probe.received.empty());
    d.SetName("E");
    ASSERT_EQ(probe.received.size(), 1u);
    EXPECT_EQ(probe.received[0].first, 25003u);
}

TEST_F(vxBaseTreeTest, NextInTreeVisitsEveryNodeOnceInPreOrder)
{
    std::vector<vxBase*> visited;
    for (vxBase* node = &root; node; node = node->NextInTree())
        visited.push_back(node);
    EXPECT_EQ(visited, (std::vector<vxBase*>{&root, &a, &ab, &ac, &acb, &d}));
    EXPECT_EQ(root.NextSibling(), nullptr);
    EXPECT_EQ(acb.NextSibling(), &d);
}

TEST_F(vxBaseTreeTest, CurrentFrameIsZeroWithoutTheRootsParameter)
{
    EXPECT_EQ(acb.GetCurrentFrame(), 0.0);
}

TEST_F(vxBaseTreeTest, CurrentFrameComesFromTheRoot)
{
    class Project : public vxBase
    {
    public:
        Project() { Param(frame, "current_frame", 12.0); }
        double frame;
    } project;
    vxBase child;
    child.Init(&project, 1);
    EXPECT_EQ(child.GetCurrentFrame(), 12.0);
    child.Init(nullptr, 0);
}

TEST_F(vxBaseTreeTest, ContentPathsComeFromTheNearestAncestor)
{
    vxString path("/proj/");
    std::string const printed = vxCaptured([&] { a.SetAbsoluteContentFilePath(path); });
    EXPECT_EQ(printed, "Content path for \"/A\" set to \"/proj/\"\n");
    EXPECT_EQ(acb.AbsoluteContentFilePath(), "/proj/");
    EXPECT_EQ(ab.ParentContentFilePath(), "/proj/");
    EXPECT_EQ(a.ParentContentFilePath(), "");
    EXPECT_EQ(d.AbsoluteContentFilePath(), "");
}

TEST_F(vxBaseTreeTest, ProgressClimbsToTheRootAndReturnsItsAnswer)
{
    class Project : public vxBase
    {
    public:
        long OnChildProgress(vxBase* child, vxString const& text, float progress, float,
                             unsigned char canAbort) override
        {
            from = child;
            said = text.chars;
            fraction = progress;
            abortable = canAbort;
            return 0;
        }
        vxBase* from = nullptr;
        std::string said;
        float fraction = 0;
        unsigned char abortable = 9;
    } project;
    vxBase middle;
    vxBase worker;
    middle.Init(&project, 1);
    worker.Init(&middle, 1);
    EXPECT_EQ(worker.ReportProgress("Eroding", 0.25f, -1.0f), 0);
    EXPECT_EQ(project.from, &worker);
    EXPECT_EQ(project.said, "Eroding");
    EXPECT_EQ(project.fraction, 0.25f);
    EXPECT_EQ(project.abortable, 1);
    worker.ReportProgressNoAbort("Eroding", 0.5f, -1.0f);
    EXPECT_EQ(project.abortable, 0);
    worker.Init(nullptr, 0);
    middle.Init(nullptr, 0);
}

class vxRegisteredTreeTest : public ::testing::Test
{
protected:
    void SetUp() override { vxRegisterTestClasses(); }
};

TEST_F(vxRegisteredTreeTest, NewChildrenAreNumberedAcrossTheTree)
{
    vxBase root;
    vxBase* first = nullptr;
    vxBase* second = nullptr;
    vxBase* nested = nullptr;
    vxCaptured(
        [&]
        {
            first = root.CreateChild("heightfield_shader");
            second = root.CreateChild("heightfield_shader");
            nested = first->CreateChild("heightfield_shader");
        });
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Name(), "Heightfield shader 01");
    EXPECT_EQ(second->Name(), "Heightfield shader 02");
    EXPECT_EQ(nested->Name(), "Heightfield shader 03");
    EXPECT_EQ(first->Parent(), &root);
    EXPECT_EQ(root.NumChildren(), 2);
    vxCaptured([&] { EXPECT_EQ(root.DestroyChild(0L), 1); });
    vxCaptured([&] { EXPECT_EQ(root.DestroyChild(vxString("Heightfield shader 02")), 1); });
    EXPECT_EQ(root.NumChildren(), 0);
}

TEST_F(vxRegisteredTreeTest, DestroyingTheFirstOfThreeMovesTheLastIntoItsPlace)
{
    vxBase root;
    vxBase* third = nullptr;
    vxCaptured(
        [&]
        {
            root.CreateChild("test_node");
            root.CreateChild("test_node");
            third = root.CreateChild("test_node");
            EXPECT_EQ(root.DestroyChild(0L), 1);
        });
    ASSERT_EQ(root.NumChildren(), 2);
    EXPECT_EQ(root.Child(0L), third);
}

TEST_F(vxRegisteredTreeTest, DestroyChildRefusesWhatThePoolRefuses)
{
    vxBase root;
    vxBase direct;
    direct.Init(&root, 1);
    std::string const printed = vxCaptured(
        [&]
        {
            EXPECT_EQ(root.DestroyChild(0L), 0);
            EXPECT_EQ(root.DestroyChild(vxString("nobody")), 0);
            EXPECT_EQ(root.DestroyChild(5L), 0);
        });
    EXPECT_EQ(root.NumChildren(), 1);
    EXPECT_NE(printed.find("DestroyObject: Object has no registered class id!"), std::string::npos);
    direct.Init(nullptr, 0);
}

TEST_F(vxRegisteredTreeTest, ALeanChildSkipsTheFirstCreationHook)
{
    vxBase root;
    vxTestNode* child = nullptr;
    vxCaptured([&] { child = static_cast<vxTestNode*>(root.CreateChildLean("test_node")); });
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->creates, 1);
    EXPECT_EQ(child->firstCreates, 0);
    EXPECT_EQ(root.NumChildren(), 1);
    vxCaptured([&] { root.DestroyChild(0L); });
}
} // namespace
