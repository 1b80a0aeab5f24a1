#pragma once

#include "src/plugins/kxbase/vxFunctionBases.h"

#include "vxlib/core/vxFile.h"

// Nodes that read their main input as one kind and give another. The input's base supplies the kind
// asked for, so a channel node on a scalar input sees the scalar in every channel.

// Works without a main input too, starting from black; each linked channel input replaces its channel.
class BuildColour : public vxFColFunction
{
public:
    BuildColour();
    vxFCol FColValue(vxRenderState& state) override;

    vxShaderLink redInput;
    vxShaderLink greenInput;
    vxShaderLink blueInput;
};

class ScalarToColour : public vxFColFunction
{
public:
    vxFCol FColValue(vxRenderState& state) override;
};

class VectorToColour : public vxFColFunction
{
public:
    vxFCol FColValue(vxRenderState& state) override;
};

class RedToScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

class GreenToScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

class BlueToScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

class LuminanceScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

class XToScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

class YToScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

class ZToScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

class LengthScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

// Works without a main input too, starting from the zero vector.
class BuildVector : public vxVectorFunction
{
public:
    BuildVector();
    vxVector VectorValue(vxRenderState& state) override;

    vxShaderLink xInput;
    vxShaderLink yInput;
    vxShaderLink zInput;
};

class ColourToVector : public vxVectorFunction
{
public:
    vxVector VectorValue(vxRenderState& state) override;
};

class ScalarToVector : public vxVectorFunction
{
public:
    vxVector VectorValue(vxRenderState& state) override;
};

// Moves each channel away from the luminance grey by the saturation's channel; nothing is clamped.
class AdjustSaturationColour : public vxFColFunction
{
public:
    AdjustSaturationColour();
    vxFCol FColValue(vxRenderState& state) override;

    vxShaderLink saturation;
};
