/*
 * Runs shaders on the render state and gathers the light that reaches a point. A shader takes its
 * input from the state's fields and leaves its results there, so most methods here save the fields
 * they borrow, load them, run the shader, take the result, and let a guard put the fields back.
 * Light sums walk lightStates, which must hold lightCount entries. Both atmosphere queries pass
 * through AtmosRay, which answers the cheap cases itself and leaves the rest to
 * IntegrateAtmosphere.
 */
#include "vxlib/render/vxRenderState.h"

#include "vxlib/core/vxVectorLanes.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxSubdivCache.h"
#include "vxlib/scene/vxIrradianceCache.h"
#include "vxlib/scene/vxLightState.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxSceneRecords.h"
#include "vxlib/scene/vxShader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
vxFCol const kBlack(0.0f, 0.0f, 0.0f);
vxFCol const kWhite(1.0f, 1.0f, 1.0f);

// The scene whose atmospheres act on rays: the render's, or for a state made without a renderer the
// one its subdivision cache serves, as for tracing.
vxScene* AtmosphereScene(vxRenderState const& state)
{
    if (state.render)
        return state.render->scene;
    return state.subdivCache ? state.subdivCache->PScene() : nullptr;
}

// Puts back the three fields that Shade and Displace move, on every way out.
class vxFieldsRestore
{
public:
    vxFieldsRestore(vxVector& a, vxVector& b, vxVector& c) : m_fields{&a, &b, &c}, m_saved{a, b, c} {}
    ~vxFieldsRestore()
    {
        for (int i = 0; i < 3; ++i)
            *m_fields[i] = m_saved[i];
    }
    // Not copyable, since a copy would write the saved values back a second time, at a moment of
    // its own.
    vxFieldsRestore(vxFieldsRestore const&) = delete;
    vxFieldsRestore& operator=(vxFieldsRestore const&) = delete;

private:
    vxVector* const m_fields[3];
    vxVector const m_saved[3];
};

// The same guard for a single float, used where only the footprint radius is moved.
class vxFloatRestore
{
public:
    explicit vxFloatRestore(float& field) : m_field(field), m_saved(field) {}
    ~vxFloatRestore() { m_field = m_saved; }
    vxFloatRestore(vxFloatRestore const&) = delete;
    vxFloatRestore& operator=(vxFloatRestore const&) = delete;

private:
    float& m_field;
    float const m_saved;
};

// A point that is not a number counts as moved.
bool SamePoint(vxVector const& a, vxVector const& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// What Intensity gives, without its look at the point for a light at infinity that is no environment
// light and casts no shadows: such a light arrives everywhere with its colour.
vxFCol Arriving(vxLightState& light, vxVector const& at, vxVector const& footprint, vxVector* towards)
{
    vxLight const* far = light.FarLight();
    // On this path the light state is not asked at all, and the direction behind towards stays as
    // the caller set it.
    if (far && !far->DoShadows() && !far->IsEnviroLight())
        return far->Col();
    return light.Intensity(at, footprint, towards);
}

// An orthographic view gives 1 everywhere, so sizes derived from this do not grow with depth. In
// the other projections it is 0 at the camera itself.
double CameraDistance(vxRenderState const& state, vxVector const& p)
{
    return state.projection == vxProjectionOrthographic ? 1.0 : (p - state.cameraPosition).Length();
}
} // namespace

long vxRenderState::Shade(vxShader* shader, vxVector const& pIn)
{
    // Nothing is moved in this case, so positionInGeometry and positionInTexture keep their own
    // values, which may differ from position.
    if (SamePoint(pIn, position))
        return shader->Shade(*this);
    // Copied first because pIn may refer to one of the fields overwritten below.
    vxVector const p = pIn;
    vxFieldsRestore const restore(positionInGeometry, position, positionInTexture);
    positionInGeometry = p;
    position = p;
    positionInTexture = p;
    return shader->Shade(*this);
}

// Unlike Shade, this does not put position back: whatever point the shader leaves there is the
// result the caller reads. Only the normal and the two texture fields are restored.
long vxRenderState::Displace(vxShader* shader, vxVector const& pIn)
{
    vxVector const p = pIn;
    vxFieldsRestore const restore(normal, positionInTexture, normalInTexture);
    position = p;
    positionInTexture = p;
    return shader->Displace(*this);
}

