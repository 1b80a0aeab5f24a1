/*
 * Moves surface points by sums of noise octaves, in two shaders that share the helpers below. The
 * directional shader draws both the direction and the distance from noise, and can weight the move
 * by another shader's luminance or show either quantity as a colour. The fractal shader moves
 * points along the geometry normal only, with an amplitude that itself varies from place to place.
 * Both let the input displace or shade first and then build on the state it leaves. Noise is
 * sampled at the texture position, while the blending shader is evaluated at the displaced
 * position.
 */
#include "src/plugins/kxstd/terrain/DisplacementShaders.h"

#include "src/plugins/kxstd/surface/SurfaceSupport.h"
#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"

#include "vxlib/core/vxFastExp.h"
#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxNoise.h"
#include "vxlib/render/vxRenderState.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr double kOctaveStep = 1.92;

int Offset(long base, long add)
{
    // Wraps rather than overflows; the offsets only look at the low byte.
    return int(int32_t(uint32_t(base) + uint32_t(add)));
}

double NoiseAt(vxVector const& p, int offset)
{
    vxVector const q = p + vxNoff3(offset);
    double const c[3] = {q.x, q.y, q.z};
    return vxNoise3(c);
}

// The factor from one octave's weight to the next. Roughness 1 gives 1/1.92 = 0.52, so weight
// falls as fast as frequency rises; roughness 2 gives 0.72 and keeps more fine detail. Zero or
// negative roughness has no usable exponent and yields the caller's own value instead.
double Gain(double roughness, double none)
{
    return roughness > 0.0 ? std::pow(kOctaveStep, -1.0 / roughness) : none;
}

// Sum over octaves i of gain^i times the noise at p 1.92^i, offset by seed + i.
double OctaveSum(vxVector const& p, double gain, long octaves, long seed)
{
    double sum = 0.0, weight = 1.0, frequency = 1.0;
    for (long i = 0; i < octaves; ++i)
    {
        sum += weight * NoiseAt(p * frequency, Offset(seed, i));
        weight *= gain;
        frequency *= kOctaveStep;
    }
    return sum;
}

// d mirrored to the outer side of the normal when it points inwards. The normal is taken as a unit,
// so that no normal length can leave the point inside.
vxVector Outward(vxVector const& d, vxVector const& normal)
{
    vxVector const n = normal.Normalized();
    double const along = d.Dot(n);
    // Mirroring keeps the length: with n = (0, 0, 1), d = (1, 0, -2) becomes (1, 0, 2).
    return along < 0.0 ? d - n * (2.0 * along) : d;
}
} // namespace

