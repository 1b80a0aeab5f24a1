#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxVector.h"

#include <cstdint>
#include <memory>

class vxLight;
class vxLightShadowMaps;
class vxRenderState;

// What one light means at a shading point, for one render state: direction, apparent size, which
// shadows it takes part in, and the colour that arrives after falloff and shadowing. Used only by the
// thread that owns its render state, so nothing is locked; on cache lines of its own, since every
// shaded point writes it and the states of all threads are made one after another.
class alignas(64) vxLightState
{
public:
    // Soft-shadow rays per shading point are capped here, whatever the light asks for.
    static constexpr int kMaxAreaSamples = 1 << 16;

    // Without a render state and light: index -1, Intensity() white.
    vxLightState();
    ~vxLightState();
    vxLightState(vxLightState const&) = delete;
    vxLightState& operator=(vxLightState const&) = delete;

    // Binds the state to a light (none for the spare states); may be called again, which forgets the
    // cached result. Always 1.
    int Init(vxRenderState* state, int index, vxLight* light);
    // Starts the light's random numbers at a place given by the caller and forgets the cached
    // result, so that what a bucket or pixel draws does not depend on what its thread drew before.
    void RestartRandom(uint32_t start)
    {
        m_randomIndex = uint32_t(m_lightIndex) * kRandomStartStride + start;
        m_resultCacheValid = false;
    }

    // The light arriving at position; footprint is the extent of the shaded sample, normal is given
    // for surface points and null in the atmosphere. The last result is kept for the same position
    // and footprint, whatever the normal.
    vxFCol Intensity(vxVector const& position, vxVector const& footprint, vxVector* normal);
    // The point to trace towards.
    vxVector TracePos(vxVector const& p);
    vxVector TracePos(vxVector const& p, double& distance);
    // Unit direction towards the light.
    vxVector Dir(vxVector const& p);
    // The same for the render state's position, kept in the state's direction field.
    vxVector& Dir() { return m_infinite || !m_renderState ? m_direction : DirTowardsState(); }
    double AngularRadiusInRadians(vxVector const& p);
    double& InvRadius();
    double& SoftShadowRadius();
    double& SoftShadowAngularRadiusInRadians();
    bool DoSoftShadows();
    // These five are false without a light.
    bool DoShadowsFromSurfaces();
    bool DoShadowsFromAtmosphere();
    bool DoGlowInAtmosphere();
    bool DoSpecularHighlights();
    bool IsEnviroLight();

    // Null for the spare states.
    vxLight const* PLight() const;
    // The light when Init found it at infinity, else null.
    vxLight const* FarLight() const { return m_infinite ? m_light : nullptr; }
    int LightIndex() const;

private:
    // Light indices are spread over the random table by about its size over the golden ratio, so that
    // the walks of different lights start far apart.
    static constexpr uint32_t kRandomStartStride = 10125;

    vxVector& DirTowardsState();
    // The sample count it will use, which may exceed n.
    int GenerateAreaSamples(int n);
    void CalculateAreaUV(vxVector const& d);
    vxFCol TraceAreaOpacity(vxVector const& p, vxVector const& t, unsigned char surfaces,
                            unsigned char atmosphere, int n);
    // The uncached parts of Intensity. The two shadowed parts are made in line in Intensity, their only
    // caller: a shadow ray saves the frames of two calls (some twenty instructions).
    vxFCol Unshadowed(vxVector const& p, bool onSurface);
    [[gnu::always_inline]] inline vxFCol Shadowed(vxFCol const& colour, vxVector const& p,
                                                  vxVector const& footprint, vxVector* normal);
    // The part of Shadowed that traces rays or reads shadow maps, for a light that casts shadows.
    [[gnu::always_inline]] inline vxFCol ShadowedByOccluders(vxFCol const& colour, vxVector const& p,
                                                             vxVector const& footprint);
    vxFCol EnviroSample(vxVector const& p, vxVector* normal, int kind, unsigned char surfaces,
                        unsigned char atmosphere);
    vxFCol PrePassSample(vxVector const& p, vxVector* normal, int kind, unsigned char surfaces,
                         unsigned char atmosphere, double probability);
    vxFCol FinalPassSample(vxVector const& p, vxVector* normal, int kind, unsigned char surfaces,
                           unsigned char atmosphere, double probability);
    // The next entry of the render's random table.
    double NextRandom();

    vxRenderState* m_renderState = nullptr;
    int32_t m_lightIndex = -1;
    // Made on the first lookup that needs them: most lights of most threads never do.
    std::unique_ptr<vxLightShadowMaps> m_shadowMaps;
    int32_t m_areaSampleCount = 0;
    double m_invAreaSampleCount = 0.0;
    vxVector m_areaU{0.0, 0.0, 0.0};
    vxVector m_areaV{0.0, 0.0, 0.0};
    int32_t m_radialStrata = 0;
    int32_t m_angularStrata = 0;
    double m_invRadial = 0.0;
    double m_invAngular = 0.0;
    bool m_infinite = false;
    // The effective soft-shadow flag.
    bool m_soft = false;
    vxVector m_position{0.0, 0.0, 0.0};
    vxVector m_direction{0.0, 0.0, 0.0};
    vxFCol m_white{1.0f, 1.0f, 1.0f};
    double m_radius = 1e-6;
    double m_invRadius = 1.0;
    double m_angularRadius = 3.14159265358979323846 / 180.0;
    double m_softRadius = 0.0;
    double m_softAngularRadius = 0.0;
    int32_t m_requestedAreaSamples = 0;
    bool m_resultCacheValid = false;
    vxFCol m_cachedResult{0.0f, 0.0f, 0.0f};
    vxVector m_cachedPosition{0.0, 0.0, 0.0};
    vxVector m_cachedFootprint{0.0, 0.0, 0.0};
    // Not owned; none for the spare states.
    vxLight* m_light = nullptr;
    // Running index into the render's random table. It starts from the light's index, so that a
    // render repeats exactly, while different lights start far apart in the table.
    uint32_t m_randomIndex = 0;
};
