/*
 * Checks the two-operand arithmetic nodes through tables of cases that the shared fixture runs.
 * Each row gives a label, a fresh node, the values linked to its inputs and the expected result,
 * with an optional tolerance and a flag that disables the node. The type of the expected value
 * picks how the node is read, so a vector node can also be tested as a scalar. Both tables begin
 * with the common rules: no main input gives zero, while an unlinked second input or a disabled
 * node passes the main input on.
 */
#include "src/plugins/kxbase/ArithmeticNodes.h"
#include "src/plugins/kxbase/tests/kxOperandTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
using ArithmeticNodesTest = kxOperandTest;

vxFCol Col(float r, float g, float b)
{
    return vxFCol(r, g, b);
}

// Subtraction keeps its sign, 1 - 3 = -2, while the difference is absolute and gives 2 in either
// order. Where types are mixed, a scalar operand spreads over the channels, a red main input read
// as a scalar counts as its luminance 0.2125, and a vector result read as a scalar gives its
// length: (1, 2, 0) + (2, 2, 0) = (3, 4, 0), so 5.
TEST_F(ArithmeticNodesTest, AddSubtractAndDifference)
{
    // The luminance row adds in float before widening, so that its expected value carries the same
    // rounding as a float result.
    Run({
        {"no main input", kxMake<AddScalar>(), {{"input_2", 2.0}}, 0.0},
        {"no main input, colour", kxMake<AddColour>(), {{"input_2", 2.0}}, Col(0, 0, 0)},
        {"unlinked second", kxMake<AddScalar>(), {{"input_node", 1.5}}, 1.5},
        {"unlinked second, vector",
         kxMake<SubtractVector>(),
         {{"input_node", vxVector(1, 2, 3)}},
         vxVector(1, 2, 3)},
        {"disabled", kxMake<SubtractScalar>(), {{"input_node", 1.0}, {"input_2", 3.0}}, 1.0, 0.0, true},
        {"disabled colour keeps its input's colour",
         kxMake<DifferenceColour>(),
         {{"input_node", Col(1, 0, 0)}, {"input_2", 3.0}},
         Col(1, 0, 0),
         0.0,
         true},
        {"subtract", kxMake<SubtractScalar>(), {{"input_node", 1.0}, {"input_2", 3.0}}, -2.0},
        {"difference", kxMake<DifferenceScalar>(), {{"input_node", 1.0}, {"input_2", 3.0}}, 2.0},
        {"difference reversed", kxMake<DifferenceScalar>(), {{"input_node", 3.0}, {"input_2", 1.0}}, 2.0},
        {"scalar added to every channel",
         kxMake<AddColour>(),
         {{"input_node", Col(0.1f, 0.2f, 0.3f)}, {"input_2", 0.5}},
         Col(0.6f, 0.7f, 0.8f),
         1e-6},
        {"colour main input gives its luminance",
         kxMake<AddScalar>(),
         {{"input_node", Col(1, 0, 0)}, {"input_2", 1.0}},
         static_cast<double>(0.2125f + 1.0f)},
        {"difference per channel",
         kxMake<DifferenceColour>(),
         {{"input_node", Col(0.2f, 0.8f, 0.5f)}, {"input_2", Col(0.5f, 0.5f, 0.5f)}},
         Col(0.3f, 0.3f, 0),
         1e-6},
        {"subtract colours",
         kxMake<SubtractColour>(),
         {{"input_node", Col(1, 1, 1)}, {"input_2", Col(0.25f, 0.5f, 2)}},
         Col(0.75f, 0.5f, -1)},
        {"add vectors",
         kxMake<AddVector>(),
         {{"input_node", vxVector(1, 2, 3)}, {"input_2", vxVector(0.5, -2, 1e-9)}},
         vxVector(1.5, 0, 3 + 1e-9)},
        {"subtract vectors, main input first",
         kxMake<SubtractVector>(),
         {{"input_node", vxVector(1, 2, 3)}, {"input_2", vxVector(3, 2, 1)}},
         vxVector(-2, 0, 2)},
        {"a vector's length as a scalar",
         kxMake<AddVector>(),
         {{"input_node", vxVector(1, 2, 0)}, {"input_2", vxVector(2, 2, 0)}},
         5.0},
    });
}

