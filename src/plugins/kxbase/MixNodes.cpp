/*
 * Blends the main input with a second operand under a controller, for scalars, colours and
 * vectors. The four nodes share Mix, which lets kxTransform handle a missing input or a disabled
 * node, then gathers the values and passes them to the node's own blend lambda. The nodes differ
 * in the kind of value, the kind of controller and the formula.
 */
#include "src/plugins/kxbase/MixNodes.h"

namespace
{
// The blend of a two-operand node: the controller C is read (or its unlinked value taken) only when
// "input_2" is linked, and before either operand.
template <class T, class C, class Blend>
T Mix(vxShader const& node, vxShaderLink const& second, vxShaderLink const& controller, C unlinked,
      vxRenderState& state, Blend blend)
{
    return kxTransform<T>(node, state,
                          [&](vxShader& input)
                          {
                              vxShader* other = kxLinkedShader(second);
                              // With nothing to blend towards, the main input passes through and
                              // the controller is not evaluated.
                              if (!other)
                                  return kxValueOf<T>(input, state);
                              vxShader* control = kxLinkedShader(controller);
                              // The type of the unlinked default also decides how a linked
                              // controller is read: 0.5f makes C a float and calls FloatValue,
                              // while a vxFCol default calls FColValue.
                              C const c = control ? kxValueOf<C>(*control, state) : unlinked;
                              T const b = kxValueOf<T>(*other, state);
                              // The main input is evaluated last although it is the blend's first
                              // argument; b has its own statement above to fix that order.
                              return blend(kxValueOf<T>(input, state), b, c);
                          });
}
} // namespace

MixScalar::MixScalar()
{
    Param(mixController, "mix_controller", vxString(""));
}

float MixScalar::FloatValue(vxRenderState& state)
{
    // With a = 2, b = 10 and c = 0.25 this gives 1.5 + 2.5 = 4; with c = 1.5 it gives -1 + 15 =
    // 14, beyond b.
    return Mix<float>(*this, input2, mixController, 0.5f, state,
                      [](float a, float b, float c) { return a * (1.0f - c) + c * b; });
}

MixColour::MixColour()
{
    Param(mixController, "mix_controller", vxString(""));
}

vxFCol MixColour::FColValue(vxRenderState& state)
{
    // This form adds a share of the difference, where MixScalar weights both operands. The two
    // agree only up to rounding, so exchanging one for the other can change the last bits of a
    // result.
    return Mix<vxFCol>(
        *this, input2, mixController, vxFCol(0.5f, 0.5f, 0.5f), state,
        [](vxFCol const& a, vxFCol const& b, vxFCol const& c)
        { return vxFCol(a.r + (b.r - a.r) * c.r, a.g + (b.g - a.g) * c.g, a.b + (b.b - a.b) * c.b); });
}

MixVector::MixVector()
{
    Param(mixController, "mix_controller", vxString(""));
}

namespace
{
double Blend(double a, double b, double c)
{
    // Works in double; MixVector's float controller is widened on the way in.
    return (1.0 - c) * a + c * b;
}
} // namespace

vxVector MixVector::VectorValue(vxRenderState& state)
{
    return Mix<vxVector>(*this, input2, mixController, 0.5f, state,
                         [](vxVector const& a, vxVector const& b, float c)
                         { return vxVector(Blend(a.x, b.x, c), Blend(a.y, b.y, c), Blend(a.z, b.z, c)); });
}

ComponentMixVector::ComponentMixVector()
{
    Param(mixController, "mix_controller", vxString(""));
}

vxVector ComponentMixVector::VectorValue(vxRenderState& state)
{
    return Mix<vxVector>(
        *this, input2, mixController, vxVector(0.5, 0.5, 0.5), state,
        [](vxVector const& a, vxVector const& b, vxVector const& c)
        { return vxVector(Blend(a.x, b.x, c.x), Blend(a.y, b.y, c.y), Blend(a.z, b.z, c.z)); });
}
