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
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
// Render states are made on the thread that drives a render, by nodes wherever they evaluate, and on
// render threads once shadow-map buckets render nested, so their birth is locked. It happens once per
// state, never per sample.
struct vxStateBirth
{
    std::mutex lock;
    // Notified whenever a slot is given back while a state waits for one.
    std::condition_variable slotFreed;
    // States waiting for a slot. Guarded by lock.
    int waiting = 0;
    // Live states holding slot k; a slot is free at 0. Guarded by lock.
    std::array<uint16_t, vxMaxThreads()> holders{};
    // The thread that made the states holding slot k, which evaluate on it; none for a slot taken by a
    // fork, whose state serves a render thread. Guarded by lock.
    std::array<std::thread::id, vxMaxThreads()> maker{};
};

// Never destroyed, so that states destroyed during exit still find it.
vxStateBirth& Birth()
{
    static vxStateBirth* const birth = new vxStateBirth;
    return *birth;
}

std::atomic<int> passCounter{0};

int FirstFreeSlot(vxStateBirth const& birth)
{
    for (std::size_t i = 0; i < birth.holders.size(); ++i)
        if (!birth.holders[i])
            return int(i);
    return -1;
}

// The lowest slot held by states that this thread made and evaluates on; -1 when it holds none.
int OwnSlot(vxStateBirth const& birth)
{
    std::thread::id const self = std::this_thread::get_id();
    for (std::size_t i = 0; i < birth.maker.size(); ++i)
        if (birth.holders[i] && birth.maker[i] == self)
            return int(i);
    return -1;
}

bool EverySlotIsOwn(vxStateBirth const& birth)
{
    std::thread::id const self = std::this_thread::get_id();
    for (std::size_t i = 0; i < birth.maker.size(); ++i)
        if (birth.maker[i] != self)
            return false;
    return true;
}

