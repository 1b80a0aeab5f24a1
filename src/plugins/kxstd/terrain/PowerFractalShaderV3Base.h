#pragma once

#include "src/plugins/kxstd/kxPassSlots.h"
#include "src/plugins/kxstd/kxThreadSlots.h"
#include "src/plugins/kxstd/terrain/PowerFractalThreadNoise.h"

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiPushButton.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxShader.h"

#include <memory>

// Draws a new seed for the fractal and sets it on its owner, recorded for undo.
class PowerFractalShaderV3_RandomiseButton : public vxGuiPushButton
{
public:
    PowerFractalShaderV3_RandomiseButton();
    void OnClick() override;
};

// Everything one evaluation of the fractal reads: the parameters as they were at a change and what
// is derived from them. Immutable once published, so render threads may keep using an older one
// while the main thread builds the next.
struct PowerFractalSettings
{
    static constexpr int kMaxOctaves = PowerFractalThreadNoise::kOctaves;

    bool enabled = true;
    long seed = 0;
    // Clamped to 0 .. kMaxOctaves.
    int octaves = 0;
    double featureScale = 1.0;
    bool applyHighColour = false;
    bool applyLowColour = false;
    vxFCol highColour{1.0f, 1.0f, 1.0f};
    vxFCol lowColour{0.0f, 0.0f, 0.0f};
    double colourContrast = 0.0;
    double colourOffset = 0.0;
    bool clampHighColour = false;
    bool clampLowColour = false;
    bool applyDisplacement = false;
    long displacementDirection = 1;
    double displacementAmplitude = 0.0;
    double displacementOffset = 0.0;
    bool continueSpikeLimit = false;
    bool adjustCoastline = false;
    double coastlineAltitude = 0.0;
    double coastlineSmoothing = 0.0;
    long noiseFlavour = 0;
    double noiseVariation = 0.0;
    long variationMethod = 0;
    double buoyancy = 0.0;
    bool distortByNormal = false;
    double distortionByNormal = 0.0;
    // "lead-in_warp_effect" and "lead-in_warp_amount" both non-zero.
    bool warp = false;
    double warpAmount = 0.0;
    bool lessWarpAtFeatureScale = false;
    bool allowVerticalWarp = false;
    bool blendByShader = false;
    bool fitBlendShader = false;
    bool invertBlendShader = false;

    vxVector invStretch{1.0, 1.0, 1.0};
    double largestScale = 0.0;
    double invLargestScale = 0.0;
    double invColourRoughness = 0.0;
    double displacementRoughnessFactor = 0.0;
    double colourRoughnessFactor = 0.0;
    double clumpPull = 1.0;
    double variationClumpFactor = 1.0;
    double octaveVariation[kMaxOctaves] = {};
    double octaveDisplacementAmp[kMaxOctaves] = {};
    double octaveColourAmp[kMaxOctaves] = {};
    double octaveColourBase[kMaxOctaves] = {};
    double octaveLogSpikeLimit[kMaxOctaves] = {};
    // PowerFractalPlainBelow of each octave's spike limit.
    double octavePlainBelow[kMaxOctaves] = {};
    // The scale at the start of each octave, from the largest scale down by the octave step as the octave
    // loops step it, and after the last; and the inverse scale the colour's detail factor is taken against.
    double octaveScale[kMaxOctaves + 1] = {};
    double octaveDetailScale[kMaxOctaves] = {};
    // At least the factor the octave loops multiply their points by up to the last octave.
    double pointGrowth = 1.0;
};

// The bound b for which a < b holds exactly where a < limit and a <= 20 both do, NaN for a NaN limit:
// below it the octave's exponential is plain and in the lanes' range, with one compare for two.
inline double PowerFractalPlainBelow(double limit)
{
    // The double after 20: a < it is a <= 20.
    constexpr double kAfterTwenty = 20.000000000000004;
    return limit > 20.0 ? kAfterTwenty : limit;
}

// The terrain fractal: displaces a surface by a sum of gradient-noise octaves and colours it from the
// same sum. Shared by the power fractal shader node, the heightfield generator and the cloud fractal,
// which may switch to cloud mode between the constructor and LateConstructor.
//
// Parameters change on the main thread while render and preview threads evaluate. Evaluation reads
// only the published settings and its own thread's noise table; a change publishes new settings,
// after which each thread rebuilds its table on its next evaluation (see kxThreadSlots).
class PowerFractalShaderV3Base : public vxSurfaceShader
{
public:
    enum Flavour : long
    {
        kPerlin = 0,
        kPerlinBillows = 1,
        kPerlinRidges = 2,
        kPerlinMix1 = 3,
        kPerlinMix2 = 4,
        // Read from projects, not offered in the menu.
        kVoronoiRidges = 5,
        kVoronoiValleys = 6,
    };

    enum VariationMethod : long
    {
        kClampedMultifractal = 0,
        kUnclampedMultifractal = 1,
        kMultiScaleModulator = 2,
    };

    PowerFractalShaderV3Base();
    ~PowerFractalShaderV3Base() override;

