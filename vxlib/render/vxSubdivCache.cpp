#include "vxlib/render/vxSubdivCache.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/render/vxRenderTri.h"

#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index_container.hpp>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#ifdef __AVX2__
#include <immintrin.h>
#endif

constinit thread_local char vxCacheMutex::threadMark = 0;

void vxCacheMutex::WaitThenTake()
{
    while (!TakeFree())
        std::this_thread::yield();
}

bool vxCacheMutex::try_lock()
{
    if (m_oneThread || HeldHere())
    {
        ++m_depth;
        return true;
    }
    return TakeFree();
}

namespace
{
struct RootEntry
{
    vxRenderTri* tri;
    vxSubdivCache::Key key;
};

struct ByTri
{
};
struct ByKey
{
};

constexpr std::size_t kBlockBytes = sizeof(vxRenderTri) * vxSubdivCache::kBlockSize;
static_assert(alignof(vxRenderTri) <= vxSubdivArena::kHugePage &&
              sizeof(vxRenderTri) % alignof(vxRenderTri) == 0);

// The slot tables are reserved for up to this many slots at once; a larger cache grows them as it fills.
constexpr int64_t kReservedSlots = int64_t(1) << 22;

// Beyond its keep limit the slot tables are reserved for this part of it more.
constexpr int64_t kSlotRoomPart = 2;

// Free runs shorter than this stay: every call that gives pages back stops each thread of the render
// to drop its address translations, and refills fault them in again. Nearly all runs are below 1 MB;
// at 640x480 and 15 threads, from 512 kB on with every 8th shrink the frame's flushes fall from about
// 1,200 to 500 (giving back nothing: 450) for 2.5 MB more at the peak (nothing: 3 MB).
constexpr std::size_t kSmallestRunGivenBack = std::size_t(512) << 10;
// Only the first shrink at the keep limit and then every this many give back: a run piled up between
// give-backs stays free until the next.
constexpr int kShrinksPerGiveBack = 8;

// Epochs advance once this many allocations (an eighth of the keep limit, at least) have passed.
constexpr int64_t kEpochsPerLimit = 4;
} // namespace

// One entry per cached root, unique both by record and by key.
struct vxSubdivCache::RootIndex
    : boost::multi_index_container<
          RootEntry, boost::multi_index::indexed_by<
                         boost::multi_index::hashed_unique<
                             boost::multi_index::tag<ByTri>,
                             boost::multi_index::member<RootEntry, vxRenderTri*, &RootEntry::tri>>,
                         boost::multi_index::hashed_unique<
                             boost::multi_index::tag<ByKey>,
                             boost::multi_index::member<RootEntry, vxSubdivCache::Key, &RootEntry::key>>>>
{
};

bool vxSubdivCache::MakeBlock(std::size_t b)
{
    if (!arena.Base())
    {
        std::size_t const wanted = std::size_t((capacity + kBlockSize - 1) / kBlockSize);
        if (arena.Reserve(wanted * kBlockBytes, kBlockBytes) == 0)
            return false;
        // The trees a cache keeps fill its arena up to its keep limit in any render that needs the
        // limit, so whole huge pages there cost no memory the cache would not take anyway. A cache that
        // gives its row peaks back would only break them up again.
        int64_t const kept = std::min({keepLimit, rowKeepLimit, capacity});
        if (!givesBackRowPeaks && kept < INT64_MAX)
            arena.PreferHugePages(std::size_t(kept) * sizeof(vxRenderTri));
    }
    if ((b + 1) * kBlockBytes > arena.Size())
        return false;
    if (blocks.size() <= b)
        blocks.resize(b + 1, nullptr);
    blocks[b] = reinterpret_cast<vxRenderTri*>(arena.Base() + b * kBlockBytes);
    return true;
}

void vxSubdivCache::ReserveSlotTables()
{
    // Room for what the cache keeps and what a ray piles up above it (up to a fifth more at 15
    // threads), so that filling it rarely copies either table. Sized from the nominal capacity, the
    // tables of 15 threads took 10.5 MB where the slots they kept needed 1 MB.
    int64_t const kept = std::min(keepLimit, rowKeepLimit);
    int64_t const room = kept < capacity ? kept + kept / kSlotRoomPart : capacity;
    std::size_t const slots = std::size_t(std::clamp<int64_t>(room, 1, kReservedSlots));
    slotEpoch.reserve(slots);
    slotParent.reserve(slots);
}

