/*
 * Adapts the project's plain node slots to the render host interface. The getters cast to
 * nuRenderNode, so a slot holding another kind of node reads as null. project must be set before
 * any call.
 */
#include "kxlib/nodes/nuRenderHost.h"

#include "kxlib/nodes/nuRenderNode.h"
#include "kxlib/shell/nuProject.h"

nuRenderNode* nuProjectRenderHost::PActiveRenderNode()
{
    return dynamic_cast<nuRenderNode*>(project->PActiveRenderNode());
}

void nuProjectRenderHost::SetActiveRenderNode(nuRenderNode* node)
{
    project->SetActiveRenderNode(node);
}

nuRenderNode* nuProjectRenderHost::PMasterRenderNode()
{
    return dynamic_cast<nuRenderNode*>(project->PMasterRenderNode());
}

void nuProjectRenderHost::SetMasterRenderNode(nuRenderNode* node)
{
    project->SetMasterRenderNode(node);
}
