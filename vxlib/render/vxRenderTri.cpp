#include "vxlib/render/vxRenderTri.h"

#include "vxlib/core/vxGeometry.h"
#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/core/vxVectorLanes.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/render/vxSceneCacheAccess.h"
#include "vxlib/render/vxSubdivCache.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxShader.h"
#include "vxlib/scene/vxView.h"
#include "vxlib/scene/vxViewVisibility.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#if defined(__AVX__)
#include <immintrin.h>
#endif
#if defined(__AVX2__) && defined(__F16C__)
#define VX_ROW_SEARCH_HALVES 1
#endif
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__unix__)
#include <sys/mman.h>
#endif

namespace
{
// Counters of the ray cache that belong to the lazy split; the first two are the tracer's.
enum vxSubdivideStatistic
{
    kStatCalls = 2,
    kStatSpherePasses = 3,
    kStatSplits = 4,
    kStatReuses = 5,
    kStatCreations = 6,
};

// Room for a piece that a descent may make for the length of one call. It is made only when asked
// for: a record is large, and most calls make none (an empty std::optional costs a zeroed record).
class vxTempTri
{
public:
    vxTempTri() = default;
    ~vxTempTri()
    {
        if (m_made)
            Get().~vxRenderTri();
    }
    vxTempTri(vxTempTri const&) = delete;
    vxTempTri& operator=(vxTempTri const&) = delete;

    // Unshaped: SetupSubTri writes its whole shape before anything reads it.
    vxRenderTri& MakeHalf()
    {
        if (m_made)
            Get().~vxRenderTri();
        m_made = false;
        new (m_room) vxRenderTri(vxRenderTri::kUnshapedHalf);
        m_made = true;
        return Get();
    }
    vxRenderTri& Get() { return *std::launder(reinterpret_cast<vxRenderTri*>(m_room)); }
    vxRenderTri* operator->() { return &Get(); }
    vxRenderTri& operator*() { return Get(); }

private:
    alignas(vxRenderTri) unsigned char m_room[sizeof(vxRenderTri)];
    bool m_made = false;
};

void Count(vxSceneCacheAccess* rayCache, int which)
{
    // Statistics only: they wrap rather than overflow on a long render.
    if (rayCache)
        rayCache->statistics[which] = int(unsigned(rayCache->statistics[which]) + 1u);
}

// Count for a walk whose ray cache is known to be there: one that gathers a row (Descend checks) or one
// in a fixed frame (NextHitInFrame checks).
template <bool kCacheKnown> void CountIn(vxSceneCacheAccess* rayCache, int which)
{
    if constexpr (kCacheKnown)
        rayCache->statistics[which] = int(unsigned(rayCache->statistics[which]) + 1u);
    else
        Count(rayCache, which);
}

void CountMany(vxSceneCacheAccess* rayCache, int which, int n)
{
    if (rayCache && n > 0)
        rayCache->statistics[which] = int(unsigned(rayCache->statistics[which]) + unsigned(n));
}

double DisplacementTolerance(vxMaterial const* material)
{
    return material ? double(material->DisplacementTolerance()) : 0.0;
}

// A role that may displace has a shader (vxMaterial::GeometryMayDisplace), which a split calls as the
// material's dispatch would, without the call into the material and its test of the role.
[[gnu::always_inline]] inline void DisplaceBy(vxShader* shader, vxMaterial const& material,
                                              vxRenderState& state)
{
    state.material = const_cast<vxMaterial*>(&material);
    shader->Displace(state);
}

// Hash of an edge endpoint, computed from its geometry position alone so that every triangle that
// has the point agrees on it. The three coordinates go through the float arithmetic side by side in
// vector lanes (each lane rounds as a scalar would); out-of-range doubles become infinities
// before the conversion, which would be undefined for them.
constexpr float kEndOffset[3] = {1.234f, 1.76372f, 1.6436377f};
constexpr float kEndScale[3] = {0.34255365f, 0.7843543f, 0.9235252f};

uint32_t EndpointHash(vxVector const& g)
{
    typedef double vxDouble4 __attribute__((vector_size(32)));
    typedef float vxFloat4 __attribute__((vector_size(16)));
    typedef int32_t vxInt4 __attribute__((vector_size(16)));
    vxDouble4 const infinity = {INFINITY, INFINITY, INFINITY, INFINITY};
    // The fourth lane only fills the vector; its result is never read.
    vxDouble4 d = {g.x, g.y, g.z, g.z};
    d = d > double(FLT_MAX) ? infinity : d;
    d = d < -double(FLT_MAX) ? -infinity : d;
    vxFloat4 f = __builtin_convertvector(d, vxFloat4);
    f = (f + vxFloat4{kEndOffset[0], kEndOffset[1], kEndOffset[2], 0.0f}) *
        vxFloat4{kEndScale[0], kEndScale[1], kEndScale[2], 0.0f};
    vxInt4 const bits = reinterpret_cast<vxInt4>(f);
    return uint32_t(bits[0]) ^ uint32_t(bits[1]) ^ uint32_t(bits[2]);
}

// EndpointHash of both ends of an edge, lane by lane the same arithmetic: each end's three
// coordinates in one half of the lanes, so that both take one pass.
[[gnu::always_inline]] inline void PairHashes(vxVector const& a, vxVector const& b, uint32_t& ha,
                                              uint32_t& hb)
{
#ifdef __AVX2__
    __m256d const infinity = _mm256_set1_pd(INFINITY);
    __m256d const largest = _mm256_set1_pd(double(FLT_MAX));
    auto clamped = [&](vxVector const& g)
    {
        __m256d d = vxLoadThree(g);
        d = _mm256_blendv_pd(d, infinity, _mm256_cmp_pd(d, largest, _CMP_GT_OQ));
        d = _mm256_blendv_pd(d, -infinity, _mm256_cmp_pd(d, -largest, _CMP_LT_OQ));
        return _mm256_cvtpd_ps(d);
    };
    __m256 const offset = _mm256_setr_ps(kEndOffset[0], kEndOffset[1], kEndOffset[2], 0.0f, kEndOffset[0],
                                         kEndOffset[1], kEndOffset[2], 0.0f);
    __m256 const scale = _mm256_setr_ps(kEndScale[0], kEndScale[1], kEndScale[2], 0.0f, kEndScale[0],
                                        kEndScale[1], kEndScale[2], 0.0f);
    __m256i const bits = _mm256_castps_si256(
        _mm256_mul_ps(_mm256_add_ps(_mm256_set_m128(clamped(b), clamped(a)), offset), scale));
    // Within each half, lane 0 takes lanes 1 and 2 in.
    __m256i const h =
        _mm256_xor_si256(_mm256_xor_si256(bits, _mm256_srli_si256(bits, 4)), _mm256_srli_si256(bits, 8));
    ha = uint32_t(_mm_cvtsi128_si32(_mm256_castsi256_si128(h)));
    hb = uint32_t(_mm_cvtsi128_si32(_mm256_extracti128_si256(h, 1)));
#else
    ha = EndpointHash(a);
    hb = EndpointHash(b);
#endif
}

// The canonical order of two endpoints: by hash, and by position where two points hash alike, so
// that both triangles of an edge see the same first endpoint.
bool ComesAfter(uint32_t ha, vxVector const& a, uint32_t hb, vxVector const& b)
{
    if (ha != hb)
        return ha > hb;
    if (a.x != b.x)
        return a.x > b.x;
    if (a.y != b.y)
        return a.y > b.y;
    return a.z > b.z;
}

// Whether two points are the same to the bit (signed zeros and NaN included).
#ifdef __AVX2__
// b in lanes 0 to 2; a is read with the value after it, whose lane is not looked at.
[[gnu::always_inline]] inline __m256i SameBitsLanes(vxVector const& a, __m256d b)
{
    return _mm256_cmpeq_epi64(_mm256_loadu_si256(reinterpret_cast<__m256i const*>(&a.x)), _mm256_castpd_si256(b));
}
[[gnu::always_inline]] inline bool SameBits(vxVector const& a, __m256d b)
{
    return (_mm256_movemask_pd(_mm256_castsi256_pd(SameBitsLanes(a, b))) & 7) == 7;
}
#else
bool SameBits(vxVector const& a, vxVector const& b)
{
    return std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
           std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y) &&
           std::bit_cast<uint64_t>(a.z) == std::bit_cast<uint64_t>(b.z);
}
#endif

// Copies or clears N bytes in 32-byte blocks: the compiler makes a string instruction of a memcpy or
// memset this large, whose start-up costs more than a few hundred bytes take, and records are copied
// and cleared millions of times a frame.
typedef unsigned char vxBlock __attribute__((vector_size(32)));

[[gnu::always_inline]] inline void CopyBlock(unsigned char* to, unsigned char const* from)
{
    vxBlock b;
    std::memcpy(&b, from, sizeof b);
    std::memcpy(to, &b, sizeof b);
}

template <std::size_t... I>
[[gnu::always_inline]] inline void CopyBlocks(unsigned char* to, unsigned char const* from,
                                              std::index_sequence<I...>)
{
    (CopyBlock(to + I * sizeof(vxBlock), from + I * sizeof(vxBlock)), ...);
}

template <std::size_t N>
[[gnu::always_inline]] inline void CopyBytes(unsigned char* to, unsigned char const* from)
{
    constexpr std::size_t kBlocks = N / sizeof(vxBlock);
    constexpr std::size_t kDone = kBlocks * sizeof(vxBlock);
    CopyBlocks(to, from, std::make_index_sequence<kBlocks>());
    if constexpr (N > kDone)
        std::memcpy(to + kDone, from + kDone, N - kDone);
}

template <std::size_t... I>
[[gnu::always_inline]] inline void ClearBlocks(unsigned char* to, std::index_sequence<I...>)
{
    vxBlock const zero{};
    ((std::memcpy(to + I * sizeof(vxBlock), &zero, sizeof(vxBlock))), ...);
}

template <std::size_t N> [[gnu::always_inline]] inline void ClearBytes(unsigned char* to)
{
    constexpr std::size_t kBlocks = N / sizeof(vxBlock);
    constexpr std::size_t kDone = kBlocks * sizeof(vxBlock);
    ClearBlocks(to, std::make_index_sequence<kBlocks>());
    if constexpr (N > kDone)
        std::memset(to + kDone, 0, N - kDone);
}

// A midpoint's position and normals between the state and a table entry: from position to
// normalInTexture both keep them in one order, so they go over as one run of blocks, the rest on its own.
constexpr std::size_t kStateRun = offsetof(vxRenderStateRecord, position);
constexpr std::size_t kEntryRun = offsetof(vxMidPoint, position);
constexpr std::size_t kRunBytes = offsetof(vxMidPoint, normalInTexture) + sizeof(vxVector) - kEntryRun;
static_assert(offsetof(vxRenderStateRecord, normalInGeometry) - kStateRun ==
                      offsetof(vxMidPoint, normalInGeometry) - kEntryRun &&
                  offsetof(vxRenderStateRecord, smoothNormal) - kStateRun ==
                      offsetof(vxMidPoint, smoothNormal) - kEntryRun &&
                  offsetof(vxRenderStateRecord, normal) - kStateRun ==
                      offsetof(vxMidPoint, normal) - kEntryRun &&
                  offsetof(vxRenderStateRecord, positionInTexture) - kStateRun ==
                      offsetof(vxMidPoint, positionInTexture) - kEntryRun &&
                  offsetof(vxRenderStateRecord, normalInTexture) - kStateRun ==
                      offsetof(vxMidPoint, normalInTexture) - kEntryRun &&
                  kRunBytes == 6 * sizeof(vxVector),
              "the entry keeps the state's order of a point's position and normals");
static_assert(offsetof(vxMidPoint, endpoint) + sizeof(vxMidPoint::endpoint) == offsetof(vxMidPoint, madeFrom),
              "an end's fourth lane lands on the next end or the first blend");
static_assert(offsetof(vxMidPoint, madeFrom) + sizeof(vxMidPoint::madeFrom) == kEntryRun,
              "a blend's fourth lane lands on the point after the blends");

// A blended midpoint goes into the state from positionInGeometry on, one point after another.
constexpr std::size_t kBlendRun = offsetof(vxRenderStateRecord, positionInGeometry);
static_assert(kStateRun == kBlendRun + sizeof(vxVector) &&
                  offsetof(vxRenderStateRecord, normalInGeometry) == kBlendRun + 2 * sizeof(vxVector) &&
                  offsetof(vxRenderStateRecord, smoothNormal) == kBlendRun + 3 * sizeof(vxVector) &&
                  offsetof(vxRenderStateRecord, normal) == kBlendRun + 4 * sizeof(vxVector) &&
                  offsetof(vxRenderStateRecord, positionInTexture) == kBlendRun + 5 * sizeof(vxVector) &&
                  offsetof(vxRenderStateRecord, normalInTexture) == kBlendRun + 6 * sizeof(vxVector),
              "the state keeps a point's positions and normals one after another");

[[gnu::always_inline]] inline void PointToEntry(vxMidPoint& entry, vxRenderState const& state)
{
    CopyBytes<kRunBytes>(
        reinterpret_cast<unsigned char*>(&entry) + kEntryRun,
        reinterpret_cast<unsigned char const*>(static_cast<vxRenderStateRecord const*>(&state)) + kStateRun);
    entry.positionInGeometry = state.positionInGeometry;
}

[[gnu::always_inline]] inline void PointFromEntry(vxRenderState& state, vxMidPoint const& entry)
{
    CopyBytes<kRunBytes>(reinterpret_cast<unsigned char*>(static_cast<vxRenderStateRecord*>(&state)) +
                             kStateRun,
                         reinterpret_cast<unsigned char const*>(&entry) + kEntryRun);
    state.positionInGeometry = entry.positionInGeometry;
}

// Whether an entry's endpoints are q and p, by vxVector's == (a zero equals a zero of either sign, a
// not-a-number nothing): both in vector lanes, since a hit, a third of the splits, compared all six.
// The fourth lanes, the entry's next value against whatever q's and p's hold, are not looked at.
#ifdef __AVX2__
// q and p in lanes 0 to 2.
[[gnu::always_inline]] inline bool HoldsEnds(vxMidPoint const& entry, __m256d q, __m256d p)
{
    __m256d const same = _mm256_and_pd(_mm256_cmp_pd(q, _mm256_loadu_pd(&entry.endpoint[0].x), _CMP_EQ_OQ),
                                       _mm256_cmp_pd(p, _mm256_loadu_pd(&entry.endpoint[1].x), _CMP_EQ_OQ));
    return (_mm256_movemask_pd(same) & 7) == 7;
}
#endif

[[gnu::always_inline]] inline bool HoldsEnds(vxMidPoint const& entry, vxVector const& q, vxVector const& p)
{
#ifdef __AVX2__
    return HoldsEnds(entry, vxLoadThree(q), vxLoadThree(p));
#else
    return entry.endpoint[0] == q && entry.endpoint[1] == p;
#endif
}

// Pieces of the subdivision cache are made and touched only through it, under its lock.
vxRenderTri* CacheAllocateHalf(vxRenderState& state, uint64_t key, vxRenderTri* parent)
{
    return state.subdivCache ? state.subdivCache->Allocate(key, parent, vxRenderTri::kUnshapedHalf) : nullptr;
}

void CacheUnallocate(vxRenderState& state, vxRenderTri* tri)
{
    if (state.subdivCache)
        state.subdivCache->Unallocate(tri);
}

void CacheTouched(vxRenderTri::Descent const& d, vxRenderTri* tri)
{
    if (d.cache)
        d.cache->Touched(tri);
}

// Three plain assignments: a loop over corners becomes a library call per array, which costs more
// than the copy for pieces split millions of times a frame.
template <class T> void CopyThree(T* to, T const* from)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

bool ValidCorner(int k)
{
    return k >= 0 && k < 3;
}

vxMidPoint* TableEntry(vxRenderState& state, int32_t idA, int32_t idB)
{
    return state.midPointTable ? state.midPointTable->Entry(idA, idB) : nullptr;
}

// Share of the morphed midpoint that is pulled back to the flat midpoint: a piece just past its split
// threshold starts flat and takes on its displacement as the need grows.
double FlatShare(double need, double filter)
{
    if (!(filter > 0.0))
        return 0.0;
    double const ratio = need / filter;
#ifdef __SSE2__
    // The ratio held to [0, 1] without a branch: the minimum gives its second operand, 1, for a ratio
    // that is no number, whose share is then 0 as above 1; below 0 the share is 1. 1 - 0 is 1 for a
    // zero of either sign.
    __m128d const held = _mm_max_sd(_mm_min_sd(_mm_set_sd(ratio), _mm_set_sd(1.0)), _mm_setzero_pd());
    return 1.0 - _mm_cvtsd_f64(held);
#else
    if (std::isnan(ratio) || ratio > 1.0)
        return 0.0;
    if (ratio < 0.0)
        return 1.0;
    return 1.0 - ratio;
#endif
}

// Inline: a ray's split takes it twice a piece, and as a call it cost more than its own work.
[[gnu::always_inline]] inline void CornerMinMax(vxVector const screen[3], vxVector& lo, vxVector& hi)
{
#ifdef __AVX2__
    // The same bits in lanes: min(s, lo) takes s only where s < lo, as std::min(lo, s) does, and
    // max(s, hi) only where hi < s.
    __m256d low = vxLoadThree(lo);
    __m256d high = vxLoadThree(hi);
    for (int i = 0; i < 3; ++i)
    {
        __m256d const s = vxLoadCorner(screen, i);
        low = _mm256_min_pd(s, low);
        high = _mm256_max_pd(s, high);
    }
    vxStoreThree(&lo.x, low);
    vxStoreThree(&hi.x, high);
#else
    for (int i = 0; i < 3; ++i)
    {
        lo = vxVector(std::min(lo.x, screen[i].x), std::min(lo.y, screen[i].y), std::min(lo.z, screen[i].z));
        hi = vxVector(std::max(hi.x, screen[i].x), std::max(hi.y, screen[i].y), std::max(hi.z, screen[i].z));
    }
#endif
}