vxSubdivCache::Key vxSubdivCache::KeyOf(void const* sceneTriangle)
{
    return Key(reinterpret_cast<uintptr_t>(sceneTriangle));
}

int64_t vxSubdivCache::CapacityFor(int megabytes)
{
    if (megabytes <= 0)
        return 0;
    return int64_t(megabytes) * kBytesPerMb / int64_t(sizeof(vxRenderTri));
}

vxSubdivCache::vxSubdivCache(vxScene* sceneIn, int megabytes, bool preallocateBlocks)
    : scene(sceneIn), sizeMb(megabytes), preallocate(preallocateBlocks)
{
    Initialise();
}

vxSubdivCache::~vxSubdivCache()
{
    std::lock_guard<vxCacheMutex> guard(mutex);
    try
    {
        Flush(false);
    }
    catch (std::out_of_range const& e)
    {
        // A ray cache row out of step; the blocks go with the cache all the same.
        vxOutError(e.what());
    }
    // A ray cache that outlives its subdivision cache must not reach back into it.
    for (vxSceneCacheAccess* rayCache : rayCaches)
    {
        rayCache->registered = false;
        rayCache->cache = nullptr;
    }
    rayCaches.clear();
}

void vxSubdivCache::NoteAllocationFailure()
{
    if (reportFailure)
    {
        vxError("Unable to allocate memory for subdiv cache. You may be able to avoid this error by reducing "
                "the size of the subdiv cache in your render settings.");
        reportFailure = false;
    }
    allocFailed = true;
}

long vxSubdivCache::Initialise()
{
    std::lock_guard<vxCacheMutex> guard(mutex);
    if (initialised)
        return 1;
    reportFailure = true;
    allocFailed = false;
    full = false;
    count = 0;
    used = 0;
    slotEpoch.clear();
    slotParent.clear();
    freeSlots.clear();
    allocationsSinceMark = 0;
    capacity = CapacityFor(sizeMb);
    if (preallocate)
    {
        std::size_t const wanted = std::size_t((capacity + kBlockSize - 1) / kBlockSize);
        // Grown block by block, so that a size beyond the machine fails at the first block it cannot
        // get rather than with one huge table.
        for (std::size_t b = 0; b < wanted; ++b)
        {
            if (b < blocks.size() && blocks[b])
                continue;
            if (!MakeBlock(b))
            {
                NoteAllocationFailure();
                break;
            }
        }
    }
    index = std::make_unique<RootIndex>();
    initialised = true;
    UpdateDue();
    return 1;
}

int64_t vxSubdivCache::SlotOf(vxRenderTri const* tri) const
{
    uintptr_t const address = reinterpret_cast<uintptr_t>(tri);
    uintptr_t const start = reinterpret_cast<uintptr_t>(arena.Base());
    if (!tri || !start || address < start || (address - start) % sizeof(vxRenderTri) != 0)
        return -1;
    uintptr_t const slot = (address - start) / sizeof(vxRenderTri);
    return slot < uintptr_t(used) && slotEpoch[std::size_t(slot)] != kNoEpoch ? int64_t(slot) : -1;
}

vxRenderTri* vxSubdivCache::Allocate(Key key, vxRenderTri* parent)
{
    return AllocateRecord(key, parent, false);
}

vxRenderTri* vxSubdivCache::AllocateRecord(Key key, vxRenderTri* parent, bool unshaped)
{
    std::lock_guard<vxCacheMutex> guard(mutex);
    if (!initialised)
        Initialise();
    if (!parent)
    {
        auto const& byKey = index->get<ByKey>();
        auto const found = byKey.find(key);
        if (found != byKey.end())
            return found->tri;
    }
    // Every slot fits a record's own slot field, so that every touch stamps the record's slot: a row
    // pins what it lists only through that stamp.
    if (count >= capacity || (freeSlots.empty() && used >= int64_t(UINT32_MAX)))
    {
        full = true;
        due = true;
        return nullptr;
    }

    // Slots of dropped trees first; without them slot = count, as blocks fill in order.
    bool const reused = !freeSlots.empty();
    int64_t const slot = reused ? freeSlots.back() : used;
    if (!reused)
    {
        std::size_t const b = std::size_t(slot / kBlockSize);
        if ((blocks.size() <= b || !blocks[b]) && !MakeBlock(b))
        {
            NoteAllocationFailure();
            full = true;
            due = true;
            return nullptr;
        }
        if (slotEpoch.capacity() == 0) [[unlikely]]
            ReserveSlotTables();
        slotEpoch.push_back(kNoEpoch);
        slotParent.push_back(-1);
        ++used;
        writtenBlocks = std::max(writtenBlocks, b + 1);
    }
    else
        freeSlots.pop_back();

    // Made as OnConstruct makes it (every field cleared, the measures -1), or unshaped.
    void* const where = static_cast<void*>(Record(slot));
    vxRenderTri* tri =
        unshaped ? ::new (where) vxRenderTri(vxRenderTri::kUnshapedHalf) : ::new (where) vxRenderTri;
    if (parent)
        return FileHalf(tri, slot, key, parent);
    File(tri, slot, key, nullptr, -1);
    index->insert(RootEntry{tri, key});
    return tri;
}

