#include "src/plugins/kxbase/ConstantNodes.h"
#include "src/plugins/kxbase/tests/kxbaseTestSupport.h"

#include "vxlib/render/vxRenderState.h"

#include <gtest/gtest.h>

namespace
{
TEST(vxFunctionBasesTest, EachKindConvertsToTheOtherTwo)
{
    vxRenderState state(nullptr);

    ConstantScalar scalar;
    scalar.scalar = 0.25;
    kxExpectColour(scalar.FColValue(state), 0.25f, 0.25f, 0.25f);
    EXPECT_VEC_NEAR(scalar.VectorValue(state), vxVector(0.25, 0.25, 0.25), 0.0);

    ConstantColour colour;
    colour.colour = vxFCol(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(colour.FloatValue(state), 0.2125f);
    colour.colour = vxFCol(0.25f, 0.5f, 2.0f);
    EXPECT_VEC_NEAR(colour.VectorValue(state), vxVector(0.25, 0.5, 2.0), 0.0);
    // The weights add up to a little more than one, and white shows it.
    colour.colour = vxFCol(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(colour.FloatValue(state), 0.2125f + 0.7152f + 0.0724f);
    EXPECT_NEAR(colour.FloatValue(state), 1.0001f, 1e-7f);

    ConstantVector vector;
    vector.vector = vxVector(3.0, 4.0, 0.0);
    EXPECT_EQ(vector.FloatValue(state), 5.0f);
    kxExpectColour(vector.FColValue(state), 3.0f, 4.0f, 0.0f);
}

TEST(vxFunctionBasesTest, ConversionsNarrowAndWidenWithoutRounding)
{
    EXPECT_EQ(vxScalarToVector(0.1f).x, static_cast<double>(0.1f));
    EXPECT_EQ(vxVectorToColour(vxVector(0.1, 0.0, 0.0)).r, 0.1f);
    // The length is taken in double before it is narrowed.
    EXPECT_EQ(vxVectorToScalar(vxVector(1e30, 1e30, 0.0)), static_cast<float>(std::sqrt(2.0) * 1e30));
}

// A constant colour ahead of a constant scalar, as a disabled node sees its main input.
class vxDisabledFunctionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kxPlace(root, colour, "colour");
        kxPlace(root, scalar, "scalar");
        scalar.scalar = 0.5;
        ASSERT_EQ(colour.SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
    }

    void Link() { ASSERT_EQ(colour.SetParam("input_node", vxString("scalar"), vxWhoUser), 1); }

    vxBase root;
    ConstantColour colour;
    ConstantScalar scalar;
    vxRenderState state{nullptr};
};

TEST_F(vxDisabledFunctionTest, PassesTheMainInputsOwnKindThrough)
{
    Link();
    ASSERT_EQ(colour.InputShader(), &scalar);
    // The scalar's own value, not the luminance of its colour (which would be 0.50005).
    EXPECT_EQ(colour.FloatValue(state), 0.5f);
    kxExpectColour(colour.FColValue(state), 0.5f, 0.5f, 0.5f);
    EXPECT_VEC_NEAR(colour.VectorValue(state), vxVector(0.5, 0.5, 0.5), 0.0);
}

TEST_F(vxDisabledFunctionTest, GivesZeroOfEveryKindWithoutAMainInput)
{
    EXPECT_EQ(colour.FloatValue(state), 0.0f);
    kxExpectColour(colour.FColValue(state), 0.0f, 0.0f, 0.0f);
    EXPECT_VEC_NEAR(colour.VectorValue(state), vxVector(0.0, 0.0, 0.0), 0.0);
}
} // namespace
