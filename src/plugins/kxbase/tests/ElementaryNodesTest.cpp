/*
 * Checks the power, root, exponential, logarithm and rounding nodes on scalars, and the matching
 * power, root, exponential and logarithm nodes on colours. Table rows carry a factory for the
 * node, its input and the expected result; each row is wired into its own kxNetwork and evaluated
 * there. The remaining tests change links and the enable flag on a live node, so they also show
 * that a later evaluation follows the new settings.
 */
#include "src/plugins/kxbase/ElementaryNodes.h"

#include "src/plugins/kxbase/tests/kxNetwork.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
float const kInf = std::numeric_limits<float>::infinity();
// NaN compares unequal even to itself, so rows that expect it cannot be checked with a plain
// EXPECT_EQ and go through kxExpectSame.
float const kNaN = std::numeric_limits<float>::quiet_NaN();

struct ScalarCase
{
    std::function<vxShader*()> make;
    double x;
    // An absent exponent leaves input_2 unlinked, which differs from linking a zero: the node then
    // returns its base unchanged, 3 for 3.
    std::optional<double> exponent;
    float expected;
};

TEST(ElementaryNodesTest, ScalarNodesApplyTheirFunctionWithIeeeResults)
{
    auto pow = [] { return new PowScalar; };
    auto nearest = [] { return new NearestInteger; };
    // Domain errors are passed on as IEEE values: a negative base with a fractional exponent gives
    // NaN, and the logarithm of 0 gives minus infinity. NearestInteger takes halves upwards, as
    // floor(x + 0.5) does: -2.5 gives -2 and -0.5 gives 0, where std::round would give -3 and -1.
    ScalarCase const cases[] = {
        {pow, 2.0, 10.0, 1024.0f},
        {pow, -8.0, 1.0 / 3.0, kNaN},
        {pow, 3.0, std::nullopt, 3.0f},
        {[] { return new SquareScalar; }, -3.0, {}, 9.0f},
        {[] { return new SquareRootScalar; }, 6.25, {}, 2.5f},
        {[] { return new SquareRootScalar; }, -1.0, {}, kNaN},
        {[] { return new ExpScalar; }, 1.0, {}, 2.7182817f},
        {[] { return new ExpScalar; }, 100.0, {}, kInf},
        {[] { return new LogScalar; }, 0.0, {}, -kInf},
        {[] { return new LogScalar; }, -1.0, {}, kNaN},
        {[] { return new FloorScalar; }, -1.5, {}, -2.0f},
        {[] { return new CeilingScalar; }, -1.5, {}, -1.0f},
        {[] { return new CeilingScalar; }, 1.25, {}, 2.0f},
        {nearest, 2.5, {}, 3.0f},
        {nearest, -2.5, {}, -2.0f},
        {nearest, -0.5, {}, 0.0f},
        {nearest, -0.51, {}, -1.0f},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        kxNetwork net;
        net.a.scalar = cases[i].x;
        kxNetwork::Links links = {{"input_node", "a"}};
        if (cases[i].exponent)
        {
            net.b.scalar = *cases[i].exponent;
            links.push_back({"input_2", "b"});
        }
        vxShader& node = net.Wire(cases[i].make(), links);
        kxExpectSame(node.FloatValue(net.state), cases[i].expected, i);
    }
}

struct ColourCase
{
    std::function<vxShader*()> make;
    vxFCol in;
    vxFCol expected;
};

TEST(ElementaryNodesTest, ColourNodesWorkOnEachChannel)
{
    ColourCase const cases[] = {
        {[] { return new SquareColour; }, vxFCol(-2.0f, 0.5f, 3.0f), vxFCol(4.0f, 0.25f, 9.0f)},
        {[] { return new SquareRootColour; }, vxFCol(4.0f, 0.25f, 9.0f), vxFCol(2.0f, 0.5f, 3.0f)},
        {[] { return new ExpColour; }, vxFCol(0.0f, 1.0f, 2.0f), vxFCol(1.0f, 2.7182817f, 7.389056f)},
        {[] { return new LogColour; }, vxFCol(1.0f, 2.7182817f, 7.389056f), vxFCol(0.0f, 1.0f, 2.0f)},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        kxNetwork net;
        net.ca.colour = cases[i].in;
        vxShader& node = net.Wire(cases[i].make(), {{"input_node", "ca"}});
        SCOPED_TRACE(i);
        kxExpectColour(node.FColValue(net.state), cases[i].expected.r, cases[i].expected.g,
                       cases[i].expected.b);
    }
}

TEST(ElementaryNodesTest, PowerColourTakesEachChannelsExponentFromASecondInput)
{
    kxNetwork net;
    net.ca.colour = vxFCol(4.0f, 9.0f, 16.0f);
    net.b.scalar = 0.5;
    vxShader& node = net.Wire(new PowColour, {{"input_node", "ca"}, {"input_2", "b"}});
    kxExpectColour(node.FColValue(net.state), 2.0f, 3.0f, 4.0f);
    net.cb.colour = vxFCol(0.5f, 2.0f, 0.0f);
    ASSERT_EQ(node.SetParam("input_2", vxString("cb"), vxWhoUser), 1);
    // A colour as second input supplies one exponent per channel: 4^0.5 = 2, 9^2 = 81 and 16^0 =
    // 1. The scalar linked before served the three channels alike.
    kxExpectColour(node.FColValue(net.state), 2.0f, 81.0f, 1.0f);
}

TEST(ElementaryNodesTest, MissingOrDisabledInputsFollowTheFrame)
{
    kxNetwork net;
    net.a.scalar = 2.0;
    net.b.scalar = 10.0;
    vxShader& pow = net.Wire(new PowScalar, {{"input_2", "b"}});
    // A missing main input gives 0 even though the exponent is linked. With the base 2 linked, the
    // disabled node returns 2 and the enabled one 2^10 = 1024.
    EXPECT_EQ(pow.FloatValue(net.state), 0.0f);
    ASSERT_EQ(pow.SetParam("input_node", vxString("a"), vxWhoUser), 1);
    ASSERT_EQ(pow.SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
    EXPECT_EQ(pow.FloatValue(net.state), 2.0f);
    EXPECT_EQ(pow.SetParam("enable", static_cast<unsigned char>(1), vxWhoUser), 1);
    EXPECT_EQ(pow.FloatValue(net.state), 1024.0f);

    kxNetwork colours;
    vxShader& log = colours.Wire(new LogColour, {});
    // An unlinked input yields black directly; the logarithm is not applied to zero, which would
    // give minus infinity.
    kxExpectColour(log.FColValue(colours.state), 0.0f, 0.0f, 0.0f);

    kxNetwork kinds;
    kinds.a.scalar = 4.0;
    vxShader& root = kinds.Wire(new SquareRootScalar, {{"input_node", "a"}});
    // A scalar node read as a colour repeats its value in the three channels.
    kxExpectColour(root.FColValue(kinds.state), 2.0f, 2.0f, 2.0f);
}
} // namespace
