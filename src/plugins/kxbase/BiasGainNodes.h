#pragma once

#include "src/plugins/kxbase/vxFunctionBases.h"

#include "vxlib/core/vxFile.h"

// t raised to the power log(b) / log(0.5), in float and unchecked: Bias(b, 0.5) is b and
// Bias(0.5, t) is t.
float Bias(float const& b, float const& t);

// Both nodes keep the ends of [0, 1] and read their amount only for a value strictly inside it.

class BiasScalar : public vxFloatFunction
{
public:
    BiasScalar();
    float FloatValue(vxRenderState& state) override;

    vxShaderLink bias;
};

class GainScalar : public vxFloatFunction
{
public:
    GainScalar();
    float FloatValue(vxRenderState& state) override;

    vxShaderLink gain;
};
