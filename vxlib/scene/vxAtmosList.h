#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxDestructionNotifier.h"
#include "vxlib/core/vxVector.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class vxAtmosList;
class vxAtmosShader;
class vxRenderState;
struct vxTaggedSortElmt;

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
// so it is used by one thread only and needs no lock.
class vxAtomicIntegrator
{
public:
    static constexpr int kMaxSamples = 16384;

    explicit vxAtomicIntegrator(vxAtmosList* list);
    // Hands every shader's integration data back to it, last shader first.
    ~vxAtomicIntegrator();
    vxAtomicIntegrator(vxAtomicIntegrator const&) = delete;
    vxAtomicIntegrator& operator=(vxAtomicIntegrator const&) = delete;

    // None once kMaxSamples are held (or the storage cannot be had); the shader must then skip the
    // sample.
    vxAtmosSample* AddSample(vxAtmosShader* shader, vxVector const& position);

private:
    friend class vxAtmosList;

    void Shade(vxRenderState& state);
    // Gives shader index's data back and moves the last shader's data into its place.
    void DropShaderData(int index, int last);
    void FreeData(int index);

    vxAtmosList* m_list;
    // Entry i belongs to shader i of the list; its size is the data count.
    std::vector<void*> m_data;
    std::unique_ptr<vxAtmosSample[]> m_samples;
    std::unique_ptr<vxTaggedSortElmt[]> m_order;
    int32_t m_sampleCount = 0;
    bool m_warn = true;
    // Set while Shade runs, so that a nested integration at the same depth is refused rather than
    // overwriting the samples in use.
    bool m_busy = false;
};

// The atmosphere shaders that integrate together, observing each so that a destroyed shader leaves
// the list. Shared by all render threads; each thread uses only the integrators of its own slot.
//
// m_gate keeps changes to the list (adding, removal of a destroyed shader) out while any thread
// integrates: integrations pass it together, a change alone, so a change made during a render waits
// for the integrations in progress and holds back new ones. A thread passes it once, at its outermost
// integration of this list, so that the integrations nested in a shader's own rays never queue behind
// a waiting change.
class vxAtmosList : public vxDependant
{
public:
    static constexpr int kMaxShaders = 256;
    static constexpr int kMaxDepth = 16;

    vxAtmosList();
    ~vxAtmosList() override;
    vxAtmosList(vxAtmosList const&) = delete;
    vxAtmosList& operator=(vxAtmosList const&) = delete;

    // 0 for none and when the list is full.
    int Add(vxAtmosShader* shader);
    // Add, then the shader's chain of atmosphere inputs. A shader added twice is held twice.
    int AddWithInputs(vxAtmosShader* shader);
    // 0 when the state's depth or thread slot is out of range, or its integrator is already busy on
    // this thread, leaving its colours untouched.
    int Shade(vxRenderState& state);
    // Takes out every entry of a shader that is being destroyed.
    void OnDestructionNotifierPreDestroy(vxDestructionNotifier const* notifier) override;

    // Main thread only, like the changes.
    int Count() const { return m_count; }
    vxAtmosShader* Shader(int i) const { return i >= 0 && i < m_count ? m_shaders[i] : nullptr; }
    // Any thread; a change made meanwhile may or may not be seen.
    bool Empty() const { return m_empty.load(std::memory_order_acquire); }

private:
    friend class vxAtomicIntegrator;

    // A shared lock that lets a waiting change in before new sharers, so that threads integrating
    // without pause cannot starve it. Not recursive either way. Each thread slot shares through its
    // own cache line, so integrations on many threads never write a common word.
    class Gate
    {
    public:
        explicit Gate(int slots);
        void lock();
        void unlock();
        void lock_shared(int slot);
        void unlock_shared(int slot);
        // How deep the slot's thread is inside integrations of the list; touched only by that thread.
        int32_t& Nesting(int slot) { return m_slots[slot].nesting; }

    private:
        bool NoSharers() const;

        struct alignas(64) Slot
        {
            std::atomic<int32_t> inside{0};
            int32_t nesting = 0;
        };
        std::unique_ptr<Slot[]> m_slots;
        int m_count;
        // Held from lock to unlock: one change at a time.
        std::mutex m_changes;
        std::mutex m_mutex;
        std::condition_variable m_opened;
        std::atomic<bool> m_changeWanted{false};
    };

    int AddLocked(vxAtmosShader* shader);
    void RemoveAt(int index);

    Gate m_gate;
    // Guarded by m_gate.
    vxAtmosShader* m_shaders[kMaxShaders] = {};
    int32_t m_count = 0;
    // Whether m_count is 0, readable outside m_gate: most scenes have no atmosphere, and every shaded
    // point and shadow ray asks.
    std::atomic<bool> m_empty{true};
    int32_t m_threadSlots = 0;
    int32_t m_slots = 0;
    // m_slots entries, (thread slot, depth) at thread * kMaxDepth + depth, made on first use. An entry
    // is made and used only by its slot's thread, inside m_gate with the other integrations; changes
    // reach them alone in m_gate.
    std::unique_ptr<std::unique_ptr<vxAtomicIntegrator>[]> m_integrators;
};
