#include "src/plugins/kxstd/surface/SurfaceLayer.h"

#include "src/plugins/kxstd/surface/SurfaceSupport.h"
#include "src/plugins/kxstd/terrain/TerrainSets.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxVectorLanes.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

using namespace kxSurface;

namespace
{
vxFCol const kBlack(0.0f, 0.0f, 0.0f);

// The diffuse lighting a layer, or a shader that keeps it, last found on a thread slot, so that the
// layer stacked on it, lighting the same point with nothing run in between, takes it rather than asking
// again. Under one light the
// second call's light finds its own cached result for the point and footprint, so it gives these bits;
// points and corners that are not finite are not kept, as one that is no number would miss that cache.
// The point, normal and corners need no copy: the owner stands only while no shader has run since the
// keeping, and the layers' own steps in between move none of them.
struct alignas(64) LitPoint
{
    // The shader whose Shade ended with this lighting still standing for its state, none otherwise:
    // every way out of a layer's Shade says which, and a keeping shader drops its own as it begins.
    vxShader const* owner = nullptr;
    vxRenderState const* state = nullptr;
    vxLightState const* lights = nullptr;
    vxFCol light;
    // The slope angle stacked layers measuring the same normal take again.
    SteepMemo steep;

    bool Holds(vxRenderState const& s) const
    {
        return state == &s && lights == s.lightStates && s.lightCount == 1;
    }
    // False, keeping nothing, where the light could not be taken again.
    bool Keep(vxRenderState const& s, vxFCol const& l)
    {
        if (s.lightCount != 1 || !s.lightStates || !Finite(s))
            return false;
        state = &s;
        lights = s.lightStates;
        light = l;
        return true;
    }

private:
#ifdef __AVX2__
    // The point and the nine corner coordinates summed and times 0: 0 in every lane only where all are
    // finite. A sum beyond the doubles, or a lane 3 past the point that is not finite, refuses a point
    // that could be kept, which only lights it afresh.
    static bool Finite(vxRenderState const& s)
    {
        double const* const c = &s.cornerPosition[0].x;
        __m256d const sum = _mm256_add_pd(
            _mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(c), _mm256_loadu_pd(c + 4)), _mm256_loadu_pd(c + 5)),
            vxLoadThreeAndNext(s.position));
        __m256d const zero = _mm256_setzero_pd();
        return _mm256_movemask_pd(_mm256_cmp_pd(_mm256_mul_pd(sum, zero), zero, _CMP_EQ_OQ)) == 15;
    }
#else
    static bool Finite(vxRenderState const& s)
    {
        return Finite(s.position) && Finite(s.cornerPosition[0]) && Finite(s.cornerPosition[1]) &&
               Finite(s.cornerPosition[2]);
    }
    static bool Finite(vxVector const& v)
    {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }
#endif
};
static_assert(sizeof(LitPoint) == 64, "one thread slot's lighting and slope memo fill one cache line");

// One per thread slot, each read and written only by the state that holds the slot.
LitPoint g_litPoints[vxMaxThreads()];

LitPoint& LitPointFor(vxRenderState const& state)
{
    return g_litPoints[std::clamp(state.thread, 0, int(vxMaxThreads()) - 1)];
}
} // namespace

void kxKeepLighting(vxShader const& owner, vxRenderState const& state, vxFCol const& light)
{
    LitPoint& lit = LitPointFor(state);
    lit.owner = lit.Keep(state, light) ? &owner : nullptr;
}

void kxDropLighting(vxShader const& owner, vxRenderState const& state)
{
    LitPoint& lit = LitPointFor(state);
    if (lit.owner == &owner)
        lit.owner = nullptr;
}

// The weight from the limits and coverage for a layer with limits, by its plan.
using LimitedWeightFn = double (*)(double coverage, vxRenderState const& state, LimitPlan const& limits,
                                   vxVector const& slopeNormal, SteepMemo const& steep);