vxRenderTri* vxSubdivCache::Find(Key key)
{
    std::lock_guard<vxCacheMutex> guard(mutex);
    if (!initialised)
        return nullptr;
    auto const& byKey = index->get<ByKey>();
    auto const found = byKey.find(key);
    return found == byKey.end() ? nullptr : found->tri;
}

void vxSubdivCache::Release(vxRenderTri* tri)
{
    std::lock_guard<vxCacheMutex> guard(mutex);
    // A half given back has been unlinked from its parent: the parent filed for it no longer holds
    // it, and the eviction walks read the filed parent rather than the record.
    int64_t const slot = SlotOf(tri);
    if (slot < 0)
        return;
    int64_t& parentSlot = slotParent[std::size_t(slot)];
    if (parentSlot >= 0 && Record(parentSlot) != tri->parent)
        parentSlot = -1;
}

void vxSubdivCache::Unallocate(vxRenderTri* tri)
{
    std::lock_guard<vxCacheMutex> guard(mutex);
    int64_t const slot = SlotOf(tri);
    if (slot < 0 || !tri->parent || tri->child0 || tri->child1)
        return;
    Destroy(tri, slot);
    freeSlots.push_back(slot);
}

void vxSubdivCache::Mark()
{
    allocationsSinceMark = 0;
    ++epoch;
    // Never back to kNoEpoch; a wrap only makes every record look old once.
    if (epoch == kNoEpoch)
        epoch = 1;
}

void vxSubdivCache::Destroy(vxRenderTri* tri, int64_t slot)
{
    std::destroy_at(tri);
    slotEpoch[std::size_t(slot)] = kNoEpoch;
    --count;
}

