#pragma once

#include "src/plugins/kxDisplacementDirection.h"

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/scene/vxShader.h"

// Moves each displaced point along a chosen direction by a linked function's scalar times a
// multiplier, after its own main input has displaced.
class FunctionToDisplacementShader : public vxSurfaceShader
{
public:
    enum Direction : long
    {
        kAlongVertical = kxAlongVertical,
        kAlongNormal = kxAlongNormal,
        kVerticalOnly = kxVerticalOnly,
        kLateralOnly = kxLateralOnly,
        kLateralNormalized = kxLateralNormalized,
    };

    FunctionToDisplacementShader();

    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    // Shade only hands on to the input.
    uint32_t ShadingReads() const override { return InputShadingReads(); }
    bool HasDisplacement() override;
    bool HasShade() override;
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }

    vxShaderLink function;
    long direction;
    double multiplier;

private:
    vxIntHint m_directionHint;
    vxDoubleHint m_multiplierHint;
};