// A divisor too close to zero is replaced by one of the guard's size with the same sign: 1e-6 for
// scalars and colours, 1e-12 for vectors. So 3 / -1e-7 becomes 3 / -1e-6, and 6 / -1e-13 becomes
// -6e12. Negative zero counts as positive. A modulo result lies from 0 up to, but not including,
// the size of the divisor: -7 mod -3 leaves -1, and adding 3 gives 2.
TEST_F(ArithmeticNodesTest, MultiplyDivideAndModulo)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // The modulo of -1e-10 by 3 is a rounding case: adding 3 to the tiny remainder gives exactly 3
    // in float, which is the divisor itself, so 0 is expected. The wider tolerances follow the
    // size of the results: neighbouring floats near 1e6 are 0.0625 apart.
    Run({
        {"no main input", kxMake<DivideVector>(), {{"input_2", vxVector(1, 1, 1)}}, vxVector(0, 0, 0)},
        {"unlinked second", kxMake<ModuloScalar>(), {{"input_node", 7.5}}, 7.5},
        {"disabled", kxMake<DivideScalar>(), {{"input_node", 3.0}, {"input_2", 2.0}}, 3.0, 0.0, true},
        {"multiply scalars", kxMake<MultiplyFloat>(), {{"input_node", 1.5}, {"input_2", -4.0}}, -6.0},
        {"scalar times every channel",
         kxMake<MultiplyColour>(),
         {{"input_node", Col(0.5f, 0.5f, 0.5f)}, {"input_2", 2.0}},
         Col(1, 1, 1)},
        {"multiply vectors",
         kxMake<MultiplyVector>(),
         {{"input_node", vxVector(1, 2, 3)}, {"input_2", vxVector(4, -5, 0.5)}},
         vxVector(4, -10, 1.5)},
        {"divide", kxMake<DivideScalar>(), {{"input_node", 3.0}, {"input_2", 2.0}}, 1.5},
        {"divide by zero",
         kxMake<DivideScalar>(),
         {{"input_node", 3.0}, {"input_2", 0.0}},
         static_cast<double>(3.0f / 1e-6f)},
        {"divide by a tiny negative",
         kxMake<DivideScalar>(),
         {{"input_node", 3.0}, {"input_2", -1e-7}},
         static_cast<double>(3.0f / -1e-6f)},
        {"divide by negative zero",
         kxMake<DivideScalar>(),
         {{"input_node", 3.0}, {"input_2", -0.0}},
         static_cast<double>(3.0f / 1e-6f)},
        {"just past the guard",
         kxMake<DivideScalar>(),
         {{"input_node", 1.0}, {"input_2", 2e-6}},
         static_cast<double>(1.0f / 2e-6f)},
        {"colour channels guarded apart",
         kxMake<DivideColour>(),
         {{"input_node", Col(1, 1, 1)}, {"input_2", Col(2, 0, -4)}},
         Col(0.5f, 1e6f, -0.25f),
         0.1},
        {"vector components guarded apart",
         kxMake<DivideVector>(),
         {{"input_node", vxVector(2, 4, 6)}, {"input_2", vxVector(2, 0, -1e-13)}},
         vxVector(1, 4e12, -6e12)},
        {"vector just past the guard",
         kxMake<DivideVector>(),
         {{"input_node", vxVector(1, 1, 1)}, {"input_2", vxVector(2e-12, -2e-12, 1e-12)}},
         vxVector(5e11, -5e11, 1e12),
         1e-3},
        {"7 mod 3", kxMake<ModuloScalar>(), {{"input_node", 7.0}, {"input_2", 3.0}}, 1.0},
        {"5.5 mod 2", kxMake<ModuloScalar>(), {{"input_node", 5.5}, {"input_2", 2.0}}, 1.5},
        {"-1 mod 3", kxMake<ModuloScalar>(), {{"input_node", -1.0}, {"input_2", 3.0}}, 2.0},
        {"-3 mod 3", kxMake<ModuloScalar>(), {{"input_node", -3.0}, {"input_2", 3.0}}, 0.0},
        {"mod 0", kxMake<ModuloScalar>(), {{"input_node", 7.0}, {"input_2", 0.0}}, 0.0},
        {"negative divisor, positive remainder",
         kxMake<ModuloScalar>(),
         {{"input_node", 7.0}, {"input_2", -3.0}},
         1.0},
        {"negative divisor, negative remainder",
         kxMake<ModuloScalar>(),
         {{"input_node", -7.0}, {"input_2", -3.0}},
         2.0},
        {"quotient past 32 bits", kxMake<ModuloScalar>(), {{"input_node", 1e30}, {"input_2", 3.0}}, 0.0},
        {"NaN", kxMake<ModuloScalar>(), {{"input_node", nan}, {"input_2", 3.0}}, 0.0},
        {"a remainder just below zero stays below the divisor",
         kxMake<ModuloScalar>(),
         {{"input_node", -1e-10}, {"input_2", 3.0}},
         0.0},
    });
}
} // namespace