DirectionalDisplacementShader::DirectionalDisplacementShader()
{
    // Both constructors make this call, since either shader may be created without the other and
    // both sample the noise.
    vxNoiseInit();
    double const zero = 0.0, minusOne = -1.0;
    kxSurface::SetRange(*this, m_scaleHint, &zero, 1000000.0, 4.0);
    kxSurface::SetRange(*this, m_amplitudeHint, &zero, 10000.0, 2.0);
    kxSurface::SetRange(*this, m_buoyancyHint, &minusOne, 1.0);

    Gui(vxGuiSeparator);
    Param(performDisplacement, "perform_displacement", 1);
    Gui(vxGuiIndent);
    Param(directionNoiseScale, "direction_noise_scale", 1000.0, &m_scaleHint);
    Param(directionNoiseOffset, "direction_noise_offset", 0.0);
    Param(directionNoiseRoughness, "direction_noise_roughness", 1.0);
    Param(directionNoiseOctaves, "direction_noise_octaves", 16L);
    Param(directionNoiseVariation, "direction_noise_variation", 0.0);
    Param(directionNoiseBuoyancy, "direction_noise_buoyancy", 0.0, &m_buoyancyHint);
    Param(directionNoiseSeed, "direction_noise_seed", 0L);
    Gui(vxGuiSeparator);
    Param(amountNoiseScale, "amount_noise_scale", 1000.0, &m_scaleHint);
    Param(amountNoiseAmplitude, "amount_noise_amplitude", 500.0, &m_amplitudeHint);
    Param(amountNoiseOffset, "amount_noise_offset", 0.0);
    Param(amountNoiseRoughness, "amount_noise_roughness", 1.0);
    Param(amountNoiseOctaves, "amount_noise_octaves", 16L);
    Param(amountNoiseVariation, "amount_noise_variation", 1.0);
    Param(amountNoiseBuoyancy, "amount_noise_buoyancy", 0.0, &m_buoyancyHint);
    Param(amountNoiseSeed, "amount_noise_seed", 1L);
    Gui(vxGuiSeparator);
    Param(fadeNormalToOld, "fade_normal_to_old", 0.0);
    Param(outwardDisplacementOnly, "outward_displ._only", 0);
    Param(setNewNormal, "set_new_normal", 0);
    Gui(vxGuiOutdent);
    Param(performShading, "perform_shading", 0);
    Gui(vxGuiIndent);
    Param(shadeByAmplitude, "shade_by_amplitude", 1);
    Param(shadeByDirection, "shade_by_direction", 0);
    Gui(vxGuiOutdent);
    Gui(vxGuiSeparator);
    Param(blendByShader, "blend_by_shader", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(blendingShader, "blending_shader", vxString(""));
    Gui(vxGuiIndent);
    Param(invertBlendshader, "invert_blendshader", 0);
    Gui(vxGuiOutdent);
}

long DirectionalDisplacementShader::OnCreate()
{
    return 1;
}

long DirectionalDisplacementShader::OnFirstCreate()
{
    return 1;
}

bool DirectionalDisplacementShader::HasDisplacement()
{
    return true;
}

bool DirectionalDisplacementShader::HasShade()
{
    return shadeByAmplitude || shadeByDirection;
}

void DirectionalDisplacementShader::OnParamChanged(long index, vxBase* who)
{
    vxString const name = ParamName(index);
    // The two shading modes exclude each other: switching one on switches the other off. Each test
    // also asks that the changed flag be on, so a change to off triggers nothing further and both
    // may be off together.
    unsigned char const off = 0;
    if (name == "shade_by_amplitude" && shadeByAmplitude)
        SetParam("shade_by_direction", off, vxWhoSystem);
    if (name == "shade_by_direction" && shadeByDirection)
        SetParam("shade_by_amplitude", off, vxWhoSystem);
    vxShader::OnParamChanged(index, who);
}

// Works out the blend weight and tells the caller whether to go on. On false the caller returns
// result at once: 0 when blending is on but no usable shader is linked, 1 when the weight is
// exactly zero and there is nothing to add. On true result is left as it was. By then the input
// has already run, so its effect remains in either case.
bool DirectionalDisplacementShader::BlendGate(vxRenderState& state, double& blend, long& result)
{
    blend = 1.0;
    if (!blendByShader)
        return true;
    // Looked up at every evaluation rather than remembered, so that render threads share nothing.
    vxShader* const node = kxLinkedShader(blendingShader);
    if (!node || !node->IsTrue("is_shader"))
    {
        result = 0;
        return false;
    }
    vxVector const at = state.position;
    vxFCol const c = state.CallShaderCd(node, &at, nullptr);
    float const l = kxLuminance(c.r, c.g, c.b);
    // A luminance of 0.25 gives a weight of 0.25, or 0.75 when inverted.
    blend = invertBlendshader ? 1.0f - l : l;
    if (blend == 0.0)
    {
        result = 1;
        return false;
    }
    return true;
}

vxVector DirectionalDisplacementShader::Direction(vxRenderState const& state) const
{
    vxVector const p = state.positionInTexture * (1.0 / vxGuardedDivisor(directionNoiseScale));
    double const g = Gain(directionNoiseRoughness, 1e-10);
    // Three independent sums make up x, y and z. Octave i adds i to the seed, so the steps of 100
    // keep the components apart: 16 octaves use seed to seed + 15, then + 100 to + 115 and + 200
    // to + 215.
    vxVector d(OctaveSum(p, g, directionNoiseOctaves, directionNoiseSeed),
               OctaveSum(p, g, directionNoiseOctaves, Offset(directionNoiseSeed, 100)),
               OctaveSum(p, g, directionNoiseOctaves, Offset(directionNoiseSeed, 200)));
    // At 0 the direction is pure noise, at 1 it is the current normal. The mix changes the length,
    // hence the normalising afterwards.
    double const f = fadeNormalToOld;
    if (f != 0.0)
        d = d * (1.0 - f) + state.normal * f;
    return d.Normalized();
}

double DirectionalDisplacementShader::Amount(vxRenderState const& state) const
{
    vxVector const q = state.positionInTexture * (1.0 / vxGuardedDivisor(amountNoiseScale));
    // A roughness of zero or less gives a gain of 1e-10, which leaves practically the first octave
    // alone.
    return amountNoiseAmplitude *
           OctaveSum(q, Gain(amountNoiseRoughness, 1e-10), amountNoiseOctaves, amountNoiseSeed);
}

long DirectionalDisplacementShader::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    if (!IsEnabled() || !performDisplacement)
        return 1;
    double blend = 1.0;
    long result = 1;
    if (!BlendGate(state, blend, result))
        return result;
    vxVector const direction = Direction(state);
    // The direction has unit length, so the product is the signed distance. A negative amount
    // pushes the point against the direction, which is why the outward test looks at d and not at
    // the direction.
    vxVector d = direction * (blend * Amount(state));
    if (outwardDisplacementOnly)
        d = Outward(d, state.normal);
    state.position = state.position + d;
    // The normal is replaced last, because Direction and Outward both read the old one. It takes
    // the noise direction itself, without the blend, the amount or the mirroring.
    if (setNewNormal)
        state.normal = direction;
    return 1;
}

