/*
 * Transforms the main input's value by negation, complement, reciprocal, absolute value or
 * clamping. Nodes with a fixed operation go through Apply, which reads the input in the node's own
 * kind, and small helpers spread one scalar function over channels or components. The clamps with
 * linked bounds use Clamp, which reads the input first and then whichever bounds are linked. Both
 * routes rest on kxTransform, so a missing input gives zero and a disabled node passes its input
 * on.
 */
#include "src/plugins/kxbase/UnaryNodes.h"

#include <algorithm>
#include <cmath>

namespace
{
// The main input's value of kind T, transformed by op.
template <class T, class Op> T Apply(vxShader const& node, vxRenderState& state, Op op)
{
    return kxTransform<T>(node, state, [&](vxShader& input) { return op(kxValueOf<T>(input, state)); });
}

// Lets the scalar functions below serve the colour nodes too; the channels do not affect one
// another.
template <class Op> vxFCol EachChannel(vxFCol const& c, Op op)
{
    return vxFCol(op(c.r), op(c.g), op(c.b));
}

// The lambdas given to this take double; one taking float would narrow the components.
template <class Op> vxVector EachComponent(vxVector const& v, Op op)
{
    return vxVector(op(v.x), op(v.y), op(v.z));
}

float Complement(float x)
{
    // There is no clamping: 0.25 gives 0.75, but 1.5 gives -0.5.
    return 1.0f - x;
}

float AtLeastZero(float x)
{
    // The argument order matters for NaN: std::max returns its first argument when the comparison
    // fails, so NaN passes through. With the arguments swapped it would become 0.
    return std::max(x, 0.0f);
}

float BetweenZeroAndOne(float x)
{
    // -0.5 gives 0 and 1.7 gives 1. NaN passes through here as well, since x stays the first
    // argument of both calls.
    return std::min(std::max(x, 0.0f), 1.0f);
}

template <class T, class Bound>
T Clamp(vxShader const& node, vxShaderLink const& minimum, vxShaderLink const& maximum, vxRenderState& state,
        Bound bound)
{
    // The bound callback applies a two-value pick to a whole T, which lets one body serve scalars
    // and colours.
    return kxTransform<T>(node, state,
                          [&](vxShader& input)
                          {
                              T value = kxValueOf<T>(input, state);
                              // An unlinked bound leaves its side open.
                              if (vxShader* low = kxLinkedShader(minimum))
                                  value = bound(value, kxValueOf<T>(*low, state),
                                                [](float a, float b) { return std::max(a, b); });
                              // The maximum is applied last and wins when the bounds cross: a
                              // value of 5 with a minimum of 8 and a maximum of 3 becomes 8, then
                              // 3.
                              if (vxShader* high = kxLinkedShader(maximum))
                                  value = bound(value, kxValueOf<T>(*high, state),
                                                [](float a, float b) { return std::min(a, b); });
                              return value;
                          });
}
} // namespace

float NegateScalar::FloatValue(vxRenderState& state)
{
    return Apply<float>(*this, state, [](float x) { return -x; });
}

vxFCol NegateColour::FColValue(vxRenderState& state)
{
    return Apply<vxFCol>(*this, state,
                         [](vxFCol const& c) { return EachChannel(c, [](float x) { return -x; }); });
}

vxVector NegateVector::VectorValue(vxRenderState& state)
{
    return Apply<vxVector>(*this, state,
                           [](vxVector const& v) { return EachComponent(v, [](double x) { return -x; }); });
}

float ComplementScalar::FloatValue(vxRenderState& state)
{
    // Without a main input this gives 0, not 1 - 0 = 1.
    return Apply<float>(*this, state, Complement);
}

vxFCol ComplementColour::FColValue(vxRenderState& state)
{
    return Apply<vxFCol>(*this, state, [](vxFCol const& c) { return EachChannel(c, Complement); });
}

float InverseScalar::FloatValue(vxRenderState& state)
{
    // What happens at or near zero is decided by kxGuardedReciprocal, not here.
    return Apply<float>(*this, state, [](float x) { return kxGuardedReciprocal(x); });
}

vxVector InverseVector::VectorValue(vxRenderState& state)
{
    // Each component is inverted separately; the vector's length plays no part.
    return Apply<vxVector>(*this, state,
                           [](vxVector const& v)
                           { return EachComponent(v, [](double x) { return kxGuardedReciprocal(x); }); });
}

float AbsScalar::FloatValue(vxRenderState& state)
{
    return Apply<float>(*this, state, [](float x) { return std::fabs(x); });
}

vxFCol AbsColour::FColValue(vxRenderState& state)
{
    return Apply<vxFCol>(
        *this, state, [](vxFCol const& c) { return EachChannel(c, [](float x) { return std::fabs(x); }); });
}

vxVector AbsVector::VectorValue(vxRenderState& state)
{
    // The double parameter selects the double overload of std::fabs, so the components keep their
    // precision.
    return Apply<vxVector>(*this, state,
                           [](vxVector const& v)
                           { return EachComponent(v, [](double x) { return std::fabs(x); }); });
}

float Clamp0Scalar::FloatValue(vxRenderState& state)
{
    // There is no upper limit: 3.5 stays 3.5.
    return Apply<float>(*this, state, AtLeastZero);
}

vxFCol Clamp0Colour::FColValue(vxRenderState& state)
{
    return Apply<vxFCol>(*this, state, [](vxFCol const& c) { return EachChannel(c, AtLeastZero); });
}

float Clamp01Scalar::FloatValue(vxRenderState& state)
{
    return Apply<float>(*this, state, BetweenZeroAndOne);
}

vxFCol Clamp01Colour::FColValue(vxRenderState& state)
{
    return Apply<vxFCol>(*this, state, [](vxFCol const& c) { return EachChannel(c, BetweenZeroAndOne); });
}

ClampScalar::ClampScalar()
{
    Param(minimum, "min", vxString(""));
    Param(maximum, "max", vxString(""));
}

float ClampScalar::FloatValue(vxRenderState& state)
{
    // pick is generic because Clamp passes two different lambda types, one for each bound. The
    // value goes first, so a NaN bound has no effect: std::max(v, NaN) returns v.
    return Clamp<float>(*this, minimum, maximum, state,
                        [](float v, float b, auto pick) { return pick(v, b); });
}

ClampColour::ClampColour()
{
    Param(minimum, "min", vxString(""));
    Param(maximum, "max", vxString(""));
}

vxFCol ClampColour::FColValue(vxRenderState& state)
{
    // Channels are limited separately: (0.2, 0.5, 0.9) under a maximum of (0.5, 0.4, 1) gives
    // (0.2, 0.4, 0.9), which can shift the hue.
    return Clamp<vxFCol>(*this, minimum, maximum, state,
                         [](vxFCol const& v, vxFCol const& b, auto pick)
                         { return kxEachChannel(v, b, pick); });
}
