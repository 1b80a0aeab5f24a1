/*
 * Declares function nodes that take their values from the render state instead of computing them
 * from operands, grouped by the float, colour or vector base they derive from. Some also override
 * DisplacementReads to name the state they depend on as bits in a mask.
 * FunctionToDisplacementShader passes its linked function to vxValueReadsOf when it builds its own
 * mask, so a node's FloatValue or VectorValue and its bits have to be changed together.
 */
#pragma once

#include "src/plugins/kxbase/vxFunctionBases.h"

// The leaves of a function network that read the sample's render state as it is at the call; they
// have no parameters of their own.

class GetAltitude : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
    // The height is measured from positionInGeometry, hence the bit. ORing in kxFunctionReads adds
    // to the node's general reads instead of replacing them.
    uint32_t DisplacementReads() const override { return vxReadsGeometryPosition | kxFunctionReads(*this); }
};

class GetAltitudeInTexture : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
    uint32_t DisplacementReads() const override
    {
        // Two bits, because the point comes from positionInTexture and the base it is measured
        // from is positionInGeometry.
        return vxReadsTexture | vxReadsGeometryPosition | kxFunctionReads(*this);
    }
};

class GetFrameNumber : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

class GetDiffuseColour : public vxFColFunction
{
public:
    vxFCol FColValue(vxRenderState& state) override;
};

class GetEmittedColour : public vxFColFunction
{
public:
    vxFCol FColValue(vxRenderState& state) override;
};

class GetSpecularColour : public vxFColFunction
{
public:
    vxFCol FColValue(vxRenderState& state) override;
};

class GetFinalAlpha : public vxFColFunction
{
public:
    vxFCol FColValue(vxRenderState& state) override;
};

class GetFinalColour : public vxFColFunction
{
public:
    vxFCol FColValue(vxRenderState& state) override;
};

class GetFinalOpacity : public vxFColFunction
{
public:
    vxFCol FColValue(vxRenderState& state) override;
};

class GetCameraPosition : public vxVectorFunction
{
public:
    vxVector VectorValue(vxRenderState& state) override;
};

// Returns state.rayOrigin, a separate field from the cameraPosition that GetCameraPosition
// returns, so the two nodes are not interchangeable.
class GetRayOrigin : public vxVectorFunction
{
public:
    vxVector VectorValue(vxRenderState& state) override;
};

class GetNormalVector : public vxVectorFunction
{
public:
    vxVector VectorValue(vxRenderState& state) override;
};

class GetNormalInGeometry : public vxVectorFunction
{
public:
    vxVector VectorValue(vxRenderState& state) override;
};

class GetNormalInTexture : public vxVectorFunction
{
public:
    vxVector VectorValue(vxRenderState& state) override;
    // The normal comes from the texture-space fields, so it is reported under the same bit as
    // positionInTexture.
    uint32_t DisplacementReads() const override { return vxReadsTexture | kxFunctionReads(*this); }
};

class GetPositionVector : public vxVectorFunction
{
public:
    vxVector VectorValue(vxRenderState& state) override;
};

class GetPositionInGeometry : public vxVectorFunction
{
public:
    vxVector VectorValue(vxRenderState& state) override;
    uint32_t DisplacementReads() const override { return vxReadsGeometryPosition | kxFunctionReads(*this); }
};

class GetPositionInTexture : public vxVectorFunction
{
public:
    vxVector VectorValue(vxRenderState& state) override;
    // Only the texture bit is added: unlike GetAltitudeInTexture, this node does not touch
    // positionInGeometry.
    uint32_t DisplacementReads() const override { return vxReadsTexture | kxFunctionReads(*this); }
};
