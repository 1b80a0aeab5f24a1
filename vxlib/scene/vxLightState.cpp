/*
 * Works out how much of one light reaches a point, for one render state. Init copies the light's
 * settings and lays out its soft shadow samples. Intensity then takes colour and falloff from
 * Unshadowed and passes anything not black to Shadowed, which sends environment lights to
 * EnviroSample and the others to ShadowedByOccluders. During the pre pass, environment sampling
 * traces rays and stores some results in the light's irradiance cache; in the final pass it reads
 * that cache and adds close detail. The queries change the object too: they advance a random
 * index, redraw disc axes and replace the last result.
 */
#include "vxlib/scene/vxLightState.h"

#include "vxlib/scene/vxShadowMap.h"

#include "vxlib/core/vxIntersection.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxIrradianceCache.h"
#include "vxlib/scene/vxSceneRecords.h"
#include "vxlib/scene/vxView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
vxFCol const kBlack(0.0f, 0.0f, 0.0f);
vxFCol const kWhite(1.0f, 1.0f, 1.0f);

constexpr double kTwoPi = 6.283185307179586;
// The single-precision 1e-6, inverted.
constexpr double kInvTinyRadius = 1000000.0025;
// Stands in for the distance to a light at infinity: TracePos returns a point this far along the
// direction, so such a light has a finite end point for its rays.
constexpr double kFarAway = 1e8;
// A disc axis nearly parallel to the light direction is drawn again, but never forever: a direction
// without length would never give another.
constexpr int kAreaAxisDraws = 64;

// Raises the ray depth and sets the sample quality for the evaluations nested in a light sample, and
// puts both back on every way out.
class vxNestedSampleScope
{
public:
    // A depthRaise of 0 changes the quality alone, as the soft shadow branch needs. A quality of
    // 0, as TraceSample passes, cuts a nested soft shadow down to one ray.
    vxNestedSampleScope(vxRenderState& state, int depthRaise, float quality)
        : m_state(state), m_depth(state.depth), m_quality(state.sampleQuality)
    {
        state.depth += depthRaise;
        state.sampleQuality = quality;
    }
    // Writes back the saved values instead of undoing the change, so whatever the nested
    // evaluation left in these two fields is dropped.
    ~vxNestedSampleScope()
    {
        m_state.depth = m_depth;
        m_state.sampleQuality = m_quality;
    }
    vxNestedSampleScope(vxNestedSampleScope const&) = delete;
    vxNestedSampleScope& operator=(vxNestedSampleScope const&) = delete;

private:
    vxRenderState& m_state;
    int const m_depth;
    float const m_quality;
};

// One ray of environment sampling: colour for kind 0, the light let through for kind 1.
vxFCol TraceSample(vxRenderState& state, int kind, vxVector const& from, vxVector const& to,
                   unsigned char surfaces, unsigned char atmosphere, vxIntersection& hit)
{
    vxFCol c;
    {
        vxNestedSampleScope const scope(state, 1, 0.0f);
        c = state.TraceRay(kind, from, to, 0, surfaces, atmosphere, hit, 1);
    }
    // Kind 1 comes back as blocked light, so a channel of 0.25 turns into 0.75 let through.
    return kind == 1 ? kWhite - c : c;
}

// Null when the caches are not set up or the index lies outside the state's lights. Callers then
// store nothing in the pre pass and read black in the final pass.
vxLightIrradianceCache* LightCache(vxRenderState const& state, int index)
{
    if (!state.lightIrradianceCaches || index < 0 || index >= state.lightCount)
        return nullptr;
    return &state.lightIrradianceCaches[index];
}

// Only a view with an image could hold shadow maps.
bool HasShadowMapView(vxLight const& light)
{
    vxView const* view = light.PView();
    return view && view->ImageWidth() > 0 && view->ImageHeight() > 0;
}
} // namespace

