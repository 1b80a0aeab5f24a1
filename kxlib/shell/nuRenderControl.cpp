/*
 * Each function first narrows the untyped node with a dynamic_cast, so null or a node of another
 * class ends in a plain false, no action or 0, and only a real render node is aborted, ticked or
 * rendered.
 */
#include "kxlib/shell/nuRenderControl.h"

#include "kxlib/nodes/nuRenderNode.h"
#include "vxlib/core/vxMessages.h"

#include <cmath>

namespace
{

nuRenderNode* AsRenderNode(vxBase* node)
{
    return dynamic_cast<nuRenderNode*>(node);
}

} // namespace

bool nuIsRendering(vxBase* node)
{
    nuRenderNode* render = AsRenderNode(node);
    return render && render->IsRendering();
}

void nuAbortRender(vxBase* node)
{
    if (nuRenderNode* render = AsRenderNode(node))
        render->AbortRender();
}

bool nuStepRender(vxBase* node)
{
    nuRenderNode* render = AsRenderNode(node);
    if (!render || render->IsPaused())
        return false;
    render->ContinueRender();
    return render->IsRendering() && render->maximumThreads == 0;
}

long nuStartCommandLineRender(vxBase* node, bool frameGiven, long frame, double currentFrame)
{
    nuRenderNode* render = AsRenderNode(node);
    if (!render)
        return 0;
    // lround takes halves away from zero, so a current frame of 12.5 renders frame 13, passed as
    // both ends of the range.
    long const first = frameGiven ? frame : std::lround(currentFrame);
    vxString error;
    if (nuRenderFramesNow(*render, first, first, 1, error))
        return 1;
    vxOutError(error.Length() ? error : vxString("The render did not finish."));
    return 0;
}