// Squared distance from p to the segment of the ray; invLengthSq = 1 / |direction|^2.
[[gnu::always_inline]] inline double SegmentDistanceSq(vxRay const& ray, vxVector const& p,
                                                       double invLengthSq)
{
    vxVector const fromOrigin = p - ray.origin;
    double const tau = fromOrigin.Dot(ray.direction) * invLengthSq;
    if (tau < 0.0)
        return fromOrigin.LengthSq();
    if (tau > 1.0)
        return (p - ray.End()).LengthSq();
    return (p - (ray.origin + ray.direction * tau)).LengthSq();
}
} // namespace

namespace
{
// At most this many free records are kept per thread (about 4 MB).
constexpr std::size_t kKeptRecords = 4096;

[[gnu::tls_model("initial-exec")]] thread_local bool ownerArmed = false;
// Set once the owner has given the thread's records back: later ones go straight to the system.
[[gnu::tls_model("initial-exec")]] thread_local bool freeClosed = false;

struct vxFreeRecordsOwner
{
    ~vxFreeRecordsOwner()
    {
        using namespace vxRenderTriRecords;
        freeClosed = true;
        vxFreeRecord* record = freeRecords;
        freeRecords = nullptr;
        freeRoom = 0;
        while (record)
        {
            vxFreeRecord* const next = record->next;
            ::operator delete(record, kRecordAlignment);
            record = next;
        }
    }
};
thread_local vxFreeRecordsOwner freeRecordsOwner;
} // namespace

namespace vxRenderTriRecords
{
[[gnu::tls_model("initial-exec")]] constinit thread_local vxFreeRecord* freeRecords = nullptr;
[[gnu::tls_model("initial-exec")]] constinit thread_local std::size_t freeRoom = 0;
} // namespace vxRenderTriRecords

namespace
{
void KeepRecord(void* record)
{
    using namespace vxRenderTriRecords;
    auto* const kept = static_cast<vxFreeRecord*>(record);
    kept->next = freeRecords;
    freeRecords = kept;
    --freeRoom;
}

// A freed record with no room known for it: the thread's first, which arms the owner (touching it
// makes sure the records are freed when the thread ends), or one the list is full or closed for.
// Out of line, so that keeping a record saves no registers.
[[gnu::noinline, gnu::cold]] void FreeRecordSlowly(void* record)
{
    if (!ownerArmed && !freeClosed)
    {
        ownerArmed = true;
        (void)&freeRecordsOwner;
        vxRenderTriRecords::freeRoom = kKeptRecords;
        KeepRecord(record);
        return;
    }
    ::operator delete(record, vxRenderTriRecords::kRecordAlignment);
}
} // namespace

void vxRenderTri::operator delete(void* record, std::size_t size) noexcept
{
    if (!record)
        return;
    if (vxRenderTriRecords::kKeepRecords && size == sizeof(vxRenderTri))
    {
        if (vxRenderTriRecords::freeRoom > 0) [[likely]]
            KeepRecord(record);
        else
            FreeRecordSlowly(record);
        return;
    }
    ::operator delete(record);
}

void* vxMidPointTable::operator new(std::size_t size)
{
#if defined(__unix__)
    // Straight from the system, fresh pages reading as zero. Made writable at once: a split reads an
    // entry before it fills it, and a page first read is the shared zero page, whose copy on the first
    // write flushes the translations of every core that runs one of the render's threads (15 threads:
    // about 1,500 such copies a render). Where the system cannot, the pages fault in as they are used.
    void* const table = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (table == MAP_FAILED)
        throw std::bad_alloc();
#ifdef MADV_POPULATE_WRITE
    madvise(table, size, MADV_POPULATE_WRITE);
#endif
#else
    void* const table = std::calloc(1, size);
    if (!table)
        throw std::bad_alloc();
#endif
    return table;
}

void vxMidPointTable::operator delete(void* table, std::size_t size) noexcept
{
#if defined(__unix__)
    if (table)
        munmap(table, size);
#else
    (void)size;
    std::free(table);
#endif
}

void vxMidPointTable::Clear()
{
    for (vxMidPoint& entry : entries)
        entry.valid = 0;
}

vxMidPointTable* vxMidPointTable::MakeEmpty()
{
    // The table is a plain aggregate, so the zeroed storage already holds one: every valid flag 0.
    static_assert(std::is_aggregate_v<vxMidPointTable> && std::is_trivially_destructible_v<vxMidPointTable>);
    return std::launder(static_cast<vxMidPointTable*>(operator new(sizeof(vxMidPointTable))));
}

vxRenderTri::vxRenderTri()
{
    OnConstruct();
}

// Every byte of a record costs pieces in the subdivision cache and memory in each thread's store of
// freed records; a new field should take the place of an old one or of padding. A whole number of
// cache lines keeps every record of the cache's line-aligned blocks starting on a line.
static_assert(sizeof(vxRenderTri) <= 896 && sizeof(vxRenderTri) % 64 == 0);
static_assert(offsetof(vxRenderTri, size) + sizeof(double) <= 64, "what a passing ray reads fills one line");

void vxRenderTri::OnConstruct()
{
    // Every field starts as zero bits (0.0, null, false) except the measures that read -1 until
    // taken: one block of stores instead of a store per field.
    static_assert(std::is_standard_layout_v<vxRenderTri> && std::is_trivially_copyable_v<vxVector> &&
                  std::is_trivially_copyable_v<vxFCol> && std::is_trivially_copyable_v<vxMaterial*>);
    ClearBytes<sizeof(vxRenderTri)>(reinterpret_cast<unsigned char*>(this));
    for (double& length : edgeLength)
        length = -1.0;
    boundRadius = -1.0;
    size = -1.0;
}

void vxRenderTri::CopyShapeFrom(vxRenderTri const& other)
{
    // The shape is the run of plain values from boundRadius to shadingFade: one block copy, a third
    // of what field by field costs.
    static_assert(std::is_standard_layout_v<vxRenderTri> && std::is_trivially_copyable_v<vxVector> &&
                  std::is_trivially_copyable_v<vxFCol>);
    constexpr std::size_t kShapeBegin = offsetof(vxRenderTri, boundRadius);
    constexpr std::size_t kShapeEnd = offsetof(vxRenderTri, shadingFade) + sizeof(shadingFade);
    static_assert(offsetof(vxRenderTri, child1) < kShapeBegin &&
                  kShapeBegin < offsetof(vxRenderTri, material) &&
                  offsetof(vxRenderTri, shadingFade) < offsetof(vxRenderTri, destroyed) &&
                  kShapeEnd <= offsetof(vxRenderTri, destroyed));
    if (&other == this)
        return;
    CopyBytes<kShapeEnd - kShapeBegin>(reinterpret_cast<unsigned char*>(this) + kShapeBegin,
                                       reinterpret_cast<unsigned char const*>(&other) + kShapeBegin);
}

void vxRenderTri::CopyPendingFrom(vxRenderTri const& other)
{
    OnConstruct();
    CopyShapeFrom(other);
    sourceKey = other.sourceKey;
    destroyed = other.destroyed;
    touched = other.touched;
    splitting = other.splitting;
    boundsFinal = other.boundsFinal;
    leaf = other.leaf;
}

vxVector vxRenderTri::Centroid() const
{
    return (finalPosition[0] + finalPosition[1] + finalPosition[2]) * (1.0 / 3.0);
}

void vxRenderTri::InitialDisplacement(vxRenderState& state)
{
    // As a split, a root calls only the roles whose shaders may move a point; with none, its corners stay
    // as they are and nothing goes through the state.
    bool const geometry = material && material->GeometryMayDisplace();
    bool const surface = material && material->SurfaceMayDisplace();
    if (!geometry && !surface)
        for (int k = 0; k < 3; ++k)
            position[k] = finalPosition[k] = geomPosition[k];
    else
    {
        state.SetTriCorners(geomPosition);
        for (int k = 0; k < 3; ++k)
        {
            state.positionInGeometry = geomPosition[k];
            state.position = geomPosition[k];
            state.positionInTexture = texturePosition[k];
            state.normalInGeometry = geomNormal[k];
            state.normalInTexture = textureNormal[k];
            state.smoothNormal = smoothNormal[k];
            state.normal = smoothNormal[k];
            if (geometry)
                DisplaceBy(material->GeometryDisplaceShader(), *material, state);
            if (surface)
                DisplaceBy(material->SurfaceDisplaceShader(), *material, state);
            position[k] = state.position;
            finalPosition[k] = state.position;
            texturePosition[k] = state.positionInTexture;
            geomNormal[k] = state.normalInGeometry;
            textureNormal[k] = state.normalInTexture;
            smoothNormal[k] = state.smoothNormal;
        }
    }
    if (state.render && state.render->view)
        state.render->view->WPos2SPos(finalPosition, viewPosition, screenPosition, 3);
    ComputeIntersectionParams(state);
}

namespace
{
#ifdef __AVX2__
// IntersectionParamsOf from the final corners in lanes 0 to 2, as the caller holds them.
template <bool kCentroid>
[[gnu::always_inline]] inline void IntersectionParamsFrom(vxRenderTri& t, vxCornerLanes const& c)
{
    // In vector lanes, lane by lane the arithmetic of vxVector's operators and of Centroid(). An edge
    // taken the other way round squares to the same bits.
    __m256d const n = vxCrossLanes(_mm256_sub_pd(c.c1, c.c0), _mm256_sub_pd(c.c2, c.c0));
    vxStoreThree(&t.planeNormal.x, vxNormalizedLanes(n));
    double lengths[4];
    _mm256_storeu_pd(lengths, _mm256_sqrt_pd(vxViewMeasure::EdgeLengthsSq(c)));
    t.size = std::max({lengths[0], lengths[1], lengths[2]});
    if constexpr (kCentroid)
        vxStoreThree(&t.centroid.x, _mm256_mul_pd(_mm256_add_pd(_mm256_add_pd(c.c0, c.c1), c.c2),
                                                  _mm256_set1_pd(1.0 / 3.0)));
    t.boundRadius = t.size * std::max(0.667, DisplacementTolerance(t.material));
}
#endif

// The body of ComputeIntersectionParams; a half set up for rays has the centroid already, which it
// takes with the same arithmetic.
template <bool kCentroid> [[gnu::always_inline]] inline void IntersectionParamsOf(vxRenderTri& t)
{
#ifdef __AVX2__
    IntersectionParamsFrom<kCentroid>(t, vxLoadCorners(t.finalPosition));
#else
    vxVector const& c0 = t.finalPosition[0];
    vxVector const& c1 = t.finalPosition[1];
    vxVector const& c2 = t.finalPosition[2];
    vxVector const n = (c1 - c0).Cross(c2 - c0);
    t.planeNormal = n * vxGuardedReciprocal(n.Length());
    t.size = std::max({(c0 - c1).Length(), (c1 - c2).Length(), (c2 - c0).Length()});
    if constexpr (kCentroid)
        t.centroid = (c0 + c1 + c2) * (1.0 / 3.0);
    t.boundRadius = t.size * std::max(0.667, DisplacementTolerance(t.material));
#endif
}
} // namespace

void vxRenderTri::ComputeIntersectionParams(vxRenderState const& /*state*/)
{
    IntersectionParamsOf<true>(*this);
}

uint32_t vxRenderTri::EndHash(vxVector const& g)
{
    return EndpointHash(g);
}

void vxRenderTri::EndHashes(vxVector const& a, vxVector const& b, uint32_t hashes[2])
{
    PairHashes(a, b, hashes[0], hashes[1]);
}

int32_t vxRenderTri::MidPointIdAt(vxVector const& g)
{
    return MidPointIdOfHash(vxViewMeasure::HashOfCorner(g));
}

void vxRenderTri::ComputeMidPoint(vxRenderState& state, vxView& view, int a, int b, double const& need,
                                  vxMaterial const& mat, double fraction)
{
    vxRender const* render = state.render;
    double const jitter = render ? render->microVertexJitter : 0.0;
    ComputeMidPoint(state, view, a, b, need, &mat, fraction, jitter, render ? render->randomTable : nullptr);
}

bool vxRenderTri::ComputeMidPoint(vxRenderState& state, vxView const& view, int a, int b, double need,
                                  vxMaterial const* mat, double fraction, double jitter,
                                  float const* randomTable)
{
    if (!ValidCorner(a) || !ValidCorner(b))
        return false;
    // The entry is read once the endpoints are ordered, which takes a while; its memory is asked for
    // now. The table is too large to stay in the processor's cache.
    vxMidPoint* entry = TableEntry(state, cornerId[a], cornerId[b]);
    if (entry)
    {
        __builtin_prefetch(entry);
        __builtin_prefetch(entry + 1);
    }
    return ComputeMidPoint(state, view, a, b, need, mat, fraction, jitter, randomTable, entry);
}

bool vxRenderTri::ComputeMidPoint(vxRenderState& state, vxView const& view, int a, int b, double need,
                                  vxMaterial const* mat, double fraction, double jitter,
                                  float const* randomTable, vxMidPoint*& entry)
{
    // Most splits go without jitter: the order of the edge's ends is then taken only where it changes
    // the point.
    if (jitter > 0.0 && randomTable)
        return MidPointFor<true>(state, view, a, b, need, mat, fraction, jitter, randomTable, entry);
    return MidPointFor<false>(state, view, a, b, need, mat, fraction, 0.0, nullptr, entry);
}