void vxSubdivCache::Evict(int64_t target)
{
    Mark();
    uint32_t const last = epoch - 1;
    std::size_t const n = std::size_t(used);
    // A piece is as recent as its parent: rays that pass a parent use its children, and leaves are
    // tested without being touched.
    // A byte a slot holds its age and, above it, whether it stays: a bit vector's reads and writes
    // cost several instructions each, and every byte is written below, so none is cleared first.
    // Between them, whether the slot's own stamp is later than its parent's: only then can the parent
    // be older than the piece, while a parent at least as recent stays by its own age and walks up
    // itself.
    constexpr uint32_t kAges = 64;
    constexpr uint8_t kAhead = 0x40;
    constexpr uint8_t kKept = 0x80;
    auto const state = std::make_unique_for_overwrite<uint8_t[]>(n);
    std::vector<int64_t> byAge(kAges, 0);
    // From the slots' own tables alone: reading the records would cost a cache line or two each.
    std::size_t i = 0;
#ifdef __AVX2__
    // Eight slots at a time, each with its parent's stamp gathered (its own where it has none). A filed
    // parent is always live, since an eviction keeps what a kept piece hangs from, so none is forgotten
    // here. A free slot reads kAges - 1 and is counted apart, past the ages and those ahead of their
    // parents.
    std::vector<int64_t> byCode(3 * kAges, 0);
    __m256i const lastAll = _mm256_set1_epi32(int(last));
    __m256i const oldest = _mm256_set1_epi32(int(kAges - 1));
    __m256i const freeCode = _mm256_set1_epi32(int(2 * kAges));
    __m256i const aheadCode = _mm256_set1_epi32(kAhead);
    __m256i const steps = _mm256_setr_epi64x(0, 1, 2, 3);
    // The stamps of the parents of four slots from at.
    auto const upOf = [&](std::size_t at)
    {
        __m256i const parent = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(&slotParent[at]));
        __m256i const own = _mm256_add_epi64(_mm256_set1_epi64x(int64_t(at)), steps);
        __m256i const from =
            _mm256_blendv_epi8(parent, own, _mm256_cmpgt_epi64(_mm256_setzero_si256(), parent));
        return _mm256_i64gather_epi32(reinterpret_cast<int const*>(slotEpoch.data()), from, 4);
    };
    for (; i + 8 <= n; i += 8)
    {
        __m256i const up = _mm256_set_m128i(upOf(i + 4), upOf(i));
        __m256i const stamp = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(&slotEpoch[i]));
        __m256i const seen = _mm256_min_epu32(_mm256_max_epu32(stamp, up), lastAll);
        __m256i const age = _mm256_min_epu32(_mm256_sub_epi32(lastAll, seen), oldest);
        __m256i const isFree = _mm256_cmpeq_epi32(stamp, _mm256_setzero_si256());
        // A slot without a parent reads its own stamp as the parent's, and a free one is ahead of none.
        __m256i const behind = _mm256_cmpeq_epi32(_mm256_max_epu32(stamp, up), up);
        __m256i const code = _mm256_or_si256(
            _mm256_or_si256(_mm256_max_epu32(age, _mm256_and_si256(isFree, oldest)),
                            _mm256_and_si256(isFree, freeCode)),
            _mm256_andnot_si256(behind, aheadCode));
        // Each half's four codes in its lowest four bytes.
        __m256i const bytes = _mm256_packus_epi16(_mm256_packus_epi32(code, code), _mm256_setzero_si256());
        __m128i const low = _mm256_castsi256_si128(bytes);
        __m128i const high = _mm256_extracti128_si256(bytes, 1);
        // Each code taken out in one instruction, where a shift and a mask took two or three.
        ++byCode[unsigned(_mm_extract_epi8(low, 0))];
        ++byCode[unsigned(_mm_extract_epi8(low, 1))];
        ++byCode[unsigned(_mm_extract_epi8(low, 2))];
        ++byCode[unsigned(_mm_extract_epi8(low, 3))];
        ++byCode[unsigned(_mm_extract_epi8(high, 0))];
        ++byCode[unsigned(_mm_extract_epi8(high, 1))];
        ++byCode[unsigned(_mm_extract_epi8(high, 2))];
        ++byCode[unsigned(_mm_extract_epi8(high, 3))];
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&state[i]),
                         _mm_and_si128(_mm_unpacklo_epi32(low, high), _mm_set1_epi8(0x7f)));
    }
    for (uint32_t a = 0; a < kAges; ++a)
        byAge[a] = byCode[a] + byCode[a + kAges];
#endif
    for (; i < n; ++i)
    {
        uint32_t stamp = slotEpoch[i];
        if (stamp == kNoEpoch)
        {
            // Older than any age kept, so a free slot is never taken for one that stays.
            state[i] = uint8_t(kAges - 1);
            continue;
        }
        // The parent's slot as filed (Release forgets a parent that let go of the piece); a parent
        // gone is forgotten here, so the walks below follow only live ones.
        int64_t& p = slotParent[i];
        uint8_t ahead = 0;
        if (p >= 0)
        {
            uint32_t const up = slotEpoch[std::size_t(p)];
            if (up == kNoEpoch)
                p = -1;
            else if (stamp > up)
                ahead = kAhead;
            stamp = std::max(stamp, up);
        }
        uint32_t const age = std::min(last - std::min(stamp, last), kAges - 1);
        state[i] = uint8_t(age | ahead);
        ++byAge[age];
    }
    // The oldest go first, whole epochs at a time; what the last epoch used always stays.
    uint32_t keepAge = kAges - 1;
    int64_t kept = count;
    while (keepAge > 0 && kept > target)
    {
        kept -= byAge[keepAge];
        --keepAge;
    }
    if (keepAge == kAges - 1)
        return;

    for (vxSceneCacheAccess* rayCache : rayCaches)
        for (int r = 0; r < vxSceneCacheAccess::kRows; ++r)
            if (rayCache->rowCode[r] && last - std::min(rayCache->rowEpoch[r], last) > keepAge)
                rayCache->ClearRow(r);

    // What the rows left list is as recent as they are, so it stays by its age alone. A free slot
    // reads kAges - 1, above keepAge. A kept piece keeps the pieces it hangs from; a walk up from one
    // ends at the first piece marked already, which is either marked with all it hangs from or reads
    // no more than keepAge and has a walk of its own. A piece no later than its parent needs no walk:
    // the parent reads no more than the piece, so it has a walk of its own.
    auto const keepParents = [&](std::size_t at)
    {
        for (int64_t k = slotParent[at]; k >= 0 && !(state[std::size_t(k)] & kKept);
             k = slotParent[std::size_t(k)])
            state[std::size_t(k)] |= kKept;
    };
    auto& byTri = index->get<ByTri>();
    int64_t* listed = nullptr;
    // A piece filed under its parent is not read: whatever hangs from it goes too, and only a kept
    // parent is told, as its destruction would tell it.
    auto const drop = [&](std::size_t at)
    {
        if (slotEpoch[at] != kNoEpoch)
        {
            vxRenderTri* const tri = Record(int64_t(at));
            if (int64_t const p = slotParent[at]; p >= 0)
            {
                if (state[std::size_t(p)] & kKept)
                {
                    vxRenderTri* const up = Record(p);
                    if (up->child0 == tri || up->child1 == tri)
                    {
                        (up->child0 == tri ? up->child0 : up->child1) = nullptr;
                        up->splitting = false;
                    }
                }
                slotEpoch[at] = kNoEpoch;
                --count;
            }
            else
            {
                if (!tri->parent)
                    byTri.erase(tri);
                tri->child0 = nullptr;
                tri->child1 = nullptr;
                Destroy(tri, int64_t(at));
            }
        }
        *--listed = int64_t(at);
    };
    // Both walks skip what they leave alone 32 slots at a time where the machine compares as many bytes
    // at once; the pieces kept by their own age are marked so, a run at a time, before their walks.
    std::size_t at = 0;
