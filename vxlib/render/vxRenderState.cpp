#include "vxlib/render/vxRenderState.h"

#include "vxlib/core/vxMersenneTwister.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxRand.h"
#include "vxlib/render/vxRenderTri.h"
#include "vxlib/scene/vxView.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace
{
// Render states are made on the thread that drives a render, by nodes wherever they evaluate, and on
// render threads once shadow-map buckets render nested, so their birth is locked. It happens once per
// state, never per sample.
struct vxStateBirth
{
    std::mutex lock;
    // Notified whenever a slot is given back.
    std::condition_variable slotFreed;
    // Entry k is 1 while a live state holds slot k. Guarded by lock.
    std::array<uint8_t, vxMaxThreads()> slotTaken{};
};

// Never destroyed, so that states destroyed during exit still find it.
vxStateBirth& Birth()
{
    static vxStateBirth* const birth = new vxStateBirth;
    return *birth;
}

std::atomic<int> passCounter{0};

int FirstFreeSlot(vxStateBirth& birth)
{
    for (std::size_t i = 0; i < birth.slotTaken.size(); ++i)
        if (!birth.slotTaken[i])
            return int(i);
    return -1;
}

// The first free slot, marked taken. While every slot is held the caller waits: a slot indexes the
// per-thread tables of shaders and the ray counters, so two live states must never share one.
int TakeThreadSlot()
{
    vxStateBirth& birth = Birth();
    std::unique_lock<std::mutex> lock(birth.lock);
    int slot = FirstFreeSlot(birth);
    if (slot < 0)
    {
        lock.unlock();
        vxOutWarning("All 256 render-state thread slots are in use; waiting for one to be given back");
        lock.lock();
        birth.slotFreed.wait(lock, [&] { return (slot = FirstFreeSlot(birth)) >= 0; });
    }
    birth.slotTaken[std::size_t(slot)] = 1;
    return slot;
}

// The global generator has no lock of its own; states made on several threads draw from it in turn.
uint32_t NextSeed()
{
    std::lock_guard<std::mutex> guard(Birth().lock);
    return vxGlobalRand.Int();
}

void GiveThreadSlotBack(int slot)
{
    vxStateBirth& birth = Birth();
    {
        std::lock_guard<std::mutex> guard(birth.lock);
        if (slot < 0 || std::size_t(slot) >= birth.slotTaken.size())
            return;
        birth.slotTaken[std::size_t(slot)] = 0;
    }
    birth.slotFreed.notify_all();
}
} // namespace

int vxNextRenderPassId()
{
    return passCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

vxRenderState::vxRenderState(vxRender* renderer)
{
    render = renderer;
    thread = TakeThreadSlot();
    ownsThread = 1;
    renderPassId = vxNextRenderPassId();
    if (render && render->view)
        cameraPosition = render->view->Pos();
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
    FreeIrradianceCaches();
    FreeSceneCaches();
    Drop(midPointTable, ownsMidPointTable);
    Drop(rand, ownsRand);
    FreeLightStates();
    if (ownsThread)
        GiveThreadSlotBack(thread);
}

vxRenderState* vxRenderState::ForkForThread()
{
    // A state forked without being copied first keeps the slot it holds.
    if (!ownsThread)
    {
        thread = TakeThreadSlot();
        ownsThread = 1;
    }
    ForkSceneCache();
    ForkDispCache();
    ForkRand();
    ForkLightStates();
    return this;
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

void vxRenderState::ForkRand()
{
    Drop(rand, ownsRand);
    auto made = std::make_unique<vxMersenneTwister>();
    made->sgenrand(NextSeed());
    rand = made.release();
    ownsRand = 1;
}

uint32_t vxRenderState::RandInt()
{
    if (!rand)
        ForkRand();
    return rand->genrand();
}

float vxRenderState::RandFloat()
{
    return float(double(RandInt()) * 0x1p-32);
}

double vxRenderState::RandDouble()
{
    return double(RandInt()) / 4294967295.0;
}
