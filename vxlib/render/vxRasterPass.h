#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/render/vxPolygonEngine.h"
#include "vxlib/render/vxRenderTri.h"
#include "vxlib/scene/vxView.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <utility>
#include <vector>

class vxMaterial;
class vxRenderState;

// The split test's bounds for one random table, blend and displacement cap (vxView::JitterBounds, then
// vxView::JitterSplitBounds). A pass makes its own, or reads those its render made for every thread:
// the threads' states share the render's blend and filter, so each thread made the same.
class vxJitterBounds
{
public:
    // The cap a state's displacement filter gives: the larger of 1 and the filter (a NaN flattens
    // nothing).
    static double CapOf(double displacementFilter)
    {
        return displacementFilter > 1.0 ? displacementFilter : 1.0;
    }
    // Whether these were made from table's contents, blend and cap, bit for bit.
    bool Matches(float const* table, double blend, double cap) const;
    // Made from them, unless they already are.
    void Make(float const* table, double blend, double cap);
    void Clear();
    // Null until made.
    float const* Below() const { return bounds.empty() ? nullptr : bounds.data(); }
    float const* Above() const { return bounds.empty() ? nullptr : bounds.data() + vxView::kJitterTableSize; }

private:
    std::vector<float> bounds;
    std::vector<float> table;
    double blend = 0.0;
    double cap = 0.0;
};

// The lock around what the rasterised pass draws into: held shared by the threads that draw a
// bucket's bands, each into rows of its own, and exclusively by whoever reads or sets up the
// bucket's pixels. It keeps std::shared_mutex's guarantees at one atomic add each way for a reader
// that meets no writer: the pass takes it for every piece that may show. A writer that waits keeps
// new readers out, so writers are never starved; writers queue on a mutex of their own.
class vxPixelLock
{
public:
    vxPixelLock() = default;
    vxPixelLock(vxPixelLock const&) = delete;
    vxPixelLock& operator=(vxPixelLock const&) = delete;

    void lock_shared()
    {
        if (state.fetch_add(1, std::memory_order_acquire) & kWriter)
            WaitToRead();
    }
    bool try_lock_shared()
    {
        if (!(state.fetch_add(1, std::memory_order_acquire) & kWriter))
            return true;
        unlock_shared();
        return false;
    }
    void unlock_shared()
    {
        // The last reader out wakes a writer waiting for it.
        if (state.fetch_sub(1, std::memory_order_release) == (kWriter | 1))
            state.notify_all();
    }
    void lock();
    bool try_lock();
    void unlock();

private:
    static constexpr uint32_t kWriter = 0x80000000u;
    void WaitToRead();

    // kWriter while a writer holds the lock or waits for it, and the readers inside (or stepping back
    // out while a writer has it) below.
    std::atomic<uint32_t> state{0};
    std::mutex writers;
};
class vxRenderTri;
class vxScene;

// What the rasterised pass needs from the bucket renderer that owns it.
class vxRasterTarget
{
public:
    // 1 when the stack took the piece, 0 when it is full.
    virtual bool PushRenderTri(vxRenderTri* tri) = 0;
    // A split's two halves, first then second (either may be null), in one call: bit 0 set when the
    // first was taken, bit 1 when the second was.
    virtual unsigned PushRenderTris(vxRenderTri* first, vxRenderTri* second)
    {
        unsigned const taken0 = first && PushRenderTri(first) ? 1u : 0u;
        return taken0 | (second && PushRenderTri(second) ? 2u : 0u);
    }
    // The renderer's micro handler, under the render mutex.
    virtual void CallMicroHandler(vxRenderState& state, vxRenderTri& tri) = 0;
    // Called with the pixel mutex held; inclusive pixel bounds.
    virtual void GrowDirty(int left, int top, int right, int bottom) = 0;

protected:
    ~vxRasterTarget() = default;
};

// A parent that its children fade from, kept until a child that shows asks for its shading: most
// children are hidden or far from final size, and their parents need no shading at all. The
// shading is done at most once and depends only on the parent, so it is the same whichever child,
// bucket or thread asks.
// On whole cache lines: it is read cold once its last child is drawn, and an unaligned record spans a
// line more.
struct alignas(64) vxDeferredShading
{
    // From size to edgeLength, the piece's bytes of vxParentCopy in the piece's own order, so that they
    // are copied as one block (by the split in place, with its first half's copy); size, planeNormal
    // and edgeLength come along unread.
    double size;
    vxVector finalPosition[3];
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
    double edgeLength[2];
    // Read only when it fades with no shadingSource.
    vxFCol parentShading[6];
    float shadingFade[3];
    // Its own parent's deferred shading, held by one reference; null when parentShading holds it.
    vxDeferredShading* shadingSource;
    // The six shading triples once done.
    vxFCol shading[6];
    bool done;
    // Once done: false for a parent turned away from the camera, which has no shading to give.
    bool facing;
    // Children and deferred children that still refer to it.
    int references;
};

