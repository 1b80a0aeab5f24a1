/*
 * Declares function nodes in scalar and colour forms. The scalar ones derive from vxFloatFunction
 * and override FloatValue, the colour ones derive from vxFColFunction and override FColValue. Only
 * the two power nodes add a link beside the main input; the others hold no data of their own, and
 * the rounding nodes exist for scalars alone.
 */
#pragma once

#include "src/plugins/kxbase/vxFunctionBases.h"

#include "vxlib/core/vxFile.h"

// One elementary function of the main input, in single precision; domain errors give their IEEE
// results (NaN, infinities), which pass on unchanged.

class PowScalar : public vxFloatFunction
{
public:
    PowScalar();
    float FloatValue(vxRenderState& state) override;

    // The exponent, read through FloatValue on each evaluation; when it is unlinked the main input
    // passes through.
    vxShaderLink input2;
};

class PowColour : public vxFColFunction
{
public:
    PowColour();
    vxFCol FColValue(vxRenderState& state) override;

    // The exponent, read as a colour so that each channel of the main input gets its own power.
    vxShaderLink input2;
};

class SquareScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

class SquareColour : public vxFColFunction
{
public:
    vxFCol FColValue(vxRenderState& state) override;
};

class SquareRootScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

class SquareRootColour : public vxFColFunction
{
public:
    vxFCol FColValue(vxRenderState& state) override;
};

class ExpScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

class ExpColour : public vxFColFunction
{
public:
    vxFCol FColValue(vxRenderState& state) override;
};

class LogScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

class LogColour : public vxFColFunction
{
public:
    vxFCol FColValue(vxRenderState& state) override;
};

class FloorScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

class CeilingScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

// Halves go up: -2.5 gives -2.
class NearestInteger : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};