template <bool kMayJitter, bool kHitStaysInEntry>
inline bool vxRenderTri::MidPointFor(vxRenderState& state, vxView const& view, int a, int b,
                                     double const& need, vxMaterial const* mat, double fraction,
                                     double jitter, float const* randomTable, vxMidPoint*& entry)
{
    if (!ValidCorner(a) || !ValidCorner(b))
        return false;
    // The kept projection, read or written last, lies on the entries' last lines.
    if (entry)
    {
        __builtin_prefetch(&entry[0].screenPosition);
        __builtin_prefetch(&entry[1].screenPosition);
    }
    // Both triangles of an edge order its endpoints the same way, so they compute the same point
    // with the same arithmetic whichever of them asks first.
    int ka = a;
    int kb = b;
    double f = fraction;
    // Without jitter, the order weighs only where it changes the fraction or picks P among corners of
    // one id: a split at the middle of an edge whose ends have ids of their own, the most of them, comes
    // out the same to the bit either way and hashes nothing.
    bool ordered = true;
    if constexpr (!kMayJitter)
        ordered = f != 1.0 - f || cornerId[a] == cornerId[b];
    if (ordered)
    {
        uint32_t ha, hb;
        PairHashes(geomPosition[a], geomPosition[b], ha, hb);
        if (ComesAfter(ha, geomPosition[a], hb, geomPosition[b]))
        {
            std::swap(ka, kb);
            f = 1.0 - f;
        }
        if (jitter > 0.0 && randomTable)
        {
            uint32_t const slot = (ha + hb) % uint32_t(vxRender::kRandomTableSize);
            f += (double(randomTable[slot]) - 0.5) * jitter * 2.0 * std::min(f, 1.0 - f);
        }
    }

    // P is the endpoint with the larger corner id (the second on a tie), Q the other.
    int const p = cornerId[kb] >= cornerId[ka] ? kb : ka;
    int const q = p == kb ? ka : kb;
    double const wP = p == kb ? f : 1.0 - f;
    double const wQ = p == kb ? 1.0 - f : f;
#ifdef __AVX2__
    // The blends in vector lanes, lane by lane the arithmetic of vxVector's operators.
    __m256d const weightP = _mm256_set1_pd(wP), weightQ = _mm256_set1_pd(wQ);
    auto blendOf = [&](auto lanes, vxVector const* corners)
    {
        return _mm256_add_pd(_mm256_mul_pd(lanes(corners[p]), weightP),
                             _mm256_mul_pd(lanes(corners[q]), weightQ));
    };
    // The final corners are followed by the material's address, whose bits as a double are a subnormal
    // that the processor may multiply slowly: their fourth lanes are cleared.
    auto blendLanes = [&](vxVector const* corners)
    { return blendOf([](vxVector const& v) { return vxLoadThree(v); }, corners); };
    // The other corner arrays lie in one run of points from geomPosition to smoothNormal, the edge lengths
    // after it. No blend's fourth lane is read: each is stored as a whole block only where the next value
    // is written after it, and compared in three lanes. Plain loads, which the multiplications take in,
    // where a masked load is an instruction of its own.
    constexpr std::size_t kPointsBegin = offsetof(vxRenderTri, geomPosition);
    static_assert(offsetof(vxRenderTri, smoothNormal) == kPointsBegin + 21 * sizeof(vxVector) &&
                      offsetof(vxRenderTri, edgeLength) == kPointsBegin + 24 * sizeof(vxVector),
                  "the corner arrays blended with their next values have a double after them");
    auto blendAndNext = [&](vxVector const* corners)
    { return blendOf([](vxVector const& v) { return vxLoadThreeAndNext(v); }, corners); };
#else
    auto blend = [&](vxVector const* corners) { return corners[p] * wP + corners[q] * wQ; };
    auto blendInto = [&](vxVector& to, vxVector const* corners) { to = blend(corners); };
#endif

#ifdef __AVX2__
    // Taken first, so that the weights need not be kept across the displacement's calls; the inputs
    // the displacement would get decide a hit, bit for bit.
    __m256d flatPoint = blendLanes(finalPosition);
    __m256d const geomNormalBlend = blendAndNext(geomNormal);
    __m256d const smoothBlend = blendAndNext(smoothNormal);
    __m256d const texturePositionBlend = blendAndNext(texturePosition);
    __m256d const textureNormalBlend = blendAndNext(textureNormal);
    // The four blends' lanes compared at once and their answers joined before one test: a hit's ends
    // nearly always come with its blends, and each blend's test and branch of its own cost more.
    auto madeFromThese = [&](vxMidPoint const& held)
    {
        auto same = [&held](int k, __m256d blend) { return SameBitsLanes(held.madeFrom[k], blend); };
        __m256i const all = _mm256_and_si256(_mm256_and_si256(same(0, geomNormalBlend), same(1, smoothBlend)),
                                             _mm256_and_si256(same(2, texturePositionBlend),
                                                              same(3, textureNormalBlend)));
        return (_mm256_movemask_pd(_mm256_castsi256_pd(all)) & 7) == 7;
    };
#else
    vxVector const madeFrom[4] = {blend(geomNormal), blend(smoothNormal), blend(texturePosition),
                                  blend(textureNormal)};
    auto madeFromThese = [&](vxMidPoint const& held)
    { return std::memcmp(held.madeFrom, madeFrom, sizeof madeFrom) == 0; };
#endif
    // A displacement that reads the splitting piece's corners makes another point for the other side
    // of the edge; taking that side's point would make the image depend on which side split first.
    static_assert(vxMidPointTable::kWays == 2);
    vxMidPoint* const set = entry;
    bool const looks = set && !(mat && (mat->DisplacementReads() & vxReadsCorners));
#ifdef __AVX2__
    // A split in place nearly always has an entry to test: the ends are read once for both entries of
    // its set, with the values after them, which are not looked at. Other splits read them only where
    // they test an entry.
    [[maybe_unused]] __m256d endQ, endP;
    if constexpr (kHitStaysInEntry)
    {
        endQ = vxLoadThreeAndNext(geomPosition[q]);
        endP = vxLoadThreeAndNext(geomPosition[p]);
    }
#endif
    auto holdsEnds = [&](vxMidPoint const& way)
    {
#ifdef __AVX2__
        if constexpr (kHitStaysInEntry)
            return HoldsEnds(way, endQ, endP);
#endif
        return HoldsEnds(way, geomPosition[q], geomPosition[p]);
    };
    // An entry of another edge nearly always differs in its first end's x, which one comparison of a
    // value already at hand tells before the flag and the six coordinates are read.
#ifdef __AVX2__
    double const endQx = kHitStaysInEntry ? _mm256_cvtsd_f64(endQ) : geomPosition[q].x;
#else
    double const endQx = geomPosition[q].x;
#endif
    auto holds = [&](vxMidPoint const& way)
    { return way.endpoint[0].x == endQx && way.valid == 1 && holdsEnds(way) && madeFromThese(way); };
    bool hit = false;
    if (looks && holds(set[0]))
        hit = true;
    else if (looks && holds(set[1]))
    {
        entry = &set[1];
        hit = true;
    }
    else if (set)
    {
        // Where a new midpoint goes: an entry that is free or done with, else the older of the two.
        auto free = [](vxMidPoint const& way) { return way.valid != 1 || way.taken != 0; };
        entry = free(set[0]) ? &set[0] : free(set[1]) ? &set[1] : &set[set[0].newer == 0 ? 1 : 0];
    }
    // The entry that holds this midpoint once it is made, if any.
    vxMidPoint* holder = hit ? entry : nullptr;
    if (hit)
        entry->taken = 1;
    if (hit && !kHitStaysInEntry)
        PointFromEntry(state, *entry);
    else if (!hit)
    {
        static_assert(sizeof state.triCorners == sizeof position);
        CopyBytes<sizeof position>(reinterpret_cast<unsigned char*>(state.triCorners),
                                   reinterpret_cast<unsigned char const*>(position));
#ifdef __AVX2__
        // In the state's order, each point as a whole block whose fourth lane lands on the field after it
        // before that is written; the last as three lanes.
        unsigned char* const run =
            reinterpret_cast<unsigned char*>(static_cast<vxRenderStateRecord*>(&state)) + kBlendRun;
        auto put = [&](std::size_t k, __m256d v)
        { _mm256_storeu_pd(reinterpret_cast<double*>(run + k * sizeof(vxVector)), v); };
        __m256d const g = blendAndNext(geomPosition);
        put(0, g);
        put(1, g);
        put(2, geomNormalBlend);
        put(3, smoothBlend);
        put(4, smoothBlend);
        put(5, texturePositionBlend);
        vxStoreThree(reinterpret_cast<double*>(run + 6 * sizeof(vxVector)), textureNormalBlend);
#else
        blendInto(state.positionInGeometry, geomPosition);
        state.position = state.positionInGeometry;
        state.positionInTexture = madeFrom[2];
        state.normalInGeometry = madeFrom[0];
        state.normalInTexture = madeFrom[3];
        state.smoothNormal = madeFrom[1];
        state.normal = state.smoothNormal;
#endif
        // The ends and blends go to the entry before the displacement, rather than being saved and
        // restored around its calls; the point that follows them, whose first lane the last blend's
        // fourth reaches, is written after.
        if (entry)
        {
            entry->taken = 0;
            set[0].newer = entry == &set[0] ? 0 : 1;
#ifdef __AVX2__
            // Each end's fourth lane lands on the next value, written after it.
            _mm256_storeu_pd(&entry->endpoint[0].x, _mm256_loadu_pd(&geomPosition[q].x));
            _mm256_storeu_pd(&entry->endpoint[1].x, _mm256_loadu_pd(&geomPosition[p].x));
            _mm256_storeu_pd(&entry->madeFrom[0].x, geomNormalBlend);
            _mm256_storeu_pd(&entry->madeFrom[1].x, smoothBlend);
            _mm256_storeu_pd(&entry->madeFrom[2].x, texturePositionBlend);
            _mm256_storeu_pd(&entry->madeFrom[3].x, textureNormalBlend);
            // For a split in place, the flat point waits out the displacement's calls where the final
            // point goes, rather than in a 256-bit register saved around them, which cost the split a
            // realigned frame; its fourth lane lands on the projection, written after it.
            if constexpr (kHitStaysInEntry)
                _mm256_storeu_pd(&entry->finalPosition.x, flatPoint);
#else
            entry->endpoint[0] = geomPosition[q];
            entry->endpoint[1] = geomPosition[p];
            std::memcpy(entry->madeFrom, madeFrom, sizeof madeFrom);
#endif
        }
        // A role that is empty or whose shader displaces nothing costs no call, and what lives across a
        // call no save and restore.
        if (mat && mat->GeometryMayDisplace())
            DisplaceBy(mat->GeometryDisplaceShader(), *mat, state);
        // A midpoint that lands on a corner makes a degenerate child; it is not worth the surface
        // displacement nor a table entry. It is still finished below, so that the child never reads
        // a midpoint left over from an earlier split. The entry, which holds its blends already, then
        // holds nothing.
        bool const onCorner = state.position == geomPosition[0] || state.position == geomPosition[1] ||
                              state.position == geomPosition[2];
        if (onCorner && entry)
            entry->valid = 0;
        if (!onCorner)
        {
            if (mat && mat->SurfaceMayDisplace())
                DisplaceBy(mat->SurfaceDisplaceShader(), *mat, state);
            if (entry)
            {
                PointToEntry(*entry, state);
                entry->valid = 1;
                holder = entry;
            }
        }
#ifdef __AVX2__
        if constexpr (kHitStaysInEntry)
            flatPoint = vxLoadThreeAndNext(entry->finalPosition);
#endif
    }

    double const flat = FlatShare(need, state.displacementFilter);
    vxVector const& displacedPoint = kHitStaysInEntry && hit ? entry->position : state.position;
#ifdef __AVX2__
    // Four lanes read rather than a masked load: its mask, kept from the blends, was saved and restored
    // around each of the displacement's calls. The point is followed by a normal both in the state and
    // in an entry, and the final point's fourth lane, like the flat point's, is never read.
    __m256d const displaced = vxLoadThreeAndNext(displacedPoint);
    __m256d const final =
        _mm256_add_pd(displaced, _mm256_mul_pd(_mm256_sub_pd(flatPoint, displaced), _mm256_set1_pd(flat)));
#else
    vxVector final = displacedPoint;
    final += (blend(finalPosition) - final) * flat;
#endif
    // An entry filled just now holds an earlier occupant's projection, not worth reading. The caller of a
    // split in place reads the final point and projection of a midpoint its entry holds, found or made,
    // from the entry, so that they go to the state only for other callers or a point no entry holds.
    bool const kept = hit && entry->projectedBy == &view && SameBits(entry->finalPosition, final);
    if constexpr (kHitStaysInEntry)
    {
        if (kept)
            return true;
        if (holder)
        {
#ifdef __AVX2__
            // A whole block: its fourth lane lands on the view position, which the projection writes
            // whole, projected or not.
            _mm256_storeu_pd(&holder->finalPosition.x, final);
#else
            holder->finalPosition = final;
#endif
            view.ProjectPoint(holder->finalPosition, holder->viewPosition, holder->screenPosition);
            // As below: a point that does not project whole is not kept as projected. Its screen x/y are
            // then the entry's earlier occupant's, as nothing reads them for such a point.
            holder->projectedBy = holder->screenPosition.z != -1.0 ? &view : nullptr;
            return true;
        }
    }
#ifdef __AVX2__
    vxStoreThree(&state.cornerFinalPosition[0].x, final);
#else
    state.cornerFinalPosition[0] = final;
#endif
    vxVector const& finalPoint = state.cornerFinalPosition[0];
    if (kept)
    {
        state.cornerViewPosition[0] = entry->viewPosition;
        state.cornerScreenPosition[0] = entry->screenPosition;
        return hit;
    }
    view.ProjectPoint(finalPoint, state.cornerViewPosition[0], state.cornerScreenPosition[0]);
    if (holder)
    {
        // A point that does not project whole marks its screen depth -1 and may leave the rest as
        // it was; any other depth comes with the whole position made.
        vxView const* const by = state.cornerScreenPosition[0].z != -1.0 ? &view : nullptr;
#ifdef __AVX2__
        // Each point as a whole block whose fourth lane lands on the value after it, written next.
        static_assert(
            offsetof(vxMidPoint, viewPosition) == offsetof(vxMidPoint, finalPosition) + sizeof(vxVector) &&
                offsetof(vxMidPoint, screenPosition) ==
                    offsetof(vxMidPoint, viewPosition) + sizeof(vxVector) &&
                offsetof(vxMidPoint, projectedBy) == offsetof(vxMidPoint, screenPosition) + sizeof(vxVector),
            "the kept projection lies in one run");
        // The final point is read back rather than kept across the projection's call.
        _mm256_storeu_pd(&holder->finalPosition.x, _mm256_loadu_pd(&finalPoint.x));
        _mm256_storeu_pd(&holder->viewPosition.x, _mm256_loadu_pd(&state.cornerViewPosition[0].x));
        _mm256_storeu_pd(&holder->screenPosition.x, _mm256_loadu_pd(&state.cornerScreenPosition[0].x));
#else
        holder->finalPosition = finalPoint;
        holder->viewPosition = state.cornerViewPosition[0];
        holder->screenPosition = state.cornerScreenPosition[0];
#endif
        holder->projectedBy = by;
    }
    return hit;
}

namespace
{
// The shape without the shading the child fades from, which FinishHalf writes: whole blocks, the last
// reaching into that shading.
constexpr std::size_t kHalfShapeBegin = offsetof(vxRenderTri, boundRadius);
constexpr std::size_t kHalfShadingBegin = offsetof(vxRenderTri, parentShading);
constexpr std::size_t kHalfCopied =
    (kHalfShadingBegin - kHalfShapeBegin + sizeof(vxBlock) - 1) / sizeof(vxBlock) * sizeof(vxBlock);
static_assert(kHalfShadingBegin + sizeof(vxRenderTri::parentShading) == offsetof(vxRenderTri, cornerHash) &&
              kHalfShapeBegin + kHalfCopied <= kHalfShadingBegin + sizeof(vxRenderTri::parentShading));

// A corner's hash, id and whether the hash is known go over to a half as one 16-byte block.
constexpr std::size_t kCornerKeysBegin = offsetof(vxRenderTri, cornerHash);
constexpr std::size_t kCornerKeysBytes = 16;
static_assert(offsetof(vxRenderTri, cornerId) == kCornerKeysBegin + sizeof(vxRenderTri::cornerHash) &&
              offsetof(vxRenderTri, hashKnown) ==
                  offsetof(vxRenderTri, cornerId) + sizeof(vxRenderTri::cornerId) &&
              offsetof(vxRenderTri, hashKnown) + 1 == kCornerKeysBegin + kCornerKeysBytes &&
              kCornerKeysBegin + kCornerKeysBytes == offsetof(vxRenderTri, shadingFade));
static_assert(vxMidPointTable::kIds <= 256, "corner ids are kept in a byte");

[[gnu::always_inline]] inline void CopyCornerKeys(vxRenderTri& to, vxRenderTri const& from)
{
    CopyBytes<kCornerKeysBytes>(reinterpret_cast<unsigned char*>(&to) + kCornerKeysBegin,
                                reinterpret_cast<unsigned char const*>(&from) + kCornerKeysBegin);
}

static_assert((vxParentCopy::kBegin - kHalfShapeBegin) % sizeof(vxBlock) == 0 &&
              vxParentCopy::kBytes % sizeof(vxBlock) == 0 &&
              vxParentCopy::kBegin + vxParentCopy::kBytes <= kHalfShapeBegin + kHalfCopied &&
              vxParentCopy::kBegin <= offsetof(vxRenderTri, finalPosition) &&
              offsetof(vxRenderTri, smoothNormal) + sizeof(vxRenderTri::smoothNormal) <=
                  vxParentCopy::kBegin + vxParentCopy::kBytes);

// The half's shape blocks, the parent's kept bytes among them going to `also` as well.
template <std::size_t... I>
[[gnu::always_inline]] inline void CopyBlocksKeeping(unsigned char* to, unsigned char* also,
                                                     unsigned char const* from, std::index_sequence<I...>)
{
    constexpr std::size_t kFirst = (vxParentCopy::kBegin - kHalfShapeBegin) / sizeof(vxBlock);
    constexpr std::size_t kEnd = kFirst + vxParentCopy::kBytes / sizeof(vxBlock);
    auto one = [&](auto at)
    {
        constexpr std::size_t k = decltype(at)::value;
        vxBlock b;
        std::memcpy(&b, from + k * sizeof b, sizeof b);
        std::memcpy(to + k * sizeof b, &b, sizeof b);
        if constexpr (k >= kFirst && k < kEnd)
            std::memcpy(also + (k - kFirst) * sizeof b, &b, sizeof b);
    };
    (one(std::integral_constant<std::size_t, I>()), ...);
}

template <std::size_t... I>
[[gnu::always_inline]] inline void CopyBlocksTwice(unsigned char* to0, unsigned char* to1,
                                                   unsigned char const* from, std::index_sequence<I...>)
{
    auto one = [&](std::size_t at)
    {
        vxBlock b;
        std::memcpy(&b, from + at, sizeof b);
        std::memcpy(to0 + at, &b, sizeof b);
        std::memcpy(to1 + at, &b, sizeof b);
    };
    (one(I * sizeof(vxBlock)), ...);
}
} // namespace