struct SurfaceLayer::PassLinks
{
    bool enabled = false;
    // Whether the weight runs shaders (an intersection, a blend or a breakup), with or without the
    // breakup asked for.
    bool shadedWeight = false;
    bool shadedWeightWithoutBreakup = false;
    // Whether Displace's weight runs shaders, the breakup left out where it only breaks up the colour.
    bool displacesByShaders = false;
    // Whether any altitude or slope limit is on, and the limits planned.
    bool limited = false;
    LimitPlan limits;
    LimitedWeightFn limitedWeight = nullptr;
    // Whether Shade does more than shade the input: enabled, with a colour, a luminosity or child layers.
    bool shades = false;
    bool luminous = false;
    // The colour Shade paints, none where it keeps the input's, and the function it then scales it by.
    vxFCol const* paint = nullptr;
    vxShader* colourBy = nullptr;
    // The softness as Shade's weight scales by it.
    float shadeSoftScale = 1.0f;
    // The weights of a layer without limits whose weight runs no shader, as Shade and Displace take them.
    float shadeWeight = 0.0f;
    float displacementWeight = 0.0f;
    vxShader* input = nullptr;
    vxShader* child = nullptr;
    vxShader* displacement = nullptr;
    vxShader* luminosity = nullptr;
    LitPoint* lit = nullptr;
    // The lit point's memo, kept apart so that the weights need not add its offset.
    SteepMemo const* steep = nullptr;
    // The normal the slope limits measure, by the slope key.
    vxVector vxRenderState::*slopeNormal = &vxRenderState::normal;
    // What shading the input comes to: the input, or what a terrain computation, whose Shade only shades
    // its input, shades. Shade shades it in the input's stead, and its kept lighting stands for the input's.
    vxShader* shadedInput = nullptr;
};

