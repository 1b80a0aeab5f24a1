#pragma once

#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxShader.h"

// Leans displaced terrain sideways in proportion to its altitude above the undisplaced surface, so
// that peaks overhang while the ground stays where it is.
class TwistAndShearShader : public vxSurfaceShader
{
public:
    TwistAndShearShader();

    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    // Shade only hands on to the input.
    uint32_t ShadingReads() const override { return InputShadingReads(); }
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }
    bool HasDisplacement() override;
    bool HasShade() override;

    double leanFactor;
    vxVector leanDirection;
    double baseAltitude;
};
