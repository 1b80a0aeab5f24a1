#pragma once

#include "vxlib/scene/vxShader.h"

// Base of the function nodes: a value getter that can also shade, as its colour lit diffusely.
class vxFunction : public vxShader
{
public:
    vxFunction();

    bool IsFunction() const override;
    // Shade only colours: a value asked of a linked shader is shaded on a copy of the state.
    bool LeavesOpaque() const override;
    long Displace(vxRenderState& state) override;
    bool HasDisplacement() override;
    bool HasShade() override;
    long Shade(vxRenderState& state) override;
    // The colour lit reads what the values read.
    uint32_t ShadingReads() const override;
};
