/*
 * Runs the nodes that turn scalars, colours and vectors into one another, build them from
 * components or change a colour's saturation. A test sets values on the sources of a kxNetwork,
 * wires the node under test to them by name, and reads the result with the network's state.
 * Reading a node as another kind converts implicitly: a colour gives its luminance and a vector
 * its length as a scalar, so one float can check nodes of different kinds.
 */
#include "src/plugins/kxbase/ConversionNodes.h"

#include "src/plugins/kxbase/tests/kxNetwork.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
float const kInf = std::numeric_limits<float>::infinity();

// The result read as a scalar; input "a" is the scalar 0.3, "ca" the colour (1, 0.5, 0.25) and "va"
// the vector (3, 4, 12).
struct Case
{
    std::function<vxShader*()> make;
    char const* input;
    float expected;
};

TEST(ConversionNodesTest, EachNodeReadsItsKindAndConverts)
{
    // The luminance weights 0.2125, 0.7152 and 0.0724 add up to 1.0001, not 1, so the scalar 0.3
    // made into a grey colour reads back as 0.3 * 1.0001. A scalar made into a vector fills three
    // equal components, so its length is sqrt(3 * 0.3 * 0.3), about 0.52. Factors written as 0.3f
    // follow the nodes' float precision.
    Case const cases[] = {
        {[] { return new RedToScalar; }, "ca", 1.0f},
        {[] { return new GreenToScalar; }, "ca", 0.5f},
        {[] { return new BlueToScalar; }, "ca", 0.25f},
        {[] { return new RedToScalar; }, "a", 0.3f},
        {[] { return new LuminanceScalar; }, "ca", 0.2125f + 0.7152f * 0.5f + 0.0724f * 0.25f},
        {[] { return new XToScalar; }, "va", 3.0f},
        {[] { return new YToScalar; }, "va", 4.0f},
        {[] { return new ZToScalar; }, "va", 12.0f},
        {[] { return new LengthScalar; }, "va", 13.0f},
        {[] { return new LengthScalar; }, "a", static_cast<float>(std::sqrt(3.0 * 0.3f * 0.3f))},
        {[] { return new ScalarToColour; }, "a", 0.3f * 1.0001f},
        {[] { return new ScalarToVector; }, "a", static_cast<float>(std::sqrt(3.0 * 0.3f * 0.3f))},
        {[] { return new ColourToVector; }, "ca", static_cast<float>(std::sqrt(1.0 + 0.25 + 0.0625))},
        {[] { return new VectorToColour; }, "va", 0.2125f * 3.0f + 0.7152f * 4.0f + 0.0724f * 12.0f},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        // A new network for each row keeps links and values of the previous row out of the result.
        kxNetwork net;
        net.a.scalar = 0.3;
        net.ca.colour = vxFCol(1.0f, 0.5f, 0.25f);
        net.va.vector = vxVector(3.0, 4.0, 12.0);
        vxShader& node = net.Wire(cases[i].make(), {{"input_node", cases[i].input}});
        kxExpectSame(node.FloatValue(net.state), cases[i].expected, i);
    }
}

TEST(ConversionNodesTest, LuminanceAndNarrowingKeepTheirFloatResults)
{
    kxNetwork net;
    net.ca.colour = vxFCol(1.0f, 1.0f, 1.0f);
    // 1e40 fits a double but lies beyond the largest float, about 3.4e38, so narrowing the x
    // component must give infinity and not a clamped number.
    net.va.vector = vxVector(1e40, 0.0, 0.0);
    vxShader& lum = net.Wire(new LuminanceScalar, {{"input_node", "ca"}});
    EXPECT_FLOAT_EQ(lum.FloatValue(net.state), 1.0001f);
    XToScalar x;
    kxPlace(net.root, x, "x");
    ASSERT_EQ(x.SetParam("input_node", vxString("va"), vxWhoUser), 1);
    EXPECT_EQ(x.FloatValue(net.state), kInf);
}

