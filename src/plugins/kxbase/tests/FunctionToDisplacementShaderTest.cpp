/*
 * Exercises the shader that moves a point by the value of a function node times a multiplier. The
 * fixture places two such shaders and their constant functions under one root, and tests link them
 * by name before calling Displace, which changes state.position in place. A linked main input
 * displaces first and the shader's own offset is added to that result. Because offsets accumulate
 * in the state, a test that displaces again from the start must reset the position. The last test
 * builds its own nodes and asks only which state the displacement reads.
 */
#include "src/plugins/kxbase/FunctionToDisplacementShader.h"

#include "src/plugins/kxbase/ArithmeticNodes.h"
#include "src/plugins/kxbase/ConstantNodes.h"
#include "src/plugins/kxbase/GetNodes.h"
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
    // Both normals point up, so by default displacements show in y alone. The inner shader's 10
    // and the outer one's 0.5 differ enough to tell from the final height which of them took part.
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

    // A failed ASSERT_EQ leaves only this helper, not the test that called it, so the test goes on
    // with the link missing and may report further failures.
    void Link(vxBase& node, char const* param, char const* target)
    {
        ASSERT_EQ(node.SetParam(param, vxString(target), vxWhoUser), 1);
    }

    // Declared first and therefore destroyed last, so the nodes placed under it do not outlive it.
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
    // Only the shading normal is tilted; normalInGeometry stays vertical. The offset 0.5 * 2 = 1
    // along (0.6, 0.8, 0) therefore shows that a shader with its direction unset follows
    // state.normal.
    state.normal = vxVector(0.6, 0.8, 0.0);
    EXPECT_EQ(shader.Displace(state), 1);
    EXPECT_VEC_NEAR(state.position, vxVector(1.6, 2.8, 3.0), 1e-12);
}

TEST_F(FunctionToDisplacementShaderTest, DirectionsFollowTheMenuAndUnknownValuesUseTheNormal)
{
    Link(shader, "function", "value");
    // Makes (c, c, 0) a unit vector, so a move along it has exactly the length of the function's
    // value.
    double const c = std::sqrt(0.5);
    struct Case
    {
        long direction;
        vxVector normal;
        vxVector moved;
    };
    // With a value of 0.5, direction 0 moves along normalInGeometry whatever the shading normal
    // is. Direction 2 gives the full move for an upright normal and none for a horizontal one.
    // Direction 3 keeps the normal's horizontal part at its own length, c, and so moves 0.5 * c;
    // direction 4 stretches that part to unit length and moves the full 0.5. A vertical normal has
    // no horizontal part to stretch, and the point must then stay where it is.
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
    // The inner shader raises the point from 2 to 12 and the outer one adds 0.5. Disabling the
    // outer shader removes only its own 0.5, so the second run ends at 12.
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
    // The expected luminance is the float 0.2125f widened to double: it differs from the double
    // 0.2125 by about 6e-9, far more than the tolerance of 1e-12. The multiplier -1 turns the move
    // downwards.
    EXPECT_VEC_NEAR(state.position, vxVector(1.0, 2.0 - static_cast<double>(0.2125f), 3.0), 1e-12);
}
// Whether the displacement reads the piece's corners follows every node it asks: its input, its
// function and the function's operands, where a shader that is no function is shaded for its value.
TEST(FunctionToDisplacementShaderReadsTest, CornersComeFromWhateverTheFunctionOrInputAsks)
{
    // Reports the corners for shading as well as for displacement, so it can stand in the table as
    // a function, an operand or a main input.
    class vxCornerReader : public vxSurfaceShader
    {
    public:
        long Displace(vxRenderState&) override { return 1; }
        long Shade(vxRenderState&) override { return 1; }
        uint32_t ShadingReads() const override { return vxReadsCorners; }
        uint32_t DisplacementReads() const override { return vxReadsCorners; }
        bool HasDisplacement() override { return true; }
        bool HasShade() override { return true; }
    };
    struct Case
    {
        char const* function;
        char const* operand;
        char const* input;
        bool corners;
    } const cases[] = {
        {"", "", "", false},
        {"value", "", "", false},
        {"sum", "texture", "", false},
        {"sum", "corners", "", true},
        {"sum", "texture", "corners", true},
        {"corners", "", "", true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.function << " " << c.operand << " " << c.input);
        vxBase root;
        FunctionToDisplacementShader shader;
        ConstantScalar value;
        AddScalar sum;
        GetPositionInTexture texture;
        vxCornerReader corners;
        kxPlace(root, shader, "displace");
        kxPlace(root, value, "value");
        kxPlace(root, sum, "sum");
        kxPlace(root, texture, "texture");
        kxPlace(root, corners, "corners");
        ASSERT_EQ(sum.SetParam("input_node", vxString("value"), vxWhoUser), 1);
        ASSERT_EQ(sum.SetParam("input_2", vxString(c.operand), vxWhoUser), 1);
        ASSERT_EQ(shader.SetParam("function", vxString(c.function), vxWhoUser), 1);
        ASSERT_EQ(shader.SetParam("input_node", vxString(c.input), vxWhoUser), 1);
        // Other groups may be reported as well, such as the one the texture position needs, so
        // only the corners bit is compared.
        EXPECT_EQ((shader.DisplacementReads() & vxReadsCorners) != 0, c.corners);
    }
}
} // namespace
