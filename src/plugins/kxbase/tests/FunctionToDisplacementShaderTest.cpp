#include "src/plugins/kxbase/FunctionToDisplacementShader.h"

#include "src/plugins/kxbase/ConstantNodes.h"
#include "src/plugins/kxbase/tests/kxbaseTestSupport.h"

#include "vxlib/render/vxRenderState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A displacement shader whose function is a constant scalar, with a second shader as its main input.
class FunctionToDisplacementShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kxPlace(root, shader, "displace");
        kxPlace(root, value, "value");
        kxPlace(root, inner, "inner");
        kxPlace(root, innerValue, "inner_value");
        value.scalar = 0.5;
        innerValue.scalar = 10.0;
        inner.direction = FunctionToDisplacementShader::kAlongVertical;
        state.position = vxVector(1.0, 2.0, 3.0);
        state.normalInGeometry = vxVector(0.0, 1.0, 0.0);
        state.normal = vxVector(0.0, 1.0, 0.0);
    }

    void Link(vxBase& node, char const* param, char const* target)
    {
        ASSERT_EQ(node.SetParam(param, vxString(target), vxWhoUser), 1);
    }

    vxBase root;
    FunctionToDisplacementShader shader;
    ConstantScalar value;
    FunctionToDisplacementShader inner;
    ConstantScalar innerValue;
    vxRenderState state{nullptr};
};

TEST_F(FunctionToDisplacementShaderTest, MovesAlongTheNormalByTheValueTimesTheMultiplier)
{
    Link(shader, "function", "value");
    ASSERT_EQ(shader.SetParam("displacement_multiplier", 2.0, vxWhoUser), 1);
    state.normal = vxVector(0.6, 0.8, 0.0);
    EXPECT_EQ(shader.Displace(state), 1);
    EXPECT_VEC_NEAR(state.position, vxVector(1.6, 2.8, 3.0), 1e-12);
}

TEST_F(FunctionToDisplacementShaderTest, DirectionsFollowTheMenuAndUnknownValuesUseTheNormal)
{
    Link(shader, "function", "value");
    double const c = std::sqrt(0.5);
    struct Case
    {
        long direction;
        vxVector normal;
        vxVector moved;
    };
    Case const cases[] = {
        {0, vxVector(c, c, 0.0), vxVector(0.0, 0.5, 0.0)},
        {1, vxVector(c, c, 0.0), vxVector(0.5 * c, 0.5 * c, 0.0)},
        {2, vxVector(0.0, 1.0, 0.0), vxVector(0.0, 0.5, 0.0)},
        {2, vxVector(1.0, 0.0, 0.0), vxVector(0.0, 0.0, 0.0)},
        {3, vxVector(c, c, 0.0), vxVector(0.5 * c, 0.0, 0.0)},
        {4, vxVector(0.0, c, c), vxVector(0.0, 0.0, 0.5)},
        {4, vxVector(0.0, 1.0, 0.0), vxVector(0.0, 0.0, 0.0)},
        {7, vxVector(c, c, 0.0), vxVector(0.5 * c, 0.5 * c, 0.0)},
        {-1, vxVector(c, c, 0.0), vxVector(0.5 * c, 0.5 * c, 0.0)},
    };
    for (Case const& k : cases)
    {
        SCOPED_TRACE(k.direction);
        shader.direction = k.direction;
        state.position = vxVector(0.0, 0.0, 0.0);
        state.normal = k.normal;
        shader.Displace(state);
        EXPECT_VEC_NEAR(state.position, k.moved, 1e-12);
    }
}

TEST_F(FunctionToDisplacementShaderTest, TheMainInputDisplacesFirstEvenWhenDisabled)
{
    Link(inner, "function", "inner_value");
    Link(shader, "input_node", "inner");
    Link(shader, "function", "value");
    shader.Displace(state);
    EXPECT_VEC_NEAR(state.position, vxVector(1.0, 12.5, 3.0), 1e-12);

    state.position = vxVector(1.0, 2.0, 3.0);
    ASSERT_EQ(shader.SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
    shader.Displace(state);
    EXPECT_VEC_NEAR(state.position, vxVector(1.0, 12.0, 3.0), 1e-12);
}

TEST_F(FunctionToDisplacementShaderTest, WithoutAFunctionOnlyTheMainInputDisplaces)
{
    shader.Displace(state);
    EXPECT_VEC_NEAR(state.position, vxVector(1.0, 2.0, 3.0), 1e-12);
    Link(inner, "function", "inner_value");
    Link(shader, "input_node", "inner");
    shader.Displace(state);
    EXPECT_VEC_NEAR(state.position, vxVector(1.0, 12.0, 3.0), 1e-12);
    EXPECT_TRUE(shader.HasDisplacement());
    EXPECT_FALSE(shader.HasShade());
}

TEST_F(FunctionToDisplacementShaderTest, AColourFunctionGivesItsLuminance)
{
    ConstantColour colour;
    kxPlace(root, colour, "colour");
    colour.colour = vxFCol(1.0f, 0.0f, 0.0f);
    Link(shader, "function", "colour");
    ASSERT_EQ(shader.SetParam("displacement_multiplier", -1.0, vxWhoUser), 1);
    shader.Displace(state);
    EXPECT_VEC_NEAR(state.position, vxVector(1.0, 2.0 - static_cast<double>(0.2125f), 3.0), 1e-12);
}
} // namespace