    void OnParamChanged(long index, vxBase* who) override;
    using vxShader::SetParamFromString;
    long SetParamFromString(char const* name, vxString const& value, vxBase* who) override;
    long Displace(vxRenderState& rs) override;
    uint32_t DisplacementReads() const override;
    // Displace for four points that differ only in their positions, as if each were displaced alone in
    // `rs` with that position and texture position, taken together in vector lanes. False, with nothing
    // moved, where the fractal cannot take them so: with an input or a blend, or settings the lanes do
    // not follow.
    bool DisplaceFour(vxRenderState& rs, vxVector const positionInTexture[4], vxVector position[4]);
    long Shade(vxRenderState& rs) override;
    uint32_t ShadingReads() const override;
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }
    bool HasDisplacement() override;
    bool HasShade() override;

    // Declares the parameters for the current mode; called once, by the subclass constructor.
    PowerFractalShaderV3Base* LateConstructor();

    // The warp offsets, in the scaled noise space; both give the same vector at the same point.
    vxVector ComputeShadeWarpVec(vxRenderState& rs);
    vxVector ComputeDisplaceWarpVec(vxRenderState& rs);

    // What the next evaluation reads; null before LateConstructor.
    std::shared_ptr<PowerFractalSettings const> Settings() const;
    // True when the thread slot holds a noise table built since the last change.
    bool HasThreadNoise(int slot) const;

    // A seed from the clock and the global generator: 0 .. 65535.
    static long DrawSeed();

    bool cloudMode = false;

    long seed = 0;
    double featureScale = 0.0;
    double leadInScale = 0.0;
    double smallestScale = 0.0;
    long noiseOctaves = 0;
    unsigned char applyHighColour = 0;
    vxFCol highColour{1.0f, 1.0f, 1.0f};
    unsigned char applyLowColour = 0;
    vxFCol lowColour{0.0f, 0.0f, 0.0f};
    // "contrast", "roughness", "clamp_high" and "clamp_low" in cloud mode.
    double colourContrast = 0.0;
    double colourOffset = 0.0;
    double coverageAdjust = 0.0;
    double colourRoughness = 0.0;
    unsigned char clampHighColour = 0;
    unsigned char clampLowColour = 0;
    unsigned char applyDisplacement = 0;
    long displacementDirection = 0;
    double displacementAmplitude = 0.0;
    double displacementOffset = 0.0;
    double displacementRoughness = 0.0;
    double displacementSpikeLimit = 0.0;
    unsigned char continueSpikeLimit = 0;
    unsigned char adjustCoastline = 0;
    double coastlineAltitude = 0.0;
    double coastlineSmoothing = 0.0;
    long noiseFlavour = 0;
    double noiseVariation = 0.0;
    long variationMethod = 0;
    double buoyancyFromVariation = 0.0;
    double clumpingOfVariation = 0.0;
    vxVector noiseStretch{1.0, 1.0, 1.0};
    unsigned char distortByNormal = 0;
    double distortionByNormal = 0.0;
    long leadInWarpEffect = 0;
    double leadInWarpAmount = 0.0;
    unsigned char lessWarpAtFeatureScale = 0;
    unsigned char allowVerticalWarp = 0;
    unsigned char blendByShader = 0;
    vxShaderLink blendingShader;
    unsigned char fitBlendShader = 0;
    unsigned char invertBlendShader = 0;

private:
    using Slots = kxThreadSlots<PowerFractalSettings, PowerFractalThreadNoise>;

    void DeclareParams();
    // Octave count that makes the smallest scale come out at `smallest`.
    long OctavesForSmallestScale(double largest) const;
    std::shared_ptr<PowerFractalSettings const> MakeSettings() const;

    Slots::View ThreadView(vxRenderState& rs);
    // The blend factor into b, which comes in as one; false when the shader should give up at once with
    // `result`. Without a blend b stays one, without the call.
    bool BlendFactor(PowerFractalSettings const& s, vxRenderState& rs, float& b, long& result)
    {
        return !s.blendByShader || BlendByShader(s, rs, b, result);
    }
    bool BlendByShader(PowerFractalSettings const& s, vxRenderState& rs, float& b, long& result);
    // The warp at the state's point from the thread's own table.
    vxVector WarpVecAt(vxRenderState& rs, int firstChannel);
    vxVector WarpVec(PowerFractalSettings const& s, PowerFractalThreadNoise& noise, int firstChannel,
                     vxVector const& p, vxRenderState const& rs) const;

    // Shade's input, found once per pass: found at every point, the look-up cost more than the keeping.
    struct PassInput
    {
        vxShader* input = nullptr;
    };

    vxIntHint m_directionHint;
    PowerFractalShaderV3_RandomiseButton m_randomise;
    vxDoubleHint m_hintA, m_hintB, m_hintC, m_hintD, m_hintE, m_hintF, m_hintG, m_hintH, m_hintI;
    vxIntHint m_flavourHint;
    vxIntHint m_methodHint;
    vxIntHint m_warpHint;
    kxPassSlots<PassInput> m_passInputs;
    // Made by LateConstructor. Last, so that the tables go before anything else.
    std::unique_ptr<Slots> m_threadNoise;
};
