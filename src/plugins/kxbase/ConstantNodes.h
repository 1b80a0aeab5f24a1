#pragma once

#include "src/plugins/kxbase/vxFunctionBases.h"

// The leaves of a function network whose value is a parameter.

class ConstantScalar : public vxFloatFunction
{
public:
    ConstantScalar();
    float FloatValue(vxRenderState& state) override;

    double scalar;
};

class ConstantColour : public vxFColFunction
{
public:
    ConstantColour();
    vxFCol FColValue(vxRenderState& state) override;

    vxFCol colour;
};

class ConstantVector : public vxVectorFunction
{
public:
    ConstantVector();
    vxVector VectorValue(vxRenderState& state) override;

    vxVector vector;
};
