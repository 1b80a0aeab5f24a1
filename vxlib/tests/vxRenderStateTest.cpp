#include "vxlib/render/vxRenderState.h"
#include "vxlib/core/vxIntersection.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderTri.h"
#include "vxlib/scene/vxAtmosList.h"
#include "vxlib/scene/vxLightState.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

// Plug-ins read the fields by name, compiled against this header: the record must stay plain and
// keep its order.
static_assert(std::is_standard_layout_v<vxRenderState>);
static_assert(std::is_standard_layout_v<vxRenderTri>);

TEST(vxRenderStateTest, FieldsKeepTheirContractOrder)
{
    std::size_t const order[] = {
        offsetof(vxRenderState, initialised),
        offsetof(vxRenderState, ownsThread),
        offsetof(vxRenderState, render),
        offsetof(vxRenderState, bucketRender),
        offsetof(vxRenderState, sceneLightCount),
        offsetof(vxRenderState, subdivCache),
        offsetof(vxRenderState, rand),
        offsetof(vxRenderState, atmosIrradianceCache),
        offsetof(vxRenderState, thread),
        offsetof(vxRenderState, renderPassId),
        offsetof(vxRenderState, depth),
        offsetof(vxRenderState, pathLength),
        offsetof(vxRenderState, maxDepth),
        offsetof(vxRenderState, footprintScale),
        offsetof(vxRenderState, projection),
        offsetof(vxRenderState, frameNumber),
        offsetof(vxRenderState, auxiliaryScale),
        offsetof(vxRenderState, footprintRadius),
        offsetof(vxRenderState, sampleQuality),
        offsetof(vxRenderState, cameraPosition),
        offsetof(vxRenderState, position),
        offsetof(vxRenderState, normalInTexture),
        offsetof(vxRenderState, material),
        offsetof(vxRenderState, cornerPosition),
        offsetof(vxRenderState, edge01),
        offsetof(vxRenderState, emittedColour),
        offsetof(vxRenderState, finalAlpha),
        offsetof(vxRenderState, surfaceAlpha),
        offsetof(vxRenderState, lightCount),
        offsetof(vxRenderState, lightStates),
        offsetof(vxRenderState, doEmission),
        offsetof(vxRenderState, doAlpha),
    };
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(order[i - 1], order[i]) << "field " << i;
}

TEST(vxRenderStateTest, EveryThreadSlotHasARayCounter)
{
    EXPECT_EQ(vxMaxThreads(), 256u);
    EXPECT_EQ(vxRender::kMaxRenderThreads * 4, int(vxMaxThreads()));
}
