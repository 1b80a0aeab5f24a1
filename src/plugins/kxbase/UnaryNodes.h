#pragma once

#include "src/plugins/kxbase/ArithmeticNodes.h"

// Transforms of the main input's value alone, per channel or component, and clamps between two
// optional bounds.

KX_FUNCTION_NODE(NegateScalar, vxFloatFunction, float, FloatValue)
KX_FUNCTION_NODE(NegateColour, vxFColFunction, vxFCol, FColValue)
KX_FUNCTION_NODE(NegateVector, vxVectorFunction, vxVector, VectorValue)
KX_FUNCTION_NODE(ComplementScalar, vxFloatFunction, float, FloatValue)
KX_FUNCTION_NODE(ComplementColour, vxFColFunction, vxFCol, FColValue)
KX_FUNCTION_NODE(InverseScalar, vxFloatFunction, float, FloatValue)
KX_FUNCTION_NODE(InverseVector, vxVectorFunction, vxVector, VectorValue)
KX_FUNCTION_NODE(AbsScalar, vxFloatFunction, float, FloatValue)
KX_FUNCTION_NODE(AbsColour, vxFColFunction, vxFCol, FColValue)
KX_FUNCTION_NODE(AbsVector, vxVectorFunction, vxVector, VectorValue)
KX_FUNCTION_NODE(Clamp0Scalar, vxFloatFunction, float, FloatValue)
KX_FUNCTION_NODE(Clamp0Colour, vxFColFunction, vxFCol, FColValue)
KX_FUNCTION_NODE(Clamp01Scalar, vxFloatFunction, float, FloatValue)
KX_FUNCTION_NODE(Clamp01Colour, vxFColFunction, vxFCol, FColValue)

// "max" applies after "min", so a minimum above the maximum gives the maximum.
class ClampScalar : public vxFloatFunction
{
public:
    ClampScalar();
    float FloatValue(vxRenderState& state) override;
    vxShaderLink minimum;
    vxShaderLink maximum;
};

// Each channel between the same channels of the bounds.
class ClampColour : public vxFColFunction
{
public:
    ClampColour();
    vxFCol FColValue(vxRenderState& state) override;
    vxShaderLink minimum;
    vxShaderLink maximum;
};
