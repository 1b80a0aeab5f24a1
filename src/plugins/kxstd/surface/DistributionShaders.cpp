/*
 * Paints a colour, or a stack of child layers, over a surface with a per-channel weight worked out
 * from altitude, slope, coverage and a breakup shader. Versions 3 and 4 each supply ComputeWeight,
 * which ShadeByWeight and DisplaceByWeight call once the input has run; the shared base then
 * blends through ApplyColour or ApplyChildDisplacement. Version 2 does its weighing and blending
 * inside Shade and adds no displacement. The read masks and LeavesOpaque describe what those paths
 * touch, so they have to follow changes in them.
 */
#include "src/plugins/kxstd/surface/DistributionShaders.h"

#include "src/plugins/kxstd/surface/SurfaceSupport.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/render/vxRenderState.h"

using namespace kxSurface;

namespace
{
vxFCol const kBlack(0.0f, 0.0f, 0.0f);

void DeclareBreakup(DistributionShaderBase& s, vxDoubleHint* contrastHint)
{
    s.Param(s.fractalBreakup, "fractal_breakup", 1);
    s.Gui(vxGuiSameRow);
    s.Gui(vxGuiNoLabel);
    s.Param(s.breakupShader, "breakup_shader", vxString(""));
    s.Gui(vxGuiNoLabel);
    s.Param(s.fractalContrast, "fractal_contrast", contrastHint ? 0.5 : 0.25, contrastHint);
    GuiRepeat(s, vxGuiIndent, 3);
    s.Param(s.invertBreakup, "invert_breakup", 0);
    GuiRepeat(s, vxGuiOutdent, 3);
}

// Shading and displacement of the shaders whose weight is worked out apart.
template <class Shader> long ShadeByWeight(Shader& s, vxRenderState& state)
{
    // The input runs first even when this shader is disabled, so the chain below still shades and
    // the weight blends over its result.
    kxShadeInput(s, state);
    if (!s.IsEnabled())
        return 1;
    // Black from the start, because version 3 returns without writing the weight when its breakup
    // is missing, and the return value is not looked at here.
    vxFCol weight = kBlack;
    s.ComputeWeight(state, weight);
    if (weight != 0.0f)
        s.ApplyColour(state, weight, s.colour);
    return 1;
}

// Colour alone moves nothing, so without child layers the weight is not worked out;
// WeightedDisplacementReads relies on the same test.
template <class Shader> long DisplaceByWeight(Shader& s, vxRenderState& state)
{
    kxDisplaceInput(s, state);
    if (!s.IsEnabled() || !kxLinkedShader(s.childLayers))
        return 1;
    vxFCol weight = kBlack;
    s.ComputeWeight(state, weight);
    if (weight != 0.0f)
        s.ApplyChildDisplacement(state, weight);
    return 1;
}

// Accepts two older parameter names. The handled flag, not the return value, tells the caller
// whether a name matched, since an unmatched name simply returns 0. The new names match neither
// test, so a call that comes back here with one of them goes on to vxShader.
long LegacyName(vxShader& s, char const* name, vxString const& value, vxBase* who, bool& handled)
{
    handled = true;
    if (vxString(name) == "surface_layers")
        return s.SetParamFromString("child_layers", value, who);
    if (vxString(name) == "diffuse_color")
        return s.SetParamFromString("colour", value, who);
    handled = false;
    return 0;
}
} // namespace

uint32_t DistributionShaderBase::WeightedDisplacementReads() const
{
    vxShader* const child = kxLinkedShader(childLayers);
    if (!child)
        return InputDisplacementReads();
    // The breakup is counted by its shading reads, even for displacement, because BreakupColour
    // calls it for a colour.
    uint32_t const breakup = fractalBreakup ? vxShadingReadsOf(kxLinkedShader(breakupShader)) : 0u;
    return vxReadsTexture | vxReadsGeometryPosition | InputDisplacementReads() |
           vxDisplacementReadsOf(child) | breakup;
}

uint32_t DistributionShaderBase::ShadingReads() const
{
    // The limits read the texture and geometry positions; the breakup and the child layers shade.
    uint32_t const breakup = fractalBreakup ? vxShadingReadsOf(kxLinkedShader(breakupShader)) : 0u;
    return vxReadsTexture | vxReadsGeometryPosition | InputShadingReads() | breakup |
           vxShadingReadsOf(kxLinkedShader(childLayers));
}