vxLightState::vxLightState() = default;
vxLightState::~vxLightState() = default;

// Keeps both pointers without taking ownership, so state and light must outlive the use of this
// object. Returns 1 in either case; with a null light the fields stay at the neutral values set
// first, and Intensity answers m_white.
int vxLightState::Init(vxRenderState* state, int index, vxLight* light)
{
    m_renderState = state;
    m_lightIndex = index;
    m_light = light;
    // Starts each light at its own offset in the random table. The product is unsigned, so a large
    // index wraps in a defined way.
    m_randomIndex = uint32_t(index) * kRandomStartStride;
    m_resultCacheValid = false;
    m_infinite = false;
    m_soft = false;
    m_areaSampleCount = 0;
    m_invAreaSampleCount = 0.0;
    m_requestedAreaSamples = 0;
    m_radialStrata = 0;
    m_angularStrata = 0;
    m_invRadial = 0.0;
    m_invAngular = 0.0;
    m_areaU = vxVector(0.0, 0.0, 0.0);
    m_areaV = vxVector(0.0, 0.0, 0.0);
    m_softRadius = 0.0;
    m_softAngularRadius = 0.0;
    if (!light)
        return 1;

    m_infinite = light->IsInfinite() != 0;
    m_soft = light->DoSoftShadows() && light->DoShadows();
    m_position = light->Pos();
    m_direction = light->Dir();
    double const radius = light->Radius();
    m_radius = std::max(radius, 1e-6);
    // Both values respect the same floor of 1e-6, so a radius of 0 gives a large finite inverse
    // and not a division by zero.
    m_invRadius = radius < 1e-6 ? kInvTinyRadius : 1.0 / radius;
    m_angularRadius = light->AngularRadiusInRadians();
    if (m_soft)
    {
        m_softRadius = light->SoftShadowRadius();
        m_softAngularRadius = light->SoftShadowAngularRadiusInRadians();
        // A light at infinity is judged by its angle, any other by its length. The negated
        // comparison also turns softness off when the value is not a number.
        if (m_infinite ? !(m_softAngularRadius >= 1e-6) : !(m_softRadius >= 1e-6))
            m_soft = false;
    }
    if (m_soft)
    {
        // Must follow the radii, the direction and the random index set above, since the axes use
        // all of them. One set of axes serves a light at infinity because its direction is the
        // same from everywhere; other lights get theirs per point in TraceAreaOpacity.
        GenerateAreaSamples(light->NumSoftShadowSamples());
        if (m_infinite)
            CalculateAreaUV(m_direction * kFarAway);
    }
    return 1;
}

// Splits the disc into rings and sectors and returns how many samples that makes, which can exceed
// the request: 7 becomes 4 x 2 = 8. Above 20 the split is computed: 50 gives floor(7.07 * 0.85 +
// 0.5) = 6 rings and ceil(50 / 6) = 9 sectors, 54 samples.
int vxLightState::GenerateAreaSamples(int n)
{
    // angular x radial for 0 .. 20 samples.
    static constexpr int8_t kStrata[21][2] = {{1, 1}, {1, 1}, {2, 1}, {3, 1}, {2, 2}, {3, 2}, {3, 2},
                                              {4, 2}, {4, 2}, {3, 3}, {4, 3}, {4, 3}, {4, 3}, {5, 3},
                                              {5, 3}, {5, 3}, {4, 4}, {6, 3}, {6, 3}, {5, 4}, {5, 4}};
    // Remembers the request, not the resulting count, because TraceAreaOpacity compares it with
    // its own n. Keeping 8 for a request of 7 would rebuild the layout on every call.
    m_requestedAreaSamples = n;
    int const wanted = std::clamp(n, 0, kMaxAreaSamples);
    if (wanted > 20)
    {
        float const radial = std::floor(std::sqrt(float(wanted)) * 0.85f + 0.5f);
        m_radialStrata = int(radial);
        m_angularStrata = int(std::ceil(float(wanted) / radial));
    }
    else
    {
        m_angularStrata = kStrata[wanted][0];
        m_radialStrata = kStrata[wanted][1];
    }
    // Neither divisor can be zero: the table holds no 0, and a computed layout has at least one
    // ring and one sector.
    m_invRadial = 1.0 / m_radialStrata;
    m_invAngular = 1.0 / m_angularStrata;
    m_areaSampleCount = m_angularStrata * m_radialStrata;
    m_invAreaSampleCount = 1.0 / m_areaSampleCount;
    return m_areaSampleCount;
}

