#pragma once

#include "src/plugins/kxbase/ArithmeticNodes.h"

#include "vxlib/core/vxHints.h"

// Vector geometry on the main input: products with "input_2" and rotations about the axes.

// The main input is the left factor.
KX_FUNCTION_NODE(CrossProduct, kxTwoOperandVector, vxVector, VectorValue)
// Both inputs are read as vectors; the sum is taken in double.
KX_FUNCTION_NODE(DotProduct, kxTwoOperandScalar, float, FloatValue)

// A rotation by an angle in degrees. The evaluation reads only the cosine and sine cached when the
// angle is set, so it never converts on a render thread.
class kxRotationNode : public vxVectorFunction
{
public:
    explicit kxRotationNode(char const* angleName);
    void OnParamChanged(long index, vxBase* who) override;

    double angle;

protected:
    double m_cos = 1.0;
    double m_sin = 0.0;

private:
    char const* m_angleName;
    vxDoubleHint m_angleHint;
};

class RotateXVector : public kxRotationNode
{
public:
    RotateXVector();
    vxVector VectorValue(vxRenderState& state) override;
};

class RotateYVector : public kxRotationNode
{
public:
    RotateYVector();
    vxVector VectorValue(vxRenderState& state) override;
};

class RotateZVector : public kxRotationNode
{
public:
    RotateZVector();
    vxVector VectorValue(vxRenderState& state) override;
};