// Painting a plain colour leaves finalOpacity alone, so besides the input it is the child layers
// that can make the surface less than opaque, and they run only when the shader is enabled.
bool DistributionShaderBase::LeavesOpaque() const
{
    vxShader* const child = kxLinkedShader(childLayers);
    return InputLeavesOpaque() && (!IsEnabled() || !child || vxLeavesOpaqueOf(child));
}

DistributionShaderBase::DistributionShaderBase()
{
    SetRange(*this, m_contrastHint, nullptr, 2.0);
    double const altitudeLow = -10000.0;
    double const zero = 0.0;
    SetRange(*this, m_altitudeHint, &altitudeLow, 10000.0);
    SetRange(*this, m_altitudeZoneHint, &zero, 1000.0);
    SetRange(*this, m_slopeHint, &zero, 90.0);
    SetRange(*this, m_slopeZoneHint, &zero, 90.0);
}

// Called by the constructors of versions 3 and 4 inside their altitude tab. The zone is the
// default width for both limits and minimum the default lower altitude; the upper one starts at
// 1000 in both versions.
void DistributionShaderBase::DeclareAltitudeGroup(bool separateUseY, double zone, double minimum)
{
    Param(limitMaximumAltitude, "limit_maximum_altitude", 0);
    Gui(vxGuiIndent);
    Param(maximumAltitude, "maximum_altitude", 1000.0, &m_altitudeHint);
    Param(maxAltFuzzyZone, "max_alt_fuzzy_zone", zone, &m_altitudeZoneHint);
    Gui(vxGuiOutdent);
    Param(limitMinimumAltitude, "limit_minimum_altitude", 0);
    Gui(vxGuiIndent);
    Param(minimumAltitude, "minimum_altitude", minimum, &m_altitudeHint);
    Param(minAltFuzzyZone, "min_alt_fuzzy_zone", zone, &m_altitudeZoneHint);
    Gui(vxGuiOutdent);
    if (separateUseY)
        Gui(vxGuiSeparator);
    Param(useYForAltitude, "use_Y_for_altitude", 0);
}

void DistributionShaderBase::DeclareSlopeGroup(bool separateUseY, double minimumZone)
{
    Param(limitMaximumSlope, "limit_maximum_slope", 0);
    Gui(vxGuiIndent);
    Param(maximumSlopeAngle, "maximum_slope_angle", 60.0, &m_slopeHint);
    Param(maxSlopeFuzzyZone, "max_slope_fuzzy_zone", 20.0, &m_slopeZoneHint);
    Gui(vxGuiOutdent);
    Param(limitMinimumSlope, "limit_minimum_slope", 0);
    Gui(vxGuiIndent);
    Param(minimumSlopeAngle, "minimum_slope_angle", 30.0, &m_slopeHint);
    Param(minSlopeFuzzyZone, "min_slope_fuzzy_zone", minimumZone, &m_slopeZoneHint);
    Gui(vxGuiOutdent);
    if (separateUseY)
        Gui(vxGuiSeparator);
    Param(useYForSlope, "use_Y_for_slope", 0);
}

// Returns false and leaves f untouched when no breakup shader is linked. What that means is the
// caller's choice: version 4 carries on with the unbroken weight, versions 2 and 3 have no effect.
bool DistributionShaderBase::BreakupColour(vxRenderState& state, vxFCol& f)
{
    vxShader* const breakup = kxLinkedShader(breakupShader);
    if (!breakup)
    {
        m_missingBreakup.Tell(MissingLinkText(*this, "breakup shader", breakupShader));
        return false;
    }
    f = state.CallShaderCd(breakup, nullptr, nullptr);
    if (invertBreakup)
        f = vxFCol(1.0f - f.r, 1.0f - f.g, 1.0f - f.b);
    return true;
}

// Blends the paint in by weight, per channel. With child layers the result is shaded at full
// strength first and then mixed with the colours kept from before; without them the mix is done
// directly and the highlight is scaled down, so a weight of 0.25 leaves 0.75 of the specular
// colour.
void DistributionShaderBase::ApplyColour(vxRenderState& state, vxFCol const& weight, vxFCol const& paint)
{
    vxShader* const child = kxLinkedShader(childLayers);
    if (child)
    {
        OutputColours const kept(state);
        state.diffuseColour = paint;
        if (state.doLighting)
            state.finalColour = paint * state.DiffuseIllumination(kBlack);
        child->Shade(state);
        kept.BlendBack(state, weight);
        return;
    }
    state.diffuseColour = Mix(state.diffuseColour, paint, weight);
    state.specularColour *= vxFCol(1.0f - weight.r, 1.0f - weight.g, 1.0f - weight.b);
    if (state.doLighting)
        state.finalColour = Mix(state.finalColour, paint * state.DiffuseIllumination(kBlack), weight);
}

