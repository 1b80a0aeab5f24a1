// Evaluation of the power fractal on render threads: the octave sum for displacement and colour.

#include "src/plugins/kxstd/terrain/PowerFractalShaderV3Base.h"
#include "src/plugins/kxstd/terrain/PowerFractalShared.h"
#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"

#include "src/plugins/kxDisplacementDirection.h"

#include "vxlib/core/vxFastExp.h"
#include "vxlib/core/vxNoise.h"
#include "vxlib/render/vxRenderState.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr double kOctaveStep = 1.92;
constexpr double kInvOctaveStep = 0.5208333333333334;

// Channels of the thread's noise table.
constexpr int kShadeWarpChannel = 2;
constexpr int kMainChannel = 5;
constexpr int kModulatorChannel = 6;
constexpr int kDisplaceWarpChannel = 7;

int32_t SeedBase(long seed)
{
    // Only the low byte of a seed selects its offset, so wrapping keeps the field.
    return int32_t(uint32_t(seed) + 65536u);
}

double Billow(double x)
{
    return (std::fabs(x) - 0.15) * 2.0;
}

double Ridge(double x)
{
    return (std::fabs(x) - 0.15) * -2.0;
}

// Half the gap between the two nearest cell points, around a fixed level.
double CellGap(vxVector const& q, int32_t seed)
{
    vxVector const p = q + vxNoff3(seed);
    double const c[3] = {p.x, p.y, p.z};
    vxVector nearest;
    vxVector second;
    vxVoronoi3(nearest, second, c);
    return 0.5 * (second.Length() - nearest.Length());
}

double Clamp(double x, double low, double high)
{
    return x < low ? low : (x > high ? high : x);
}

using OctaveNoise = PowerFractalOctaveNoise;

OctaveNoise SampleOctave(PowerFractalSettings const& s, PowerFractalThreadNoise& noise, int i,
                         vxVector const& q, bool wantModulator)
{
    // The default flavour, at every octave of every point, without the call.
    if (s.noiseFlavour == PowerFractalShaderV3Base::kPerlin)
    {
        OctaveNoise o;
        o.n = noise.At(kMainChannel, i).Noise3(q);
        o.c = wantModulator ? noise.At(kModulatorChannel, i).Noise3(q) : 0.0;
        return o;
    }
    return PowerFractalSampleOctave(s.noiseFlavour, s.seed, i, noise.At(kMainChannel, i),
                                    noise.At(kModulatorChannel, i), q, wantModulator);
}

// The variation accumulator across the octaves of one evaluation.
class Variation
{
public:
    explicit Variation(PowerFractalSettings const& s) : m_s(s) {}

    // Clumping and the variation step for octave i at scale sc; leaves the accumulator for the weight.
    void Step(int i, double sc, OctaveNoise const& o)
    {
        double const v = m_s.noiseVariation;
        if (m_s.clumpPull != 1.0)
        {
            if (m_s.featureScale > sc)
                acc = Clamp(m_saved + m_s.clumpPull * (acc - m_saved), -v, v);
            else
            {
                acc = Clamp(acc, -v, v);
                m_saved = acc;
            }
        }
        double const ov = m_s.octaveVariation[i];
        if (m_s.variationMethod == PowerFractalShaderV3Base::kClampedMultifractal)
            acc += std::fmin(0.0, 2.0 * o.n * ov);
        else if (m_s.variationMethod >= PowerFractalShaderV3Base::kMultiScaleModulator)
            acc += o.c * ov;
        else
            acc += 2.0 * o.n * ov;
    }

    double acc = 0.0;

private:
    PowerFractalSettings const& m_s;
    double m_saved = 0.0;
};

vxVector ScaledNoisePosition(PowerFractalSettings const& s, vxRenderState const& rs)
{
    vxVector const& t = rs.positionInTexture;
    return vxVector(t.x * s.invStretch.x, t.y * s.invStretch.y, t.z * s.invStretch.z) * s.invLargestScale;
}

