/*
 * Converts the main input between scalar, colour and vector, extracts single components, and
 * assembles colours or vectors from scalar links. The plain conversions go through kxTransform,
 * asking the input for the kind they need and converting what it returns. The two build nodes
 * instead read the main input as a starting value and overwrite the linked components, so they
 * test for being enabled themselves. The saturation node scales a colour's distance from its
 * luminance.
 */
#include "src/plugins/kxbase/ConversionNodes.h"

#include "src/plugins/kxbase/FunctionNodeFrames.h"

#include <cmath>

namespace
{
float Narrow(double v)
{
    return static_cast<float>(v);
}

// Sets one component from a linked scalar input, when it is linked.
template <class T> void ReplaceFrom(vxFile const& link, vxRenderState& state, T& component)
{
    // An unlinked source leaves the component as the caller set it. The template lets colour
    // channels and vector components share this code, and the scalar is stored without clamping.
    if (vxShader* source = kxLinkedShader(link))
        component = static_cast<T>(source->FloatValue(state));
}
} // namespace

BuildColour::BuildColour()
{
    Param(redInput, "red_input", vxString(""));
    Param(greenInput, "green_input", vxString(""));
    Param(blueInput, "blue_input", vxString(""));
}

vxFCol BuildColour::FColValue(vxRenderState& state)
{
    // The main input is read even if all three channels are linked. A disabled node returns it
    // before any channel link is evaluated. With a main input of (0.2, 0.4, 0.6) and only green
    // linked, giving 0.9, the result is (0.2, 0.9, 0.6).
    vxFCol c = vxInputFCol(*this, state);
    if (!IsEnabled())
        return c;
    ReplaceFrom(redInput, state, c.r);
    ReplaceFrom(greenInput, state, c.g);
    ReplaceFrom(blueInput, state, c.b);
    return c;
}

vxFCol ScalarToColour::FColValue(vxRenderState& state)
{
    return kxTransform<vxFCol>(*this, state,
                               [&](vxShader& input) { return vxScalarToColour(input.FloatValue(state)); });
}

vxFCol VectorToColour::FColValue(vxRenderState& state)
{
    return kxTransform<vxFCol>(*this, state,
                               [&](vxShader& input) { return vxVectorToColour(input.VectorValue(state)); });
}

float RedToScalar::FloatValue(vxRenderState& state)
{
    // The input is asked for a whole colour and two channels are dropped, so separate red, green
    // and blue nodes on one input each request that colour again.
    return kxTransform<float>(*this, state, [&](vxShader& input) { return input.FColValue(state).r; });
}

float GreenToScalar::FloatValue(vxRenderState& state)
{
    return kxTransform<float>(*this, state, [&](vxShader& input) { return input.FColValue(state).g; });
}

float BlueToScalar::FloatValue(vxRenderState& state)
{
    return kxTransform<float>(*this, state, [&](vxShader& input) { return input.FColValue(state).b; });
}

float LuminanceScalar::FloatValue(vxRenderState& state)
{
    // Uses the same conversion as AdjustSaturationColour, so both nodes agree on what a colour's
    // luminance is.
    return kxTransform<float>(*this, state,
                              [&](vxShader& input) { return vxColourToScalar(input.FColValue(state)); });
}

float XToScalar::FloatValue(vxRenderState& state)
{
    return kxTransform<float>(*this, state,
                              [&](vxShader& input) { return Narrow(input.VectorValue(state).x); });
}

float YToScalar::FloatValue(vxRenderState& state)
{
    return kxTransform<float>(*this, state,
                              [&](vxShader& input) { return Narrow(input.VectorValue(state).y); });
}

float ZToScalar::FloatValue(vxRenderState& state)
{
    return kxTransform<float>(*this, state,
                              [&](vxShader& input) { return Narrow(input.VectorValue(state).z); });
}

float LengthScalar::FloatValue(vxRenderState& state)
{
    return kxTransform<float>(*this, state,
                              [&](vxShader& input) { return vxVectorToScalar(input.VectorValue(state)); });
}

BuildVector::BuildVector()
{
    Param(xInput, "x_input", vxString(""));
    Param(yInput, "y_input", vxString(""));
    Param(zInput, "z_input", vxString(""));
}

vxVector BuildVector::VectorValue(vxRenderState& state)
{
    // Follows the same steps as BuildColour: the main input first, then the linked components over
    // it. A main input of (1, 2, 3) with only "z_input" linked, giving 7, becomes (1, 2, 7).
    vxVector v = vxInputVector(*this, state);
    if (!IsEnabled())
        return v;
    ReplaceFrom(xInput, state, v.x);
    ReplaceFrom(yInput, state, v.y);
    ReplaceFrom(zInput, state, v.z);
    return v;
}

vxVector ColourToVector::VectorValue(vxRenderState& state)
{
    return kxTransform<vxVector>(*this, state,
                                 [&](vxShader& input) { return vxColourToVector(input.FColValue(state)); });
}

vxVector ScalarToVector::VectorValue(vxRenderState& state)
{
    return kxTransform<vxVector>(*this, state,
                                 [&](vxShader& input) { return vxScalarToVector(input.FloatValue(state)); });
}

AdjustSaturationColour::AdjustSaturationColour()
{
    Param(saturation, "saturation", vxString(""));
}

vxFCol AdjustSaturationColour::FColValue(vxRenderState& state)
{
    return kxTransform<vxFCol>(*this, state,
                               [&](vxShader& input)
                               {
                                   vxShader* amount = kxLinkedShader(saturation);
                                   if (!amount)
                                       return input.FColValue(state);
                                   // The amount is read as a colour, so each channel can have its
                                   // own factor.
                                   vxFCol const s = amount->FColValue(state);
                                   vxFCol const c = input.FColValue(state);
                                   float const lum = vxColourToScalar(c);
                                   // A factor of 0 gives the grey, 1 keeps the channel and 2
                                   // doubles its distance. With lum = 0.5 and a factor of 2, a
                                   // channel of 0.8 becomes 1.1 and one of 0.2 becomes -0.1, so
                                   // results can leave the 0 to 1 range.
                                   return vxFCol((c.r - lum) * s.r + lum, (c.g - lum) * s.g + lum,
                                                 (c.b - lum) * s.b + lum);
                               });
}