// Lets the child layers move the point fully, then blends with where it was before. A point has
// one position, so the three weight channels are reduced to their luminance.
void DistributionShaderBase::ApplyChildDisplacement(vxRenderState& state, vxFCol const& weight)
{
    vxShader* const child = kxLinkedShader(childLayers);
    if (!child)
        return;
    vxVector const texture = state.positionInTexture;
    vxVector const position = state.position;
    vxVector const normal = state.normal;
    child->Displace(state);
    BlendDisplacementBack(state, Luminance(weight), texture, position, normal);
}

DistributionShaderV4::DistributionShaderV4()
{
    SetMenu(m_altitudeMenu, {"Final position", "Position in terrain/texture"});
    SetMenu(m_normalMenu, {"Final normal", "Terrain normal", "Planet/object normal"});

    Gui(vxGuiSeparator);
    Param(colour, "colour", vxFCol(1.0f, 1.0f, 1.0f));
    Gui(vxGuiHideFollowing);
    Param(childLayers, "child_layers", vxString(""));
    Gui(vxGuiShowFollowing);
    Gui(vxGuiSeparator);

    GuiTab("Coverage and breakup", "coverage_breakup_tab");
    Gui(vxGuiSeparator);
    Param(coverage, "coverage", 1.0);
    Gui(vxGuiSeparator);
    DeclareBreakup(*this, &m_contrastHint);
    DeclareBlend(*this);
    Gui(vxGuiNotInTab);

    GuiTab("Altitude constraints", "altitude_tab");
    DeclareAltitudeGroup(false, 200.0, 200.0);
    Param(altitudeKey, "altitude_key", 0L, &m_altitudeMenu);
    Gui(vxGuiNotInTab);

    GuiTab("Slope constraints", "slope_tab");
    DeclareSlopeGroup(false, 10.0);
    Param(slopeKey, "slope_key", 0L, &m_normalMenu);
    Gui(vxGuiNotInTab);

    GuiTab("Tweaks", "tweaks_tab");
    Param(fuzzyZoneSoftness, "fuzzy_zone_softness", 1.0);
    Gui(vxGuiNotInTab);
}

// Changes the altitude key from the constructor's 0 to 1, the position in the texture. If the
// breakup child cannot be made it returns 0, with the key already changed.
long DistributionShaderV4::OnFirstCreate()
{
    SetParam("altitude_key", 1L, this);
    vxBase* const child = CreateBreakupChild(*this, "power_fractal_shader_v3", 0);
    if (!child)
        return 0;
    SetLayerBreakupDefaults(*child, *this);
    return 1;
}

void DistributionShaderV4::OnParamChanged(long index, vxBase* who)
{
    vxShader::OnParamChanged(index, who);
    void* const changed = ParamPtr(index);
    if (changed == &blendingShader || changed == &blendByShader)
        m_missingBlend.Rearm();
    if (changed == &breakupShader || changed == &fractalBreakup)
        m_missingBreakup.Rearm();
    // Changes that do not come from the user stop here, so a switch keeps the value it was given
    // rather than following the link.
    if (who != vxWhoUser && who != vxWhoUserIndirect)
        return;
    FollowLinkSwitch(*this, changed, breakupShader, "fractal_breakup", fractalBreakup);
    FollowLinkSwitch(*this, changed, blendingShader, "blend_by_shader", blendByShader);
}

long DistributionShaderV4::SetParamFromString(char const* name, vxString const& value, vxBase* who)
{
    bool handled = false;
    long const result = LegacyName(*this, name, value, who, handled);
    return handled ? result : vxShader::SetParamFromString(name, value, who);
}