// A slot indexes the per-thread tables of shaders and the ray counters, so states that evaluate on
// different threads at the same time must never share one. Each state takes the first free slot.
// While every slot is held:
// - a state for the calling thread shares the slot of the thread's own states, which evaluate on that
//   same thread, never at the same time as it;
// - a state forked for a render thread waits for another thread to give a slot back, except when the
//   forking thread holds every slot itself: nothing could come back then, and its own states sit idle
//   while it drives the render, so the fork shares the lowest of them;
// - a state for a thread that holds no slot waits.
int TakeThreadSlot(bool forRenderThread)
{
    vxStateBirth& birth = Birth();
    std::unique_lock<std::mutex> lock(birth.lock);
    int slot = FirstFreeSlot(birth);
    if (slot < 0 && (forRenderThread ? EverySlotIsOwn(birth) : OwnSlot(birth) >= 0))
    {
        slot = OwnSlot(birth);
        ++birth.holders[std::size_t(slot)];
        return slot;
    }
    if (slot < 0)
    {
        lock.unlock();
        vxOutWarning("All 256 render-state thread slots are in use; waiting for one to be given back");
        lock.lock();
        ++birth.waiting;
        birth.slotFreed.wait(lock, [&] { return (slot = FirstFreeSlot(birth)) >= 0; });
        --birth.waiting;
    }
    birth.holders[std::size_t(slot)] = 1;
    birth.maker[std::size_t(slot)] = forRenderThread ? std::thread::id() : std::this_thread::get_id();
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
        if (slot < 0 || std::size_t(slot) >= birth.holders.size() || !birth.holders[std::size_t(slot)])
            return;
        if (--birth.holders[std::size_t(slot)])
            return;
        birth.maker[std::size_t(slot)] = std::thread::id();
        if (birth.waiting == 0)
            return;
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
    thread = TakeThreadSlot(false);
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

// The state adds no members, so the record is the whole object and a block copy of it is exact.
static_assert(sizeof(vxRenderState) == sizeof(vxRenderStateRecord));
static_assert(std::is_trivially_copyable_v<vxRenderStateRecord>);

// Kept out of line: inlined, a copy of known size would be a string move again.
[[gnu::noinline]] void vxCopyBytes(void* to, void const* from, std::size_t bytes)
{
    std::memcpy(to, from, bytes);
}

vxRenderState& vxRenderState::operator=(vxRenderState const& other)
{
    if (this != &other)
        Restore(other);
    return *this;
}

// The ownership flags lie side by side, right after the first field, so that a restore copies around
// them instead of keeping them aside and writing them back.
constexpr std::size_t kOwnsBegin = offsetof(vxRenderStateRecord, ownsIrradianceCaches);
constexpr std::size_t kOwnsEnd = offsetof(vxRenderStateRecord, ownsThread) + sizeof(int);
static_assert(kOwnsBegin == sizeof(int) && kOwnsEnd == kOwnsBegin + 7 * sizeof(int));

void vxRenderState::Restore(vxRenderStateRecord const& saved)
{
    // Restoring from this state's own record changes nothing.
    if (&saved == this)
        return;
    // Only what this state owns is kept aside: a copy of the whole record would double the cost of
    // every restore, and every traced ray makes two.
    vxLightIrradianceCache* const myLightIrradianceCaches = lightIrradianceCaches;
    vxIrradianceCache* const myAtmosIrradianceCache = atmosIrradianceCache;
#ifdef __AVX2__
    // The subdivision cache, scene cache access, midpoint table and generator lie side by side, in
    // the order of their ownership flags, so that one blend keeps the owned ones.
#define VX_IN_TURN(type, first, field, k)                                                               \
    (offsetof(vxRenderStateRecord, field) == offsetof(vxRenderStateRecord, first) + (k) * sizeof(type))
    static_assert(VX_IN_TURN(int, ownsSubdivCache, ownsSceneCacheAccess, 1) &&
                      VX_IN_TURN(int, ownsSubdivCache, ownsMidPointTable, 2) &&
                      VX_IN_TURN(int, ownsSubdivCache, ownsRand, 3) &&
                      VX_IN_TURN(void*, subdivCache, sceneCacheAccess, 1) &&
                      VX_IN_TURN(void*, subdivCache, midPointTable, 2) &&
                      VX_IN_TURN(void*, subdivCache, rand, 3),
                  "each ownership flag lies in the order of its pointer");
#undef VX_IN_TURN
    __m256i const myCaches = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(&subdivCache));
#else
    vxSubdivCache* const mySubdivCache = subdivCache;
    vxSceneCacheAccess* const mySceneCacheAccess = sceneCacheAccess;
    vxMidPointTable* const myMidPointTable = midPointTable;
    vxMersenneTwister* const myRand = rand;
#endif
    vxLightState* const myLightStates = lightStates;
    int const myLightCount = lightCount;
    int const myThread = thread;

    initialised = saved.initialised;
    auto* const to = reinterpret_cast<unsigned char*>(static_cast<vxRenderStateRecord*>(this));
    auto const* const from = reinterpret_cast<unsigned char const*>(&saved);
    vxCopyBlock<sizeof(vxRenderStateRecord) - kOwnsEnd>(to + kOwnsEnd, from + kOwnsEnd);

    // What this state owns stays its own: taking another state's pointer here would free that state's
    // resources twice and leak these. Restoring from a copy of this state changes nothing by it, and a
    // resource remade during a nested evaluation survives the restore.
    if (ownsIrradianceCaches)
    {
        lightIrradianceCaches = myLightIrradianceCaches;
        atmosIrradianceCache = myAtmosIrradianceCache;
    }
#ifdef __AVX2__
    // The saved pointers where the flag is clear; read from the record, which the copy did not write.
    __m256i const unowned = _mm256_cvtepi32_epi64(_mm_cmpeq_epi32(
        _mm_loadu_si128(reinterpret_cast<__m128i const*>(&ownsSubdivCache)), _mm_setzero_si128()));
    __m256i const savedCaches = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(&saved.subdivCache));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(&subdivCache),
                        _mm256_blendv_epi8(myCaches, savedCaches, unowned));
#else
    if (ownsSubdivCache)
        subdivCache = mySubdivCache;
    if (ownsSceneCacheAccess)
        sceneCacheAccess = mySceneCacheAccess;
    if (ownsMidPointTable)
        midPointTable = myMidPointTable;
    if (ownsRand)
        rand = myRand;
#endif
    if (ownsLightStates)
    {
        lightStates = myLightStates;
        lightCount = myLightCount;
    }
    if (ownsThread)
        thread = myThread;
}

vxRenderState::~vxRenderState()
{
    // Only what the state owns needs a call: most states are made for a while and own nothing else.
    if (ownsIrradianceCaches)
        FreeIrradianceCaches();
    if (ownsSceneCacheAccess || ownsSubdivCache)
        FreeSceneCaches();
    Drop(midPointTable, ownsMidPointTable);
    Drop(rand, ownsRand);
    if (ownsLightStates)
        FreeLightStates();
    if (ownsThread)
        GiveThreadSlotBack(thread);
}

vxRenderState* vxRenderState::ForkForThread()
{
    ForkOwnParts();
    ForkCaches();
    return this;
}

void vxRenderState::ForkOwnParts()
{
    // A state forked without being copied first keeps the slot it holds.
    if (!ownsThread)
    {
        thread = TakeThreadSlot(true);
        ownsThread = 1;
    }
    ForkRand();
    ForkLightStates();
}

void vxRenderState::ForkCaches(bool midPoints)
{
    ForkSceneCache();
    if (midPoints)
        ForkDispCache();
    else
        DropDispCache();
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
