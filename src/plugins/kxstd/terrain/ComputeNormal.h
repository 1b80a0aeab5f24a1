#pragma once

#include "vxlib/scene/vxShader.h"

// Measures the slope its input's displacement makes by displacing a small triangle around the point,
// and hands the displaced triangle's normal to the shaders after it.
class ComputeNormal : public vxSurfaceShader
{
public:
    ComputeNormal();

    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override;
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }
    bool HasDisplacement() override;
    bool HasShade() override;

    double patchSize;
    unsigned char smoothSurface;
};
