/*
 * Sums octaves of noise at the texture position and uses the sum either to move a point along its
 * normal or to pick a colour between a low and a high one. Displace and Shade follow the same
 * path: run the input, stop if disabled or switched off, get a blend factor, then call OctaveSum
 * with their own amplitude and roughness. Both share the scales, octave count, variation and seed,
 * so a change to any of these affects relief and colour together. OnParamChanged passes the scales
 * and octave count to a shared helper after an edit.
 */
#include "src/plugins/kxstd/terrain/PowerFractalShaderV1.h"

#include "src/plugins/kxstd/surface/SurfaceSupport.h"
#include "src/plugins/kxstd/terrain/PowerFractalShaderV3Base.h"
#include "src/plugins/kxstd/terrain/PowerFractalShared.h"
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

// Only the low 32 bits of the seed count, so where long is wider, seeds that differ by a multiple
// of 2^32 give the same pattern.
int Seed(long seed, int offset)
{
    // Wraps rather than overflows; the offsets only look at the low byte of a seed.
    return int(int32_t(uint32_t(seed) + uint32_t(offset)));
}

double NoiseAt(vxVector const& p, int seed)
{
    // The seed acts purely as a shift of the sample point; the noise function itself takes no
    // seed.
    vxVector const q = p + vxNoff3(seed);
    double const c[3] = {q.x, q.y, q.z};
    return vxNoise3(c);
}
} // namespace

PowerFractalShaderV1::PowerFractalShaderV1()
{
    vxNoiseInit();
    double const zero = 0.0, low = -4.0;
    kxSurface::SetRange(*this, m_featureHint, &zero, 1000.0, 4.0);
    kxSurface::SetRange(*this, m_leadInHint, &zero, 1000000.0, 4.0);
    kxSurface::SetRange(*this, m_smallestHint, &zero, 1.0, 4.0);
    kxSurface::SetRange(*this, m_colourHint, &zero, 10.0);
    kxSurface::SetRange(*this, m_offsetHint, &low, 4.0);

    Param(featureScale, "feature_scale", 1.0, &m_featureHint);
    Gui(vxGuiIndent);
    Param(leadInScale, "lead-in_scale", 100.0, &m_leadInHint);
    Param(smallestScale, "smallest_scale", 0.01, &m_smallestHint);
    Param(noiseOctaves, "noise_octaves", 16L);
    Gui(vxGuiOutdent);
    Param(noiseVariation, "noise_variation", 1.0);
    Param(seed, "seed", PowerFractalShaderV3Base::DrawSeed());
    PowerFractalDeclareBlend(*this, blendByShader, blendingShader, fitBlendShader, invertBlendShader);
    Gui(vxGuiSeparator);
    PowerFractalDeclareColours(*this, applyHighColor, highColor, applyLowColor, lowColor, "color",
                               vxFCol(0.5f, 0.5f, 0.5f));
    Param(colorContrast, "color_contrast", 2.5, &m_colourHint);
    Param(colorOffset, "color_offset", 0.0, &m_offsetHint);
    Param(colorRoughness, "color_roughness", 5.0, &m_colourHint);
    Param(clampHighColor, "clamp_high_color", 1);
    Param(clampLowColor, "clamp_low_color", 1);
    Gui(vxGuiSeparator);
    Param(applyDisplacement, "apply_displacement", 1);
    Gui(vxGuiIndent);
    Param(displacementAmplitude, "displacement_amplitude", 1.0);
    Param(displacementOffset, "displacement_offset", 0.0);
    Param(displacementRoughness, "displacement_roughness", 1.0);
    Gui(vxGuiOutdent);
}

void PowerFractalShaderV1::OnParamChanged(long index, vxBase* who)
{
    vxShader::OnParamChanged(index, who);
    // Must stay the same formula as in OctaveSum, or the coupling would work from a different
    // starting scale than the loop.
    double const largest = std::fmax(leadInScale, 2.0 * featureScale);
    PowerFractalCoupleOlderOctaves(*this, ParamName(index), largest, smallestScale, noiseOctaves,
                                   kMaxOctaves);
}

bool PowerFractalShaderV1::HasDisplacement()
{
    return applyDisplacement != 0;
}

bool PowerFractalShaderV1::HasShade()
{
    return applyLowColor != 0 || applyHighColor != 0;
}

double PowerFractalShaderV1::SoftClamp(double t, bool high, bool low)
{
    // The high side runs first and its result feeds the low side. With both on, t = 0.5 becomes 1
    // - exp(-0.5) = 0.393, then exp(-0.607) = 0.545. Each curve meets the unclamped line at its
    // threshold, so there is no jump there.
    if (high && t > 0.0)
        t = 1.0 - std::exp(-t);
    if (low && t < 1.0)
        t = std::exp(t - 1.0);
    return t;
}

