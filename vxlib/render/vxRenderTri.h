#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/render/vxSceneCacheAccess.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

class vxMaterial;
class vxRowList;
class vxScene;
class vxSubdivCache;
class vxView;
struct vxDeferredShading;
struct vxIntersection;
struct vxRayTriHit;
struct vxTri;

// One displaced edge midpoint, filed under the corner ids of the edge (smaller id first). A hit needs
// both endpoint positions to match exactly, so unrelated edges may share an entry.
struct vxMidPoint
{
    // 1 once filled.
    int16_t valid = 0;
    // 1 once a split found it: its edge's second side is mostly done with it, and a new midpoint of its
    // set goes here before it displaces one still waiting for its second side.
    uint8_t taken = 0;
    // In a set's first entry only: which of the set's entries was filled last, the other giving way
    // when both still wait.
    uint8_t newer = 0;
    vxVector endpoint[2];
    // The rest of what the point is made from, the ends' blends in the render state's order: geometry
    // normal, smooth normal, texture position, texture normal. Ends two pieces share by position may
    // still carry other bits (a zero of the other sign); a hit needs the very bits the displacement got,
    // and half the bytes of both ends' inputs keep more of the tables of many threads in cache.
    vxVector madeFrom[4];
    // From position to normalInTexture in the render state's order, so that a fill or a hit copies
    // them as one run.
    vxVector position;
    vxVector normalInGeometry;
    vxVector smoothNormal;
    vxVector normal;
    vxVector positionInTexture;
    vxVector normalInTexture;
    vxVector positionInGeometry;
    // The last final point a split made from this midpoint and what projectedBy made of it, so that
    // the second side of the edge, whose final point mostly comes out the same, need not project it
    // again. Null where the point did not project whole (part of a screen position is then left as it
    // was). A view keeps its camera while a table holds its projections: the render's tables live for
    // one set-up of its buckets, and so do their views.
    vxVector finalPosition;
    vxVector viewPosition;
    vxVector screenPosition;
    vxView const* projectedBy = nullptr;
};

// The per-thread displacement cache, owned by a render state. An edge's second side mostly asks for
// its midpoint soon after the first, within a few hundred other edges: a thousand slots in sets of
// two, each id pair in one set by hash, keep nearly every such hit in little enough memory that the
// tables of many threads stay out of each other's way in the processors' caches. A corner's id comes
// from its geometry position (vxRenderTri::MidPointIdAt), so that the pieces on both sides of an edge
// file it, and the edges of their halves, under the same ids even where the table lost a midpoint.
struct vxMidPointTable
{
    static constexpr int kIds = 256;
    static constexpr int kSlotBits = 10;
    static constexpr int kSlots = 1 << kSlotBits;
    static_assert(kSlots <= kIds * kIds);
    // Each id pair may take either entry of its set: a new midpoint then displaces one whose second
    // side is done, or the older of two that wait, rather than whatever shared its slot.
    static constexpr int kWays = 2;
    static constexpr int kSetBits = kSlotBits - 1;

    vxMidPoint entries[kSlots];

    // The first entry of the set of the edge between two corner ids, in either order; null for an id out
    // of range.
    vxMidPoint* Entry(int32_t idA, int32_t idB)
    {
        int32_t const lo = idA < idB ? idA : idB;
        int32_t const hi = idA < idB ? idB : idA;
        return lo < 0 || hi >= kIds ? nullptr : &entries[Slot(lo, hi)];
    }
    vxMidPoint const* Entry(int32_t idA, int32_t idB) const
    {
        return const_cast<vxMidPointTable*>(this)->Entry(idA, idB);
    }
    // Every entry invalid.
    void Clear();

    // Tables come from zeroed memory, so that an empty one is every entry invalid.
    static void* operator new(std::size_t size);
    static void operator delete(void* table, std::size_t size) noexcept;
    // An empty table that writes none of its bytes: the zeroed storage is one already.
    static vxMidPointTable* MakeEmpty();

    // Ids are made in turn and asked for together: a multiplicative hash of the ordered pair spreads
    // neighbouring pairs over the sets. The index of the set's first entry.
    static uint32_t Slot(int32_t lo, int32_t hi)
    {
        return ((static_cast<uint32_t>(lo * kIds + hi) * 0x9E3779B1u) >> (32 - kSetBits)) * kWays;
    }
};

