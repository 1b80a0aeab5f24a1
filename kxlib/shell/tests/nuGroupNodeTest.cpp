/*
 * Checks how a group node carries its special_group mark and which group FindSpecialGroup returns
 * when several qualify. The trees are built by AddGroup, which creates nodes by class name, so the
 * fixture first makes sure that the "group" class is registered. The search tests then fix the
 * precedence between siblings, nested groups and direct children.
 */
#include "kxlib/shell/nuGroupNode.h"

#include "kxlib/nodes/nuBuiltinClasses.h"

#include "vxlib/core/vxClassPool.h"

#include <gtest/gtest.h>

namespace
{

class nuGroupNodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        long id = -1;
        // Registers the classes only if "group" is unknown, since an earlier test in the same
        // process may already have done it. The second lookup stops the test if registration did
        // not help.
        if (!vxClasses.FindClassIdFromClassName(id, "group"))
            nuRegisterBuiltinClasses();
        ASSERT_TRUE(vxClasses.FindClassIdFromClassName(id, "group"));
    }

    vxBase* AddGroup(vxBase* parent, long kind)
    {
        vxBase* group = parent->CreateChild("group");
        EXPECT_NE(group, nullptr);
        // An unmarked group is left at its default instead of being set to it, which lets the
        // first test check that the default is 0.
        if (group && kind != nuGroupNode::kNotSpecial)
            EXPECT_TRUE(group->SetParam("special_group", kind, vxWhoSystem));
        return group;
    }

    vxBase root;
};

TEST_F(nuGroupNodeTest, ANewGroupIsUnmarkedAndFoundAsSuch)
{
    vxBase* group = AddGroup(&root, nuGroupNode::kNotSpecial);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(dynamic_cast<nuGroupNode*>(group), nullptr);
    long kind = -1;
    ASSERT_TRUE(group->GetParam("special_group", kind, vxWhoSystem));
    EXPECT_EQ(kind, 0);
    EXPECT_TRUE(group->IsTrue("is_group"));
    vxVector size;
    ASSERT_TRUE(group->GetParam("gui_node_size", size, vxWhoSystem));
    EXPECT_EQ(size.x, 240.0);
    EXPECT_EQ(size.y, 220.0);
    // Kind 0 can be searched for like the others and finds an unmarked group; a null root simply
    // finds nothing.
    EXPECT_EQ(nuGroupNode::FindSpecialGroup(0, &root), group);
    EXPECT_EQ(nuGroupNode::FindSpecialGroup(nuGroupNode::kTerrain, &root), nullptr);
    EXPECT_EQ(nuGroupNode::FindSpecialGroup(0, nullptr), nullptr);
}

TEST_F(nuGroupNodeTest, TheMenuNamesEverySpecialGroup)
{
    nuGroupNode group;
    long index = -1;
    ASSERT_TRUE(group.FindParam(index, "special_group"));
    // The cast is unchecked and relies on special_group being an integer parameter with a menu.
    auto const* hint = static_cast<vxIntHint const*>(group.ParamHint(index));
    ASSERT_NE(hint, nullptr);
    // The order counts: text i is compared with menu item i.
    char const* const texts[] = {"No",         "Objects",  "Terrain", "Shaders",  "Water",
                                 "Atmosphere", "Lighting", "Cameras", "Renderers"};
    ASSERT_EQ(hint->NumMenuItems(), 9);
    for (long i = 0; i < 9; ++i)
        EXPECT_EQ(hint->MenuItemText(i), vxString(texts[i])) << i;
}

TEST_F(nuGroupNodeTest, TheLaterOfTwoMarkedSiblingsWins)
{
    AddGroup(&root, nuGroupNode::kShaders);
    AddGroup(&root, nuGroupNode::kWater);
    vxBase* later = AddGroup(&root, nuGroupNode::kShaders);
    EXPECT_EQ(nuGroupNode::FindSpecialGroup(nuGroupNode::kShaders, &root), later);
}

// Where a nested marked group stands against a marked direct child.
TEST_F(nuGroupNodeTest, ANestedGroupCountsOnlyUntilSomethingIsFound)
{
    constexpr long kKind = nuGroupNode::kTerrain;
    {
        SCOPED_TRACE("nested first, no direct match");
        vxBase local;
        vxBase* box = AddGroup(&local, nuGroupNode::kNotSpecial);
        vxBase* nested = AddGroup(box, kKind);
        AddGroup(&local, nuGroupNode::kObjects);
        // The box does not match, so its children are searched, and the later group of another
        // kind does not displace the match.
        EXPECT_EQ(nuGroupNode::FindSpecialGroup(kKind, &local), nested);
    }
    {
        SCOPED_TRACE("direct match first: the later subtree is not searched");
        vxBase local;
        vxBase* direct = AddGroup(&local, kKind);
        vxBase* box = AddGroup(&local, nuGroupNode::kNotSpecial);
        AddGroup(box, kKind);
        // If the box were still searched, its nested group would come later and could replace the
        // direct match.
        EXPECT_EQ(nuGroupNode::FindSpecialGroup(kKind, &local), direct);
    }
    {
        SCOPED_TRACE("nested first, then a direct match");
        vxBase local;
        vxBase* box = AddGroup(&local, nuGroupNode::kNotSpecial);
        AddGroup(box, kKind);
        vxBase* direct = AddGroup(&local, kKind);
        // A nested match is provisional: a direct child found afterwards takes its place.
        EXPECT_EQ(nuGroupNode::FindSpecialGroup(kKind, &local), direct);
    }
    {
        SCOPED_TRACE("a marked group is not searched further");
        vxBase local;
        vxBase* outer = AddGroup(&local, kKind);
        AddGroup(outer, kKind);
        EXPECT_EQ(nuGroupNode::FindSpecialGroup(kKind, &local), outer);
    }
}

} // namespace