// Works in a fixed order: limits and coverage, blend as coverage, breakup, softening, then blend
// as a plain factor. A missing breakup link makes it return 0, but the weight is still set and
// gets used.
long DistributionShaderV4::ComputeWeight(vxRenderState& state, vxFCol& weight)
{
    long result = 1;
    vxVector const& p = altitudeKey == 1   ? state.positionInTexture
                        : altitudeKey == 2 ? state.positionInGeometry
                                           : state.position;
    vxVector const& n = slopeKey == 1   ? state.normalInTexture
                        : slopeKey == 2 ? state.normalInGeometry
                                        : state.normal;
    weight = kBlack;
    if (coverage <= 0.0)
        return 1;
    double const k = LimitTerms(LimitsIn(*this), n, p, state.positionInGeometry, state.normalInGeometry);
    if (k <= -1.0)
        return 1;
    // With k = -0.25 and coverage 0.8 this gives 0.75 * 0.8 = 0.6; k = -1 would give zero, hence
    // the return above.
    float const s = float((k + 1.0) * coverage);
    weight = vxFCol(s, s, s);

    float b = 1.0f;
    if (!BlendValue(*this, state, m_missingBlend, b, result))
    {
        weight = kBlack;
        return 1;
    }
    // As coverage, b joins before the breakup and softening, which then reshape it; otherwise it
    // scales the finished weight further down. A weight of 0.6 with b at 0.5 sends 0.3 into the
    // breakup here, and 0.6 otherwise.
    if (blendAsCoverage)
        weight *= b;
    // Where the weight is zero throughout, or at least 0.999 in each channel, the breakup shader
    // is not called, which saves its cost.
    if (fractalBreakup && MaxChannel(weight) > 0.0f && MinChannel(weight) < 0.999f)
    {
        vxFCol f;
        if (BreakupColour(state, f))
            ApplyBreakup(weight, f, false, fractalContrast);
        else
            result = 0;
    }
    else if (fractalBreakup && !kxLinkedShader(breakupShader))
    {
        // BreakupColour was not called for this point, so a missing link is reported here instead.
        m_missingBreakup.Tell(MissingLinkText(*this, "breakup shader", breakupShader));
        result = 0;
    }
    for (int i = 0; i < 3; ++i)
        weight(i) = CentredSoftWeight(weight(i), fuzzyZoneSoftness);
    if (!blendAsCoverage)
        weight *= b;
    // Comes last to catch a NaN from the steps above; one left in the weight would spread into the
    // colours or the position.
    ZeroNaN(weight);
    return result;
}

long DistributionShaderV4::Shade(vxRenderState& state)
{
    return ShadeByWeight(*this, state);
}

long DistributionShaderV4::Displace(vxRenderState& state)
{
    return DisplaceByWeight(*this, state);
}

// Counts the blend shader just when child layers are linked, because DisplaceByWeight returns
// before ComputeWeight without them.
uint32_t DistributionShaderV4::DisplacementReads() const
{
    bool const weighs = kxLinkedShader(childLayers) != nullptr;
    return WeightedDisplacementReads() | (weighs ? kxBlendReads(blendByShader, blendingShader) : 0u);
}

uint32_t DistributionShaderV4::ShadingReads() const
{
    return DistributionShaderBase::ShadingReads() | kxBlendReads(blendByShader, blendingShader);
}

bool DistributionShaderV4::HasDisplacement()
{
    return true;
}

bool DistributionShaderV4::HasShade()
{
    return true;
}

// A blend factor applied after the softening is not limited here, so the answer is no when child
// layers could be mixed with such a weight.
bool DistributionShaderV4::LeavesOpaque() const
{
    // An infinite weight would turn even a white blended with white into no number.
    bool const unbounded = blendByShader && !blendAsCoverage && kxLinkedShader(childLayers);
    return !unbounded && DistributionShaderBase::LeavesOpaque();
}

DistributionShaderV3::DistributionShaderV3()
{
    vxWarning(
        "Distribution shader v3 is a deprecated class which may not work in future versions of Vellmark.");
    Gui(vxGuiSeparator);
    Param(colour, "colour", vxFCol(1.0f, 1.0f, 1.0f));
    Param(childLayers, "child_layers", vxString(""));
    Gui(vxGuiSeparator);

    GuiTab("Coverage and breakup", "coverage_breakup_tab");
    Gui(vxGuiSeparator);
    Param(coverage, "coverage", 0.5);
    Gui(vxGuiSeparator);
    DeclareBreakup(*this, nullptr);
    Gui(vxGuiNotInTab);

    GuiTab("Altitude constraints", "altitude_tab");
    DeclareAltitudeGroup(true, 100.0, 100.0);
    Gui(vxGuiNotInTab);
    GuiTab("Slope constraints", "slope_tab");
    DeclareSlopeGroup(true, 20.0);
    Gui(vxGuiNotInTab);

    GuiTab("Tweaks", "tweaks_tab");
    Param(fuzzyZoneSoftness, "fuzzy_zone_softness", 1.0);
    Param(version4, "version_4", 0);
    Gui(vxGuiNotInTab);
}

