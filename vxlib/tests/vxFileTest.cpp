/*
 * Tests the file and link values that nodes hold as parameters, from a lone value up to links
 * between nodes in a small tree. Setting a parameter stores its string; a file name is cut
 * relative to the content folder, while a link looks up a node and, if the kind fits, enters its
 * owner among that node's outputs. The strings {input_node} and {parent.input_node} forward to
 * another link instead and add no output. The later tests destroy targets, owners and copies in
 * different orders and check that no pointer to a dead node is left.
 */
#include "vxlib/core/vxFile.h"

#include "vxlib/core/vxBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
TEST(vxFileTest, KindsAndTheirTruths)
{
    // Kind 5 is the one whose truth is not built from its name: "object" goes with
    // "is_scene_maker". A number outside the known kinds gives an empty name and the bare "is_",
    // whereas 0, which stands for any kind, gives an empty truth as well.
    struct Case
    {
        long type;
        char const* name;
        char const* truth;
    };
    Case const cases[] = {
        {0, "", ""},
        {1, "shader", "is_shader"},
        {2, "camera", "is_camera"},
        {3, "heightfield", "is_heightfield"},
        {4, "micro_handler", "is_micro_handler"},
        {5, "object", "is_scene_maker"},
        {6, "planet", "is_planet"},
        {9, "", "is_"},
        {-3, "", "is_"},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(vxStringFromNodeType(static_cast<vxNodeType>(c.type)), c.name) << c.type;
        EXPECT_EQ(vxAssertStringFromNodeType(static_cast<vxNodeType>(c.type)), c.truth) << c.type;
    }
}

TEST(vxFileTest, EachClassFixesItsModeAndKind)
{
    struct Case
    {
        // Held by value as the base class, so whatever a derived class adds is sliced off. The
        // checks pass because mode and kind are kept in vxFile itself.
        vxFile value;
        long mode;
        vxNodeType kind;
    };
    Case const cases[] = {
        {vxFile(), 0, vxNodeTypeAny},
        {vxFileForRead(), 1, vxNodeTypeAny},
        {vxFileForWrite(), 2, vxNodeTypeAny},
        {vxNodeLink(), 3, vxNodeTypeAny},
        {vxShaderLink(), 3, vxNodeTypeShader},
        {vxCameraLink(), 3, vxNodeTypeCamera},
        {vxHeightfieldLink(), 3, vxNodeTypeHeightfield},
        {vxMicroHandlerLink(), 3, vxNodeTypeMicroHandler},
        {vxObjectLink(), 3, vxNodeTypeObject},
        {vxPlanetLink(), 3, vxNodeTypePlanet},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.value.OpenMode(), c.mode) << c.value.ToString();
        EXPECT_EQ(c.value.NodeType(), c.kind) << c.value.ToString();
        EXPECT_EQ(c.value.IsNodeLink(), c.mode == 3);
    }
}

TEST(vxFileTest, ANewValueIsExternalChangedAndUnresolved)
{
    vxFile value(vxString("a.tif"), vxFileOpenRead);
    EXPECT_EQ(value.FileStringR(), "a.tif");
    EXPECT_EQ(*value.PFileStringR(), "a.tif");
    EXPECT_TRUE(value.IsExternal());
    EXPECT_FALSE(value.IsInternal());
    // A value starts out as changed, so its first use counts as a change until AcceptChange clears
    // the mark.
    EXPECT_TRUE(value.HasChanged());
    EXPECT_TRUE(value.IsDirectlyEditable());
    EXPECT_EQ(value.LinkedNode(true), nullptr);
    EXPECT_EQ(value.Owner(), nullptr);
    EXPECT_EQ(value.OwnerParamIndex(), -1);
    value.AcceptChange();
    EXPECT_FALSE(value.HasChanged());
    value.SetHasChanged(true);
    EXPECT_TRUE(value.HasChanged());
}