bool HalvesWarpReference(PowerFractalSettings const& s)
{
    return s.noiseFlavour >= PowerFractalShaderV3Base::kPerlinBillows &&
           s.noiseFlavour <= PowerFractalShaderV3Base::kPerlinMix2;
}

// Near the feature scale the warped point is drawn back towards the unwarped one.
void ReduceWarp(PowerFractalSettings const& s, double sc, vxVector const& p, vxVector& q)
{
    if (s.warp && s.lessWarpAtFeatureScale && 10.0 * s.featureScale > sc)
        q = q + (p - q) * 0.1;
}
} // namespace

PowerFractalOctaveNoise PowerFractalSampleOctave(long flavour, long seed, int i, vxNoiseInst& main,
                                                 vxNoiseInst& modulator, vxVector const& q,
                                                 bool wantModulator)
{
    OctaveNoise o;
    bool const even = (i & 1) == 0;
    switch (flavour)
    {
    case PowerFractalShaderV3Base::kPerlin:
        o.n = main.Noise3(q);
        o.c = wantModulator ? modulator.Noise3(q) : 0.0;
        break;
    case PowerFractalShaderV3Base::kPerlinBillows:
        o.n = Billow(main.Noise3(q));
        o.c = wantModulator ? Billow(modulator.Noise3(q)) : 0.0;
        break;
    case PowerFractalShaderV3Base::kPerlinRidges:
        o.n = Ridge(main.Noise3(q));
        o.c = wantModulator ? Ridge(modulator.Noise3(q)) : 0.0;
        break;
    case PowerFractalShaderV3Base::kPerlinMix1:
        o.n = even ? Ridge(main.Noise3(q)) : Billow(main.Noise3(q));
        o.c = !wantModulator ? 0.0 : even ? Billow(modulator.Noise3(q)) : Ridge(modulator.Noise3(q));
        break;
    case PowerFractalShaderV3Base::kPerlinMix2:
        o.n = even ? Billow(main.Noise3(q)) : Ridge(main.Noise3(q));
        o.c = !wantModulator ? 0.0 : even ? Billow(modulator.Noise3(q)) : Ridge(modulator.Noise3(q));
        break;
    case PowerFractalShaderV3Base::kVoronoiRidges:
    case PowerFractalShaderV3Base::kVoronoiValleys:
    {
        double const sign = flavour == PowerFractalShaderV3Base::kVoronoiRidges ? 1.0 : -1.0;
        int32_t const base = SeedBase(seed);
        o.n = sign * (CellGap(q, int32_t(uint32_t(base) + uint32_t(i))) - 0.1);
        o.c = wantModulator ? sign * (CellGap(q, int32_t(uint32_t(base) + uint32_t(i + 10))) - 0.1) : 0.0;
        break;
    }
    default:
        break;
    }
    return o;
}

bool PowerFractalBlend(vxRenderState& rs, bool blendByShader, vxShader* blender, bool fit, bool invert,
                       double featureScale, float& b, long& result)
{
    b = 1.0f;
    if (!blendByShader)
        return true;
    if (!blender)
    {
        result = 0;
        return false;
    }
    vxVector const fitted = rs.position * vxGuardedReciprocal(featureScale);
    vxFCol const colour = rs.CallShaderCd(blender, fit ? &fitted : nullptr, nullptr);
    b = colour.LuminanceLinear();
    if (invert)
        b = 1.0f - b;
    if (b == 0.0f)
    {
        result = 1;
        return false;
    }
    return true;
}

void PowerFractalApplyColour(vxRenderState& rs, double t, bool clampHigh, bool clampLow, bool applyHigh,
                             vxFCol const& high, bool applyLow, vxFCol const& low, float b)
{
    if (clampHigh)
        t = std::fmin(1.0, t);
    if (clampLow)
        t = std::fmax(0.0, t);
    float const tf = float(t);
    float w = 0.0f;
    vxFCol c(0.0f, 0.0f, 0.0f);
    if (applyHigh)
    {
        w += tf;
        c += high * tf;
    }
    if (applyLow)
    {
        w += 1.0f - tf;
        c += low * (1.0f - tf);
    }
    if (w == 0.0f)
        return;
    float const m = 1.0f - b * w;
    rs.emittedColour = rs.emittedColour * m;
    rs.diffuseColour = rs.diffuseColour * m + c * b;
    rs.specularColour = rs.specularColour * m;
    if (rs.doLighting)
    {
        vxFCol const light = rs.DiffuseIllumination(vxFCol(0.0f, 0.0f, 0.0f));
        rs.finalColour = rs.finalColour * m + light * c * b;
    }
}