#ifdef __AVX2__
    __m256i const young = _mm256_set1_epi8(char(keepAge));
    __m256i const mark = _mm256_set1_epi8(char(kKept));
    __m256i const notAhead = _mm256_set1_epi8(char(~kAhead));
    for (; at + 32 <= n; at += 32)
    {
        __m256i const bytes = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(&state[at]));
        __m256i const aged = _mm256_and_si256(bytes, notAhead);
        __m256i const stays = _mm256_cmpeq_epi8(_mm256_min_epu8(aged, young), aged);
        uint32_t m = uint32_t(_mm256_movemask_epi8(stays));
        if (m == 0)
            continue;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(&state[at]),
                            _mm256_or_si256(bytes, _mm256_and_si256(stays, mark)));
        // Each byte's kAhead moved up to its top bit.
        for (m &= uint32_t(_mm256_movemask_epi8(_mm256_slli_epi16(bytes, 1))); m != 0; m &= m - 1)
            keepParents(at + std::size_t(std::countr_zero(m)));
    }
#endif
    for (; at < n; ++at)
        if ((state[at] & ~kAhead) <= keepAge)
        {
            bool const ahead = state[at] & kAhead;
            state[at] |= kKept;
            if (ahead)
                keepParents(at);
        }
    // The lowest slots are reused first, so that the records in use stay together: the free list runs
    // from the highest slot down, filled from its end as the slots are passed in order. A free slot is
    // never kept.
    std::size_t gone = 0;
    at = 0;
#ifdef __AVX2__
    for (; at + 32 <= n; at += 32)
        gone += std::size_t(std::popcount(~uint32_t(
            _mm256_movemask_epi8(_mm256_loadu_si256(reinterpret_cast<__m256i const*>(&state[at]))))));
#endif
    for (; at < n; ++at)
        gone += !(state[at] & kKept);
    freeSlots.resize(gone);
    listed = freeSlots.data() + gone;
    at = 0;
#ifdef __AVX2__
    for (; at + 32 <= n; at += 32)
    {
        __m256i const bytes = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(&state[at]));
        for (uint32_t m = ~uint32_t(_mm256_movemask_epi8(bytes)); m != 0; m &= m - 1)
            drop(at + std::size_t(std::countr_zero(m)));
    }
#endif
    for (; at < n; ++at)
        if (!(state[at] & kKept))
            drop(at);
    if (listed != freeSlots.data())
        throw std::logic_error("vxSubdivCache::Evict: free list of " + std::to_string(gone) +
                               " slots filled " + std::to_string(freeSlots.data() + gone - listed));
}