// The per-piece step of the rasterised pass: drop, split, or shade once and draw. One per bucket
// renderer, used only on its thread; the settings are filled at each bucket set-up.
class vxRasterPass
{
public:
    vxRasterPass();
    // Frees the pieces still waiting to be shaded, which the pass holds.
    ~vxRasterPass();
    vxRasterPass(vxRasterPass const&) = delete;
    vxRasterPass& operator=(vxRasterPass const&) = delete;

    enum Counter
    {
        kRasterised = 0,
        kFinalSize = 1,
        kShaded = 2,
        kSubdivided = 3
    };

    struct ShadeResult
    {
        std::vector<vxTimePolygon> polygons;
        bool shaded = false;
        bool done = false;
    };

    // Takes one piece popped from the stack. Children of a piece outside the subdivision cache leave
    // it on the stack or are deleted here, so the caller may delete the piece afterwards. With mayKeep
    // (a caller that deletes the piece afterwards) a piece outside the cache may become one of its own
    // halves, pushed on the stack, or wait in the pass to be shaded: true then, and the caller must leave
    // the record alone.
    bool Process(vxRenderTri* tri, bool mayKeep = false);
    // What the cull in Process makes of a piece it has not looked at yet, whichever the bucket: a pass
    // of the same render in another bucket drops the piece, unprocessed, where Drops says so.
    vxCropCull CropCull(vxRenderTri const& tri) const;
    // Whether Process would drop a piece with that answer in this pass's bucket, doing nothing else.
    bool Drops(vxCropCull const& cull) const { return !state || !view || view->DropsInCrop(cull); }
    // A parent is shaded for its children to fade from whether or not the bucket's samples hide
    // it: whether they do depends on where the bucket ends, and the children must look alike in
    // every bucket and grid. Outside the subdivision cache that shading waits until a child that
    // shows needs it.
    ShadeResult Shade(vxRenderTri& tri, bool asParent = false);
    void Draw(vxRenderTri& tri, std::vector<vxTimePolygon>& polygons);
    // The pixels of samplesX x samplesY samples each that a rectangle of samples lies in, grown by margin
    // pixels on every side: the rectangle a piece drawn there makes dirty. samplesX and samplesY are
    // positive.
    static vxSampleRect PixelsOf(vxSampleRect const& samples, int samplesX, int samplesY, int margin);

    // Deferred parents already copied into this pass, by the original: a hand-over copies some hundreds,
    // and a list searched for each took a third of a millisecond.
    class Copies
    {
    public:
        vxDeferredShading* Find(vxDeferredShading const* original) const;
        void Add(vxDeferredShading const* original, vxDeferredShading* copy);
        std::size_t size() const { return count; }

    private:
        // Open addressing with linear probing, at most half full; a power of two long.
        std::vector<std::pair<vxDeferredShading const*, vxDeferredShading*>> slots;
        std::size_t count = 0;
    };
    // A copy of a piece that another pass has waiting, for this pass to render: it fades from copies of
    // its deferred parents kept here. Null for a piece of a subdivision cache, which only its own
    // thread may use.
    vxRenderTri* Adopt(vxRenderTri const& piece, Copies& copies);

    // A cut of the band drawn into a buffer width samples wide whose first sample is (originX, originY):
    // the sample columns from at on (the sample rows, without columns) go to the other side.
    struct SampleCut
    {
        bool columns = false;
        int at = 0;
        int originX = 0;
        int originY = 0;
        std::size_t width = 0;
    };
    // Gives helper, a pass over the same buffer, the samples of the waiting pieces that lie past the cut
    // and copies of their pieces, and keeps the rest. Each sample still holds the depth of the last piece
    // drawn there, so whichever pass draws it later colours it as DrawPostponed here would have, and the
    // band is cut without shading first.
    void HandPostponed(vxRasterPass& helper, Copies& copies, SampleCut const& cut);

