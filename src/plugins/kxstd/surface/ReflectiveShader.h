#pragma once

#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxShader.h"

#include <memory>

struct vxIntersection;

// Scratch of one render thread: the jitter offsets survive from call to call until their count or
// spread changes. Owners may also tune the roughness of their own thread's record before a call.
struct ReflectiveThreadState
{
    std::unique_ptr<vxVector[]> reflectionJitter;
    std::unique_ptr<vxVector[]> refractionJitter;
    long jitterCount = -1;
    double jitterSoftness = -1.0;
    double detailScale = 1e-12;
    double detailScaleInverse = 1e12;
    double roughnessScale = 1.0;
    double roughnessOffset = 0.0;
    double normalBend = 0.5;
};

// A glossy, optionally transparent interface over what the input shaded: Fresnel-weighted reflection,
// refraction into the medium behind, and highlights from the lights.
class ReflectiveShader : public vxSurfaceShader
{
public:
    ReflectiveShader();
    ~ReflectiveShader() override;

    long Displace(vxRenderState& state) override;
    // Displace only hands on to the input.
    uint32_t DisplacementReads() const override { return InputDisplacementReads(); }
    bool DisplacesNothing() const override { return InputDisplacesNothing(); }
    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override;
    bool HasDisplacement() override;
    bool HasShade() override;
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }

    vxFCol TraceExternal(vxRenderState& state, vxVector const& from, vxVector const& to,
                         vxIntersection& intersection);
    vxFCol TraceInternal(vxRenderState& state, vxVector const& from, vxVector const& to,
                         vxIntersection& intersection);
    void ShadeSubsurface(vxRenderState& state, vxFCol& colour, vxVector const& entry,
                         vxIntersection const& intersection, bool);

    ReflectiveThreadState& ThreadState(int thread) { return m_threads[thread]; }

    vxFCol reflectivity;
    vxFCol reflectionTint;
    vxFCol transparency;
    double indexOfRefraction;
    unsigned char specularHighlights;
    long highlightModel;
    double highlightIntensity;
    double specularRoughness;
    double specularTweak;
    unsigned char rayTracedReflections;
    double reflectionSoftness;
    long numberOfSamples;

    // The medium behind the surface, set only by an owning node; a negative decay distance means none.
    double decayDistance = -1.0;
    vxFCol decayTint{0.0f, 0.0f, 0.0f};
    double volumeDensity = 0.0;
    vxFCol volumeColour{0.0f, 0.0f, 0.0f};
    vxShader* volumeDensityShader = nullptr;
    vxShader* volumeColourShader = nullptr;

private:
    vxDoubleHint m_refractionRange;
    vxDoubleHint m_intensityRange;
    vxDoubleHint m_roughnessRange;
    vxIntHint m_samplesRange;
    vxIntHint m_highlightMenu;
    std::unique_ptr<ReflectiveThreadState[]> m_threads;
};
