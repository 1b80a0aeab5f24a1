/*
 * Checks the tree that nodes form: paths, names, look-ups, traversal, and the values a node takes
 * from its ancestors. The first group of tests uses a small fixed tree of directly built nodes,
 * the second creates children through the class pool. The last works on trees with long child
 * lists and compares the answers of the name index with those of plain walks over the same tree.
 * Those walks follow the child lists alone, so they stay correct whatever the index holds. Names
 * are unique when they are set, but moving a node renames nothing, and several tests depend on
 * that difference.
 */
#include "vxlib/core/vxBase.h"

#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxUndo.h"
#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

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
        // This node cannot be called B at this point, because a second B set within one tree would
        // become B_1. The test of paths renames it while it is detached.
        Place(acb, ac, "X");
        Place(d, root, "D");
    }
    // The node joins the tree before it is named, so the name is checked against the nodes already
    // there.
    static void Place(vxBase& node, vxBase& parent, char const* name)
    {
        node.Init(&parent, 1);
        node.SetName(name);
    }

    // Parents are declared before their children. Members are destroyed in reverse order, so each
    // child is gone before its parent and no parent dies with directly built nodes in its list.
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

    // The root's name is not part of any path below it, so A is "/A" and not "/Root/A". Path gives
    // what stands before the name: "/A/C/" for a node whose NameAndPath is "/A/C/X". For the root
    // itself the path is empty and the name has no slash.
    EXPECT_EQ(root.Path(), "");
    EXPECT_EQ(root.NameAndPath(), "Root");
    EXPECT_EQ(a.Path(), "/");
    EXPECT_EQ(a.NameAndPath(), "/A");
    EXPECT_EQ(acb.Path(), "/A/C/");
    EXPECT_EQ(acb.NameAndPath(), "/A/C/X");
}

// An index outside the list, negative ones included, gives null and a warning with the index and
// the number of children. An unknown name, as in the test above, simply gives null.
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
    // A path with a leading slash starts at the root, and the root's own name is not a step of it,
    // so "/Root" finds nothing. Without the slash the first name is looked for from the asking
    // node outwards: "A/C" from D finds A beside D and then C below it. From D a bare "B" gives
    // null although the tree has two, since both lie deeper than the scopes D can see.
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
    // The path has 200000 steps, enough to exhaust the stack if each took a call of its own. The
    // answer is null because A has no child named A.
    for (int i = 0; i < 200000; ++i)
        path += "/A";
    EXPECT_EQ(d.NodeByPath(path.c_str()), nullptr);
}

TEST_F(vxBaseTreeTest, NamesAreUniqueInTheWholeTree)
{
    // A name that is taken gets "_1" appended, wherever in the tree the other holder is, the root
    // included. An empty name is not accepted either and becomes "_1".
    d.SetName("B");
    EXPECT_EQ(d.Name(), "B_1");
    d.SetName("Root");
    EXPECT_EQ(d.Name(), "Root_1");
    root.SetName("C");
    EXPECT_EQ(root.Name(), "C_1");
    d.SetName("");
    EXPECT_EQ(d.Name(), "_1");
    EXPECT_EQ(root.NameExistsInTree("X", nullptr), 1);
    // The second argument leaves out one node, not its subtree. Without acb the name X is free,
    // but leaving out its parent ac still finds it.
    EXPECT_EQ(root.NameExistsInTree("X", &acb), 0);
    EXPECT_EQ(root.NameExistsInTree("X", &ac), 1);
}

