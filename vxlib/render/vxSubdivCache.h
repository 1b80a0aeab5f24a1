#pragma once

// The ray cache is only ever used together with the subdivision cache it registers with.
#include "vxlib/render/vxRenderTri.h"
#include "vxlib/render/vxSceneCacheAccess.h"
#include "vxlib/render/vxSubdivArena.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

class vxScene;

// A recursive lock for one thread's subdivision cache, which that thread takes for every ray and
// other threads almost never: taking it costs one compare-and-swap, giving it back one store (the
// system's recursive mutex costs about eighty instructions a ray for the pair). A thread that finds
// it held by another yields until it is free.
class vxCacheMutex
{
public:
    vxCacheMutex() = default;
    vxCacheMutex(vxCacheMutex const&) = delete;
    vxCacheMutex& operator=(vxCacheMutex const&) = delete;

    // Inline: every ray takes it, and the call cost as much as the compare-and-swap.
    void lock()
    {
        if (m_oneThread || HeldHere())
            ++m_depth;
        else if (!TakeFree())
            WaitThenTake();
    }
    bool try_lock();
    // Only by the thread that holds it.
    void unlock()
    {
        if (--m_depth != 0 || m_oneThread)
            return;
        m_owner.store(nullptr, std::memory_order_relaxed);
        m_held.store(false, std::memory_order_release);
    }
    // Whether the calling thread holds it. Only this thread ever stores its own mark, and it takes the
    // mark out before it lets go.
    bool HeldHere() const
    {
        return m_oneThread ? m_depth > 0 : m_owner.load(std::memory_order_relaxed) == &threadMark;
    }
    // From here on only one thread at a time takes the lock (any other only after that thread's last
    // use, through a join or another lock), so it is a count of holds alone: a render thread's cache
    // took a locked compare-and-swap for every ray, which cost far more on many threads than on one.
    // Call while no one holds it.
    void KeepToOneThread() { m_oneThread = true; }
    bool OneThread() const { return m_oneThread; }

private:
    bool TakeFree()
    {
        bool expected = false;
        if (!m_held.compare_exchange_strong(expected, true, std::memory_order_acquire,
                                            std::memory_order_relaxed))
            return false;
        m_owner.store(&threadMark, std::memory_order_relaxed);
        m_depth = 1;
        return true;
    }
    // Out of line: another thread holds it, which is rare.
    void WaitThenTake();

    // An address that is the thread's alone while it runs. Only the library and its tests take the
    // lock, and they are loaded with the program, so the mark is reached without a lookup call;
    // constinit spares every use the call that would otherwise see to the mark's initialisation.
    [[gnu::tls_model("initial-exec")]] static constinit thread_local char threadMark;

    std::atomic<bool> m_held{false};
    // The holder's mark (an address that is its alone while it runs), null while free.
    std::atomic<void const*> m_owner{nullptr};
    // Written only by the holder.
    int m_depth = 0;
    // Set before the cache is shared with any thread and never cleared.
    bool m_oneThread = false;
};

// One render thread's store of micro-triangle trees: the root of every scene triangle a ray needed,
// with the pieces split below it, kept in blocks of kBlockSize records. Near full (90 % of the
// capacity), once no ray uses it, it is emptied in one sweep and refilled. Below that a keep limit
// bounds what stays between rays (or between rows of traced pixels): at the limit the trees used least
// recently are dropped, down to half of it, and their records are reused; the upper pieces that every
// ray passes through stay, so they are not split again each time the limit is reached.
//
// Every operation takes the recursive lock, which the ray tracer also holds around its own use of the
// cached trees; the flag readers only read atomics. BeginUse and EndUse bracket a ray that holds
// pointers into the cache, and FlushIfNeeded waits (releasing the mutex) until none does. A ray's
// begin and end take no lock unless the cache is due for emptying or a flush waits for it: every
// shadow ray brackets its use, and the lock and the wake-up were most of what bracketing cost.
//
// Every ray takes the mutex and counts its use, so the caches of different threads never share a
// cache line.
class alignas(64) vxSubdivCache
{
public:
    static constexpr int kBlockSize = 1000;
    static constexpr long kBytesPerMb = 1048576;

