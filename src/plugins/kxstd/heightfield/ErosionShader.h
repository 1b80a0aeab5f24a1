#pragma once

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiPushButton.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/scene/vxShader.h"

class ErosionShader_RandomiseButton : public vxGuiPushButton
{
public:
    ErosionShader_RandomiseButton();
    void OnClick() override;
};

// Erodes its input's displacement while rendering: rain runs down a small grid of input samples around
// each point, wearing it, on finer and finer grids, and the point takes the eroded height there.
class ErosionShader : public vxSurfaceShader
{
public:
    static constexpr int kMaxLevels = 20;

    ErosionShader();

    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    // Shade only hands on to the input.
    uint32_t ShadingReads() const override { return InputShadingReads(); }
    bool HasDisplacement() override;
    bool HasShade() override;
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }

    static long DrawSeed();

    long seed;
    double erosionPower;
    double largestFlow;
    double smallestFlow;
    double smoothing;
    unsigned char blendByShader;
    vxShaderLink blendingShader;
    unsigned char fitBlendshaderToThis;
    unsigned char invertBlendshader;

private:
    vxDoubleHint m_powerHint;
    vxDoubleHint m_flowHint;
    ErosionShader_RandomiseButton m_randomise;
};
