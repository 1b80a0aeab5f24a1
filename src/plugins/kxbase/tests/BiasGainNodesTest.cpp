/*
 * Checks the bias and gain nodes, which reshape a value between 0 and 1 by an amount read from a
 * second input. The tests wire real nodes into a small network, and a counting input shows whether
 * the amount was evaluated at all.
 */
#include "src/plugins/kxbase/BiasGainNodes.h"

#include "src/plugins/kxbase/tests/kxNetwork.h"

#include <gtest/gtest.h>

namespace
{
// Counts its evaluations, to show when an amount input is left alone.
class CountingScalar : public ConstantScalar
{
public:
    float FloatValue(vxRenderState& state) override
    {
        ++calls;
        return ConstantScalar::FloatValue(state);
    }

    int calls = 0;
};

struct Case
{
    bool gain;
    double t;
    double amount;
    float expected;
    bool readsAmount;
};

// The amount is read only when t lies strictly between 0 and 1; otherwise the result is 0 or 1
// without it. Gain works on each half: t = 0.25 with gain 0.75 is a bias of 0.5 by 0.25, halved to
// 0.125.
TEST(BiasGainNodesTest, ValuesInsideTheRangeAreReshapedAndTheEndsKept)
{
    Case const cases[] = {
        {false, 0.3, 0.5, 0.3f, true},    {false, 0.5, 0.25, 0.25f, true},  {false, 0.5, 0.9, 0.9f, true},
        {false, -3.0, 0.25, 0.0f, false}, {false, 7.0, 0.25, 1.0f, false},  {false, 0.3, 0.0, 0.0f, true},
        {false, 0.3, -2.0, 0.0f, true},   {false, 0.3, 1.0, 1.0f, true},    {true, 0.3, 0.5, 0.3f, true},
        {true, 0.5, 0.2, 0.5f, true},     {true, 0.25, 0.75, 0.125f, true}, {true, 0.75, 0.75, 0.875f, true},
        {true, 0.0, 0.75, 0.0f, false},   {true, 1.0, 0.75, 1.0f, false},   {true, 0.3, 0.0, 0.5f, true},
        {true, 0.3, 1.0, 0.0f, true},     {true, 0.5, 1.5, 1.0f, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        kxNetwork net;
        CountingScalar amount;
        kxPlace(net.root, amount, "amount");
        net.a.scalar = cases[i].t;
        amount.scalar = cases[i].amount;
        vxShader* node = cases[i].gain ? static_cast<vxShader*>(new GainScalar) : new BiasScalar;
        vxShader& wired = net.Wire(node, {{"input_node", "a"}, {cases[i].gain ? "gain" : "bias", "amount"}});
        kxExpectSame(wired.FloatValue(net.state), cases[i].expected, i);
        EXPECT_EQ(amount.calls, cases[i].readsAmount ? 1 : 0) << i;
    }
}

TEST(BiasGainNodesTest, MissingAmountOrDisabledPassesTheInput)
{
    for (bool gain : {false, true})
    {
        kxNetwork net;
        net.a.scalar = 0.3;
        net.b.scalar = 0.9;
        vxShader& node = net.Wire(gain ? static_cast<vxShader*>(new GainScalar) : new BiasScalar,
                                  {{gain ? "gain" : "bias", "b"}});
        EXPECT_EQ(node.FloatValue(net.state), 0.0f) << gain;
        ASSERT_EQ(node.SetParam("input_node", vxString("a"), vxWhoUser), 1);
        // Shows that the amount really changes the value, so the equalities below cannot pass
        // merely because the node never reshapes.
        EXPECT_NE(node.FloatValue(net.state), 0.3f) << gain;
        ASSERT_EQ(node.SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
        EXPECT_EQ(node.FloatValue(net.state), 0.3f) << gain;
        ASSERT_EQ(node.SetParam("enable", static_cast<unsigned char>(1), vxWhoUser), 1);
        ASSERT_EQ(node.SetParam(gain ? "gain" : "bias", vxString(""), vxWhoUser), 1);
        EXPECT_EQ(node.FloatValue(net.state), 0.3f) << gain;
    }
}

// An argument of 0.5 returns the other one, and the formula is symmetric, so these cases do not
// tell which argument is the amount.
TEST(BiasGainNodesTest, BiasIsThePowerOfLogRatios)
{
    EXPECT_FLOAT_EQ(Bias(0.5f, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(Bias(0.8f, 0.5f), 0.8f);
    EXPECT_FLOAT_EQ(Bias(0.25f, 0.5f), 0.25f);
}
} // namespace
