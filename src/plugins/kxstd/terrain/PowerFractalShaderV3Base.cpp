/*
 * Declares the parameters of the current power fractal, keeps them consistent and turns them into
 * the immutable settings that evaluation reads. Construction has two steps: the constructor
 * prepares the noise, then LateConstructor declares the parameters for terrain or cloud use,
 * creates the thread slots and publishes the first settings. From then on OnParamChanged
 * reconciles octave count with smallest scale, derives the cloud offset and publishes a new
 * snapshot from MakeSettings. The existence of m_threadNoise marks the end of construction, and
 * several methods test it.
 */
#include "src/plugins/kxstd/terrain/PowerFractalShaderV3Base.h"
#include "src/plugins/kxstd/terrain/PowerFractalShared.h"

#include "src/plugins/kxDisplacementDirection.h"

#include "vxlib/core/vxFastExp.h"
#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxNoise.h"
#include "vxlib/core/vxRand.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace
{
constexpr double kOctaveStep = 1.92;
// A step a little above the octave step, which outgrows each step's rounding: it bounds how far an
// octave's point can reach.
constexpr double kOctaveGrowthBound = 1.921;
// The bound only works as an upper bound while it exceeds the step, so changing either constant
// past the other stops the build.
static_assert(kOctaveGrowthBound > kOctaveStep);
constexpr double kInvOctaveStep = 0.5208333333333334;
// Held in single precision, as the octave count has always been computed with it.
constexpr double kSmallestScaleFloor = double(1e-6f);
// Below this the spike-limit logarithm would be minus infinity or not a number.
constexpr double kSpikeLimitFloor = 1e-300;

// Pairs a parameter name found in stored data with the name the parameter is declared under now.
struct LegacyName
{
    char const* stored;
    char const* current;
};

// No name in the second column appears in the first, which is what ends the recursion in
// SetParamFromString after one step.
LegacyName const kLegacyNames[] = {
    {"apply_high_color", "apply_high_colour"}, {"high_color", "high_colour"},
    {"apply_low_color", "apply_low_colour"},   {"low_color", "low_colour"},
    {"color_contrast", "colour_contrast"},     {"color_offset", "colour_offset"},
    {"color_roughness", "colour_roughness"},   {"clamp_high_color", "clamp_high_colour"},
    {"clamp_low_color", "clamp_low_colour"},
};

// Amplitude ratio between octaves past the feature scale: roughness 1.5, the cloud default for
// colour, gives about 0.65. Zero or below gives 0, so those octaves vanish.
double RoughnessFactor(double r)
{
    return r > 0.0 ? std::pow(kOctaveStep, -1.0 / r) : 0.0;
}
} // namespace

PowerFractalShaderV3_RandomiseButton::PowerFractalShaderV3_RandomiseButton()
{
    label = "Random Seed";
}

void PowerFractalShaderV3_RandomiseButton::OnClick()
{
    // Goes through SetParam instead of writing the field, so the change can be reported to the
    // node and new settings published. Without an owner the click does nothing.
    if (owner)
        owner->SetParam("seed", PowerFractalShaderV3Base::DrawSeed(), vxWhoUserIndirect);
}

long PowerFractalShaderV3Base::DrawSeed()
{
    uint32_t const now = uint32_t(std::time(nullptr));
    // Mixing in the generator's next number matters because the clock has a coarse step: two nodes
    // made within the same second would otherwise start from the same state. This reseeds the
    // shared generator for its other users too.
    vxGlobalRand.Seed(now + vxGlobalRand.Int());
    // Keeps the low 16 bits, so a drawn seed lies between 0 and 65535.
    return long(vxGlobalRand.Int() & 0xffffu);
}

PowerFractalShaderV3Base::PowerFractalShaderV3Base()
{
    // The first initialisation reseeds the global generator, which the main thread draws seeds from:
    // done here, it cannot happen on a render thread building its first noise table.
    vxNoiseInit();
    kxFillDisplacementDirectionMenu(m_directionHint);
}

PowerFractalShaderV3Base::~PowerFractalShaderV3Base() = default;