TEST_F(vxBaseTreeTest, NumberedNamesTakeTheFirstFreeNumber)
{
    // "Shader 01" was set as plain text, yet it counts as number 1, so the first node asking with
    // the pattern gets 02 and the next one 03.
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
    // D already has this name, so no message may be sent.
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
    // NextSibling climbs when a node is the last in its list. This node is the only child of C,
    // and C is the last child of A, so the answer is A's next sibling, D.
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
        // Declares the parameter under the name that GetCurrentFrame looks for, bound to the
        // member below, with 12.0 as its starting value.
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
    // The path was set on A only. Nodes at any depth below inherit it, while D, on another branch,
    // gets an empty one. ParentContentFilePath leaves out the node itself, so A does not see its
    // own.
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
        // Starts at a value that is neither 0 nor 1, so the checks below can pass only if the call
        // has set it.
        unsigned char abortable = 9;
    } project;
    vxBase middle;
    vxBase worker;
    middle.Init(&project, 1);
    worker.Init(&middle, 1);
    // The root is told about the worker that reported, not about the node in between, and its
    // answer of 0 comes back to the worker. A root that does not override the hook answers 1.
    EXPECT_EQ(worker.ReportProgress("Eroding", 0.25f, -1.0f), 0);
    EXPECT_EQ(project.from, &worker);
    EXPECT_EQ(project.said, "Eroding");
    EXPECT_EQ(project.fraction, 0.25f);
    EXPECT_EQ(project.abortable, 1);
    worker.ReportProgressNoAbort("Eroding", 0.5f, -1.0f);
    EXPECT_EQ(project.abortable, 0);
    // Detached from the innermost outwards, so no node still has a child or a parent when the
    // destructors run.
    worker.Init(nullptr, 0);
    middle.Init(nullptr, 0);
}

// For tests that create children by class name, which needs the classes to be registered first.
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
    // The number is counted over the whole tree and not per parent, which is why the nested node
    // gets 03 although it is the first child of its parent.
    EXPECT_EQ(first->Name(), "Heightfield shader 01");
    EXPECT_EQ(second->Name(), "Heightfield shader 02");
    EXPECT_EQ(nested->Name(), "Heightfield shader 03");
    EXPECT_EQ(first->Parent(), &root);
    EXPECT_EQ(root.NumChildren(), 2);
    vxCaptured([&] { EXPECT_EQ(root.DestroyChild(0L), 1); });
    vxCaptured([&] { EXPECT_EQ(root.DestroyChild(vxString("Heightfield shader 02")), 1); });
    EXPECT_EQ(root.NumChildren(), 0);
}

// Removal fills the gap with the last child instead of shifting the rest: a list of 1, 2, 3
// becomes 3, 2. An index kept from before a DestroyChild may therefore point to another node.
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

// When the pool refuses, DestroyChild returns 0 and the child stays in the list. An unknown name
// and an index out of range also give 0.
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

// Trees wide enough that look-ups by name go through the tree's index rather than a scan.
class vxNameIndexTest : public ::testing::Test
{
protected:
    // Has to stay above the size up to which a child list is simply scanned, or these tests would
    // no longer reach the index.
    static constexpr int kWide = 20;

    void SetUp() override
    {
        vxRegisterTestClasses();
        first.SetName("First");
        second.SetName("Second");
    }
    void TearDown() override
    {
        vxCaptured(
            [&]
            {
                // Loose nodes are in no child list, so emptying the two tops would not reach them.
                for (vxBase* node : loose)
                    vxClasses.DestroyObject(node);
                // Index 0 is destroyed until the list is empty, since another child takes its
                // place each time. The loop ends only if the pool accepts each child, so tests
                // must not leave a directly built node below either top.
                for (vxBase* top : {&first, &second})
                    while (top->NumChildren() > 0)
                        top->DestroyChild(0L);
            });
    }

    // Without a name the node keeps the numbered one given at creation, such as "Test node 01". A
    // name goes through SetName, so the result can carry a suffix; tests that depend on the exact
    // name compare it afterwards.
    vxBase* Create(vxBase& parent, char const* name = nullptr)
    {
        vxBase* node = nullptr;
        vxCaptured([&] { node = parent.CreateChild("test_node"); });
        if (node && name)
            node->SetName(name);
        return node;
    }
    // A group of kWide children named prefix0, prefix1 and so on.
    vxBase* Group(vxBase& parent, char const* name, char const* prefix)
    {
        vxBase* group = Create(parent, name);
        for (int i = 0; i < kWide; ++i)
            Create(*group, (prefix + std::to_string(i)).c_str());
        return group;
    }

    vxBase first;
    vxBase second;
    // Nodes that keep a parent but are held in no list, destroyed at the end.
    std::vector<vxBase*> loose;
};

// What the naming and look-up rules answer when worked out by walking the tree.
bool WalkFinds(vxBase const& top, std::string const& name, vxBase const* except)
{
    if (&top != except && name == top.Name().chars)
        return true;
    for (long i = 0; i < top.NumChildren(); ++i)
        if (WalkFinds(*top.Child(i), name, except))
            return true;
    return false;
}

