/*
 * Checks how vxBase nodes refer to one another. A link parameter holds a text that resolves to a
 * node, and the resolved node lists the link's owner and slot among its outputs. The tests set
 * links through SetParam and read both ends, because the two must still agree after relinking,
 * renaming, a refused cycle or the destruction of a node. Later tests cover bundles, dependants
 * told of a destruction, and the search for input slots by kind. Messages are printed rather than
 * returned, so vxCaptured collects them for comparison.
 */
#include "vxlib/core/vxBase.h"

#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxDestructionNotifier.h"
#include "vxlib/core/vxParamReport.h"
#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using Pair = std::pair<vxBase*, long>;

// Copies the output list into pairs in list order, so a test can compare the whole list at once.
// Staying below NumOutputs keeps both getters off their out-of-range warnings.
std::vector<Pair> Outputs(vxBase const& node)
{
    std::vector<Pair> pairs;
    for (long i = 0; i < node.NumOutputs(); ++i)
        pairs.emplace_back(node.OutputNode(i), node.OutputParamIndex(i));
    return pairs;
}

TEST(vxBaseLinksTest, OutputPairsAreUniqueAndDetachMovesTheLast)
{
    vxBase target;
    vxBase a;
    vxBase b;
    vxBase c;
    EXPECT_EQ(target.AttachOutput(&a, 6), 1);
    // Attaching the same pair again still answers 1 but adds no entry, so the result doesn't tell
    // a new pair from a known one.
    EXPECT_EQ(target.AttachOutput(&a, 6), 1);
    target.AttachOutput(&b, 7);
    target.AttachOutput(&c, 8);
    EXPECT_EQ(Outputs(target), (std::vector<Pair>{{&a, 6}, {&b, 7}, {&c, 8}}));
    // b was attached with 7, so the pair (b, 6) isn't listed and nothing is removed. Node and
    // index must both match.
    target.DetachOutput(&b, 6);
    EXPECT_EQ(target.NumOutputs(), 3);
    // Removing slot 0 of {a, b, c} moves the last pair into the gap, which gives {c, b}. An output
    // index held across a detach may therefore name another pair afterwards.
    target.DetachOutput(&a, 6);
    EXPECT_EQ(Outputs(target), (std::vector<Pair>{{&c, 8}, {&b, 7}}));
}

TEST(vxBaseLinksTest, OutputIndexesAreChecked)
{
    vxBase target;
    vxBase a;
    target.AttachOutput(&a, 6);
    std::string const printed = vxCaptured(
        [&]
        {
            EXPECT_EQ(target.OutputNode(1), nullptr);
            EXPECT_EQ(target.OutputParamIndex(-1), -1);
        });
    EXPECT_NE(printed.find("Warning: OutputNode: Index 1 is out of range (1 outputs)"), std::string::npos);
    EXPECT_NE(printed.find("Warning: OutputParamIndex: Index -1 is out of range (1 outputs)"),
              std::string::npos);
}

TEST(vxBaseLinksTest, AtMost256OutputsAreKept)
{
    vxBase target;
    // Pairs are unique, so the list can only be filled with distinct nodes. The pointers keep all
    // 256 alive, and at different addresses, until the end of the test.
    std::vector<std::unique_ptr<vxBase>> users;
    for (int i = 0; i < 256; ++i)
    {
        users.push_back(std::make_unique<vxBase>());
        ASSERT_EQ(target.AttachOutput(users.back().get(), 6), 1);
    }
    vxBase one_more;
    // The 257th pair is refused with 0 and an error, and the list stays as it was.
    std::string const printed = vxCaptured([&] { EXPECT_EQ(target.AttachOutput(&one_more, 6), 0); });
    EXPECT_EQ(target.NumOutputs(), 256);
    EXPECT_NE(printed.find("ERROR: AttachOutput: Cannot attach more than 256 outputs"), std::string::npos);
}

