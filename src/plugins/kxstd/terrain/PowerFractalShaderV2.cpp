/*
 * Sums octaves of noise, coarse to fine, into a displacement along the normal and a colour value.
 * A parameter change leads to MakeSettings, which works out the amplitudes, variations and spike
 * limits of the octaves once and publishes them as a snapshot. Displace and Shade let the input
 * shader run first, take the snapshot and the calling thread's noise tables through ThreadView,
 * ask BlendFactor for a weight and then walk the octaves. Their loops take their numbers from the
 * snapshot and not from the parameter members, so an edit reaches them only once OnParamChanged
 * has published again.
 */
#include "src/plugins/kxstd/terrain/PowerFractalShaderV2.h"

#include "src/plugins/kxstd/terrain/PowerFractalShaderV3Base.h"
#include "src/plugins/kxstd/terrain/PowerFractalShared.h"
#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"

#include "vxlib/core/vxFastExp.h"
#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxNoise.h"
#include "vxlib/render/vxRenderState.h"

#include <cmath>
#include <cstdint>

namespace
{
// Ratio of detail between neighbouring octaves. kInvOctaveStep is its reciprocal, 1 / 1.92, and
// the two must change together: the evaluation loops grow the position by one while MakeSettings
// shrinks the scale by the other.
constexpr double kOctaveStep = 1.92;
constexpr double kInvOctaveStep = 0.5208333333333334;
constexpr int kMaxOctaves = PowerFractalV2Settings::kMaxOctaves;
// Below this the spike-limit logarithm would be minus infinity or not a number.
constexpr double kSpikeLimitFloor = 1e-300;

// Amplitude ratio between neighbouring octaves past the feature scale, 1.92^(-1/r). Roughness 1
// gives about 0.52, so amplitude falls as fast as scale; 5 gives about 0.88. Zero or negative
// roughness gives 0, which silences the octaves past the feature scale and avoids a division by
// zero.
double RoughnessFactor(double r)
{
    return r > 0.0 ? std::pow(kOctaveStep, -1.0 / r) : 0.0;
}

int32_t Seed(long seed, int offset)
{
    // Wraps rather than overflows; the offsets only look at the low byte of a seed.
    return int32_t(uint32_t(seed) + uint32_t(offset));
}

// Maps the texture position into the noise space of the coarsest octave: unstretched, with a
// largest scale of 1000, a coordinate of 500 becomes 0.5.
vxVector NoisePosition(PowerFractalV2Settings const& s, vxRenderState const& rs)
{
    vxVector const& t = rs.positionInTexture;
    vxVector q =
        vxVector(t.x * s.invStretch.x, t.y * s.invStretch.y, t.z * s.invStretch.z) * s.invLargestScale;
    // A range test, so it depends on the order of the flavour values: one inserted between these
    // two would be halved as well.
    if (s.noiseFlavour >= PowerFractalShaderV3Base::kPerlinBillows &&
        s.noiseFlavour <= PowerFractalShaderV3Base::kPerlinMix2)
        q = q * 0.5;
    return q;
}
} // namespace

