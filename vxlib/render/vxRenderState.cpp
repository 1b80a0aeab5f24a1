#include "vxlib/render/vxRenderState.h"

#include "vxlib/core/vxMersenneTwister.h"
#include "vxlib/render/vxRenderTri.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace
{
// States are normally made on the thread that drives a render, but nodes also make short-lived ones
// wherever they evaluate, so the table takes a lock anyway; it is touched once per state, never per
// sample.
std::mutex slotLock;
std::array<uint8_t, vxMaxThreads()> slotTaken{}; // guarded by slotLock

std::atomic<int> passCounter{0};

// The first free slot, marked taken. When every slot is taken the state shares slot 0 without marking
// it, and must then not give it back.
int TakeThreadSlot(bool& marked)
{
    std::lock_guard<std::mutex> guard(slotLock);
    for (std::size_t i = 0; i < slotTaken.size(); ++i)
        if (!slotTaken[i])
        {
            slotTaken[i] = 1;
            marked = true;
            return int(i);
        }
    marked = false;
    return 0;
}

void GiveThreadSlotBack(int slot)
{
    std::lock_guard<std::mutex> guard(slotLock);
    if (slot >= 0 && std::size_t(slot) < slotTaken.size())
        slotTaken[std::size_t(slot)] = 0;
}
} // namespace

int vxNextRenderPassId()
{
    return passCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

vxRenderState::vxRenderState(vxRender* renderer)
{
    render = renderer;
    bool marked = false;
    thread = TakeThreadSlot(marked);
    ownsThread = marked ? 1 : 0;
    renderPassId = vxNextRenderPassId();
    // The camera position of a render's view is copied here once views exist.
}

vxRenderState::vxRenderState(vxRenderState const& other) : vxRenderStateRecord(other)
{
    ownsIrradianceCaches = 0;
    ownsSubdivCache = 0;
    ownsSceneCacheAccess = 0;
    ownsMidPointTable = 0;
    ownsRand = 0;
    ownsLightStates = 0;
    ownsThread = 0;
}

vxRenderState& vxRenderState::operator=(vxRenderState const& other)
{
    if (this == &other)
        return *this;
    vxRenderStateRecord const mine = *this;
    vxRenderStateRecord::operator=(other);

    ownsIrradianceCaches = mine.ownsIrradianceCaches;
    ownsSubdivCache = mine.ownsSubdivCache;
    ownsSceneCacheAccess = mine.ownsSceneCacheAccess;
    ownsMidPointTable = mine.ownsMidPointTable;
    ownsRand = mine.ownsRand;
    ownsLightStates = mine.ownsLightStates;
    ownsThread = mine.ownsThread;

    // What this state owns stays its own: taking another state's pointer here would free that state's
    // resources twice and leak these. Restoring from a copy of this state changes nothing by it, and a
    // resource remade during a nested evaluation survives the restore.
    if (mine.ownsIrradianceCaches)
    {
        lightIrradianceCaches = mine.lightIrradianceCaches;
        atmosIrradianceCache = mine.atmosIrradianceCache;
    }
    if (mine.ownsSubdivCache)
        subdivCache = mine.subdivCache;
    if (mine.ownsSceneCacheAccess)
        sceneCacheAccess = mine.sceneCacheAccess;
    if (mine.ownsMidPointTable)
        midPointTable = mine.midPointTable;
    if (mine.ownsRand)
        rand = mine.rand;
    if (mine.ownsLightStates)
    {
        lightStates = mine.lightStates;
        lightCount = mine.lightCount;
    }
    if (mine.ownsThread)
        thread = mine.thread;
    return *this;
}

vxRenderState::~vxRenderState()
{
    if (ownsMidPointTable)
        delete midPointTable;
    if (ownsRand)
        delete rand;
    if (ownsThread)
        GiveThreadSlotBack(thread);
}

vxRenderContext::Context vxRenderState::RenderContext() const
{
    return render ? render->context : vxRenderContext::None;
}

vxRender* vxRenderState::PRender() const
{
    return render;
}

vxBucketRender* vxRenderState::PBucketRender() const
{
    return bucketRender;
}

int vxRenderState::Thread() const
{
    return thread;
}

int vxRenderState::RenderPassId() const
{
    return renderPassId;
}
