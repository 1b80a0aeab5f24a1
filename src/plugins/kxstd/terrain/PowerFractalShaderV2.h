#pragma once

#include "src/plugins/kxstd/kxThreadSlots.h"

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxNoiseInst.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxShader.h"

#include <memory>

// What one evaluation of the older fractal reads; immutable once published.
struct PowerFractalV2Settings
{
    static constexpr int kMaxOctaves = 256;

    bool enabled = true;
    long seed = 0;
    // Clamped to 0 .. kMaxOctaves.
    int octaves = 0;
    double featureScale = 1.0;
    bool applyHighColour = false;
    bool applyLowColour = false;
    vxFCol highColour{1.0f, 1.0f, 1.0f};
    vxFCol lowColour{0.5f, 0.5f, 0.5f};
    double colourContrast = 0.0;
    double colourOffset = 0.0;
    bool clampHighColour = false;
    bool clampLowColour = false;
    bool applyDisplacement = false;
    double displacementAmplitude = 0.0;
    double displacementOffset = 0.0;
    bool adjustCoastline = false;
    double coastlineAltitude = 0.0;
    double coastlineSmoothing = 0.0;
    long noiseFlavour = 0;
    double buoyancy = 0.0;
    bool blendByShader = false;
    bool fitBlendShader = false;
    bool invertBlendShader = false;

    vxVector invStretch{1.0, 1.0, 1.0};
    double invLargestScale = 0.0;
    double octaveVariation[kMaxOctaves] = {};
    double octaveDisplacementAmp[kMaxOctaves] = {};
    double octaveColourAmp[kMaxOctaves] = {};
    double octaveLogSpikeLimit[kMaxOctaves] = {};
};

// One render thread's main and modulator noise of every octave.
struct PowerFractalV2Noise
{
    vxNoiseInst main[PowerFractalV2Settings::kMaxOctaves];
    vxNoiseInst modulator[PowerFractalV2Settings::kMaxOctaves];
};

// The previous power fractal, "power_fractal_shader_v2", kept so that projects holding it still load and
// render: the fractal of the current one without warp, distortion, clumping or a choice of direction.
// It always displaces along the shading normal. Evaluation reads only published settings and its own
// thread's noise, as the current fractal does.
class PowerFractalShaderV2 : public vxSurfaceShader
{
public:
    PowerFractalShaderV2();
    ~PowerFractalShaderV2() override;

    void OnParamChanged(long index, vxBase* who) override;
    long Displace(vxRenderState& rs) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& rs) override;
    uint32_t ShadingReads() const override;
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }
    bool HasDisplacement() override;
    bool HasShade() override;

    // What the next evaluation reads.
    std::shared_ptr<PowerFractalV2Settings const> Settings() const;

    long seed = 0;
    double featureScale = 0.0;
    double leadInScale = 0.0;
    double smallestScale = 0.0;
    long noiseOctaves = 0;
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
    double displacementSpikeLimit = 0.0;
    unsigned char adjustCoastline = 0;
    double coastlineAltitude = 0.0;
    double coastlineSmoothing = 0.0;
    long noiseFlavour = 0;
    double noiseVariation = 0.0;
    double buoyancyFromVariation = 0.0;
    vxVector noiseStretch{1.0, 1.0, 1.0};
    unsigned char blendByShader = 0;
    vxShaderLink blendingShader;
    unsigned char fitBlendShader = 0;
    unsigned char invertBlendShader = 0;

private:
    using Slots = kxThreadSlots<PowerFractalV2Settings, PowerFractalV2Noise>;

    std::shared_ptr<PowerFractalV2Settings const> MakeSettings() const;
    Slots::View ThreadView(vxRenderState& rs);
    bool BlendFactor(PowerFractalV2Settings const& s, vxRenderState& rs, float& b, long& result);

    vxDoubleHint m_hintA, m_hintC, m_hintE, m_hintF, m_hintG, m_hintI;
    vxIntHint m_flavourHint;
    // Last, so that the tables go before anything else.
    std::unique_ptr<Slots> m_threadNoise;
};