// Second construction step, called from a derived constructor. DeclareParams picks names, defaults
// and visibility by cloudMode, so that flag must have its final value before this runs. A repeated
// call changes nothing, and the node itself is returned.
PowerFractalShaderV3Base* PowerFractalShaderV3Base::LateConstructor()
{
    if (m_threadNoise)
        return this;
    m_hintA.SetParam("max_value", 1000000.0, this);
    m_hintA.SetParam("focus_power", 4.0, this);
    m_hintB.SetParam("max_value", 1000.0, this);
    m_hintB.SetParam("focus_power", 4.0, this);
    m_hintC.SetParam("max_value", 1.0, this);
    m_hintC.SetParam("focus_power", 4.0, this);
    m_hintD.SetParam("max_value", 2.0, this);
    m_hintE.SetParam("max_value", 4.0, this);
    m_hintF.SetParam("max_value", 10.0, this);
    m_hintG.SetParam("min_value", -1.0, this);
    m_hintG.SetParam("max_value", 1.0, this);
    m_hintH.SetParam("min_value", -2.0, this);
    m_hintH.SetParam("max_value", 2.0, this);
    m_hintI.SetParam("max_value", 100.0, this);

    PowerFractalFillFlavourMenu(m_flavourHint);
    m_methodHint.SetMenuItemText(kClampedMultifractal, "Clamped multifractal");
    m_methodHint.SetMenuItemText(kUnclampedMultifractal, "Unclamped multifractal");
    m_methodHint.SetMenuItemText(kMultiScaleModulator, "Multi-scale modulator");
    m_warpHint.SetMenuItemText(0, "None");
    m_warpHint.SetMenuItemText(1, "1 Octave Perlin warp");

    // Comes before the slots are created: until then OnParamChanged returns early, so no settings
    // are built from parameters that are only partly declared.
    DeclareParams();
    m_threadNoise = std::make_unique<Slots>();
    // Valid from the start, for a node evaluated before any of its parameters changes.
    if (cloudMode)
        colourOffset = coverageAdjust - 0.5;
    m_threadNoise->Publish(MakeSettings());
    return this;
}

