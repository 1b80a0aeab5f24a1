/*
 * Warps grid points with layered noise, weighs how strongly a point is affected, and mixes a
 * covering colour into the render state. HfAddFractalDetail changes only the coordinates it is
 * given, so the height has to be read afterwards at the moved point. HfShadeCovered takes a weight
 * as its blend: 0 leaves the state's colours as they were and 1 replaces them. The noise
 * amplitudes and offsets are cached per thread, so threads need no lock for them.
 * HfCreateLoadSibling stands apart and works on the node tree alone.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldShaderParts.h"

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxNoise.h"
#include "vxlib/core/vxNoiseTables.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxHeightfield.h"
#include "vxlib/scene/vxShader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// The clamps matter because the cubic leaves 0..1 outside that range: t = 2 would give 4 * -1 =
// -4. Inside it, 0.25 gives 0.0625 * 2.5 = 0.156.
double SmoothStep01(double t)
{
    if (t < 0.0)
        return 0.0;
    if (t > 1.0)
        return 1.0;
    return t * t * (3.0 - 2.0 * t);
}

// What the warp's octaves take from the detail: each octave's amplitude and its two noise offsets. They
// depend on the roughness and the variation alone, so a thread keeps the last set it made instead of
// taking 17 powers at every point.
struct WarpOctaves
{
    static constexpr int kCount = 16;
    bool built = false;
    uint64_t roughnessBits = 0;
    uint64_t variationBits = 0;
    double omega[kCount];
    double offset1[kCount][2];
    double offset2[kCount][2];
    // Each octave's two noise points lie at the offsets' z: their axes are set up once.
    vxNoiseAxis z1[kCount];
    vxNoiseAxis z2[kCount];
};

uint64_t Bits(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The returned set belongs to the calling thread and is overwritten by its next call with another
// roughness or variation, so the reference must not be held across such a call.
WarpOctaves const& OctavesOf(HfFractalDetail const& detail)
{
    thread_local WarpOctaves octaves;
    // Comparing bit patterns lets a NaN match itself; compared as doubles, a NaN setting would
    // rebuild the set at every point.
    uint64_t const roughness = Bits(detail.roughness), variation = Bits(detail.variation);
    if (octaves.built && octaves.roughnessBits == roughness && octaves.variationBits == variation)
        return octaves;
    // g is the amplitude ratio from one octave to the next: roughness 1 gives 0.5, so the
    // amplitudes run a, a/2, a/4. A roughness of 1e-12 or less gives 0, and since pow(0, 0) is 1,
    // only octave 0 is left.
    double const g = detail.roughness > 1e-12 ? std::pow(2.0, -1.0 / detail.roughness) : 0.0;
    // HfAddFractalDetail repeats this test, and both must pick the same value for its division to
    // cancel the amplitude.
    double const a = 2e-12 * std::fabs(detail.variation) == 0.0 ? 2e-12 : detail.variation;
    for (int i = 0; i < WarpOctaves::kCount; ++i)
    {
        octaves.omega[i] = a * std::pow(g, double(i));
        vxVector const o1 = vxNoff3(i), o2 = vxNoff3(i + 5);
        double* const to1 = octaves.offset1[i];
        double* const to2 = octaves.offset2[i];
        to1[0] = o1.x, to1[1] = o1.y;
        to2[0] = o2.x, to2[1] = o2.y;
        octaves.z1[i] = vxNoiseSetup(o1.z);
        octaves.z2[i] = vxNoiseSetup(o2.z);
    }
    // Offsets read before the noise tables are filled are zeros: such a set is made again next time.
    octaves.built = vxNoiseReady();
    octaves.roughnessBits = roughness;
    octaves.variationBits = variation;
    return octaves;
}

// Works from the finest octave to the coarsest, each reading its noise where the finer ones have
// already moved the point, so reversing the loop would give another pattern. The result is the
// total shift, not the moved point.
vx2Vector FractalWarp(HfFractalDetail const& detail, double u0, double v0)
{
    WarpOctaves const& octaves = OctavesOf(detail);
    // vxSharpNoise3, with the z axes made once; all noise is 0 until the tables are filled.
    auto sharp = [&octaves](double x, double y, vxNoiseAxis const& z)
    { return octaves.built ? 0.5 * vxOldSharpNoise3Axes(vxNoiseSetup(x), vxNoiseSetup(y), z) : 0.0; };
    double u = u0, v = v0;
    for (int i = WarpOctaves::kCount - 1; i >= 0; --i)
    {
        double const omega = octaves.omega[i];
        if (std::fabs(omega) <= 1e-12)
            continue;
        // 2 to the i, exactly.
        double const f = double(1 << i);
        double const* o1 = octaves.offset1[i];
        double const* o2 = octaves.offset2[i];
        // Both noises are read before u moves, so the shift of v does not depend on the new u.
        double const n1 = sharp(u * f + o1[0], v * f + o1[1], octaves.z1[i]);
        double const n2 = sharp(u * f + o2[0], v * f + o2[1], octaves.z2[i]);
        u += omega * n1;
        v += omega * n2;
    }
    return vx2Vector(u - u0, v - v0);
}

} // namespace

void HfAddFractalDetail(vxHeightfield& hf, HfFractalDetail const& detail, bool flowForm, double& x, double& y)
{
    double const s = detail.scaleAdjust;
    // At a variation of exactly 0 the warp runs with its replacement amplitude; dividing by the same
    // value gives the limit of ever smaller variations instead of an infinite offset.
    double const variation = 2e-12 * std::fabs(detail.variation) == 0.0 ? 2e-12 : detail.variation;
    // The warp grows with the variation; dividing by it leaves the amount to set the size of the
    // shift, while the variation sets how strongly the octaves bend one another.
    double const k = detail.amount / variation;
    if (!flowForm)
    {
        vx2Vector const d = FractalWarp(detail, x / s, y / s);
        x += d.x * k * s;
        y += d.y * k * s;
        return;
    }
    double const m = detail.heightMultiplier;
    double const h0 = m * hf.HfZLookupSmooth(x, y, nullptr);
    double const hx = m * hf.HfZLookupSmooth(x + s, y, nullptr);
    double const hy = m * hf.HfZLookupSmooth(x, y + s, nullptr);
    // (gx, gy) points downhill, with the slope taken over a step of s, the scale of the detail
    // itself.
    double const gx = -(hx - h0) / s, gy = -(hy - h0) / s;
    double const len = std::sqrt(gx * gx + gy * gy);
    double theta = 0.0;
    if (len != 0.0)
    {
        // theta runs from +y towards +x, and asin alone covers half the circle, so the sign of gy
        // picks the other half: downhill along -y gives asin(0) = 0, then pi. The clamp keeps a
        // rounding error just past 1 from making asin return NaN.
        theta = std::asin(std::clamp(gx / len, -1.0, 1.0));
        if (gy < 0.0)
            theta = kPi - theta;
        if (theta < 0.0)
            theta += 2.0 * kPi;
    }
    // Directions are snapped to steps of 1 / (2 pi) radians and the two neighbours are mixed,
    // because turning the lookup by the exact angle would swing points far from the origin widely
    // for a tiny change of slope. For theta = 1, t is 6.283, so directions 0.955 and 1.114 get
    // weights 0.717 and 0.283.
    double const t = theta * 2.0 * kPi;
    double const j = std::floor(t);
    double const phi = t - j;
    double const F = detail.flowFactor + 1.0;
    // Along the slope the lookup coordinate shrinks to 1 / F, which stretches the noise F times: a
    // flow factor of 3 gives F = 4, c = 0.75 and q = 2. A factor of 0 gives c = 0 and q = 1, the
    // same shift as the plain form.
    double const q = std::sqrt(F), c = 1.0 - 1.0 / F;
    double const x0 = x, y0 = y;
    double const thetas[2] = {j / (2.0 * kPi), (j + 1.0) / (2.0 * kPi)};
    double const weights[2] = {1.0 - phi, phi};
    for (int n = 0; n < 2; ++n)
    {
        double const st = std::sin(thetas[n]), ct = std::cos(thetas[n]);
        double const e = (x0 * st + y0 * ct) * c;
        vx2Vector const d = FractalWarp(detail, (x0 - e * st) / s, (y0 - e * ct) / s);
        x += d.x * k * weights[n] * q * s;
        y += d.y * k * weights[n] * q * s;
    }
}

double HfBlendSome(vxRenderState& state, double x, double y, double nx, double ny, HfBlendSources const& from)
{
    double blend = 1.0;
    double const w = from.borderBlending;
    if (w > 0.0)
    {
        double const u = x / nx, v = y / ny;
        // With w = 0.1 the fade reaches full weight a tenth of the way in. Above 0.5 opposite
        // fades overlap: w = 1 leaves 0.5 to the fourth, 0.0625, at the centre.
        blend = SmoothStep01(u / w) * SmoothStep01(v / w) * SmoothStep01((1.0 - u) / w) *
                SmoothStep01((1.0 - v) / w);
        if (blend == 0.0)
            return 0.0;
    }
    if (vxHeightfield* const blendHf = from.heightfield)
    {
        // The blending field is stretched over this one whatever its size: x = 50 of nx = 100
        // reads column 200 of a field 400 wide.
        double const x2 = (x / nx) * double(blendHf->HfXSize());
        double const y2 = (y / ny) * double(blendHf->HfYSize());
        blend *= blendHf->Hf01FromZ(blendHf->HfZLookupSmooth(x2, y2, nullptr));
        if (blend == 0.0)
            return 0.0;
    }
    if (from.shader)
    {
        vxVector const t(x / nx, 0.0, y / ny);
        vxFCol const c = state.CallShaderCd(from.shader, from.fitShader ? &t : nullptr, nullptr);
        double l = c.LuminanceLinear();
        if (from.invertShader)
            l = 1.0 - l;
        blend *= l;
    }
    return blend;
}

void HfShadeCovered(vxRenderState& state, vxHeightfield& hf, double x, double y, float blend,
                    HfCoverColour const& colour)
{
    vxFCol c = colour.diffuse;
    if (colour.byHeight)
    {
        // A field without any height range keeps the plain diffuse colour; otherwise the lowest
        // point turns black and the highest keeps the full colour. With heights from 100 to 300, a
        // height of 150 gives k = 0.25.
        float r = hf.HfMaxZ() - hf.HfMinZ();
        if (r > 0.0f)
        {
            if (std::fabs(r) <= 1e-6f)
                r = 1e-6f;
            float const k = float((hf.HfZLookupSmooth(x, y, nullptr) - hf.HfMinZ()) / r);
            c = vxFCol(c.r * k, c.g * k, c.b * k);
        }
    }
    vxFCol& d = state.diffuseColour;
    d = vxFCol(d.r + (c.r - d.r) * blend, d.g + (c.g - d.g) * blend, d.b + (c.b - d.b) * blend);
    vxFCol& s = state.specularColour;
    s = vxFCol(s.r * (1.0f - blend), s.g * (1.0f - blend), s.b * (1.0f - blend));
    // The diffuse and specular changes above are made even when no lighting is asked for; only the
    // final colour depends on it.
    if (!state.doLighting && !colour.alwaysLight)
        return;
    vxFCol light(1.0f, 1.0f, 1.0f);
    if (colour.byLight)
    {
        vxFCol const lit = state.DiffuseIllumination(vxFCol(0.0f, 0.0f, 0.0f));
        light = vxFCol(lit.r + colour.ambient.r, lit.g + colour.ambient.g, lit.b + colour.ambient.b);
    }
    vxFCol& f = state.finalColour;
    f = vxFCol(f.r + (light.r * c.r - f.r) * blend, f.g + (light.g * c.g - f.g) * blend,
               f.b + (light.b * c.b - f.b) * blend);
}

void HfCreateLoadSibling(vxBase& shader)
{
    // A node without a parent has nowhere to put a sibling, so it is left unlinked.
    vxBase* parent = shader.Parent();
    vxBase* load = parent ? parent->CreateChild("heightfield_load") : nullptr;
    if (!load)
        return;
    load->SetBundledWith(&shader);
    shader.SetParam("heightfield", load->Name(), &shader);
}