long DistributionShaderV3::OnFirstCreate()
{
    vxBase* const child = CreateBreakupChild(*this, "power_fractal_shader_v3", 1);
    if (!child)
        return 0;
    child->SetParam("clamp_high_colour", static_cast<unsigned char>(0), this);
    child->SetParam("clamp_low_colour", static_cast<unsigned char>(0), this);
    child->SetParam("noise_variation", 0.0, this);
    return 1;
}

long DistributionShaderV3::SetParamFromString(char const* name, vxString const& value, vxBase* who)
{
    bool handled = false;
    long const result = LegacyName(*this, name, value, who, handled);
    return handled ? result : vxShader::SetParamFromString(name, value, who);
}

// Returns 0 with the weight untouched when a breakup is wanted but not linked. With breakup off, e
// and contrast stay zero, and w is s in the version4 branch and k + coverage in the other.
long DistributionShaderV3::ComputeWeight(vxRenderState& state, vxFCol& weight)
{
    double const k = LimitTerms(LimitsIn(*this), state.normal, state.position, state.positionInGeometry,
                                state.normalInGeometry);
    vxFCol e = kBlack;
    float contrast = 0.0f;
    if (fractalBreakup)
    {
        vxFCol f;
        // Without its breakup the shader has no effect, as it always had; the user is told once.
        if (!BreakupColour(state, f))
            return 0;
        e = f - 0.5f;
        contrast = float(fractalContrast);
    }
    for (int i = 0; i < 3; ++i)
    {
        float w = 0.0f;
        if (version4)
        {
            float const s = float((k + 1.0) * coverage);
            // The deviation is held to half either way, so for a contrast of zero or more the
            // breakup cannot eat into full coverage or fill an empty one: at s = 1 the lowest
            // result is 1, at s = 0 the highest is 0.
            w = s + contrast * (s - 0.5f + std::clamp(e(i), -0.5f, 0.5f));
        }
        else
        {
            // The stretch by 1 + 2 * contrast makes room for the breakup. With k = 0, coverage
            // 0.8, contrast 0.25 and e = 0.2, l is 0.3 * 1.5 = 0.45 and w is 0.05 + 0.45 + 0.5 =
            // 1.0, where the version4 branch gives 0.8 + 0.25 * 0.5 = 0.925.
            float const l = float((k + coverage - 0.5) * (1.0 + 2.0 * double(contrast)));
            w = contrast * e(i) + l + 0.5f;
        }
        weight(i) = CentredSoftWeight(w, fuzzyZoneSoftness);
    }
    ZeroNaN(weight);
    return 1;
}

long DistributionShaderV3::Shade(vxRenderState& state)
{
    return ShadeByWeight(*this, state);
}

long DistributionShaderV3::Displace(vxRenderState& state)
{
    return DisplaceByWeight(*this, state);
}

uint32_t DistributionShaderV3::DisplacementReads() const
{
    return WeightedDisplacementReads();
}

bool DistributionShaderV3::HasDisplacement()
{
    return true;
}

bool DistributionShaderV3::HasShade()
{
    return true;
}