SurfaceLayer::SurfaceLayer()
{
    SetRange(*this, m_multiplierHint, nullptr, 10.0, 2.0);
    SetRange(*this, m_displacementMultiplierHint, nullptr, 10.0, 2.0);
    SetRange(*this, m_offsetHint, nullptr, 10.0, 2.0);
    SetRange(*this, m_contrastHint, nullptr, 2.0);
    double const minusOne = -1.0;
    SetRange(*this, m_smoothingAmountHint, &minusOne, 1.0);
    SetRange(*this, m_smoothingScaleHint, nullptr, 100.0, 2.0);
    double const shiftLow = -8.0;
    SetRange(*this, m_shiftHint, &shiftLow, 8.0);
    double const altitudeLow = -10000.0;
    SetRange(*this, m_altitudeHint, &altitudeLow, 10000.0);
    double const zero = 0.0;
    SetRange(*this, m_altitudeZoneHint, &zero, 1000.0);
    SetRange(*this, m_slopeHint, &zero, 90.0);
    SetRange(*this, m_slopeZoneHint, &zero, 90.0);
    SetMenu(m_directionMenu,
            {"Along vertical", "Along normal", "Vertical only (requires computed normal)",
             "Lateral only (requires computed normal)", "Lateral normalized (requires computed normal)"});
    SetMenu(m_normalMenu, {"Final normal", "Terrain normal", "Planet/object normal"});
    SetMenu(m_intersectionMenu, {"Favour depressions", "Favour rises", "Displacement intersection"});

    Gui(vxGuiSeparator);
    GuiTab("Colour", "colour_tab");
    Param(applyColour, "apply_colour", 1);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(diffuseColour, "diffuse_colour", vxFCol(0.5f, 0.5f, 0.5f));
    Param(colourFunction, "colour_function", vxString(""));
    Gui(vxGuiSeparator);
    Param(enableTestColour, "enable_test_colour", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(testColour, "test_colour", vxFCol(1.0f, 0.0f, 1.0f));

    Gui(vxGuiNotInTab);
    GuiTab("Luminosity", "luminosity_tab");
    Param(luminous, "luminous", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(luminosityMultiplier, "luminosity_multiplier", 1.0, &m_multiplierHint);
    Param(luminosityTint, "luminosity_tint", vxFCol(1.0f, 1.0f, 1.0f));
    Param(luminosityFunction, "luminosity_function", vxString(""));

    Gui(vxGuiNotInTab);
    GuiTab("Displacement", "displacement_tab");
    Param(displacementDirection, "displacement_direction", 1L, &m_directionMenu);
    Param(displacementMultiplier, "displacement_multiplier", 1.0, &m_displacementMultiplierHint);
    Param(displacementFunction, "displacement_function", vxString(""));
    Param(displacementOffset, "displacement_offset", 0.0, &m_offsetHint);

    Gui(vxGuiNotInTab);
    GuiTab("Smoothing", "smoothing_tab");
    Param(smoothingEffect, "smoothing_effect", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(smoothingAmount, "smoothing_amount", 1.0, &m_smoothingAmountHint);

    Gui(vxGuiNotInTab);
    Gui(vxGuiHideFollowing);
    Gui(vxGuiSeparator);
    Param(childLayers, "child_layers", vxString(""));
    Gui(vxGuiSeparator);
    Gui(vxGuiShowFollowing);
    Gui(vxGuiEndTabs);

    GuiTab("Coverage and breakup", "coverage_breakup_tab");
    Param(coverage, "coverage", 1.0);
    Gui(vxGuiSeparator);
    Param(fractalBreakup, "fractal_breakup", 1);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(breakupShader, "breakup_shader", vxString(""));
    Gui(vxGuiNoLabel);
    Param(fractalContrast, "fractal_contrast", 0.5, &m_contrastHint);
    GuiRepeat(*this, vxGuiIndent, 4);
    Param(invertBreakup, "invert_breakup", 0);
    GuiRepeat(*this, vxGuiIndent, 4);
    Gui(vxGuiSameRow);
    Param(onlyBreakupColour, "only_breakup_colour", 0);
    GuiRepeat(*this, vxGuiOutdent, 8);
    DeclareBlend(*this);

    Gui(vxGuiNotInTab);
    GuiTab("Altitude constraints", "altitude_tab");
    Param(limitMaximumAltitude, "limit_maximum_altitude", 0);
    Gui(vxGuiIndent);
    Param(maximumAltitude, "maximum_altitude", 1000.0, &m_altitudeHint);
    Param(maxAltFuzzyZone, "max_alt_fuzzy_zone", 200.0, &m_altitudeZoneHint);
    Gui(vxGuiOutdent);
    Param(limitMinimumAltitude, "limit_minimum_altitude", 0);
    Gui(vxGuiIndent);
    Param(minimumAltitude, "minimum_altitude", 200.0, &m_altitudeHint);
    Param(minAltFuzzyZone, "min_alt_fuzzy_zone", 200.0, &m_altitudeZoneHint);
    Gui(vxGuiOutdent);
    Gui(vxGuiSeparator);
    Param(useYForAltitude, "use_Y_for_altitude", 0);

    Gui(vxGuiNotInTab);
    GuiTab("Slope constraints", "slope_tab");
    Param(limitMaximumSlope, "limit_maximum_slope", 0);
    Gui(vxGuiIndent);
    Param(maximumSlopeAngle, "maximum_slope_angle", 60.0, &m_slopeHint);
    Param(maxSlopeFuzzyZone, "max_slope_fuzzy_zone", 20.0, &m_slopeZoneHint);
    Gui(vxGuiOutdent);
    Param(limitMinimumSlope, "limit_minimum_slope", 0);
    Gui(vxGuiIndent);
    Param(minimumSlopeAngle, "minimum_slope_angle", 30.0, &m_slopeHint);
    Param(minSlopeFuzzyZone, "min_slope_fuzzy_zone", 10.0, &m_slopeZoneHint);
    Gui(vxGuiOutdent);
    Param(useYForSlope, "use_Y_for_slope", 0);
    Param(slopeKey, "slope_key", 0L, &m_normalMenu);

    Gui(vxGuiNotInTab);
    GuiTab("Effects", "effects_tab");
    Param(intersectUnderlying, "intersect_underlying", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(intersectionMode, "intersection_mode", 0L, &m_intersectionMenu);
    Gui(vxGuiIndent);
    Param(intersectionZone, "intersection_zone", 2.0, &m_offsetHint);
    Gui(vxGuiHideFollowing);
    Gui(vxGuiSeparator);
    Param(smoothingScale, "smoothing_scale", 0.0, &m_smoothingScaleHint);
    Gui(vxGuiShowFollowing);
    Param(intersectionShift, "intersection_shift", 2.0, &m_shiftHint);
    Param(minIntersectionShift, "min_intersection_shift", -2.0, &m_shiftHint);
    Gui(vxGuiOutdent);
    Gui(vxGuiSeparator);
    Param(fuzzyZoneSoftness, "fuzzy_zone_softness", 1.0);
    Gui(vxGuiNotInTab);

    ClearGrid();
}

SurfaceLayer::~SurfaceLayer() = default;

long SurfaceLayer::OnFirstCreate()
{
    SetParam("only_breakup_colour", static_cast<unsigned char>(1), this);
    vxBase* const child = CreateBreakupChild(*this, "power_fractal_shader_v3", 1);
    if (!child)
        return 0;
    SetLayerBreakupDefaults(*child, *this);
    return 1;
}

void SurfaceLayer::OnParamChanged(long index, vxBase* who)
{
    m_passLinks.Changed();
    vxShader::OnParamChanged(index, who);
    void* const changed = ParamPtr(index);
    if (changed == &smoothingAmount && smoothingAmount > 1.0)
        smoothingAmount = 1.0;
    if (changed == &blendingShader || changed == &blendByShader)
        m_missingBlend.Rearm();
    if (changed == &breakupShader || changed == &fractalBreakup)
        m_missingBreakup.Rearm();
    if (who == vxWhoUser && (changed == &intersectUnderlying || changed == &intersectionMode) &&
        intersectUnderlying && intersectionMode == 2 && !smoothingEffect)
    {
        vxInfoMsg("This feature works best with \"Smoothing effect\". Smoothing effect will now be enabled.");
        SetParam("smoothing_effect", static_cast<unsigned char>(1), this);
    }
    if (who != vxWhoUser && who != vxWhoUserIndirect)
        return;
    FollowLinkSwitch(*this, changed, colourFunction, "apply_colour", applyColour);
    FollowLinkSwitch(*this, changed, luminosityFunction, "luminous", luminous);
    FollowLinkSwitch(*this, changed, breakupShader, "fractal_breakup", fractalBreakup);
    FollowLinkSwitch(*this, changed, blendingShader, "blend_by_shader", blendByShader);
}

long SurfaceLayer::SetParamFromString(char const* name, vxString const& value, vxBase* who)
{
    if (vxString(name) == "surface_layers")
        return SetParamFromString("child_layers", value, who);
    if (vxString(name) == "displacement")
        return SetParamFromString("displacement_offset", value, who);
    return vxShader::SetParamFromString(name, value, who);
}

long SurfaceLayer::FinishRender(vxRenderState&)
{
    ClearGrid();
    return 1;
}

void SurfaceLayer::ClearGrid()
{
    std::lock_guard<std::mutex> hold(m_gridLock);
    for (auto& row : m_grid)
        for (GridCell& cell : row)
            cell.valid = 0;
}

namespace
{
// ConstraintWeight's part for a layer with limits and coverage, its limits' switches fixed as the plan's.
template <int Switches>
[[gnu::noinline]] double LimitedWeight(double coverage, vxRenderState const& state, LimitPlan const& limits,
                                       vxVector const& slopeNormal, SteepMemo const& steep)
{
    double const k =
        LimitTermsUnlessExcluded(SwitchedPlanAt<Switches>(limits), slopeNormal, state.positionInTexture,
                                 state.positionInGeometry, state.normalInGeometry, steep);
    if (k <= -1.0)
        return 0.0;
    return (k + 1.0) * coverage;
}

template <int... Switches>
constexpr std::array<LimitedWeightFn, sizeof...(Switches)>
LimitedWeights(std::integer_sequence<int, Switches...>)
{
    return {&LimitedWeight<Switches>...};
}

constexpr auto kLimitedWeights = LimitedWeights(std::make_integer_sequence<int, 16>());

LimitedWeightFn LimitedWeightFor(LimitPlan const& limits)
{
    return kLimitedWeights[SwitchesOf(limits)];
}
} // namespace

bool SurfaceLayer::HasLimits() const
{
    return limitMaximumSlope || limitMinimumSlope || limitMaximumAltitude || limitMinimumAltitude;
}

double SurfaceLayer::ConstraintWeight(vxRenderState const& state, vxVector const& slopeNormal) const
{
    if (coverage <= 0.0)
        return 0.0;
    // Without limits K is 0, and (0 + 1) * coverage is the coverage.
    if (!HasLimits())
        return coverage;
    LimitPlan const limits(LimitsIn(*this));
    return LimitedWeightFor(limits)(coverage, state, limits, slopeNormal, LitPointFor(state).steep);
}

void SurfaceLayer::FindLinks(PassLinks& links, vxRenderState const& state) const
{
    links.enabled = IsEnabled();
    links.input = InputShader();
    links.child = kxLinkedShader(childLayers);
    links.displacement = kxLinkedShader(displacementFunction);
    vxShader* const colour = kxLinkedShader(colourFunction);
    links.luminosity = kxLinkedShader(luminosityFunction);
    links.shadedWeightWithoutBreakup = intersectUnderlying || blendByShader;
    links.shadedWeight = links.shadedWeightWithoutBreakup || fractalBreakup;
    links.displacesByShaders = onlyBreakupColour ? links.shadedWeightWithoutBreakup : links.shadedWeight;
    links.limited = HasLimits();
    links.limits = LimitPlan(LimitsIn(*this));
    links.limitedWeight = LimitedWeightFor(links.limits);
    links.shades = links.enabled && (links.child || applyColour || enableTestColour || luminous);
    links.luminous = luminous;
    links.paint = enableTestColour ? &testColour : applyColour ? &diffuseColour : nullptr;
    links.colourBy = applyColour && !enableTestColour ? colour : nullptr;
    links.shadeSoftScale = SoftScale(float(fuzzyZoneSoftness));
    if (!links.limited)
    {
        links.shadeWeight = UnshadedWeight(state, links, links.shadeSoftScale);
        links.displacementWeight = UnshadedWeight(state, links, SoftScale(1.0f));
    }
    links.lit = &LitPointFor(state);
    links.steep = &links.lit->steep;
    links.slopeNormal = slopeKey == 1   ? &vxRenderState::normalInTexture
                        : slopeKey == 2 ? &vxRenderState::normalInGeometry
                                        : &vxRenderState::normal;
    vxShader* from = links.input;
    while (auto const* computed = dynamic_cast<ComputeTerrain const*>(from))
        from = computed->InputShader();
    links.shadedInput = from;
}

[[gnu::always_inline]] inline SurfaceLayer::PassLinks const&
SurfaceLayer::LinksFor(vxRenderState const& state)
{
    return m_passLinks.For(state, [&](PassLinks& links) { FindLinks(links, state); });
}

// ConstraintWeight for a layer with coverage, with the links' limit switch, slope normal and memo.
[[gnu::always_inline]] inline double SurfaceLayer::LinkedConstraintWeight(vxRenderState const& state,
                                                                          PassLinks const& links) const
{
    return links.limited
               ? links.limitedWeight(coverage, state, links.limits, state.*links.slopeNormal, *links.steep)
               : coverage;
}

// The layer's own displacement on the state as it stands, then its child layers'. In line: Displace takes
// it for most points, and its call cost a third of it.
[[gnu::always_inline]] inline void SurfaceLayer::DisplaceBySelf(vxRenderState& state, PassLinks const& links)
{
    vxVector const n = state.normal;
    vxVector const g = state.normalInGeometry;
    vxVector d = n;
    // Along the normal, the default and most layers' way, is asked first.
    if (displacementDirection != 1)
        switch (displacementDirection)
        {
        case 0:
            d = g;
            break;
        case 2:
            d = g * g.Dot(n);
            break;
        case 3:
            d = n - g * g.Dot(n);
            break;
        case 4:
            d = (n - g * g.Dot(n)).Normalized();
            break;
        default:
            break;
        }
    if (smoothingEffect)
        state.position = Mix(state.position, state.positionInTexture, smoothingAmount);
    double amount = displacementOffset;
    if (vxShader* f = links.displacement)
        amount += double(f->FloatValue(state)) * displacementMultiplier;
    state.position += d * amount;
    if (vxShader* child = links.child)
        child->Displace(state);
}

namespace
{
// The weight of a layer whose three channels stay one number to the end, so that one channel's steps
// stand for all three: the constraint weight w, blended by b before or after the softness.
float UniformWeight(float w, float b, bool blendAsCoverage, float softScale)
{
    if (blendAsCoverage)
        w *= b;
    if (!(w > 0.0f))
        return 0.0f;
    w = SoftWeightBy(w, softScale);
    if (!blendAsCoverage)
        w *= b;
    return std::isnan(w) ? 0.0f : w;
}
} // namespace

// The weight of a layer whose weight runs no shader, one number for all three channels: as a blend of 1
// leaves it.
[[gnu::always_inline]] inline float SurfaceLayer::UnshadedWeight(vxRenderState const& state,
                                                                 PassLinks const& links, float softScale) const
{
    if (coverage <= 0.0)
        return 0.0f;
    double const s = LinkedConstraintWeight(state, links);
    return s != 0.0 ? UniformWeight(float(s), 1.0f, blendAsCoverage, softScale) : 0.0f;
}

long SurfaceLayer::ComputeWeight(vxRenderState& state, vxFCol& weight, vxShader* input, bool keepDisplaced,
                                 vxVector& texPosOut, vxVector& posOut, vxVector& normalOut, bool doBreakup,
                                 float softness)
{
    PassLinks const& links = LinksFor(state);
    float const softScale = SoftScale(softness);
    if (doBreakup ? links.shadedWeight : links.shadedWeightWithoutBreakup)
        return WeightByShaders(state, weight, input, keepDisplaced, texPosOut, posOut, normalOut, doBreakup,
                               softScale, links);
    weight = vxFCol(UnshadedWeight(state, links, softScale));
    return 1;
}

long SurfaceLayer::WeightByShaders(vxRenderState& state, vxFCol& weight, vxShader* input, bool keepDisplaced,
                                   vxVector& texPosOut, vxVector& posOut, vxVector& normalOut, bool doBreakup,
                                   float softScale, PassLinks const& links)
{
    long result = 1;
    if (intersectUnderlying)
    {
        // Only an intersecting layer moves the state before its weight, so only it has to put it back.
        SavedVectors const saved(state);
        state.positionInTexture = state.position = state.positionInGeometry;
        state.normalInTexture = state.normal = state.normalInGeometry;
        if (input)
            input->Displace(state);
        texPosOut = state.positionInTexture;
        posOut = state.position;
        normalOut = state.normal;
        if (!keepDisplaced)
            saved.Restore(state);
    }
    weight = kBlack;
    if (coverage <= 0.0)
        return 1;
    double const s = LinkedConstraintWeight(state, links);
    // A sum of limit terms that is not a number goes on, and is caught at the end.
    if (s == 0.0)
        return 1;

    float b = 1.0f;
    if (!BlendValue(*this, state, m_missingBlend, b, result))
        return 1;
    if (!intersectUnderlying && !(doBreakup && fractalBreakup))
    {
        weight = vxFCol(UniformWeight(float(s), b, blendAsCoverage, softScale));
        return result;
    }
    weight = vxFCol(float(s), float(s), float(s));
    if (blendAsCoverage)
        weight *= b;

    if (intersectUnderlying)
    {
        vxVector p = state.positionInTexture;
        if (intersectionMode == 2 || keepDisplaced)
        {
            DisplaceBySelf(state, links);
            if (intersectionMode == 2)
                p = state.position;
        }
        double const zone = std::max(intersectionZone, 0.0001);
        float const lum = Luminance(weight);
        double const r = double(lum) / zone;
        if (r <= double(1e-6f))
        {
            weight = kBlack;
            return 1;
        }
        double const L = lum;
        double offset = (1.0 - L) * minIntersectionShift + L * intersectionShift + (L - 0.5) / r;
        if (intersectionMode == 1)
            offset -= 2.0 * (p - posOut).Dot(normalOut);
        double const pull = intersectionMode == 2 ? 1.0 : (smoothingEffect ? smoothingAmount : 0.0);
        vxVector const shifted = p + normalOut * offset;
        state.position += normalOut * (pull * offset);
        double const delta = (shifted - posOut).Dot(normalOut);
        for (int i = 0; i < 3; ++i)
        {
            double const q = double(weight(i)) / zone;
            weight(i) = float(std::clamp(q * delta + 0.5, 0.0, 1.0));
        }
        if (keepDisplaced)
            state.position +=
                normalOut * ((1.0 - double(Smoothstep(Luminance(weight)))) * (0.5 * zone) * pull);
    }

    if (doBreakup && fractalBreakup)
    {
        vxShader* const breakup = kxLinkedShader(breakupShader);
        if (!breakup)
        {
            m_missingBreakup.Tell(MissingLinkText(*this, "breakup shader", breakupShader));
            result = 0;
        }
        else if (MaxChannel(weight) > 0.0f && MinChannel(weight) < 0.999f)
            ApplyBreakup(weight, state.CallShaderCd(breakup, nullptr, nullptr), invertBreakup,
                         fractalContrast);
    }
    if (!(MaxChannel(weight) > 0.0f))
    {
        weight = kBlack;
        return result;
    }
    for (int i = 0; i < 3; ++i)
        weight(i) = SoftWeightBy(weight(i), softScale);
    if (!blendAsCoverage)
        weight *= b;
    ZeroNaN(weight);
    return result;
}

// Shade's part once the layer shades the point with a weight that is not 0: `standing` says whether the
// input's lighting still stands.
template <class Weight>
[[gnu::always_inline]] inline void SurfaceLayer::ShadeWeighted(vxRenderState& state, PassLinks const& links,
                                                               Weight const& weight, bool standing)
{
    LitPoint& lit = *links.lit;
    OutputColours const kept(state);
    if (vxFCol const* const paint = links.paint)
    {
        state.diffuseColour = *paint;
        if (vxShader* f = links.colourBy)
        {
            state.diffuseColour *= f->FColValue(state);
            standing = false;
        }
    }
    if (links.luminous)
    {
        state.emittedColour = luminosityTint * float(luminosityMultiplier);
        if (vxShader* f = links.luminosity)
        {
            state.emittedColour *= f->FColValue(state);
            standing = false;
        }
    }
    if (state.doLighting)
    {
        vxFCol light;
        if (standing && lit.Holds(state))
            light = lit.light;
        else
        {
            light = state.DiffuseIllumination(kBlack);
            standing = lit.Keep(state, light);
        }
        state.finalColour = state.diffuseColour * light + state.emittedColour;
    }
    if (vxShader* const child = links.child)
    {
        child->Shade(state);
        standing = false;
    }
    // Every way out says whether the lighting stands, whatever the shaders run here left.
    lit.owner = standing ? this : nullptr;
    kept.BlendBack(state, weight);
}

long SurfaceLayer::Shade(vxRenderState& state)
{
    PassLinks const& links = LinksFor(state);
    vxShader* const input = links.input;
    vxShader* const shaded = links.shadedInput;
    if (shaded)
        shaded->Shade(state);
    LitPoint& lit = *links.lit;
    if (!links.shades)
    {
        lit.owner = shaded && lit.owner == shaded ? this : nullptr;
        return 1;
    }
    if (links.shadedWeight)
    {
        // A blend, breakup or intersection in the weight leaves the owner as the input left it.
        vxFCol weight = kBlack;
        vxVector scratch[3];
        WeightByShaders(state, weight, input, false, scratch[0], scratch[1], scratch[2], true,
                        links.shadeSoftScale, links);
        if (weight == 0.0f)
            lit.owner = nullptr;
        else
            ShadeWeighted(state, links, weight, false);
        return 1;
    }
    // The input's lighting stands while this layer runs no colour or luminosity function.
    bool const standing = shaded && lit.owner == shaded;
    float const weight =
        links.limited ? UnshadedWeight(state, links, links.shadeSoftScale) : links.shadeWeight;
    if (weight == 0.0f)
        lit.owner = standing ? this : nullptr;
    else
        ShadeWeighted(state, links, weight, standing);
    return 1;
}

long SurfaceLayer::Displace(vxRenderState& state)
{
    PassLinks const& links = LinksFor(state);
    vxShader* const input = links.input;
    if (!links.enabled)
    {
        if (input)
            input->Displace(state);
        return 1;
    }
    if (links.displacesByShaders)
        return DisplaceByShadedWeight(state, links);
    if (input)
        input->Displace(state);
    vxVector const savedTexture = state.positionInTexture;
    vxVector const savedPosition = state.position;
    vxVector const savedNormal = state.normal;
    float const weight =
        links.limited ? UnshadedWeight(state, links, SoftScale(1.0f)) : links.displacementWeight;
    if (weight == 0.0f)
        return 1;
    DisplaceBySelf(state, links);
    BlendDisplacementBack(state, Luminance(vxFCol(weight)), savedTexture, savedPosition, savedNormal);
    return 1;
}

long SurfaceLayer::DisplaceByShadedWeight(vxRenderState& state, PassLinks const& links)
{
    vxShader* const input = links.input;
    vxVector savedTexture, savedPosition, savedNormal;
    if (!intersectUnderlying)
    {
        if (input)
            input->Displace(state);
        savedTexture = state.positionInTexture;
        savedPosition = state.position;
        savedNormal = state.normal;
    }
    vxFCol weight = kBlack;
    WeightByShaders(state, weight, input, true, savedTexture, savedPosition, savedNormal, !onlyBreakupColour,
                    SoftScale(1.0f), links);
    if (weight == 0.0f)
    {
        // Only an intersecting layer's weight moves the state; the shaders of any other weight run on a
        // copy that is put back whole.
        if (intersectUnderlying)
        {
            state.positionInTexture = savedTexture;
            state.position = savedPosition;
            state.normal = savedNormal;
        }
        return 1;
    }
    if (!intersectUnderlying)
        DisplaceBySelf(state, links);
    BlendDisplacementBack(state, Luminance(weight), savedTexture, savedPosition, savedNormal);
    return 1;
}

uint32_t SurfaceLayer::DisplacementReads() const
{
    // The weight shades the blending and breakup shaders; the displacement asks its function for a
    // value and displaces the child layers.
    uint32_t const blend = kxBlendReads(blendByShader, blendingShader);
    uint32_t const breakup =
        fractalBreakup && !onlyBreakupColour ? vxShadingReadsOf(kxLinkedShader(breakupShader)) : 0u;
    return vxReadsTexture | vxReadsGeometryPosition | InputDisplacementReads() | blend | breakup |
           vxValueReadsOf(kxLinkedShader(displacementFunction)) |
           vxDisplacementReadsOf(kxLinkedShader(childLayers));
}

uint32_t SurfaceLayer::ShadingReads() const
{
    vxShader* const child = kxLinkedShader(childLayers);
    if (!child && !applyColour && !enableTestColour && !luminous)
        return InputShadingReads();
    // The weight shades the blending and breakup shaders and, on an intersecting layer, displaces the
    // input and the layer again; the colours ask their functions for values; the child layers shade.
    uint32_t const blend = kxBlendReads(blendByShader, blendingShader);
    uint32_t const breakup = fractalBreakup ? vxShadingReadsOf(kxLinkedShader(breakupShader)) : 0u;
    uint32_t const intersect = intersectUnderlying
                                   ? InputDisplacementReads() |
                                         vxValueReadsOf(kxLinkedShader(displacementFunction)) |
                                         vxDisplacementReadsOf(child)
                                   : 0u;
    return vxReadsTexture | vxReadsGeometryPosition | InputShadingReads() | blend | breakup | intersect |
           vxValueReadsOf(kxLinkedShader(colourFunction)) |
           vxValueReadsOf(kxLinkedShader(luminosityFunction)) | vxShadingReadsOf(child);
}

bool SurfaceLayer::LeavesOpaque() const
{
    vxShader* const child = kxLinkedShader(childLayers);
    if (!IsEnabled() || !child)
        return InputLeavesOpaque();
    // The weight blends the child layers' opacity back over the input's. A blend that scales the
    // softened weight, rather than the coverage, leaves it unbounded, and an infinite weight would
    // turn even a white blended with white into no number.
    return !(blendByShader && !blendAsCoverage) && InputLeavesOpaque() && vxLeavesOpaqueOf(child);
}

void SurfaceLayer::InputSmoothDisplace2d_NOTTHREADSAFE(vxRenderState& state, vxShader* shader, double s)
{
    if (!shader)
        return;
    vxVector const position = state.position;
    vxVector const texture = state.positionInTexture;
    vxVector const normal = state.normal;
    double const x = texture.x;
    double const z = texture.z;
    double const fi = std::floor(x / s - 1.0);
    double const fj = std::floor(z / s - 1.0);
    // Keys must stay 32-bit with room for the three neighbours; anything else has no grid to smooth on.
    double const limit = double(std::numeric_limits<int32_t>::max() - 4);
    if (!(s > 0.0) || !std::isfinite(s) || !(std::fabs(fi) < limit) || !(std::fabs(fj) < limit))
    {
        shader->Displace(state);
        return;
    }
    int32_t const i0 = int32_t(fi);
    int32_t const j0 = int32_t(fj);
    double const u = (x - double(i0 + 1) * s) / s;
    double const v = (z - double(j0 + 1) * s) / s;

    vxVector offsets[3][4][4];
    for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 4; ++l)
        {
            int32_t const i = i0 + k;
            int32_t const j = j0 + l;
            GridCell& cell = m_grid[((i % kGridCells) + kGridCells) % kGridCells]
                                   [((j % kGridCells) + kGridCells) % kGridCells];
            {
                std::lock_guard<std::mutex> hold(m_gridLock);
                if (cell.valid && cell.i == i && cell.j == j)
                {
                    offsets[0][k][l] = cell.texture;
                    offsets[1][k][l] = cell.position;
                    offsets[2][k][l] = cell.normal;
                    continue;
                }
            }
            vxVector const q(double(i) * s, 0.0, double(j) * s);
            state.positionInTexture = q;
            state.position = q;
            state.normal = normal;
            shader->Displace(state);
            offsets[0][k][l] = state.positionInTexture - q;
            offsets[1][k][l] = state.position - q;
            offsets[2][k][l] = state.normal - normal;
            std::lock_guard<std::mutex> hold(m_gridLock);
            cell.valid = 1;
            cell.i = i;
            cell.j = j;
            cell.texture = offsets[0][k][l];
            cell.position = offsets[1][k][l];
            cell.normal = offsets[2][k][l];
        }
    vxVector smooth[3];
    for (int f = 0; f < 3; ++f)
    {
        vxVector alongK[4];
        for (int l = 0; l < 4; ++l)
            alongK[l] = CatmullRom(offsets[f][0][l], offsets[f][1][l], offsets[f][2][l], offsets[f][3][l], u);
        smooth[f] = CatmullRom(alongK[0], alongK[1], alongK[2], alongK[3], v);
    }
    state.position = position + smooth[1];
    state.positionInTexture = texture + smooth[0];
    state.normal = (normal + smooth[2]).Normalized();
}

bool SurfaceLayer::HasDisplacement()
{
    return true;
}

bool SurfaceLayer::HasShade()
{
    return true;
}