double PowerFractalShaderV1::OctaveSum(vxRenderState const& rs, double a, double roughness) const
{
    double const largest = std::fmax(leadInScale, 2.0 * featureScale);
    // The number of octaves above the feature scale; the first of them fade in.
    double const k = vxGuardedReciprocal(std::log(largest / featureScale) / std::log(kOctaveStep));
    // Roughness 1 gives 1 / 1.92 = 0.52 per octave, roughness 5 about 0.88. At zero or below the
    // factor is 0, which ends the loop once the scale drops under the feature scale.
    double const factor = roughness > 0.0 ? std::pow(kOctaveStep, -1.0 / roughness) : 0.0;
    vxVector p = rs.positionInTexture * vxGuardedReciprocal(largest);
    double scale = largest;
    double acc = 0.0, sum = 0.0;
    vxFastExp fastExp;
    long const octaves = noiseOctaves < kMaxOctaves ? noiseOctaves : kMaxOctaves;
    for (int i = 0; i < octaves && a != 0.0; ++i)
    {
        double const w = std::fmin(1.0, (i + 0.5) * k);
        // acc is a running total and must be updated before the next line, since its exponential
        // scales this octave too. Variation from coarse octaves thus carries on into all finer
        // ones.
        acc += NoiseAt(p, Seed(seed, 65546 + i)) * noiseVariation * w;
        sum += NoiseAt(p, Seed(seed, 65536 + i)) * a * fastExp(acc) * w;
        p = p * kOctaveStep;
        scale /= kOctaveStep;
        // Tested after scale has shrunk, so the cut applies from the next octave on; octaves above
        // the feature scale keep full amplitude.
        if (featureScale > scale)
            a *= factor;
    }
    return sum;
}

bool PowerFractalShaderV1::BlendFactor(vxRenderState& rs, float& b, long& result)
{
    vxShader* blender = nullptr;
    if (blendByShader)
    {
        // A link that does not report is_shader is treated like no link. blendByShader is still
        // passed on unchanged, so PowerFractalBlend sees the flag set with a null shader.
        blender = kxLinkedShader(blendingShader);
        if (blender && !blender->IsTrue("is_shader"))
            blender = nullptr;
    }
    return PowerFractalBlend(rs, blendByShader, blender, fitBlendShader, invertBlendShader, featureScale, b,
                             result);
}

long PowerFractalShaderV1::Displace(vxRenderState& rs)
{
    // Runs before the enabled test, so a disabled shader still passes its input's displacement
    // through.
    kxDisplaceInput(*this, rs);
    if (!IsEnabled() || !applyDisplacement)
        return 1;
    float b = 1.0f;
    long result = 1;
    if (!BlendFactor(rs, b, result))
        return result;
    double const sum =
        displacementAmplitude != 0.0 ? OctaveSum(rs, displacementAmplitude, displacementRoughness) : 0.0;
    // The offset moves the surface even when the amplitude is zero, and the blend factor scales
    // both parts.
    rs.position = rs.position + rs.normalInGeometry * ((sum + displacementOffset) * double(b));
    return 1;
}

uint32_t PowerFractalShaderV1::DisplacementReads() const
{
    // The texture flag is needed because OctaveSum reads positionInTexture; the blend shader's
    // reads are added to the input's.
    return vxReadsTexture | InputDisplacementReads() | kxBlendReads(blendByShader, blendingShader);
}

uint32_t PowerFractalShaderV1::ShadingReads() const
{
    return vxReadsTexture | InputShadingReads() | kxBlendReads(blendByShader, blendingShader);
}

long PowerFractalShaderV1::Shade(vxRenderState& rs)
{
    kxShadeInput(*this, rs);
    if (!IsEnabled() || !rs.doDiffuseColour || !(applyHighColor || applyLowColor))
        return 1;
    float b = 1.0f;
    long result = 1;
    if (!BlendFactor(rs, b, result))
        return result;
    double const sum = colorContrast > 1e-12 ? OctaveSum(rs, colorContrast, colorRoughness) : 0.0;
    // The 0.5 centres the result: with no noise and no offset, t is midway between the two colours
    // before clamping.
    double const t = SoftClamp(sum + colorOffset + 0.5, clampHighColor, clampLowColor);
    PowerFractalApplyColour(rs, t, false, false, applyHighColor, highColor, applyLowColor, lowColor, b);
    return 1;
}
