/*
 * Integrates atmosphere shaders along a ray segment and lays the result over the colours in the
 * render state. vxAtmosList::Shade passes the gate, picks the integrator of the state's thread and
 * depth and runs it: the shaders add samples through AddSample, which are then ordered, shaded and
 * composited. Data that a shader keeps between integrations sits in each integrator at the
 * shader's index in the list, so changes to the list have to keep the two in step. Adding and
 * removing take the gate alone, which keeps them out of running integrations.
 */
#include "vxlib/scene/vxAtmosList.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxSort.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxAtmosShader.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <utility>

vxAtomicIntegrator::vxAtomicIntegrator(vxAtmosList* list) : m_list(list) {}

vxAtomicIntegrator::~vxAtomicIntegrator()
{
    // The two sizes can differ: a shader added since the last integration has no entry here yet.
    int const covered = std::min(static_cast<int>(m_data.size()), m_list ? m_list->m_count : 0);
    for (int i = covered - 1; i >= 0; --i)
        FreeData(i);
}

void vxAtomicIntegrator::FreeData(int index)
{
    void*& data = m_data[static_cast<std::size_t>(index)];
    vxAtmosShader* const shader = m_list->m_shaders[index];
    if (data && shader)
        shader->FreeIntegrationData(*this, data);
    // Cleared so that the same data is not handed back twice.
    data = nullptr;
}

vxAtmosSample* vxAtomicIntegrator::AddSample(vxAtmosShader* shader, vxVector const& position)
{
    if (!shader)
        return nullptr;
    if (!m_samples)
    {
        // Allocated once and reused, so that integrating never allocates after the first time.
        std::unique_ptr<vxAtmosSample[]> samples(new (std::nothrow) vxAtmosSample[kMaxSamples]);
        std::unique_ptr<vxTaggedSortElmt[]> order(new (std::nothrow) vxTaggedSortElmt[kMaxSamples]);
        // Both arrays are had before either is kept, so m_samples being set means that m_order is
        // too. A failed attempt is made again at the next sample.
        if (!samples || !order)
            return nullptr;
        vxFCol const black(0.0f, 0.0f, 0.0f);
        std::fill(
            samples.get(), samples.get() + kMaxSamples,
            vxAtmosSample{
                nullptr, vxVector(0.0, 0.0, 0.0), {0, 0, 0}, black, black, black, vxFCol(1.0f, 1.0f, 1.0f)});
        m_samples = std::move(samples);
        m_order = std::move(order);
    }
    if (m_sampleCount >= kMaxSamples)
        return nullptr;
    // The array does not grow or move, so pointers given out earlier in the integration stay
    // valid. The private data may still hold values from an earlier integration.
    vxAtmosSample& sample = m_samples[m_sampleCount++];
    sample.shader = shader;
    sample.position = position;
    return &sample;
}

void vxAtomicIntegrator::Shade(vxRenderState& state)
{
    // Whatever a shader throws, the next integration starts empty.
    struct Reset
    {
        vxAtomicIntegrator& integrator;
        ~Reset()
        {
            integrator.m_sampleCount = 0;
            integrator.m_busy = false;
        }
    } const reset{*this};
    m_busy = true;

    // For given opacities the final transmittance is the same product in any order, rounding
    // aside. Colour and alpha depend on order, since each sample is weighted by what lies in front
    // of it.
    bool const sorted = state.doLighting || state.doAlpha;
    int const count = m_list->m_count;
    // The list has changed length since the last integration. What the present shaders left here
    // is handed back and they start again from null; entries past the count were already emptied
    // by DropShaderData.
    if (static_cast<int>(m_data.size()) != count)
    {
        int const covered = std::min(static_cast<int>(m_data.size()), count);
        for (int i = 0; i < covered; ++i)
            FreeData(i);
        m_data.assign(static_cast<std::size_t>(count), nullptr);
    }

    for (int i = count - 1; i >= 0; --i)
    {
        vxAtmosShader* const shader = m_list->m_shaders[i];
        // The shader gets the pointer it returned last time, or null at first, and what it returns
        // now is kept for the next integration. A disabled shader's data stays as it is.
        if (shader && shader->IsEnabled())
            m_data[static_cast<std::size_t>(i)] =
                shader->GenerateSamples(state, *this, m_data[static_cast<std::size_t>(i)]);
    }

    int const samples = m_sampleCount;
    if (samples == 0)
        return;

    vxVector const segment = state.position - state.rayOrigin;
    // The key is the distance along the segment times the segment's length, which sorts like the
    // distance without a square root: on a segment of length 2, a sample 1.5 along it has key 3.
    for (int k = 0; k < samples; ++k)
        m_order[k] = vxTaggedSortElmt{static_cast<uint32_t>(k),
                                      (m_samples[k].position - state.rayOrigin).Dot(segment)};
    if (sorted)
        vxFastQSort<vxTaggedSortElmt>().Sort(m_order.get(), samples);

    vxFCol const black(0.0f, 0.0f, 0.0f);
    vxFCol const white(1.0f, 1.0f, 1.0f);
    vxFCol transmittance = white;
    vxFCol colour = black;
    vxFCol alpha = black;
    for (int n = 0; n < samples; ++n)
    {
        // Equal keys are in order. The warning is given once per integrator, not once per segment.
        if (sorted && m_warn && n > 0 && m_order[n - 1].key > m_order[n].key)
        {
            vxWarning("Atomic Integrator samples are not sorted correctly!");
            m_warn = false;
        }
        vxAtmosSample& sample = m_samples[m_order[n].tag];
        sample.colour = black;
        sample.opacity = black;
        sample.alpha = black;
        sample.transmittance = transmittance;
        sample.shader->ShadeSample(state, sample);
        // Two samples of opacity 0.5 with colours 0.4 and 0.8 give 0.4 + 0.5 * 0.8 = 0.8 and leave
        // a transmittance of 0.25.
        colour += transmittance * sample.colour;
        alpha += transmittance * sample.alpha;
        transmittance = transmittance * (white - sample.opacity);
    }

    // What the state held lies behind the samples and is dimmed by them: with transmittance 0.25
    // and gathered colour 0.8, a surface of 0.4 ends as 0.1 + 0.8 = 0.9, and an opacity of 0
    // becomes 0.75.
    state.finalColour = transmittance * state.finalColour + colour;
    state.finalAlpha = transmittance * state.finalAlpha + alpha;
    state.finalOpacity = white - transmittance * (white - state.finalOpacity);
}