// Looks at direct children only and takes the first in list order, which decides between siblings
// of the same name.
vxBase* FirstChildNamed(vxBase const& parent, std::string const& name)
{
    for (long i = 0; i < parent.NumChildren(); ++i)
        if (name == parent.Child(i)->Name().chars)
            return parent.Child(i);
    return nullptr;
}

// Works out what SetName should give for a plain name. With A and A_1 both taken by other nodes, A
// becomes A_1 and then A_1_1. The node's own name does not count as taken.
std::string WalkUniqueName(vxBase const& node, std::string name)
{
    if (name.empty())
        name = "_1";
    while (WalkFinds(*node.Root(), name, &node))
        name += "_1";
    return name;
}

std::string WalkNumberedName(vxBase const& node, std::string const& stem)
{
    for (long number = 1;; ++number)
    {
        // Numbers are padded to two digits: 5 gives "05" and 101 stays "101". The text is copied
        // into the string before the temporary vxString goes.
        std::string const name = stem + vxString().SetInt(number, "%02d").chars;
        if (!WalkFinds(*node.Root(), name, &node))
            return name;
    }
}

// Lists the node before its children and reaches listed children only, so a node that merely
// points to a parent is not found.
void Gather(vxBase* top, std::vector<vxBase*>& nodes)
{
    nodes.push_back(top);
    for (long i = 0; i < top->NumChildren(); ++i)
        Gather(top->Child(i), nodes);
}

// Every name of the tree, and the names it once had, are found exactly where a walk finds them.
void ExpectIndexAgreesWithWalk(vxBase& top, std::vector<std::string> const& names)
{
    std::vector<vxBase*> nodes;
    Gather(&top, nodes);
    std::vector<std::string> asked = names;
    for (vxBase* node : nodes)
        asked.emplace_back(node->Name().chars);
    for (std::string const& name : asked)
    {
        ASSERT_EQ(top.NameExistsInTree(name.c_str(), nullptr) == 1, WalkFinds(top, name, nullptr))
            << name << " in " << top.Name();
        for (vxBase* node : nodes)
        {
            // Nodes without children are passed over, as there is nothing to find below them.
            if (node->NumChildren() == 0)
                continue;
            ASSERT_EQ(node->Child(vxString(name.c_str())), FirstChildNamed(*node, name))
                << name << " below " << node->NameAndPath();
        }
    }
}

TEST_F(vxNameIndexTest, ARenamedNodeFreesItsOldName)
{
    vxBase* group = Group(first, "Group", "N");
    vxBase* renamed = group->Child(vxString("N3"));
    renamed->SetName("Renamed");
    // The new node gets exactly N3, which shows that the rename released the name. A stale entry
    // would have turned it into N3_1.
    vxBase* fresh = Create(*group, "N3");
    EXPECT_EQ(fresh->Name(), "N3");
    EXPECT_EQ(group->Child(vxString("N3")), fresh);
    EXPECT_EQ(first.NodeByPath("/Group/Renamed"), renamed);
    EXPECT_EQ(Create(first, "Renamed")->Name(), "Renamed_1");

    // The name parameter, as an undo or a read sets it, follows the same rule.
    long index = 0;
    ASSERT_EQ(renamed->FindParam(index, "name"), 1);
    // Setting the parameter must update the index and apply the uniqueness rule just as SetName
    // does. N3 belongs to the new node by now, so the result is N3_1.
    renamed->SetParam(index, vxString("N3"), vxWhoSystem);
    EXPECT_EQ(renamed->Name(), "N3_1");
    ExpectIndexAgreesWithWalk(first, {"N3", "Renamed", "N3_1"});
}

