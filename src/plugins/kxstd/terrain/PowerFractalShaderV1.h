#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxShader.h"

// The first power fractal: octaves of the global gradient noise faded in above the feature scale, with
// soft colour clamps. Built into the plug-in but registered under no name, so no project holds it.
// It keeps no state between evaluations.
class PowerFractalShaderV1 : public vxSurfaceShader
{
public:
    // The octave count is held here: beyond it the noise is finer than any number can place.
    static constexpr long kMaxOctaves = 256;

    PowerFractalShaderV1();

    void OnParamChanged(long index, vxBase* who) override;
    long Displace(vxRenderState& rs) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& rs) override;
    uint32_t ShadingReads() const override;
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }
    bool HasDisplacement() override;
    bool HasShade() override;

    // The clamps of the colour value t: 1 - e^-t above 0, e^(t - 1) below 1.
    static double SoftClamp(double t, bool high, bool low);

    double featureScale = 0.0;
    double leadInScale = 0.0;
    double smallestScale = 0.0;
    long noiseOctaves = 0;
    double noiseVariation = 0.0;
    long seed = 0;
    unsigned char blendByShader = 0;
    vxShaderLink blendingShader;
    unsigned char fitBlendShader = 0;
    unsigned char invertBlendShader = 0;
    unsigned char applyHighColor = 0;
    vxFCol highColor{1.0f, 1.0f, 1.0f};
    unsigned char applyLowColor = 0;
    vxFCol lowColor{0.5f, 0.5f, 0.5f};
    double colorContrast = 0.0;
    double colorOffset = 0.0;
    double colorRoughness = 0.0;
    unsigned char clampHighColor = 0;
    unsigned char clampLowColor = 0;
    unsigned char applyDisplacement = 0;
    double displacementAmplitude = 0.0;
    double displacementOffset = 0.0;
    double displacementRoughness = 0.0;

private:
    // The octave sum at the state's texture position, starting at amplitude a.
    double OctaveSum(vxRenderState const& rs, double a, double roughness) const;
    bool BlendFactor(vxRenderState& rs, float& b, long& result);

    vxDoubleHint m_featureHint, m_leadInHint, m_smallestHint, m_colourHint, m_offsetHint;
};