// A takes nothing; B takes A; C takes B.
class vxChainTest : public ::testing::Test
{
protected:
    // Names are given before the links, so "A" and "B" already exist when b and c refer to them.
    // Clearing the recorded changes last lets a test see just the notifications it causes itself.
    void SetUp() override
    {
        a.Init(&root, 1);
        b.Init(&root, 1);
        c.Init(&root, 1);
        a.SetName("A");
        b.SetName("B");
        c.SetName("C");
        ASSERT_EQ(b.SetParam(vxTestNode::kInput, vxString("A"), vxWhoUser), 1);
        ASSERT_EQ(c.SetParam(vxTestNode::kInput, vxString("B"), vxWhoUser), 1);
        for (vxTestNode* node : {&a, &b, &c})
            node->changes.clear();
    }

    // Declared first and so destroyed last, which keeps the parent alive while its three children
    // go.
    vxBase root;
    vxTestNode a;
    vxTestNode b;
    vxTestNode c;
};

TEST_F(vxChainTest, ResolvedLinksListTheirOwnersAsOutputs)
{
    EXPECT_EQ(b.input.LinkedNode(true), &a);
    EXPECT_EQ(c.LinkedNode(vxString("input_node")), &b);
    EXPECT_EQ(Outputs(a), (std::vector<Pair>{{&b, vxTestNode::kInput}}));
    EXPECT_EQ(Outputs(b), (std::vector<Pair>{{&c, vxTestNode::kInput}}));
    EXPECT_EQ(c.NumOutputs(), 0);

    // Relinking moves the pair; a name that resolves to nothing leaves the input unconnected.
    c.SetParam(vxTestNode::kInput, vxString("/A"), vxWhoUser);
    EXPECT_EQ(Outputs(a), (std::vector<Pair>{{&b, vxTestNode::kInput}, {&c, vxTestNode::kInput}}));
    EXPECT_EQ(b.NumOutputs(), 0);
    // The old pair goes although the new name finds no node: A loses c and keeps b.
    c.SetParam(vxTestNode::kInput, vxString("Nowhere"), vxWhoUser);
    EXPECT_EQ(c.input.LinkedNode(true), nullptr);
    EXPECT_EQ(Outputs(a), (std::vector<Pair>{{&b, vxTestNode::kInput}}));
}

TEST_F(vxChainTest, LinkedToFollowsTheOutputs)
{
    // c isn't a direct output of a. The answer comes from following a to b and b to c, and the
    // reverse question fails because c has no outputs.
    EXPECT_EQ(a.IsLinkedTo(&c), 1);
    EXPECT_EQ(c.IsLinkedTo(&a), 0);
    EXPECT_EQ(a.IsLinkedTo(nullptr), 0);
    vxString input("input_node");
    vxString other("label");
    // With a name given, the path must also arrive through that parameter of the target, so
    // "label" fails where "input_node" succeeds.
    EXPECT_EQ(a.IsLinkedTo(&c, input), 1);
    EXPECT_EQ(a.IsLinkedTo(&c, other), 0);
    std::string const printed = vxCaptured(
        [&]
        {
            // The argument is the node that would take the link: a already leads to c, so a taking
            // c would close a loop. The opposite question prints nothing, which is why the line
            // appears once.
            EXPECT_EQ(c.IsCircularLink(&a), 1);
            EXPECT_EQ(a.IsCircularLink(&c), 0);
        });
    EXPECT_EQ(printed, "Node cycles!\n");
}

TEST_F(vxChainTest, ALinkThatWouldCloseACycleIsRefused)
{
    std::string const printed =
        vxCaptured([&] { EXPECT_EQ(a.SetParam(vxTestNode::kInput, vxString("C"), vxWhoUser), 0); });
    EXPECT_EQ(printed,
              "Node cycles!\n"
              "C couldn't be connected to the Input node input of A because this would cause a circular "
              "path in the node network.\n");
    EXPECT_EQ(a.input.LinkString(), "");
    // A refusal comes before anything is stored or announced, so the old link text stands and no
    // change is recorded.
    EXPECT_TRUE(a.changes.empty());

    // A node naming itself is the shortest cycle and is refused in the same way.
    std::string const self =
        vxCaptured([&] { EXPECT_EQ(a.SetParam(vxTestNode::kInput, vxString("A"), vxWhoUser), 0); });
    EXPECT_NE(self.find("Node cycles!"), std::string::npos);

    // The refusal must also hold when a whole link value is passed instead of a text, and when the
    // target is named by an absolute path.
    vxNodeLink value;
    value.SetLinkString("/C");
    vxCaptured([&] { EXPECT_EQ(a.SetParam(vxTestNode::kInput, value, vxWhoUser), 0); });
    EXPECT_EQ(a.input.LinkString(), "");
    EXPECT_EQ(a.input.LinkedNode(true), nullptr);
    EXPECT_EQ(c.NumOutputs(), 0);
    EXPECT_EQ(a.IsLinkedTo(&c), 1);
    EXPECT_EQ(c.IsLinkedTo(&a), 0);
}