TEST_F(vxNameIndexTest, AMovedSubtreeTakesItsNamesToTheOtherRoot)
{
    vxBase* group = Group(first, "Group", "M");
    Group(second, "Other", "M");
    // Moving renames nothing, so the second tree now holds each M name twice.
    group->Init(&second, 1);
    EXPECT_EQ(group->Root(), &second);
    EXPECT_EQ(first.NodeByPath("/Group/M1"), nullptr);
    EXPECT_EQ(second.NodeByPath("/Group/M1"), group->Child(vxString("M1")));
    EXPECT_EQ(first.NameExistsInTree("M1", nullptr), 0);

    // Twins among siblings: the one earlier in the list is found, also after places change.
    vxBase* original = group->Child(vxString("M3"));
    vxBase* twin = second.Child(vxString("Other"))->Child(vxString("M3"));
    twin->Init(group, 1);
    EXPECT_EQ(group->Child(vxString("M3")), original);
    // The twin joined at the end of the list, behind the original at index 3. Destroying the child
    // at index 0 moves the twin to the front, so the same look-up now has to give the other node.
    vxCaptured([&] { EXPECT_EQ(group->DestroyChild(0L), 1); });
    EXPECT_EQ(group->Child(0L), twin);
    EXPECT_EQ(group->Child(vxString("M3")), twin);

    // M1 left the first tree with the group, so it is free there. In the second tree it is taken
    // twice, and a new node gets M1_1.
    vxBase* left = Create(first, "M1");
    EXPECT_EQ(left->Name(), "M1");
    vxBase* joined = Create(second, "M1");
    EXPECT_EQ(joined->Name(), "M1_1");
    ExpectIndexAgreesWithWalk(first, {"Group", "M1", "M5"});
    ExpectIndexAgreesWithWalk(second, {"Group", "M1", "M5"});

    // And back, below a node of the first tree.
    group->Init(left, 1);
    EXPECT_EQ(first.NodeByPath("/M1/Group/M7"), group->Child(vxString("M7")));
    // Only the moved group's M7 has left; the one below Other still holds the name, hence the
    // suffix. No other node in the second tree is called Group, so that name is free again.
    EXPECT_EQ(Create(second, "M7")->Name(), "M7_1");
    EXPECT_EQ(Create(second, "Group")->Name(), "Group");
    ExpectIndexAgreesWithWalk(first, {"Group", "M1", "M7_1"});
    ExpectIndexAgreesWithWalk(second, {"Group", "M1", "M7_1"});
}

TEST_F(vxNameIndexTest, ATreeThatJoinsAnotherAndLeavesAgainKnowsItsNamesAsTheyAre)
{
    vxBase* group = Group(first, "Group", "L");
    group->Init(nullptr, 0);
    // Detached, the group belongs to no tree that TearDown empties, so the list has to take it. It
    // is removed from the list as soon as it joins the second tree, or it would be destroyed
    // twice.
    loose.push_back(group);
    // Makes the group answer look-ups as a root of its own. The changes that follow happen while
    // it is part of another tree, so whatever was remembered from this moment must not come back
    // when it leaves again.
    EXPECT_EQ(group->NameExistsInTree("L2", nullptr), 1);
    EXPECT_EQ(group->Child(vxString("L2"))->Root(), group);

    group->Init(&second, 1);
    loose.pop_back();
    group->Child(vxString("L2"))->SetName("Changed");
    vxCaptured([&] { EXPECT_EQ(group->DestroyChild(vxString("L3")), 1); });
    Create(*group, "Added");
    EXPECT_EQ(Create(second, "Changed")->Name(), "Changed_1");

    group->Init(nullptr, 0);
    loose.push_back(group);
    ExpectIndexAgreesWithWalk(*group, {"L2", "L3", "Changed", "Added"});
    ExpectIndexAgreesWithWalk(second, {"L2", "L3", "Changed", "Added", "Group"});
}

TEST_F(vxNameIndexTest, ADestroyedNodeFreesItsNameAndItsSubtreesNames)
{
    vxBase* group = Group(first, "Group", "D");
    // D2 gets a grandchild level of twenty E names, so its destruction has to release names two
    // levels down and not just its own.
    Group(*group->Child(vxString("D2")), "Inner", "E");
    vxCaptured([&] { EXPECT_EQ(group->DestroyChild(vxString("D2")), 1); });
    EXPECT_EQ(Create(first, "D2")->Name(), "D2");
    EXPECT_EQ(Create(first, "Inner")->Name(), "Inner");
    EXPECT_EQ(Create(first, "E4")->Name(), "E4");
    ExpectIndexAgreesWithWalk(first, {"D2", "Inner", "E4", "E5"});

    // A node destroyed by its owner rather than through its parent leaves all the same.
    vxBase* loose = group->Child(vxString("D7"));
    vxCaptured([&] { vxClasses.DestroyObject(loose); });
    EXPECT_EQ(group->Child(vxString("D7")), nullptr);
    EXPECT_EQ(Create(*group, "D7")->Name(), "D7");
    ExpectIndexAgreesWithWalk(first, {"D7"});
}

