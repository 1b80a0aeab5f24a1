/*
 * Evaluates nodes that put the main input's value through one elementary function, either as a
 * float or channel by channel on a colour. Nodes with a fixed function go through ScalarOf or
 * ColourOf; the two power nodes call kxTransform directly because they must also read a linked
 * exponent. kxTransform answers first for a missing main input and for a disabled node, so the
 * function runs in neither case.
 */
#include "src/plugins/kxbase/ElementaryNodes.h"

#include "src/plugins/kxbase/FunctionNodeFrames.h"

#include <cmath>

namespace
{
template <class F> vxFCol PerChannel(vxFCol const& c, F f)
{
    return vxFCol(f(c.r), f(c.g), f(c.b));
}

template <class F> float ScalarOf(vxShader const& node, vxRenderState& state, F f)
{
    return kxTransform<float>(node, state, [&](vxShader& input) { return f(input.FloatValue(state)); });
}

template <class F> vxFCol ColourOf(vxShader const& node, vxRenderState& state, F f)
{
    return kxTransform<vxFCol>(node, state,
                               [&](vxShader& input) { return PerChannel(input.FColValue(state), f); });
}

float Square(float x)
{
    return x * x;
}

float SquareRoot(float x)
{
    return std::sqrt(x);
}

float Exp(float x)
{
    return std::exp(x);
}

float Log(float x)
{
    return std::log(x);
}
} // namespace

PowScalar::PowScalar()
{
    Param(input2, "input_2", vxString(""));
}

float PowScalar::FloatValue(vxRenderState& state)
{
    return kxTransform<float>(*this, state,
                              [&](vxShader& input)
                              {
                                  vxShader* exponent = kxLinkedShader(input2);
                                  // An unlinked exponent leaves the base as it is, the same result
                                  // as an exponent of 1.
                                  if (!exponent)
                                      return input.FloatValue(state);
                                  // The exponent is evaluated before the base. Both calls get the
                                  // same non-const state, so keep this order.
                                  float const e = exponent->FloatValue(state);
                                  // A negative base with a fractional exponent gives NaN, while an
                                  // exponent of 0 gives 1 even for a base of 0.
                                  return std::pow(input.FloatValue(state), e);
                              });
}

PowColour::PowColour()
{
    Param(input2, "input_2", vxString(""));
}

vxFCol PowColour::FColValue(vxRenderState& state)
{
    return kxTransform<vxFCol>(*this, state,
                               [&](vxShader& input)
                               {
                                   vxShader* exponent = kxLinkedShader(input2);
                                   if (!exponent)
                                       return input.FColValue(state);
                                   vxFCol const e = exponent->FColValue(state);
                                   vxFCol const c = input.FColValue(state);
                                   // Each channel has its own exponent: (2, 3, 4) raised to (1, 2,
                                   // 0.5) gives (2, 9, 2).
                                   return vxFCol(std::pow(c.r, e.r), std::pow(c.g, e.g), std::pow(c.b, e.b));
                               });
}

float SquareScalar::FloatValue(vxRenderState& state)
{
    return ScalarOf(*this, state, Square);
}

vxFCol SquareColour::FColValue(vxRenderState& state)
{
    return ColourOf(*this, state, Square);
}

float SquareRootScalar::FloatValue(vxRenderState& state)
{
    return ScalarOf(*this, state, SquareRoot);
}

vxFCol SquareRootColour::FColValue(vxRenderState& state)
{
    return ColourOf(*this, state, SquareRoot);
}

float ExpScalar::FloatValue(vxRenderState& state)
{
    // Without a main input the result is 0, not exp(0) = 1, because kxTransform returns before Exp
    // is called.
    return ScalarOf(*this, state, Exp);
}

vxFCol ExpColour::FColValue(vxRenderState& state)
{
    return ColourOf(*this, state, Exp);
}

float LogScalar::FloatValue(vxRenderState& state)
{
    // Natural logarithm: 1 gives 0, 0 gives minus infinity and a negative input NaN.
    return ScalarOf(*this, state, Log);
}

vxFCol LogColour::FColValue(vxRenderState& state)
{
    return ColourOf(*this, state, Log);
}

float FloorScalar::FloatValue(vxRenderState& state)
{
    // Rounds towards minus infinity, so -1.5 gives -2 where a cast to int would give -1.
    return ScalarOf(*this, state, [](float x) { return std::floor(x); });
}

float CeilingScalar::FloatValue(vxRenderState& state)
{
    return ScalarOf(*this, state, [](float x) { return std::ceil(x); });
}

float NearestInteger::FloatValue(vxRenderState& state)
{
    // std::round would move halves away from zero and turn -2.5 into -3; adding a half and
    // flooring gives -2.
    return ScalarOf(*this, state, [](float x) { return std::floor(x + 0.5f); });
}