namespace
{
// A midpoint's final point and projection: the state's, or those its table entry keeps, which a split in
// place that found or made the midpoint there leaves in the entry alone.
[[gnu::always_inline]] inline vxVector const& FinalOf(vxRenderState const& state, vxRenderState const&)
{
    return state.cornerFinalPosition[0];
}
[[gnu::always_inline]] inline vxVector const& ViewOf(vxRenderState const& state, vxRenderState const&)
{
    return state.cornerViewPosition[0];
}
[[gnu::always_inline]] inline vxVector const& ScreenOf(vxRenderState const& state, vxRenderState const&)
{
    return state.cornerScreenPosition[0];
}
[[gnu::always_inline]] inline vxVector const& FinalOf(vxRenderState const&, vxMidPoint const& entry)
{
    return entry.finalPosition;
}
[[gnu::always_inline]] inline vxVector const& ViewOf(vxRenderState const&, vxMidPoint const& entry)
{
    return entry.viewPosition;
}
[[gnu::always_inline]] inline vxVector const& ScreenOf(vxRenderState const&, vxMidPoint const& entry)
{
    return entry.screenPosition;
}

// The midpoint ComputeMidPoint left in the state, as corner `corner` of a half; with kBoth also as
// corner `otherCorner` of the other half, each value read once for both. Its positions, normals, final
// point and projection come from `from`: the state, or the table's entry that holds them.
template <bool kBoth, class From>
[[gnu::always_inline]] inline void PutMidPoint(vxRenderState const& state, From const& from, uint32_t hash,
                                               vxRenderTri& __restrict child, int corner,
                                               vxRenderTri* __restrict other, int otherCorner)
{
    auto put = [&](vxVector(vxRenderTri::*field)[3], vxVector const& from)
    {
        vxVector const v = from;
        (child.*field)[corner] = v;
        if constexpr (kBoth)
            (other->*field)[otherCorner] = v;
    };
    put(&vxRenderTri::geomPosition, from.positionInGeometry);
    // hash is HashOfCorner of the point, made once for both halves and their corner's id rather than by
    // each half's piece test. The halves claim the hashes their parent knew: in the rasterised pass,
    // which tested the parent, all three.
    child.cornerHash[corner] = hash;
    if constexpr (kBoth)
        other->cornerHash[otherCorner] = hash;
    put(&vxRenderTri::position, from.position);
    put(&vxRenderTri::finalPosition, FinalOf(state, from));
    put(&vxRenderTri::viewPosition, ViewOf(state, from));
    put(&vxRenderTri::screenPosition, ScreenOf(state, from));
    put(&vxRenderTri::texturePosition, from.positionInTexture);
    put(&vxRenderTri::geomNormal, from.normalInGeometry);
    put(&vxRenderTri::textureNormal, from.normalInTexture);
    put(&vxRenderTri::smoothNormal, from.smoothNormal);
}

#ifdef __AVX2__
// PutMidPoint for a half that holds a copy of its parent's shape, with the midpoint's geometry and final
// points given in lanes; with kBoth also for the parent's own record, as a split in place makes it its
// second half. Each point goes to a half as one whole block, its fourth lane what follows the corner in
// the parent's record, where a point of three doubles took a read and a store more. A field's reads come
// before its stores and the fields go from the record's last to its first, so that a read spans no store
// just made but one: the child's block at corner 2 reads the first x of the parent's next array, which
// the parent's own block at corner 0 has just made the midpoint's. That pair of corners, which the pass
// never splits with, takes the points one by one.
template <bool kBoth, class From, class Parent>
[[gnu::always_inline]] inline void PutMidPointBlocks(vxRenderState const& state, From const& from,
                                                     uint32_t hash, vxRenderTri& child, int corner,
                                                     Parent& parent, [[maybe_unused]] int parentCorner,
                                                     __m256d geom, __m256d final)
{
    static_assert(!kBoth || !std::is_const_v<Parent>);
    if constexpr (kBoth)
    {
        if (corner == 2 && parentCorner == 0)
        {
            PutMidPoint<true>(state, from, hash, child, corner, &parent, parentCorner);
            return;
        }
    }
    auto put = [&](vxVector(vxRenderTri::*field)[3], __m256d v)
    {
        __m256d const forChild = _mm256_blend_pd(v, _mm256_loadu_pd(&(parent.*field)[corner].x), 8);
        if constexpr (kBoth)
        {
            double* const toParent = &(parent.*field)[parentCorner].x;
            __m256d const forParent = _mm256_blend_pd(v, _mm256_loadu_pd(toParent), 8);
            _mm256_storeu_pd(&(child.*field)[corner].x, forChild);
            _mm256_storeu_pd(toParent, forParent);
        }
        else
            _mm256_storeu_pd(&(child.*field)[corner].x, forChild);
    };
    // Every point read here has a double after it, in the state and in an entry.
    auto lanes = [](vxVector const& v) { return vxLoadThreeAndNext(v); };
    static_assert(offsetof(vxRenderTri, finalPosition) < offsetof(vxRenderTri, geomPosition) &&
                      offsetof(vxRenderTri, geomPosition) < offsetof(vxRenderTri, position) &&
                      offsetof(vxRenderTri, position) < offsetof(vxRenderTri, viewPosition) &&
                      offsetof(vxRenderTri, viewPosition) < offsetof(vxRenderTri, screenPosition) &&
                      offsetof(vxRenderTri, screenPosition) < offsetof(vxRenderTri, texturePosition) &&
                      offsetof(vxRenderTri, texturePosition) < offsetof(vxRenderTri, geomNormal) &&
                      offsetof(vxRenderTri, geomNormal) < offsetof(vxRenderTri, textureNormal) &&
                      offsetof(vxRenderTri, textureNormal) < offsetof(vxRenderTri, smoothNormal),
                  "the points go from the record's last to its first");
    put(&vxRenderTri::smoothNormal, lanes(from.smoothNormal));
    put(&vxRenderTri::textureNormal, lanes(from.normalInTexture));
    put(&vxRenderTri::geomNormal, lanes(from.normalInGeometry));
    put(&vxRenderTri::texturePosition, lanes(from.positionInTexture));
    put(&vxRenderTri::screenPosition, lanes(ScreenOf(state, from)));
    put(&vxRenderTri::viewPosition, lanes(ViewOf(state, from)));
    put(&vxRenderTri::position, lanes(from.position));
    put(&vxRenderTri::geomPosition, geom);
    put(&vxRenderTri::finalPosition, final);
    // As PutMidPoint.
    child.cornerHash[corner] = hash;
    if constexpr (kBoth)
        parent.cornerHash[parentCorner] = hash;
}
#endif

// The shading a half fades from and its weights, as its parent holds them, for a half in a record of its
// own: in blocks, since std::copy's calls made the split save its values around them.
[[gnu::always_inline]] inline void CopyFadeFrom(vxRenderTri& child, vxRenderTri const& parent)
{
    CopyBytes<sizeof child.parentShading>(reinterpret_cast<unsigned char*>(child.parentShading),
                                          reinterpret_cast<unsigned char const*>(parent.parentShading));
    CopyBytes<sizeof child.shadingFade>(reinterpret_cast<unsigned char*>(child.shadingFade),
                                        reinterpret_cast<unsigned char const*>(parent.shadingFade));
}

// The fade weight of a half whose parent was shaded for it (fade), by the split's need.
[[gnu::always_inline]] inline float HalfFade(double const& need, bool fade)
{
    return fade ? 1.0f - float(need) : 0.0f;
}

// The state's six shading colours, which a half fades from, in the order a record keeps them: read once
// for both halves of a split, since a half's stores might, for all the compiler knows, change the state.
constexpr std::size_t kShadingBegin = offsetof(vxRenderStateRecord, finalColour);
static_assert(offsetof(vxRenderStateRecord, finalOpacity) == kShadingBegin + sizeof(vxFCol) &&
                  offsetof(vxRenderStateRecord, finalAlpha) == kShadingBegin + 2 * sizeof(vxFCol) &&
                  offsetof(vxRenderStateRecord, surfaceColour) == kShadingBegin + 3 * sizeof(vxFCol) &&
                  offsetof(vxRenderStateRecord, surfaceOpacity) == kShadingBegin + 4 * sizeof(vxFCol) &&
                  offsetof(vxRenderStateRecord, surfaceAlpha) == kShadingBegin + 5 * sizeof(vxFCol) &&
                  sizeof(vxRenderTri::parentShading) == 6 * sizeof(vxFCol) &&
                  sizeof(vxRenderTri::parentShading) == 2 * sizeof(vxBlock) + sizeof(uint64_t),
              "the state keeps the shading colours side by side, as a record does");

struct vxHalfShading
{
    vxBlock first;
    vxBlock second;
    uint64_t rest;
};

[[gnu::always_inline]] inline vxHalfShading ShadingOf(vxRenderState const& state)
{
    unsigned char const* const from =
        reinterpret_cast<unsigned char const*>(static_cast<vxRenderStateRecord const*>(&state)) +
        kShadingBegin;
    vxHalfShading shading;
    std::memcpy(&shading.first, from, sizeof(vxBlock));
    std::memcpy(&shading.second, from + sizeof(vxBlock), sizeof(vxBlock));
    std::memcpy(&shading.rest, from + 2 * sizeof(vxBlock), sizeof(uint64_t));
    return shading;
}

#ifdef __AVX2__
// A half's final and geometry corners as lanes, as vxLoadThree reads them from the half.
struct vxHalfCorners
{
    __m256d f[3];
    __m256d g[3];
};

[[gnu::always_inline]] inline vxHalfCorners CornersOf(vxRenderTri const& t)
{
    vxVector const* f = t.finalPosition;
    vxVector const* g = t.geomPosition;
    return {{vxLoadThree(f[0]), vxLoadThree(f[1]), vxLoadThree(f[2])},
            {vxLoadThree(g[0]), vxLoadThree(g[1]), vxLoadThree(g[2])}};
}

// CornersOf for FinishHalfShape alone, which reads no corner's fourth lane: each corner is read with the
// double after it, but for the last final corner, followed by the material's address, whose bits as a
// double are a subnormal that the processor may take slowly; its fourth lane is cleared.
[[gnu::always_inline]] inline vxHalfCorners CornersAndNextOf(vxRenderTri const& t)
{
    static_assert(offsetof(vxRenderTri, material) == offsetof(vxRenderTri, finalPosition) + 3 * sizeof(vxVector) &&
                      offsetof(vxRenderTri, position) == offsetof(vxRenderTri, geomPosition) + 3 * sizeof(vxVector),
                  "a piece's corners have a double after them");
    vxVector const* f = t.finalPosition;
    vxVector const* g = t.geomPosition;
    return {{vxLoadThreeAndNext(f[0]), vxLoadThreeAndNext(f[1]), vxLoadThreeFollowed(f[2])},
            {vxLoadThreeAndNext(g[0]), vxLoadThreeAndNext(g[1]), vxLoadThreeAndNext(g[2])}};
}
#endif

// The rest of a half that holds a copy of its parent's shape, once its new corner is in: its ids, centroid
// and halved edge (halvedLength, half the parent's length of it), and the shading it fades from (the
// state's) unless it is degenerate. False for a degenerate half. With vector lanes, the half's corners come
// from `corners`, which gives what CornersOf would read from it; a half that is set up is then given to
// shaped with them (with none without vector lanes).
template <class Corners, class Shaped>
[[gnu::always_inline]] inline bool FinishHalfShape(vxHalfShading const& shading, vxRenderTri const& parent,
                                                   vxRenderTri& child, int corner, int newId, int halvedEdge,
                                                   double halvedLength, float weight,
                                                   [[maybe_unused]] Corners const& corners,
                                                   Shaped const& shaped)
{
    child.cornerId[corner] = uint8_t(newId);
    child.edgeLength[halvedEdge] = halvedLength;
#ifdef __AVX2__
    // In vector lanes, lane by lane the arithmetic of Centroid() and of vxVector's operators.
    vxHalfCorners const c = corners();
    // One whole block, its fourth lane the size after it, which a half takes over from its parent: read
    // from the parent, whose block no split has stored to yet, where the half's own spans its copy's.
    static_assert(offsetof(vxRenderTri, size) == offsetof(vxRenderTri, centroid) + sizeof(vxVector));
    __m256d const centroid =
        _mm256_mul_pd(_mm256_add_pd(_mm256_add_pd(c.f[0], c.f[1]), c.f[2]), _mm256_set1_pd(1.0 / 3.0));
    _mm256_storeu_pd(&child.centroid.x, _mm256_blend_pd(centroid, _mm256_loadu_pd(&parent.centroid.x), 8));
    bool const degenerate =
        !(vxLengthSqLanes(vxCrossLanes(_mm256_sub_pd(c.g[0], c.g[1]), _mm256_sub_pd(c.g[1], c.g[2]))) > 0.0);
#else
    vxVector const* f = child.finalPosition;
    vxVector const* g = child.geomPosition;
    // Centroid()'s arithmetic, to the bit.
    child.centroid = (f[0] + f[1] + f[2]) * (1.0 / 3.0);
    bool const degenerate = !((g[0] - g[1]).Cross(g[1] - g[2]).LengthSq() > 0.0);
#endif
    if (degenerate)
    {
        // Left as whole a copy of the shape as before, though no caller reads a degenerate child. A
        // half that took over its parent's record holds that shape already.
        if (&parent != &child)
            CopyFadeFrom(child, parent);
        return false;
    }
    unsigned char* const to = reinterpret_cast<unsigned char*>(child.parentShading);
    std::memcpy(to, &shading.first, sizeof(vxBlock));
    std::memcpy(to + sizeof(vxBlock), &shading.second, sizeof(vxBlock));
    std::memcpy(to + 2 * sizeof(vxBlock), &shading.rest, sizeof(uint64_t));
    for (float& w : child.shadingFade)
        w = weight;
#ifdef __AVX2__
    shaped(c);
#else
    shaped();
#endif
    return true;
}

// Nothing more for a half that is set up.
struct vxShapedOnly
{
    template <class... Corners> void operator()(Corners const&...) const {}
};

// FinishHalfShape's corners read back from the half.
[[gnu::always_inline]] inline auto ReadBack([[maybe_unused]] vxRenderTri const& child)
{
#ifdef __AVX2__
    return [&child] { return CornersOf(child); };
#else
    return [] {};
#endif
}
} // namespace

inline bool vxRenderTri::FinishHalf(vxRenderState& state, vxRenderTri& child, int corner, int newId,
                                    int halvedEdge, double const& need, bool fade) const
{
    return FinishHalf(state, child, corner, newId, halvedEdge, need, fade, vxShapedOnly());
}

template <class Shaped>
inline bool vxRenderTri::FinishHalf(vxRenderState& state, vxRenderTri& child, int corner, int newId,
                                    int halvedEdge, double const& need, bool fade, Shaped const& shaped) const
{
    if (&child != this)
        CopyCornerKeys(child, *this);
    if (!ValidCorner(corner) || !ValidCorner(halvedEdge))
    {
        // An unshaped half holds a whole shape before it is turned down; one in its parent's record
        // holds it already.
        if (&child != this)
            CopyFadeFrom(child, *this);
        return false;
    }
    child.boundsFinal = false;
    child.leaf = false;
#ifdef __AVX2__
    // The midpoint's position is hashed from the lanes it is stored from.
    __m256d const midGeom = vxLoadThreeAndNext(state.positionInGeometry);
    uint32_t const hash = vxViewMeasure::HashOfCornerLanes(midGeom);
    PutMidPointBlocks<false>(state, state, hash, child, corner, *this, 0, midGeom,
                             vxLoadThreeAndNext(state.cornerFinalPosition[0]));
#else
    uint32_t const hash = vxViewMeasure::HashOfCorner(state.positionInGeometry);
    PutMidPoint<false>(state, state, hash, child, corner, nullptr, 0);
#endif
    return FinishHalfShape(ShadingOf(state), *this, child, corner,
                           newId == kIdAtMidPoint ? MidPointIdOfHash(hash) : newId, halvedEdge,
                           0.5 * edgeLength[halvedEdge], HalfFade(need, fade), ReadBack(child), shaped);
}

bool vxRenderTri::SetupSubTri(vxRenderState& state, int which, int corner, int newId, int halvedEdge,
                              double const& need, bool fade, bool forRays)
{
    vxRenderTri* child = which == 0 ? child0 : (which == 1 ? child1 : nullptr);
    if (!child || child == this)
        return false;
    CopyBytes<kHalfCopied>(reinterpret_cast<unsigned char*>(child) + kHalfShapeBegin,
                           reinterpret_cast<unsigned char const*>(this) + kHalfShapeBegin);
    // A half for rays measures itself from the corners its finish read; that has set the centroid.
#ifdef __AVX2__
    auto measure = [&](vxHalfCorners const& c)
    {
        if (forRays)
            IntersectionParamsFrom<false>(*child, vxCornerLanes{c.f[0], c.f[1], c.f[2]});
    };
#else
    auto measure = [&]
    {
        if (forRays)
            IntersectionParamsOf<false>(*child);
    };
#endif
    if (!FinishHalf(state, *child, corner, newId, halvedEdge, need, fade, measure))
        return false;
    if (forRays)
        child->SetFinalBoundsForAncestors();
    return true;
}

void vxRenderTri::SetupHalves(vxRenderState& state, int corner0, int corner1, int newId, int halvedEdge,
                              double need, bool fade, bool ready[2])
{
    vxRenderTri* const first = child0;
    vxRenderTri* const second = child1;
    if (!first || !second || first == this || second == this || first == second)
    {
        ready[0] = SetupSubTri(state, 0, corner0, newId, halvedEdge, need, fade, false);
        ready[1] = SetupSubTri(state, 1, corner1, newId, halvedEdge, need, fade, false);
        return;
    }
    // Without rays neither half reads the other, so both take the shape in one pass over the parent.
    static_assert(kHalfCopied % sizeof(vxBlock) == 0);
    CopyBlocksTwice(reinterpret_cast<unsigned char*>(first) + kHalfShapeBegin,
                    reinterpret_cast<unsigned char*>(second) + kHalfShapeBegin,
                    reinterpret_cast<unsigned char const*>(this) + kHalfShapeBegin,
                    std::make_index_sequence<kHalfCopied / sizeof(vxBlock)>());
    if (!ValidCorner(corner0) || !ValidCorner(corner1) || !ValidCorner(halvedEdge))
    {
        ready[0] = FinishHalf(state, *first, corner0, newId, halvedEdge, need, fade);
        ready[1] = FinishHalf(state, *second, corner1, newId, halvedEdge, need, fade);
        return;
    }
    // FinishHalf for both at once: what they share is read once.
    CopyCornerKeys(*first, *this);
    CopyCornerKeys(*second, *this);
    first->boundsFinal = second->boundsFinal = false;
    first->leaf = second->leaf = false;
    uint32_t const hash = vxViewMeasure::HashOfCorner(state.positionInGeometry);
    PutMidPoint<true>(state, state, hash, *first, corner0, second, corner1);
    if (newId == kIdAtMidPoint)
        newId = MidPointIdOfHash(hash);
    float const weight = HalfFade(need, fade);
    double const halvedLength = 0.5 * edgeLength[halvedEdge];
    vxHalfShading const shading = ShadingOf(state);
    ready[0] = FinishHalfShape(shading, *this, *first, corner0, newId, halvedEdge, halvedLength, weight,
                               ReadBack(*first), vxShapedOnly());
    ready[1] = FinishHalfShape(shading, *this, *second, corner1, newId, halvedEdge, halvedLength, weight,
                               ReadBack(*second), vxShapedOnly());
}

void vxRenderTri::SetupHalvesInPlace(vxRenderState& state, int corner0, int corner1, int newId,
                                     int halvedEdge, double need, bool fade, bool ready[2])
{
    HalvesInPlace(state, corner0, corner1, newId, halvedEdge, need, fade, ready, nullptr, nullptr);
}