TEST_F(vxNameIndexTest, NumberedNamesReuseAFreedNumber)
{
    std::vector<vxBase*> made;
    for (int i = 0; i < kWide; ++i)
        made.push_back(Create(first));
    EXPECT_EQ(made.back()->Name(), "Test node 20");

    // Frees number 05, and the next line frees 12. New nodes take the lowest free number, so they
    // get 05, 12 and only then 21. The pointer made[4] is dead from here on.
    vxCaptured([&] { vxClasses.DestroyObject(made[4]); });
    made[11]->SetName("Renamed");
    EXPECT_EQ(Create(first)->Name(), "Test node 05");
    EXPECT_EQ(Create(first)->Name(), "Test node 12");
    EXPECT_EQ(Create(first)->Name(), "Test node 21");

    // A node asking again may keep its own number, and only the printed form counts as taken.
    made[2]->SetName("Test node %02d");
    EXPECT_EQ(made[2]->Name(), "Test node 03");
    // This releases 01, and the next line releases 02. The new names do not block any number:
    // "022" is not the printed form of 22, and "2" is not that of 2, so the three new nodes get
    // 01, 02 and 22.
    made[0]->SetName("Test node 022");
    made[1]->SetName("Test node 2");
    EXPECT_EQ(Create(first)->Name(), "Test node 01");
    EXPECT_EQ(Create(first)->Name(), "Test node 02");
    EXPECT_EQ(Create(first)->Name(), "Test node 22");
    // A stem that ends in a digit shares names with a shorter one.
    made[9]->SetName("Test node 1%02d");
    EXPECT_EQ(made[9]->Name(), "Test node 101");
    made[9]->SetName("Free");
    EXPECT_EQ(Create(first, "Test node 1%02d")->Name(), "Test node 101");
}

TEST_F(vxNameIndexTest, UndoingARenameOrADeleteRestoresTheName)
{
    struct Change
    {
        vxBase* node;
        long index;
        std::string old;
    };
    static std::vector<Change> changes;
    changes.clear();
    vxUndoNodeParamString = [](vxBase* node, long index, vxString const& old, vxBase*) {
        changes.push_back({node, index, old.chars});
    };
    // Removes the hook however the test ends, also when an ASSERT returns early. Without it, later
    // tests would still record into the static list.
    struct Uninstall
    {
        ~Uninstall() { vxUndoNodeParamString = nullptr; }
    } uninstall;

    vxBase* group = Group(first, "Group", "U");
    vxBase* node = group->Child(vxString("U4"));
    long index = 0;
    ASSERT_EQ(node->FindParam(index, "name"), 1);
    node->SetParam(index, vxString("Renamed"), vxWhoUser);
    // The hook was already installed while the group's nodes were created and named, yet only this
    // one change is recorded, so SetName on its own does not reach it.
    ASSERT_EQ(changes.size(), 1u);
    // Undo, then redo.
    node->SetParam(changes[0].index, vxString(changes[0].old.c_str()), vxWhoSystem);
    EXPECT_EQ(node->Name(), "U4");
    EXPECT_EQ(group->Child(vxString("U4")), node);
    EXPECT_EQ(group->Child(vxString("Renamed")), nullptr);
    node->SetParam(index, vxString("Renamed"), vxWhoSystem);
    EXPECT_EQ(group->Child(vxString("Renamed")), node);

    // A delete is undone by reading back what was written of the node before it went.
    Group(*node, "Below", "V");
    // Written before the node is destroyed, with its subtree. The chunk is wrapped in an element
    // whose name is passed to ReadXMLBuffer as the one to read.
    std::string const clip =
        std::string("<clip>\n") + node->GetXMLChunk("\t", true, nullptr).chars + "</clip>\n";
    vxCaptured([&] { EXPECT_EQ(group->DestroyChild(vxString("Renamed")), 1); });
    vxCaptured([&] { EXPECT_EQ(group->ReadXMLBuffer(clip.c_str(), "clip"), 1); });
    // The path finds the node only if it came back without a suffix, which requires the deletion
    // to have released its name and the names below it. The old pointer node must not be used any
    // more.
    vxBase* restored = first.NodeByPath("/Group/Renamed");
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(first.NodeByPath("/Group/Renamed/Below/V9"), restored->Child(0L)->Child(vxString("V9")));
    ExpectIndexAgreesWithWalk(first, {"Renamed", "Renamed_1", "Below", "V9", "V9_1"});
}