DistributionShaderV2::DistributionShaderV2()
{
    vxWarning(
        "Distribution shader v2 is a deprecated class which may not work in future versions of Vellmark.");
    Gui(vxGuiSeparator);
    // The older name is the registered one here; versions 3 and 4 accept it through LegacyName.
    Param(colour, "diffuse_color", vxFCol(1.0f, 1.0f, 1.0f));
    Gui(vxGuiSeparator);
    Param(coverage, "coverage", 1.0);
    Param(fractalBreakup, "fractal_breakup", 1);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(breakupShader, "breakup_shader", vxString(""));
    GuiRepeat(*this, vxGuiIndent, 5);
    Param(invertBreakup, "invert_breakup", 0);
    GuiRepeat(*this, vxGuiOutdent, 4);
    Param(fractalContrast, "fractal_contrast", 0.25);
    Gui(vxGuiOutdent);
    Gui(vxGuiSeparator);
    Param(limitMaximumAltitude, "limit_maximum_altitude", 0);
    Gui(vxGuiIndent);
    Param(maximumAltitude, "maximum_altitude", 1000.0, &m_altitudeHint);
    Param(maxAltFuzzyZone, "max_alt_fuzzy_zone", 30.0, &m_altitudeZoneHint);
    Gui(vxGuiOutdent);
    Param(limitMinimumAltitude, "limit_minimum_altitude", 0);
    Gui(vxGuiIndent);
    Param(minimumAltitude, "minimum_altitude", 100.0, &m_altitudeHint);
    Param(minAltFuzzyZone, "min_alt_fuzzy_zone", 30.0, &m_altitudeZoneHint);
    Gui(vxGuiOutdent);
    Gui(vxGuiSeparator);
    Param(limitMaximumSlope, "limit_maximum_slope", 1);
    Gui(vxGuiIndent);
    Param(maximumSlopeAngle, "maximum_slope_angle", 60.0, &m_slopeHint);
    Param(maxSlopeFuzzyZone, "max_slope_fuzzy_zone", 20.0, &m_slopeZoneHint);
    Gui(vxGuiOutdent);
    Param(limitMinimumSlope, "limit_minimum_slope", 0);
    Gui(vxGuiIndent);
    Param(minimumSlopeAngle, "minimum_slope_angle", 30.0, &m_slopeHint);
    Param(minSlopeFuzzyZone, "min_slope_fuzzy_zone", 20.0, &m_slopeZoneHint);
    Gui(vxGuiOutdent);
    Gui(vxGuiSeparator);
    Param(fuzzyZoneSoftness, "fuzzy_zone_softness", 0.5);
    Param(useYForAltitude, "use_Y_for_altitude", 0);
    GuiRepeat(*this, vxGuiIndent, 3);
    Gui(vxGuiSameRow);
    Param(useYForSlope, "use_Y_for_slope", 0);
    GuiRepeat(*this, vxGuiOutdent, 3);
}

long DistributionShaderV2::OnFirstCreate()
{
    // The breakup child is an older class too, and its clamp parameters are set under the spelling
    // "color", unlike those of the version 3 child.
    vxBase* const child = CreateBreakupChild(*this, "power_fractal_shader_v2", 1, "Fractal breakup");
    if (!child)
        return 0;
    child->SetParam("clamp_high_color", static_cast<unsigned char>(0), this);
    child->SetParam("clamp_low_color", static_cast<unsigned char>(0), this);
    child->SetParam("noise_variation", 0.5, this);
    return 1;
}

// Adds nothing of its own but must still pass the call to the input.
long DistributionShaderV2::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    return 1;
}

// Does in one method what the later versions split into ComputeWeight and ApplyColour, and takes
// no account of child layers. A missing breakup link returns 0 with the input's shading left as it
// is.
long DistributionShaderV2::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    if (!IsEnabled())
        return 1;
    double const k = LimitTerms(LimitsIn(*this, 0.5), state.normal, state.position, state.positionInGeometry,
                                state.normalInGeometry);
    vxFCol e = kBlack;
    double contrast = 0.0;
    if (fractalBreakup)
    {
        vxFCol f;
        if (!BreakupColour(state, f))
            return 0;
        e = f - 0.5f;
        contrast = fractalContrast;
    }
    double const l = (k + coverage - 0.5) * (1.0 + 2.0 * contrast);
    vxFCol weight;
    // Softness sets how steep the edge is: with k = 0, coverage 0.5, contrast 0.25 and e = 0.2 the
    // sum is 0.05, and a softness of 0.5 turns it into 0.05 / 0.5 + 0.5 = 0.6 for Smoothstep. A
    // smaller softness gives a harder edge.
    for (int i = 0; i < 3; ++i)
        weight(i) = float(Smoothstep(GuardedDivide(contrast * double(e(i)) + l, fuzzyZoneSoftness) + 0.5));
    ZeroNaN(weight);
    if (weight == 0.0f)
        return 1;
    state.diffuseColour = Mix(state.diffuseColour, colour, weight);
    state.specularColour *= vxFCol(1.0f - weight.r, 1.0f - weight.g, 1.0f - weight.b);
    if (state.doLighting)
        state.finalColour = Mix(state.finalColour, colour * state.DiffuseIllumination(kBlack), weight);
    return 1;
}

// False because Displace merely forwards to the input.
bool DistributionShaderV2::HasDisplacement()
{
    return false;
}

bool DistributionShaderV2::HasShade()
{
    return true;
}
