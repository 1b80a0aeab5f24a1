/*
 * Checks the constant nodes' defaults, the parameter names that set them, and what a disabled node
 * returns. Values are set through SetParam or straight on the field, then read back through
 * FloatValue, FColValue or VectorValue with a render state built on a null pointer. Nodes that
 * link by name are first placed under a root.
 */
#include "src/plugins/kxbase/ConstantNodes.h"
#include "src/plugins/kxbase/tests/kxbaseTestSupport.h"

#include "vxlib/render/vxRenderState.h"

#include <gtest/gtest.h>

namespace
{
TEST(ConstantNodesTest, NewConstantsHoldTheirDefaults)
{
    vxRenderState state(nullptr);
    ConstantScalar scalar;
    ConstantColour colour;
    ConstantVector vector;
    EXPECT_EQ(scalar.FloatValue(state), 0.0f);
    vxFCol const white = colour.FColValue(state);
    EXPECT_EQ(white.r + white.g + white.b, 3.0f);
    vxVector const zero = vector.VectorValue(state);
    // A sum of squares is zero only when x, y and z are, so components of opposite sign cannot
    // cancel out.
    EXPECT_EQ(zero.x * zero.x + zero.y * zero.y + zero.z * zero.z, 0.0);
}

TEST(ConstantNodesTest, ParametersAreStoredUnderTheirNames)
{
    vxRenderState state(nullptr);
    ConstantScalar scalar;
    ConstantColour colour;
    ConstantVector vector;
    ASSERT_EQ(scalar.SetParam("scalar", 0.1, vxWhoUser), 1);
    ASSERT_EQ(colour.SetParam("colour", vxFCol(0.5f, 0.25f, 0.0f), vxWhoUser), 1);
    ASSERT_EQ(vector.SetParam("vector", vxVector(1.0, -2.0, 3.0), vxWhoUser), 1);
    EXPECT_EQ(scalar.FloatValue(state), 0.1f);
    EXPECT_EQ(scalar.FColValue(state).g, 0.1f);
    EXPECT_EQ(colour.FColValue(state).g, 0.25f);
    EXPECT_EQ(vector.VectorValue(state).y, -2.0);
}

TEST(ConstantNodesTest, DisabledConstantHandsOnItsMainInput)
{
    vxBase root;
    ConstantVector outer;
    ConstantVector inner;
    kxPlace(root, outer, "outer");
    kxPlace(root, inner, "inner");
    outer.vector = vxVector(9.0, 9.0, 9.0);
    inner.vector = vxVector(1.0, 2.0, 3.0);
    ASSERT_EQ(outer.SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
    vxRenderState state(nullptr);
    EXPECT_EQ(outer.VectorValue(state).z, 0.0);
    ASSERT_EQ(outer.SetParam("input_node", vxString("inner"), vxWhoUser), 1);
    EXPECT_EQ(outer.VectorValue(state).z, 3.0);
    // Read as a scalar, the disabled node gives the length of its input (1, 2, 3): sqrt(1 + 4 +
    // 9), narrowed to float.
    EXPECT_EQ(outer.FloatValue(state), static_cast<float>(std::sqrt(14.0)));
}
} // namespace
