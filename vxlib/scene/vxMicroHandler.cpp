/*
 * Marks the node as is_micro_handler and gives the three render callbacks defaults that do nothing
 * and return 0.
 */
#include "vxlib/scene/vxMicroHandler.h"

vxMicroHandler::vxMicroHandler()
{
    DeclareTrue("is_micro_handler");
}

vxMicroHandler::~vxMicroHandler() = default;

long vxMicroHandler::RenderStart(vxRenderState&)
{
    return 0;
}

long vxMicroHandler::RenderFinish(vxRenderState&)
{
    return 0;
}

long vxMicroHandler::RenderCleanup(vxRenderState&)
{
    return 0;
}