PowerFractalShaderV3Base::Slots::View PowerFractalShaderV3Base::ThreadView(vxRenderState& rs)
{
    if (!m_threadNoise)
        return {nullptr, nullptr};
    return m_threadNoise->ForThread(rs.thread,
                                    [](PowerFractalSettings const& s, PowerFractalThreadNoise& table)
                                    { table.SeedOctaves(SeedBase(s.seed), s.octaves); });
}

vxVector PowerFractalShaderV3Base::WarpVec(PowerFractalSettings const& s, PowerFractalThreadNoise& noise,
                                           int firstChannel, vxVector const& p, vxRenderState const& rs) const
{
    vxVector w = vxVector(noise.At(firstChannel, 0).Noise3(p), noise.At(firstChannel + 1, 0).Noise3(p),
                          noise.At(firstChannel + 2, 0).Noise3(p)) *
                 s.warpAmount;
    if (!s.allowVerticalWarp)
    {
        vxVector const& n = rs.normalInGeometry;
        w = w - n * w.Dot(n);
    }
    return w;
}

vxVector PowerFractalShaderV3Base::WarpVecAt(vxRenderState& rs, int firstChannel)
{
    Slots::View const view = ThreadView(rs);
    if (!view.settings)
        return vxVector(0.0, 0.0, 0.0);
    return WarpVec(*view.settings, *view.table, firstChannel, ScaledNoisePosition(*view.settings, rs), rs);
}

vxVector PowerFractalShaderV3Base::ComputeDisplaceWarpVec(vxRenderState& rs)
{
    return WarpVecAt(rs, kDisplaceWarpChannel);
}

vxVector PowerFractalShaderV3Base::ComputeShadeWarpVec(vxRenderState& rs)
{
    return WarpVecAt(rs, kShadeWarpChannel);
}

bool PowerFractalShaderV3Base::BlendFactor(PowerFractalSettings const& s, vxRenderState& rs, float& b,
                                           long& result)
{
    vxShader* const blender = s.blendByShader ? kxLinkedShader(blendingShader) : nullptr;
    return PowerFractalBlend(rs, s.blendByShader, blender, s.fitBlendShader, s.invertBlendShader,
                             s.featureScale, b, result);
}

long PowerFractalShaderV3Base::Displace(vxRenderState& rs)
{
    if (vxShader* input = InputShader())
        input->Displace(rs);
    Slots::View const view = ThreadView(rs);
    if (!view.settings || !view.settings->enabled || !view.settings->applyDisplacement)
        return 1;
    PowerFractalSettings const& s = *view.settings;
    PowerFractalThreadNoise& noise = *view.table;
    float b = 1.0f;
    long result = 1;
    if (!BlendFactor(s, rs, b, result))
        return result;

    double d = s.displacementOffset;
    if (std::fabs(s.displacementAmplitude) > 1e-12)
    {
        vxVector p = ScaledNoisePosition(s, rs);
        vxVector q = p;
        if (s.warp)
            q = q + WarpVec(s, noise, kDisplaceWarpChannel, p, rs);
        if (HalvesWarpReference(s))
            p = p * 0.5;
        double sc = s.largestScale;
        bool const wantModulator = s.variationMethod >= kMultiScaleModulator;
        Variation variation(s);
        vxFastExp fastExp;
        for (int i = 0; i < s.octaves; ++i)
        {
            OctaveNoise const o = SampleOctave(s, noise, i, q, wantModulator);
            variation.Step(i, sc, o);
            double& acc = variation.acc;
            double const t = s.octaveLogSpikeLimit[i];
            double g;
            if (acc < t)
                g = fastExp(acc);
            else if (!s.continueSpikeLimit)
                g = fastExp(t) * (1.0 + acc - t);
            else
            {
                acc = t + std::log(1.0 + acc - t);
                g = fastExp(acc);
            }
            double const amp = s.octaveDisplacementAmp[i];
            d += (g * (s.buoyancy + o.n) - s.buoyancy) * amp;
            if (s.adjustCoastline && s.coastlineAltitude > d)
            {
                double const below = (s.coastlineAltitude - d) / vxGuardedDivisor(amp) * s.coastlineSmoothing;
                acc -= below * below;
            }
            p = p * kOctaveStep;
            q = q * kOctaveStep;
            sc *= kInvOctaveStep;
            ReduceWarp(s, sc, p, q);
        }
    }

    vxVector const direction = kxDisplacementVector(s.displacementDirection, rs);
    rs.position = rs.position + direction * (d * double(b));
    return 1;
}