// Builds two perpendicular axes across d, scaled to the disc's radius, by crossing d with a random
// direction. The random turn varies the sample pattern from call to call.
void vxLightState::CalculateAreaUV(vxVector const& d)
{
    vxVector u(0.0, 0.0, 0.0);
    if (m_renderState)
    {
        for (int draw = 0; draw < kAreaAxisDraws; ++draw)
        {
            // From the light's own numbers, like the samples, so that the axes follow the point.
            double const u1 = NextRandom();
            // Separate statements fix the order of the draws; C++ leaves the evaluation order of
            // function arguments open.
            double const u2 = NextRandom();
            double const u3 = NextRandom();
            // The cross product's length is that of d times the sine of the angle between the two.
            // For a unit d, a draw within about 5.7 degrees of its line (sine below 0.1) is
            // rejected.
            u = d.Cross(vxVector(u3, u2, u1).Normalized());
            if (!(u.LengthSq() < 0.01))
                break;
        }
    }
    u = u.Normalized();
    vxVector const v = u.Cross(d).Normalized();
    // For a light at infinity the axes are scaled by an angle, which is a radius at distance 1;
    // TraceAreaOpacity multiplies by the real distance.
    double const s = m_infinite ? m_softAngularRadius : m_softRadius;
    m_areaU = u * s;
    m_areaV = v * s;
}

// Averages the opacity of one jittered ray per stratum from p to a disc around t. Black means
// nothing blocked, which is also the answer when p and t practically coincide or no render state
// is set.
vxFCol vxLightState::TraceAreaOpacity(vxVector const& p, vxVector const& t, unsigned char surfaces,
                                      unsigned char atmosphere, int n)
{
    vxVector const d = t - p;
    double const g = d.Length();
    if (!(g >= 1e-6) || !m_renderState)
        return kBlack;
    if (n != m_requestedAreaSamples)
        GenerateAreaSamples(n);
    vxVector u = m_areaU;
    vxVector v = m_areaV;
    if (m_infinite)
    {
        // Scales local copies, so the stored axes stay valid for the next point. An angle of 0.01
        // at distance 1e8 gives a disc of radius 1e6.
        u = u * g;
        v = v * g;
    }
    else
    {
        // Takes a unit direction, since the rejection test in CalculateAreaUV depends on the
        // length of its argument.
        CalculateAreaUV(d * (1.0 / g));
        u = m_areaU;
        v = m_areaV;
    }
    vxFCol sum = kBlack;
    for (int i = 0; i < m_radialStrata; ++i)
        for (int j = 0; j < m_angularStrata; ++j)
        {
            double const a = NextRandom();
            double const b = NextRandom();
            // The square root gives the rings equal area, so that the plain average is unbiased
            // over the disc. With two rings, the inner one ends at 0.707 of the radius and covers
            // half of it.
            double const rho = std::sqrt((a + i) * m_invRadial);
            double const phi = (j + b) * kTwoPi * m_invAngular;
            sum += m_renderState->TraceShadow(p, t + u * (rho * std::cos(phi)) + v * (rho * std::sin(phi)),
                                              surfaces, atmosphere);
        }
    return sum * m_invAreaSampleCount;
}

