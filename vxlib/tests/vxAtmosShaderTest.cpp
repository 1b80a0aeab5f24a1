/*
 * Checks how an atmosphere shader behaves when it is shaded directly instead of through a list set
 * up by the caller. The first test uses a stub that adds no samples. The others share a fixture
 * whose scripted shader logs the data token passed to each generate and free call, so the life of
 * the shader's own list can be read from the log.
 */
#include "vxlib/scene/vxAtmosShader.h"

#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxAtmosList.h"

#include "vxlib/tests/vxAtmosTestShaders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class vxEmptyAtmosphere : public vxAtmosShader
{
public:
    void* GenerateSamples(vxRenderState&, vxAtomicIntegrator&, void* data) override { return data; }
    long ShadeSample(vxRenderState&, vxAtmosSample&) override { return 1; }
};

TEST(vxAtmosShaderTest, ShadesButNeverDisplaces)
{
    vxEmptyAtmosphere shader;
    vxRenderState state(nullptr);
    state.position = vxVector(1.0, 2.0, 3.0);
    EXPECT_TRUE(shader.IsAtmosShader());
    EXPECT_FALSE(shader.IsFunction());
    EXPECT_EQ(shader.Displace(state), 0);
    EXPECT_EQ(state.position.z, 3.0);
    EXPECT_FALSE(shader.HasDisplacement());
    EXPECT_TRUE(shader.HasShade());
}
} // namespace

namespace
{
vxFCol const kWhite(1.0f, 1.0f, 1.0f);

class vxAtmosShaderListTest : public ::testing::Test
{
protected:
    vxAtmosShaderListTest() : state(nullptr)
    {
        vxAimAlongZ(state, 1.0);
        // One fully opaque sample halfway along the segment, so the integrated colour must equal
        // the sample's exactly.
        shader.samples = {{0.5, vxFCol(0.2f, 0.4f, 0.6f), kWhite}};
    }

    vxAtmosLog log;
    // Declared after log, so it is destroyed first and its pointer to the log stays valid
    // throughout.
    vxScriptedAtmosphere shader{"S", 1, &log};
    vxRenderState state;
};

TEST_F(vxAtmosShaderListTest, ShadeIntegratesTheShaderThroughAListOfItsOwn)
{
    EXPECT_EQ(shader.Shade(state), 1);
    EXPECT_EQ(state.finalColour, vxFCol(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(state.finalOpacity, kWhite);
    EXPECT_EQ(shader.NumDependants(), 1);
    vxRenderState tooDeep(state);
    tooDeep.depth = vxAtmosList::kMaxDepth;
    // The copy carries the first call's result; black makes any write by the refused call show.
    tooDeep.finalColour = vxFCol(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(shader.Shade(tooDeep), 0);
    EXPECT_EQ(tooDeep.finalColour, vxFCol(0.0f, 0.0f, 0.0f));
}

// The list keeps the shader's data between integrations for as long as it lives.
TEST_F(vxAtmosShaderListTest, ChangingTheInputDropsTheListAndNothingElseDoes)
{
    ASSERT_EQ(shader.Shade(state), 1);
    ASSERT_EQ(shader.SetParam("gui_use_preview_patch_size", static_cast<unsigned char>(1), vxWhoSystem), 1);
    ASSERT_EQ(shader.Shade(state), 1);
    // The first call is handed null, logged as 0, and returns 1 * 1000 + 1 = 1001, which the
    // second call gets back.
    EXPECT_EQ(log.generated, (vxAtmosCalls{{"S", 0}, {"S", 1001}}));
    EXPECT_TRUE(log.freed.empty());

    log.Clear();
    ASSERT_EQ(shader.SetParam("input_node", vxString("elsewhere"), vxWhoSystem), 1);
    EXPECT_EQ(log.freed, (vxAtmosCalls{{"S", 1001}}));
    EXPECT_EQ(shader.NumDependants(), 0);
    ASSERT_EQ(shader.Shade(state), 1);
    // A 0 here means the new list started without data.
    EXPECT_EQ(log.generated, (vxAtmosCalls{{"S", 0}}));
}

// Deleted without the registry's PreDestroy, its own list must not call into what is left of it.
TEST_F(vxAtmosShaderListTest, AShaderDeletedDirectlyLeavesItsListFirst)
{
    auto doomed = std::make_unique<vxScriptedAtmosphere>("D", 2, &log);
    ASSERT_EQ(doomed->Shade(state), 1);
    doomed.reset();
    // The list held token 2001, so a call reaching the scripted override would have been logged.
    EXPECT_TRUE(log.freed.empty());
}
} // namespace