PowerFractalShaderV2::PowerFractalShaderV2()
{
    vxWarning(
        "Power fractal shader v2 is a deprecated class which may not work in future versions of Vellmark.");
    // Built here, on the main thread, rather than by the first render thread.
    vxNoiseInit();
    m_hintA.SetParam("max_value", 1000000.0, this);
    m_hintA.SetParam("focus_power", 4.0, this);
    m_hintC.SetParam("max_value", 1.0, this);
    m_hintC.SetParam("focus_power", 4.0, this);
    m_hintE.SetParam("max_value", 4.0, this);
    m_hintF.SetParam("max_value", 10.0, this);
    m_hintG.SetParam("min_value", -1.0, this);
    m_hintG.SetParam("max_value", 1.0, this);
    m_hintI.SetParam("max_value", 100.0, this);
    PowerFractalFillFlavourMenu(m_flavourHint);

    Param(seed, "seed", PowerFractalShaderV3Base::DrawSeed());
    GuiTab("Scale", "scale_tab");
    Param(featureScale, "feature_scale", 1.0, &m_hintA);
    Gui(vxGuiSeparator);
    Param(leadInScale, "lead-in_scale", 1000.0, &m_hintA);
    Param(smallestScale, "smallest_scale", 0.1, &m_hintC);
    Param(noiseOctaves, "noise_octaves", 16L);
    Gui(vxGuiNotInTab);
    GuiTab("Color", "color_tab");
    PowerFractalDeclareColours(*this, applyHighColor, highColor, applyLowColor, lowColor, "color",
                               vxFCol(0.5f, 0.5f, 0.5f));
    Gui(vxGuiIndent);
    Gui(vxGuiSeparator);
    Param(colorContrast, "color_contrast", 1.0);
    Param(colorOffset, "color_offset", 0.0, &m_hintG);
    Param(colorRoughness, "color_roughness", 5.0, &m_hintF);
    Param(clampHighColor, "clamp_high_color", 1);
    Param(clampLowColor, "clamp_low_color", 1);
    Gui(vxGuiOutdent);
    Gui(vxGuiNotInTab);
    GuiTab("Displacement", "displacement_tab");
    Param(applyDisplacement, "apply_displacement", 1);
    Gui(vxGuiIndent);
    Param(displacementAmplitude, "displacement_amplitude", 1.0, &m_hintA);
    Param(displacementOffset, "displacement_offset", 0.0, &m_hintA);
    Param(displacementRoughness, "displacement_roughness", 1.0);
    Param(displacementSpikeLimit, "displacement_spike_limit", 1.0);
    Param(adjustCoastline, "adjust_coastline", 0);
    Gui(vxGuiIndent);
    Param(coastlineAltitude, "coastline_altitude", 0.0, &m_hintA);
    Param(coastlineSmoothing, "coastline_smoothing", 30.0, &m_hintI);
    Gui(vxGuiOutdent);
    Gui(vxGuiOutdent);
    Gui(vxGuiNotInTab);
    GuiTab("Tweak Noise", "tweak_tab");
    Param(noiseFlavour, "noise_flavour", long(PowerFractalShaderV3Base::kPerlin), &m_flavourHint);
    Gui(vxGuiSeparator);
    Param(noiseVariation, "noise_variation", 1.0, &m_hintE);
    Gui(vxGuiIndent);
    Param(buoyancyFromVariation, "buoyancy_from_variation", 0.25, &m_hintG);
    Gui(vxGuiOutdent);
    Gui(vxGuiSeparator);
    Param(noiseStretch, "noise_stretch_XYZ", vxVector(1.0, 1.0, 1.0));
    Gui(vxGuiNotInTab);
    PowerFractalDeclareBlend(*this, blendByShader, blendingShader, fitBlendShader, invertBlendShader);

    // Created after the last Param call, because OnParamChanged returns early while this pointer
    // is null and so cannot publish half-declared parameters. The first publish gives evaluation a
    // snapshot even if no parameter is ever changed.
    m_threadNoise = std::make_unique<Slots>();
    m_threadNoise->Publish(MakeSettings());
}

PowerFractalShaderV2::~PowerFractalShaderV2() = default;

void PowerFractalShaderV2::OnParamChanged(long index, vxBase* who)
{
    vxShader::OnParamChanged(index, who);
    if (!m_threadNoise)
        return;
    // Must stay the same expression as in MakeSettings, or the octave count would be coupled to a
    // different scale from the one the octaves start at.
    double const largest = std::fmax(leadInScale, 2.0 * featureScale);
    // Runs before the publish, so the snapshot holds the octave count as the coupling leaves it.
    PowerFractalCoupleOlderOctaves(*this, ParamName(index), largest, smallestScale, noiseOctaves,
                                   kMaxOctaves);
    m_threadNoise->Publish(MakeSettings());
}