// Has to run before the list moves its own entries, since FreeData looks the shader up by index.
// With index 1 and last 3, entry 1 is freed, entry 3 moves there and null stays behind, so a
// shader added later at 3 finds no foreign data.
void vxAtomicIntegrator::DropShaderData(int index, int last)
{
    int const size = static_cast<int>(m_data.size());
    if (index >= size)
        return;
    FreeData(index);
    if (index != last && last < size)
        m_data[static_cast<std::size_t>(index)] =
            std::exchange(m_data[static_cast<std::size_t>(last)], nullptr);
}

vxAtmosList::Gate::Gate(int slots) : m_slots(std::make_unique<Slot[]>(std::size_t(slots))), m_count(slots) {}

bool vxAtmosList::Gate::NoSharers() const
{
    for (int i = 0; i < m_count; ++i)
        if (m_slots[i].inside.load())
            return false;
    return true;
}

// A sharer marks its slot and then looks for a change; a change announces itself and then looks at
// the slots. Both sequentially consistent, so at least one of them sees the other.
void vxAtmosList::Gate::lock()
{
    // Held until unlock, so that a second change cannot have its flag cleared by the first. A
    // thread inside an integration of this list must not come here: it would wait for its own slot
    // to empty.
    m_changes.lock();
    std::unique_lock<std::mutex> guard(m_mutex);
    m_changeWanted.store(true);
    m_opened.wait(guard, [this] { return NoSharers(); });
}

void vxAtmosList::Gate::unlock()
{
    {
        // Cleared under the mutex, so that a sharer which has just tested the flag and is about to
        // sleep cannot miss the notification.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_changeWanted.store(false);
    }
    m_opened.notify_all();
    m_changes.unlock();
}

void vxAtmosList::Gate::lock_shared(int slot)
{
    std::atomic<int32_t>& inside = m_slots[slot].inside;
    for (;;)
    {
        inside.store(1);
        if (!m_changeWanted.load())
            return;
        // The mark is withdrawn before waiting, as the change may be waiting for this very slot,
        // and the change is woken to look again. After the wait the loop marks and tests afresh,
        // because another change may have arrived.
        inside.store(0);
        std::unique_lock<std::mutex> guard(m_mutex);
        m_opened.notify_all();
        m_opened.wait(guard, [this] { return !m_changeWanted.load(); });
    }
}

void vxAtmosList::Gate::unlock_shared(int slot)
{
    m_slots[slot].inside.store(0);
    // Leaving costs no lock unless a change is waiting. If the flag reads false, a change that
    // sets it later will find this slot already empty.
    if (m_changeWanted.load())
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_opened.notify_all();
    }
}

// The members are initialised in the order they are declared, so m_threadSlots and m_slots have to
// stay ahead of m_integrators, which is sized from them.
vxAtmosList::vxAtmosList()
    : m_gate(static_cast<int>(vxMaxThreads())), m_threadSlots(static_cast<int32_t>(vxMaxThreads())),
      m_slots(m_threadSlots * kMaxDepth),
      m_integrators(
          std::make_unique<std::unique_ptr<vxAtomicIntegrator>[]>(static_cast<std::size_t>(m_slots)))
{
}

