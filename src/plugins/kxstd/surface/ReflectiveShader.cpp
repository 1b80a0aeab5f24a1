/*
 * Lays a reflecting and refracting interface over whatever the input shader produced. Shade runs
 * the input first, splits light between mirror and refracted directions by a Fresnel term, dims
 * the input's colours accordingly, then adds highlights and traced light. Rays on the outer side
 * go through TraceExternal; rays inside go through TraceInternal, which hands the path's length to
 * ShadeSubsurface for absorption and scattering. Jitter tables and roughness adjustments sit in
 * one record per thread slot, so a table filled at one point is used again at later ones.
 */
#include "src/plugins/kxstd/surface/ReflectiveShader.h"

#include "src/plugins/kxstd/surface/SurfaceSupport.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxMersenneTwister.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxLightState.h"
#include "vxlib/scene/vxReflectance.h"

#include <algorithm>
#include <cmath>

using namespace kxSurface;

namespace
{
vxFCol const kBlack(0.0f, 0.0f, 0.0f);
vxFCol const kWhite(1.0f, 1.0f, 1.0f);

// Keeps a divisor at least 1e-12 from zero without changing its sign; exactly zero becomes +1e-12.
// Normalised therefore returns a zero vector for a zero vector, not NaN.
double SafeLength(double length)
{
    if (std::fabs(length) > 1e-12)
        return length;
    return length < 0.0 ? -1e-12 : 1e-12;
}

vxVector Normalised(vxVector const& v)
{
    return v * (1.0 / SafeLength(v.Length()));
}

float SafeReciprocal(float x)
{
    if (std::fabs(x) > 1e-6f)
        return 1.0f / x;
    return x < 0.0f ? -1e6f : 1e6f;
}

// The divisor is the largest 32-bit value, so a 32-bit draw maps to 0 through 1 with both ends
// included.
double Draw(vxRenderState& state)
{
    return double(state.rand ? state.rand->genrand() : state.RandInt()) / 4294967295.0;
}

// Flips a direction that fell on the wrong side of the plane across n back to the wanted side.
// With n = (0, 1, 0) and keepAbove, (0.6, -0.8, 0) has dn = -0.8 and becomes (0.6, 0.8, 0).
vxVector Mirrored(vxVector d, vxVector const& n, bool keepAbove)
{
    double const dn = n.Dot(d);
    if (keepAbove ? dn < 0.0 : dn > 0.0)
        d = d - n * (2.0 * dn);
    return Normalised(d);
}
} // namespace

ReflectiveShader::ReflectiveShader() : m_threads(new ReflectiveThreadState[vxMaxThreads()])
{
    double const one = 1.0;
    double const zero = 0.0;
    SetRange(*this, m_refractionRange, &one, 10.0, 2.0);
    SetRange(*this, m_intensityRange, &zero, 4.0, 2.0);
    SetRange(*this, m_roughnessRange, &zero, 0.8, 2.0);
    m_samplesRange.SetParam("do_range", static_cast<unsigned char>(1), this);
    // Counts of 0 and 1 both give one unjittered ray, since Shade spreads rays only for a count
    // above 1.
    m_samplesRange.SetParam("min_value", 0L, this);
    m_samplesRange.SetParam("max_value", 32L, this);
    SetMenu(m_highlightMenu, {"Blinn", "Blinn-Beckmann", "Legacy"});

    GuiTab("Main", "main_tab");
    Param(reflectivity, "reflectivity", kWhite);
    Param(reflectionTint, "reflection_tint", kWhite);
    Param(transparency, "transparency", kBlack);
    Param(indexOfRefraction, "index_of_refraction", 1.33, &m_refractionRange);
    Param(specularHighlights, "specular_highlights", 1);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(highlightModel, "highlight_model", 1L, &m_highlightMenu);
    Gui(vxGuiIndent);
    Param(highlightIntensity, "highlight_intensity", 1.0, &m_intensityRange);
    Param(specularRoughness, "specular_roughness", 0.1, &m_roughnessRange);
    Gui(vxGuiHideFollowing);
    Param(specularTweak, "specular_tweak", 0.5);
    Gui(vxGuiShowFollowing);
    Gui(vxGuiOutdent);
    Param(rayTracedReflections, "ray_traced_reflections", 1);
    Gui(vxGuiIndent);
    Param(reflectionSoftness, "reflection_softness", 0.0, &m_roughnessRange);
    Gui(vxGuiOutdent);
    Gui(vxGuiNotInTab);
    GuiTab("Quality", "quality_tab");
    Param(numberOfSamples, "number_of_samples", 4L, &m_samplesRange);
    Gui(vxGuiNotInTab);
}

