#include "vxlib/render/vxRenderState.h"
#include "vxlib/core/vxIntersection.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderTri.h"
#include "vxlib/scene/vxAtmosList.h"
#include "vxlib/scene/vxLightState.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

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

TEST(vxRenderStateTest, AStateWithoutARenderStartsFromTheDocumentedValues)
{
    vxRenderState state(nullptr);
    EXPECT_EQ(state.RenderContext(), vxRenderContext::None);
    EXPECT_EQ(state.PRender(), nullptr);
    EXPECT_EQ(state.PBucketRender(), nullptr);
    EXPECT_EQ(state.sceneLightCount, 0);
    EXPECT_EQ(state.initialised, 0);
    EXPECT_EQ(state.ownsIrradianceCaches, 1);
    EXPECT_EQ(state.ownsThread, 1);
    EXPECT_EQ(state.depth, 1);
    EXPECT_EQ(state.maxDepth, 6);
    EXPECT_EQ(state.footprintScale, 0.25);
    EXPECT_EQ(state.footprintPerDistance, -1.0);
    EXPECT_EQ(state.sampleQuality, 1.0f);
    EXPECT_EQ(state.doShading, 1);
    EXPECT_EQ(state.rasterisedPass, 1);
    EXPECT_EQ(state.Thread(), state.thread);
}

TEST(vxRenderStateTest, EveryStateTakesTheNextPassIdentity)
{
    vxRenderState first(nullptr);
    vxRenderState second(nullptr);
    EXPECT_EQ(second.RenderPassId(), first.RenderPassId() + 1);
    EXPECT_EQ(vxNextRenderPassId(), second.RenderPassId() + 1);
}

TEST(vxRenderStateTest, A257thStateSharesSlotZeroAndNeverGivesItBack)
{
    std::vector<std::unique_ptr<vxRenderState>> held;
    std::unique_ptr<vxRenderState> overflow;
    while (!overflow && held.size() <= vxMaxThreads())
    {
        auto state = std::make_unique<vxRenderState>(nullptr);
        if (state->ownsThread)
            held.push_back(std::move(state));
        else
            overflow = std::move(state);
    }
    ASSERT_TRUE(overflow);
    EXPECT_EQ(held.size(), vxMaxThreads());
    EXPECT_EQ(overflow->Thread(), 0);

    overflow.reset();
    vxRenderState again(nullptr);
    EXPECT_EQ(again.ownsThread, 0);
    EXPECT_EQ(again.Thread(), 0);

    int const freed = held[5]->Thread();
    held[5].reset();
    vxRenderState taker(nullptr);
    EXPECT_EQ(taker.ownsThread, 1);
    EXPECT_EQ(taker.Thread(), freed);
}

TEST(vxRenderStateTest, ACopyOwnsNothingAndFreesNothing)
{
    vxRenderState source(nullptr);
    source.depth = 4;
    int const slot = source.Thread();
    {
        vxRenderState copy(source);
        EXPECT_EQ(copy.Thread(), slot);
        EXPECT_EQ(copy.depth, 4);
        for (int flag : {copy.ownsIrradianceCaches, copy.ownsSubdivCache, copy.ownsSceneCacheAccess,
                         copy.ownsMidPointTable, copy.ownsRand, copy.ownsLightStates, copy.ownsThread})
            EXPECT_EQ(flag, 0);
    }
    // The copy gave nothing back, so the source's slot is still taken.
    vxRenderState next(nullptr);
    EXPECT_NE(next.Thread(), slot);
}

TEST(vxRenderStateTest, AssignmentCopiesTheFieldsButKeepsWhatTheStateOwns)
{
    vxRenderState live(nullptr);
    vxRenderState other(nullptr);
    int const liveSlot = live.Thread();
    auto* ownTable = new vxMidPointTable;
    live.midPointTable = ownTable;
    live.ownsMidPointTable = 1;
    other.depth = 5;
    other.position = vxVector(1.0, 2.0, 3.0);
    other.midPointTable = nullptr;

    live = other;
    EXPECT_EQ(live.depth, 5);
    EXPECT_EQ(live.position.y, 2.0);
    EXPECT_EQ(live.ownsThread, 1);
    EXPECT_EQ(live.Thread(), liveSlot);
    EXPECT_EQ(live.ownsMidPointTable, 1);
    EXPECT_EQ(live.midPointTable, ownTable);
    EXPECT_EQ(live.ownsIrradianceCaches, 1);

    // Restoring from a copy of itself, the protected-evaluation step, leaves the state whole.
    vxRenderState const saved(live);
    live.depth = 9;
    live = saved;
    EXPECT_EQ(live.depth, 5);
    EXPECT_EQ(live.ownsMidPointTable, 1);
    EXPECT_EQ(live.Thread(), liveSlot);
}