vxAtmosList::~vxAtmosList()
{
    for (int i = m_count - 1; i >= 0; --i)
        m_shaders[i]->ForgetDependant(this);
    // The integrators still reach the shaders to hand their data back.
    for (int s = 0; s < m_slots; ++s)
        m_integrators[s].reset();
}

int vxAtmosList::Add(vxAtmosShader* shader)
{
    std::unique_lock<Gate> guard(m_gate);
    return AddLocked(shader);
}

// The caller holds m_gate alone. The gate is not recursive, so AddWithInputs calls this for each
// shader instead of Add.
int vxAtmosList::AddLocked(vxAtmosShader* shader)
{
    if (!shader)
        return 0;
    if (m_count >= kMaxShaders)
    {
        vxOutWarning("vxAtmosList::Add: the list is full, the atmosphere shader is left out");
        return 0;
    }
    m_shaders[m_count++] = shader;
    m_empty.store(false, std::memory_order_release);
    shader->RegisterDependant(this);
    return 1;
}

int vxAtmosList::AddWithInputs(vxAtmosShader* shader)
{
    std::unique_lock<Gate> guard(m_gate);
    int const added = AddLocked(shader);
    if (!added)
        return 0;
    // A chain that loops back would otherwise fill the list with copies of itself.
    std::vector<vxShader const*> chain{shader};
    // If A takes B as input and B takes A, A and B are added and the walk stops at the second A.
    // The result tells of the first shader alone, even when the list fills up before its inputs
    // are in.
    for (vxShader* input = shader->InputShader(); input && input->IsAtmosShader();
         input = input->InputShader())
    {
        if (std::find(chain.begin(), chain.end(), input) != chain.end())
            break;
        chain.push_back(input);
        if (!AddLocked(static_cast<vxAtmosShader*>(input)))
            break;
    }
    return added;
}

int vxAtmosList::Shade(vxRenderState& state)
{
    int const depth = state.depth;
    int const thread = state.thread;
    if (depth < 0 || depth >= kMaxDepth || thread < 0 || thread >= m_threadSlots)
        return 0;
    // Nothing to integrate: the state stays as it is, as it would through an empty integration.
    if (Empty())
        return 1;

    int32_t& nesting = m_gate.Nesting(thread);
    struct Nest
    {
        Gate& gate;
        int slot;
        int32_t& depth;
        ~Nest()
        {
            if (--depth == 0)
                gate.unlock_shared(slot);
        }
    };
    // A nested call skips the gate. With a change waiting, a second lock_shared would clear the
    // slot's mark and let the change in while the outer integration is still running.
    if (nesting == 0)
        m_gate.lock_shared(thread);
    // Counts this call in, and its destructor counts it out on each way from here, including the
    // busy return and an exception. The outermost call opens the gate again.
    Nest const nest{m_gate, thread, ++nesting};

    std::unique_ptr<vxAtomicIntegrator>& integrator = m_integrators[thread * kMaxDepth + depth];
    if (!integrator)
        integrator = std::make_unique<vxAtomicIntegrator>(this);
    if (integrator->m_busy)
        return 0;
    integrator->Shade(state);
    return 1;
}

void vxAtmosList::OnDestructionNotifierPreDestroy(vxDestructionNotifier const* notifier)
{
    std::unique_lock<Gate> guard(m_gate);
    vxAtmosShader* removed = nullptr;
    // Every entry goes, not just the first: a shader held twice would otherwise stay behind once it
    // is gone.
    for (int i = 0; i < m_count;)
    {
        if (static_cast<vxDestructionNotifier const*>(m_shaders[i]) != notifier)
        {
            ++i;
            continue;
        }
        removed = m_shaders[i];
        // RemoveAt fills the gap with the last entry, so i stays put and that entry is tested
        // next. In A, B, A with A destroyed, the last A moves to the front and is removed as well,
        // leaving B.
        RemoveAt(i);
    }
    if (removed)
        removed->ForgetDependant(this);
}

void vxAtmosList::RemoveAt(int index)
{
    int const last = m_count - 1;
    // The integrators go first, while m_shaders still has the old order that their data matches.
    // The last shader then takes the freed place, so a removal can change the order of the list.
    for (int s = 0; s < m_slots; ++s)
        if (vxAtomicIntegrator* integrator = m_integrators[s].get())
            integrator->DropShaderData(index, last);
    m_shaders[index] = m_shaders[last];
    m_shaders[last] = nullptr;
    --m_count;
    m_empty.store(m_count == 0, std::memory_order_release);
}
