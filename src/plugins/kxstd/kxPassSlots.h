#pragma once

#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

// What a node resolves alike for every point of a render pass (its links, its switches), kept per
// thread slot and found again when a pass begins or the node's parameters change: the finding costs
// more than many a point's work. Parameters and links change on the main thread, which counts the
// changes; each slot is read and written only by the state that holds it. A link that forwards to
// another node's, or whose target is deleted, changes without the node hearing of it: the slots rely on
// such edits beginning a new pass, as every edit of a rendered scene does.
template <class Record> class kxPassSlots
{
public:
    kxPassSlots() : m_slots(new Slot[vxMaxThreads()]) {}
    kxPassSlots(kxPassSlots const&) = delete;
    kxPassSlots& operator=(kxPassSlots const&) = delete;

    // Main thread, on every parameter change of the node.
    void Changed() { m_changes.fetch_add(1, std::memory_order_relaxed); }

    // The state's record, filled again by `find` when its pass or the node's parameters changed since.
    template <class Find> [[gnu::always_inline]] Record& For(vxRenderState const& state, Find&& find)
    {
        Slot& slot = m_slots[std::clamp(state.thread, 0, int(vxMaxThreads()) - 1)];
        uint32_t const changes = m_changes.load(std::memory_order_relaxed);
        if (slot.pass != state.renderPassId || slot.changes != changes)
        {
            find(slot.record);
            slot.pass = state.renderPassId;
            slot.changes = changes;
        }
        return slot.record;
    }

private:
    // Apart on its own cache line, as each slot is written by its own thread when a pass begins. Render
    // pass ids start at 1: a slot that has found nothing yet matches no pass.
    struct alignas(64) Slot
    {
        int pass = 0;
        uint32_t changes = 0;
        Record record;
    };

    std::unique_ptr<Slot[]> m_slots;
    std::atomic<uint32_t> m_changes{0};
};