uint32_t PowerFractalShaderV3Base::DisplacementReads() const
{
    // The noise is read at the texture position; a blend shades its shader.
    uint32_t const blend = kxBlendReads(blendByShader, blendingShader);
    return vxReadsTexture | InputDisplacementReads() | blend;
}

uint32_t PowerFractalShaderV3Base::ShadingReads() const
{
    // The colours' noise is read at the texture position, as the displacement's is.
    uint32_t const blend = kxBlendReads(blendByShader, blendingShader);
    return vxReadsTexture | InputShadingReads() | blend;
}

long PowerFractalShaderV3Base::Shade(vxRenderState& rs)
{
    if (vxShader* input = InputShader())
        input->Shade(rs);
    if (!rs.doDiffuseColour)
        return 1;
    Slots::View const view = ThreadView(rs);
    if (!view.settings || !view.settings->enabled ||
        (!view.settings->applyHighColour && !view.settings->applyLowColour))
        return 1;
    PowerFractalSettings const& s = *view.settings;
    PowerFractalThreadNoise& noise = *view.table;
    float b = 1.0f;
    long result = 1;
    if (!BlendFactor(s, rs, b, result))
        return result;

    double v = 0.0;
    if (std::fabs(s.colourContrast) > 1e-12)
    {
        vxVector p = ScaledNoisePosition(s, rs);
        vxVector const e = s.distortByNormal ? (rs.normal - rs.normalInGeometry) * s.distortionByNormal
                                             : vxVector(0.0, 0.0, 0.0);
        vxVector q = p;
        if (s.warp)
            q = q + WarpVec(s, noise, kShadeWarpChannel, p, rs);
        if (HalvesWarpReference(s))
            p = p * 0.5;
        double sc = s.largestScale;
        double k = s.invLargestScale;
        bool const wantModulator = s.variationMethod >= kMultiScaleModulator;
        Variation variation(s);
        vxFastExp fastExp;
        for (int i = 0; i < s.octaves; ++i)
        {
            OctaveNoise const o = SampleOctave(s, noise, i, q + e, wantModulator);
            variation.Step(i, sc, o);
            double const g = fastExp(variation.acc);
            double amp = s.octaveColourAmp[i];
            if (rs.detailFactor < 1.0)
                amp = std::fmin(1.0, std::pow(rs.detailFactor * s.featureScale * k, -s.invColourRoughness)) *
                      s.octaveColourBase[i];
            v += (g * (s.buoyancy + o.n) - s.buoyancy) * amp;
            p = p * kOctaveStep;
            q = q * kOctaveStep;
            k *= kOctaveStep;
            sc *= kInvOctaveStep;
            ReduceWarp(s, sc, p, q);
        }
    }

    PowerFractalApplyColour(rs, v + s.colourOffset + 0.5, s.clampHighColour, s.clampLowColour,
                            s.applyHighColour, s.highColour, s.applyLowColour, s.lowColour, b);
    return 1;
}