// Random creations, renames, moves within and between two trees, detachments and destructions,
// each checked against the rules worked out by walking the trees.
TEST_F(vxNameIndexTest, RandomEditsKeepTheIndexTrue)
{
    // The seed is fixed and the standard defines this generator's sequence, so a failing step can
    // be repeated. Taking the remainder keeps the picks the same across libraries, which a
    // distribution would not promise. The count must not be zero; the two tops keep the node list
    // from being empty.
    std::mt19937 random(1234);
    auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    auto gather = [&]
    {
        std::vector<vxBase*> nodes;
        Gather(&first, nodes);
        Gather(&second, nodes);
        return nodes;
    };
    // Chosen to collide: A with A_1 and its suffixed forms, the plain "Test node 03" with the
    // numbers given at creation, and an empty name.
    std::vector<std::string> const wanted = {"A",         "A_1", "B", "", "Test node 03", "Test node %02d",
                                             "Group %02d"};
    std::vector<std::string> const asked = {"A", "A_1", "A_1_1", "B", "_1", "Test node 03", "Group 01"};

    for (int step = 0; step < 400; ++step)
    {
        // Gathered anew in each step, because the step before may have destroyed nodes.
        std::vector<vxBase*> nodes = gather();
        vxBase* node = nodes[pick(nodes.size())];
        // Parents near the tops, so that lists grow past the size that is scanned.
        vxBase* near = nodes[pick(std::min<std::size_t>(6, nodes.size()))];
        // Of ten values, 0 to 3 create, 4 and 5 rename, 6 and 7 move, 8 takes a node out of its
        // list and 9 destroys. With fewer than eight nodes a step creates whatever was picked. The
        // last three kinds need a registered node, which keeps them off the two tops. A move may
        // pick a target below the node itself; Init then refuses and prints, and the checks must
        // hold on the unchanged tree.
        std::size_t const op = pick(10);
        SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op));
        if (op < 4 || nodes.size() < 8)
            Create(*near);
        else if (op < 6)
        {
            std::string const name = wanted[pick(wanted.size())];
            std::size_t const length = name.size();
            bool const numbered = length >= 4 && name.compare(length - 4, 4, "%02d") == 0;
            // Worked out before the rename, while the tree is still in its old state. A node's
            // present name is kept as it is; otherwise the ending decides. "Test node %02d" has 14
            // characters, so the stem is the first 10.
            std::string const expected = name == node->Name().chars ? name
                                         : numbered ? WalkNumberedName(*node, name.substr(0, length - 4))
                                                    : WalkUniqueName(*node, name);
            node->SetName(name.c_str());
            ASSERT_EQ(node->Name(), expected.c_str());
        }
        else if (op < 8 && node->IsRegistered())
            vxCaptured([&] { node->Init(near, 1); });
        else if (op == 8 && node->IsRegistered() && loose.size() < 4)
        {
            // Its parent is a top, which lives through the test, and lists it no longer.
            node->Init(node->Parent() == &first ? &second : &first, 0);
            // The node is now out of reach for Gather, so later steps cannot pick it. The list is
            // what lets it be placed again or destroyed at the end.
            loose.push_back(node);
        }
        else if (op == 9 && node->IsRegistered())
            vxCaptured([&] { vxClasses.DestroyObject(node); });
        if (!loose.empty() && pick(4) == 0)
        {
            // The operation above may have destroyed nodes, so the earlier list cannot be used. A
            // loose node and its subtree are not in the new one, so the target can never lie below
            // the node being placed.
            nodes = gather();
            loose.back()->Init(nodes[pick(nodes.size())], 1);
            loose.pop_back();
        }
        // Loose nodes still point to a top as their parent, but the walk does not reach them. The
        // index must therefore not count their names either.
        ExpectIndexAgreesWithWalk(first, asked);
        ExpectIndexAgreesWithWalk(second, asked);
        if (HasFatalFailure())
            return;
    }
}
} // namespace