TEST(ConversionNodesTest, BuildNodesReplaceLinkedComponentsWithOrWithoutAMainInput)
{
    kxNetwork net;
    net.a.scalar = 0.5;
    net.ca.colour = vxFCol(1.0f, 1.0f, 1.0f);
    vxShader& colour = net.Wire(new BuildColour, {{"green_input", "a"}});
    // Without a main input the unlinked red and blue are 0. Once white is linked as the main input
    // they come from it, while green keeps its linked 0.5; disabling the node drops that
    // replacement too and white passes through whole.
    kxExpectColour(colour.FColValue(net.state), 0.0f, 0.5f, 0.0f);
    ASSERT_EQ(colour.SetParam("input_node", vxString("ca"), vxWhoUser), 1);
    kxExpectColour(colour.FColValue(net.state), 1.0f, 0.5f, 1.0f);
    ASSERT_EQ(colour.SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
    kxExpectColour(colour.FColValue(net.state), 1.0f, 1.0f, 1.0f);

    kxNetwork vectors;
    vectors.b.scalar = -2.0;
    vectors.c.scalar = 7.0;
    vxShader& vector = vectors.Wire(new BuildVector, {});
    // With neither a main input nor a component linked the result is zero, whether the node is
    // enabled or disabled.
    EXPECT_VEC_NEAR(vector.VectorValue(vectors.state), vxVector(0.0, 0.0, 0.0), 0.0);
    ASSERT_EQ(vector.SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
    EXPECT_VEC_NEAR(vector.VectorValue(vectors.state), vxVector(0.0, 0.0, 0.0), 0.0);
    ASSERT_EQ(vector.SetParam("enable", static_cast<unsigned char>(1), vxWhoUser), 1);
    ASSERT_EQ(vector.SetParam("x_input", vxString("b"), vxWhoUser), 1);
    ASSERT_EQ(vector.SetParam("z_input", vxString("c"), vxWhoUser), 1);
    EXPECT_VEC_NEAR(vector.VectorValue(vectors.state), vxVector(-2.0, 0.0, 7.0), 0.0);
}

TEST(ConversionNodesTest, SaturationMovesChannelsAwayFromTheGrey)
{
    struct Case
    {
        double saturation;
        vxFCol expected;
    };
    // Each channel becomes grey + saturation * (channel - grey), where the grey is the luminance
    // of pure red, 0.2125. At 2 red gives 0.2125 + 2 * 0.7875 = 1.7875 and the others 0.2125 - 2 *
    // 0.2125 = -0.2125; nothing is clamped, and -1 reflects the colour through the grey.
    Case const cases[] = {
        {0.0, vxFCol(0.2125f, 0.2125f, 0.2125f)},
        {1.0, vxFCol(1.0f, 0.0f, 0.0f)},
        {2.0, vxFCol(1.7875f, -0.2125f, -0.2125f)},
        {-1.0, vxFCol(-0.575f, 0.425f, 0.425f)},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        kxNetwork net;
        net.ca.colour = vxFCol(1.0f, 0.0f, 0.0f);
        net.a.scalar = cases[i].saturation;
        vxShader& node = net.Wire(new AdjustSaturationColour, {{"input_node", "ca"}, {"saturation", "a"}});
        SCOPED_TRACE(i);
        kxExpectColour(node.FColValue(net.state), cases[i].expected.r, cases[i].expected.g,
                       cases[i].expected.b);
    }
}

TEST(ConversionNodesTest, DisabledNodesHandOnTheInputsValueOfTheirOwnKind)
{
    kxNetwork net;
    net.ca.colour = vxFCol(1.0f, 0.0f, 0.0f);
    net.va.vector = vxVector(3.0, 4.0, 0.0);
    vxShader& red = net.Wire(new RedToScalar, {{"input_node", "ca"}});
    ASSERT_EQ(red.SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
    // A disabled node asks its input for a scalar and does not extract red: the result is the
    // luminance 0.2125, where the enabled node would give 1.
    EXPECT_FLOAT_EQ(red.FloatValue(net.state), 0.2125f);
    VectorToColour colour;
    kxPlace(net.root, colour, "colour");
    ASSERT_EQ(colour.SetParam("input_node", vxString("va"), vxWhoUser), 1);
    ASSERT_EQ(colour.SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
    kxExpectColour(colour.FColValue(net.state), 3.0f, 4.0f, 0.0f);
    LengthScalar length;
    kxPlace(net.root, length, "length");
    EXPECT_EQ(length.FloatValue(net.state), 0.0f);
}
} // namespace