vxFCol vxLightState::Intensity(vxVector const& positionIn, vxVector const& footprintIn, vxVector* normal)
{
    if (!m_light)
        return m_white;
    // Copies: the arguments may be fields of the render state, which the traced rays change.
    vxVector const p = positionIn;
    vxVector const footprint = footprintIn;
    // A repeated query for the same point and footprint traces no rays and draws no random
    // numbers.
    if (m_resultCacheValid && p == m_cachedPosition && footprint == m_cachedFootprint)
        return m_cachedResult;

    // Shadowing only multiplies the colour, so a black one needs no rays.
    vxFCol result = Unshadowed(p, normal != nullptr);
    if (vxNotBlack(result))
        result = Shadowed(result, p, footprint, normal);

    // Kept only once complete, so that an evaluation cut short by an exception leaves no stale entry.
    m_cachedPosition = p;
    m_cachedFootprint = footprint;
    m_cachedResult = result;
    m_resultCacheValid = true;
    return result;
}

vxFCol vxLightState::Unshadowed(vxVector const& p, bool onSurface)
{
    vxFCol c = onSurface ? m_light->Col() : m_light->ColInAtmosphere();
    // A light at infinity is tested for black once, by the caller.
    if (m_infinite || c == 0.0f)
        return c;
    double d = 0.0;
    TracePos(p, d);
    // Distance in units of the light's radius. With radius 1, a distance of 1 gives 0.432 and a
    // distance of 10 gives 0.0099, close to 1 / d^2 = 0.01. At distance 0 the exponential vanishes
    // and 0.5 remains. Very distant points and tiny lights use the plain inverse square, capped
    // once d^2 falls below 1e-6.
    double const x = m_invRadius * d;
    double attenuation;
    // Near the light this tends to 1 / (2 radius^2), far from it to 1 / d^2.
    if (x < 10000.0 && m_invRadius < 100000.0)
        attenuation = m_invRadius * m_invRadius * (0.5 - 0.5 * std::exp(-2.0 / (x * x)));
    else
        attenuation = d * d < 1e-6 ? kInvTinyRadius : 1.0 / (d * d);
    return c * float(attenuation);
}

vxFCol vxLightState::Shadowed(vxFCol const& colour, vxVector const& p, vxVector const& footprint,
                              vxVector* normal)
{
    vxRenderState* state = m_renderState;
    if (!state)
        return colour;
    vxLight const& light = *m_light;
    bool const shadows = state->doShadows && light.DoShadows();

    // Comes before the shadow test because a GI light gathers colour under its own switches, even
    // with shadows turned off.
    if (light.IsEnviroLight())
    {
        int kind = 1;
        unsigned char surfaces = 0;
        unsigned char atmosphere = 0;
        if (light.IsGILight())
        {
            kind = 0;
            surfaces = light.DoGISurfaces();
            atmosphere = light.DoGIAtmosphere();
        }
        else if (shadows)
        {
            surfaces = light.DoShadowsFromSurfaces();
            atmosphere = light.DoShadowsFromAtmosphere();
        }
        if (!surfaces && !atmosphere)
            return colour;
        // A copy: the normal may be a field of the render state, which the sample's rays change. Only
        // this branch reads it, so the other lights do not pay for the copy.
        vxVector normalCopy(0.0, 0.0, 0.0);
        if (normal)
            normalCopy = *normal;
        return colour * EnviroSample(p, normal ? &normalCopy : nullptr, kind, surfaces, atmosphere);
    }

    if (!shadows)
        return colour;
    return ShadowedByOccluders(colour, p, footprint);
}