// Each thread's store of freed records for vxRenderTri's operator new and delete.
namespace vxRenderTriRecords
{
// A kept record holds the address of the next one in its first bytes.
struct vxFreeRecord
{
    vxFreeRecord* next;
};

// Plain values in the thread's static block, reached without a lookup call for each record, and
// trivially destructible, so that a record freed while the thread ends, after its owner has run,
// still finds them valid. Used by their own thread only.
[[gnu::tls_model("initial-exec")]] extern constinit thread_local vxFreeRecord* freeRecords;
// How many more freed records the list may take: the most it keeps less those on it once its owner
// is armed, and 0 before that and after the owner has run, when a freed record takes the slow way
// that decides. One test on the common way.
[[gnu::tls_model("initial-exec")]] extern constinit thread_local std::size_t freeRoom;

// Address checking builds leave every record to the system allocator, which watches its use.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kKeepRecords = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kKeepRecords = false;
#else
inline constexpr bool kKeepRecords = true;
#endif
#else
inline constexpr bool kKeepRecords = true;
#endif
// Kept records start on a cache line: a record, whole lines long, then takes a line fewer to write.
inline constexpr std::align_val_t kRecordAlignment{64};
} // namespace vxRenderTriRecords

// A piece of a scene triangle in the two-way split tree of adaptive displacement. A plain record:
// raw storage (also from a pool) is set up by OnConstruct(), never by a constructor with arguments.
// Corner arrays hold entry k for corner k. Used by one render thread at a time; pieces of the
// subdivision cache are linked and released only through the cache, under its lock.
class vxRenderTri
{
public:
    // Deeper pieces are final: the split tree, and the recursion that walks it, stay bounded.
    static constexpr int kMaxSplitDepth = 128;

    // As OnConstruct, so that no record is ever seen uninitialised.
    vxRenderTri();
    // A half about to be given its shape by SetupSubTri, which writes all of it: only the links,
    // flags, key and deferred shading around the shape start cleared, rather than every byte
    // being cleared and then overwritten. Until SetupSubTri has run, nothing but its destruction
    // may read it.
    enum UnshapedHalf
    {
        kUnshapedHalf
    };
    // Here, so that a split's new half costs its maker no call.
    explicit vxRenderTri(UnshapedHalf) { ClearAroundShape(); }
    // Destroys the children it owns and unlinks itself from its parent.
    ~vxRenderTri() { OnDestroy(); }
    // A copy would share the links, and its destruction would free the children of the original.
    vxRenderTri(vxRenderTri const&) = delete;
    vxRenderTri& operator=(vxRenderTri const&) = delete;

    // Records outside the subdivision cache come and go by the million in a render: each thread keeps
    // those it frees for the next ones instead of giving them back to the system allocator. Taking one
    // is here, so that it costs its caller no call; keeping one stays out of line, as inline it kept
    // the bucket renderer's step for a piece from being inlined into its loop.
    static void* operator new(std::size_t size)
    {
        using namespace vxRenderTriRecords;
        if (kKeepRecords && size == sizeof(vxRenderTri) && freeRecords)
        {
            vxFreeRecord* const record = freeRecords;
            freeRecords = record->next;
            ++freeRoom;
            return record;
        }
        if (kKeepRecords && size == sizeof(vxRenderTri))
            return ::operator new(size, kRecordAlignment);
        return ::operator new(size);
    }
    static void operator delete(void* record, std::size_t size) noexcept;
    // Records placed in storage of their own (the subdivision cache's blocks).
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

