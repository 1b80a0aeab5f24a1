/*
 * Checks what a vxMicroHandler inherits when it implements only HandleRenderTri: the optional
 * render calls answer 0, and IsTrue accepts the micro handler link type but not an unrelated one.
 */
#include "vxlib/scene/vxMicroHandler.h"

#include "vxlib/core/vxFile.h"
#include "vxlib/render/vxRenderState.h"

#include <gtest/gtest.h>

namespace
{
// Implements only what a handler must.
class vxCountingHandler : public vxMicroHandler
{
public:
    long HandleRenderTri(vxRenderState&, vxRenderTri&) override
    {
        ++handled;
        return 1;
    }
    int handled = 0;
};

TEST(vxMicroHandlerTest, OptionalCallsAnswerZero)
{
    vxCountingHandler handler;
    vxMicroHandler& base = handler;
    vxRenderState state(nullptr);
    EXPECT_EQ(base.RenderStart(state), 0);
    EXPECT_EQ(base.RenderFinish(state), 0);
    EXPECT_EQ(base.RenderCleanup(state), 0);
    // None of the optional calls may end up in HandleRenderTri, which counts and answers 1.
    EXPECT_EQ(handler.handled, 0);
}

TEST(vxMicroHandlerTest, MicroHandlerLinksAcceptIt)
{
    vxCountingHandler handler;
    EXPECT_EQ(handler.IsTrue(vxAssertStringFromNodeType(vxNodeTypeMicroHandler)), 1);
    EXPECT_EQ(handler.IsTrue("is_scene_maker"), 0);
}
} // namespace