void vxRenderTri::HalveInPlace(vxRenderState& state, vxView const& view, vxHalving const& h, bool ready[2])
{
    // The pass's splits mostly go without jitter, which they then need not be ready for, and halve an
    // edge (k, k + 1) with a table entry: with both ends fixed, so is every corner's place in the
    // records. Their halves take a midpoint of the table from its entry, which also keeps the flat point
    // across the displacement's calls.
    // A jitter above zero is one whose bits, as a signed integer, are: one test of memory, with no
    // floating-point compare. A positive NaN goes to the split of any edge, which makes no jitter of it.
    if (h.entry && !(std::bit_cast<int64_t>(h.jitter) > 0 && h.randomTable))
    {
        // Both ends below 4 in one test, each end two bits of the key: 3, no corner, goes to the split of
        // any edge, which turns it down.
        unsigned const a = unsigned(h.a);
        unsigned const b = unsigned(h.b);
        switch ((a | b) < 4u ? a * 4u + b : 16u)
        {
        case 1:
            return HalveEdge(state, view, h, 0, 1, ready);
        case 6:
            return HalveEdge(state, view, h, 1, 2, ready);
        case 8:
            return HalveEdge(state, view, h, 2, 0, ready);
        default:
            break;
        }
    }
    HalveAnyEdge(state, view, h, ready);
}

void vxRenderTri::HalveAnyEdge(vxRenderState& state, vxView const& view, vxHalving const& h, bool ready[2])
{
    vxMidPoint* entry = h.entry;
    ComputeMidPoint(state, view, h.a, h.b, h.need, material, 0.5, h.jitter, h.randomTable, entry);
    HalvesInPlace(state, h.b, h.a, kIdAtMidPoint, h.a, h.blend, h.fade, ready, h.parentCopy, nullptr);
}

inline void vxRenderTri::HalveEdge(vxRenderState& state, vxView const& view, vxHalving const& h, int a, int b,
                                   bool ready[2])
{
    vxMidPoint* entry = h.entry;
    bool const held = MidPointFor<false, true>(state, view, a, b, h.need, material, 0.5, 0.0, nullptr, entry);
    HalvesInPlace(state, b, a, kIdAtMidPoint, a, h.blend, h.fade, ready, h.parentCopy,
                  held ? entry : nullptr);
}

inline void vxRenderTri::HalvesInPlace(vxRenderState& state, int corner0, int corner1, int newId,
                                       int halvedEdge, double need, bool fade, bool ready[2],
                                       unsigned char* parentCopy, vxMidPoint const* held)
{
    vxRenderTri* const first = child0;
    if (!first || first == this || first == child1)
    {
        ready[0] = ready[1] = false;
        return;
    }
    static_assert(kHalfCopied % sizeof(vxBlock) == 0);
    if (parentCopy)
        CopyBlocksKeeping(reinterpret_cast<unsigned char*>(first) + kHalfShapeBegin, parentCopy,
                          reinterpret_cast<unsigned char const*>(this) + kHalfShapeBegin,
                          std::make_index_sequence<kHalfCopied / sizeof(vxBlock)>());
    else
        CopyBytes<kHalfCopied>(reinterpret_cast<unsigned char*>(first) + kHalfShapeBegin,
                               reinterpret_cast<unsigned char const*>(this) + kHalfShapeBegin);
    // The shape stays where it is; what lies around it is cleared as in a new unshaped half.
    ClearAroundShape();
    vxVector const& midPoint = held ? held->positionInGeometry : state.positionInGeometry;
#ifdef __AVX2__
    // Both halves' corners are this record's, read before it is written, but for the midpoint's: the
    // halves' own are stored below, and a read that spans stores waits for them. The midpoint's
    // position is hashed from its lanes. Every point read here has a double after it and none has its
    // fourth lane read, so that no load's mask lives across the displacement's and the projection's
    // calls.
    __m256d const midGeom = vxLoadThreeAndNext(midPoint);
    uint32_t const hash = vxViewMeasure::HashOfCornerLanes(midGeom);
    vxHalfCorners const kept = CornersAndNextOf(*this);
    __m256d const midFinal = vxLoadThreeAndNext(held ? held->finalPosition : state.cornerFinalPosition[0]);
#else
    uint32_t const hash = vxViewMeasure::HashOfCorner(midPoint);
#endif
    if (newId == kIdAtMidPoint)
        newId = MidPointIdOfHash(hash);
    if (!ValidCorner(corner0) || !ValidCorner(corner1) || !ValidCorner(halvedEdge))
    {
        // The finishes read the state's midpoint; only HalveEdge holds one elsewhere, with valid corners.
        assert(!held);
        ready[0] = FinishHalf(state, *first, corner0, newId, halvedEdge, need, fade);
        ready[1] = FinishHalf(state, *this, corner1, newId, halvedEdge, need, fade);
        return;
    }
    CopyCornerKeys(*first, *this);
    first->boundsFinal = false;
    first->leaf = false;
#ifdef __AVX2__
    auto cornersWith = [&](int at)
    {
        return [&kept, &midFinal, &midGeom, at]
        {
            vxHalfCorners c = kept;
            c.f[at] = midFinal;
            c.g[at] = midGeom;
            return c;
        };
    };
#else
    auto cornersWith = [](int) { return [] {}; };
#endif
#ifdef __AVX2__
    if (held)
        PutMidPointBlocks<true>(state, *held, hash, *first, corner0, *this, corner1, midGeom, midFinal);
    else
        PutMidPointBlocks<true>(state, state, hash, *first, corner0, *this, corner1, midGeom, midFinal);
#else
    if (held)
        PutMidPoint<true>(state, *held, hash, *first, corner0, this, corner1);
    else
        PutMidPoint<true>(state, state, hash, *first, corner0, this, corner1);
#endif
    float const weight = HalfFade(need, fade);
    // Halved once for both halves, where the second read this record's length again after the first
    // half's stores.
    double const halvedLength = 0.5 * edgeLength[halvedEdge];
    vxHalfShading const shading = ShadingOf(state);
    // The first half reads the shading this record holds before it is changed.
    ready[0] = FinishHalfShape(shading, *this, *first, corner0, newId, halvedEdge, halvedLength, weight,
                               cornersWith(corner0), vxShapedOnly());
    ready[1] = FinishHalfShape(shading, *this, *this, corner1, newId, halvedEdge, halvedLength, weight,
                               cornersWith(corner1), vxShapedOnly());
}

void vxRenderTri::ProjectAtShutter(vxView const& view, vxVector const world[3], vxVector view0[3],
                                   vxVector screen0[3], vxVector view1[3], vxVector screen1[3])
{
    view.WPos2SPos_T0(world, view0, screen0, 3);
    if (view.T0() || view.T1())
    {
        view.WPos2SPos_T1(world, view1, screen1, 3);
        return;
    }
    CopyThree(view1, view0);
    CopyThree(screen1, screen0);
}

void vxRenderTri::SetFinalBounds()
{
    if (boundsFinal)
        return;
    leaf = true;
    boundRadius = 0.667 * size;
    boundsFinal = true;
    SetFinalBoundsForAncestors();
}

void vxRenderTri::SetFinalBoundsForAncestors()
{
    if (parent && !parent->boundsFinal && parent->child0 && parent->child1)
        parent->SetFinalBoundsToSubtriBoundsAndUpdateAncestors();
}

void vxRenderTri::SetFinalBoundsToSubtriBoundsAndUpdateAncestors()
{
    for (vxRenderTri* node = this; node;)
    {
        vxRenderTri const* const children[2] = {node->child0, node->child1};
        if (!children[0] || !children[1])
            return;
        // The centroids kept with the spheres, to the bit what the corners give: the corners of a
        // piece that is no leaf are not read at all.
#ifdef __AVX2__
        // In lanes, the fourth the size after it, which no distance reads.
        static_assert(offsetof(vxRenderTri, size) == offsetof(vxRenderTri, centroid) + sizeof(vxVector));
        __m256d const centre = vxLoadThreeAndNext(node->centroid);
#else
        vxVector const c = node->centroid;
#endif
        double d = 0.0;
        for (vxRenderTri const* child : children)
        {
            // A child not set up yet has no sphere; shrinking to the other child alone would lose it.
            if (child->boundRadius < 0.0)
                return;
            if (child->leaf)
            {
#ifdef __AVX2__
                // The three distances in vector lanes, each rounded as (corner - c).Length() rounds it,
                // then taken in the corners' order.
                vxCornerLanes const k = vxLoadCorners(child->finalPosition);
                double far[4];
                _mm256_storeu_pd(far, _mm256_sqrt_pd(vxViewMeasure::LengthsSq(_mm256_sub_pd(k.c0, centre),
                                                                              _mm256_sub_pd(k.c1, centre),
                                                                              _mm256_sub_pd(k.c2, centre))));
                for (int i = 0; i < 3; ++i)
                    d = std::max(d, far[i]);
#else
                for (vxVector const& corner : child->finalPosition)
                    d = std::max(d, (corner - c).Length());
#endif
            }
            else
            {
#ifdef __AVX2__
                double const apart =
                    vxLengthLanes(_mm256_sub_pd(vxLoadThreeAndNext(child->centroid), centre));
#else
                double const apart = vxViewMeasure::RootOfSquares((child->centroid - c).LengthSq());
#endif
                d = std::max(d, apart + child->boundRadius);
            }
        }
        if (children[0]->boundsFinal && children[1]->boundsFinal)
            node->boundsFinal = true;
        if (!(d < node->boundRadius))
            return;
        node->boundRadius = d;
        node = node->parent;
        if (node && node->boundsFinal)
            return;
    }
}

bool vxRenderTri::IntersectRayMoller(vxRay const& ray, vxIntersection& isect)
{
    if (!vxIntersectRayTri(ray, finalPosition, isect))
        return false;
    isect.renderTri = this;
    return true;
}

namespace
{
#ifdef __AVX2__
// The ray's origin and direction in lanes 0 to 2, lane 3 zero: a lane read from the next member could
// hold a subnormal (the ray's id), whose every operation takes a slow microcode assist.
struct vxRayLanes
{
    __m256d origin, direction;
    explicit vxRayLanes(vxRay const& ray)
        : origin(vxLoadThree(ray.origin)), direction(vxLoadThree(ray.direction))
    {
    }
};

// vxVector::Dot of lanes 0 to 2, to the bit: the products summed x, y, then z.
[[gnu::always_inline]] inline double vxDotLanes(__m256d a, __m256d b)
{
    __m256d const products = _mm256_mul_pd(a, b);
    __m128d const xy = _mm256_castpd256_pd128(products);
    return (_mm_cvtsd_f64(xy) + _mm_cvtsd_f64(_mm_unpackhi_pd(xy, xy))) +
           _mm_cvtsd_f64(_mm256_extractf128_pd(products, 1));
}

// A piece's centroid in lanes 0 to 2, lane 3 zero.
[[gnu::always_inline]] inline __m256d CentroidLanes(vxRenderTri const& piece)
{
    return vxLoadThree(piece.centroid);
}

// SegmentDistanceSq in lanes, to the bit; for the walks that intersect, which take it at every piece
// they test.
[[gnu::always_inline]] inline double SegmentDistanceSqLanes(vxRayLanes const& ray, __m256d c,
                                                            double invLengthSq)
{
    __m256d const fromOrigin = _mm256_sub_pd(c, ray.origin);
    double const tau = vxDotLanes(fromOrigin, ray.direction) * invLengthSq;
    if (tau < 0.0)
        return vxLengthSqLanes(fromOrigin);
    __m256d const along = tau > 1.0 ? ray.direction : _mm256_mul_pd(ray.direction, _mm256_set1_pd(tau));
    return vxLengthSqLanes(_mm256_sub_pd(c, _mm256_add_pd(ray.origin, along)));
}

// The same with x and y in a pair and z alone, to the bit (the same operations, summed in the same
// order), with |c - origin|^2 besides where asked: for the gathering walk and the descent outside a
// fixed frame, whose code then holds no 256-bit value and so sets up no realigned frame at each of its
// calls.
[[gnu::always_inline]] inline double SegmentDistanceSqPairs(vxRay const& ray, vxVector const& c,
                                                            double invLengthSq, double* fromOriginSq)
{
    auto pair = [](vxVector const& v) { return _mm_loadu_pd(&v.x); };
    // Summed in the low lane, where taking each out as a double first copied it.
    auto sum = [](__m128d xy, double z)
    { return _mm_cvtsd_f64(_mm_add_sd(xy, _mm_unpackhi_pd(xy, xy))) + z; };
    __m128d const fromXY = _mm_sub_pd(pair(c), pair(ray.origin));
    double const fromZ = c.z - ray.origin.z;
    auto fromSq = [&] { return sum(_mm_mul_pd(fromXY, fromXY), fromZ * fromZ); };
    if (fromOriginSq)
        *fromOriginSq = fromSq();
    double const tau = sum(_mm_mul_pd(fromXY, pair(ray.direction)), fromZ * ray.direction.z) * invLengthSq;
    if (tau < 0.0)
        return fromOriginSq ? *fromOriginSq : fromSq();
    // Past the end the whole direction, as in the lanes; a tau that is not a number scales it.
    __m128d alongXY = pair(ray.direction);
    double alongZ = ray.direction.z;
    if (!(tau > 1.0))
    {
        alongXY = _mm_mul_pd(alongXY, _mm_set1_pd(tau));
        alongZ = alongZ * tau;
    }
    __m128d const qXY = _mm_sub_pd(pair(c), _mm_add_pd(pair(ray.origin), alongXY));
    double const qZ = c.z - (ray.origin.z + alongZ);
    return sum(_mm_mul_pd(qXY, qXY), qZ * qZ);
}

// vxIntersectRayTriInFrame with the three corners in lanes 0 to 2, to the bit: each lane makes the
// operations that the test makes for its corner, and the sums keep their order.
template <int KX, int KY, int KZ>
[[gnu::always_inline]] inline bool IntersectInFrameLanes(vxRay const& ray, vxRay::Shear const& shear,
                                                         vxVector const tri[3], vxRayTriHit& hit)
{
    // The nine coordinates as a0 to a8, corner by corner: lanes a0 to a3, a4 to a7, and a8.
    double const* const a = &tri[0].x;
    __m256d const low = _mm256_loadu_pd(a), high = _mm256_loadu_pd(a + 4);
    auto axis = [&](auto k) -> __m256d
    {
        if constexpr (k == 0)
            return _mm256_permute4x64_pd(_mm256_blend_pd(low, high, 0b0100), _MM_SHUFFLE(1, 2, 3, 0));
        else if constexpr (k == 1)
            return _mm256_permute4x64_pd(_mm256_blend_pd(low, high, 0b1001), _MM_SHUFFLE(2, 3, 0, 1));
        else
            return _mm256_blend_pd(
                _mm256_permute4x64_pd(_mm256_blend_pd(low, high, 0b0010), _MM_SHUFFLE(3, 0, 1, 2)),
                _mm256_broadcast_sd(a + 8), 0b0100);
    };
    __m256d const z =
        _mm256_sub_pd(axis(std::integral_constant<int, KZ>()), _mm256_set1_pd(vxComponent<KZ>(ray.origin)));
    __m256d const px = _mm256_sub_pd(
        _mm256_sub_pd(axis(std::integral_constant<int, KX>()), _mm256_set1_pd(vxComponent<KX>(ray.origin))),
        _mm256_mul_pd(_mm256_set1_pd(shear.sx), z));
    __m256d const py = _mm256_sub_pd(
        _mm256_sub_pd(axis(std::integral_constant<int, KY>()), _mm256_set1_pd(vxComponent<KY>(ray.origin))),
        _mm256_mul_pd(_mm256_set1_pd(shear.sy), z));
    // Lane k: px[k + 2] py[k + 1] - py[k + 2] px[k + 1], corners taken modulo 3.
    constexpr int kNext = _MM_SHUFFLE(3, 0, 2, 1), kAfter = _MM_SHUFFLE(3, 1, 0, 2);
    __m256d const w =
        _mm256_sub_pd(_mm256_mul_pd(_mm256_permute4x64_pd(px, kAfter), _mm256_permute4x64_pd(py, kNext)),
                      _mm256_mul_pd(_mm256_permute4x64_pd(py, kAfter), _mm256_permute4x64_pd(px, kNext)));
    // A weight below zero and one above it: the ray passes outside (a zero or a NaN is neither).
    __m256d const zero = _mm256_setzero_pd();
    int const below = _mm256_movemask_pd(_mm256_cmp_pd(w, zero, _CMP_LT_OQ)) & 7;
    int const above = _mm256_movemask_pd(_mm256_cmp_pd(w, zero, _CMP_GT_OQ)) & 7;
    if (below && above)
        return false;
    __m128d const w01 = _mm256_castpd256_pd128(w);
    double const w0 = _mm_cvtsd_f64(w01), w1 = _mm_cvtsd_f64(_mm_unpackhi_pd(w01, w01));
    double const w2 = _mm_cvtsd_f64(_mm256_extractf128_pd(w, 1));
    double const det = w0 + w1 + w2;
    if (det == 0.0 || !std::isfinite(det))
        return false;
    double const inv = 1.0 / det;
    double const t = vxDotLanes(w, _mm256_mul_pd(_mm256_set1_pd(shear.sz), z)) * inv;
    if (t > 1e-12 && t <= 1.0)
    {
        hit = vxRayTriHit{t, w1 * inv, w2 * inv, ray.origin + ray.direction * t};
        return true;
    }
    return false;
}
#endif

// The walks' triangle test in a fixed frame.
template <int KX, int KY, int KZ>
[[gnu::always_inline]] inline bool IntersectInFrame(vxRay const& ray, vxRay::Shear const& shear,
                                                    vxVector const tri[3], vxRayTriHit& hit)
{
#ifdef __AVX2__
    return IntersectInFrameLanes<KX, KY, KZ>(ray, shear, tri, hit);
#else
    return vxIntersectRayTriInFrame<KX, KY, KZ>(ray, shear, tri, hit);
#endif
}

// How far from the ray a walk takes a piece as it is, unsplit: half the path's length, and for a
// ray of global illumination half the distance to the piece's nearest corner besides. kMayBeGi false:
// for a walk known to be of another ray.
template <bool kMayBeGi = true>
[[gnu::always_inline]] inline double WalkReach(vxRenderTri const& piece, vxRenderTri::Descent const& d)
{
    double reach = d.halfPathLength;
    if (kMayBeGi && d.giRay)
    {
        vxVector const& origin = d.ray.origin;
        double nearest = (piece.finalPosition[0] - origin).Length();
        nearest = std::min(nearest, (piece.finalPosition[1] - origin).Length());
        nearest = std::min(nearest, (piece.finalPosition[2] - origin).Length());
        reach += 0.5 * nearest;
    }
    return reach;
}

// TakeHit, inlined into the walks, which take it for every triangle they meet (mostly the ray's own
// start).
[[gnu::always_inline]] inline bool AcceptHit(vxRenderTri& tri, vxRay& ray, int kind, vxIntersection& isect,
                                             vxRayTriHit const& hit)
{
    // A ray leaving a surface must not find that surface again at its own start; going out through
    // the back of it is fine.
    if (!isect.medium || isect.medium == tri.material)
    {
        vxVector const& unit = ray.UnitDirection();
        double const dist = (hit.point - ray.origin).Dot(unit);
        double facing = tri.planeNormal.Dot(unit);
        if (isect.internal)
            facing = -facing;
        if (!(dist > isect.footprint || facing > 0.0))
            return false;
    }

    isect.t = hit.t;
    isect.u = hit.u;
    isect.v = hit.v;
    isect.point = hit.point;
    isect.renderTri = &tri;
    if (kind > 0 && kind % 2 == 1 && isect.anyHit)
        return true;
    ray.EndAt(isect.point);
    return true;
}
} // namespace

