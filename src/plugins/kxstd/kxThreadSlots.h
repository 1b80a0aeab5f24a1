#pragma once

#include "vxlib/render/vxRender.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

// Per-render-thread working tables of one node, together with the node's settings they were built
// from. The main thread publishes a new settings snapshot on every parameter change; a render thread
// that finds its table built from an older snapshot rebuilds it itself on its next evaluation. So a
// change never frees or rewrites a table (or the settings) that another thread is still using: the
// old snapshot lives on in the slots that hold it until their threads move on.
//
// Settings must be immutable once published. Table is default-constructed, then prepared by the
// caller's build function from the settings.
template <class Settings, class Table> class kxThreadSlots
{
public:
    kxThreadSlots() : m_slots(new Slot[vxMaxThreads()]) {}
    kxThreadSlots(kxThreadSlots const&) = delete;
    kxThreadSlots& operator=(kxThreadSlots const&) = delete;

    // Main thread. Every table becomes stale; the tables themselves stay with their threads.
    void Publish(std::shared_ptr<Settings const> settings)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_current = std::move(settings);
        m_generation.fetch_add(1, std::memory_order_release);
    }

    // The snapshot that the next evaluation of any thread will use; null before the first Publish.
    std::shared_ptr<Settings const> Current() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_current;
    }

    struct View
    {
        Settings const* settings;
        Table* table;
    };

    // Render thread, with its render state's thread slot. Builds the slot's table when it has none or
    // when the settings changed since. Without published settings both are null.
    template <class Build> View ForThread(int slot, Build&& build)
    {
        Slot& s = m_slots[CheckedSlot(slot)];
        if (!s.table || s.generation != m_generation.load(std::memory_order_acquire))
        {
            {
                std::lock_guard<std::mutex> hold(m_lock);
                s.settings = m_current;
                s.generation = m_generation.load(std::memory_order_relaxed);
            }
            if (!s.settings)
                return {nullptr, nullptr};
            // Built aside, so that a table whose construction throws leaves the slot empty.
            s.table.reset();
            std::unique_ptr<Table> fresh(new Table);
            build(*s.settings, *fresh);
            s.table = std::move(fresh);
        }
        return {s.settings.get(), s.table.get()};
    }

    // True when the slot holds a table built from the current settings. Only meaningful while no
    // thread evaluates.
    bool HoldsCurrent(int slot) const
    {
        Slot const& s = m_slots[CheckedSlot(slot)];
        return s.table && s.generation == m_generation.load(std::memory_order_acquire);
    }

private:
    struct Slot
    {
        // Touched only by the thread that owns the slot (and by the destructor).
        uint64_t generation = 0;
        std::shared_ptr<Settings const> settings;
        std::unique_ptr<Table> table;
    };

    static int CheckedSlot(int slot)
    {
        // Every render state holds a slot below vxMaxThreads(); anything else is a bug in the caller.
        if (slot < 0 || unsigned(slot) >= vxMaxThreads())
        {
            std::fprintf(stderr, "kxThreadSlots: thread slot %d outside 0 .. %u\n", slot, vxMaxThreads() - 1);
            std::abort();
        }
        return slot;
    }

    std::unique_ptr<Slot[]> m_slots;
    // Guards m_current and the pairing of it with the generation that Publish gives it.
    mutable std::mutex m_lock;
    std::shared_ptr<Settings const> m_current;
    std::atomic<uint64_t> m_generation{0};
};
