/*
 * Combines a node's main input with its "input_2" value by addition, subtraction, difference,
 * multiplication, division or modulo, for scalars, colours and vectors. Each getter hands an
 * operation to kxCombine, which evaluates the main input first and the second operand after it.
 * The colour nodes run the scalar operations channel by channel, so a change to one of those
 * functions alters the scalar and the colour node together. Scalar and colour division bound the
 * divisor in float, while vector division multiplies by a bounded double reciprocal.
 */
#include "src/plugins/kxbase/ArithmeticNodes.h"

#include <cmath>
#include <cstdint>

float kxGuardedDivisor(float d)
{
    // A NaN fails this test and the one below, so it comes out as -1e-6.
    if (std::fabs(d) > 1e-6f)
        return d;
    // Negative zero compares equal to zero and so gives the positive bound. A divisor of 2e-7
    // becomes 1e-6, which limits 3 / d to about 3e6.
    return d >= 0.0f ? 1e-6f : -1e-6f;
}

float kxGuardedReciprocal(float x)
{
    // The fallback equals 1 / 1e-6, so the result does not jump at the cutoff: 0.5 gives 2, and
    // -1e-9 gives -1e6.
    if (std::fabs(x) > 1e-6f)
        return 1.0f / x;
    return x >= 0.0f ? 1e6f : -1e6f;
}

double kxGuardedReciprocal(double v)
{
    // The cutoff is finer than in the float overload: 1e-8 is still inverted exactly to 1e8 here,
    // where the float version would stop at 1e6.
    if (std::fabs(v) > 1e-12)
        return 1.0 / v;
    return v >= 0.0 ? 1e12 : -1e12;
}

float kxModulo(float a, float d)
{
    // Catches an exact zero only. A tiny divisor is used as it is, and the range test below
    // handles a quotient that grows too large.
    if (d == 0.0f)
        return 0.0f;
    float const quotient = a / d;
    // Past the 32-bit range (or for a NaN) the truncation has no meaning, and a float that large
    // holds no fraction of the divisor anyway.
    if (!(std::fabs(quotient) < 2147483648.0f))
        return 0.0f;
    // The cast truncates toward zero, so the remainder takes the sign of a. For a = -7 and d = 3
    // the quotient -2.33 becomes -2, r is -1, and the wrap gives 2. Converting an out-of-range
    // float to an integer is undefined in C++, so the range test has to come first.
    float const q = static_cast<float>(static_cast<std::int32_t>(quotient));
    float const r = a - q * d;
    if (r >= 0.0f)
        return r;
    // A negative remainder wraps by the divisor's magnitude, so a negative divisor also keeps the
    // result in [0, |d|). A remainder a rounding error below zero would wrap onto |d| itself.
    float const m = std::fabs(d);
    // With r = -1e-9 and m = 3 the float sum rounds to 3 itself, and the next line turns that into
    // 0.
    float const wrapped = r + m;
    return wrapped < m ? wrapped : 0.0f;
}

kxTwoOperandScalar::kxTwoOperandScalar()
{
    Param(input2, "input_2", vxString(""));
}

kxTwoOperandColour::kxTwoOperandColour()
{
    Param(input2, "input_2", vxString(""));
}

kxTwoOperandVector::kxTwoOperandVector()
{
    Param(input2, "input_2", vxString(""));
}

namespace
{
float Add(float a, float b)
{
    return a + b;
}
float Subtract(float a, float b)
{
    return a - b;
}
float Difference(float a, float b)
{
    // The order of the operands does not matter: 0.2 and 0.5 give 0.3 either way round.
    return std::fabs(a - b);
}
float Multiply(float a, float b)
{
    return a * b;
}
float Divide(float a, float b)
{
    // A zero divisor counts as 1e-6, so 2 / 0 gives about 2e6 and 0 / 0 gives 0.
    return a / kxGuardedDivisor(b);
}
} // namespace

float AddScalar::FloatValue(vxRenderState& state)
{
    return kxCombine<float>(*this, input2, state, Add);
}

vxFCol AddColour::FColValue(vxRenderState& state)
{
    return kxCombine<vxFCol>(*this, input2, state,
                             [](vxFCol a, vxFCol b) { return kxEachChannel(a, b, Add); });
}

vxVector AddVector::VectorValue(vxRenderState& state)
{
    return kxCombine<vxVector>(*this, input2, state, [](vxVector a, vxVector b) { return a + b; });
}

float SubtractScalar::FloatValue(vxRenderState& state)
{
    return kxCombine<float>(*this, input2, state, Subtract);
}

vxFCol SubtractColour::FColValue(vxRenderState& state)
{
    return kxCombine<vxFCol>(*this, input2, state,
                             [](vxFCol a, vxFCol b) { return kxEachChannel(a, b, Subtract); });
}

vxVector SubtractVector::VectorValue(vxRenderState& state)
{
    return kxCombine<vxVector>(*this, input2, state, [](vxVector a, vxVector b) { return a - b; });
}

float DifferenceScalar::FloatValue(vxRenderState& state)
{
    return kxCombine<float>(*this, input2, state, Difference);
}

vxFCol DifferenceColour::FColValue(vxRenderState& state)
{
    return kxCombine<vxFCol>(*this, input2, state,
                             [](vxFCol a, vxFCol b) { return kxEachChannel(a, b, Difference); });
}

float MultiplyFloat::FloatValue(vxRenderState& state)
{
    return kxCombine<float>(*this, input2, state, Multiply);
}

vxFCol MultiplyColour::FColValue(vxRenderState& state)
{
    return kxCombine<vxFCol>(*this, input2, state,
                             [](vxFCol a, vxFCol b) { return kxEachChannel(a, b, Multiply); });
}

vxVector MultiplyVector::VectorValue(vxRenderState& state)
{
    // The product is taken component by component, neither dot nor cross: (1, 2, 3) and (4, 5, 6)
    // give (4, 10, 18).
    return kxCombine<vxVector>(*this, input2, state,
                               [](vxVector a, vxVector b)
                               { return kxEachComponent(a, b, [](double x, double y) { return x * y; }); });
}

float DivideScalar::FloatValue(vxRenderState& state)
{
    return kxCombine<float>(*this, input2, state, Divide);
}

vxFCol DivideColour::FColValue(vxRenderState& state)
{
    return kxCombine<vxFCol>(*this, input2, state,
                             [](vxFCol a, vxFCol b) { return kxEachChannel(a, b, Divide); });
}

// A zero component divides as 1e-12 would: (1, 2, 3) by (0, 2, 4) gives (1e12, 1, 0.75).
vxVector DivideVector::VectorValue(vxRenderState& state)
{
    // A product with the reciprocal, as "inverse_vector" forms it, rather than a quotient.
    return kxCombine<vxVector>(
        *this, input2, state,
        [](vxVector a, vxVector b)
        { return kxEachComponent(a, b, [](double x, double y) { return x * kxGuardedReciprocal(y); }); });
}

float ModuloScalar::FloatValue(vxRenderState& state)
{
    return kxCombine<float>(*this, input2, state, kxModulo);
}