bool vxRenderTri::FinalSubdivIntersect(vxRay& ray, int kind, vxIntersection& isect)
{
    // The record is written only once the hit is taken.
    vxRayTriHit hit;
    return vxIntersectRayTri(ray, finalPosition, hit) && AcceptHit(*this, ray, kind, isect, hit);
}

bool vxRenderTri::TakeHit(vxRay& ray, int kind, vxIntersection& isect, vxRayTriHit const& hit)
{
    return AcceptHit(*this, ray, kind, isect, hit);
}

bool vxRenderTri::IntersectRayWithSubdivide(vxRay& ray, int kind, vxIntersection& isect, vxRenderState& state,
                                            vxView& view, bool giRay, bool cacheBacked,
                                            vxSceneCacheAccess* rayCache, int row)
{
    return Descend(Descent(ray, kind, isect, state, view, giRay, rayCache, row), cacheBacked, 0);
}

// What a row's pieces cover, seen along the ray that first searched the row: a box per listed piece
// in the plane that the ray's shear maps its own direction onto. A linear map keeps a segment that
// meets a piece within the piece's image, so a ray whose image misses a box misses that piece's
// first test, sphere or triangle, and the piece is passed without reading it. Nearby rays through
// a row run almost along the first one, so their images are short and most boxes are missed.
struct vxRowSearch
{
    typedef float Bounds __attribute__((vector_size(16)));
    typedef int32_t Mask __attribute__((vector_size(16)));
    // Boxes a step of the search puts to the ray's image: a bit each of the step's mask.
    static constexpr std::size_t kStep = 32;
#if VX_ROW_SEARCH_HALVES
    // Kept as half floats (rounded outwards again), each as the 16-bit integer that orders as the
    // half does (OrderedKeys): a row's boxes take half the memory, and a step compares thirty-two
    // boxes lane by lane with eight integer comparisons. They are kept a step's worth to a block,
    // four planes of kStep keys, plane j holding lane j of the block's boxes: a step reads its
    // block from one address.
    typedef int16_t Stored;
#else
    typedef Bounds Stored;
#endif
    // The ray's image as the boxes are compared with it.
    struct Query
    {
        // (hi0, hi1, -lo0, -lo1), rounded up.
        Bounds bounds;
#if VX_ROW_SEARCH_HALVES
        // Each lane's key, in every word of its own vector as the comparisons take it: a box is kept
        // where each of its planes (kept one lower) is below, with the planes read from memory.
        __m256i keys[4];
#endif
    };

    // Rows searched recently, each filed under its number: a row is reused by the rays that follow
    // the one that gathered it, and rows are gathered in turn. With 64, three in five of a traced
    // render's boxings were of a row pushed out by another of its slot; with 128 (about 2 MB more for
    // 15 threads) one in twenty is.
    static constexpr int kSlots = 128;
    // Longer rows go unsearched: a slot's memory stays bounded.
    static constexpr std::size_t kMaxPieces = 1024;

    struct Slot
    {
        int row = -1;
        uint32_t fill = 0;
        std::size_t count = 0;
        bool usable = false;
        // The projection: (v[kx] - sx v[kz], v[ky] - sy v[kz]).
#if !VX_ROW_SEARCH_HALVES
        int kx = 0, ky = 1, kz = 2;
#endif
        double sx = 0.0, sy = 0.0;
        // sqrt(1 + sx^2) and sqrt(1 + sy^2).
        double widen0 = 1.0, widen1 = 1.0;
        // Where the first ray's start maps to: boxes are kept relative to it, small numbers that
        // keep their precision in a narrow type.
        double origin0 = 0.0, origin1 = 0.0;
        // The largest coordinate of the pieces' corners and spheres and of that start, for the
        // rounding margin.
        double scale = 0.0;
#if VX_ROW_SEARCH_HALVES
        // The 32-bit lanes that take (v[kx], v[ky], v[kx], v[ky]), and v[kz] into every lane, from a
        // vector's x, y and z: a ray's ends are projected in lanes, in whatever frame built the slot.
        int32_t pickPlane[8] = {}, pickDepth[8] = {};
#endif
        // Per piece (lo0, lo1, -hi0, -hi1), rounded outwards: a ray whose (hi0, hi1, -lo0, -lo1)
        // is below it in every lane may meet the piece. A NaN compares false, so it keeps its piece.
        std::vector<Stored> bounds;
    };

    // Bumped whenever the row starts filling again, so that a slot knows its row's pieces changed.
    uint32_t fill[vxSceneCacheAccess::kRows] = {};
    Slot slots[kSlots];
};

