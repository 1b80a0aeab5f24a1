/*
 * Gives the scene a place with nothing to render: Make reports success and adds nothing, and the
 * preview gets a box of no size at the position.
 */
#include "kxlib/nodes/nuNullNode.h"

#include "vxlib/core/vxGuiHint.h"

// The base receives these names before the parameters exist, so they must match the ones declared
// below.
nuNullNode::nuNullNode() : nuSceneMaker("position", "rotation")
{
    GuiTab("Transform", "transform_tab");
    Param(position, "position", vxVector(0.0, 0.0, 0.0));
    Gui(vxGuiHideFollowing);
    Param(rotation, "rotation", vxVector(0.0, 0.0, 0.0));
    Gui(vxGuiShowFollowing);
    DeclareMotionImportAndAngularTab();
}

nuNullNode::~nuNullNode() = default;

long nuNullNode::OnFirstCreate()
{
    SetParam("position", RecommendedStartPosition(1.0), this);
    return 1;
}

vxPreviewHandler* nuNullNode::PreviewHandler()
{
    return static_cast<nuPreviewHandler*>(this);
}

long nuNullNode::Make(vxScene&, Context)
{
    return 1;
}

vxBoundingBox nuNullNode::BoundingBoxL()
{
    return vxBoundingBox(position, position);
}

vxVector nuNullNode::HandlePositionL()
{
    return position;
}

// Uses SetParam, so that the move is announced.
void nuNullNode::MoveHandlePositionT(vxVector const& move, vxBase* who)
{
    SetParam("position", position + move, who);
}

bool nuNullNode::IsPreviewEnabled()
{
    return IsEnabled() != 0;
}