    vxRasterTarget* target = nullptr;
    vxRenderState* state = nullptr;
    // The bucket view.
    vxView* view = nullptr;
    vxScene* scene = nullptr;
    // None without float images or without shading.
    vxPolygonEngine* engine = nullptr;
    // Guards what engine draws into; taken shared (bands of one bucket are drawn at once, each into its
    // own rows) and only after the micro handler has returned.
    vxPixelLock* pixelMutex = nullptr;
    // vxRender::kRandomTableSize entries; none gives even weights and no jitter. Set before
    // SetJitterBounds or DropJitterBounds, which decide the pass's bounded path from it.
    float const* randomTable = nullptr;
    bool backFaceCulling = false;
    double detailJitter = 0.0;
    // vxView::JitterFreeBelow(state->detailBlending), or 0 (the split test's own arithmetic throughout).
    double jitterFreeBelow = 0.0;
    // vxView::JitterBounds of randomTable at state->detailBlending, or none.
    float const* jitterBelow = nullptr;
    // vxView::JitterSplitBounds of randomTable at state->detailBlending and the cap, or none. A split's
    // need above the cap, which is the larger of 1 and state->displacementFilter, fades nothing and
    // flattens no midpoint: every such need splits alike.
    vxView::SplitBounds splitBounds;
    // Sets jitterFreeBelow, jitterBelow and splitBounds for the state's blend, filter and randomTable (0
    // and none without a state): those of shared where they were made from the same, else the pass's
    // own, made again only when one of those changed. Shared bounds must outlive their use.
    void SetJitterBounds(vxJitterBounds const* shared = nullptr);
    // Sets jitterFreeBelow alone and frees the bounds: a pass that traces its pixels seldom asks the
    // split test, and every thread's bounds would take memory.
    void DropJitterBounds();
    // Readies the shading for a bucket, once its scene is set: whether the scene has an atmosphere is
    // asked once, and a render without a micro handler or an atmosphere (which read the state beside
    // the shaders) has the set-up leave out the groups of the state's fields that a material's shaders
    // do not read (vxShadingReads). Until then every field is filled and the scene asked each time.
    // With postponeOpaque and without a micro handler, the final pieces of opaque materials wait for
    // DrawPostponed; pieces still waiting from a bucket given up are dropped.
    void PrepareShading(bool microHandler);
    // Whether the final pieces of materials that stay opaque (vxMaterial::ShadesOpaque) may draw their
    // depths at once and wait to be shaded: the owner calls DrawPostponed before the bucket's pixels are
    // read, and before the pass's bounds change (or, for a band that is cut, HandPostponed).
    bool postponeOpaque = false;
    // Shades and draws the pieces that wait and that still show.
    void DrawPostponed();
    // The same for the n that have waited longest; true while some still wait.
    bool DrawPostponed(std::size_t n);
    double microVertexJitter = 0.0;
    int samplesX = 1;
    int samplesY = 1;
    int margin = 0;
    int counters[4] = {0, 0, 0, 0};

private:
    // Process once the piece is touched. kHeld: a still camera, and the piece holds its corners as the
    // view projects them; laid out on its own, since nearly every piece is one.
    // kBounded: bounded (below) holds, which the visibility test then need not ask of each piece.
    template <bool kHeld, bool kBounded> bool ProcessTouched(vxRenderTri& tri, bool mayKeep);
    // entry: the midpoint table's entry of the edge, MidPointEntry of it. For the pieces SplitsInPlace
    // leaves to it, all of them in the subdivision cache or split before.
    void Split(vxRenderTri& tri, double v, int const edge[2], vxMidPoint* entry);
    // Whether the split of a piece outside the subdivision cache at need v defers its shading for its
    // children's fade: whether it faces the camera is asked only once a child that shows needs that
    // shading (Resolve), and most parents are never asked.
    bool DefersShading(vxRenderTri const& tri, double v) const
    {
        return v < 2.0 && tri.material && state->doShading;
    }
    // Whether Process splits the piece with SplitAnew: one of the pass's own, not split before, that its
    // caller would free once split (mayKeep).
    static bool SplitsInPlace(vxRenderTri const& tri, bool mayKeep)
    {
        return mayKeep && !tri.cached && !tri.child0 && !tri.child1 && !tri.splitting;
    }
    // The split of such a piece, which becomes its own second half; true when the stack took it. Inlined
    // where nearly every split is made: Split's call and frame cost some 25 instructions each.
    [[gnu::always_inline]] inline bool SplitAnew(vxRenderTri& tri, double v, int const edge[2],
                                                 vxMidPoint* entry);
    // The rest of SplitAnew once its first half is made: the midpoint, and the halves.
    [[gnu::always_inline]] inline bool SplitInPlace(vxRenderTri& tri, int const edge[2], double need,
                                                    vxMidPoint* entry, double blend, bool shaded,
                                                    bool deferred);
    // What SplitInPlace does once the halves under and over (either may be null) have been offered to
    // the stack, which took those set in taken (bit 0 under, bit 1 over): a refused new half is
    // deleted; true when the stack took the record split in place (tri).
    bool Refused(vxRenderTri& tri, vxRenderTri* under, vxRenderTri* over, unsigned taken);
    // With the corners projected at shutter open and close already.
    ShadeResult Shade(vxRenderTri& tri, bool asParent, vxVector const view0[3], vxVector const screen0[3],
                      vxVector const view1[3], vxVector const screen1[3]);
    // What ShadeStill made of a piece: kStillShown once its polygons are made and coloured, with kStillShaded
    // when its shaders ran.
    static constexpr unsigned kStillShown = 1u;
    static constexpr unsigned kStillShaded = 2u;
    // Shade of a piece that is not a parent, with a polygon engine and a still camera, into polygons
    // (left as they were for a piece not shown); inlined where every final piece asks it.
    [[gnu::always_inline]] inline unsigned ShadeStill(vxRenderTri& tri, vxVector const view0[3],
                                                      vxVector const screen0[3],
                                                      std::vector<vxTimePolygon>& polygons);
    // The rest of Shade for a piece that is shown (or a parent's): its shading, and the colours of its
    // polygons; true when its shaders ran.
    bool ShadeShown(vxRenderTri& tri, std::span<vxTimePolygon> polygons);
    // Whether everything that splitting the piece could draw lies behind what the bucket holds
    // already (view-space corners at shutter open and close).
    bool HiddenBelow(vxRenderTri const& tri, vxVector const view0[3], vxVector const view1[3]) const;
    // The test of HiddenBelow once its piece may be tested, for sets of corners (1 or 2) and the
    // material's tolerance; on its own, since a still camera's pieces take a shorter way.
    [[gnu::noinline]] bool CoversBounds(vxVector const view0[3], vxVector const view1[3], int sets,
                                        double tolerance) const;
    // Counts a test of a piece of kOcclusionTestArea or more (mid: below kSureTestArea, tested while such
    // pieces are often hidden), and decides which smaller ones are tested. Speed alone
    // depends on it: a piece tested hidden draws nothing.
    void CountLargeTest(bool hidden, bool mid);
    // How often the recent tests of pieces of a range of sizes found them hidden.
    struct HiddenShare
    {
        uint32_t tests = 0;
        uint32_t hidden = 0;
        uint32_t skipped = 0;
        bool often = true;
        // Whether the next such piece is tested: every one while they are often hidden, else one in sampled.
        bool Tests(uint32_t sampled);
        // Counts a test among the last remembered or so: often while at least one in share found its piece
        // hidden.
        void Count(bool found, uint32_t remembered, uint32_t share);
    };
    // Pieces of kOcclusionTestArea or more; of those, the ones below kSureTestArea; the smaller ones.
    HiddenShare largeShare;
    HiddenShare midShare;
    HiddenShare smallShare;
    // The least square pixels of a piece below kOcclusionTestArea that is tested, once the larger pieces
    // are often hidden: any piece while the smaller ones are hidden often enough.
    double SmallestTested() const;
    // The least square pixels of screen bounds of a piece tested before it is split.
    double occlusionTestArea;
    vxDeferredShading* Defer(vxRenderTri& tri);
    // Defer without the bytes of vxParentCopy, which the caller copies; with takesReference the
    // piece's reference to its own deferred parent passes to the new record.
    vxDeferredShading* DeferAroundCopy(vxRenderTri const& tri, bool takesReference);
    vxDeferredShading* NewDeferred();
    vxDeferredShading* AdoptDeferred(vxDeferredShading const* d, Copies& copies);
    // Inline, since every piece gives up its parent's shading and most only drop a reference.
    void Release(vxDeferredShading* deferred)
    {
        if (deferred && --deferred->references <= 0)
            Free(deferred);
    }
    // Keeps an unreferenced deferred shading for reuse and releases what it faded from.
    void Free(vxDeferredShading* deferred);
    // The six shading triples of the deferred parent, shading it (and what it fades from) first; null
    // for a parent turned away from the camera, which its children do not fade from.
    vxFCol const* Resolve(vxDeferredShading& deferred);
    template <class Piece> bool Facing(Piece const& piece) const;
    // The state a piece is shaded in, with the normal its shaders start from where the state shades, and
    // the hash of its point; then its shaders, from that state.
    template <class Piece> uint32_t SetUpShadingPoint(Piece const& piece);
    void RunShaders(vxMaterial& material, uint32_t hash);
    vxRenderTri* MakeChild(vxRenderTri& tri);
    void GiveBack(vxRenderTri& tri, vxRenderTri*& child);
    // The target's dirty pixels grow by the samples' rectangle and the margin.
    void GrowDirty(vxSampleRect const& rect);

