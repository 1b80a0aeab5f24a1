#pragma once

#include "vxlib/scene/vxShader.h"

class vxAtomicIntegrator;
struct vxAtmosSample;

// A volume that acts along every ray segment: it drops samples into an integrator, which shades the
// samples of every volume of its list front to back.
class vxAtmosShader : public vxShader
{
public:
    // Leaves its own list even when deleted without PreDestroy: a render thread may keep that list
    // alive past the shader.
    ~vxAtmosShader() override;

    bool IsAtmosShader() const override;
    long Displace(vxRenderState& state) override;
    // Displace does nothing.
    uint32_t DisplacementReads() const override { return 0u; }
    bool HasDisplacement() override;
    bool HasShade() override;
    // Integrates this shader alone over the state's segment, from rayOrigin to position: 1 done, 0
    // when the state's depth or thread slot is out of range.
    long Shade(vxRenderState& state) override;

    // Adds the samples for the state's segment; gets back what it returned last time from this
    // integrator (none the first time) and returns the data to keep.
    virtual void* GenerateSamples(vxRenderState& state, vxAtomicIntegrator& integrator, void* data) = 0;
    // Writes the sample's colour, opacity and alpha; its transmittance holds what lies in front.
    virtual long ShadeSample(vxRenderState& state, vxAtmosSample& sample) = 0;
    virtual long FreeIntegrationData(vxAtomicIntegrator& integrator, void* data);
};