TEST(vxFileTest, DisplayFlags)
{
    vxNodeLink link;
    link.SetIsInternal();
    EXPECT_TRUE(link.IsInternal());
    EXPECT_FALSE(link.IsExternal());
    link.SetIsHidden();
    EXPECT_TRUE(link.IsHidden());
    // Going external also ends the hidden state; the display states replace one another and do not
    // add up.
    link.SetIsExternal();
    EXPECT_TRUE(link.IsExternal());
    EXPECT_FALSE(link.IsHidden());
    link.SetIsDirectlyEditable(false);
    EXPECT_FALSE(link.IsDirectlyEditable());
}

class Textured : public vxBase
{
public:
    Textured()
    {
        // Param ties the member to a name and makes this node its owner, so a later SetParam by
        // name writes straight into the member. The order of the calls fixes the indices: texture
        // comes right after the standard parameters and link next, at 7.
        Param(texture, "texture", vxString());
        Param(link, "link", vxString());
    }
    vxFileForRead texture;
    vxNodeLink link;
};

TEST(vxFileTest, FileNamesAreKeptRelativeToTheContentFolder)
{
    vxBase project;
    vxString folder("/proj/");
    // Captured to keep what the call prints out of the test log. GoogleTest allows one capture at
    // a time, so it is ended before anything else can start one.
    testing::internal::CaptureStdout();
    project.SetAbsoluteContentFilePath(folder);
    testing::internal::GetCapturedStdout();
    Textured node;
    // The folder is set on the project alone; the node reaches it through this parent. Without it
    // there would be nothing to cut from the names or to put in front of them.
    node.Init(&project, 1);

    struct Case
    {
        char const* set;
        // What is stored and what is given back differ just for names inside the folder:
        // "/proj/tex/a.tif" is kept as "tex/a.tif" and gets "/proj/" back in FullPath. Names
        // starting with a drive, a slash or a backslash stay whole. The folder's own name leaves
        // an empty string, and its full path is then empty too, not "/proj/".
        char const* stored;
        char const* full;
    };
    Case const cases[] = {
        {"/proj/tex/a.tif", "tex/a.tif", "/proj/tex/a.tif"},
        {"C:\\a.tif", "C:\\a.tif", "C:\\a.tif"},
        {"/other/a.tif", "/other/a.tif", "/other/a.tif"},
        {"\\share\\a.tif", "\\share\\a.tif", "\\share\\a.tif"},
        {"tex/b.tif", "tex/b.tif", "/proj/tex/b.tif"},
        {"/proj/", "", ""},
    };
    for (Case const& c : cases)
    {
        node.SetParam("texture", vxString(c.set), vxWhoUser);
        EXPECT_EQ(node.texture.FileStringR(), c.stored) << c.set;
        EXPECT_EQ(node.texture.FullPath(), c.full) << c.set;
    }

    // Links are paths of nodes, never made relative.
    node.SetParam("link", vxString("/proj/a"), vxWhoUser);
    EXPECT_EQ(node.link.LinkString(), "/proj/a");
    EXPECT_EQ(node.link.FullPath(), "/proj/a");
}

TEST(vxFileTest, AnUnownedValueKeepsItsStringAsItIs)
{
    vxFileForRead value;
    value.SetFileString("/proj/tex/a.tif");
    EXPECT_EQ(value.FileStringR(), "/proj/tex/a.tif");
    EXPECT_EQ(value.FullPath(), "/proj/tex/a.tif");
}