    // The vxShadingReads groups the shading set-up fills for the material's pieces.
    uint32_t FilledFor(vxMaterial const& material);
    bool fillsOnlyWhatIsRead = false;
    // Whether the scene has an atmosphere, once PrepareShading asked; -1 before.
    int8_t sceneAtmosphere = -1;
    // The last material FilledFor asked about, and its answer.
    vxMaterial const* readsOf = nullptr;
    uint32_t readsOfMaterial = ~0u;
    // The same for vxMaterial::ShadesOpaque.
    bool ShadesOpaque(vxMaterial const& material);
    vxMaterial const* opaqueOf = nullptr;
    bool opaqueMaterial = false;

    // vxView::BlendTermsOf the blend Process last saw and jitterFreeBelow; made again when the state's
    // blend changes. Until Process sees one, and once SetJitterBounds or DropJitterBounds forget them,
    // they are the terms of a NaN no state is given, so that the one test of the blend's bits asks both.
    vxView::BlendTerms blendTerms;
    void ForgetBlendTerms();
    // Made with blendTerms: whether they take the rough bounds and randomTable, jitterBelow and
    // splitBounds.above are all there. The owner changes those through SetJitterBounds or
    // DropJitterBounds, which forget the terms.
    bool bounded = false;

    // What jitterBelow and splitBounds point into when the pass was given no bounds it could share.
    vxJitterBounds ownBounds;