TEST(vxBaseCycleTest, LinksResolvedLaterCannotCloseACycle)
{
    // As a project file may give them: A names B before B exists, then B names A.
    vxBase root;
    vxTestNode a;
    vxTestNode b;
    a.Init(&root, 1);
    a.SetName("A");
    // No node called B exists yet, so there is no cycle to find and the unresolved text is
    // accepted with 1.
    ASSERT_EQ(a.SetParam(vxTestNode::kInput, vxString("B"), vxWhoUser), 1);
    b.Init(&root, 1);
    b.SetName("B");
    ASSERT_EQ(b.SetParam(vxTestNode::kInput, vxString("A"), vxWhoUser), 1);

    // Triggering resolves the links again. A's text now finds B, but B already takes A, so the
    // link that resolves last is refused and the one already standing is kept.
    std::string const printed = vxCaptured([&] { root.TriggerAllNodeLinks(); });
    EXPECT_EQ(printed, "Node cycles!\n"
                       "B couldn't be connected to the Input node input of A because this would cause a "
                       "circular path in the node network.\n");
    EXPECT_EQ(a.input.LinkedNode(true), nullptr);
    EXPECT_EQ(b.input.LinkedNode(true), &a);
    EXPECT_EQ(Outputs(a), (std::vector<Pair>{{&b, vxTestNode::kInput}}));
    EXPECT_EQ(b.NumOutputs(), 0);
    // A change upstream ends.
    EXPECT_EQ(a.SetParam(vxTestNode::kCount, 4L, vxWhoUser), 1);
}

TEST_F(vxChainTest, AChangeTravelsDownstreamWithItsOrigin)
{
    class Recorder : public vxTestNode
    {
    public:
        // Recording first and then calling the base keeps the node's ordinary reaction to an
        // upstream change.
        void OnDependencyParamChanged(vxBase* node, long index, vxBase* via, vxBase* who) override
        {
            heard.push_back({node, index, via, who});
            vxBase::OnDependencyParamChanged(node, index, via, who);
        }
        struct Heard
        {
            vxBase* node;
            long index;
            vxBase* via;
            vxBase* who;
            bool operator==(Heard const&) const = default;
        };
        std::vector<Heard> heard;
    } d;
    d.Init(&root, 1);
    d.SetParam(vxTestNode::kInput, vxString("C"), vxWhoUser);
    a.SetParam(vxTestNode::kCount, 11L, vxWhoUser);
    ASSERT_EQ(d.heard.size(), 1u);
    // The change passes through b and c, yet the node reported is still a, where it began. Only
    // the third field names the direct neighbour, c, and the original sender is kept.
    EXPECT_EQ(d.heard[0], (Recorder::Heard{&a, vxTestNode::kCount, &c, vxWhoUser}));

    // A "gui_" entry informs no output.
    a.SetParam("gui_node_pos", vxVector(1.0, 1.0, 1.0), vxWhoUser);
    // SetParam stores a "gui_" entry without notifying at all, so the notification is also called
    // directly here to show that it stops such an entry by itself.
    a.OnParamChanged(3, vxWhoUser);
    EXPECT_EQ(d.heard.size(), 1u);
}

