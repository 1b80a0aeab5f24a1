/*
 * Declares scalar nodes that derive from vxFloatFunction and override only FloatValue, with no
 * parameters or state of their own. The trigonometric nodes do not convert units, so an angle in
 * degrees has to pass through DegreesToRadiansScalar first.
 */
#pragma once

#include "src/plugins/kxbase/vxFunctionBases.h"

// Trigonometric functions of the main input in radians, and the two angle-unit conversions.

class ArcCosScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

class ArcSinScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

// Accepts any finite input and stays between -pi/2 and pi/2; 1 gives about 0.7854.
class ArcTanScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

class CosScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

class SinScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

class TanScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

// 90 gives about 1.5708.
class DegreesToRadiansScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

class RadiansToDegreesScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};