ReflectiveShader::~ReflectiveShader() = default;

long ReflectiveShader::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    return 1;
}

vxFCol ReflectiveShader::TraceExternal(vxRenderState& state, vxVector const& from, vxVector const& to,
                                       vxIntersection& intersection)
{
    return state.TraceColor(from, to, 0, 1, 1, intersection, 0);
}

vxFCol ReflectiveShader::TraceInternal(vxRenderState& state, vxVector const& from, vxVector const& to,
                                       vxIntersection& intersection)
{
    // At the depth limit the result is black at once, so the medium adds no scattered light
    // either.
    if (state.depth >= state.maxDepth)
        return kBlack;
    vxFCol colour = kBlack;
    float const d = float(decayDistance);
    // A black tint, a zero distance or the negative distance that means no medium all fail this
    // test, and no ray is spent.
    if (MaxChannel(decayTint * d) > 1e-6f)
        colour = state.TraceColor(from, to, 1, 1, 1, intersection, 0);
    else
        // Nothing was traced: the path inside is taken as empty, whatever an earlier trace left.
        intersection.point = state.position;
    ShadeSubsurface(state, colour, state.position, intersection, true);
    return colour;
}

void ReflectiveShader::ShadeSubsurface(vxRenderState& state, vxFCol& colour, vxVector const& entry,
                                       vxIntersection const& intersection, bool)
{
    // Without a medium the traced colour passes through unchanged.
    if (decayDistance < 0.0)
        return;
    vxVector const along = intersection.point - entry;
    double const length = along.Length();
    vxVector const dir = along * (1.0 / SafeLength(length));

    vxFCol a;
    // Absorption is the reciprocal of the tint: 0.5 absorbs 2 units per decay distance. A channel
    // at zero or below takes 1, which avoids a division by zero.
    for (int c = 0; c < 3; ++c)
        a(c) = decayTint(c) > 0.0f ? 1.0f / decayTint(c) : 1.0f;
    vxFCol density = kBlack;
    vxFCol scatter = kBlack;
    vxFCol e = a;
    if (volumeDensity > 0.0)
    {
        float const v = float(volumeDensity);
        density = vxFCol(v, v, v);
        if (volumeDensityShader)
        {
            vxFCol const s = volumeDensityShader->FColValue(state);
            for (int c = 0; c < 3; ++c)
                density(c) *= std::max(0.0f, s(c));
        }
        // Only a medium with some density scatters. Otherwise the scatter colour stays black, W
        // becomes black, and the cheap absorption-only way out below is taken.
        if (!IsBlack(density))
        {
            e = a + density;
            scatter = volumeColour;
            if (volumeColourShader)
                scatter = scatter * volumeColourShader->FColValue(state);
        }
    }
    vxFCol W;
    // Twice the scattered share of the total extinction, times the volume colour. Absorption 1 and
    // density 1 give e = 2, so W equals the scatter colour.
    for (int c = 0; c < 3; ++c)
        W(c) = 2.0f * (e(c) != 0.0f ? density(c) / e(c) : density(c)) * scatter(c);

    float const q = float(1.0 / SafeLength(decayDistance));
    vxFCol const perLength = e * q;
    vxFCol const depth = perLength * float(length);
    if (IsBlack(W))
    {
        // The factor 2 matches the marching path, which dims once by the depth before its loop and
        // again step by step inside it. Tint 1, decay distance 2 and length 2 give a depth of 1
        // and a factor of exp(-2), about 0.135.
        for (int c = 0; c < 3; ++c)
            colour(c) *= std::exp(-2.0f * depth(c));
        return;
    }
    for (int c = 0; c < 3; ++c)
        colour(c) *= std::exp(-depth(c));

    // Fewer steps deeper in the ray tree and at lower sample quality; never zero of them.
    long steps = 4;
    if (state.depth > 1)
    {
        float const quality = std::clamp(state.sampleQuality, 0.0f, 1.0f);
        // At depth 2, quality 1 gives a power of 1/1.5 and 3 steps; quality 0 gives 1/2 and 2
        // steps.
        float const power = 1.0f / (float(state.depth - 1) * (1.0f - 0.5f * quality) + 1.0f);
        steps = std::max(1L, long(std::ceil(std::pow(4.0f, power))));
    }
    double s = length * (1.0 / double(steps));
    float const keptQuality = state.sampleQuality;
    // The lights are asked at a quality divided among the steps, 0.25 each for 4. The caller's
    // value must be put back after the loop, so no return may be added in between.
    state.sampleQuality = 1.0f / float(steps);
    vxFCol u = perLength * float(s);
    float const mean = (u.r + u.g + u.b) / 3.0f;
    // Caps the mean optical depth of a step at 1 by shortening the steps, so in a dense medium the
    // march covers only the part nearest the surface. A mean of 4 cuts s and u to a quarter.
    if (mean > 1.0f)
    {
        s *= 1.0 / double(mean);
        u = u * (1.0f / mean);
    }
    vxVector const footprint = LightFootprint(state);
    vxVector nt = state.normalInTexture;
    // Runs from the deepest step to the surface, so that each nearer step dims what the deeper
    // ones gathered. Reversing the order would weight the light wrongly.
    for (long k = steps - 1; k >= 0; --k)
    {
        double const g = Draw(state);
        vxVector const p = state.position + dir * ((g + double(k)) * s);
        vxFCol light = kBlack;
        for (int j = 0; j < state.lightCount && state.lightStates; ++j)
        {
            vxLightState& ls = state.lightStates[j];
            float const w = float(nt.Dot(ls.Dir()));
            if (w > 0.0f)
                light += ls.Intensity(p, footprint, &nt) * w;
        }
        float const v = float(k) + 0.368f;
        for (int c = 0; c < 3; ++c)
        {
            float const in = std::exp(-u(c) * v) * light(c) * W(c);
            // Moves the colour toward the step's in-scattered light by 1 - exp(-u). From black,
            // with u, light and W all 1 and k = 0, in is about 0.692 and the result about 0.437.
            colour(c) = (colour(c) - in) * std::exp(-u(c)) + in;
        }
    }
    state.sampleQuality = keptQuality;
}