TEST_F(vxChainTest, RenamingRewritesTheOutputsLinks)
{
    vxTestNode group;
    vxTestNode distant;
    group.Init(&root, 1);
    group.SetName("G");
    distant.Init(&group, 1);
    // Found in scope by its bare name, from one level down.
    distant.SetParam(vxTestNode::kInput, vxString("A"), vxWhoUser);
    ASSERT_EQ(distant.input.LinkedNode(true), &a);

    a.SetParam("name", vxString("Source"), vxWhoUser);
    // A sibling gets the bare name, a node elsewhere the absolute path.
    EXPECT_EQ(b.input.LinkString(), "Source");
    EXPECT_EQ(distant.input.LinkString(), "/Source");
    ASSERT_FALSE(b.changes.empty());
    // The rewritten link is announced on its owner with the renamed node as the sender, which sets
    // it apart from an edit by the user.
    EXPECT_EQ(b.changes.back(), std::make_pair(long{vxTestNode::kInput}, static_cast<vxBase*>(&a)));
    EXPECT_EQ(b.input.LinkedNode(true), &a);
    EXPECT_EQ(distant.input.LinkedNode(true), &a);
    // Rewriting the texts must neither lose nor double a pair, so b and distant are still the two
    // outputs.
    EXPECT_EQ(a.NumOutputs(), 2);

    // Inside a group: the group itself (the renamed node's parent) and a sibling's group link get
    // the bare name, a node outside the group the path.
    vxTestNode inner;
    inner.Init(&group, 1);
    inner.SetName("Inner");
    // A link from a group to its own child counts as internal.
    group.SetParam(vxTestNode::kInput, vxString("Inner"), vxWhoUser);
    EXPECT_TRUE(group.input.IsInternal());
    distant.SetParam("gui_group", vxString("Inner"), vxWhoSystem);
    ASSERT_EQ(distant.GuiGroupNode(), &inner);
    c.SetParam(vxTestNode::kInput, vxString("/G/Inner"), vxWhoUser);
    inner.SetParam("name", vxString("Core"), vxWhoUser);
    vxString groupLink;
    distant.GetParam("gui_group", groupLink, vxWhoSystem);
    EXPECT_EQ(groupLink, "Core");
    EXPECT_EQ(distant.GuiGroupNode(), &inner);
    EXPECT_EQ(group.input.LinkString(), "Core");
    EXPECT_EQ(group.input.LinkedNode(true), &inner);
    EXPECT_EQ(c.input.LinkString(), "/G/Core");
    EXPECT_EQ(c.input.LinkedNode(true), &inner);
}

class vxDyingInputTest : public ::testing::Test
{
protected:
    // CreateChild finds the class by its registered name, so registration has to come before Make.
    void SetUp() override { vxRegisterTestClasses(); }

    // A node made by the registry (so destroyed with PreDestroy), created quietly.
    static vxTestNode* Make(vxBase& parent)
    {
        // The cast in the return holds only as long as "test_node" is registered as vxTestNode.
        vxBase* node = nullptr;
        vxCaptured([&] { node = parent.CreateChild("test_node"); });
        return static_cast<vxTestNode*>(node);
    }
};

TEST_F(vxDyingInputTest, DestructionClearsEveryLinkToTheNode)
{
    vxBase root;
    vxTestNode* source = Make(root);
    vxTestNode* first = Make(root);
    vxTestNode* second = Make(root);
    for (vxTestNode* user : {first, second})
    {
        user->SetParam(vxTestNode::kInput, source->Name(), vxWhoUser);
        user->changes.clear();
    }
    EXPECT_EQ(Outputs(*source),
              (std::vector<Pair>{{first, vxTestNode::kInput}, {second, vxTestNode::kInput}}));
    // A pair listed by hand, whose link names another node, is cleared all the same.
    first->SetParam(vxTestNode::kInput, vxString("somewhere"), vxWhoUser);
    // Puts the two ends out of step on purpose: source lists first as an output while first's link
    // text names something else. Destruction goes by the output list, so this link is cleared too.
    source->AttachOutput(first, vxTestNode::kInput);
    first->changes.clear();

    // Keeps the address for the comparison below. The node is gone by then, so the pointer must
    // not be followed.
    vxBase* const dying = source;
    vxCaptured([&] { root.DestroyChild(vxString(source->Name())); });
    for (vxTestNode* user : {first, second})
    {
        EXPECT_EQ(user->input.LinkString(), "");
        EXPECT_EQ(user->input.LinkedNode(true), nullptr);
        ASSERT_EQ(user->changes.size(), 1u);
        EXPECT_EQ(user->changes[0], std::make_pair(long{vxTestNode::kInput}, dying));
    }
}

