/*
 * Displaces a surface into terraces of steep cliffs and flattened plateaus, layered along the
 * geometry normal. Displace runs the input, turns the optional blend into a weight on the cliff
 * steepness, measures the altitude above the undisplaced geometry and remaps it through one or
 * more octaves of terracing. The tilt direction and slope it reads are derived values, refreshed
 * in the constructor and at each parameter change. Shading only hands on to the input.
 */
#include "src/plugins/kxstd/terrain/StrataAndOutcropsShader.h"

#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/render/vxRenderState.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979;

// The layers of one octave. Plateau tops lie at base plus whole multiples of spacing; a cliff
// takes up one thickness below a top, and buildup, counted in thicknesses, is how far above it the
// plateau draws from.
struct Layering
{
    double base;
    double thickness;
    double spacing;
    double buildup;
    // Extra steepness of the cliffs, already weighted: the cliff is q times as steep.
    double q;
};

// One octave: the hard layer below a plateau is steepened into a cliff and the rest of the span is
// pressed onto the plateau; the map is continuous and rising.
double Terrace(double altitude, Layering const& l)
{
    // Picks the lowest top whose plateau span still reaches this altitude. In o, 0 is the foot of
    // the cliff, 1 the top and 1 + buildup the end of the span; altitudes outside that range come
    // back unchanged.
    double const k = std::ceil((altitude - (l.buildup * l.thickness + l.base)) / l.spacing);
    double const top = k * l.spacing + l.base;
    double o = (altitude - top) / l.thickness + 1.0;
    if (o > 0.0 && o < 1.0 + l.buildup)
    {
        // With thickness 50, spacing 200, base 0, buildup 0.5 and q 2, altitude 170 has o = 0.4,
        // steepened to 0.8, and becomes 190. Altitude 190 has o = 0.8, past the cliff's end at
        // 0.5, so t = 0.3 and it becomes 207.5.
        if (l.q * o <= 1.0)
            o = l.q * o;
        else
        {
            // The divisor is positive here: q * o is above 1 and o is below 1 + buildup, so 1 / q
            // is below it too.
            double const t = (o - 1.0 / l.q) / (1.0 + l.buildup - 1.0 / l.q);
            o = (1.0 - t) + t * (1.0 + l.buildup);
        }
    }
    return (o - 1.0) * l.thickness + top;
}

// The octaves after the first, each with halved layers raised by a quarter of the spacing before.
double strataOctaves(double altitude, Layering l, long octaves)
{
    for (long i = 0; i < octaves; ++i)
    {
        // Uses the spacing before it is halved: 200 raises the base by 50. Thickness and spacing
        // shrink together, so a buildup that fitted the first octave fits the later ones.
        l.base += 0.25 * l.spacing;
        l.thickness *= 0.5;
        l.spacing *= 0.5;
        // Halving far enough reaches zero, where the layer coordinate would divide by it.
        if (!(l.thickness > 0.0))
            break;
        altitude = Terrace(altitude, l);
    }
    return altitude;
}

void SetRange(vxBase& owner, vxDoubleHint& hint, double low, double high)
{
    hint.SetParam("min_value", low, &owner);
    hint.SetParam("max_value", high, &owner);
}
} // namespace