std::shared_ptr<PowerFractalV2Settings const> PowerFractalShaderV2::MakeSettings() const
{
    auto s = std::make_shared<PowerFractalV2Settings>();
    s->enabled = IsEnabled();
    s->seed = seed;
    // The per-octave arrays and noise tables have kMaxOctaves entries, and the loops trust this
    // count: -3 becomes 0 and 300 becomes 256.
    s->octaves = int(noiseOctaves < 0 ? 0 : noiseOctaves > kMaxOctaves ? kMaxOctaves : noiseOctaves);
    s->featureScale = featureScale;
    s->applyHighColour = applyHighColor;
    s->applyLowColour = applyLowColor;
    s->highColour = highColor;
    s->lowColour = lowColor;
    s->colourContrast = colorContrast;
    s->colourOffset = colorOffset;
    s->clampHighColour = clampHighColor;
    s->clampLowColour = clampLowColor;
    s->applyDisplacement = applyDisplacement;
    s->displacementAmplitude = displacementAmplitude;
    s->displacementOffset = displacementOffset;
    s->adjustCoastline = adjustCoastline;
    s->coastlineAltitude = coastlineAltitude;
    s->coastlineSmoothing = coastlineSmoothing;
    s->noiseFlavour = noiseFlavour;
    s->buoyancy = 0.5 * buoyancyFromVariation;
    s->blendByShader = blendByShader;
    s->fitBlendShader = fitBlendShader;
    s->invertBlendShader = invertBlendShader;
    s->invStretch = noiseStretch.Inverse();
    double const largest = std::fmax(leadInScale, 2.0 * featureScale);
    s->invLargestScale = vxGuardedReciprocal(largest);

    vxFastExp fastExp;
    // Starting gain that falls as variation rises: variation 1 gives about 0.61, so a displacement
    // amplitude of 1 starts at 0.61. Displacement and colour share it.
    double const f = fastExp(-0.5 * noiseVariation);
    double const displacementFactor = RoughnessFactor(displacementRoughness);
    double const colourFactor = RoughnessFactor(colorRoughness);
    double a = f * displacementAmplitude;
    double c = f * colorContrast;
    double scale = largest;
    // Stores the values of octave i first, then prepares those of the next. With a largest scale
    // of 1000 and a feature scale of 1, the scale first drops below 1 at the end of octave 10, so
    // octaves 0 to 10 keep the full amplitude and octave 11 is the first to be reduced.
    for (int i = 0; i < s->octaves; ++i)
    {
        s->octaveVariation[i] = noiseVariation;
        s->octaveDisplacementAmp[i] = a;
        s->octaveColourAmp[i] = c;
        scale *= kInvOctaveStep;
        if (featureScale > scale)
        {
            a *= displacementFactor;
            c *= colourFactor;
        }
        // Reads the stored amplitude because a may already have been lowered for the next octave.
        // The floor keeps a zero amplitude from dividing by zero.
        double const amp = std::fmax(std::fabs(s->octaveDisplacementAmp[i]), 1e-12);
        // Kept as a logarithm so that Displace can compare it directly with its exponent. For
        // octave 0 with scale 520.8 after the step, amplitude 0.61 and limit 1, it is about 6.76.
        s->octaveLogSpikeLimit[i] =
            std::log(std::fmax(scale / amp * displacementSpikeLimit, kSpikeLimitFloor));
    }
    return s;
}

std::shared_ptr<PowerFractalV2Settings const> PowerFractalShaderV2::Settings() const
{
    return m_threadNoise->Current();
}

bool PowerFractalShaderV2::HasDisplacement()
{
    return applyDisplacement != 0;
}

bool PowerFractalShaderV2::HasShade()
{
    return applyLowColor != 0 || applyHighColor != 0;
}

PowerFractalShaderV2::Slots::View PowerFractalShaderV2::ThreadView(vxRenderState& rs)
{
    // Hands back settings and noise as a pair, so the tables match the seed and octave count they
    // are used with. Only the first s.octaves entries are initialised, which is as far as the
    // evaluation loops go.
    return m_threadNoise->ForThread(rs.thread,
                                    [](PowerFractalV2Settings const& s, PowerFractalV2Noise& table)
                                    {
                                        for (int i = 0; i < s.octaves; ++i)
                                        {
                                            table.main[i].Init(true, Seed(s.seed, 65536 + i));
                                            table.modulator[i].Init(true, Seed(s.seed, 65546 + i));
                                        }
                                    });
}

bool PowerFractalShaderV2::BlendFactor(PowerFractalV2Settings const& s, vxRenderState& rs, float& b,
                                       long& result)
{
    // The link is looked up only when blending is on; otherwise the helper gets a null shader
    // along with the cleared flag.
    vxShader* const blender = s.blendByShader ? kxLinkedShader(blendingShader) : nullptr;
    return PowerFractalBlend(rs, s.blendByShader, blender, s.fitBlendShader, s.invertBlendShader,
                             s.featureScale, b, result);
}