TEST_F(vxDyingInputTest, ADestroyedNodeClearsItsOwnLinks)
{
    vxBase root;
    vxTestNode* node = nullptr;
    vxCaptured([&] { node = static_cast<vxTestNode*>(root.CreateChild("test_node")); });
    node->SetParam(vxTestNode::kInput, vxString("Elsewhere"), vxWhoUser);
    node->changes.clear();
    class Probe : public vxParamReport
    {
    public:
        // Reads the link from inside the notification, which shows what a listener finds at that
        // moment and not just the state afterwards.
        void OnObjectParamChanged(vxBase* n, long index, vxBase* who) override
        {
            vxString link;
            n->GetParam(index, link, vxWhoSystem);
            seen.push_back(std::to_string(index) + (who == n ? " self " : " other ") + link.chars);
        }
        std::vector<std::string> seen;
    } probe;
    node->AttachParamReport(&probe);
    vxCaptured([&] { root.DestroyChild(0L); });
    // The hidden group link clears without notifying; the input does notify.
    EXPECT_EQ(probe.seen, std::vector<std::string>{"13 self "});
}

TEST_F(vxDyingInputTest, DestroyingAGroupLeavesNoLinkIntoIt)
{
    vxBase root;
    vxTestNode* source = Make(root);
    vxTestNode* group = Make(root);
    vxTestNode* member = Make(*group);
    vxTestNode* outside = Make(root);
    group->SetParam(vxTestNode::kInput, source->Name(), vxWhoUser);
    // This text goes through the parent's own input, so member resolves to source and becomes a
    // second output of it beside group.
    member->SetParam(vxTestNode::kInput, vxString("{parent.input_node}"), vxWhoUser);
    outside->SetParam(vxTestNode::kInput, member->NameAndPath(), vxWhoUser);
    ASSERT_EQ(member->input.LinkedNode(true), source);
    ASSERT_EQ(outside->input.LinkedNode(true), member);

    vxCaptured([&] { root.DestroyChild(vxString(group->Name())); });
    EXPECT_EQ(outside->input.LinkString(), "");
    EXPECT_EQ(outside->input.LinkedNode(true), nullptr);
    // Destroying group takes member with it, and both must leave source's list, or source would
    // keep pointers to dead nodes.
    EXPECT_EQ(source->NumOutputs(), 0);
}

TEST(vxBaseBundleTest, MembersJoinLeaveAndOutliveTheirOwner)
{
    vxBase member1;
    vxBase member2;
    {
        vxBase owner;
        member1.SetBundledWith(&owner);
        member2.SetBundledWith(&owner);
        // Joining the same owner again moves member1 to the end instead of listing it twice, hence
        // the order {member2, member1}.
        member1.SetBundledWith(&owner);
        EXPECT_EQ(owner.GetBundledNodeList(), (std::vector<vxBase*>{&member2, &member1}));
        EXPECT_EQ(member1.GetBundledWith(), &owner);
    }
    // The owner died at the end of the block and must have reset its members' pointers. The second
    // half checks the reverse, where a dying member leaves its owner's list.
    EXPECT_EQ(member1.GetBundledWith(), nullptr);
    EXPECT_EQ(member2.GetBundledWith(), nullptr);

    vxBase owner;
    {
        vxBase shortLived;
        shortLived.SetBundledWith(&owner);
    }
    EXPECT_TRUE(owner.GetBundledNodeList().empty());
}

// Counts its calls and can remove another dependant from inside the callback, which changes the
// notifier's list while that list is being worked through. The pointers are borrowed, and with
// forget left null it only counts.
class CountingDependant : public vxDependant
{
public:
    void OnDestructionNotifierPreDestroy(vxDestructionNotifier const* notifier) override
    {
        ++calls;
        if (forget && target)
            target->ForgetDependant(forget);
        last = notifier;
    }
    int calls = 0;
    vxDestructionNotifier* target = nullptr;
    vxDependant* forget = nullptr;
    vxDestructionNotifier const* last = nullptr;
};

