#include "vxlib/scene/vxFunction.h"

#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxLightState.h"
#include "vxlib/scene/vxSceneRecords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Its own colour is white, whatever the state says.
class vxWhiteFunction : public vxFunction
{
public:
    vxFCol FColValue(vxRenderState&) override { return vxFCol(1.0f, 1.0f, 1.0f); }
};

TEST(vxFunctionTest, IsAShaderAndAFunction)
{
    vxWhiteFunction function;
    EXPECT_TRUE(function.IsTrue("is_shader"));
    EXPECT_TRUE(function.IsTrue("is_function"));
    EXPECT_TRUE(function.IsFunction());
    EXPECT_FALSE(function.IsAtmosShader());
    EXPECT_FALSE(function.HasDisplacement());
    EXPECT_TRUE(function.HasShade());
}

TEST(vxFunctionTest, FloatValueTakesTheLuminanceOfTheOverriddenColour)
{
    vxWhiteFunction function;
    vxRenderState state(nullptr);
    EXPECT_FLOAT_EQ(function.FloatValue(state), 0.2125f + 0.7152f + 0.0724f);
}

TEST(vxFunctionTest, ShadeSetsTheDiffuseColourAndLeavesTheFinalColourUnlitWithoutLighting)
{
    vxWhiteFunction function;
    vxRenderState state(nullptr);
    state.doLighting = 0;
    state.finalColour = vxFCol(0.5f, 0.5f, 0.5f);
    state.position = vxVector(1.0, 2.0, 3.0);
    EXPECT_EQ(function.Shade(state), 1);
    EXPECT_EQ(state.diffuseColour.r, 1.0f);
    EXPECT_EQ(state.diffuseColour.b, 1.0f);
    EXPECT_EQ(state.finalColour.g, 0.5f);
    EXPECT_EQ(function.Displace(state), 1);
    EXPECT_EQ(state.position.y, 2.0);
}

TEST(vxFunctionTest, ShadeLightsItsColourDiffuselyWhenAskedTo)
{
    vxWhiteFunction function;
    vxRenderState state(nullptr);
    vxLight light;
    light.SetDir(vxVector(0.0, 1.0, 1.0));
    light.SetCol(vxFCol(1.0f, 0.5f, 0.25f));
    light.SetDoShadows(0);
    vxLightState lightState;
    lightState.Init(&state, 0, &light);
    state.lightStates = &lightState;
    state.lightCount = 1;
    state.normal = vxVector(0.0, 1.0, 0.0);
    state.doLighting = 1;
    EXPECT_EQ(function.Shade(state), 1);
    float const d = float(std::sqrt(0.5));
    EXPECT_FLOAT_EQ(state.finalColour.r, d);
    EXPECT_FLOAT_EQ(state.finalColour.g, 0.5f * d);
    EXPECT_FLOAT_EQ(state.finalColour.b, 0.25f * d);
    state.lightStates = nullptr;
    state.lightCount = 0;
}
} // namespace