    // Roots are filed under the identity of their scene triangle record. The key holds a whole pointer,
    // so two scene triangles can never share one.
    using Key = uint64_t;
    static_assert(sizeof(uintptr_t) <= sizeof(Key), "a key must hold a pointer");
    static Key KeyOf(void const* sceneTriangle);

    // How many records sizeMb megabytes hold; computed in 64 bits, so no size wraps. Negative sizes hold
    // none.
    static int64_t CapacityFor(int sizeMb);

    // scene is not owned.
    vxSubdivCache(vxScene* scene, int sizeMb, bool preallocate);
    // Flushes without keeping the blocks; ray caches still registered are detached.
    ~vxSubdivCache();
    vxSubdivCache(vxSubdivCache const&) = delete;
    vxSubdivCache& operator=(vxSubdivCache const&) = delete;

    // Makes an emptied cache ready again (with preallocate, every block is allocated now). Always 1.
    long Initialise();
    // Without a parent, the root filed under key, made when there is none yet; with a parent, a new
    // record each time. Null when the cache is full or a block cannot be allocated.
    vxRenderTri* Allocate(Key key, vxRenderTri* parent);
    // The same for a half that its caller gives its whole shape at once (CopyShapeFrom, SetupSubTri):
    // made as vxRenderTri(kUnshapedHalf) makes one, so that the shape's bytes of a record landing in
    // cold memory are written once rather than cleared first.
    // Here: every split makes its halves through it. A cache kept to one thread that has a slot ready
    // (a free one, or the next one of a block made already) makes the half without the call and the
    // lock, which no other thread can hold.
    vxRenderTri* Allocate(Key key, vxRenderTri* parent, vxRenderTri::UnshapedHalf)
    {
        // A root is filled field by field from its scene triangle, which leaves some of its shape alone.
        if (!parent || !mutex.OneThread() || !initialised || count >= capacity) [[unlikely]]
            return AllocateRecord(key, parent, parent != nullptr);
        int64_t slot = used;
        if (!freeSlots.empty())
        {
            slot = freeSlots.back();
            freeSlots.pop_back();
        }
        else if (std::size_t const b = std::size_t(slot) / kBlockSize;
                 b < writtenBlocks && slot < int64_t(slotEpoch.capacity()) && slot < int64_t(UINT32_MAX))
        {
            slotEpoch.push_back(kNoEpoch);
            slotParent.push_back(-1);
            ++used;
        }
        else
            return AllocateRecord(key, parent, true);
        return FileHalf(::new (static_cast<void*>(Record(slot))) vxRenderTri(vxRenderTri::kUnshapedHalf), slot,
                        key, parent);
    }
    // The root filed under key, or null.
    vxRenderTri* Find(Key key);
    // Frees nothing: the space comes back only with the next flush.
    void Release(vxRenderTri* tri);
    // Destroys a half just made that nothing links to or lists yet (a split found it degenerate, or
    // found no room for its other half); its slot is the next one handed out. Any other record is left
    // alone.
    void Unallocate(vxRenderTri* tri);
    // Stamps the slot of a record of this cache with the current epoch, which is what it would be
    // stamped with at the next advance. Only the owning thread touches its pieces, grows the slot
    // table or flushes, so a ray touching every piece it passes takes no lock for it (nor a call), and
    // no record is read beyond the line that holds its slot. A free slot stays free.
    void Touched(vxRenderTri* tri)
    {
        if (tri)
        {
            uint64_t const slot = tri->cacheSlot;
            if (int64_t(slot) < used) [[likely]]
            {
                // Without a branch on the old stamp: a free slot keeps kNoEpoch.
                uint32_t& stamp = slotEpoch[std::size_t(slot)];
                stamp = stamp != kNoEpoch ? epoch : kNoEpoch;
            }
            tri->LRUUse(&recencyHead[0], &recencyHead[1]);
        }
    }
    // These three are here: every ray calls them, and they rarely need more than a count.
    void BeginUse()
    {
        if (mutex.OneThread())
            users.store(users.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        else
            ++users;
    }
    void EndUse()
    {
        // Its own thread waits for no use but its own, so no waiter is ever to be woken.
        if (mutex.OneThread())
        {
            if (int const n = users.load(std::memory_order_relaxed); n > 0)
                users.store(n - 1, std::memory_order_relaxed);
            return;
        }
        int n = users.load();
        while (n > 0 && !users.compare_exchange_weak(n, n - 1))
        {
        }
        if (n == 1 && waiting.load() > 0)
            NotifyIdle();
    }
    // At trunc(0.9 x capacity) records, or after an allocation found the cache full, waits until no ray
    // uses the cache; then flushes it if it has reached that count. Call it holding no use of this cache
    // and not holding its mutex, or it waits for itself.
    void FlushIfNeeded();
    // How many records the cache keeps between rays: once idle at this many it drops its least recently
    // used trees down to half as many, or to dropTo (for the row limit, a thirty-second fewer). A ray
    // may still fill it to its capacity, so no ray ever passes a piece for want of room it would have
    // had; only the time at which pieces are made again changes. Unlimited unless set.
    void SetKeepLimit(int64_t records);
    void SetKeepLimit(int64_t records, int64_t dropTo);
    int64_t KeepLimit();
    // The same between rows of traced pixels (and buckets) only, once no ray uses the cache. Unlimited
    // unless set. With giveBackPeaks the memory a row piled up above what stays goes back to the system
    // after the row, and what a bucket held beyond the limit when the next one starts: that costs a
    // page fault for each page written again, so only caches whose limit leaves no room for their
    // peaks should do it.
    void SetRowKeepLimit(int64_t records, bool giveBackPeaks = false);
    void FlushBetweenRows();
    // Before a bucket (or a band of one) with a row limit set: a new region's rows meet few of the trees
    // the last one's used, and keeping them would only add to what the new rows pile up.
    void FlushBetweenBuckets();
    // Both under one hold of the mutex, as a ray starts. Only a ray of the owning thread fills the
    // cache, so a flag found clear stays clear until this thread allocates again; and a flush
    // elsewhere waits for the use counted here.
    void FlushIfNeededAndBeginUse()
    {
        if (!due.load(std::memory_order_relaxed))
            BeginUse();
        else
            FlushThenBeginUse();
    }
    // Destroys every record handed out, last first, after clearing the rows of every registered ray
    // cache. The cache stays emptied until Initialise.
    void Flush(bool keepBlocks);
    bool AllocationFailed() const { return allocFailed.load(std::memory_order_relaxed); }
    bool IsFull() const { return full.load(std::memory_order_relaxed); }
    void RegisterRayCache(vxSceneCacheAccess* rayCache);
    void UnregisterRayCache(vxSceneCacheAccess* rayCache);

    // For a cache that one thread alone uses, as a render state's own: its lock and its count of uses
    // take no locked instruction from then on. Call before any use.
    void KeepToOneThread() { mutex.KeepToOneThread(); }
    vxCacheMutex& Mutex() { return mutex; }
    vxScene* PScene() const { return scene; }
    int SizeMb() const { return sizeMb; }
    int64_t Capacity();
    // Records handed out since the last flush and not dropped since.
    int64_t Count();
    int64_t FlushThreshold();
    // Entries of the block table, and how many of them hold memory.
    std::size_t BlockCount();
    std::size_t AllocatedBlockCount();
    int Users();
    // Advances once every few allocations while a keep limit is set; a record is as recent as the last
    // advance before a ray touched it. Ray caches stamp their rows with it.
    uint32_t Epoch() const { return epoch; }
    // The ray caches' rows that were filled before the epoch given are cleared before trees are dropped:
    // a row pins what it lists, since listing a record touches it (vxSceneCacheAccess::List) after the
    // row took the epoch, so no record is older than a row that lists it.
    static constexpr uint32_t kNoEpoch = 0;

private:
    void FlushThenBeginUse();
    // Wakes the threads waiting for the last use to end.
    void NotifyIdle();
    void FlushIfNeededLocked(std::unique_lock<vxCacheMutex>& lock);
    // With the lock held: until no ray uses the cache.
    void WaitUntilIdle(std::unique_lock<vxCacheMutex>& lock);
    struct RootIndex;

    // Makes block b (the arena is reserved with the first block); false when it lies beyond what the
    // system would reserve.
    bool MakeBlock(std::size_t b);
    // At the cache's first record: from the keep limits, which are set after the cache is made.
    void ReserveSlotTables();
    // The slot of a record of this cache, -1 for any other address.
    int64_t SlotOf(vxRenderTri const* tri) const;
    // Advances the epoch: the records touched since the last advance hold the one before.
    void Mark();
    // Drops the least recently used trees (and the rows that list them) until at most target records
    // remain where that can be done without dropping what the last epoch used.
    void Evict(int64_t target);
    // After a keep limit was reached, with no ray using the cache: down to target, or empty when the
    // trees in use alone reach the limit.
    void Shrink(int64_t limit, int64_t target);
    // Frees the slot; the caller files it with the free slots.
    void Destroy(vxRenderTri* tri, int64_t slot);
    // With no ray using the cache and a row limit that gives peaks back: moves the records of the
    // blocks above the count into free slots below, and gives those blocks' memory back to the system.
    // A row that piled up trees leaves its peak behind it rather than holding it until the bucket ends.
    void Compact();
    // After a shrink at the keep limit, with no ray using the cache, at the first and then at every few
    // such shrinks: gives back the memory of the pages that lie wholly in long runs of free slots above
    // those the cache refills before it reaches the limit again (never with preallocation). What a ray piles
    // up above the limit would otherwise stay with the cache to the end, on every thread at once; a slot
    // reused faults its page in again.
    void GiveBackFreeRuns();
    // Gives the memory of every block from block keep on back to the system (only when peaks are given
    // back, never with preallocation); the blocks stay allocated and read as zero when next written.
    void ReleaseBlocksFrom(std::size_t keep);
    // Prints the allocation message once until the next Initialise.
    void NoteAllocationFailure();
    vxRenderTri* Record(int64_t i) const { return reinterpret_cast<vxRenderTri*>(arena.Base()) + i; }

    // After the count, the capacity or the keep limit changed.
    void UpdateDue();
    // After either keep limit changed.
    void UpdateMarkEvery();
    vxRenderTri* AllocateRecord(Key key, vxRenderTri* parent, bool unshaped);
    // The rest of an allocation under a parent, for a record just made in its slot.
    vxRenderTri* FileHalf(vxRenderTri* tri, int64_t slot, Key key, vxRenderTri* parent)
    {
        // A split's parent is a record of this cache that knows its slot; anything else is looked up.
        int64_t const known = parent->cacheSlot;
        bool const mine =
            known < used && slotEpoch[std::size_t(known)] != kNoEpoch && Record(known) == parent;
        return File(tri, slot, key, parent, mine ? known : SlotOf(parent));
    }
    vxRenderTri* File(vxRenderTri* tri, int64_t slot, Key key, vxRenderTri* parent, int64_t parentSlot)
    {
        // Counted before it is filed, so that a flush destroys it whatever happens below.
        slotEpoch[std::size_t(slot)] = epoch;
        slotParent[std::size_t(slot)] = parentSlot;
        if (++count >= dueCount)
            due = true;
        tri->cached = true;
        tri->touched = true;
        tri->cacheSlot = uint32_t(slot);
        tri->sourceKey = key;
        tri->parent = parent;
        tri->LRUUse(&recencyHead[0], &recencyHead[1]);
        if (markEvery > 0 && ++allocationsSinceMark >= markEvery)
            Mark();
        return tri;
    }

    // Guards every field below except the atomics; kept to one thread, it only counts that thread's
    // holds, and users is that thread's alone.
    vxCacheMutex mutex;
    vxScene* scene;
    int sizeMb;
    bool preallocate;
    bool reportFailure = true;
    std::atomic<bool> allocFailed{false};
    std::atomic<bool> full{false};
    // Set whenever a ray's start may have to flush or shrink the cache; clear only when it need not.
    std::atomic<bool> due{false};
    // Records that make the cache due for a flush or a shrink as a ray starts.
    int64_t dueCount = 0;
    std::vector<vxSceneCacheAccess*> rayCaches;
    std::atomic<int> users{0};
    // Threads waiting for users to drop to 0, notified (under the mutex) when it does.
    std::atomic<int> waiting{0};
    std::condition_variable_any idle;
    // Records alive; slots handed out since the last flush, freed ones included.
    int64_t count = 0;
    int64_t used = 0;
    int64_t capacity = 0;
    // Per slot up to used: the epoch the record was last seen touched, kNoEpoch for a free slot.
    std::vector<uint32_t> slotEpoch;
    // Per slot: the slot of the parent the record was made under, -1 for none or one of no cache.
    std::vector<int64_t> slotParent;
    // Resized without clearing: an eviction writes every entry of the list it makes.
    template <typename T> struct UnclearedAllocator : std::allocator<T>
    {
        template <typename U> struct rebind
        {
            using other = UnclearedAllocator<U>;
        };
        UnclearedAllocator() = default;
        template <typename U> UnclearedAllocator(UnclearedAllocator<U> const&) noexcept {}
        template <typename U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
        template <typename U, typename... A> void construct(U* at, A&&... a)
        {
            ::new (static_cast<void*>(at)) U(std::forward<A>(a)...);
        }
    };
    std::vector<int64_t, UnclearedAllocator<int64_t>> freeSlots;
    uint32_t epoch = 1;
    int64_t allocationsSinceMark = 0;
    int64_t keepLimit = INT64_MAX;
    // What a shrink at the keep limit leaves, at most.
    int64_t keepDropTo = INT64_MAX / 2;
    int64_t rowKeepLimit = INT64_MAX;
    // Allocations from one advance of the epoch to the next, from the smaller limit; 0 while neither
    // is set. Kept with the limits, so that an allocation divides nothing.
    int64_t markEvery = 0;
    bool givesBackRowPeaks = false;
    // Shrinks at the keep limit so far; only some of them give free runs back.
    int64_t shrinksAtLimit = 0;
    // Every record lies in the arena, slot after slot; a block's entry is its start once it is made.
    vxSubdivArena arena;
    std::vector<vxRenderTri*> blocks;
    // Blocks from this one on hold no page written since they were last given back; every block below
    // it is made.
    std::size_t writtenBlocks = 0;
    std::unique_ptr<RootIndex> index;
    vxRenderTri* recencyHead[2] = {nullptr, nullptr};
    bool initialised = false;
};

// Here rather than with the ray cache: every gathered piece is listed, and the touch is the cache's.
inline bool vxSceneCacheAccess::List(int row, vxRenderTri* tri)
{
    if (unsigned(row) >= unsigned(kRows)) [[unlikely]]
        RowOutOfRange("List", row);
    vxRowList& list = rowTriangles[row];
    int& count = rowCount[row];
    std::size_t const at = std::size_t(std::max(count, 0));
    if (at >= list.size()) [[unlikely]]
        GrowRow(row, at);
    list[at] = tri;
    count = int(at) + 1;
    if (cache && tri->cached)
        cache->Touched(tri);
    return at == 0;
}