void vxSubdivCache::Compact()
{
    // The records from cut on move into free slots below it, and the blocks from cut on give their
    // memory back: at least as many slots below cut are free as records lie above it, since
    // count <= cut.
    std::size_t const keep = std::size_t((count + kBlockSize - 1) / kBlockSize);
    int64_t const cut = int64_t(keep) * kBlockSize;
    int64_t const oldUsed = used;
    if (!givesBackRowPeaks || preallocate || oldUsed <= cut)
        return;
    int64_t above = 0;
    int64_t holes = 0;
    for (int64_t s = 0; s < oldUsed; ++s)
        if ((slotEpoch[std::size_t(s)] == kNoEpoch) == (s < cut))
            ++(s < cut ? holes : above);
    // Only with a count out of step with the slots.
    if (holes < above)
        return;
    // Each goes to the lowest free slot, byte for byte: a record's fields are plain values and links,
    // none into the record itself, and the slot it leaves is dropped without its destructor, which
    // would unlink it.
    std::vector<int64_t> movedTo(std::size_t(oldUsed - cut), -1);
    std::vector<int64_t> moved;
    int64_t hole = 0;
    for (int64_t s = cut; s < oldUsed; ++s)
    {
        if (slotEpoch[std::size_t(s)] == kNoEpoch)
            continue;
        while (slotEpoch[std::size_t(hole)] != kNoEpoch)
            ++hole;
        vxRenderTri* const to = Record(hole);
        std::memcpy(static_cast<void*>(to), static_cast<void const*>(Record(s)), sizeof(vxRenderTri));
        to->cacheSlot = uint32_t(hole);
        slotEpoch[std::size_t(hole)] = slotEpoch[std::size_t(s)];
        slotParent[std::size_t(hole)] = slotParent[std::size_t(s)];
        slotEpoch[std::size_t(s)] = kNoEpoch;
        movedTo[std::size_t(s - cut)] = hole;
        moved.push_back(s);
        ++hole;
    }
    // Where a record of a slot from cut on went; any other address stays.
    auto const now = [&](vxRenderTri* tri) -> vxRenderTri*
    {
        uintptr_t const address = reinterpret_cast<uintptr_t>(tri);
        uintptr_t const from = reinterpret_cast<uintptr_t>(Record(cut));
        if (address < from || address >= reinterpret_cast<uintptr_t>(Record(oldUsed)))
            return tri;
        int64_t const moves = movedTo[std::size_t((address - from) / sizeof(vxRenderTri))];
        return moves >= 0 ? Record(moves) : tri;
    };
    auto& byTri = index->get<ByTri>();
    for (int64_t const s : moved)
    {
        vxRenderTri* const old = Record(s);
        vxRenderTri* const tri = Record(movedTo[std::size_t(s - cut)]);
        tri->child0 = now(tri->child0);
        tri->child1 = now(tri->child1);
        tri->parent = now(tri->parent);
        // The neighbours that did not move, or moved before this record, still name its old place. A
        // parent outside the cache is not this record's to mend.
        if (vxRenderTri* const up = tri->parent; up && SlotOf(up) >= 0)
        {
            if (up->child0 == old)
                up->child0 = tri;
            if (up->child1 == old)
                up->child1 = tri;
        }
        for (vxRenderTri* const half : {tri->child0, tri->child1})
            if (half && half->parent == old)
                half->parent = tri;
        if (!tri->parent)
            if (auto const found = byTri.find(old); found != byTri.end())
                byTri.modify(found, [tri](RootEntry& entry) { entry.tri = tri; });
    }
    for (vxSceneCacheAccess* rayCache : rayCaches)
        for (int r = 0; r < vxSceneCacheAccess::kRows; ++r)
        {
            vxRowList& list = rayCache->rowTriangles[r];
            std::size_t const n = std::min(list.stored(), std::size_t(std::max(rayCache->rowCount[r], 0)));
            for (std::size_t k = 0; k < n; ++k)
                if (vxRenderTri*& entry = list[k])
                    entry = now(entry);
        }
    // The slots in use end after the last record; the filed parents follow the records that moved.
    int64_t last = std::min(cut, oldUsed);
    while (last > 0 && slotEpoch[std::size_t(last - 1)] == kNoEpoch)
        --last;
    used = last;
    slotEpoch.resize(std::size_t(used));
    slotParent.resize(std::size_t(used));
    for (int64_t& p : slotParent)
        if (p >= used)
            p = p >= cut && p < oldUsed && movedTo[std::size_t(p - cut)] >= 0 ? movedTo[std::size_t(p - cut)]
                                                                              : -1;
    freeSlots.clear();
    for (int64_t i = used; i-- > 0;)
        if (slotEpoch[std::size_t(i)] == kNoEpoch)
            freeSlots.push_back(i);
    ReleaseBlocksFrom(keep);
}