vxFCol vxLightState::ShadowedByOccluders(vxFCol const& colour, vxVector const& p, vxVector const& footprint)
{
    vxRenderState* state = m_renderState;
    vxLight const& light = *m_light;
    vxVector const t = TracePos(p);
    if (m_soft)
    {
        float const w = state->sampleQuality;
        // The sample count follows the quality: 16 samples at quality 1 give ceil(15.84) = 16, at
        // 0.25 ceil(3.96) = 4, and at 0 the fallback of one. The upper limit is applied before the
        // conversion to int, so a huge value cannot overflow it.
        float const wanted = std::ceil(0.99f * float(light.NumSoftShadowSamples()) * w);
        int const k = wanted >= 1.0f ? int(std::min(wanted, float(kMaxAreaSamples))) : 1;
        vxFCol o;
        {
            // Shares the quality out among the k rays: with w = 1 and k = 16 each carries 0.25, so
            // a 16-sample soft light met along the way takes 4 rays, not 16.
            vxNestedSampleScope const quality(*state, 0, w * std::sqrt(1.0f / float(k)));
            o = TraceAreaOpacity(p, t, state->doRayTracedShadows && light.DoShadowsFromSurfaces(),
                                 light.DoShadowsFromAtmosphere(), k);
        }
        return colour * (kWhite - o);
    }
    // One ray covers surfaces and atmosphere together. Below, without ray tracing, the two are
    // handled separately.
    if (state->doRayTracedShadows)
    {
        return colour * (kWhite - state->TraceHardShadow(p, t, light.DoShadowsFromSurfaces(),
                                                         light.DoShadowsFromAtmosphere()));
    }

    vxFCol c = colour;
    if (light.DoShadowsFromSurfaces() && HasShadowMapView(light))
    {
        if (!m_shadowMaps)
            m_shadowMaps = std::make_unique<vxLightShadowMaps>();
        vxFCol transmission;
        // Setup has to succeed before Transmission is asked, and the short circuit keeps that
        // order. The fallback ray passes 0 for the atmosphere because that opacity is applied
        // further down and would otherwise count twice.
        if (m_shadowMaps->Setup(state, &light) && m_shadowMaps->Transmission(p, footprint, transmission))
            c = c * transmission;
        else
        {
            // Not covered by the map (outside it, or not projectable): one hard ray decides.
            c = c * (kWhite - state->TraceHardShadow(p, t, 1, 0));
        }
        if (c == 0.0f)
            return c;
    }
    if (light.DoShadowsFromAtmosphere())
        c = c * (kWhite - state->AtmosOpacity(p, t));
    return c;
}

// Steps through the render's shared table with this light's own index, so the sequence does not
// depend on what other lights draw. Without a table the render state's generator is used. Needs a
// render state; callers check for one first.
double vxLightState::NextRandom()
{
    vxRender const* render = m_renderState->render;
    if (!render || !render->randomTable)
        return m_renderState->RandDouble();
    ++m_randomIndex;
    return render->randomTable[m_randomIndex % uint32_t(vxRender::kRandomTableSize)];
}

// Decides at random whether this evaluation traces at all, then hands over to the code for the
// current pass, along with the probability needed to scale up the survivors.
vxFCol vxLightState::EnviroSample(vxVector const& p, vxVector* normal, int kind, unsigned char surfaces,
                                  unsigned char atmosphere)
{
    vxRenderState const& state = *m_renderState;
    vxRender const* render = state.render;
    double const r0 = NextRandom();
    double const oneLight = 1.0 / std::max(1, state.lightCount);
    // A sure sample stays sure even when the table holds exactly 1.
    auto skipped = [r0](double probability) { return probability < 1.0 && r0 >= probability; };
    if (render && render->prePassPending)
    {
        // Nested evaluations share the work among the lights: with 5 lights each is sampled with
        // probability 0.2. At the first level the supersampling sets the rate instead, so 4 gives
        // 0.25.
        double probability = oneLight;
        if (state.depth <= 1)
            probability = render->prePassSupersample > 1 ? 1.0 / render->prePassSupersample : 1.0;
        if (skipped(probability))
            return kBlack;
        return PrePassSample(p, normal, kind, surfaces, atmosphere, probability);
    }
    double const probability = state.depth <= 2 ? 1.0 : oneLight;
    if (skipped(probability))
        return kBlack;
    return FinalPassSample(p, normal, kind, surfaces, atmosphere, probability);
}

