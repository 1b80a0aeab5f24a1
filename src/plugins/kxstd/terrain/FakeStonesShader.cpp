/*
 * Lays stones over an input surface without creating geometry. Shade and Displace first run the
 * input, then ask ComputeStones for the coverage, height and centre of the stone at the current
 * texture position. Shade derives two detail levels from the size of the shaded piece, so that
 * small stones dissolve into an average tint, while Displace works at full detail. An optional
 * blending shader thins or fades the stones, and an optional surface shader works on top of them.
 * Evaluation only reads the parameters, so a result depends on them, the render state and the
 * linked shaders.
 */
#include "src/plugins/kxstd/terrain/FakeStonesShader.h"

#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxNoise.h"
#include "vxlib/core/vxRand.h"
#include "vxlib/render/vxRenderState.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace
{
// The clamp gives exactly 0 and 1 outside the range, which the exact zero test in ComputeStones
// relies on. Inside, 0.25 gives 0.0625 * 2.5 = 0.15625.
double SmoothStep(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

double Noise(vxVector const& p)
{
    double const v[3] = {p.x, p.y, p.z};
    return vxNoise3(v);
}

vxFCol Lerp(vxFCol const& from, vxFCol const& to, float k)
{
    return vxFCol(from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k, from.b + (to.b - from.b) * k);
}

vxFCol Times(vxFCol const& a, vxFCol const& b)
{
    return vxFCol(a.r * b.r, a.g * b.g, a.b * b.b);
}
} // namespace

FakeStonesShader::FakeStonesShader()
{
    vxNoiseInit();
    m_pancakeHint.SetParam("max_value", 2.0, this);
    m_spareHint.SetParam("max_value", 4.0, this);
    // Both default seeds come from the reseeded global generator and are masked to 0 .. 65535.
    vxGlobalRand.Seed(uint32_t(std::time(nullptr)) + vxGlobalRand.Int());
    long const firstSeed = long(vxGlobalRand.Int() & 0xffffu);
    long const secondSeed = long(vxGlobalRand.Int() & 0xffffu);
    Param(seed, "seed", firstSeed);
    Param(surfaceShader, "surface_shader", vxString());
    GuiTab("Scale / Density", "size_tab");
    Param(stoneScale, "stone_scale", 1.0);
    Param(stoneDensity, "stone_density", 0.1);
    Param(varyDensity, "vary_density", 1);
    Gui(vxGuiIndent);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(densityVariation, "density_variation", 1.0);
    Param(densitySeed, "density_seed", secondSeed);
    Param(densityVariationScale, "density_variation_scale", 10.0);
    Gui(vxGuiOutdent);
    Gui(vxGuiNotInTab);
    GuiTab("Shape", "shape_tab");
    Param(stoneTallness, "stone_tallness", 0.5);
    Param(pancakeEffect, "pancake_effect", 1.0, &m_pancakeHint);
    Param(separateGeometry, "separate_geometry", 0);
    Param(onlyDisplaceUpwards, "only_displace_upwards", 0);
    Gui(vxGuiNotInTab);
    GuiTab("Colour", "colour_tab");
    Param(diffuseColour, "diffuse_colour", vxFCol(1.0f, 1.0f, 1.0f));
    Param(colourVariation, "colour_variation", 1);
    Gui(vxGuiIndent);
    Param(variationInRed, "variation_in_red", 0.5);
    Param(variationInGreen, "variation_in_green", 0.5);
    Param(variationInBlue, "variation_in_blue", 0.5);
    Gui(vxGuiOutdent);
    Gui(vxGuiNotInTab);
    Param(blendByShader, "blend_by_shader", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(blendingShader, "blending_shader", vxString());
    Gui(vxGuiIndent);
    Param(fitBlendshaderToThis, "fit_blendshader_to_this", 0);
    Gui(vxGuiSameRowShared);
    Param(invertBlendshader, "invert_blendshader", 0);
    Param(blendAsStoneDensity, "blend_as_stone_density", 1);
    Gui(vxGuiOutdent);
}

// Accepts the other spelling of two parameters by calling itself with the registered name, which
// matches neither alias, so the recursion ends after one step. A null name is compared as an empty
// string.
long FakeStonesShader::SetParamFromString(char const* name, vxString const& text, vxBase* who)
{
    vxString const n(name ? name : "");
    if (n == vxString("diffuse_color"))
        return SetParamFromString("diffuse_colour", text, who);
    if (n == vxString("color_variation"))
        return SetParamFromString("colour_variation", text, who);
    return vxBase::SetParamFromString(name, text, who);
}

// Factor on the stone density, 1 plus three noise fields on neighbouring seeds. p is the stone
// centre in units of the variation scale and q the same centre in stone units; the terms in p fade
// with b and the one in q with a. The result can be negative or large, so the caller clamps the
// density afterwards.
double FakeStonesShader::DensityModulator(vxVector const& p, vxVector const& q, double a, double b) const
{
    long const s = densitySeed;
    return 1.0 + densityVariation *
                     (0.25 * b * Noise(p * 0.25 + vxNoff3(int(s - 1))) + b * Noise(p + vxNoff3(int(s))) +
                      0.5 * a * Noise(q * 0.5 + vxNoff3(int(s + 1))));
}

void FakeStonesShader::ComputeStones(vxRenderState& state, double a, double b, double& coverage,
                                     double& height, vxVector& centre)
{
    double blend = 1.0;
    if (blendByShader)
    {
        vxShader* shader = kxLinkedShader(blendingShader);
        if (!shader)
        {
            coverage = height = 0.0;
            return;
        }
        vxVector const t = state.positionInTexture * vxGuardedReciprocal(stoneScale);
        vxFCol const c = state.CallShaderCd(shader, fitBlendshaderToThis ? &t : nullptr, nullptr);
        blend = kxLuminance(c.r, c.g, c.b);
        if (invertBlendshader)
            blend = 1.0 - blend;
        // A blend of zero or less means no stones, and the cell search is skipped; NaN carries on
        // into the coverage.
        if (!(blend > 0.0) && !std::isnan(blend))
        {
            coverage = height = 0.0;
            return;
        }
    }
    // With no detail left, the density itself is the coverage and no cell is searched. The centre
    // stays as the caller set it, so Shade reads it only where a is above 0.
    if (a == 0.0 && b == 0.0)
    {
        coverage = std::clamp(blendAsStoneDensity ? blend * stoneDensity : stoneDensity * blend, 0.0, 1.0);
        height = 0.0;
        return;
    }
    vxVector const p = state.positionInTexture * vxGuardedReciprocal(stoneScale);
    vxVector const q = p + vxNoff3(int(seed));
    vxVector f1, f2;
    double const qv[3] = {q.x, q.y, q.z};
    double const v = vxVoronoi3(f1, f2, qv);
    // Taking f1 from p instead of q drops the seed offset again, so centre * stoneScale is back in
    // the units of the texture position.
    centre = p - f1;
    double d = stoneDensity;
    // Sampling at the centre, not at the shaded point, gives one density to the whole stone;
    // otherwise a stone could break off partway across its cell.
    if (varyDensity && densityVariation != 0.0)
        d *= DensityModulator(centre * (stoneScale / vxGuardedDivisor(densityVariationScale)), centre, a, b);
    if (blendAsStoneDensity)
        d *= blend;
    d = std::clamp(d, 0.0, 1.0);
    // The cell holds a stone only if the density exceeds v + 0.5: a density of 0.1 needs v below
    // -0.4. The height profile is the gap between the two nearest distances, which falls to 0 at
    // the cell wall, so stones meet the ground there.
    double const s = d > v + 0.5 ? f2.Length() - f1.Length() : 0.0;
    // Mixes average and actual coverage: with d = 0.4 and a = 0.25, a point on a stone gets 0.3 +
    // 0.25 = 0.55 and one beside it 0.3.
    coverage = (1.0 - a) * d + a * (s > 0.0 ? 1.0 : 0.0);
    // Must precede the height, so that this kind of blend lowers the stones as well as fading
    // them.
    if (!blendAsStoneDensity)
        coverage *= blend;
    height = s * stoneScale * stoneTallness * coverage;
}

long FakeStonesShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    if (!IsEnabled() || separateGeometry || stoneScale == 0.0)
        return 1;
    vxVector const* t = state.triCorners;
    vxVector const extent((std::max({t[0].x, t[1].x, t[2].x}) - std::min({t[0].x, t[1].x, t[2].x})) * 0.7071,
                          (std::max({t[0].y, t[1].y, t[2].y}) - std::min({t[0].y, t[1].y, t[2].y})) * 0.7071,
                          (std::max({t[0].z, t[1].z, t[2].z}) - std::min({t[0].z, t[1].z, t[2].z})) * 0.7071);
    double const size = vxGuardedDivisor(extent.Length());
    // For a stone scale of 1, a is 0 from a size of 7.5 upwards, 0.5 at 1.25 and 1 below about
    // 0.68.
    double const a = SmoothStep(0.75 * std::fabs(stoneScale) / size - 0.1);
    double const b = SmoothStep(0.75 * std::fabs(densityVariationScale) / size - 0.1);
    double coverage = 0.0, height = 0.0;
    vxVector centre(0.0, 0.0, 0.0);
    ComputeStones(state, a, b, coverage, height, centre);
    if (coverage == 0.0)
        return 1;
    vxFCol c = diffuseColour;
    if (colourVariation && a > 0.0)
    {
        // The centre is shared by the whole stone, so its floored coordinates pick one tint per
        // stone; a fades the tint out with the stones.
        int const cell[3] = {int(std::floor(10.0 * centre.x)), int(std::floor(10.0 * centre.y)),
                             int(std::floor(10.0 * centre.z))};
        double const g = 2.0 * a * vxCellNoise3(cell);
        c = vxFCol(float(c.r * 1.0 + g * variationInRed), float(c.g * 1.0 + g * variationInGreen),
                   float(c.b * 1.0 + g * variationInBlue));
    }
    float const k = float(coverage);
    if (vxShader* surface = kxLinkedShader(surfaceShader))
    {
        // Copied before the stone colour is written, since the surface shader starts from that
        // colour and its outcome is then blended over the input's by coverage.
        vxFCol const kept[6] = {state.emittedColour, state.diffuseColour, state.specularColour,
                                state.finalColour,   state.finalOpacity,  state.finalAlpha};
        state.diffuseColour = c;
        if (state.doLighting)
            state.finalColour = Times(c, state.DiffuseIllumination(vxFCol(0.0f, 0.0f, 0.0f)));
        surface->Shade(state);
        vxFCol* now[6] = {&state.emittedColour, &state.diffuseColour, &state.specularColour,
                          &state.finalColour,   &state.finalOpacity,  &state.finalAlpha};
        for (int i = 0; i < 6; ++i)
            *now[i] = Lerp(kept[i], *now[i], k);
        return 1;
    }
    state.diffuseColour = Lerp(state.diffuseColour, c, k);
    if (state.doLighting)
        state.finalColour =
            Lerp(state.finalColour, Times(c, state.DiffuseIllumination(vxFCol(0.0f, 0.0f, 0.0f))), k);
    return 1;
}

bool FakeStonesShader::LeavesOpaque() const
{
    vxShader* const surface = kxLinkedShader(surfaceShader);
    // Without a surface shader, Shade changes only the diffuse and final colours, so the input
    // alone decides.
    if (!IsEnabled() || separateGeometry || stoneScale == 0.0 || !surface)
        return InputLeavesOpaque();
    // The coverage blends the surface shader's opacity back over the input's; a blending shader's
    // colour, which may be no number, can leave it so.
    return !blendByShader && InputLeavesOpaque() && vxLeavesOpaqueOf(surface);
}

long FakeStonesShader::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    if (!IsEnabled() || separateGeometry || stoneScale == 0.0 || stoneTallness == 0.0)
        return 1;
    double coverage = 0.0, height = 0.0;
    vxVector centre(0.0, 0.0, 0.0);
    ComputeStones(state, 1.0, 1.0, coverage, height, centre);
    if (height == 0.0)
        return 1;
    vxVector const n = onlyDisplaceUpwards ? state.normalInGeometry : state.normal;
    state.position = state.position + n * height;
    // Measured from the lifted position, so the lift has to come first. Removing the part of u
    // along n leaves a sideways push that widens the stone by pancakeEffect times its height.
    vxVector const towards = state.position - centre * stoneScale;
    vxVector const u = towards * vxGuardedReciprocal(towards.Length());
    state.position = state.position + (u - n * u.Dot(n)) * (pancakeEffect * height);
    if (vxShader* surface = kxLinkedShader(surfaceShader))
    {
        // k is the height profile times the coverage. The weight w rises from 0 at the rim to 1 at
        // k = 0.5, and k = 0.25 gives D = 0.5 and w = 0.75, so the surface shader's displacement
        // vanishes where the stone meets the ground.
        double const k = height / vxGuardedDivisor(stoneScale * stoneTallness);
        double const D = 2.0 * k > 1.0 ? 0.0 : 1.0 - 2.0 * k;
        double const w = 1.0 - D * D;
        vxVector const keptTexture = state.positionInTexture, keptPosition = state.position;
        vxVector const keptNormal = state.normal, keptNormalInTexture = state.normalInTexture;
        // The surface shader then displaces outwards from the stone's centre; both normals are put
        // back afterwards.
        if (!onlyDisplaceUpwards)
            state.normalInTexture = state.normal = u;
        surface->Displace(state);
        state.positionInTexture = keptTexture;
        state.position = keptPosition * (1.0 - w) + state.position * w;
        state.normal = keptNormal;
        state.normalInTexture = keptNormalInTexture;
    }
    return 1;
}

uint32_t FakeStonesShader::DisplacementReads() const
{
    // The stones lie at the texture position; a blend shades its shader, and the surface shader
    // displaces on top of a stone.
    uint32_t const blend = kxBlendReads(blendByShader, blendingShader);
    return vxReadsTexture | InputDisplacementReads() | blend |
           vxDisplacementReadsOf(kxLinkedShader(surfaceShader));
}

uint32_t FakeStonesShader::ShadingReads() const
{
    // The same tests end Shade after its input, so a change to one belongs in the other.
    if (!IsEnabled() || separateGeometry || stoneScale == 0.0)
        return InputShadingReads();
    // The piece's corners say how far the stones fade to their coverage.
    uint32_t const blend = kxBlendReads(blendByShader, blendingShader);
    return vxReadsCorners | vxReadsTexture | InputShadingReads() | blend |
           vxShadingReadsOf(kxLinkedShader(surfaceShader));
}

long FakeStonesShader::Spawn(vxRenderState&)
{
    return 1;
}

bool FakeStonesShader::HasDisplacement()
{
    return true;
}

bool FakeStonesShader::HasShade()
{
    return true;
}