long ReflectiveShader::Shade(vxRenderState& state)
{
    // The input must shade first, because its colours are scaled below. The early returns that
    // follow leave its result as it stands.
    kxShadeInput(*this, state);
    if (!IsEnabled() || !state.doSpecular || !state.doLighting)
        return 1;
    if (IsBlack(state.finalOpacity))
        return 1;
    if (IsBlack(reflectivity) && IsBlack(transparency))
        return 1;
    int const thread = std::clamp(state.thread, 0, int(vxMaxThreads()) - 1);
    ReflectiveThreadState& rec = m_threads[thread];

    vxVector V = Normalised(state.rayOrigin - state.position);
    vxVector N = state.normal;
    vxVector B0 = N;
    double r = specularRoughness * rec.roughnessScale + rec.roughnessOffset;
    // Bends the normal used for reflection and refraction toward the half vector, more so for
    // rougher surfaces, and only when seen from the front. At roughness 0.1 and bend 0.5, e is
    // about 0.95. This reads r before the lower bounds below, which then affect only the
    // highlights; those keep the unbent N.
    if (rec.normalBend > 0.0 && r > 0.0 && V.Dot(N) >= 0.0)
    {
        double const e = std::exp(-rec.normalBend * r);
        vxVector const H = Normalised(V + N);
        B0 = Normalised(N * e + H * (1.0 - e));
    }
    r = std::max(r, 0.001);
    if (state.depth > 2)
        r = std::max(r, 0.5);

    double const c = B0.Dot(V);
    // The sign of c tells which side the ray came from, and it selects the index ratio, the
    // Fresnel arguments and the tracing function.
    bool const entering = c >= 0.0;
    double const eta = entering ? 1.0 / SafeLength(indexOfRefraction) : indexOfRefraction;
    vxVector const R = B0 * (2.0 * c) - V;
    vxVector T = V * -1.0;
    double const k = (1.0 - c * c) * eta * eta;
    float F = 1.0f;
    // k is the squared sine of the refracted angle. Above 1 there is total internal reflection: F
    // stays 1, which switches refraction off. Leaving at index 1.33 with c = -0.5 gives k of about
    // 1.33.
    if (k <= 1.0)
    {
        double t = std::sqrt(1.0 - k);
        // Leaving the medium, the refracted ray must point to the side B0 faces, so the cosine
        // changes sign.
        if (!entering)
            t = -t;
        T = V * -eta + B0 * (eta * c - t);
        // Both calls pass positive cosines, the outer side's first and the inner side's second.
        F = float(entering ? vxFresnel(indexOfRefraction, c, t)
                           : vxFresnel(indexOfRefraction, std::fabs(t), -c));
    }
    vxFCol const hw = reflectivity * reflectionTint * float(highlightIntensity);
    vxFCol const rw = reflectivity * reflectionTint * F;
    vxFCol const tw = transparency * (1.0f - F);

    vxFCol S = kBlack;
    if (specularHighlights && state.lightCount > 0 && state.lightStates)
    {
        vxVector const footprint = LightFootprint(state);
        float const rf = float(r);
        float const n = float(indexOfRefraction);
        float const g = SafeReciprocal(float(specularTweak));
        for (int j = 0; j < state.lightCount; ++j)
        {
            vxLightState& ls = state.lightStates[j];
            if (!ls.DoSpecularHighlights())
                continue;
            vxVector const L = ls.Dir();
            double const d = N.Dot(L);
            if (!(d > 0.0))
                continue;
            vxFCol const I = ls.Intensity(state.position, footprint, &N);
            // Menu entries 1 and 2 share the second formula; only entry 0 takes the first.
            vxFCol const h =
                highlightModel == 0
                    ? vxBlinnModified(N, L, V, vxFCol(rf, rf, rf), vxFCol(n, n, n))
                    : vxCookTorranceModified(N, L, V, vxFCol(rf, rf, rf), vxFCol(n, n, n), vxFCol(g, g, g));
            S += I * (hw * float(d)) * h;
        }
    }

    bool const inRange = state.depth < state.maxDepth;
    bool const doReflection = inRange && !IsBlack(reflectivity) && F > 1e-6f;
    bool const doRefraction = inRange && !IsBlack(transparency) && F < 0.999999f;
    // Makes room for the reflected and transmitted light: reflectivity 1, F 0.04 and transparency
    // 0.5 leave 0.96 * 0.5 = 0.48 of the input. This must precede adding S, or the highlights
    // would be dimmed too. At the depth limit no rays follow, so the input keeps its full colour.
    if (inRange)
    {
        vxFCol const first = kWhite - reflectivity * F;
        vxFCol const second = kWhite - transparency;
        state.diffuseColour = state.diffuseColour * first * second;
        state.finalColour = state.finalColour * first * second;
    }
    state.specularColour = S;
    state.finalColour += S;

    vxVector const P = state.position;
    auto outward = [&](vxVector const& d, vxIntersection& isect)
    {
        return entering ? TraceExternal(state, P, P + d * 1e8, isect)
                        : TraceInternal(state, P, P + d * 1e8, isect);
    };
    auto inward = [&](vxVector const& d, vxIntersection& isect)
    {
        return entering ? TraceInternal(state, P, P + d * 1e8, isect)
                        : TraceExternal(state, P, P + d * 1e8, isect);
    };

    if (rayTracedReflections && inRange)
    {
        if (!doReflection && !doRefraction)
            return 1;
        long const n = numberOfSamples;
        double const soft = reflectionSoftness;
        if (n > 1 && std::fabs(soft) >= 1e-12)
        {
            // Offsets are drawn again only when the count or softness changes, so the arrays
            // always hold exactly n entries for the loops below.
            if (rec.jitterCount != n || rec.jitterSoftness != soft)
            {
                rec.reflectionJitter.reset();
                rec.refractionJitter.reset();
                rec.jitterCount = n;
                rec.jitterSoftness = soft;
                rec.reflectionJitter.reset(new vxVector[std::size_t(n)]);
                rec.refractionJitter.reset(new vxVector[std::size_t(n)]);
                auto fill = [&](vxVector& v)
                {
                    // Each component lies within plus or minus soft: a draw of 0.75 at softness
                    // 0.2 gives 0.1. The order of the draws fixes which random number lands where.
                    v.z = (Draw(state) - 0.5) * 2.0 * soft;
                    v.y = (Draw(state) - 0.5) * 2.0 * soft;
                    v.x = (Draw(state) - 0.5) * 2.0 * soft;
                };
                for (long j = 0; j < n; ++j)
                {
                    fill(rec.reflectionJitter[j]);
                    fill(rec.refractionJitter[j]);
                }
            }
            // Each of the n rays carries an equal share, so the total weight does not depend on
            // the count. Mirrored keeps jittered rays on their own side of the surface.
            float const share = 1.0f / float(n);
            vxIntersection isect;
            if (doReflection)
                for (long j = 0; j < n; ++j)
                    state.finalColour +=
                        rw * share * outward(Mirrored(R + rec.reflectionJitter[j], B0, true), isect);
            if (doRefraction)
                for (long j = 0; j < n; ++j)
                    state.finalColour +=
                        tw * share * inward(Mirrored(T + rec.refractionJitter[j], B0, false), isect);
        }
        else
        {
            vxIntersection reflected;
            vxIntersection refracted;
            if (doReflection)
                state.finalColour += rw * outward(R, reflected);
            if (doRefraction)
                state.finalColour += tw * inward(T, refracted);
        }
        return 1;
    }
    // Reached with ray tracing off, or at the depth limit, where both flags are false. These quick
    // traces bypass TraceInternal, so no decay or scattering is applied.
    if (doReflection)
        state.finalColour += rw * state.QuickTraceColor(P, P + R * 1e8, N);
    if (doRefraction)
        state.finalColour += tw * state.QuickTraceColor(P, P + T * 1e8, N);
    return 1;
}

uint32_t ReflectiveShader::ShadingReads() const
{
    // Mirrors Shade's early returns: in these cases it does nothing beyond the input. Keep the two
    // in step when changing either.
    if (!IsEnabled() || (IsBlack(reflectivity) && IsBlack(transparency)))
        return InputShadingReads();
    // Traced rays shade what they meet from this state; the lights' footprint is the piece's corners.
    if (rayTracedReflections)
        return vxReadsEverything;
    return vxReadsCorners | InputShadingReads();
}

bool ReflectiveShader::HasDisplacement()
{
    return false;
}

bool ReflectiveShader::HasShade()
{
    return true;
}
