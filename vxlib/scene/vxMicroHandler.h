#pragma once

#include "vxlib/core/vxBase.h"

class vxRenderState;
class vxRenderTri;

// A node that receives every micro-triangle a render draws. A render sees one handler from its start
// to its cleanup: RenderStart (again at each later pass), many HandleRenderTri, RenderFinish only when
// the render completed, then RenderCleanup.
class vxMicroHandler : public vxBase
{
public:
    vxMicroHandler();
    ~vxMicroHandler() override;

    // From whichever render thread drew the triangle, under the render's mutex, so calls never overlap.
    // The answer is not used.
    virtual long HandleRenderTri(vxRenderState& state, vxRenderTri& tri) = 0;
    // The three below run on the thread that drives the render.
    virtual long RenderStart(vxRenderState& state);
    virtual long RenderFinish(vxRenderState& state);
    // Comes after the render state is gone: the reference must not be used.
    virtual long RenderCleanup(vxRenderState& state);
};