    void OnConstruct();
    // Becomes a copy of a piece waiting to be rendered: its shape, key and flags, with no links, no
    // deferred parent and no ray-cache rows.
    void CopyPendingFrom(vxRenderTri const& other);
    // Displaces the three corners of a root and computes its bounds.
    // The corners, texture corners, normals and material of a scene triangle, undisplaced: the face
    // normal everywhere unless the material asks for the vertex normals the scene holds.
    void FillFromScene(vxScene& scene, vxTri const& tri);
    void InitialDisplacement(vxRenderState& state);
    void ComputeIntersectionParams(vxRenderState const& state);
    // Leaves the displaced midpoint of edge (a, b) in the state.
    void ComputeMidPoint(vxRenderState& state, vxView& view, int a, int b, double const& need,
                         vxMaterial const& material, double fraction);
    // The same with the edge jitter (0 for none) and the random table given instead of taken from the
    // state's renderer; material may be null (no displacement). True when the midpoint table held it.
    bool ComputeMidPoint(vxRenderState& state, vxView const& view, int a, int b, double need,
                         vxMaterial const* material, double fraction, double jitter,
                         float const* randomTable);
    // The same for a caller that has looked the edge's midpoint-table entry up already: entry is the
    // state's table's entry of corner ids (cornerId[a], cornerId[b]), null without a table. It comes
    // back as the entry of its set that holds the midpoint, or that a new one went to or would have.
    bool ComputeMidPoint(vxRenderState& state, vxView const& view, int a, int b, double need,
                         vxMaterial const* material, double fraction, double jitter, float const* randomTable,
                         vxMidPoint*& entry);
    // Fills child `which` from this piece and the midpoint in the state; false for a degenerate child.
    // The child's whole shape is written (a half made unshaped included) whenever it is there.
    // Without forRays (a piece no ray will test) the child's intersection parameters stay its
    // parent's and no ancestor's bounds change; ComputeIntersectionParams makes them when needed.
    bool SetupSubTri(vxRenderState& state, int which, int corner, int newId, int halvedEdge,
                     double const& need, bool fade, bool forRays = true);
    // SetupSubTri for child 0 (its new corner corner0) and then child 1 (corner1), without forRays;
    // ready[i] is its answer for child i.
    void SetupHalves(vxRenderState& state, int corner0, int corner1, int newId, int halvedEdge, double need,
                     bool fade, bool ready[2]);
    // SetupHalves for a piece no longer needed once split: child 0 (a new half) takes the shape, and
    // this record becomes child 1 in place, byte for byte what a new unshaped half would become, with
    // no links, flags, counters, key, deferred shading or parent. With ready[1] false the record is
    // only to be deleted.
    void SetupHalvesInPlace(vxRenderState& state, int corner0, int corner1, int newId, int halvedEdge,
                            double need, bool fade, bool ready[2]);
    // The id of the corner a split makes at a midpoint whose geometry position is g, below
    // vxMidPointTable::kIds. From the position alone, so that the pieces on both sides of the edge give
    // the corner the same id whether or not the table still held the midpoint for the second: ids taken
    // in turn gave the second side a new one where the table had lost the midpoint, and then every
    // midpoint of the edge's halves was made again on that side, with the halves of pieces split again
    // for a ray alike.
    static int32_t MidPointIdAt(vxVector const& g);
    // The same from the corner hash (vxView::CornerHash) of g, which a split makes for its halves anyway.
    static int32_t MidPointIdOfHash(uint32_t cornerHash)
    {
        static_assert(vxMidPointTable::kIds == 256);
        return static_cast<int32_t>((cornerHash * 0x9E3779B1u) >> 24);
    }
    // newId for SetupSubTri, SetupHalves and SetupHalvesInPlace: MidPointIdAt the state's midpoint,
    // from the hash its halves take anyway.
    static constexpr int kIdAtMidPoint = -1;
    // The hash of an edge's end that orders the two ends and picks the midpoint's jitter, from its
    // geometry position alone; EndHashes gives both ends' at once, to the bit the same.
    static uint32_t EndHash(vxVector const& g);
    static void EndHashes(vxVector const& a, vxVector const& b, uint32_t hashes[2]);
    // What the rasterised pass's split of a piece of its own takes besides the piece: the edge (a, b)
    // halved, the split's need and the halves' fade weight's (blend), whether the halves fade from this
    // piece, the midpoint jitter and random table, and the edge's midpoint-table entry as ComputeMidPoint
    // takes it.
    struct vxHalving
    {
        int a;
        int b;
        double need;
        double blend;
        bool fade;
        double jitter;
        float const* randomTable;
        vxMidPoint* entry;
        // Null, or where the piece's bytes that vxParentCopy names go before the split changes them,
        // with the reads that fill the first half.
        unsigned char* parentCopy;
    };
    // ComputeMidPoint of edge (a, b) with this piece's material at its middle, then SetupHalvesInPlace of
    // edge a with the new corner's id MidPointIdAt the midpoint, child 0 taking the midpoint as corner b
    // and this record as corner a: one call for what a split of the rasterised pass does to its piece.
    // Without jitter, a midpoint that its table entry holds, found there or made into it, goes from the
    // entry to the halves, and the state takes its final point and projection only where no entry
    // holds it.
    void HalveInPlace(vxRenderState& state, vxView const& view, vxHalving const& h, bool ready[2]);
    // The corners projected at shutter open and close (the screen arrays hold their starting values);
    // a view without shutter views projects them once.
    static void ProjectAtShutter(vxView const& view, vxVector const world[3], vxVector view0[3],
                                 vxVector screen0[3], vxVector view1[3], vxVector screen1[3]);
    void SetFinalBounds();
    void SetFinalBoundsForAncestors();
    void SetFinalBoundsToSubtriBoundsAndUpdateAncestors();
    bool IntersectRayMoller(vxRay const& ray, vxIntersection& isect);
    bool FinalSubdivIntersect(vxRay& ray, int kind, vxIntersection& isect);
    // The rest of FinalSubdivIntersect, for a hit of this piece's triangle test already made.
    bool TakeHit(vxRay& ray, int kind, vxIntersection& isect, vxRayTriHit const& hit);
    // One ray's walk through pieces: what stays the same from piece to piece, set up once. row -1
    // intersects; row >= 0 gathers the leaves into that row of the ray cache.
    struct Descent
    {
        // Here, so that the millions of walks a render sets up cost their callers no call.
        Descent(vxRay& ray_, int kind_, vxIntersection& isect_, vxRenderState& state_, vxView& view_,
                bool giRay_, vxSceneCacheAccess* rayCache_, int row_)
            : ray(ray_), kind(kind_), isect(isect_), state(state_), view(view_), giRay(giRay_),
              rayCache(rayCache_), row(row_), gather(row_ >= 0),
              limited(giRay_ || row_ >= 0 || state_.pathLength > 0.0), halfPathLength(0.5 * state_.pathLength),
              cache(state_.subdivCache)
        {
            if (gather && rayCache && row < vxSceneCacheAccess::kRows)
            {
                for (int k = 0; k < 4; ++k)
                    rowRadius[k] = rayCache->radius[k][row];
                gatherInvLengthSq = ray.InvLengthSq();
            }
        }