TEST(vxFileTest, ACopyKeepsItsOwnerAndAssignmentToAParameterKeepsTheParameters)
{
    Textured node;
    node.SetParam("link", vxString("Elsewhere"), vxWhoUser);
    node.link.SetIsInternal();

    // Copy construction takes over owner and index as well as the string and flags, though the
    // copy is not itself a parameter of the node.
    vxFile copy(node.link);
    EXPECT_EQ(copy.Owner(), &node);
    EXPECT_EQ(copy.OwnerParamIndex(), 7);
    EXPECT_EQ(copy.LinkedNode(true), nullptr);
    EXPECT_EQ(copy.LinkString(), "Elsewhere");
    EXPECT_TRUE(copy.IsNodeLink());
    EXPECT_TRUE(copy.IsInternal());

    vxFile read;
    ASSERT_EQ(node.GetParam("link", read, vxWhoSystem), 1);
    EXPECT_EQ(read.Owner(), &node);
    EXPECT_EQ(read.LinkString(), "Elsewhere");

    // Assignment changes the value but not whose parameter it is.
    Textured other;
    // The target already belongs to a node, so it keeps that owner. An unowned vxFile that is
    // assigned to takes the owner of the source, as a later test shows.
    other.link = node.link;
    EXPECT_EQ(other.link.Owner(), &other);
    EXPECT_EQ(other.link.OwnerParamIndex(), 7);
    EXPECT_EQ(other.link.LinkString(), "Elsewhere");

    vxFile& self = copy;
    // Self-assignment must keep the string; clearing the target before reading the source would
    // lose it.
    copy = self;
    EXPECT_EQ(copy.LinkString(), "Elsewhere");
}

// A node of one kind, with links of every sort to resolve from.
class Kind : public vxBase
{
public:
    explicit Kind(char const* truth = "")
    {
        // Links judge a node's kind by such a truth, for instance "is_shader" for a shader link. A
        // node made without one can still be the target of a plain node link.
        if (*truth)
            DeclareTrue(truth);
        Param(input, "input_node", vxString());
        Param(shader, "shader", vxString());
        Param(heightfield, "heightfield", vxString());
        Param(hidden, "hidden", vxString());
        // Hidden has to outlast resolving, which otherwise marks a link as internal or external;
        // several tests rely on that.
        hidden.SetIsHidden();
    }
    vxNodeLink input;
    vxShaderLink shader;
    vxHeightfieldLink heightfield;
    vxNodeLink hidden;
};

enum : long
{
    // These follow the order of the Param calls in Kind and must change with it. kInput also fits
    // any other class whose first own parameter is its input, as ShaderGroup below.
    kInput = vxBase::kNumStandardParams,
    kShader,
    kHeightfield,
    kHidden,
};

class vxFileLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The nodes become siblings under root, which lets a link on one find another by its bare
        // name or by a path such as "/Terrain".
        for (Kind* node : {&user, &terrain, &surface})
            node->Init(&root, 1);
        user.SetName("User");
        terrain.SetName("Terrain");
        surface.SetName("Surface");
    }

    // Declared first and so destroyed last, after the three nodes that have it as their parent.
    vxBase root;
    Kind user;
    Kind terrain{"is_heightfield"};
    Kind surface{"is_shader"};
};

TEST_F(vxFileLinkTest, ALinkTakesOnlyANodeOfItsKind)
{
    user.SetParam(kShader, vxString("Terrain"), vxWhoUser);
    user.SetParam(kInput, vxString("Terrain"), vxWhoUser);
    user.SetParam(kHeightfield, vxString("/Terrain"), vxWhoUser);
    EXPECT_EQ(user.shader.LinkedNode(true), nullptr);
    EXPECT_EQ(user.input.LinkedNode(true), &terrain);
    EXPECT_EQ(user.heightfield.LinkedNode(true), &terrain);
    // Only the links that took the node are its outputs.
    ASSERT_EQ(terrain.NumOutputs(), 2);
    // Outputs are listed in the order in which the links took the node: the input was set before
    // the heightfield link.
    EXPECT_EQ(terrain.OutputParamIndex(0), kInput);
    EXPECT_EQ(terrain.OutputParamIndex(1), kHeightfield);

    user.SetParam(kShader, vxString("Surface"), vxWhoUser);
    EXPECT_EQ(user.shader.LinkedNode(true), &surface);
    EXPECT_EQ(user.shader.LinkedNodeDirectOnly(), &surface);
}

