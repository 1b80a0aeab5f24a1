/*
 * Checks the nodes that choose or threshold a value, and the comparison functions behind them.
 * Most tests build a small network of constant inputs, link a node to them by parameter name and
 * read its scalar value. Much of the coverage is for the edges: NaN, negative zero, equal values,
 * unlinked inputs and step bounds that coincide or run backwards.
 */
#include "src/plugins/kxbase/ConditionalNodes.h"

#include "src/plugins/kxbase/tests/kxNetwork.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
float const kNaN = std::numeric_limits<float>::quiet_NaN();

// Inputs: "a" main input x, "b" second operand, "c" and "d" the two results.
struct Case
{
    std::function<vxShader*()> make;
    kxNetwork::Links links;
    double x;
    double b;
    // Set only on nodes that have such a parameter; in the rows of the others it is a filler.
    long condition;
    float expected;
};

TEST(ConditionalNodesTest, EachNodeDecidesByItsRule)
{
    auto cond = [] { return new ConditionalScalar; };
    auto boolean = [] { return new ConditionalBooleanScalar; };
    auto toBool = [] { return new ScalarToBooleanScalar; };
    auto smooth = [] { return new SmoothStepScalar; };
    kxNetwork::Links const all = {{"comparison_value", "b"}, {"if_result", "c"}, {"else_result", "d"}};
    kxNetwork::Links const noElse = {{"comparison_value", "b"}, {"if_result", "c"}};
    kxNetwork::Links const bounds = {{"step_start", "b"}, {"step_end", "c"}};
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // ConditionalScalar needs both results linked: with only "else_result", 0.7 against 0.5 under
    // condition 4 still gives the input 0.7, although the comparison would pick the else side.
    // StepScalar and HardStepScalar run in opposite directions, and both give 1 at equality: the
    // first for x up to the step, the second for x from the step on. Without a threshold switch,
    // ScalarToBooleanScalar ignores the linked 0.5 and asks only whether x is nonzero.
    // SmoothStepScalar without bounds runs from 0 to 1: at 0.25, 3 * 0.0625 - 2 * 0.015625 =
    // 0.15625.
    Case const cases[] = {
        {cond, all, 0.2, 0.5, 4, 10.0f},
        {cond, all, 0.7, 0.5, 4, 20.0f},
        {cond, noElse, 0.7, 0.5, 4, 0.7f},
        {cond, {{"comparison_value", "b"}, {"else_result", "d"}}, 0.7, 0.5, 4, 0.7f},
        {cond, all, 0.7, 0.5, 9, 10.0f},
        {cond, all, 0.2, 0.5, -1, 20.0f},
        {cond, all, nan, 0.5, 2, 20.0f},
        {cond, all, nan, 0.5, 3, 10.0f},
        {cond, all, nan, 0.5, 6, 10.0f},
        {boolean, {{"comparison_value", "b"}}, 3.0, -0.5, 6, 1.0f},
        {boolean, {{"comparison_value", "b"}}, 3.0, 0.0, 6, 0.0f},
        {boolean, {{"comparison_value", "b"}}, 5.0, 0.0, 0, 1.0f},
        {boolean, {{"comparison_value", "b"}}, 0.0, 2.0, 2, 0.0f},
        {boolean, {}, 0.25, 0.0, 2, 0.25f},
        {[] { return new BooleanNOTScalar; }, {}, 0.0, 0.0, 0, 1.0f},
        {[] { return new BooleanNOTScalar; }, {}, -0.0, 0.0, 0, 1.0f},
        {[] { return new BooleanNOTScalar; }, {}, 0.001, 0.0, 0, 0.0f},
        {[] { return new BooleanNOTScalar; }, {}, nan, 0.0, 0, 0.0f},
        {toBool, {{"threshold_value", "b"}}, 0.25, 0.5, 0, 1.0f},
        {toBool, {}, nan, 0.0, 0, 1.0f},
        {[] { return new StepScalar; }, {{"input_2", "b"}}, 0.5, 0.5, 0, 1.0f},
        {[] { return new StepScalar; }, {{"input_2", "b"}}, 0.4, 0.5, 0, 1.0f},
        {[] { return new StepScalar; }, {{"input_2", "b"}}, 0.6, 0.5, 0, 0.0f},
        {[] { return new StepScalar; }, {}, 0.6, 0.5, 0, 0.6f},
        {[] { return new HardStepScalar; }, {{"step_value", "b"}}, 0.5, 0.5, 0, 1.0f},
        {[] { return new HardStepScalar; }, {{"step_value", "b"}}, 0.6, 0.5, 0, 1.0f},
        {[] { return new HardStepScalar; }, {{"step_value", "b"}}, 0.4, 0.5, 0, 0.0f},
        {[] { return new HardStepScalar; }, {{"step_value", "b"}}, nan, 0.5, 0, 0.0f},
        {smooth, {}, -1.0, 0.0, 0, 0.0f},
        {smooth, {}, 0.5, 0.0, 0, 0.5f},
        {smooth, {}, 0.25, 0.0, 0, 0.15625f},
        {smooth, {}, 1.0, 0.0, 0, 1.0f},
        {smooth, {}, 2.0, 0.0, 0, 1.0f},
        {smooth, {}, nan, 0.0, 0, kNaN},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        kxNetwork net;
        net.a.scalar = cases[i].x;
        net.b.scalar = cases[i].b;
        // The two results differ from each other and from the x values, so the output shows which
        // branch was taken.
        net.c.scalar = 10.0;
        net.d.scalar = 20.0;
        kxNetwork::Links links = cases[i].links;
        links.push_back({"input_node", "a"});
        vxShader& node = net.Wire(cases[i].make(), links);
        long index = -1;
        if (node.FindParam(index, "condition"))
        {
            ASSERT_EQ(node.SetParam("condition", cases[i].condition, vxWhoUser), 1) << i;
        }
        // The last row expects NaN, which a plain equality check would reject because NaN does not
        // equal itself.
        kxExpectSame(node.FloatValue(net.state), cases[i].expected, i);
    }
}

