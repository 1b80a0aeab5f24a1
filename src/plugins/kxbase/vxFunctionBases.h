#pragma once

#include "vxlib/scene/vxFunction.h"

// Every function node answers as a scalar, a colour and a vector: a node implements the getter of its
// own kind and its base derives the other two. The own getter is pure here, because vxShader's
// defaults derive each kind from another and would otherwise call each other without end.

class vxFloatFunction : public vxFunction
{
public:
    uint32_t DisplacementReads() const override;
    float FloatValue(vxRenderState& state) override = 0;
    vxFCol FColValue(vxRenderState& state) override;
    vxVector VectorValue(vxRenderState& state) override;
};

class vxFColFunction : public vxFunction
{
public:
    uint32_t DisplacementReads() const override;
    float FloatValue(vxRenderState& state) override;
    vxFCol FColValue(vxRenderState& state) override = 0;
    vxVector VectorValue(vxRenderState& state) override;
};

class vxVectorFunction : public vxFunction
{
public:
    uint32_t DisplacementReads() const override;
    float FloatValue(vxRenderState& state) override;
    vxFCol FColValue(vxRenderState& state) override;
    vxVector VectorValue(vxRenderState& state) override = 0;
};

// What the values of a node of this plug-in read from the nodes linked to its parameters; only the get
// nodes read groups of the state themselves, and add them.
uint32_t kxFunctionReads(vxShader const& node);

// The kind conversions of the bases.
vxFCol vxScalarToColour(float v);
vxVector vxScalarToVector(float v);
// 0.2125 r + 0.7152 g + 0.0724 b in float; the weights add up to 1.0001.
float vxColourToScalar(vxFCol const& c);
vxVector vxColourToVector(vxFCol const& c);
// The length, in double.
float vxVectorToScalar(vxVector const& v);
vxFCol vxVectorToColour(vxVector const& v);

// The main input's value of one kind, or zero without a main input: what a disabled node hands on.
float vxInputFloat(vxShader const& node, vxRenderState& state);
vxFCol vxInputFCol(vxShader const& node, vxRenderState& state);
vxVector vxInputVector(vxShader const& node, vxRenderState& state);