    // A final piece of an opaque material tested visible, its depths drawn and its shading put off until
    // DrawPostponed: most such pieces are hidden by nearer ones drawn soon after, and need none.
    struct Postponed
    {
        // Held by the pass, outside any subdivision cache, with no parent but its deferred one; child links
        // it may still hold belong to the stack and are not followed.
        vxRenderTri* piece;
        // Its samples in postponedSamples[store].
        uint32_t first;
        uint32_t count;
        int store;
        vxSampleRect rect;
    };
    // postponeOpaque, but not with a micro handler, which sees each piece as it is drawn.
    bool postpones = false;
    // Inlined in ProcessTouched: most final pieces come here, and the call's frame cost some 25
    // instructions each. True when the piece itself waits (mayKeep, outside the cache); otherwise a copy
    // of it does.
    [[gnu::always_inline]] inline bool Postpone(vxRenderTri& tri, vxVector const view0[3],
                                                vxVector const screen0[3], bool mayKeep);
    // Deletes a piece that waited, with its reference to its deferred parent.
    void FreeWaiting(vxRenderTri* piece);
    void DropPostponed();
    // Shades and draws the n longest postponed.
    void DrawOldest(std::size_t n);
    // The longest waiting first: postponedCount of them in a ring from postponedFirst, as long as the most
    // that wait, made by PrepareShading. A deque's steps took some 40 instructions a piece.
    std::vector<Postponed> postponed;
    std::size_t postponedFirst = 0;
    std::size_t postponedCount = 0;
    // Their samples: new pieces add theirs to the newer store, and once the older has none left that
    // wait, the newer becomes the older and the emptied one the newer, so that no sample is moved.
    vxPolygonEngine::KeptStore postponedSamples[2];
    int newerStore = 0;
    int waitingIn[2] = {0, 0};

    // The polygons of the last piece, kept for their storage.
    std::vector<vxTimePolygon> polygonStore;
    std::deque<vxDeferredShading> deferredStore;
    // Records free for reuse, each linked to the next through its shadingSource.
    vxDeferredShading* deferredFree = nullptr;
};