TEST(ConditionalNodesTest, SmoothStepBoundsAndTheNarrowWidthFloor)
{
    struct Bounds
    {
        double start, end, x;
        float expected;
    };
    Bounds const cases[] = {
        {2.0, 2.0, 1.9, 0.0f}, {2.0, 2.0, 2.0, 1.0f},       {3.0, 1.0, 2.5, 0.0f},
        {3.0, 1.0, 3.0, 1.0f}, {0.0, 1e-7, 5e-8, 0.00725f},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        kxNetwork net;
        net.a.scalar = cases[i].x;
        net.b.scalar = cases[i].start;
        net.c.scalar = cases[i].end;
        vxShader& node =
            net.Wire(new SmoothStepScalar, {{"input_node", "a"}, {"step_start", "b"}, {"step_end", "c"}});
        EXPECT_NEAR(node.FloatValue(net.state), cases[i].expected, 1e-5f) << i;
    }
}

TEST(ConditionalNodesTest, ThresholdSwitchComparesWithTheThreshold)
{
    kxNetwork net;
    net.a.scalar = 0.25;
    net.b.scalar = 0.5;
    vxShader& node = net.Wire(new ScalarToBooleanScalar, {{"input_node", "a"}, {"threshold_value", "b"}});
    EXPECT_EQ(node.FloatValue(net.state), 1.0f);
    // The same inputs now give the other answer: 0.25 is nonzero but lies below the threshold 0.5.
    ASSERT_EQ(node.SetParam("use_threshold_value", static_cast<unsigned char>(1), vxWhoUser), 1);
    EXPECT_EQ(node.FloatValue(net.state), 0.0f);
    // A threshold equal to the input still counts as reached.
    net.b.scalar = 0.25;
    EXPECT_EQ(node.FloatValue(net.state), 1.0f);
}

TEST(ConditionalNodesTest, WithoutAMainInputEveryNodeGivesZero)
{
    std::function<vxShader*()> const makers[] = {
        [] { return new ConditionalScalar; },
        [] { return new BooleanNOTScalar; },
        [] { return new ScalarToBooleanScalar; },
        [] { return new ConditionalBooleanScalar; },
        [] { return new StepScalar; },
        [] { return new SmoothStepScalar; },
        [] { return new HardStepScalar; },
    };
    for (std::size_t i = 0; i < std::size(makers); ++i)
    {
        kxNetwork net;
        net.b.scalar = 5.0;
        vxShader& node = net.Wire(makers[i](), {});
        long index = -1;
        // The list covers the inputs of all the nodes, and FindParam skips those a node lacks.
        // Linking them to 5 makes sure the zero comes from the missing main input and not from
        // other inputs being empty.
        for (char const* param : {"comparison_value", "if_result", "else_result", "step_start", "step_end",
                                  "step_value", "input_2", "threshold_value"})
        {
            if (node.FindParam(index, param))
            {
                ASSERT_EQ(node.SetParam(param, vxString("b"), vxWhoUser), 1);
            }
        }
        EXPECT_EQ(node.FloatValue(net.state), 0.0f) << i;
    }
}

// NaN fails the equality and ordering tests but is not zero, so the logical ones count it as true:
// NaN AND -1 holds. Negative zero equals zero and counts as false. The Select checks compare
// function addresses, which ties a stored condition number to its comparison; renumbering would
// change what saved nodes do.
TEST(ConditionalNodesTest, ComparisonsFollowIeeeAndCountNaNAsTrue)
{
    float const nan = kNaN;
    EXPECT_FALSE(QiCondScalar::Equal(nan, nan));
    EXPECT_TRUE(QiCondScalar::NotEqual(nan, 1.0f));
    EXPECT_FALSE(QiCondScalar::GreaterEqual(nan, 0.0f));
    EXPECT_TRUE(QiCondScalar::CompAND(nan, -1.0f));
    EXPECT_FALSE(QiCondScalar::CompOR(0.0f, -0.0f));
    EXPECT_EQ(QiCondScalar::Select(8), &QiCondScalar::Greater);
    EXPECT_EQ(QiCondScalar::Select(5), &QiCondScalar::LessEqual);
}
} // namespace
