#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxDestructionNotifier.h"
#include "vxlib/core/vxSort.h"
#include "vxlib/core/vxVector.h"

#include <cstdint>

class vxAtmosList;
class vxAtmosShader;
class vxRenderState;

// One sample of a volume on the current ray segment, filled jointly by the integrator and the shader
// that added it.
struct vxAtmosSample
{
    vxAtmosShader* shader;
    vxVector position;
    // Free for the shader between AddSample and ShadeSample; the integrator leaves them alone.
    uint32_t privateData[3];
    // Light sent along the ray, before attenuation by what lies in front.
    vxFCol colour;
    vxFCol opacity;
    vxFCol alpha;
    // Of everything in front of the sample.
    vxFCol transmittance;
};

// Gathers the samples of every shader of a list along one segment, shades them front to back and
// composites the result over the render state's colours. One per (thread slot, ray depth) of a list,
// so it is used by one thread only.
class vxAtomicIntegrator
{
public:
    static constexpr int kMaxSamples = 16384;

    explicit vxAtomicIntegrator(vxAtmosList* list);
    // Hands every shader's integration data back to it.
    ~vxAtomicIntegrator();
    vxAtomicIntegrator(vxAtomicIntegrator const&) = delete;
    vxAtomicIntegrator& operator=(vxAtomicIntegrator const&) = delete;

    // None once kMaxSamples are held; the shader must then skip the sample.
    vxAtmosSample* AddSample(vxAtmosShader* shader, vxVector const& position);

private:
    friend class vxAtmosList;

    void Shade(vxRenderState& state);

    vxAtmosList* m_list;
    // Entry i belongs to shader i of the list.
    void** m_data = nullptr;
    int32_t m_dataCount = 0;
    vxAtmosSample* m_samples = nullptr;
    vxTaggedSortElmt* m_order = nullptr;
    int32_t m_sampleCount = 0;
    bool m_warn = true;
};

// The atmosphere shaders that integrate together, observing each so that a destroyed shader leaves
// the list. Shared by all render threads; each thread uses only the integrators of its own slot.
// Shaders are added while the scene is built and removed on the main thread, never during a render.
class vxAtmosList : public vxDependant
{
public:
    static constexpr int kMaxShaders = 256;
    static constexpr int kMaxDepth = 16;

    vxAtmosList();
    ~vxAtmosList() override;
    vxAtmosList(vxAtmosList const&) = delete;
    vxAtmosList& operator=(vxAtmosList const&) = delete;

    // 0 for none.
    int Add(vxAtmosShader* shader);
    // Add, then the shader's chain of atmosphere inputs.
    int AddWithInputs(vxAtmosShader* shader);
    // 0 when the state's depth or thread slot is out of range, leaving its colours untouched.
    int Shade(vxRenderState& state);
    void OnDestructionNotifierPreDestroy(vxDestructionNotifier const* notifier) override;

private:
    friend class vxAtomicIntegrator;

    vxAtmosShader* m_shaders[kMaxShaders] = {};
    int32_t m_count = 0;
    // threadSlots * kMaxDepth entries, made on first use.
    vxAtomicIntegrator** m_integrators = nullptr;
    int32_t m_threadSlots = 0;
    int32_t m_slots = 0;
};