namespace
{
typedef double vxRowDouble4 __attribute__((vector_size(32)));

// Each lane to a float at or below it (a NaN stays NaN): widened by four float steps and a margin,
// out-of-range lanes clamped, before the conversion rounds to nearest.
vxRowSearch::Bounds RoundDown(vxRowDouble4 d, double margin)
{
    vxRowDouble4 const magnitude = d < 0.0 ? -d : d;
    d -= magnitude * 0x1p-21 + (margin + double(FLT_TRUE_MIN));
    vxRowDouble4 const lowest = {-INFINITY, -INFINITY, -INFINITY, -INFINITY};
    vxRowDouble4 const highest = {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
    d = d < -double(FLT_MAX) ? lowest : d;
    d = d > double(FLT_MAX) ? highest : d;
    return __builtin_convertvector(d, vxRowSearch::Bounds);
}

double MaxAbs(vxVector const& v)
{
    return std::max(std::max(std::fabs(v.x), std::fabs(v.y)), std::fabs(v.z));
}

// Far above the rounding of the tests a box stands for and of the projection (a few times 1e-16 of
// the largest coordinate involved, which for a ray to a far light is its end), far below a piece.
constexpr double kRowSearchMargin = 1e-12;

// The box of a piece: its corners, and its sphere while it is tested by the sphere (a piece may turn
// leaf later, and a sphere only shrinks). A sphere yet to be measured bounds nothing.
template <int KX, int KY, int KZ>
vxRowSearch::Bounds PieceBounds(vxRowSearch::Slot& slot, vxRenderTri const& piece)
{
    double const sx = slot.sx, sy = slot.sy;
    vxVector const* const c = piece.finalPosition;
    auto a = [&](vxVector const& v) { return vxComponent<KX>(v) - sx * vxComponent<KZ>(v); };
    auto b = [&](vxVector const& v) { return vxComponent<KY>(v) - sy * vxComponent<KZ>(v); };
    double const a0 = a(c[0]), a1 = a(c[1]), a2 = a(c[2]);
    double const b0 = b(c[0]), b1 = b(c[1]), b2 = b(c[2]);
    double lo0 = std::min(std::min(a0, a1), a2), hi0 = std::max(std::max(a0, a1), a2);
    double lo1 = std::min(std::min(b0, b1), b2), hi1 = std::max(std::max(b0, b1), b2);
    double scale = std::max(std::max(MaxAbs(c[0]), MaxAbs(c[1])), MaxAbs(c[2]));
    if (!piece.leaf)
    {
        double const r = piece.boundRadius;
        if (!(r >= 0.0))
            return vxRowSearch::Bounds{-INFINITY, -INFINITY, -INFINITY, -INFINITY};
        // The image of a ball of radius r under v[k] - s v[kz] lies within r sqrt(1 + s^2) of its
        // centre's (the search's margin covers the rounding).
        double const ra = r * slot.widen0, rb = r * slot.widen1;
        double const ac = a(piece.centroid), bc = b(piece.centroid);
        lo0 = std::min(lo0, ac - ra);
        hi0 = std::max(hi0, ac + ra);
        lo1 = std::min(lo1, bc - rb);
        hi1 = std::max(hi1, bc + rb);
        scale = std::max(scale, MaxAbs(piece.centroid) + r);
    }
    // A NaN scale is kept as NaN, which the search's margin takes as unbounded.
    slot.scale = scale > slot.scale || scale != scale ? scale : slot.scale;
    double const o0 = slot.origin0, o1 = slot.origin1;
    return RoundDown(vxRowDouble4{lo0 - o0, lo1 - o1, o0 - hi0, o1 - hi1}, 0.0);
}

#if VX_ROW_SEARCH_HALVES
// Half floats as 16-bit integers in the same order, so that an integer comparison of two keys says
// what the comparison of the halves says: the magnitude, negated for a negative half (both zeros give
// 0). A NaN, which compares false either way, becomes nan: the lowest key for a box, which then rules
// nothing out, as the half's comparison would not.
__m128i OrderedKeys(__m128i halves, int16_t nan)
{
    __m128i const magnitude = _mm_and_si128(halves, _mm_set1_epi16(0x7FFF));
    __m128i const negative = _mm_srai_epi16(halves, 15);
    __m128i const key = _mm_sub_epi16(_mm_xor_si128(magnitude, negative), negative);
    __m128i const notANumber = _mm_cmpgt_epi16(magnitude, _mm_set1_epi16(0x7C00));
    return _mm_blendv_epi8(key, _mm_set1_epi16(nan), notANumber);
}

// A box's keys one lower (saturated), so that a search compares its own keys with them as they are:
// its key is above the kept one exactly where it is at or above the box's. A NaN lane stays the
// lowest key, below every query's.
__m128i BoxKeys(__m128i halves)
{
    return _mm_subs_epi16(OrderedKeys(halves, INT16_MIN), _mm_set1_epi16(1));
}
#endif

#if VX_ROW_SEARCH_HALVES
// Where lane j of box k is kept. Within its plane, the block's boxes 8 to 15 and 16 to 23 trade
// places: that is the order in which packing the two halves of a step's mask to bytes puts them, so
// the packed mask is in box order as it stands.
constexpr std::size_t PlaneEntry(std::size_t k, std::size_t j)
{
    std::size_t const i = k % vxRowSearch::kStep;
    return (k / vxRowSearch::kStep) * 4 * vxRowSearch::kStep + j * vxRowSearch::kStep +
           ((i & ~std::size_t(24)) | (i & 8) << 1 | (i & 16) >> 1);
}
#endif

// Boxes rounded down lane by lane to what the slot keeps, as box k of the slot.
void Store(vxRowSearch::Slot& slot, std::size_t k, vxRowSearch::Bounds b)
{
#if VX_ROW_SEARCH_HALVES
    __m128i const keys = BoxKeys(_mm_cvtps_ph(b, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
    uint64_t const lanes = uint64_t(_mm_cvtsi128_si64(keys));
    for (std::size_t j = 0; j < 4; ++j)
        slot.bounds[PlaneEntry(k, j)] = int16_t(uint16_t(lanes >> (16 * j)));
#else
    slot.bounds[k] = b;
#endif
}

typedef int64_t vxRowMask4 __attribute__((vector_size(32)));

// std::min, std::max and std::fabs lane by lane, not-a-number and zero signs included.
[[gnu::always_inline]] inline vxRowDouble4 LaneMin(vxRowDouble4 a, vxRowDouble4 b)
{
    return b < a ? b : a;
}

[[gnu::always_inline]] inline vxRowDouble4 LaneMax(vxRowDouble4 a, vxRowDouble4 b)
{
    return a < b ? b : a;
}

[[gnu::always_inline]] inline vxRowDouble4 LaneAbs(vxRowDouble4 v)
{
    return vxRowDouble4(vxRowMask4(v) & INT64_MAX);
}

// PieceBounds of four pieces at once, lane i for pieces[i], as the planes of the slot hold them: the
// same operations in the same order lane by lane, so the same boxes, for a fraction of the
// instructions (a row is boxed again each time it is gathered). A lane's slot scale goes to scales,
// -inf for a piece whose box is unbounded, which adds nothing to it.
template <int KX, int KY, int KZ>
[[gnu::always_inline]] inline void FourPieceBounds(vxRowSearch::Slot const& slot,
                                                   vxRenderTri const* const* pieces,
                                                   vxRowSearch::Bounds planes[4], vxRowDouble4& scales)
{
    // The four doubles from offset on in each piece, as four lanes each of one of them: a transpose of
    // whole rows, where a lane at a time took five instructions a value.
    auto columns = [&](std::size_t offset, vxRowDouble4 out[4])
    {
        auto row = [&](int i)
        {
            vxRowDouble4 v;
            std::memcpy(&v, reinterpret_cast<unsigned char const*>(pieces[i]) + offset, sizeof v);
            return v;
        };
        vxRowDouble4 const r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        vxRowDouble4 const t0 = __builtin_shufflevector(r0, r1, 0, 4, 2, 6);
        vxRowDouble4 const t1 = __builtin_shufflevector(r0, r1, 1, 5, 3, 7);
        vxRowDouble4 const t2 = __builtin_shufflevector(r2, r3, 0, 4, 2, 6);
        vxRowDouble4 const t3 = __builtin_shufflevector(r2, r3, 1, 5, 3, 7);
        out[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
        out[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
        out[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
        out[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
    };
    // The corners' nine coordinates, and three values after them that are not read (the last row
    // ends within the plane's normal).
    static_assert(sizeof(vxVector) == 3 * sizeof(double) &&
                  offsetof(vxRenderTri, finalPosition) + 12 * sizeof(double) <=
                      offsetof(vxRenderTri, planeNormal) + sizeof(vxVector));
    vxRowDouble4 coordinates[12];
    for (std::size_t k = 0; k < 3; ++k)
        columns(offsetof(vxRenderTri, finalPosition) + 4 * k * sizeof(double), coordinates + 4 * k);
    double const sx = slot.sx, sy = slot.sy;
    vxRowDouble4 a[3], b[3], scale;
    for (int c = 0; c < 3; ++c)
    {
        vxRowDouble4 const* const v = coordinates + 3 * c;
        a[c] = v[KX] - sx * v[KZ];
        b[c] = v[KY] - sy * v[KZ];
        vxRowDouble4 const corner = LaneMax(LaneMax(LaneAbs(v[0]), LaneAbs(v[1])), LaneAbs(v[2]));
        scale = c == 0 ? corner : LaneMax(scale, corner);
    }
    vxRowDouble4 lo0 = LaneMin(LaneMin(a[0], a[1]), a[2]), hi0 = LaneMax(LaneMax(a[0], a[1]), a[2]);
    vxRowDouble4 lo1 = LaneMin(LaneMin(b[0], b[1]), b[2]), hi1 = LaneMax(LaneMax(b[0], b[1]), b[2]);

    // Four leaves, as most of a rasterised render's rows hold, take no sphere.
    vxRowMask4 unbounded = {};
    if (!(pieces[0]->leaf && pieces[1]->leaf && pieces[2]->leaf && pieces[3]->leaf))
    {
        vxRowMask4 const sphere = {pieces[0]->leaf ? 0 : -1, pieces[1]->leaf ? 0 : -1,
                                   pieces[2]->leaf ? 0 : -1, pieces[3]->leaf ? 0 : -1};
        // The radius and the centre's three coordinates.
        static_assert(offsetof(vxRenderTri, centroid) == offsetof(vxRenderTri, boundRadius) + sizeof(double));
        vxRowDouble4 shape[4];
        columns(offsetof(vxRenderTri, boundRadius), shape);
        vxRowDouble4 const r = shape[0];
        unbounded = sphere & ~(r >= 0.0);
        vxRowDouble4 const* const centre = shape + 1;
        vxRowDouble4 const ra = r * slot.widen0, rb = r * slot.widen1;
        vxRowDouble4 const ac = centre[KX] - sx * centre[KZ], bc = centre[KY] - sy * centre[KZ];
        lo0 = sphere ? LaneMin(lo0, ac - ra) : lo0;
        hi0 = sphere ? LaneMax(hi0, ac + ra) : hi0;
        lo1 = sphere ? LaneMin(lo1, bc - rb) : lo1;
        hi1 = sphere ? LaneMax(hi1, bc + rb) : hi1;
        vxRowDouble4 const reach =
            LaneMax(LaneMax(LaneAbs(centre[0]), LaneAbs(centre[1])), LaneAbs(centre[2])) + r;
        scale = sphere ? LaneMax(scale, reach) : scale;
    }
    vxRowDouble4 const none = {-INFINITY, -INFINITY, -INFINITY, -INFINITY};
    scales = unbounded ? none : scale;

    vxRowDouble4 const o0 = {slot.origin0, slot.origin0, slot.origin0, slot.origin0};
    vxRowDouble4 const o1 = {slot.origin1, slot.origin1, slot.origin1, slot.origin1};
    vxRowDouble4 const lanesOut[4] = {lo0 - o0, lo1 - o1, o0 - hi0, o1 - hi1};
    vxRowSearch::Mask const out = __builtin_convertvector(unbounded, vxRowSearch::Mask);
    vxRowSearch::Bounds const all = {-INFINITY, -INFINITY, -INFINITY, -INFINITY};
    for (int j = 0; j < 4; ++j)
        planes[j] = out ? all : RoundDown(lanesOut[j], 0.0);
}

// Boxes k to k + 3 of the slot from the planes FourPieceBounds made, as Store keeps each.
void StoreFour(vxRowSearch::Slot& slot, std::size_t k, vxRowSearch::Bounds const planes[4])
{
#if VX_ROW_SEARCH_HALVES
    // Two planes at a time: the conversion and the keys take eight lanes as they take four.
    for (std::size_t j = 0; j < 4; j += 2)
    {
        __m128i const keys = BoxKeys(_mm256_cvtps_ph(_mm256_set_m128(planes[j + 1], planes[j]),
                                                     _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(slot.bounds.data() + PlaneEntry(k, j)), keys);
        _mm_storeh_pd(reinterpret_cast<double*>(slot.bounds.data() + PlaneEntry(k, j + 1)),
                      _mm_castsi128_pd(keys));
    }
#else
    for (std::size_t i = 0; i < 4; ++i)
        slot.bounds[k + i] = vxRowSearch::Bounds{planes[0][i], planes[1][i], planes[2][i], planes[3][i]};
#endif
}

// Out of line: a row is boxed once for a hundred searches or more, and inlined the boxing's
// vector code took registers from every search.
template <int KX, int KY, int KZ>
[[gnu::noinline]] vxRowSearch::Slot* BuildSlot(vxRowSearch::Slot& slot, vxRowList const& list,
                                               std::size_t count, vxRay::Shear const& shear,
                                               vxVector const& start)
{
#if !VX_ROW_SEARCH_HALVES
    slot.kx = KX;
    slot.ky = KY;
    slot.kz = KZ;
#endif
    slot.sx = shear.sx;
    slot.sy = shear.sy;
    slot.widen0 = std::sqrt(1.0 + shear.sx * shear.sx);
    slot.widen1 = std::sqrt(1.0 + shear.sy * shear.sy);
    double const* const o = &start.x;
    slot.origin0 = o[KX] - shear.sx * o[KZ];
    slot.origin1 = o[KY] - shear.sy * o[KZ];
    slot.scale = MaxAbs(start);
    slot.count = count;
#if VX_ROW_SEARCH_HALVES
    for (int i = 0; i < 4; ++i)
    {
        int const plane = i % 2 == 0 ? KX : KY;
        for (int half = 0; half < 2; ++half)
        {
            slot.pickPlane[2 * i + half] = 2 * plane + half;
            slot.pickDepth[2 * i + half] = 2 * KZ + half;
        }
    }
#endif
    // More boxes to fill the last block, which no ray's image meets (so the search takes no
    // candidate beyond count).
#if VX_ROW_SEARCH_HALVES
    std::size_t const boxes = (count + vxRowSearch::kStep - 1) / vxRowSearch::kStep * vxRowSearch::kStep;
    std::size_t const entries = 4 * boxes;
#else
    std::size_t const boxes = count + 3;
    std::size_t const entries = boxes;
#endif
    // A slot holds little more than its row needs: kept at the longest row it ever held, the slots
    // of 15 traced threads took 1.3 MB at the render's peak, twice what they needed.
    if (slot.bounds.capacity() < entries || slot.bounds.capacity() > entries + entries / 4 + 64)
        std::vector<vxRowSearch::Stored>(entries).swap(slot.bounds);
    else
        slot.bounds.resize(entries);
    for (std::size_t k = count; k < boxes; ++k)
#if VX_ROW_SEARCH_HALVES
        // The highest key, which no query's key is above.
        for (std::size_t j = 0; j < 4; ++j)
            slot.bounds[PlaneEntry(k, j)] = INT16_MAX;
#else
        Store(slot, k, vxRowSearch::Bounds{FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX});
#endif
    // A row with gaps is left to the plain walk, which counts only the pieces it tests.
    slot.usable = false;
    // RowSearchFor has checked that the row holds count entries.
    vxRenderTri const* const* const pieces = list.Entries();
    std::size_t k = 0;
    // Pieces four at a time, with their scales folded in afterwards: the fold takes the largest, or
    // a not-a-number if there is one, whatever the order.
    vxRowDouble4 scales = {-INFINITY, -INFINITY, -INFINITY, -INFINITY};
    for (; k + 4 <= count; k += 4)
    {
        if (!pieces[k] || !pieces[k + 1] || !pieces[k + 2] || !pieces[k + 3])
            return &slot;
        vxRowSearch::Bounds planes[4];
        vxRowDouble4 four;
        FourPieceBounds<KX, KY, KZ>(slot, pieces + k, planes, four);
        StoreFour(slot, k, planes);
        scales = four > scales || four != four ? four : scales;
    }
    for (int i = 0; i < 4; ++i)
        slot.scale = scales[i] > slot.scale || scales[i] != scales[i] ? scales[i] : slot.scale;
    for (; k < count; ++k)
    {
        vxRenderTri const* const piece = pieces[k];
        if (!piece)
            return &slot;
        Store(slot, k, PieceBounds<KX, KY, KZ>(slot, *piece));
    }
    slot.usable = true;
    return &slot;
}

// The row's boxes, kept up to date, and in query the image of the ray; null when the row is not
// searched that way.
template <int KX, int KY, int KZ>
vxRowSearch::Slot const* RowSearchFor(vxRowList const& list, std::size_t count, vxRenderTri::Descent const& d,
                                      vxRay::Shear const& shear, vxRowSearch::Query& query)
{
    vxSceneCacheAccess* const rays = d.rayCache;
    // A row with entries never written has gaps, which the plain walk takes.
    if (!rays || count == 0 || count > vxRowSearch::kMaxPieces || count > list.stored())
        return nullptr;
    std::less<vxRowList const*> const before;
    vxRowList const* const rows = rays->rowTriangles;
    if (before(&list, rows) || !before(&list, rows + vxSceneCacheAccess::kRows))
        return nullptr;
    int const row = int(&list - rows);
    if (!rays->rowSearch)
        rays->rowSearch = std::make_shared<vxRowSearch>();
    vxRowSearch& search = *rays->rowSearch;
    vxRowSearch::Slot* kept = &search.slots[unsigned(row) % vxRowSearch::kSlots];
    if (kept->row != row || kept->fill != search.fill[row] || kept->count != count)
    {
        kept->row = row;
        kept->fill = search.fill[row];
        // The slot as the call gives it back, where its address would be worked out again after the
        // call on both ways.
        kept = BuildSlot<KX, KY, KZ>(*kept, list, count, shear, d.ray.origin);
    }
    vxRowSearch::Slot& slot = *kept;
    if (!slot.usable)
        return nullptr;

    vxRay const& ray = d.ray;
#if VX_ROW_SEARCH_HALVES
    // The ends' images (a0, b0, a1, b1) in one vector, each lane made by the scalar form's operations,
    // and the margin's largest coordinate, the same whatever order takes it while the images are
    // finite: a third of the instructions, for a set-up every search makes. The origin is followed
    // by the direction and the direction by the ray's id, whose lane is cleared.
    __m256d const start = vxLoadThreeFollowed(ray.origin);
    __m256d const end = _mm256_add_pd(start, vxLoadThreeFollowed(ray.direction));
    auto pick = [&](int32_t const* lanes)
    {
        __m256i const which = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(lanes));
        auto take = [&](__m256d v)
        { return _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(v), which)); };
        return _mm256_blend_pd(take(start), take(end), 0b1100);
    };
    static_assert(offsetof(vxRowSearch::Slot, sy) == offsetof(vxRowSearch::Slot, sx) + sizeof(double));
    __m256d const shear2 = _mm256_broadcast_pd(reinterpret_cast<__m128d const*>(&slot.sx));
    vxRowDouble4 const ends =
        vxRowDouble4(_mm256_sub_pd(pick(slot.pickPlane), _mm256_mul_pd(shear2, pick(slot.pickDepth))));
    vxRowDouble4 const reach = LaneMax(LaneAbs(vxRowDouble4(start)), LaneAbs(vxRowDouble4(end)));
    double const margin =
        kRowSearchMargin * std::max(std::max(std::max(reach[0], reach[1]), reach[2]), slot.scale);
    if (!std::isfinite(margin + ends[0] + ends[1] + ends[2] + ends[3]))
        return nullptr;
    // (hi0, hi1, -lo0, -lo1) rounded up, as the negated lanes of a downward rounding.
    vxRowDouble4 const swapped = __builtin_shufflevector(ends, ends, 2, 3, 0, 1);
    vxRowDouble4 const hi = LaneMax(ends, swapped), lo = LaneMin(ends, swapped);
    vxRowDouble4 const o = {slot.origin0, slot.origin1, slot.origin0, slot.origin1};
    vxRowSearch::Bounds const down = RoundDown(
        __builtin_shufflevector(o, lo, 0, 1, 4, 5) - __builtin_shufflevector(hi, o, 0, 1, 4, 5), margin);
#else
    vxVector const end = ray.End();
    double const* const o = &ray.origin.x;
    double const* const e = &end.x;
    double const a0 = o[slot.kx] - slot.sx * o[slot.kz], b0 = o[slot.ky] - slot.sy * o[slot.kz];
    double const a1 = e[slot.kx] - slot.sx * e[slot.kz], b1 = e[slot.ky] - slot.sy * e[slot.kz];
    double const margin = kRowSearchMargin * std::max(std::max(MaxAbs(ray.origin), MaxAbs(end)), slot.scale);
    if (!std::isfinite(margin + a0 + b0 + a1 + b1))
        return nullptr;
    // (hi0, hi1, -lo0, -lo1) rounded up, as the negated lanes of a downward rounding.
    double const o0 = slot.origin0, o1 = slot.origin1;
    vxRowSearch::Bounds const down = RoundDown(vxRowDouble4{o0 - std::max(a0, a1), o1 - std::max(b0, b1),
                                                            std::min(a0, a1) - o0, std::min(b0, b1) - o1},
                                               margin);
#endif
    query.bounds = -down;
#if VX_ROW_SEARCH_HALVES
    // Rounded up to a half float, to be compared with the kept boxes. A lane that is not a number
    // gets the highest key, which rules no box out.
    __m128i const keys =
        OrderedKeys(_mm_cvtps_ph(query.bounds, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC), INT16_MAX);
    query.keys[0] = _mm256_broadcastw_epi16(keys);
    query.keys[1] = _mm256_broadcastw_epi16(_mm_srli_epi64(keys, 16));
    query.keys[2] = _mm256_broadcastw_epi16(_mm_srli_epi64(keys, 32));
    query.keys[3] = _mm256_broadcastw_epi16(_mm_srli_epi64(keys, 48));
#endif
    return &slot;
}

// Bit i: the ray's image meets box k + i, for the kStep boxes from k, a multiple of kStep (the stored
// boxes are followed, to the end of the last step, by boxes no ray meets).
[[gnu::always_inline]] inline unsigned KeptBoxes(vxRowSearch::Slot const& slot, std::size_t k,
                                                 vxRowSearch::Query const& query)
{
    vxRowSearch::Stored const* const bounds = slot.bounds.data();
#if VX_ROW_SEARCH_HALVES
    vxRowSearch::Stored const* const block = bounds + 4 * k;
    // The words of one half of the block's planes: all ones where no lane rules the box out.
    auto kept = [&](std::size_t half)
    {
        auto in = [&](std::size_t j)
        {
            __m256i const plane = _mm256_loadu_si256(
                reinterpret_cast<__m256i const*>(block + j * vxRowSearch::kStep + 16 * half));
            return _mm256_cmpgt_epi16(query.keys[j], plane);
        };
        return _mm256_and_si256(_mm256_and_si256(in(0), in(1)), _mm256_and_si256(in(2), in(3)));
    };
    // The words as bytes, in box order (PlaneEntry): one mask for both halves.
    return unsigned(_mm256_movemask_epi8(_mm256_packs_epi16(kept(0), kept(1))));
#else
    unsigned kept = 0;
    for (std::size_t i = 0; i < vxRowSearch::kStep && k + i < slot.count; ++i)
    {
        vxRowSearch::Mask const out = bounds[k + i] > query.bounds;
        if (!(out[0] | out[1] | out[2] | out[3]))
            kept |= 1u << i;
    }
    return kept;
#endif
}
} // namespace

template <int KX, int KY, int KZ>
std::size_t vxRenderTri::NextHitInFrame(vxRowList const& list, std::size_t k, std::size_t count,
                                        Descent const& d)
{
    // Each piece gets what Descend would give it. Until a piece is met the ray stays as it is (a descent
    // that finds nothing leaves it alone), so its frame and length are read once here: the frame as
    // NextHit made it.
    vxRay const& ray = d.ray;
    vxRay::Shear const& shear = ray.MadeShear();
    double const invLengthSq = ray.InvLengthSq();
    vxRowSearch::Query query;
    vxRowSearch::Slot const* const search = RowSearchFor<KX, KY, KZ>(list, count, d, shear, query);
    std::size_t const from = k;
    int calls = 0;
    // A searched row has no gaps, so every entry up to the one met counts as a call.
    auto done = [&](std::size_t at)
    {
        CountMany(d.rayCache, kStatCalls, search ? int(std::min(at + 1, count) - from) : calls);
        return at;
    };
    // Most pieces are passed by their first test: a leaf by the triangle test (whose hit, written only
    // when there is one, is the one taken), any other by its sphere.
    vxRayTriHit hit;
#ifdef __AVX2__
    // The ray's lanes are read for each sphere: kept over the loop they would be kept on the stack,
    // for every search, while most searches test no sphere.
    auto distanceSq = [&](vxRenderTri const* piece)
    { return SegmentDistanceSqLanes(vxRayLanes(ray), CentroidLanes(*piece), invLengthSq); };
#else
    auto distanceSq = [&](vxRenderTri const* piece)
    { return SegmentDistanceSq(ray, piece->centroid, invLengthSq); };
#endif
    auto passes = [&](vxRenderTri const* piece)
    {
        if (piece->leaf)
            return IntersectInFrame<KX, KY, KZ>(ray, shear, piece->finalPosition, hit);
        double const reach = piece->boundRadius;
        return reach < 0.0 || !(distanceSq(piece) > reach * reach);
    };
    // The rest for a piece that passed its first test: true when the ray meets it.
    auto meets = [&](vxRenderTri* piece)
    {
        if (piece->leaf)
            return AcceptHit(*piece, d.ray, d.kind, d.isect, hit);
        if (piece->boundRadius < 0.0)
        {
            piece->ComputeIntersectionParams(d.state);
            double const reach = piece->boundRadius;
            if (distanceSq(piece) > reach * reach)
                return false;
        }
        CountIn<true>(d.rayCache, kStatSpherePasses);
        return piece->SplitAndDescendIn<KX, KY, KZ>(d, true, 0.0, 0);
    };
    if (search)
    {
        // The candidates of a step of boxes are taken from its mask in turn. The mask holds while the
        // search goes on: the ray is unchanged until it meets a piece, and a descent only shrinks the
        // spheres that the boxes bound.
        vxRenderTri* const* const entries = list.Entries();
        // Steps from the one that holds k, whose boxes before k are passed over.
        unsigned first = ~0u << int(k % vxRowSearch::kStep);
        std::size_t step = k - k % vxRowSearch::kStep;
        while (step < count)
        {
            // Steps without a kept box in a loop of their own, which makes no call: the query's keys
            // stay in registers there rather than being reloaded at every step.
            unsigned kept;
            while ((kept = KeptBoxes(*search, step, query) & first) == 0)
            {
                step += vxRowSearch::kStep;
                first = ~0u;
                if (step >= count)
                    return done(count);
            }
            for (; kept != 0; kept &= kept - 1)
            {
                std::size_t const at = step + std::size_t(std::countr_zero(kept));
                vxRenderTri* const piece = entries[at];
                if (passes(piece) && meets(piece))
                    return done(at);
            }
            step += vxRowSearch::kStep;
            first = ~0u;
        }
    }
    else if (!d.rayCache)
    {
        // A walk in a fixed frame counts into its ray cache without a test at every piece; a walk
        // without one makes the same tests through Descend.
        for (; k < count; ++k)
            if (vxRenderTri* piece = list[k]; piece && piece->Descend(d, true, 0))
                return k;
    }
    else
        for (; k < count; ++k)
        {
            vxRenderTri* const piece = list[k];
            if (!piece)
                continue;
            ++calls;
            if (passes(piece) && meets(piece))
                return done(k);
        }
    done(count);
    return count;
}

std::size_t vxRenderTri::RowSearchBytes(vxSceneCacheAccess const& rays)
{
    std::size_t bytes = 0;
    if (rays.rowSearch)
        for (vxRowSearch::Slot const& slot : rays.rowSearch->slots)
            bytes += slot.bounds.capacity() * sizeof(vxRowSearch::Stored);
    return bytes;
}

namespace
{
// NextHit's walk piece by piece, out of line: inlined, the descent's vector code would have every search
// set up an aligned frame.
[[gnu::noinline]] std::size_t DescendEach(vxRowList const& list, std::size_t from, std::size_t count,
                                          vxRenderTri::Descent const& d)
{
    for (std::size_t k = from; k < count; ++k)
        if (vxRenderTri* piece = list[k]; piece && piece->IntersectRayWithSubdivide(d, true))
            return k;
    return count;
}
} // namespace

std::size_t vxRenderTri::NextHit(vxRowList const& list, std::size_t from, std::size_t count, Descent const& d)
{
    vxRay::Shear const& shear = d.ray.TriangleShear();
    if (d.gather || !shear.usable)
        return DescendEach(list, from, count, d);
    return vxInRayFrame(shear.frame, [&]<int KX, int KY, int KZ>()
                        { return NextHitInFrame<KX, KY, KZ>(list, from, count, d); });
}

bool vxRenderTri::Descend(Descent const& d, bool cacheBacked, int depth)
{
    // Gathering walks get code of their own (KX = -2), so that neither kind of walk tests which it is
    // at every piece.
    if (!d.gather)
        return DescendIn<-1, -1, -1>(d, cacheBacked, depth);
    // A row is gathered only into a ray cache, and only into one of its rows.
    if (!d.rayCache || d.row >= vxSceneCacheAccess::kRows)
    {
        Count(d.rayCache, kStatCalls);
        return false;
    }
    return DescendIn<-2, -2, -2>(d, cacheBacked, depth);
}

template <int KX, int KY, int KZ, bool kOwnFlag>
bool vxRenderTri::DescendIn(Descent const& d, bool cacheBacked, int depth)
{
    // Only a walk that intersects takes a fixed frame (NextHit).
    bool const gather = KX == -2;
    CountIn<KX != -1>(d.rayCache, kStatCalls);
    if (!gather && leaf)
        return MeetsLeaf<KX, KY, KZ>(d);

    double r2 = 0.0;
    if (!PassesSphere<gather, (KX >= 0)>(d, r2))
        return false;
    CountIn<KX != -1>(d.rayCache, kStatSpherePasses);
    return SplitAndDescendIn<KX, KY, KZ>(d, kOwnFlag ? cacheBacked && cached : cacheBacked, r2, depth);
}

template <int KX, int KY, int KZ> bool vxRenderTri::MeetsLeaf(Descent const& d)
{
    if constexpr (KX >= 0)
    {
        // The ray is in this frame, so this is the very test FinalSubdivIntersect would make. Its
        // shear is read without asking whether it is made: NextHit made it as the walk started, and
        // after a hit, which changes the ray, the walk takes no test in a fixed frame.
        vxRayTriHit hit;
        return IntersectInFrame<KX, KY, KZ>(d.ray, d.ray.MadeShear(), finalPosition, hit) &&
               AcceptHit(*this, d.ray, d.kind, d.isect, hit);
    }
    else
        return FinalSubdivIntersect(d.ray, d.kind, d.isect);
}

template <bool kGather, bool kLengthKnown> bool vxRenderTri::PassesSphere(Descent const& d, double& r2)
{
    // A piece that never had its bounds computed gets them now rather than being tested with a
    // radius of -1.
    if (boundRadius < 0.0)
        ComputeIntersectionParams(d.state);

    vxRay const& ray = d.ray;
    double const invLengthSq = kGather ? d.gatherInvLengthSq : kLengthKnown ? ray.invLengthSq : ray.InvLengthSq();
    double r1 = 0.0;
    double s = 0.0;
#ifdef __AVX2__
    double fromOriginSq = 0.0;
    double const distanceSq =
        kGather || !kLengthKnown
            ? SegmentDistanceSqPairs(ray, centroid, invLengthSq, kGather ? &fromOriginSq : nullptr)
            : SegmentDistanceSqLanes(vxRayLanes(ray), CentroidLanes(*this), invLengthSq);
#else
    vxVector const c = centroid;
    double const fromOriginSq = kGather ? (c - ray.origin).LengthSq() : 0.0;
    double const distanceSq = SegmentDistanceSq(ray, c, invLengthSq);
#endif
    if (kGather)
    {
        s = vxViewMeasure::RootOfSquares(fromOriginSq * invLengthSq);
        r1 = (1.0 - s) * d.rowRadius[0] + s * d.rowRadius[1];
    }
    // Without a row radius the sum would only cost an addition of zero.
    double const reach = kGather ? boundRadius + r1 : boundRadius;
    if (distanceSq > reach * reach)
        return false;
    // The gathering radius only for a piece the row takes in (a third of the pieces tested are not).
    if (kGather)
        r2 = (1.0 - s) * d.rowRadius[2] + s * d.rowRadius[3];
    return true;
}

template <int KX, int KY, int KZ>
bool vxRenderTri::SplitAndDescendIn(Descent const& d, bool cacheBacked, double r2, int depth)
{
    if constexpr (KX == -2)
        return GatherFrom(d, cacheBacked, r2, depth);
    else
    {
        // Once the first half is met, the second is walked only for a nearer hit, in a frame that may
        // have changed; otherwise it is the last step of the visit, which the walk takes in this call
        // rather than in a call of its own.
        constexpr bool kCacheKnown = KX >= 0;
        for (vxRenderTri* piece = this;;)
        {
            if (WalkReach(*piece, d) > piece->size)
                return piece->Settle(d);
            // A leaf is final and is never split again.
            if (!piece->splitting && !piece->leaf)
                return piece->SplitThenDescend(d, cacheBacked, depth);
            // Halves made already are walked (a half that is missing was degenerate).
            if (!piece->child0 && !piece->child1)
                return piece->Settle(d);
            if (piece->cached)
                CacheTouched(d, piece);
            bool hit = false;
            // Read with the first: a walk of the first half never relinks the piece's halves.
            vxRenderTri* const child = piece->child1;
            if (vxRenderTri* first = piece->child0)
            {
                CountIn<kCacheKnown>(d.rayCache, kStatReuses);
                hit = first->DescendIn<KX, KY, KZ, true>(d, cacheBacked, depth + 1);
            }
            if (!child)
                return hit;
            CountIn<kCacheKnown>(d.rayCache, kStatReuses);
            if (hit)
            {
                child->Descend(d, cacheBacked && child->cached, depth + 1);
                return true;
            }
            // DescendIn<KX, KY, KZ, true> of the second half, up to its SplitAndDescendIn.
            CountIn<kCacheKnown>(d.rayCache, kStatCalls);
            if (child->leaf)
                return child->MeetsLeaf<KX, KY, KZ>(d);
            if (!child->PassesSphere<false, (KX >= 0)>(d, r2))
                return false;
            CountIn<kCacheKnown>(d.rayCache, kStatSpherePasses);
            cacheBacked = cacheBacked && child->cached;
            ++depth;
            piece = child;
        }
    }
}

bool vxRenderTri::GatherFrom(Descent const& d, bool cacheBacked, double r2, int depth)
{
    // What SplitAndDescendIn does for a gathering walk, which only lists and never meets anything (so
    // every way out gives false). Depth first without a call at each piece: a piece's second half
    // waits on a stack of its own while the first half's subtree is walked, with the piece's flag and
    // depth. Past the stack's room a first half is walked by a call.
    struct Waiting
    {
        vxRenderTri* half;
        int depth;
        bool cacheBacked;
    };
    constexpr int kRoom = 64;
    Waiting waiting[kRoom];
    int waits = 0;
    vxRenderTri* piece = this;
    // Code of its own for a ray of global illumination, so that the walk of any other ray does not
    // ask which it is at every piece.
    auto walk = [&]<bool kGiRay>() __attribute__((always_inline))
    {
        for (;;)
        {
            // The visit of piece up to its second half, which is left in child (null when there is
            // none to walk).
            vxRenderTri* child = nullptr;
            // A piece is only listed: its bounds are final or the walk is a limited one.
            if (std::max(WalkReach<kGiRay>(*piece, d), r2) > piece->size)
                piece->ListInRow(d);
            // A leaf is final and is never split again. A row must list only pieces that outlive the
            // call, so gathering splits only what the cache can keep.
            else if (!piece->splitting && !piece->leaf && cacheBacked)
                piece->SplitThenDescend(d, cacheBacked, depth);
            // Halves made already are walked (a half that is missing was degenerate).
            else if (!piece->child0 && !piece->child1)
                piece->ListInRow(d);
            else
            {
                if (piece->cached)
                    CacheTouched(d, piece);
                // Read with the first: a walk of the first half never relinks the piece's halves.
                child = piece->child1;
                if (vxRenderTri* first = piece->child0)
                {
                    CountIn<true>(d.rayCache, kStatReuses);
                    // DescendIn<-2, -2, -2, true> of the first half, up to its SplitAndDescendIn.
                    CountIn<true>(d.rayCache, kStatCalls);
                    double firstR2 = 0.0;
                    if (first->PassesSphere<true>(d, firstR2))
                    {
                        CountIn<true>(d.rayCache, kStatSpherePasses);
                        bool const firstBacked = cacheBacked && first->cached;
                        if (waits < kRoom)
                        {
                            waiting[waits++] = {child, depth, cacheBacked};
                            piece = first;
                            cacheBacked = firstBacked;
                            r2 = firstR2;
                            ++depth;
                            continue;
                        }
                        first->GatherFrom(d, firstBacked, firstR2, depth + 1);
                    }
                }
            }
            // The second half of piece, or of the nearest waiting piece that has one to walk.
            for (;;)
            {
                if (child)
                {
                    CountIn<true>(d.rayCache, kStatReuses);
                    CountIn<true>(d.rayCache, kStatCalls);
                    if (child->PassesSphere<true>(d, r2))
                        break;
                }
                if (waits == 0)
                    return false;
                Waiting const& w = waiting[--waits];
                child = w.half;
                depth = w.depth;
                cacheBacked = w.cacheBacked;
            }
            CountIn<true>(d.rayCache, kStatSpherePasses);
            cacheBacked = cacheBacked && child->cached;
            ++depth;
            piece = child;
        }
    };
    return d.giRay ? walk.template operator()<true>() : walk.template operator()<false>();
}

bool vxRenderTri::SplitThenDescend(Descent const& d, bool cacheBacked, int depth)
{
    vxRenderState& state = d.state;
    vxView& view = d.view;
    vxSceneCacheAccess* const rayCache = d.rayCache;
    // The halves made here live in this call; their destructors unlink them from this piece on every
    // way out, an exception from a shader included.
    vxTempTri temp[2];
    // The halves made in the cache's records, not yet linked.
    vxRenderTri* made[2] = {nullptr, nullptr};
    vxRenderTri** const children[2] = {&child0, &child1};
    bool use[2] = {child0 != nullptr, child1 != nullptr};
    // Whether the halves made here take over the piece's traced projection: read here once, since the
    // split's stores would have it read again for each half.
    bool handOnProjection = false;
    if (depth >= kMaxSplitDepth)
    {
        if (!boundsFinal)
            SetFinalBounds();
    }
    else
    {
        splitting = true;
        // A still view projects the corners to what they hold once it has been seen to (projecting
        // again gives the same bits), and the halves made below hold two of them and a midpoint
        // projected through it.
        bool const still = !view.T0() && !view.T1();
        vxVector lo = screenPosition[0];
        vxVector hi = screenPosition[0];
        if (still && tracedProjectionKnown)
            CornerMinMax(screenPosition, lo, hi);
        else
        {
            vxVector view0[3], view1[3];
            vxVector screen0[3] = {screenPosition[0], screenPosition[1], screenPosition[2]};
            vxVector screen1[3] = {screenPosition[0], screenPosition[1], screenPosition[2]};
            ProjectAtShutter(view, finalPosition, view0, screen0, view1, screen1);
            lo = hi = screen0[0];
            CornerMinMax(screen0, lo, hi);
            CornerMinMax(screen1, lo, hi);
            tracedProjectionKnown = still && std::memcmp(view0, viewPosition, sizeof viewPosition) == 0 &&
                                    std::memcmp(screen0, screenPosition, sizeof screenPosition) == 0;
        }
        handOnProjection = still && tracedProjectionKnown;

        vxRender const* render = state.render;
        int edge[2] = {0, 1};
        double freeBelow = 0.0;
        float const* const below =
            render ? render->TracedJitterBelow(state.detailBlending, freeBelow) : nullptr;
        double const visibility = view.TriVisibility(
            *this, lo, hi, DisplacementTolerance(material), render && render->backFaceCulling ? 1 : 0, 0.5,
            state.detail * state.footprintScale, state.detailBlending, render ? render->detailJitter : 0.0,
            edge, 0, render ? render->randomTable : nullptr, freeBelow, below);
        double const need = visibility - 1.0;
        double const g = std::clamp(need, 0.0, 1.0);
        if (g > 0.0 && ValidCorner(edge[0]) && ValidCorner(edge[1]) && edge[0] != edge[1])
        {
            Count(rayCache, kStatSplits);
            // Displacing the halves changes the state's fields.
            state.WillChange();
            bool midPointMade = false;
            for (int i = 0; i < 2; ++i)
            {
                if (*children[i])
                    continue;
                if (!midPointMade)
                {
                    vxRender const* r = state.render;
                    vxMidPoint* entry = TableEntry(state, cornerId[edge[0]], cornerId[edge[1]]);
                    if (entry)
                    {
                        __builtin_prefetch(entry);
                        __builtin_prefetch(entry + 1);
                    }
                    ComputeMidPoint(state, view, edge[0], edge[1], need, material, 0.5,
                                    r ? r->microVertexJitter : 0.0, r ? r->randomTable : nullptr, entry);
                    midPointMade = true;
                }
                // A half the cache keeps is set up in its own record, which is then written once rather
                // than set up apart and copied; made with no parent, as one made apart is, so that its
                // bounds tell no ancestor yet.
                vxRenderTri* half = nullptr;
                if (cacheBacked)
                {
                    half = CacheAllocateHalf(state, sourceKey, this);
                    // The ray passes what the cache cannot hold, and the piece stays whole: a split
                    // with a half missing would leave that half out of every later walk.
                    if (!half)
                    {
                        for (vxRenderTri*& other : made)
                            if (other)
                                CacheUnallocate(state, std::exchange(other, nullptr));
                        splitting = false;
                        return false;
                    }
                    half->parent = nullptr;
                }
                else
                    half = &temp[i].MakeHalf();
                *children[i] = half;
                use[i] = SetupSubTri(state, i, i == 0 ? edge[1] : edge[0], kIdAtMidPoint, edge[0], g, false);
                *children[i] = nullptr;
                if (cacheBacked)
                {
                    half->parent = this;
                    if (use[i])
                        made[i] = half;
                    else
                        CacheUnallocate(state, half);
                }
            }
        }
        else if (!boundsFinal)
            SetFinalBounds();
    }

    if (!use[0] && !use[1])
        return Settle(d);
    if (cached)
        CacheTouched(d, this);
    bool hit = false;
    for (int i = 0; i < 2; ++i)
    {
        if (!use[i])
            continue;
        vxRenderTri*& child = *children[i];
        bool temporary = false;
        if (child)
            Count(rayCache, kStatReuses);
        else
        {
            Count(rayCache, kStatCreations);
            if (vxRenderTri* const half = made[i])
            {
                half->tracedProjectionKnown = handOnProjection;
                child = half;
            }
            else
            {
                temp[i]->sourceKey = sourceKey;
                temp[i]->parent = this;
                child = &*temp[i];
                temporary = true;
            }
            // Through the cache for its own records, which lists them for its next stamp: the
            // allocation may have stamped them already.
            if (child->cached)
                CacheTouched(d, child);
            else
                child->touched = true;
        }
        // A descent that finds nothing leaves the record as it was.
        if (child->Descend(d, cacheBacked && child->cached, depth + 1))
        {
            // The piece hit lies in a subtree that dies with this call; nobody may keep it.
            if (temporary)
                d.isect.renderTri = nullptr;
            hit = true;
        }
    }
    return hit;
}

bool vxRenderTri::Settle(Descent const& d)
{
    if (!boundsFinal && !d.limited)
        SetFinalBounds();
    if (!d.gather)
        return FinalSubdivIntersect(d.ray, d.kind, d.isect);
    return ListInRow(d);
}

bool vxRenderTri::ListInRow(Descent const& d)
{
    // The row's boxes are made again once it starts filling again.
    if (d.rayCache->List(d.row, this) && d.rayCache->rowSearch)
        ++d.rayCache->rowSearch->fill[d.row];
    return false;
}

void vxRenderTri::UnlinkFromParent()
{
    if (!parent)
        return;
    if (parent->child0 == this)
    {
        parent->child0 = nullptr;
        parent->splitting = false;
    }
    else if (parent->child1 == this)
    {
        parent->child1 = nullptr;
        parent->splitting = false;
    }
    parent = nullptr;
}

void vxRenderTri::DestroyChildren()
{
    if (cached)
        return;
    // Depth first without recursion: going down, each child's parent link is pointed at the piece
    // it hangs from (pieces made outside the cache have none), so that the walk can climb back and
    // each deletion unlinks itself.
    vxRenderTri* node = this;
    while (node)
    {
        vxRenderTri* child = node->child0 ? node->child0 : node->child1;
        if (child)
        {
            child->parent = node;
            if (child->cached)
                child->UnlinkFromParent();
            else
            {
                child->destroyed = true;
                node = child;
            }
            continue;
        }
        if (node == this)
            return;
        vxRenderTri* up = node->parent;
        delete node;
        node = up;
    }
}

void vxRenderTri::FillFromScene(vxScene& scene, vxTri const& tri)
{
    material = scene.GetPTriMaterial(tri);
    scene.GetPointVecs(tri, geomPosition, true);
    hashKnown = 0;
    if (scene.GetTexVecs(tri, texturePosition) != 3)
        std::copy(geomPosition, geomPosition + 3, texturePosition);
    vxVector const n =
        (geomPosition[2] - geomPosition[0]).Cross(geomPosition[1] - geomPosition[0]).Normalized();
    std::fill(geomNormal, geomNormal + 3, n);
    if (!material || !material->UseVertexNormals() || scene.GetNormals(tri, smoothNormal, true) != 3)
        std::fill(smoothNormal, smoothNormal + 3, n);
    std::copy(smoothNormal, smoothNormal + 3, textureNormal);
}