StrataAndOutcropsShaderV2::StrataAndOutcropsShaderV2()
{
    SetRange(*this, m_altitudeHint, -1000.0, 1000.0);
    SetRange(*this, m_thicknessHint, 0.0, 1000.0);
    SetRange(*this, m_steepnessHint, 0.0, 4.0);
    SetRange(*this, m_directionHint, 0.0, 360.0);
    SetRange(*this, m_tiltHint, -90.0, 90.0);

    Gui(vxGuiSeparator);
    Param(hardLayerAltitude, "hard_layer_altitude", 0.0, &m_altitudeHint);
    Param(hardLayerDepth, "hard_layer_depth", 50.0, &m_thicknessHint);
    Param(hardLayerSteepness, "hard_layer_steepness", 1.0, &m_steepnessHint);
    Param(plateauBuildup, "plateau_buildup", 0.5);
    Param(hardLayerSpacing, "hard_layer_spacing", 200.0, &m_thicknessHint);
    Param(numOctaves, "num_octaves", 8L);
    Gui(vxGuiSeparator);
    Gui(vxGuiHideFollowing);
    Param(degreeFix, "degree_fix", 0);
    Gui(vxGuiShowFollowing);
    Param(strataTiltDirection, "strata_tilt_direction", 90.0, &m_directionHint);
    Param(strataTiltAngle, "strata_tilt_angle", 0.0, &m_tiltHint);
    Gui(vxGuiSeparator);
    Param(blendByShader, "blend_by_shader", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(blendingShader, "blending_shader", vxString(""));
    Gui(vxGuiIndent);
    Param(fitBlendshaderToThis, "fit_blendshader_to_this", 1);
    Gui(vxGuiSameRowShared);
    Param(invertBlendshader, "invert_blendshader", 0);
    Gui(vxGuiOutdent);
    UpdateTilt();
}

long StrataAndOutcropsShaderV2::OnCreate()
{
    return 1;
}

long StrataAndOutcropsShaderV2::OnFirstCreate()
{
    // The constructor's default is 0, so the tilt direction counts as degrees only once this or a
    // stored value has switched it on.
    SetParam("degree_fix", static_cast<unsigned char>(1), this);
    return 1;
}

void StrataAndOutcropsShaderV2::UpdateTilt()
{
    // The arc tangent of the angle, not its tangent: stored projects are shaped by it.
    m_tiltSlope = std::fabs(strataTiltAngle) < 90.0 ? std::atan(strataTiltAngle * kPi / 180.0) : 0.0;
    // Without the switch the number goes to sine and cosine as radians. With it, 90 points along
    // x.
    double const theta = degreeFix ? strataTiltDirection * kPi / 180.0 : strataTiltDirection;
    m_tiltDirection = vxVector(std::sin(theta), 0.0, std::cos(theta));
}

void StrataAndOutcropsShaderV2::OnParamChanged(long index, vxBase* who)
{
    UpdateTilt();
    vxShader::OnParamChanged(index, who);
}

long StrataAndOutcropsShaderV2::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    if (!IsEnabled())
        return 1;
    vxFCol weight(1.0f, 1.0f, 1.0f);
    if (blendByShader)
    {
        vxShader* const blend = kxLinkedShader(blendingShader);
        if (!blend)
            return 0;
        weight = state.CallShaderCd(blend, nullptr, nullptr);
        if (invertBlendshader)
            weight = vxFCol(1.0f - weight.r, 1.0f - weight.g, 1.0f - weight.b);
    }
    // Negative channels count as 0, but nothing caps the weight at 1, so a bright blend steepens
    // the cliffs beyond the set steepness.
    float const w = kxLuminance(std::max(weight.r, 0.0f), std::max(weight.g, 0.0f), std::max(weight.b, 0.0f));
    if (w == 0.0f)
        return 1;

    double const spacing = hardLayerSpacing;
    // Written so that a spacing that is not a number leaves the point too.
    double const thickness = hardLayerDepth < spacing ? hardLayerDepth : spacing;
    // Thickness is at most the spacing, so this one test keeps both divisors in Terrace above
    // zero.
    if (!(thickness > 0.0))
        return 1;
    Layering first;
    first.thickness = thickness;
    first.spacing = spacing;
    // Keeps cliff and plateau within one spacing: depth 150 in spacing 200 caps the buildup at a
    // third.
    first.buildup = std::min(plateauBuildup, (spacing - thickness) / thickness);
    first.q = double(w) * hardLayerSteepness + 1.0;

    vxVector const p = state.position;
    vxVector const n0 = state.normalInGeometry;
    // Only the offset along the geometry normal counts as altitude, so earlier sideways
    // displacement does not change it.
    double const altitude = (p - state.positionInGeometry).Dot(n0);
    first.base = p.Dot(m_tiltDirection) * m_tiltSlope + hardLayerAltitude;

    double layered = Terrace(altitude, first);
    // The first octave is already done, hence the minus one; a count of 1 or less leaves just that
    // one.
    if (numOctaves > 1)
        layered = strataOctaves(layered, first, std::min(numOctaves, kMaxOctaves) - 1);
    // Adds just the change in altitude, so whatever sideways displacement the input made is kept.
    state.position = p + n0 * (layered - altitude);
    return 1;
}

uint32_t StrataAndOutcropsShaderV2::DisplacementReads() const
{
    return vxReadsGeometryPosition | InputDisplacementReads() | kxBlendReads(blendByShader, blendingShader);
}

long StrataAndOutcropsShaderV2::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    return 1;
}

bool StrataAndOutcropsShaderV2::HasDisplacement()
{
    return true;
}

bool StrataAndOutcropsShaderV2::HasShade()
{
    return false;
}