vxFCol vxLightState::PrePassSample(vxVector const& p, vxVector* normal, int kind, unsigned char surfaces,
                                   unsigned char atmosphere, double probability)
{
    vxRenderState& state = *m_renderState;
    vxVector const t = TracePos(p);
    // Drawn before the facing test, so a point turned away uses up as many random numbers as one
    // that is lit.
    double const r1 = NextRandom() - 0.5;
    double const r2 = NextRandom() - 0.5;
    double const r3 = NextRandom() - 0.5;
    vxVector const d = t - p;
    if (normal && normal->Dot(d) <= 0.0)
        return kBlack;
    double const l = d.Length();
    // Shifts each axis by at most 0.375 l. Scaling back to length l on the next line leaves only
    // the direction changed.
    vxVector const jittered = d + vxVector(r1, r2, r3) * (0.75 * l);
    vxVector const target = p + jittered * (l / vxGuardedDivisor(jittered.Length()));
    vxIntersection hit;
    vxFCol const c = TraceSample(state, kind, p, target, surfaces, atmosphere, hit);

    if (state.depth <= 1 && normal)
        if (vxLightIrradianceCache* cache = LightCache(state, m_lightIndex))
        {
            // The cache receives the colour before it is divided by the probability: a lookup
            // blends samples by weight, so skipped ones make the cache sparser, not darker.
            // state.render is set here because EnviroSample enters this pass only with a render.
            float const hitNormal[3] = {float(hit.normal.x), float(hit.normal.y), float(hit.normal.z)};
            float const colour[3] = {c.r, c.g, c.b};
            cache->AddSample(p, hit.point, hitNormal, colour, 0.0, state.render->blurRadius);
        }
    return c * (1.0 / probability);
}

// Takes the smooth part of the light from the cache and, for some lights, traces one short ray to
// restore nearby detail that sparse samples blur.
vxFCol vxLightState::FinalPassSample(vxVector const& p, vxVector* normal, int kind, unsigned char surfaces,
                                     unsigned char atmosphere, double probability)
{
    vxRenderState& state = *m_renderState;
    vxLight const& light = *m_light;
    vxFCol detail = kBlack;
    float keep = 1.0f;
    unsigned char const detailSurfaces =
        light.DoDetailFromSurfaces() && state.doRayTracedShadows && surfaces ? 1 : 0;
    unsigned char const detailAtmosphere = atmosphere && light.DoDetailFromAtmosphere() ? 1 : 0;
    // Limits the extra ray to the first two depths and to light indices 0, 3, 6 and so on, which
    // bounds its cost when there are many lights.
    if (state.depth <= 2 && m_lightIndex % 3 == 0 && state.doShadows && light.DoShadows() &&
        (detailSurfaces || detailAtmosphere))
    {
        vxVector const t = TracePos(p);
        double const r1 = NextRandom() - 0.5;
        double const r2 = NextRandom() - 0.5;
        double const r3 = NextRandom() - 0.5;
        vxVector const d = t - p;
        double const l = d.Length();
        // Looks no further than eight spot sizes, and not past the light.
        double const reach = std::min(8.0 * state.SpotSize(p), l);
        // Without a footprint (none set yet, or the light at the point) there is no region to probe.
        if (reach > 0.0)
        {
            vxVector const jittered = d * (reach / l) + vxVector(r1, r2, r3) * (reach / 2.0);
            vxVector const probe = jittered * (reach / vxGuardedDivisor(jittered.Length()));
            if (!normal || normal->Dot(probe) > 0.0)
            {
                vxIntersection hit;
                vxFCol const c =
                    TraceSample(state, kind, p, p + probe, detailSurfaces, detailAtmosphere, hit);
                double const h = (hit.point - p).Length();
                // A hit at practically the full reach does not count as nearby; the cached light
                // is then used unchanged.
                if (h * h < 0.999 * reach * reach)
                {
                    float const closeness = 1.0f - float(h / reach);
                    // The weight averages 1 over distances spread evenly from 0 to reach. A hit at
                    // half the reach gives 3 * 0.25 = 0.75, leaving 0.25 for the cached light.
                    float const k = 3.0f * closeness * closeness;
                    detail = c * k;
                    keep = 1.0f - k;
                }
            }
        }
    }
    vxFCol cached = kBlack;
    if (vxLightIrradianceCache* cache = LightCache(state, m_lightIndex))
    {
        float weight = 0.0f;
        cached = cache->Lookup(p, TracePos(p), normal, weight);
    }
    return (cached * keep + detail) * std::sqrt(1.0 / probability);
}

