/*
 * Computes the cross and dot products of two vector inputs and turns a vector about the x, y or z
 * axis. The products read both operands during evaluation. The rotations share a base class whose
 * OnParamChanged turns the angle into a cosine and sine, and the three VectorValue methods read
 * only that pair, so a new angle takes effect once OnParamChanged has run for it.
 */
#include "src/plugins/kxbase/VectorNodes.h"

#include <cmath>

vxVector CrossProduct::VectorValue(vxRenderState& state)
{
    // The order of the factors sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and
    // swapping them gives (0, 0, -1).
    return kxCombine<vxVector>(
        *this, input2, state,
        [](vxVector const& a, vxVector const& b)
        { return vxVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x); });
}

float DotProduct::FloatValue(vxRenderState& state)
{
    return kxTransform<float>(*this, state,
                              [&](vxShader& input)
                              {
                                  vxShader* other = kxLinkedShader(input2);
                                  // With no second operand there is nothing to multiply, so the
                                  // main input's own scalar value is passed on and it is not read
                                  // as a vector.
                                  if (!other)
                                      return input.FloatValue(state);
                                  vxVector const a = input.VectorValue(state);
                                  vxVector const b = other->VectorValue(state);
                                  return static_cast<float>(a.x * b.x + a.y * b.y + a.z * b.z);
                              });
}

kxRotationNode::kxRotationNode(char const* angleName) : m_angleName(angleName)
{
    m_angleHint.SetParam("min_value", 0.0, this);
    m_angleHint.SetParam("max_value", 360.0, this);
    Param(angle, angleName, 0.0, &m_angleHint);
}

void kxRotationNode::OnParamChanged(long index, vxBase* who)
{
    vxVectorFunction::OnParamChanged(index, who);
    if (ParamName(index) == m_angleName)
    {
        // Saved projects were made with this shortened pi, and their rotations must stay as they were.
        double const radians = angle * 3.14159265358979 / 180.0;
        // Until this first runs, the members hold 1 and 0, which match the default angle of 0 and
        // leave a vector unchanged.
        m_cos = std::cos(radians);
        m_sin = std::sin(radians);
    }
}

RotateXVector::RotateXVector() : kxRotationNode("angle_about_x") {}

vxVector RotateXVector::VectorValue(vxRenderState& state)
{
    return kxTransform<vxVector>(*this, state,
                                 [&](vxShader& input)
                                 {
                                     vxVector const v = input.VectorValue(state);
                                     // Positive angles turn y towards z: at 90 degrees (0, 1, 0)
                                     // becomes about (0, 0, 1).
                                     return vxVector(v.x, v.y * m_cos - v.z * m_sin,
                                                     v.y * m_sin + v.z * m_cos);
                                 });
}

RotateYVector::RotateYVector() : kxRotationNode("angle_about_y") {}

vxVector RotateYVector::VectorValue(vxRenderState& state)
{
    return kxTransform<vxVector>(*this, state,
                                 [&](vxShader& input)
                                 {
                                     vxVector const v = input.VectorValue(state);
                                     // Positive angles turn z towards x, so the minus sign sits in
                                     // the z component here: at 90 degrees (0, 0, 1) becomes about
                                     // (1, 0, 0).
                                     return vxVector(v.x * m_cos + v.z * m_sin, v.y,
                                                     v.z * m_cos - v.x * m_sin);
                                 });
}

RotateZVector::RotateZVector() : kxRotationNode("angle_about_z") {}

vxVector RotateZVector::VectorValue(vxRenderState& state)
{
    return kxTransform<vxVector>(*this, state,
                                 [&](vxShader& input)
                                 {
                                     vxVector const v = input.VectorValue(state);
                                     // Positive angles turn x towards y: at 90 degrees (1, 0, 0)
                                     // becomes about (0, 1, 0).
                                     return vxVector(v.x * m_cos - v.y * m_sin, v.x * m_sin + v.y * m_cos,
                                                     v.z);
                                 });
}