uint32_t DirectionalDisplacementShader::DisplacementReads() const
{
    return vxReadsTexture | InputDisplacementReads() | kxBlendReads(blendByShader, blendingShader);
}

uint32_t DirectionalDisplacementShader::ShadingReads() const
{
    return vxReadsTexture | InputShadingReads() | kxBlendReads(blendByShader, blendingShader);
}

long DirectionalDisplacementShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    if (!IsEnabled() || !performShading)
        return 1;
    double blend = 1.0;
    long result = 1;
    if (!BlendGate(state, blend, result))
        return result;
    vxFCol c;
    if (shadeByDirection)
    {
        vxVector d = Direction(state);
        if (outwardDisplacementOnly)
            d = Outward(d, state.normal);
        // Maps each component from -1..1 to 0..1: a direction of (0, 0, 1) shows as (0.5, 0.5, 1).
        c = vxFCol(float((d.x + 1.0) * 0.5), float((d.y + 1.0) * 0.5), float((d.z + 1.0) * 0.5));
    }
    else if (shadeByAmplitude)
    {
        // The grey is the displacement distance itself, with no scaling to the colour range:
        // amplitude 500 and a noise sum of 0.5 give 250.
        float const grey = float(Amount(state));
        c = vxFCol(grey, grey, grey);
    }
    else
        return 1;
    // The colour goes out as it is, with no illumination applied, and replaces the input's result.
    state.diffuseColour = c;
    state.finalColour = c;
    return 1;
}

FractalDisplacementShader::FractalDisplacementShader()
{
    vxNoiseInit();
    Param(applyColor, "apply_color", 1);
    Gui(vxGuiIndent);
    Param(diffuseColor, "diffuse_color", vxFCol(1.0f, 1.0f, 1.0f));
    Gui(vxGuiOutdent);
    Param(applyDisplacement, "apply_displacement", 1);
    Gui(vxGuiIndent);
    Param(displacementScale, "displacement_scale", 1.0);
    Param(displacementAmplitude, "displacement_amplitude", 1.0);
    Param(displacementOffset, "displacement_offset", 0.0);
    Param(displacementRoughness, "displacement_roughness", 1.0);
    Param(displacementOctaves, "displacement_octaves", 8L);
    Param(amplitudeVariation, "amplitude_variation", 1.0);
    Gui(vxGuiOutdent);
}

bool FractalDisplacementShader::HasDisplacement()
{
    return applyDisplacement != 0;
}

bool FractalDisplacementShader::HasShade()
{
    return applyColor != 0;
}

long FractalDisplacementShader::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    if (!IsEnabled() || !applyDisplacement)
        return 1;
    double a = displacementAmplitude;
    double s = 0.0;
    // An amplitude of zero or below skips the noise, but the constant offset is still applied
    // further down.
    if (a > 1e-12)
    {
        vxVector p = state.positionInTexture * (1.0 / vxGuardedDivisor(displacementScale));
        // With no roughness the gain is 0, so the amplitude drops to 0 after the first octave and
        // the loop ends there.
        double const g = Gain(displacementRoughness, 0.0);
        double v = 0.0;
        vxFastExp fastExp;
        for (long i = 0; i < displacementOctaves && a != 0.0; ++i)
        {
            // The variation noise adds up over the octaves, so a region made rough or calm at a
            // coarse scale passes that on to its finer detail. With amplitude_variation 0, v stays
            // 0 and each octave is scaled alike. The offset of 10 keeps this noise apart from the
            // displacement noise for up to ten octaves.
            v += NoiseAt(p, Offset(i, 10)) * amplitudeVariation;
            s += NoiseAt(p, int(i)) * a * fastExp(v);
            p = p * kOctaveStep;
            a *= g;
        }
    }
    // Moves along the geometry normal, so a normal changed by the input does not steer the
    // displacement.
    state.position = state.position + state.normalInGeometry * (s + displacementOffset);
    return 1;
}

uint32_t FractalDisplacementShader::DisplacementReads() const
{
    return vxReadsTexture | InputDisplacementReads();
}

long FractalDisplacementShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    if (!IsEnabled() || !applyColor)
        return 1;
    state.diffuseColour = diffuseColor;
    vxFCol const light = state.DiffuseIllumination(vxFCol(0.0f, 0.0f, 0.0f));
    // Light is filtered channel by channel: a colour of 0.5 under light of 0.8 gives 0.4. This
    // replaces the final colour left by the input.
    state.finalColour = vxFCol(diffuseColor.r * light.r, diffuseColor.g * light.g, diffuseColor.b * light.b);
    return 1;
}
