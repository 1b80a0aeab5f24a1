/*
 * Reshapes a value between 0 and 1 by a linked amount, using one power curve for bias and two
 * mirrored half curves for gain. Both getters start with AmountInside, which returns the amount's
 * shader only if a curve must be computed; on null the finished result is already in its value
 * argument. The getters then settle amounts at or beyond 0 and 1 themselves, because Bias checks
 * nothing.
 */
#include "src/plugins/kxbase/BiasGainNodes.h"

#include "src/plugins/kxbase/FunctionNodeFrames.h"

#include <cmath>

namespace
{
// ln 0.5 rounded to float.
float const kLogHalf = -0.6931472f;

// The shared start of both nodes: the amount link when the value lies strictly inside (0, 1), else
// nothing with the result already in value.
vxShader* AmountInside(vxShader& input, vxFile const& link, vxRenderState& state, float& value)
{
    vxShader* amount = kxLinkedShader(link);
    if (!amount)
    {
        // With no amount linked the input passes through unclamped, so 1.7 stays 1.7; with one
        // linked it would become 1.
        value = input.FloatValue(state);
        return nullptr;
    }
    float const t = input.FloatValue(state);
    if (t <= 0.0f)
        value = 0.0f;
    else if (t >= 1.0f)
        value = 1.0f;
    else
    {
        value = t;
        return amount;
    }
    return nullptr;
}
} // namespace

float Bias(float const& b, float const& t)
{
    // Needs b above 0 for the logarithm. For b = 0.25 the exponent is 2, so t = 0.8 gives 0.64.
    return std::pow(t, std::log(b) / kLogHalf);
}

BiasScalar::BiasScalar()
{
    Param(bias, "bias", vxString(""));
}

float BiasScalar::FloatValue(vxRenderState& state)
{
    return kxTransform<float>(*this, state,
                              [&](vxShader& input)
                              {
                                  float t = 0.0f;
                                  vxShader* amount = AmountInside(input, bias, state, t);
                                  if (!amount)
                                      return t;
                                  float const b = amount->FloatValue(state);
                                  // These are the limits of the curve: toward b = 0 the exponent
                                  // grows without bound and t falls to 0, and at b = 1 the
                                  // exponent is 0 and the power is 1.
                                  if (b <= 0.0f)
                                      return 0.0f;
                                  if (b >= 1.0f)
                                      return 1.0f;
                                  return Bias(b, t);
                              });
}

GainScalar::GainScalar()
{
    Param(gain, "gain", vxString(""));
}

float GainScalar::FloatValue(vxRenderState& state)
{
    return kxTransform<float>(*this, state,
                              [&](vxShader& input)
                              {
                                  float t = 0.0f;
                                  vxShader* amount = AmountInside(input, gain, state, t);
                                  if (!amount)
                                      return t;
                                  float const g = amount->FloatValue(state);
                                  // At gain 0 both halves flatten to 0.5. At gain 1 the curve
                                  // becomes a step, with 0.5 itself on the upper side.
                                  if (g <= 0.0f)
                                      return 0.5f;
                                  if (g >= 1.0f)
                                      return t < 0.5f ? 0.0f : 1.0f;
                                  // A gain of 0.5 leaves t unchanged. For g = 0.75, h is 0.25 and
                                  // the exponent 2, so t = 0.25 gives 0.125 and t = 0.75 gives
                                  // 0.875; the halves meet at 0.5.
                                  float const h = 1.0f - g;
                                  if (t < 0.5f)
                                      return 0.5f * Bias(h, 2.0f * t);
                                  return 1.0f - 0.5f * Bias(h, 2.0f - 2.0f * t);
                              });
}