// Sums each light's arriving colour times the cosine between the normal and the light's direction.
// Lights behind the surface count only when the translucency is not black. The result is black
// when lighting is switched off or no light states exist.
vxFCol vxRenderState::DiffuseIllumination(vxFCol const& translucencyIn)
{
    if (!doLighting || !lightStates)
        return kBlack;
    vxFCol const translucency = translucencyIn;
    bool const fromBehind = vxNotBlack(translucency);
    vxVector footprint;
#ifdef __AVX2__
    // The three axes in vector lanes: max_pd and min_pd with the later corner first pick what
    // std::max and std::min of the three pick, NaNs and signed zeros alike.
    __m256d high = vxLoadThree(cornerPosition[0]);
    __m256d low = high;
    for (int k = 1; k < 3; ++k)
    {
        __m256d const c = vxLoadThree(cornerPosition[k]);
        high = _mm256_max_pd(c, high);
        low = _mm256_min_pd(c, low);
    }
    vxStoreThree(&footprint.x, _mm256_mul_pd(_mm256_sub_pd(high, low), _mm256_set1_pd(0.7071)));
#else
    for (int axis = 0; axis < 3; ++axis)
    {
        double const a = cornerPosition[0](axis);
        double const b = cornerPosition[1](axis);
        double const c = cornerPosition[2](axis);
        // The extent of the three corners along each axis, scaled down: x values 0, 1 and 2 give 2
        // * 0.7071 = 1.4142.
        footprint(axis) = (std::max({a, b, c}) - std::min({a, b, c})) * 0.7071;
    }
#endif
    // Copies: the lights' rays change these fields of the state while they run.
    vxVector const at = position;
    vxVector front = normal;
    vxFCol sum = kBlack;
    for (int j = 0; j < lightCount; ++j)
    {
        vxLightState& light = lightStates[j];
        float const d = float(front.Dot(light.Dir()));
        if (d > 0.0f)
            sum += Arriving(light, at, footprint, &front) * d;
        else if (fromBehind)
        {
            // The light is asked with the normal turned to its own side of the surface.
            vxVector back = front * -1.0;
            // Here d is zero or negative, so subtracting adds light: translucency 0.4, arriving
            // light 1 and d = -0.5 add 0.2.
            sum -= translucency * Arriving(light, at, footprint, &back) * d;
        }
    }
    return sum;
}

double vxRenderState::SpotSize(vxVector const& p) const
{
    return footprintPerDistance * footprintScale * CameraDistance(*this, p);
}

vxFCol vxRenderState::AtmosColor(vxVector const& from, vxVector const& to, vxFCol* opacity)
{
    return AtmosRay(0, from, to, opacity);
}

vxFCol vxRenderState::AtmosOpacity(vxVector const& from, vxVector const& to)
{
    return AtmosRay(1, from, to, nullptr);
}

// Estimates the environment light seen from a surface along from..to without tracing anything. A
// light counts only if it lies in front of the surface and on the ray's forward side, and its
// share is weighted by how well it lines up with both.
vxFCol vxRenderState::QuickTraceColor(vxVector const& from, vxVector const& to, vxVector const& n)
{
    if (enviroLightCount <= 0 || !lightStates)
        return kBlack;
    vxVector const start = from;
    vxVector const r = (to - from).Normalized();
    vxVector const surfaceNormal = n;
    vxFCol sum = kBlack;
    for (int j = 0; j < lightCount; ++j)
    {
        vxLightState& light = lightStates[j];
        if (!light.IsEnviroLight() || light.PLight()->Col() == 0.0f)
            continue;
        vxVector const l = light.Dir();
        double const a = l.Dot(surfaceNormal);
        // Written as a negation so that a product that is not a number skips the light too, as
        // does the test on b below.
        if (!(a > 0.0))
            continue;
        double const b = l.Dot(r);
        if (!(b > 0.0))
            continue;
        // Starts as the surface normal, so the weight below falls back on that if Intensity leaves
        // it alone.
        vxVector towards = surfaceNormal;
        vxFCol const intensity = light.Intensity(start, vxVector(0.0, 0.0, 0.0), &towards);
        // The smaller of two terms, doubled: a = 0.3, b = 0.8 and r.Dot(towards) = 0.5 give 2 *
        // min(0.8, 0.6) = 1.2. The floor of 1e-12 keeps the divisor positive; when it applies, the
        // quotient is normally huge and b decides.
        double const w = 2.0 * std::min(b, a / std::max(1e-12, r.Dot(towards)));
        sum += intensity * w;
    }
    return sum;
}

// Works in two phases. While the render's pre-pass is pending, the lights are asked directly and
// the answer is stored as a sample in the atmosphere's irradiance cache; afterwards the answer
// comes from that cache alone. A state without a render goes by the cache as well.
vxFCol vxRenderState::EnviroIlluminationInAtmosphere(vxVector const& pIn, vxVector const& extentIn)
{
    if (enviroAtmosLightCount <= 0)
        return kBlack;
    vxVector const p = pIn;
    vxVector const extent = extentIn;
    if (!render || !render->prePassPending)
    {
        if (!atmosIrradianceCache)
            return kBlack;
        float weight = 0.0f;
        return atmosIrradianceCache->Lookup(p, p, nullptr, false, weight);
    }

    // Twice the length of the extent: (3, 4, 0) gives 10. It serves as the least footprint radius
    // below and as the size stored with the sample.
    double const size = 2.0 * extent.Length();
    vxFCol sum = kBlack;
    {
        // Covers only the light queries, so the state has its own radius back before the sample is
        // stored.
        vxFloatRestore const restore(footprintRadius);
        footprintRadius = float(std::max(
            footprintPerDistance * footprintScale * CameraDistance(*this, p) * render->blurRadius, size));
        for (int j = 0; lightStates && j < lightCount; ++j)
            if (lightStates[j].IsEnviroLight())
                sum += lightStates[j].Intensity(p, extent, nullptr);
    }
    if (atmosIrradianceCache)
    {
        float const noNormal[3] = {0.0f, 0.0f, 0.0f};
        float const colour[3] = {sum.r, sum.g, sum.b};
        atmosIrradianceCache->AddSample(p, p, noNormal, colour, size, render->blurRadius);
    }
    return sum;
}