        vxRay& ray;
        int kind;
        vxIntersection& isect;
        vxRenderState& state;
        vxView& view;
        bool giRay;
        vxSceneCacheAccess* rayCache;
        int row;
        bool gather;
        // A ray whose depth of split is bounded by its path or its row rather than by the view alone.
        bool limited;
        // A gathering walk's row radii (start 1, end 1, start 2, end 2) and 1 / |direction|^2 of its
        // ray, which it never shortens, read once rather than at every piece. Set for a gathering walk
        // into a row only, the one kind that reads them.
        double rowRadius[4];
        double gatherInvLengthSq;
        // Half the state's path length and its subdivision cache, which no walk changes: read here at
        // every piece rather than through the state.
        double halfPathLength;
        vxSubdivCache* cache;
    };
    bool IntersectRayWithSubdivide(vxRay& ray, int kind, vxIntersection& isect, vxRenderState& state,
                                   vxView& view, bool giRay, bool cacheBacked, vxSceneCacheAccess* rayCache,
                                   int row);
    // The same for a walk set up already.
    bool IntersectRayWithSubdivide(Descent const& d, bool cacheBacked) { return Descend(d, cacheBacked, 0); }
    // The first of list[from, count) that the ray meets, tested in turn as IntersectRayWithSubdivide tests
    // a piece of the subdivision cache, with the hit in d.isect and the ray shortened as there; count when
    // none is met. Null entries are skipped.
    static std::size_t NextHit(vxRowList const& list, std::size_t from, std::size_t count, Descent const& d);
    // Bytes the ray cache's row searches hold for their pieces' boxes.
    static std::size_t RowSearchBytes(vxSceneCacheAccess const& rays);
    // Here, so that the millions of records that go without halves or a parent cost their callers no
    // call.
    void OnDestroy()
    {
        destroyed = true;
        if (child0 || child1)
            DestroyChildren();
        if (parent)
            UnlinkFromParent();
    }
    // Hooks for the subdivision cache's recency list; they change nothing.
    void LRUUse(vxRenderTri** /*head*/, vxRenderTri** /*tail*/) {}
    void LRUForget(vxRenderTri** /*head*/, vxRenderTri** /*tail*/) {}
    void AssertAncestorsAreNewerRecursive() {}