void PowerFractalShaderV3Base::DeclareParams()
{
    // True for terrain, false for cloud mode. Both modes fill the same members, but some are
    // declared under different names, such as "colour_contrast" and "contrast", so code that sets
    // them by name has to know the mode.
    bool const t = !cloudMode;
    Param(seed, "seed", DrawSeed());
    Gui(vxGuiSize7);
    Gui(vxGuiSameRow);
    PushButton(m_randomise, "randomise_button");
    Gui(vxGuiSize5);
    GuiTab("Scale", "scale_tab");
    Param(featureScale, "feature_scale", t ? 1.0 : 500.0, &m_hintA);
    Gui(vxGuiSeparator);
    Param(leadInScale, "lead-in_scale", t ? 1000.0 : 20000.0, &m_hintA);
    Param(smallestScale, "smallest_scale", t ? 0.1 : 10.0, t ? &m_hintC : &m_hintB);
    Param(noiseOctaves, "noise_octaves", t ? 15L : 13L);
    Gui(vxGuiNotInTab);

    GuiTab(t ? "Colour" : "Density", "colour_tab");
    // Cloud mode still declares the hidden parameters, so their members get defined defaults. The
    // matching vxGuiShowFollowing has to stay, or the controls after them would be hidden as well.
    if (!t)
        Gui(vxGuiHideFollowing);
    Param(applyHighColour, "apply_high_colour", 1);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(highColour, "high_colour", vxFCol(1.0f, 1.0f, 1.0f));
    Param(applyLowColour, "apply_low_colour", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(lowColour, "low_colour", vxFCol(0.0f, 0.0f, 0.0f));
    if (t)
    {
        Gui(vxGuiIndent);
        Gui(vxGuiSeparator);
    }
    else
        Gui(vxGuiShowFollowing);
    Param(colourContrast, t ? "colour_contrast" : "contrast", t ? 0.5 : 1.0);
    // Only one of the two is a parameter in a given mode. In cloud mode colourOffset is computed
    // from coverageAdjust wherever settings are about to be published.
    if (t)
        Param(colourOffset, "colour_offset", 0.0, &m_hintH);
    else
        Param(coverageAdjust, "coverage_adjust", 0.0, &m_hintH);
    Param(colourRoughness, t ? "colour_roughness" : "roughness", t ? 5.0 : 1.5, &m_hintF);
    Param(clampHighColour, t ? "clamp_high_colour" : "clamp_high", t ? 1 : 0);
    Param(clampLowColour, t ? "clamp_low_colour" : "clamp_low", t ? 1 : 0);
    if (t)
        Gui(vxGuiOutdent);
    Gui(vxGuiNotInTab);

    if (t)
        GuiTab("Displacement", "displacement_tab");
    else
        Gui(vxGuiHideFollowing);
    Param(applyDisplacement, "apply_displacement", t ? 1 : 0);
    Gui(vxGuiIndent);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(displacementDirection, "displacement_direction", long(kxAlongNormal), &m_directionHint);
    Gui(vxGuiOutdent);
    Gui(vxGuiIndent);
    Param(displacementAmplitude, "displacement_amplitude", 1.0, &m_hintA);
    Param(displacementOffset, "displacement_offset", 0.0, &m_hintA);
    Param(displacementRoughness, "displacement_roughness", 1.0);
    Param(displacementSpikeLimit, "displacement_spike_limit", 1.0);
    Gui(vxGuiIndent);
    Param(continueSpikeLimit, "continue_spike_limit", 0);
    Gui(vxGuiOutdent);
    Param(adjustCoastline, "adjust_coastline", 0);
    Gui(vxGuiIndent);
    Param(coastlineAltitude, "coastline_altitude", 0.0, &m_hintA);
    Param(coastlineSmoothing, "coastline_smoothing", 30.0, &m_hintI);
    Gui(vxGuiOutdent);
    Gui(vxGuiOutdent);
    // Closes whichever was opened at the top of this section, the tab or the hidden run, so the
    // two conditions must agree.
    Gui(t ? vxGuiNotInTab : vxGuiShowFollowing);

    GuiTab("Tweak Noise", "tweak_tab");
    Param(noiseFlavour, "noise_flavour", long(kPerlin), &m_flavourHint);
    Gui(vxGuiSeparator);
    Param(noiseVariation, "noise_variation", 1.0, &m_hintE);
    Gui(vxGuiIndent);
    Param(variationMethod, "variation_method", long(kMultiScaleModulator), &m_methodHint);
    Param(buoyancyFromVariation, "buoyancy_from_variation", t ? 0.25 : 0.5, &m_hintG);
    Param(clumpingOfVariation, "clumping_of_variation", 0.0);
    Gui(vxGuiOutdent);
    Gui(vxGuiSeparator);
    Param(noiseStretch, "noise_stretch_XYZ", vxVector(1.0, 1.0, 1.0));
    Gui(vxGuiNotInTab);

    GuiTab("Warping", "warping_tab");
    if (!t)
        Gui(vxGuiHideFollowing);
    Param(distortByNormal, "distort_by_normal", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(distortionByNormal, "distortion_by_normal", 5.0, &m_hintF);
    Gui(vxGuiSeparator);
    if (!t)
        Gui(vxGuiShowFollowing);
    Param(leadInWarpEffect, "lead-in_warp_effect", 0L, &m_warpHint);
    Gui(vxGuiIndent);
    Param(leadInWarpAmount, "lead-in_warp_amount", 0.5, &m_hintD);
    Param(lessWarpAtFeatureScale, "less_warp_at_feature_scale", t ? 0 : 1);
    Gui(vxGuiSameRowShared);
    Param(allowVerticalWarp, "allow_vertical_warp", t ? 0 : 1);
    Gui(vxGuiOutdent);
    Gui(vxGuiNotInTab);

    PowerFractalDeclareBlend(*this, blendByShader, blendingShader, fitBlendShader, invertBlendShader);
}

// Number of octave steps from twice the largest scale down to the smallest, rounded to the nearest
// whole number. With 1000 and 0.1 the quotient is about 15.2, giving the terrain default of 15;
// with 20000 and 10 it is about 12.7, giving the cloud default of 13.
long PowerFractalShaderV3Base::OctavesForSmallestScale(double largest) const
{
    // A zero or negative smallest scale falls back to the floor, which keeps the division and the
    // logarithm defined.
    double const s = smallestScale > kSmallestScaleFloor ? smallestScale : kSmallestScaleFloor;
    double const n = std::floor(std::log(2.0 * largest / s) / std::log(kOctaveStep) + 0.5);
    // A zero largest scale gives minus infinity, which must not reach the integer conversion.
    if (!(n > 0.0))
        return 0;
    // Compared while still a double, so a huge or infinite value never reaches the conversion to
    // long.
    return n >= PowerFractalSettings::kMaxOctaves ? PowerFractalSettings::kMaxOctaves : long(n);
}

void PowerFractalShaderV3Base::OnParamChanged(long index, vxBase* who)
{
    m_passInputs.Changed();
    vxShader::OnParamChanged(index, who);
    if (!m_threadNoise)
        return;
    // Magnitudes, so negative scales act like positive ones. MakeSettings computes largestScale
    // the same way, and the two must stay equal.
    double const largest = std::fmax(std::fabs(leadInScale), 2.0 * std::fabs(featureScale));
    vxString const name = ParamName(index);
    if (name == "lead-in_scale" || name == "smallest_scale")
    {
        // Setting smallest_scale to 0.2 with a largest scale of 1000 gives 14 octaves. Checking
        // the result against the current count avoids a needless second change.
        long const n = OctavesForSmallestScale(largest);
        if (n != noiseOctaves)
            SetParam("noise_octaves", n, this);
    }
    if (name == "noise_octaves")
    {
        if (noiseOctaves < 0)
            noiseOctaves = 0;
        if (noiseOctaves > PowerFractalSettings::kMaxOctaves)
            noiseOctaves = PowerFractalSettings::kMaxOctaves;
        // The inverse of OctavesForSmallestScale: 10 octaves from a largest scale of 1000 give
        // about 2.94. The scale is left alone if it already rounds to this count, so a typed value
        // such as 0.2 survives the octave update it caused.
        if (OctavesForSmallestScale(largest) != noiseOctaves)
            SetParam("smallest_scale", 2.0 * largest * std::pow(kOctaveStep, -double(noiseOctaves)), this);
    }
    // Has to precede the publish, because MakeSettings copies colourOffset and not coverageAdjust.
    if (cloudMode)
        colourOffset = coverageAdjust - 0.5;
    // Every thread's noise table is now stale and is rebuilt by that thread when it next evaluates.
    m_threadNoise->Publish(MakeSettings());
}

std::shared_ptr<PowerFractalSettings const> PowerFractalShaderV3Base::MakeSettings() const
{
    auto s = std::make_shared<PowerFractalSettings>();
    s->enabled = IsEnabled();
    s->seed = seed;
    // Bounds the loop below and the loops that read the arrays, whatever value the member holds.
    s->octaves = int(noiseOctaves < 0                                   ? 0
                     : noiseOctaves > PowerFractalSettings::kMaxOctaves ? PowerFractalSettings::kMaxOctaves
                                                                        : noiseOctaves);
    s->featureScale = featureScale;
    s->applyHighColour = applyHighColour;
    s->applyLowColour = applyLowColour;
    s->highColour = highColour;
    s->lowColour = lowColour;
    s->colourContrast = colourContrast;
    s->colourOffset = colourOffset;
    s->clampHighColour = clampHighColour;
    s->clampLowColour = clampLowColour;
    s->applyDisplacement = applyDisplacement;
    s->displacementDirection = displacementDirection;
    s->displacementAmplitude = displacementAmplitude;
    s->displacementOffset = displacementOffset;
    s->continueSpikeLimit = continueSpikeLimit;
    s->adjustCoastline = adjustCoastline;
    s->coastlineAltitude = coastlineAltitude;
    s->coastlineSmoothing = coastlineSmoothing;
    s->noiseFlavour = noiseFlavour;
    s->noiseVariation = noiseVariation;
    s->variationMethod = variationMethod;
    // Methods ordered before kMultiScaleModulator get no buoyancy. For the others a parameter of
    // 0.25 becomes 0.125.
    s->buoyancy = variationMethod >= kMultiScaleModulator ? 0.5 * buoyancyFromVariation : 0.0;
    s->distortByNormal = distortByNormal;
    s->distortionByNormal = distortionByNormal;
    // One flag for both conditions, so an effect chosen with a zero amount counts as no warp.
    s->warp = leadInWarpEffect != 0 && leadInWarpAmount != 0.0;
    s->warpAmount = leadInWarpAmount;
    s->lessWarpAtFeatureScale = lessWarpAtFeatureScale;
    s->allowVerticalWarp = allowVerticalWarp;
    s->blendByShader = blendByShader;
    s->fitBlendShader = fitBlendShader;
    s->invertBlendShader = invertBlendShader;

    s->invStretch = noiseStretch.Inverse();
    s->largestScale = std::fmax(std::fabs(leadInScale), 2.0 * std::fabs(featureScale));
    s->invLargestScale = vxGuardedReciprocal(s->largestScale);
    s->invColourRoughness = vxGuardedReciprocal(colourRoughness);
    s->displacementRoughnessFactor = RoughnessFactor(displacementRoughness);
    s->colourRoughnessFactor = RoughnessFactor(colourRoughness);
    // A clumping below -1 would take the root of a negative number.
    s->clumpPull = std::sqrt(std::fmax(clumpingOfVariation + 1.0, 0.0));
    // Needs clumpPull from the line above. Clumping 0 gives a factor of 1 and leaves variation
    // constant across octaves; 0.25 gives a pull of about 1.118 and a factor of about 0.946.
    s->variationClumpFactor = std::sqrt(vxGuardedReciprocal(s->clumpPull));

    vxFastExp fastExp;
    // Every method but the clamped one starts from a gain reduced according to the variation,
    // about 0.61 for a variation of 1.
    double const f = variationMethod != kClampedMultifractal ? fastExp(-0.5 * noiseVariation) : 1.0;
    double a = f * displacementAmplitude;
    double const c0 = f * colourContrast;
    double c = c0;
    double v = noiseVariation;
    double scale = s->largestScale;
    double detailScale = s->invLargestScale;
    // This array holds one entry more than there are octaves: entry i is the scale at which octave
    // i begins and entry i + 1 the scale at which it ends.
    s->octaveScale[0] = scale;
    for (int i = 0; i < s->octaves; ++i)
    {
        s->octaveDetailScale[i] = detailScale;
        detailScale *= kOctaveStep;
        s->octaveVariation[i] = v;
        s->octaveDisplacementAmp[i] = a;
        s->octaveColourAmp[i] = c;
        // The colour amplitude before any roughness reduction, the same for all octaves, kept
        // beside the reduced one.
        s->octaveColourBase[i] = c0;
        scale *= kInvOctaveStep;
        s->octaveScale[i + 1] = scale;
        s->pointGrowth *= kOctaveGrowthBound;
        // Affects the next octave, since the values of this one are already stored. With the cloud
        // defaults of 20000 and 500 the scale first falls below 500 at the end of octave 5, so
        // octave 6 is the first with reduced amplitudes.
        if (featureScale > scale)
        {
            a *= s->displacementRoughnessFactor;
            c *= s->colourRoughnessFactor;
            v *= s->variationClumpFactor;
        }
        // Uses the stored amplitude, not the one just reduced, and a floor so that zero amplitude
        // does not divide by zero.
        double const amp = std::fmax(std::fabs(s->octaveDisplacementAmp[i]), 1e-12);
        s->octaveLogSpikeLimit[i] =
            std::log(std::fmax(scale / amp * displacementSpikeLimit, kSpikeLimitFloor));
        s->octavePlainBelow[i] = PowerFractalPlainBelow(s->octaveLogSpikeLimit[i]);
    }
    return s;
}

long PowerFractalShaderV3Base::SetParamFromString(char const* name, vxString const& value, vxBase* who)
{
    // Translates an older spelling and starts again with the current one, so "high_color" sets
    // "high_colour". Other names pass straight to the base class.
    for (LegacyName const& legacy : kLegacyNames)
        if (std::strcmp(name, legacy.stored) == 0)
            return SetParamFromString(legacy.current, value, who);
    return vxShader::SetParamFromString(name, value, who);
}

bool PowerFractalShaderV3Base::HasDisplacement()
{
    // Answers from the live parameter, not from the published settings.
    return applyDisplacement != 0;
}

bool PowerFractalShaderV3Base::HasShade()
{
    return applyLowColour != 0 || applyHighColour != 0;
}

std::shared_ptr<PowerFractalSettings const> PowerFractalShaderV3Base::Settings() const
{
    // Null until LateConstructor has created the slots, so a caller must check the result.
    return m_threadNoise ? m_threadNoise->Current() : nullptr;
}

bool PowerFractalShaderV3Base::HasThreadNoise(int slot) const
{
    // False before the slots exist; otherwise tells whether that slot's table belongs to the
    // current settings.
    return m_threadNoise && m_threadNoise->HoldsCurrent(slot);
}