TEST_F(vxFileLinkTest, AChildIsAnInternalInputAndAnyOtherNodeAnExternalOne)
{
    Kind inner;
    // Being a child of user is what makes this node an internal target; the fixture's nodes are
    // siblings of user and so external.
    inner.Init(&user, 1);
    inner.SetName("Inner");
    user.SetParam(kInput, vxString("Inner"), vxWhoUser);
    EXPECT_TRUE(user.input.IsInternal());
    user.SetParam(kInput, vxString("Terrain"), vxWhoUser);
    EXPECT_TRUE(user.input.IsExternal());
    // Unresolved strings leave the flags as they were.
    user.SetParam(kInput, vxString("Nowhere"), vxWhoUser);
    EXPECT_TRUE(user.input.IsExternal());
    user.SetParam(kHidden, vxString("Inner"), vxWhoUser);
    EXPECT_TRUE(user.hidden.IsHidden());
    EXPECT_EQ(user.hidden.LinkedNode(true), &inner);
}

TEST_F(vxFileLinkTest, InputNodeStandsForTheOwnInput)
{
    // Set while the input is still empty. The forward holds no node of its own, so the order of
    // these two calls does not matter.
    user.SetParam(kHidden, vxString("{input_node}"), vxWhoUser);
    user.SetParam(kInput, vxString("Surface"), vxWhoUser);
    // The forward link is followed each time, so it sees the input's later targets.
    EXPECT_TRUE(user.hidden.IsHidden());
    // The argument decides nothing here by itself; what counts is the contrast with the direct
    // query below, which does not follow a forward and finds none.
    EXPECT_EQ(user.hidden.LinkedNode(true), &surface);
    EXPECT_EQ(user.hidden.LinkedNodeDirectOnly(), nullptr);
    // A forwarded input is not one of the target's outputs.
    EXPECT_EQ(surface.NumOutputs(), 1);

    // The input is a link of any kind, so a shader link does not take it as its own.
    user.SetParam(kShader, vxString("{input_node}"), vxWhoUser);
    EXPECT_TRUE(user.shader.IsInternal());
    // None, although the input's present target is a shader: the kind of the two links is
    // compared, not the kind of the node at the end.
    EXPECT_EQ(user.shader.LinkedNode(true), nullptr);

    // A chain that comes back to itself ends with none.
    user.input.SetLinkString("{input_node}");
    // The new string also lets go of the old target, which is why surface ends with no outputs.
    EXPECT_EQ(user.input.LinkedNode(true), nullptr);
    EXPECT_EQ(user.hidden.LinkedNode(true), nullptr);
    EXPECT_EQ(surface.NumOutputs(), 0);

    class Bare : public vxBase
    {
    public:
        Bare() { Param(link, "link", vxString("{input_node}")); }
        vxNodeLink link;
    } bare;
    // This class has no parameter named "input_node" to forward to. The link still counts as
    // internal, since that follows from the string and not from finding a node.
    EXPECT_EQ(bare.link.LinkedNode(true), nullptr);
    EXPECT_TRUE(bare.link.IsInternal());
}

