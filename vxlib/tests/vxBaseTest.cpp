/*
 * Checks how a node behaves from construction to destruction: its standard parameters, the hooks
 * that creation runs, the messages and parent links during teardown, undo recording, and the
 * report object that can be attached to a node. Nodes come about in two ways here, and the
 * difference drives much of the code. Those made through vxClasses are registered and go back
 * through DestroyObject, while those built directly have class id -1 and are refused by the pool.
 * Calls that print are wrapped in vxCaptured, which runs a function and hands back its output as a
 * string for the test to search.
 */
#include "vxlib/core/vxBase.h"

#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxParamReport.h"
#include "vxlib/core/vxUndo.h"
#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace
{
// The registration is repeated before each test, since creation by class name depends on it. The
// undo hook is global, so it is cleared afterwards; otherwise the function one test installs would
// still be called by the tests that follow.
class vxBaseTest : public ::testing::Test
{
protected:
    void SetUp() override { vxRegisterTestClasses(); }
    void TearDown() override { vxUndoNodeCreation = nullptr; }
};

TEST_F(vxBaseTest, FreshNodeHasTheSixStandardEntries)
{
    vxBase node;
    ASSERT_EQ(node.NumParams(), 6);
    struct Expected
    {
        char const* name;
        vxParamType type;
    };
    // The order matters as much as the content, because parameters are addressed by index. Two of
    // the entries have an empty name, so they can be told apart only by position and type.
    Expected const expected[] = {
        {"name", vxParamTypeString},           {"", static_cast<vxParamType>(2009)},
        {"gui_use_node_pos", vxParamTypeBool}, {"gui_node_pos", vxParamTypeVector},
        {"gui_group", vxParamTypeFile},        {"", static_cast<vxParamType>(2010)},
    };
    for (long i = 0; i < 6; ++i)
    {
        EXPECT_EQ(node.ParamName(i), expected[i].name) << i;
        EXPECT_EQ(node.ParamType(i), expected[i].type) << i;
    }
    vxFile group;
    // Index 4 is gui_group in the table above. The entry holds a link to a node, not an ordinary
    // file name, and is hidden.
    ASSERT_EQ(node.GetParam(4L, group, vxWhoSystem), 1);
    EXPECT_TRUE(group.IsNodeLink());
    EXPECT_TRUE(group.IsHidden());
    EXPECT_EQ(node.RegisteredClassId(), -1);
    EXPECT_EQ(node.IsRegistered(), 0);
    EXPECT_EQ(node.RegisteredClassName(), "UNREGISTERED_CLASS");
}

// Creation through the pool calls the creation hook in both forms, but the first-creation hook
// only in the full form. The lean node therefore ends with creates at 1 and firstCreates at 0.
TEST_F(vxBaseTest, RegistryCreationRunsTheHooksItShould)
{
    vxTestNode* fresh = nullptr;
    vxTestNode* lean = nullptr;
    vxCaptured(
        [&]
        {
            fresh = static_cast<vxTestNode*>(vxClasses.CreateObject("test_node", nullptr, 1));
            lean = static_cast<vxTestNode*>(vxClasses.CreateObjectLean("test_node", nullptr, 1));
        });
    // The null checks stand outside the lambda because a failed ASSERT leaves only the function it
    // is in. Inside, it would end the lambda and the test would go on to use a null pointer.
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(lean, nullptr);
    EXPECT_EQ(fresh->creates, 1);
    EXPECT_EQ(fresh->firstCreates, 1);
    EXPECT_EQ(lean->creates, 1);
    EXPECT_EQ(lean->firstCreates, 0);
    EXPECT_EQ(fresh->RegisteredClassName(), "test_node");
    EXPECT_EQ(fresh->IsRegistered(), 1);
    vxCaptured(
        [&]
        {
            vxClasses.DestroyObject(fresh);
            vxClasses.DestroyObject(lean);
        });
}

// The probe starts listening only after the tree is complete, so it records nothing from creation.
// A node receives both of its messages before its first child receives one, and a whole branch is
// finished before the next sibling begins: parent, first, grandchild, second.
TEST_F(vxBaseTest, DestroyingAParentTellsEachNodeDepthFirst)
{
    vxMessageProbe probe;
    vxBase* parent = nullptr;
    vxBase* first = nullptr;
    vxBase* grandchild = nullptr;
    vxBase* second = nullptr;
    vxCaptured(
        [&]
        {
            parent = vxClasses.CreateObject("test_node", nullptr, 1);
            first = parent->CreateChild("test_node");
            grandchild = first->CreateChild("test_node");
            second = parent->CreateChild("test_node");
        });
    for (vxBase* node : {parent, first, grandchild, second})
        probe.ListenTo(node);

    vxCaptured([&] { EXPECT_EQ(vxClasses.DestroyObject(parent), 1); });

    using Message = std::pair<unsigned long, void*>;
    // The nodes are gone by the time of the comparison. Their pointers serve as plain addresses
    // and must not be dereferenced.
    std::vector<Message> const expected = {
        {25001, parent},     {25002, parent},     {25001, first},  {25002, first},
        {25001, grandchild}, {25002, grandchild}, {25001, second}, {25002, second},
    };
    EXPECT_EQ(probe.received, expected);
}

// Destroys another node when the one it listens to is about to go.
class Executioner : public Brumm::BRMessenger
{
public:
    void ReceiveAMessage(Brumm::BRMessenger*, Brumm::BRMessage& message) override
    {
        // The victim is cleared before DestroyObject runs, not after. A message that arrives while
        // that call is still at work then finds null and cannot start a second destruction.
        if (message.GetID() == vxMsgNodePreDestroy && victim)
            vxClasses.DestroyObject(std::exchange(victim, nullptr));
    }
    vxBase* victim = nullptr;
};

// Teardown has to cope with a child list that changes under it. The parent has three children, and
// telling the first that it is about to go makes the second disappear before the parent has
// reached it.
TEST_F(vxBaseTest, AChildDestroyedByASiblingDuringTeardownIsNotDestroyedTwice)
{
    vxBase* parent = nullptr;
    vxBase* first = nullptr;
    Executioner executioner;
    vxCaptured(
        [&]
        {
            parent = vxClasses.CreateObject("test_node", nullptr, 1);
            first = parent->CreateChild("test_node");
            executioner.victim = parent->CreateChild("test_node");
            parent->CreateChild("test_node");
        });
    executioner.ListenTo(first);
    std::string const printed = vxCaptured([&] { vxClasses.DestroyObject(parent); });
    EXPECT_EQ(executioner.victim, nullptr);
    // The parent, the executioner's target and the victim, then the last child: four in all.
    size_t destroyed = 0;
    // Counts the lines printed for destroyed nodes. Searching on from at + 1 steps past the match
    // just found, so the loop ends when no further one exists.
    for (size_t at = printed.find("destroying "); at != std::string::npos;
         at = printed.find("destroying ", at + 1))
        ++destroyed;
    EXPECT_EQ(destroyed, 4u);
}

TEST_F(vxBaseTest, UserCreateRecordsUndoOnlyWhenAsked)
{
    // A lambda without captures can still reach static variables, which is why these two are
    // static. They outlive the test, so both are reset before use.
    static std::vector<vxBase*> recorded;
    static int calls = 0;
    recorded.clear();
    calls = 0;
    vxUndoNodeCreation = [](std::vector<vxBase*>& nodes)
    {
        ++calls;
        recorded = nodes;
    };
    vxBase node;
    EXPECT_EQ(node.UserCreate(0), 1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node.UserCreate(1), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(recorded, std::vector<vxBase*>{&node});
}

// With middle below top, placing top below middle would close a loop, and a walk up to the root
// would never end. Init answers 0, prints an error and leaves top as it was, still a root.
TEST_F(vxBaseTest, InitRefusesToPlaceANodeBelowItself)
{
    vxBase top;
    vxBase middle;
    middle.Init(&top, 1);
    std::string const out = vxCaptured([&] { EXPECT_EQ(top.Init(&middle, 1), 0); });
    EXPECT_NE(out.find("ERROR: Init: A node cannot be placed below itself!"), std::string::npos);
    EXPECT_EQ(top.Parent(), nullptr);
    EXPECT_EQ(top.Root(), &top);
    middle.Init(nullptr, 0);
}

TEST_F(vxBaseTest, ANodeMovedToAnotherParentLeavesTheFirstList)
{
    vxBase a;
    vxBase b;
    vxBase child;
    // Placing a node twice below the same parent lists it once. Placing it below another takes it
    // out of the first list, so a node is never a child in two lists.
    child.Init(&a, 1);
    child.Init(&a, 1);
    EXPECT_EQ(a.NumChildren(), 1);
    child.Init(&b, 1);
    EXPECT_EQ(a.NumChildren(), 0);
    EXPECT_EQ(b.NumChildren(), 1);
    EXPECT_EQ(child.Parent(), &b);
    child.Init(nullptr, 0);
}

TEST_F(vxBaseTest, AChildDeletedDirectlyLeavesItsParentsList)
{
    vxBase parent;
    auto first = std::make_unique<vxBase>();
    vxBase second;
    first->Init(&parent, 1);
    second.Init(&parent, 1);
    // The destructor takes the node out of its parent's list, and the remaining child is then
    // found at index 0.
    first.reset();
    ASSERT_EQ(parent.NumChildren(), 1);
    EXPECT_EQ(parent.Child(0L), &second);
    second.Init(nullptr, 0);
}

// A node placed below another without joining its list must not keep a dead parent, however often
// it was placed and whichever dies first.
TEST_F(vxBaseTest, ANodePlacedWithoutAListEntryForgetsItsParentWhenTheParentDies)
{
    vxBase child;
    auto parent = std::make_unique<vxBase>();
    auto other = std::make_unique<vxBase>();
    // The second argument of Init decides whether the node joins the parent's child list; with 0
    // it only gets the parent pointer. The child is placed below one parent and then twice below
    // another, so the link to the first must be dropped and the repeated one must not be left
    // behind in part.
    child.Init(other.get(), 0);
    child.Init(parent.get(), 0);
    child.Init(parent.get(), 0);
    EXPECT_EQ(child.Parent(), parent.get());
    EXPECT_EQ(parent->NumChildren(), 0);
    other.reset();
    EXPECT_EQ(child.Parent(), parent.get());
    parent.reset();
    EXPECT_EQ(child.Parent(), nullptr);
    EXPECT_EQ(child.Root(), &child);

    // Dying first, the placed node leaves no trace in the parent.
    vxBase keeper;
    {
        vxBase placed;
        placed.Init(&keeper, 0);
    }
    vxBase later;
    later.Init(&keeper, 1);
    EXPECT_EQ(keeper.NumChildren(), 1);
    later.Init(nullptr, 0);
}

// A dying parent asks the pool to destroy its listed children. This child was built directly, so
// the pool refuses it with a message, and the child must end up with no parent instead of a
// pointer to a dead one.
TEST_F(vxBaseTest, AChildThePoolRefusesSurvivesItsParentAsARoot)
{
    vxBase child;
    auto parent = std::make_unique<vxBase>();
    child.Init(parent.get(), 1);
    std::string const out = vxCaptured([&] { parent.reset(); });
    EXPECT_NE(out.find("DestroyObject: Object has no registered class id!"), std::string::npos);
    EXPECT_EQ(child.Parent(), nullptr);
}

// Notes each call in order. The node pointers are kept for comparison only, since the node is on
// its way out when OnObjectDestroy runs.
class RecordingReport : public vxParamReport
{
public:
    void OnObjectParamChanged(vxBase* node, long index, vxBase* who) override
    {
        changes.push_back({node, index, who});
    }
    void OnObjectDestroy(vxBase* node) override { destroyed.push_back(node); }

    struct Change
    {
        vxBase* node;
        long index;
        vxBase* who;
        bool operator==(Change const&) const = default;
    };
    std::vector<Change> changes;
    std::vector<vxBase*> destroyed;
};

TEST_F(vxBaseTest, TheReportHearsEveryChangeAndTheDestruction)
{
    RecordingReport report;
    auto node = std::make_unique<vxTestNode>();
    node->AttachParamReport(&report);
    node->SetParam(vxTestNode::kCount, 9L, vxWhoUser);
    // The same value is set again on purpose: the report is called for each SetParam, even when
    // the value stays at 9, and is told who made the change.
    node->SetParam(vxTestNode::kCount, 9L, vxWhoSystem);
    std::vector<RecordingReport::Change> const expected = {
        {node.get(), vxTestNode::kCount, vxWhoUser},
        {node.get(), vxTestNode::kCount, vxWhoSystem},
    };
    EXPECT_EQ(report.changes, expected);

    // Taken before the reset, because node.get() is null afterwards.
    vxBase* const address = node.get();
    node.reset();
    EXPECT_EQ(report.destroyed, std::vector<vxBase*>{address});
    EXPECT_EQ(report.ReportedNode(), nullptr);
}

TEST_F(vxBaseTest, ADetachedOrReplacedReportIsNotCalled)
{
    RecordingReport first;
    RecordingReport second;
    vxTestNode node;
    node.AttachParamReport(&first);
    // A node holds one report. Attaching another releases the first, which must then no longer
    // name a node.
    node.AttachParamReport(&second);
    EXPECT_EQ(first.ReportedNode(), nullptr);
    node.SetParam(vxTestNode::kCount, 4L, vxWhoUser);
    EXPECT_TRUE(first.changes.empty());
    EXPECT_EQ(second.changes.size(), 1u);

    node.DetachParamReport();
    node.SetParam(vxTestNode::kCount, 5L, vxWhoUser);
    EXPECT_EQ(second.changes.size(), 1u);
    EXPECT_EQ(second.ReportedNode(), nullptr);
}

// The link is cut from the report's side here: its destructor has to clear the node's pointer.
TEST_F(vxBaseTest, AReportDestroyedWhileAttachedIsNeverCalled)
{
    vxTestNode node;
    {
        RecordingReport report;
        node.AttachParamReport(&report);
    }
    EXPECT_EQ(node.ParamReport(), nullptr);
    // Would reach the dead report if the node still held it.
    node.SetParam(vxTestNode::kCount, 7L, vxWhoUser);
}

TEST_F(vxBaseTest, AReportMovesToTheNodeItIsAttachedTo)
{
    RecordingReport report;
    vxTestNode a;
    vxTestNode b;
    a.AttachParamReport(&report);
    b.AttachParamReport(&report);
    EXPECT_EQ(a.ParamReport(), nullptr);
    EXPECT_EQ(b.ParamReport(), &report);
    EXPECT_EQ(report.ReportedNode(), &b);
}

// A parameter view that closes, and so deletes itself, when its node goes.
class SelfDeletingReport : public vxParamReport
{
public:
    explicit SelfDeletingReport(bool& gone) : m_gone(gone) {}
    ~SelfDeletingReport() override { m_gone = true; }
    // Once this returns, the report no longer exists, so the node must not touch it after the
    // call.
    void OnObjectDestroy(vxBase*) override { delete this; }

private:
    bool& m_gone;
};

TEST_F(vxBaseTest, AReportMayDeleteItselfWhenTold)
{
    bool gone = false;
    {
        vxBase node;
        // Nothing here owns the report. It is freed by its own OnObjectDestroy when the node
        // leaves the scope.
        node.AttachParamReport(new SelfDeletingReport(gone));
    }
    EXPECT_TRUE(gone);
}

// Tries to stay with its node as the node goes.
class ClingingReport : public vxParamReport
{
public:
    void OnObjectDestroy(vxBase* node) override { reattached = node->AttachParamReport(this); }
    // Starts at a value AttachParamReport is not expected to return, so a 0 proves both that the
    // hook ran and that the node refused.
    long reattached = -1;
};

TEST_F(vxBaseTest, ADyingNodeTakesNoNewReport)
{
    ClingingReport report;
    {
        vxBase node;
        node.AttachParamReport(&report);
    }
    EXPECT_EQ(report.reattached, 0);
    EXPECT_EQ(report.ReportedNode(), nullptr);
}

// A derived class that overrides none of these hooks gets these answers. A failed request returns
// 0 and must leave the output alone, which the preset 42.0 shows.
TEST_F(vxBaseTest, BaseHooksAnswerTheirDefaults)
{
    vxBase node;
    double out = 42.0;
    EXPECT_EQ(node.Request_double_from_vector(out, vxVector(1.0, 2.0, 3.0), 0), 0);
    EXPECT_EQ(out, 42.0);
    EXPECT_EQ(node.RequestMember("preview_handler"), nullptr);
    EXPECT_EQ(node.PreviewHandler(), nullptr);
    vxString custom;
    EXPECT_EQ(node.WriteXMLCustomData("\t", custom), 1);
    EXPECT_EQ(custom, "");
    EXPECT_EQ(node.CanUserDestroy(), 1);
    EXPECT_EQ(node.ReportProgress("working", 0.5f, -1.0f), 1);
}
} // namespace