long PowerFractalShaderV2::Displace(vxRenderState& rs)
{
    // The input goes first, so its displacement stands even when this shader is disabled or
    // blended out below.
    kxDisplaceInput(*this, rs);
    Slots::View const view = ThreadView(rs);
    if (!view.settings || !view.settings->enabled || !view.settings->applyDisplacement)
        return 1;
    PowerFractalV2Settings const& s = *view.settings;
    PowerFractalV2Noise& noise = *view.table;
    float b = 1.0f;
    long result = 1;
    if (!BlendFactor(s, rs, b, result))
        return result;

    // Starting from the offset means that an amplitude of nearly zero still moves the surface by
    // the offset, without sampling noise.
    double d = s.displacementOffset;
    if (std::fabs(s.displacementAmplitude) > 1e-12)
    {
        vxVector q = NoisePosition(s, rs);
        double const bu = s.buoyancy;
        double acc = 0.0;
        vxFastExp fastExp;
        for (int i = 0; i < s.octaves; ++i)
        {
            PowerFractalOctaveNoise const o = PowerFractalSampleOctave(
                s.noiseFlavour, s.seed, i, noise.main[i], noise.modulator[i], q, true);
            double const amp = s.octaveDisplacementAmp[i];
            // The exponent carries over from octave to octave, so strong variation in a coarse
            // octave also raises or lowers the finer ones. The octaves therefore have to run in
            // this order.
            acc += o.c * s.octaveVariation[i];
            if (s.adjustCoastline)
            {
                // Below the coastline the accumulator is drawn towards -0.5, not towards minus infinity.
                double const x =
                    std::fmax(0.0, (s.coastlineAltitude - d) / vxGuardedDivisor(amp)) * s.coastlineSmoothing;
                // Depth below the coastline, measured in amplitudes, halves the weight once per
                // unit of x. With altitude 0, d = -0.1, amplitude 1 and smoothing 30, x is 3 and w
                // is 0.125, so an accumulator of 0 becomes -0.4375. Above the coastline x is 0 and
                // acc is unchanged.
                double const w = std::pow(0.5, x);
                acc = w * acc + (1.0 - w) * -0.5;
            }
            double const t = s.octaveLogSpikeLimit[i];
            // Past the limit the exponential continues as its tangent, so the gain grows linearly
            // without a jump at t. With t = 0 and acc = 1 the gain is 2 instead of about 2.72.
            double const g = acc < t ? fastExp(acc) : fastExp(t) * (1.0 + acc - t);
            // Subtracting bu cancels the buoyancy at gain 1, leaving plain noise times amplitude.
            // With bu = 0.125, gain 2 and zero noise, the octave adds 0.125 times the amplitude.
            d += (g * (bu + o.n) - bu) * amp;
            q = q * kOctaveStep;
        }
    }
    rs.position = rs.position + rs.normal * (d * double(b));
    return 1;
}

uint32_t PowerFractalShaderV2::DisplacementReads() const
{
    // The texture flag is needed because NoisePosition reads positionInTexture.
    return vxReadsTexture | InputDisplacementReads() | kxBlendReads(blendByShader, blendingShader);
}

uint32_t PowerFractalShaderV2::ShadingReads() const
{
    return vxReadsTexture | InputShadingReads() | kxBlendReads(blendByShader, blendingShader);
}

long PowerFractalShaderV2::Shade(vxRenderState& rs)
{
    kxShadeInput(*this, rs);
    // Checked after the input has shaded, since the input may fill in more than the diffuse
    // colour.
    if (!rs.doDiffuseColour)
        return 1;
    Slots::View const view = ThreadView(rs);
    if (!view.settings || !view.settings->enabled ||
        (!view.settings->applyHighColour && !view.settings->applyLowColour))
        return 1;
    PowerFractalV2Settings const& s = *view.settings;
    PowerFractalV2Noise& noise = *view.table;
    float b = 1.0f;
    long result = 1;
    if (!BlendFactor(s, rs, b, result))
        return result;

    double v = 0.0;
    if (std::fabs(s.colourContrast) > 1e-12)
    {
        vxVector q = NoisePosition(s, rs);
        double const bu = s.buoyancy;
        double acc = 0.0;
        vxFastExp fastExp;
        for (int i = 0; i < s.octaves; ++i)
        {
            PowerFractalOctaveNoise const o = PowerFractalSampleOctave(
                s.noiseFlavour, s.seed, i, noise.main[i], noise.modulator[i], q, true);
            acc += o.c * s.octaveVariation[i];
            // The same sum as in Displace, but with the colour amplitudes and without the
            // coastline or the spike limit, so the exponential is unbounded here.
            v += (fastExp(acc) * (bu + o.n) - bu) * s.octaveColourAmp[i];
            q = q * kOctaveStep;
        }
    }
    // The 0.5 centres the value: with no offset, a noise sum of zero lands halfway between 0 and
    // 1. The clamps and the blend weight are applied by the helper.
    PowerFractalApplyColour(rs, v + s.colourOffset + 0.5, s.clampHighColour, s.clampLowColour,
                            s.applyHighColour, s.highColour, s.applyLowColour, s.lowColour, b);
    return 1;
}