TEST_F(vxFileLinkTest, ParentInputNodeStandsForTheGroupsInput)
{
    Kind member;
    member.Init(&user, 1);
    member.SetParam(kInput, vxString("{parent.input_node}"), vxWhoUser);
    member.SetParam(kHeightfield, vxString("{parent.input_node}"), vxWhoUser);
    user.SetParam(kInput, vxString("Terrain"), vxWhoUser);
    EXPECT_EQ(member.input.LinkedNode(true), &terrain);
    EXPECT_TRUE(member.input.IsExternal());
    // Terrain is a heightfield, but it is reached through a link that takes any kind, so the
    // heightfield link refuses the forward.
    EXPECT_EQ(member.heightfield.LinkedNode(true), nullptr);

    // Through the group's shader link, a heightfield link sees nothing: the kinds differ.
    class ShaderGroup : public vxBase
    {
    public:
        ShaderGroup() { Param(input, "input_node", vxString()); }
        vxShaderLink input;
    } group;
    group.Init(&root, 1);
    Kind inside;
    inside.Init(&group, 1);
    group.SetParam(kInput, vxString("Surface"), vxWhoUser);
    inside.SetParam(kHeightfield, vxString("{parent.input_node}"), vxWhoUser);
    inside.SetParam(kShader, vxString("{parent.input_node}"), vxWhoUser);
    EXPECT_EQ(inside.heightfield.LinkedNode(true), nullptr);
    EXPECT_EQ(inside.shader.LinkedNode(true), &surface);

    // A root has no group input to stand for.
    user.SetParam(kShader, vxString("{parent.input_node}"), vxWhoUser);
    EXPECT_EQ(user.shader.LinkedNode(true), nullptr);
}

TEST_F(vxFileLinkTest, NoLinkOutlivesTheNodeOrTheValueItPointsAt)
{
    auto gone = std::make_unique<Kind>("is_shader");
    gone->Init(&root, 1);
    gone->SetName("Gone");
    user.SetParam(kShader, vxString("Gone"), vxWhoUser);
    gone->SetParam(kHeightfield, vxString("Terrain"), vxWhoUser);
    ASSERT_EQ(user.shader.LinkedNode(true), gone.get());
    ASSERT_EQ(terrain.NumOutputs(), 1);
    // Deleted without the registry, so without clearing the links.
    gone.reset();
    EXPECT_EQ(user.shader.LinkedNode(true), nullptr);
    // The string outlives the target, so the link could be resolved again if a node of that name
    // appeared.
    EXPECT_EQ(user.shader.LinkString(), "Gone");
    // The dying node was itself an output of terrain through its heightfield link and had to take
    // itself off the list.
    EXPECT_EQ(terrain.NumOutputs(), 0);

    // A member that survives its group (the registry does not destroy what it did not make) loses
    // the group's input.
    auto group = std::make_unique<Kind>();
    group->Init(&root, 1);
    // Declared after the group pointer, yet the group is destroyed by hand first, so the member
    // sees its parent vanish.
    Kind member;
    member.Init(group.get(), 1);
    group->SetParam(kInput, vxString("Terrain"), vxWhoUser);
    member.SetParam(kInput, vxString("{parent.input_node}"), vxWhoUser);
    ASSERT_EQ(member.input.LinkedNode(true), &terrain);
    testing::internal::CaptureStdout();
    group.reset();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(member.Parent(), nullptr);
    EXPECT_EQ(member.input.LinkedNode(true), nullptr);
    EXPECT_EQ(terrain.NumOutputs(), 0);
}

TEST_F(vxFileLinkTest, ALocalCopyAnswersTheParametersNodeUntilThatNodeDies)
{
    auto target = std::make_unique<Kind>("is_shader");
    target->Init(&root, 1);
    target->SetName("Target");
    user.SetParam(kShader, vxString("Target"), vxWhoUser);
    user.SetParam(kHidden, vxString("{input_node}"), vxWhoUser);
    user.SetParam(kInput, vxString("Target"), vxWhoUser);
    // The shader and input links make two. The hidden link reaches the same node by forwarding and
    // is not counted, nor are the copies made below.
    ASSERT_EQ(target->NumOutputs(), 2);

    // A plug-in's local copies: made by copying, by assigning, and by reading the parameter out.
    auto copied = std::make_unique<vxFile>(user.shader);
    vxFile assigned;
    assigned = user.shader;
    vxFile read;
    ASSERT_EQ(user.GetParam(kShader, read, vxWhoSystem), 1);
    vxFile forwarded(user.hidden);
    for (vxFile const* local : {copied.get(), &assigned, &read, &forwarded})
    {
        EXPECT_EQ(local->LinkedNode(true), target.get());
        EXPECT_EQ(local->Owner(), &user);
    }
    EXPECT_EQ(assigned.OwnerParamIndex(), kShader);

    // A copy that dies takes nothing of the parameter's with it.
    copied.reset();
    EXPECT_EQ(user.shader.LinkedNode(true), target.get());
    // Still two: a copy was never listed as an output, so its end must not remove the entry that
    // belongs to the parameter.
    EXPECT_EQ(target->NumOutputs(), 2);

    target.reset();
    for (vxFile const* local : {&assigned, &read, &forwarded})
        EXPECT_EQ(local->LinkedNode(true), nullptr);
    EXPECT_EQ(user.shader.LinkedNode(true), nullptr);
}

