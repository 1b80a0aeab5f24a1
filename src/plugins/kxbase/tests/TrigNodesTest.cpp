/*
 * Runs the trigonometric and angle conversion nodes on single constants and compares them with
 * known values. Each kxNetwork supplies the constants, takes ownership of the node and links it by
 * name. The tests also cover domain errors, infinities, a missing input and a disabled node.
 */
#include "src/plugins/kxbase/TrigNodes.h"

#include "src/plugins/kxbase/tests/kxNetwork.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
float const kPi = 3.14159265f;
float const kNaN = std::numeric_limits<float>::quiet_NaN();

struct Case
{
    std::function<vxShader*()> make;
    double x;
    float expected;
};

TEST(TrigNodesTest, EachNodeAppliesItsFunctionInRadians)
{
    auto acos = [] { return new ArcCosScalar; };
    auto atan = [] { return new ArcTanScalar; };
    // Arguments outside [-1, 1] must give NaN for arccosine and arcsine, while the arctangent of
    // huge or infinite input settles at plus or minus half of pi.
    Case const cases[] = {
        {acos, 1.0, 0.0f},
        {acos, -1.0, kPi},
        {acos, 1.5, kNaN},
        {[] { return new ArcSinScalar; }, 1.0, kPi / 2.0f},
        {[] { return new ArcSinScalar; }, -2.0, kNaN},
        {atan, 1.0, kPi / 4.0f},
        {atan, 1e30, kPi / 2.0f},
        {atan, -std::numeric_limits<double>::infinity(), -kPi / 2.0f},
        {[] { return new CosScalar; }, 0.0, 1.0f},
        {[] { return new CosScalar; }, std::numeric_limits<double>::infinity(), kNaN},
        {[] { return new SinScalar; }, kPi / 2.0f, 1.0f},
        {[] { return new TanScalar; }, kPi / 4.0f, 1.0f},
        {[] { return new DegreesToRadiansScalar; }, 180.0, 3.1415927f},
        {[] { return new RadiansToDegreesScalar; }, 1.0, 57.29578f},
        {[] { return new RadiansToDegreesScalar; }, -std::numeric_limits<double>::infinity(),
         -std::numeric_limits<float>::infinity()},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        // A new network for each row, since Wire deletes the node it held before when it takes
        // another.
        kxNetwork net;
        net.a.scalar = cases[i].x;
        vxShader& node = net.Wire(cases[i].make(), {{"input_node", "a"}});
        kxExpectSame(node.FloatValue(net.state), cases[i].expected, i);
    }
}

TEST(TrigNodesTest, ArcTangentUndoesTangentInsideTheOpenHalfTurn)
{
    // All values lie between -pi/2 and pi/2, about 1.571; beyond that the arctangent would return
    // a different angle with the same tangent.
    for (float x : {-1.5f, -0.7f, 0.0f, 0.3f, 1.2f})
    {
        kxNetwork net;
        net.a.scalar = x;
        vxShader& tan = net.Wire(new TanScalar, {{"input_node", "a"}});
        net.b.scalar = tan.FloatValue(net.state);
        // Placed by hand and not through Wire, which would delete the tangent node.
        ArcTanScalar atan;
        kxPlace(net.root, atan, "atan");
        ASSERT_EQ(atan.SetParam("input_node", vxString("b"), vxWhoUser), 1);
        EXPECT_NEAR(atan.FloatValue(net.state), x, 1e-6f) << x;
    }
}

TEST(TrigNodesTest, MissingInputGivesZeroAndDisabledPassesTheInput)
{
    kxNetwork net;
    vxShader& cos = net.Wire(new CosScalar, {});
    // The cosine of 0 is 1, so the 0 here shows that a missing input is not treated as an input of
    // zero.
    EXPECT_EQ(cos.FloatValue(net.state), 0.0f);
    ASSERT_EQ(cos.SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
    EXPECT_EQ(cos.FloatValue(net.state), 0.0f);
    net.a.scalar = 0.0;
    ASSERT_EQ(cos.SetParam("input_node", vxString("a"), vxWhoUser), 1);
    // An enabled node would answer 1 for this input; 0 is the input passed through.
    EXPECT_EQ(cos.FloatValue(net.state), 0.0f);
}
} // namespace
