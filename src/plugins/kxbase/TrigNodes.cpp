/*
 * Evaluates trigonometric functions and angle conversions on the main input's float value. Each
 * node passes its function to ScalarOf, which leaves a missing input or a disabled node to
 * kxTransform and otherwise calls the function once.
 */
#include "src/plugins/kxbase/TrigNodes.h"

#include "src/plugins/kxbase/FunctionNodeFrames.h"

#include <cmath>

namespace
{
// Stored projects were made with pi cut to 3.14159265358979, so the conversions keep that value.
double const kDegreesToRadians = 3.14159265358979 / 180.0;
// Built from the same shortened pi as the constant above, so converting there and back cancels up
// to rounding.
double const kRadiansToDegrees = 180.0 / 3.14159265358979;

template <class F> float ScalarOf(vxShader const& node, vxRenderState& state, F f)
{
    return kxTransform<float>(node, state, [&](vxShader& input) { return f(input.FloatValue(state)); });
}
} // namespace

float ArcCosScalar::FloatValue(vxRenderState& state)
{
    // Results run from 0 to pi; an input outside -1 to 1 gives NaN.
    return ScalarOf(*this, state, [](float x) { return std::acos(x); });
}

float ArcSinScalar::FloatValue(vxRenderState& state)
{
    return ScalarOf(*this, state, [](float x) { return std::asin(x); });
}

float ArcTanScalar::FloatValue(vxRenderState& state)
{
    return ScalarOf(*this, state, [](float x) { return std::atan(x); });
}

float CosScalar::FloatValue(vxRenderState& state)
{
    // A missing main input gives 0, not cos(0) = 1.
    return ScalarOf(*this, state, [](float x) { return std::cos(x); });
}

float SinScalar::FloatValue(vxRenderState& state)
{
    return ScalarOf(*this, state, [](float x) { return std::sin(x); });
}

float TanScalar::FloatValue(vxRenderState& state)
{
    return ScalarOf(*this, state, [](float x) { return std::tan(x); });
}

float DegreesToRadiansScalar::FloatValue(vxRenderState& state)
{
    // The product is formed in double and narrowed once at the end.
    return ScalarOf(*this, state, [](float x) { return static_cast<float>(x * kDegreesToRadians); });
}

float RadiansToDegreesScalar::FloatValue(vxRenderState& state)
{
    return ScalarOf(*this, state, [](float x) { return static_cast<float>(x * kRadiansToDegrees); });
}
