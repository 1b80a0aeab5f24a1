/*
 * Declares the parameters of a group node and finds the group that carries a given special mark.
 * The constructor ties the mark to a menu of names, and the static search reads it back through
 * the parameter interface while it walks down the node tree.
 */
#include "kxlib/shell/nuGroupNode.h"

#include "vxlib/core/vxGuiHint.h"

namespace
{
char const* const kSpecialGroupTexts[] = {"No",         "Objects",  "Terrain", "Shaders",  "Water",
                                          "Atmosphere", "Lighting", "Cameras", "Renderers"};
} // namespace

nuGroupNode::nuGroupNode()
{
    // The position of a text is the stored value, so the table must keep the order of
    // SpecialGroup: "Water" is item 4, which is kWater.
    long item = 0;
    for (char const* text : kSpecialGroupTexts)
        m_specialGroupHint.SetMenuItemText(item++, vxString(text));

    Gui(vxGuiHideFollowing);
    Param(nodeSize, "gui_node_size", vxVector(240.0, 220.0, 1.0));
    Gui(vxGuiShowFollowing);
    Param(nodeColour, "gui_node_colour", vxFCol(0.5f, 0.5f, 0.5f));
    Param(specialGroup, "special_group", long(kNotSpecial), &m_specialGroupHint);
    Param(globalBookmark, "global_bookmark", static_cast<unsigned char>(0));
    DeclareTrue("is_group");
}

nuGroupNode::~nuGroupNode() = default;

long nuGroupNode::OnCreate()
{
    // A group has nothing of its own that can fail to come up; the base's answer must not stop the
    // creation of a project or clip.
    vxBase::OnCreate();
    return 1;
}

vxBase* nuGroupNode::FindSpecialGroup(long kind, vxBase* root)
{
    if (!root)
        return nullptr;
    vxBase* found = nullptr;
    long const count = root->NumChildren();
    for (long i = 0; i < count; ++i)
    {
        vxBase* child = root->Child(i);
        // A marked direct child replaces even a match from an earlier sibling's subtree: if A
        // merely contains a marked group and its later sibling B is marked, B is returned. The
        // root itself is not tested.
        long marked = -1;
        if (child->RegisteredClassName() == vxString("group") &&
            child->GetParam("special_group", marked, vxWhoSystem) && marked == kind)
            found = child;
        else if (!found)
            found = FindSpecialGroup(kind, child);
    }
    return found;
}