// Runs a shader for its diffuse colour alone, with lighting, emission, specular, opacity and alpha
// switched off. A null texture position or normal leaves the state's current one in use. The whole
// state record is put back afterwards.
vxFCol vxRenderState::CallShaderCd(vxShader* shader, vxVector const* texturePosition,
                                   vxVector const* normalIn)
{
    vxRenderStateRestore const restore(*this);
    emittedColour = kBlack;
    diffuseColour = kBlack;
    specularColour = kBlack;
    finalColour = kBlack;
    finalOpacity = kBlack;
    finalAlpha = kWhite;
    doDiffuseColour = 1;
    doEmission = 0;
    doSpecular = 0;
    doLighting = 0;
    doOpacity = 0;
    doAlpha = 0;
    if (texturePosition)
        positionInTexture = *texturePosition;
    if (normalIn)
    {
        normal = *normalIn;
        normalInGeometry = *normalIn;
        normalInTexture = *normalIn;
    }
    shader->Shade(*this);
    // The result is taken before the restore runs.
    return diffuseColour;
}

namespace
{
// The atmosphere's shaders along from..to, with the state put back afterwards. Kept out of line, so that
// a ray through a scene without atmosphere (every shadow ray of most scenes) pays for no copy's frame.
[[gnu::noinline]] vxFCol IntegrateAtmosphere(vxRenderState& state, vxScene& atmosphere, bool opacityOnly,
                                             vxVector const& from, vxVector const& to, vxFCol* opacity)
{
    // Copies, because the ends may be fields of the state that are overwritten below.
    vxVector const start = from;
    vxVector const end = to;
    vxFCol seenOpacity;
    vxFCol seenColour;
    {
        vxRenderStateRestore const restore(state);
        // Rays that the atmosphere's shaders trace count one level deeper, so the depth limit also
        // ends such nesting.
        ++state.depth;
        state.rayOrigin = start;
        state.positionInGeometry = end;
        state.position = end;
        // There is no surface at the end of the ray, so the normal simply looks back towards its
        // start.
        state.normalInGeometry = (start - end).Normalized();
        state.normal = state.normalInGeometry;
        state.emittedColour = kBlack;
        state.diffuseColour = kBlack;
        state.specularColour = kBlack;
        state.finalColour = kBlack;
        state.finalOpacity = kBlack;
        state.finalAlpha = kBlack;
        // Opacity is asked for in both cases; the other switches are off when only the opacity is
        // wanted.
        unsigned char const colours = opacityOnly ? 0 : 1;
        state.doEmission = colours;
        state.doDiffuseColour = colours;
        state.doSpecular = colours;
        state.doLighting = colours;
        state.doOpacity = 1;
        state.doAlpha = colours;
        atmosphere.AtmosShade(state);
        seenOpacity = state.finalOpacity;
        seenColour = state.finalColour;
    }
    // Written after the restore: the pointer may name a field of this state.
    if (opacity)
        *opacity = seenOpacity;
    return opacityOnly ? seenOpacity : seenColour;
}
} // namespace

// Odd positive kinds, such as 1 and 3, return the opacity; others, such as 0 and 2, return the
// colour and report the opacity through the pointer if one is given.
vxFCol vxRenderState::AtmosRay(int kind, vxVector const& from, vxVector const& to, vxFCol* opacity)
{
    bool const opacityOnly = kind > 0 && kind % 2 == 1;
    // At the depth limit the ray counts as fully blocked: white opacity, black colour. This ends
    // the recursion.
    if (depth >= maxDepth)
    {
        if (opacity)
            *opacity = kWhite;
        return opacityOnly ? kWhite : kBlack;
    }
    // What an empty integration leaves, without the state's copy and restore.
    vxScene* atmosphere = AtmosphereScene(*this);
    if (!atmosphere || !atmosphere->HasAtmosphere())
    {
        if (opacity)
            *opacity = kBlack;
        // Black answers both kinds here: no colour was added and nothing was blocked.
        return kBlack;
    }
    return IntegrateAtmosphere(*this, *atmosphere, opacityOnly, from, to, opacity);
}

// Returns where the shader moves a point. A null p starts from the state's current position, and a
// null normal stands for straight up, (0, 1, 0).
vxVector vxRenderState::CallDisplacementOnPlane(vxShader* shader, vxVector const* p, vxVector const* normalIn)
{
    vxRenderStateRestore const restore(*this);
    if (p)
    {
        position = *p;
        positionInGeometry = *p;
        positionInTexture = *p;
    }
    vxVector const up = normalIn ? *normalIn : vxVector(0.0, 1.0, 0.0);
    normal = up;
    normalInGeometry = up;
    normalInTexture = up;
    shader->Displace(*this);
    // The return value is copied before the guard puts the old position back.
    return position;
}