TEST_F(vxFileLinkTest, ACopyForgetsAnOwnerThatDiesFirst)
{
    auto owner = std::make_unique<Kind>();
    owner->Init(&root, 1);
    owner->SetParam(kShader, vxString("Surface"), vxWhoUser);
    owner->SetParam(kInput, vxString("Terrain"), vxWhoUser);
    owner->SetParam(kHidden, vxString("{input_node}"), vxWhoUser);
    vxFile shader(owner->shader);
    vxFile forwarded(owner->hidden);
    ASSERT_EQ(forwarded.LinkedNode(true), &terrain);
    testing::internal::CaptureStdout();
    owner.reset();
    testing::internal::GetCapturedStdout();
    // The owner is cleared in the copy as well; otherwise the calls below would go through a dead
    // node.
    EXPECT_EQ(shader.Owner(), nullptr);
    EXPECT_EQ(forwarded.LinkedNode(true), nullptr);
    // Without an owner the string stands unresolved against nothing, and nothing is called.
    shader.SetLinkString("Terrain");
    EXPECT_EQ(shader.LinkString(), "Terrain");
    EXPECT_EQ(surface.NumOutputs(), 0);
}

TEST_F(vxFileLinkTest, ATargetThatCannotListTheOwnerIsNotTaken)
{
    std::vector<std::unique_ptr<vxBase>> users;
    // Fills the list of outputs to its limit, with separate nodes as the users. The link set next
    // does find Terrain by name but cannot be entered there, and a link that the target does not
    // know of could not be cleared when the target dies.
    for (long i = 0; i < vxBase::kMaxOutputs; ++i)
    {
        users.push_back(std::make_unique<vxBase>());
        terrain.AttachOutput(users.back().get(), 4);
    }
    testing::internal::CaptureStdout();
    user.SetParam(kInput, vxString("Terrain"), vxWhoUser);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(user.input.LinkedNode(true), nullptr);
    // These entries were made by hand and are removed by hand, before the local users are
    // destroyed ahead of the fixture's terrain.
    for (auto const& listed : users)
        terrain.DetachOutput(listed.get(), 4);
}

TEST_F(vxFileLinkTest, TriggeringResolvesLinksToNodesThatCameLater)
{
    user.SetParam(kInput, vxString("Later"), vxWhoUser);
    ASSERT_EQ(user.input.LinkedNode(true), nullptr);
    Kind later;
    later.Init(&root, 1);
    later.SetName("Later");
    // Naming a node does not wake links that wait for that name; they stay empty until the trigger
    // runs over the tree from the root.
    EXPECT_EQ(user.input.LinkedNode(true), nullptr);
    root.TriggerAllNodeLinks();
    EXPECT_EQ(user.input.LinkedNode(true), &later);
    EXPECT_EQ(later.NumOutputs(), 1);
}

TEST(vxFileTest, PrintsItself)
{
    vxShaderLink link;
    link.SetLinkString("Planet 01");
    // Printed as the base class. The numbers are those of the tables above: mode 3 for a link,
    // kind 1 for a shader.
    EXPECT_EQ(testing::PrintToString(static_cast<vxFile const&>(link)), "{\"Planet 01\" mode 3 kind 1}");
}
} // namespace