void vxSubdivCache::GiveBackFreeRuns()
{
    if (preallocate || shrinksAtLimit++ % kShrinksPerGiveBack != 0)
        return;
    // The free list runs from the highest slot down and is taken from its end. The lowest free slots,
    // which the cache fills again before it can reach its limit, keep their pages: given back, they
    // would only fault in again.
    std::size_t const refilled = std::size_t(std::max<int64_t>(keepLimit - count, 0));
    std::size_t const n = freeSlots.size() > refilled ? freeSlots.size() - refilled : 0;
    for (std::size_t i = 0; i < n;)
    {
        int64_t const high = freeSlots[i];
        int64_t low = high;
        while (++i < n && freeSlots[i] == low - 1)
            --low;
        std::size_t const from = std::size_t(low) * sizeof(vxRenderTri);
        std::size_t const to = std::size_t(high + 1) * sizeof(vxRenderTri);
        if (to - from >= kSmallestRunGivenBack)
            arena.GiveBack(from, to);
    }
}

void vxSubdivCache::ReleaseBlocksFrom(std::size_t keep)
{
    if (!givesBackRowPeaks || preallocate)
        return;
    if (keep < writtenBlocks)
        arena.GiveBack(keep * kBlockBytes, writtenBlocks * kBlockBytes);
    writtenBlocks = std::min(writtenBlocks, keep);
}

void vxSubdivCache::Shrink(int64_t limit, int64_t target)
{
    Evict(target);
    if (count >= limit)
    {
        Flush(true);
        Initialise();
    }
    UpdateDue();
}

void vxSubdivCache::UpdateDue()
{
    // trunc(0.9 x capacity), exactly.
    dueCount = std::min(capacity / 10 * 9 + capacity % 10 * 9 / 10, keepLimit);
    due = full || count >= dueCount;
}

void vxSubdivCache::UpdateMarkEvery()
{
    int64_t const limit = std::min(keepLimit, rowKeepLimit);
    markEvery = limit == INT64_MAX ? 0 : std::max<int64_t>(1, limit / kEpochsPerLimit);
}

void vxSubdivCache::WaitUntilIdle(std::unique_lock<vxCacheMutex>& lock)
{
    if (users.load() == 0)
        return;
    // Counted before users is read again, so that an EndUse dropping it to 0 sees this waiter.
    ++waiting;
    idle.wait(lock, [this] { return users.load() == 0; });
    --waiting;
}

void vxSubdivCache::NotifyIdle()
{
    // The waiter holds the lock from its last look at users until it sleeps, so taking the lock here
    // cannot slip the notification in between.
    std::lock_guard<vxCacheMutex> guard(mutex);
    idle.notify_all();
}

int64_t vxSubdivCache::FlushThreshold()
{
    std::lock_guard<vxCacheMutex> guard(mutex);
    // trunc(0.9 x capacity), exactly.
    return capacity / 10 * 9 + capacity % 10 * 9 / 10;
}

void vxSubdivCache::FlushIfNeeded()
{
    std::unique_lock<vxCacheMutex> lock(mutex);
    FlushIfNeededLocked(lock);
}

void vxSubdivCache::SetKeepLimit(int64_t records)
{
    SetKeepLimit(records, std::max<int64_t>(records, 1) / 2);
}

void vxSubdivCache::SetKeepLimit(int64_t records, int64_t dropTo)
{
    std::lock_guard<vxCacheMutex> guard(mutex);
    keepLimit = std::max<int64_t>(records, 1);
    keepDropTo = std::clamp<int64_t>(dropTo, 0, keepLimit - 1);
    UpdateMarkEvery();
    UpdateDue();
}

int64_t vxSubdivCache::KeepLimit()
{
    std::lock_guard<vxCacheMutex> guard(mutex);
    return keepLimit;
}

void vxSubdivCache::SetRowKeepLimit(int64_t records, bool giveBackPeaks)
{
    std::lock_guard<vxCacheMutex> guard(mutex);
    rowKeepLimit = std::max<int64_t>(records, 1);
    givesBackRowPeaks = giveBackPeaks;
    UpdateMarkEvery();
}