vxVector vxLightState::TracePos(vxVector const& p)
{
    double distance = 0.0;
    return TracePos(p, distance);
}

vxVector vxLightState::TracePos(vxVector const& p, double& distance)
{
    if (m_infinite)
    {
        distance = kFarAway;
        return p + m_direction * kFarAway;
    }
    distance = (m_position - p).Length();
    return m_position;
}

vxVector vxLightState::Dir(vxVector const& p)
{
    if (m_infinite)
        return m_direction;
    return (m_position - p).Normalized();
}

// Overwrites the stored direction with the one from the state's current position and returns a
// reference to it, so a later call changes what an earlier caller holds. A light at infinity keeps
// its direction. Needs a render state.
vxVector& vxLightState::DirTowardsState()
{
    m_direction = Dir(m_renderState->position);
    return m_direction;
}

// Half the angle the light covers seen from p: radius 1 at distance 1 gives atan(1), about 0.785.
// The lower bound on the distance avoids dividing by zero, and at the light itself the result
// approaches a quarter turn.
double vxLightState::AngularRadiusInRadians(vxVector const& p)
{
    if (m_infinite)
        return m_angularRadius;
    return std::atan(m_radius / std::max((m_position - p).Length(), 1e-12));
}

// Writable: a new value changes the falloff in Unshadowed, while AngularRadiusInRadians goes on
// using the separate m_radius.
double& vxLightState::InvRadius()
{
    return m_invRadius;
}

// A value written here is picked up when TraceAreaOpacity next builds the axes of a light that has
// a position.
double& vxLightState::SoftShadowRadius()
{
    return m_softRadius;
}

// Read when Init builds the axes of a light at infinity; those axes do not follow a later write.
double& vxLightState::SoftShadowAngularRadiusInRadians()
{
    return m_softAngularRadius;
}

// Init's verdict, not the light's own switch: false as well when the light casts no shadows or its
// soft radius is too small.
bool vxLightState::DoSoftShadows()
{
    return m_soft;
}

bool vxLightState::DoShadowsFromSurfaces()
{
    return m_light && m_renderState && m_renderState->doShadows && m_renderState->doRayTracedShadows &&
           m_light->DoShadowsFromSurfaces();
}

// Unlike surface shadows, these do not depend on the ray tracing switch, since ShadowedByOccluders
// applies atmosphere without it too.
bool vxLightState::DoShadowsFromAtmosphere()
{
    return m_light && m_renderState && m_renderState->doShadows && m_light->DoShadowsFromAtmosphere();
}

bool vxLightState::DoGlowInAtmosphere()
{
    return m_light && m_light->DoGlowInAtmosphere();
}

bool vxLightState::DoSpecularHighlights()
{
    return m_light && m_light->DoSpecularHighlights();
}

bool vxLightState::IsEnviroLight()
{
    return m_light && m_light->IsEnviroLight();
}

vxLight const* vxLightState::PLight() const
{
    return m_light;
}

int vxLightState::LightIndex() const
{
    return m_lightIndex;
}