    // What a ray passing a piece reads comes first: the halves, the flags, the sphere and the size fill
    // the first 64 bytes, so that a walk that tests a piece's sphere and goes on to its halves reads
    // one cache line of it (the subdivision cache's records start on a line); the corners, the
    // material and the plane follow, for a hit.
    vxRenderTri* child0;
    vxRenderTri* child1;
    bool leaf;
    bool splitting;
    // Its children are released through the subdivision cache, never deleted by the piece.
    bool cached;
    bool boundsFinal;
    // The record's slot in the subdivision cache, for a record of the cache: a ray passing the piece
    // stamps the slot's use with the line it has read already.
    uint32_t cacheSlot;
    // The shape, from boundRadius to shadingFade: what a half takes over from its parent.
    // Shrinks only, once set.
    double boundRadius;
    // Centroid() of finalPosition, to the bit: set with the bounds and by SetupSubTri, so that the
    // sphere test of a passing ray reads it instead of the corners.
    vxVector centroid;
    double size;
    // Equal to position except for a morphed midpoint.
    vxVector finalPosition[3];
    // Not owned.
    vxMaterial* material;
    vxVector planeNormal;
    vxVector geomPosition[3];
    vxVector position[3];
    vxVector viewPosition[3];
    vxVector screenPosition[3];
    vxVector texturePosition[3];
    vxVector geomNormal[3];
    vxVector textureNormal[3];
    vxVector smoothNormal[3];
    // -1 while not measured.
    double edgeLength[3];
    // The state's six shading colour triples when this piece was set up.
    vxFCol parentShading[6];
    // vxView::CornerHash of geomPosition[k] where bit k of hashKnown is set, so that a piece's test need
    // not hash its corners: a half takes two from its parent and its midpoint's, made once for both
    // halves. Every writer of geomPosition keeps these or clears the bits.
    uint32_t cornerHash[3];
    // Ids are below vxMidPointTable::kIds.
    uint8_t cornerId[3];
    uint8_t hashKnown;
    float shadingFade[3];
    bool destroyed;
    bool touched;
    // viewPosition and screenPosition hold exactly what the rasterised pass's view makes of
    // finalPosition (a still camera), so the pass need not project the corners again. Set only by
    // that pass, for pieces it owns; neither copied to the halves of a split nor with a pending piece.
    bool projectionKnown;
    // The same for the traced view, which the ray splits of the subdivision cache's pieces project
    // through: set by them once they have seen it hold, and handed on to the halves they make.
    bool tracedProjectionKnown;
    // Set while the parent's shading is still to be done (by the rasterised pass, only once a child
    // that shows needs it); parentShading is then not used. Not owned, not copied to children.
    vxDeferredShading* shadingSource;
    // The identity of the scene triangle, wide enough for a pointer.
    uint64_t sourceKey;
    vxRenderTri* parent;

private:
    template <int KX, int KY, int KZ>
    static std::size_t NextHitInFrame(vxRowList const& list, std::size_t k, std::size_t count,
                                      Descent const& d);
    bool Descend(Descent const& d, bool cacheBacked, int depth);
    // The same with the ray's frame fixed while the ray is unchanged (KX = -1: read at each triangle;
    // -2: a walk that gathers a row).
    // Inlined into its callers, so that a half the ray misses costs no call. With kOwnFlag, cacheBacked
    // is the parent's and this piece's own flag joins it only once the ray passes the piece's sphere: a
    // half the ray misses is then read for its sphere alone.
    template <int KX, int KY, int KZ, bool kOwnFlag = false>
    [[gnu::always_inline]] inline bool DescendIn(Descent const& d, bool cacheBacked, int depth);
    template <int KX, int KY, int KZ>
    bool SplitAndDescendIn(Descent const& d, bool cacheBacked, double r2, int depth);
    // Whether the ray passes within this piece's sphere (widened by the row's first radius for a
    // gathering walk, which also gets the row's second radius at the piece in r2). kLengthKnown: the
    // ray's 1 / |direction|^2 is read without asking whether it is made, as in a walk in a fixed frame
    // (NextHit makes it as it starts, and the ray changes only at a hit, which ends that walk).
    template <bool kGather, bool kLengthKnown = false>
    [[gnu::always_inline]] inline bool PassesSphere(Descent const& d, double& r2);
    // SplitAndDescendIn of a gathering walk.
    bool GatherFrom(Descent const& d, bool cacheBacked, double r2, int depth);
    // The test of a leaf by a walk that intersects, in the ray's frame (KX = -1: read at the test).
    template <int KX, int KY, int KZ> [[gnu::always_inline]] inline bool MeetsLeaf(Descent const& d);
    // Makes the halves this piece still lacks (or finds it final), then descends into them.
    bool SplitThenDescend(Descent const& d, bool cacheBacked, int depth);
    // A piece the ray stops at: tested, or listed in the row being gathered.
    bool Settle(Descent const& d);
    // Settle's part for a gathering walk, whose pieces are listed in its row.
    [[gnu::always_inline]] inline bool ListInRow(Descent const& d);
    // ComputeMidPoint's and SetupHalvesInPlace's work, inlined into HalveInPlace too.
    // kMayJitter false: the caller gives no jitter, and the order of the edge's ends is taken only
    // where it changes the point. kHitStaysInEntry: a midpoint its entry holds, found or made, is read
    // from the entry by the caller, with its final point and projection, which the state then does not
    // take, and the answer is whether the entry holds it; the caller gives an entry, which keeps the
    // flat point across the displacement's calls.
    // need is read where it is used, after the displacement's calls, rather than saved around them.
    template <bool kMayJitter, bool kHitStaysInEntry = false>
    [[gnu::always_inline]] inline bool MidPointFor(vxRenderState& state, vxView const& view, int a, int b,
                                                   double const& need, vxMaterial const* material,
                                                   double fraction, double jitter, float const* randomTable,
                                                   vxMidPoint*& entry);
    [[gnu::always_inline]] inline void HalvesInPlace(vxRenderState& state, int corner0, int corner1,
                                                     int newId, int halvedEdge, double need, bool fade,
                                                     bool ready[2], unsigned char* parentCopy,
                                                     vxMidPoint const* held);
    // HalveInPlace of any edge, with or without jitter: out of line, since its halves' corners, chosen
    // at run time, are indexed in a realigned frame the usual splits need not set up.
    [[gnu::noinline]] void HalveAnyEdge(vxRenderState& state, vxView const& view, vxHalving const& h,
                                        bool ready[2]);
    // HalveInPlace without jitter, of edge (a, b), with a table entry.
    [[gnu::always_inline]] inline void HalveEdge(vxRenderState& state, vxView const& view, vxHalving const& h,
                                                 int a, int b, bool ready[2]);
    // SetupSubTri past the copy of the shape, which the child holds already; no ray work. A half that is
    // set up is then given to shaped with its corners as the finish read them (none without vector lanes).
    template <class Shaped>
    [[gnu::always_inline]] inline bool FinishHalf(vxRenderState& state, vxRenderTri& child, int corner,
                                                  int newId, int halvedEdge, double const& need, bool fade,
                                                  Shaped const& shaped) const;
    [[gnu::always_inline]] inline bool FinishHalf(vxRenderState& state, vxRenderTri& child, int corner,
                                                  int newId, int halvedEdge, double const& need,
                                                  bool fade) const;
    // The links and flags before the shape, and the counters, deferred shading, key and parent after it,
    // become zero bits, as OnConstruct leaves them; the shape is left as it is.
    void ClearAroundShape()
    {
        constexpr std::size_t kShapeBegin = offsetof(vxRenderTri, boundRadius);
        constexpr std::size_t kTailBegin = offsetof(vxRenderTri, destroyed);
        static_assert(offsetof(vxRenderTri, shadingFade) + sizeof(shadingFade) == kTailBegin);
        unsigned char* const bytes = reinterpret_cast<unsigned char*>(this);
        std::memset(bytes, 0, kShapeBegin);
        std::memset(bytes + kTailBegin, 0, sizeof(vxRenderTri) - kTailBegin);
    }
    // Everything a child takes over from the piece it is split from: the material, the corners and
    // the measures, bounds, plane and shading; not the key, flags, counters or links.
    void CopyShapeFrom(vxRenderTri const& other);
    // Deletes the pieces below this one without recursion; pieces of the subdivision cache are
    // only unlinked.
    void DestroyChildren();
    void UnlinkFromParent();
    vxVector Centroid() const;
};

// What the split of a parent whose shading is put off keeps of it, byte for byte and in the record's
// order: from its size to the last corner array, with two edge lengths, so that whole blocks of its
// first half's copy fill it.
struct vxParentCopy
{
    static constexpr std::size_t kBegin = offsetof(vxRenderTri, size);
    static constexpr std::size_t kBytes = offsetof(vxRenderTri, edgeLength) + 2 * sizeof(double) - kBegin;
};