void vxSubdivCache::FlushBetweenBuckets()
{
    std::unique_lock<vxCacheMutex> lock(mutex);
    if (rowKeepLimit == INT64_MAX || count == 0)
        return;
    WaitUntilIdle(lock);
    Flush(true);
    Initialise();
    // The new rows soon fill as many records as the row limit again; the memory of the blocks beyond
    // goes back.
    ReleaseBlocksFrom(std::size_t((rowKeepLimit + kBlockSize - 1) / kBlockSize));
}

void vxSubdivCache::FlushBetweenRows()
{
    std::unique_lock<vxCacheMutex> lock(mutex);
    if (count < rowKeepLimit)
        return;
    WaitUntilIdle(lock);
    // The trees of the rows just traced mostly serve the next rows too, so only the oldest few go
    // (15 traced threads: 4 % less work than dropping a quarter).
    if (count >= rowKeepLimit)
        Shrink(rowKeepLimit, rowKeepLimit - rowKeepLimit / 32);
    Compact();
}

void vxSubdivCache::FlushIfNeededLocked(std::unique_lock<vxCacheMutex>& lock)
{
    int64_t const threshold = FlushThreshold();
    if (count < std::min(threshold, keepLimit) && !full)
    {
        UpdateDue();
        return;
    }
    WaitUntilIdle(lock);
    if (count >= threshold)
    {
        Flush(true);
        Initialise();
    }
    else if (count >= keepLimit)
    {
        Shrink(keepLimit, keepDropTo);
        GiveBackFreeRuns();
    }
    UpdateDue();
}

void vxSubdivCache::FlushThenBeginUse()
{
    std::unique_lock<vxCacheMutex> lock(mutex);
    FlushIfNeededLocked(lock);
    BeginUse();
}

void vxSubdivCache::Flush(bool keepBlocks)
{
    std::lock_guard<vxCacheMutex> guard(mutex);
    if (!initialised)
        return;
    for (vxSceneCacheAccess* rayCache : rayCaches)
        rayCache->ClearAllRows();
    // Every record goes, so none needs unlinking from another of the cache; slots reused after an
    // eviction may hold a piece before the piece it was split from. A piece filed under a parent of
    // the cache has nothing outside to unlink from, so its record is not read at all.
    for (int64_t i = used; i-- > 0;)
    {
        if (slotEpoch[std::size_t(i)] == kNoEpoch)
            continue;
        int64_t const p = slotParent[std::size_t(i)];
        if (p >= 0 && slotEpoch[std::size_t(p)] != kNoEpoch)
            continue;
        vxRenderTri* tri = Record(i);
        if (SlotOf(tri->parent) >= 0)
            tri->parent = nullptr;
        tri->child0 = nullptr;
        tri->child1 = nullptr;
        std::destroy_at(tri);
    }
    slotEpoch.clear();
    slotParent.clear();
    freeSlots.clear();
    used = 0;
    if (!keepBlocks)
    {
        blocks.clear();
        arena.Release();
        writtenBlocks = 0;
    }
    index.reset();
    count = 0;
    UpdateDue();
    recencyHead[0] = nullptr;
    recencyHead[1] = nullptr;
    initialised = false;
}

void vxSubdivCache::RegisterRayCache(vxSceneCacheAccess* rayCache)
{
    std::lock_guard<vxCacheMutex> guard(mutex);
    if (rayCache && std::find(rayCaches.begin(), rayCaches.end(), rayCache) == rayCaches.end())
        rayCaches.push_back(rayCache);
}

void vxSubdivCache::UnregisterRayCache(vxSceneCacheAccess* rayCache)
{
    std::lock_guard<vxCacheMutex> guard(mutex);
    rayCaches.erase(std::remove(rayCaches.begin(), rayCaches.end(), rayCache), rayCaches.end());
}

int64_t vxSubdivCache::Capacity()
{
    std::lock_guard<vxCacheMutex> guard(mutex);
    return capacity;
}

int64_t vxSubdivCache::Count()
{
    std::lock_guard<vxCacheMutex> guard(mutex);
    return count;
}

std::size_t vxSubdivCache::BlockCount()
{
    std::lock_guard<vxCacheMutex> guard(mutex);
    return blocks.size();
}

std::size_t vxSubdivCache::AllocatedBlockCount()
{
    std::lock_guard<vxCacheMutex> guard(mutex);
    return std::size_t(
        std::count_if(blocks.begin(), blocks.end(), [](vxRenderTri const* b) { return b != nullptr; }));
}

int vxSubdivCache::Users()
{
    return users.load();
}