TEST(vxDestructionNotifierTest, EachDependantIsToldOnceAndOnlyWhileRegistered)
{
    vxRegisterTestClasses();
    vxBase* node = nullptr;
    vxCaptured([&] { node = vxClasses.CreateObject("test_node", nullptr, 1); });
    CountingDependant first;
    CountingDependant second;
    node->RegisterDependant(&first);
    node->RegisterDependant(&first);
    node->RegisterDependant(&second);
    EXPECT_EQ(node->NumDependants(), 2);
    first.target = node;
    first.forget = &second;
    // first is told first and removes second before its turn, so second must hear nothing although
    // it was registered when the destruction began.
    vxCaptured([&] { vxClasses.DestroyObject(node); });
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.last, node);
    EXPECT_EQ(second.calls, 0);
}

TEST(vxBaseInputsTest, InputsAreFoundByKind)
{
    class Inputs : public vxBase
    {
    public:
        // The standard entries fill slots 0 to 5, so these four take 6 to 9 in the order of the
        // calls.
        Inputs()
        {
            Param(outside, "outside", vxString());
            Param(number, "number", 1L);
            Param(inside, "inside", vxString());
            inside.SetIsInternal();
            Param(file, "file", vxString());
        }
        vxShaderLink outside;
        long number;
        vxShaderLink inside;
        vxFileForRead file;
    } node;
    long index = -1;
    EXPECT_EQ(node.FindParamByAnyInputIndex(index, 0), 1);
    // Slot 4 is a standard entry that counts as an input of the general kind, which makes outside,
    // in slot 6, the second one.
    EXPECT_EQ(index, 4);
    EXPECT_EQ(node.FindParamByAnyInputIndex(index, 1), 1);
    EXPECT_EQ(index, 6);
    EXPECT_EQ(node.FindParamByExternalInputIndex(index, 1), 1);
    // Counting external inputs from zero gives 6 and then 9: slot 7 is a number, slot 8 is
    // internal, and slot 4 belongs to neither kind.
    EXPECT_EQ(index, 9);
    EXPECT_EQ(node.FindParamByInternalInputIndex(index, 0), 1);
    EXPECT_EQ(index, 8);
    index = 99;
    EXPECT_EQ(node.FindParamByInternalInputIndex(index, 1), 0);
    // A failed search leaves the caller's index alone, unlike FindParam, which sets it to 0.
    EXPECT_EQ(index, 99);
    EXPECT_EQ(node.IsParamInternalLink(8), 1);
    EXPECT_EQ(node.IsParamExternalLink(8), 0);
    EXPECT_EQ(node.IsParamExternalLink(6), 1);
    EXPECT_EQ(node.IsParamExternalLink(7), 0);

    std::string const printed = vxCaptured([&] { EXPECT_EQ(node.LinkedNode(vxString("number")), nullptr); });
    EXPECT_NE(printed.find("GetParam: Wrong type for parameter: \"number\""), std::string::npos);
    EXPECT_EQ(node.LinkedNode(vxString("absent")), nullptr);
    EXPECT_EQ(node.GuiGroupNode(), nullptr);
}

TEST(vxBaseInputsTest, TriggeringMarksEveryLinkOfTheSubtreeChanged)
{
    vxTestNode parent;
    vxTestNode child;
    child.Init(&parent, 1);
    // Accepting the change first resets the flag, so the flag seen below can only come from the
    // trigger. Each node is then its own sender.
    for (vxTestNode* node : {&parent, &child})
    {
        node->input.AcceptChange();
        node->changes.clear();
    }
    parent.TriggerAllNodeLinks();
    for (vxTestNode* node : {&parent, &child})
    {
        EXPECT_TRUE(node->input.HasChanged());
        EXPECT_EQ(node->changes, (std::vector<std::pair<long, vxBase*>>{{vxTestNode::kInput, node}}));
    }
}
} // namespace
