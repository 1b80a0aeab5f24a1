#pragma once

#include "src/plugins/kxbase/FunctionNodeFrames.h"
#include "src/plugins/kxbase/vxFunctionBases.h"

#include "vxlib/core/vxFile.h"

// The nodes that combine their main input with "input_2" by an arithmetic operation, and the
// two-operand frame that they share with the other operand-taking nodes of the plug-in.

// The frame of a two-operand node: op receives the main input's value and the second operand's,
// both of the node's own kind; without a second operand the main input's value is the result.
template <class T, class Op>
T kxCombine(vxShader const& node, vxShaderLink const& second, vxRenderState& state, Op op)
{
    return kxTransform<T>(node, state,
                          [&](vxShader& input)
                          {
                              T const a = kxValueOf<T>(input, state);
                              vxShader* other = kxLinkedShader(second);
                              return other ? op(a, kxValueOf<T>(*other, state)) : a;
                          });
}

template <class Op> vxFCol kxEachChannel(vxFCol const& a, vxFCol const& b, Op op)
{
    return vxFCol(op(a.r, b.r), op(a.g, b.g), op(a.b, b.b));
}

template <class Op> vxVector kxEachComponent(vxVector const& a, vxVector const& b, Op op)
{
    return vxVector(op(a.x, b.x), op(a.y, b.y), op(a.z, b.z));
}

// Divisors and reciprocals near zero keep the sign of the value (zero counts as positive), so that no
// quotient becomes infinite: single precision at 1e-6, double precision at 1e-12.
float kxGuardedDivisor(float d);
float kxGuardedReciprocal(float x);
double kxGuardedReciprocal(double v);

// A function node with one extra operand.
class kxTwoOperandScalar : public vxFloatFunction
{
public:
    kxTwoOperandScalar();
    vxShaderLink input2;
};

class kxTwoOperandColour : public vxFColFunction
{
public:
    kxTwoOperandColour();
    vxShaderLink input2;
};

class kxTwoOperandVector : public vxVectorFunction
{
public:
    kxTwoOperandVector();
    vxShaderLink input2;
};

// A node class that only implements the own getter of its base.
#define KX_FUNCTION_NODE(Class, Base, Type, Getter)                                                          \
    class Class : public Base                                                                                \
    {                                                                                                        \
    public:                                                                                                  \
        Type Getter(vxRenderState& state) override;                                                          \
    };

KX_FUNCTION_NODE(AddScalar, kxTwoOperandScalar, float, FloatValue)
KX_FUNCTION_NODE(AddColour, kxTwoOperandColour, vxFCol, FColValue)
KX_FUNCTION_NODE(AddVector, kxTwoOperandVector, vxVector, VectorValue)
KX_FUNCTION_NODE(SubtractScalar, kxTwoOperandScalar, float, FloatValue)
KX_FUNCTION_NODE(SubtractColour, kxTwoOperandColour, vxFCol, FColValue)
KX_FUNCTION_NODE(SubtractVector, kxTwoOperandVector, vxVector, VectorValue)
KX_FUNCTION_NODE(DifferenceScalar, kxTwoOperandScalar, float, FloatValue)
KX_FUNCTION_NODE(DifferenceColour, kxTwoOperandColour, vxFCol, FColValue)
KX_FUNCTION_NODE(MultiplyFloat, kxTwoOperandScalar, float, FloatValue)
KX_FUNCTION_NODE(MultiplyColour, kxTwoOperandColour, vxFCol, FColValue)
KX_FUNCTION_NODE(MultiplyVector, kxTwoOperandVector, vxVector, VectorValue)
KX_FUNCTION_NODE(DivideScalar, kxTwoOperandScalar, float, FloatValue)
KX_FUNCTION_NODE(DivideColour, kxTwoOperandColour, vxFCol, FColValue)
KX_FUNCTION_NODE(DivideVector, kxTwoOperandVector, vxVector, VectorValue)
// The remainder for a divisor d lies in [0, |d|); a divisor of exactly 0 gives 0.
KX_FUNCTION_NODE(ModuloScalar, kxTwoOperandScalar, float, FloatValue)

// The remainder of a by d as "modulo_scalar" computes it.
float kxModulo(float a, float d);
