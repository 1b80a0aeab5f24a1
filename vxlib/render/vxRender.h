#pragma once

#include "vxlib/core/vxRay.h"

#include <bit>
#include <cstdint>
#include <vector>

class vxBImage;
class vxBImageList;
class vxBucketRender;
class vxFImage;
class vxFImageList;
class vxFloatMap;
class vxMicroHandler;
class vxRender;
class vxRenderState;
class vxRenderTri;
class vxScene;
class vxView;
struct vxFilterTable;
struct vxRenderShared;

// Thread slots every per-thread table is sized for; a renderer starts at most
// vxRender::kMaxRenderThreads threads.
constexpr unsigned vxMaxThreads()
{
    return 256;
}
static_assert(vxMaxThreads() == unsigned(vxRayIdentities::kSlotCount),
              "the ray counters need one slot per render-state thread slot");

namespace vxRenderContext
{
enum Context : int32_t
{
    // A render state made without a renderer.
    None = 0,
    FinalRender = 1,
    Preview = 2,
};
}

// Told once per finished bucket, on the thread that finished it, with the render mutex held: it must
// not wait for another thread that needs that mutex. Calling back into the renderer on the same
// thread is fine, the mutex is recursive.
class vxRenderCallBack
{
public:
    virtual void Update(vxRender* render) = 0;

protected:
    // Never deleted through the interface.
    ~vxRenderCallBack() = default;
};

// Renders one frame of a scene through a view into float and byte images, in buckets, on up to
// kMaxRenderThreads threads, as an optional ray-traced pre pass and a final pass. The owner steps it
// with RenderMore() from the main thread until it answers 0.
//
// The settings below are written only by Init() and StartPass(), while no render thread runs; render
// threads read them freely. Everything the threads change lives in the shared record and is guarded
// there.
class vxRender
{
public:
    static constexpr int kMaxRenderThreads = 64;
    static constexpr int kRandomTableSize = 16384;
    // Sub-samples per pixel along either axis (the pixel filters' bound): beyond this a bucket's
    // buffers and the polygon engine's per-sample time offsets would overflow.
    static constexpr int kMaxAntiAliasing = 32;

    vxRender();
    ~vxRender();
    vxRender(vxRender const&) = delete;
    vxRender& operator=(vxRender const&) = delete;

    // 1 ready, 0 failed (no scene, no view, no render state). depthMap is never dereferenced.
    int Init(vxRenderContext::Context context, vxRenderState* state, vxScene* scene, vxView* view,
             vxFImageList* floatImages, vxBImageList* byteImages, vxFloatMap* depthMap,
             vxRenderCallBack* callBack, vxMicroHandler* microHandler, bool backFaceCulling, int antiAliasing,
             bool rayTraceFinalPass, bool microVertexJittering, bool detailJittering, int rayDetailRegion,
             float rayDetailRegionPadding, int pixelFilter, bool antiAliasingBloom, int giRelativeDetail,
             int prePassSupersampling, int giSampleQuality, double giBlurRadius, int minimumThreads,
             int maximumThreads, int subdivCacheSizeMb, bool preallocateSubdivCache);
    // 1 while rendering, 0 when done.
    int RenderMore();
    // For an owner that steps a threaded render from a timer, in place of its sleep between steps:
    // waits at most the given time, and answers at once while the render threads are still to start
    // or once every bucket of the pass is done, as RenderMore then has work. True when it has.
    bool AwaitStep(int milliseconds);
    // Inclusive bounds of the pixels that changed; any pointer may be null. 0 with (0, 0, -1, -1)
    // when nothing was dirty.
    int GetDirtyPixels(int* left, int* top, int* right, int* bottom);
    void ResetDirtyPixels();
    bool ArePixelsDirty();
    int IsUpdateNeeded();
    void RequestPauseThreads();
    void ResumeThreads();
    // Without abort every bucket renderer reports once more and the micro handler hears the finish;
    // with it the pass stops, so RenderMore then answers 0. Waits for the threads that have not yet done
    // their last work; always 1.
    int PreFinish(bool abort);
    // A new render with the same settings; nothing to render before a successful Init. Always 1.
    int ReStart();
    void Cleanup();
    // Rasterised, final size, shaded, subdivided; any pointer may be null.
    void MicroTrisRendered(int* rasterised, int* finalSize, int* shaded, int* subdivided);
    int EnviroLightSampleQuality() const;
    vxRenderContext::Context RenderContext() const;
    vxRenderState* PState() const;
    vxScene* PScene() const;
    vxView* PMainView() const;
    vxView* PTracedView() const;
    vxFImage* PFImage(int i) const;
    vxBImage* PBImage(int i) const;

    vxRenderShared* shared = nullptr;
    vxRenderContext::Context context = vxRenderContext::None;
    vxRenderState* state = nullptr;
    bool ownsState = false;
    vxScene* scene = nullptr;
    vxView* view = nullptr;
    // A copy of view whose crop rectangle is the ray detail region.
    vxView* tracedView = nullptr;
    int bucketWidth = 0;
    int bucketHeight = 0;
    int bucketsAcross = 0;
    int bucketsDown = 0;
    // Buckets of one row, and rows of buckets, that a bucket renderer takes at a time as one region, in
    // the order they are handed out: more than one only for a rasterised pass with more threads asked
    // for than run. The threads that run then render the blocks of buckets whose edges are shortest in
    // all while there are as many as threads: pieces across a region's edge are split on both sides.
    int bucketRun = 1;
    int bucketRows = 1;
    vxFImageList* floatImages = nullptr;
    vxBImageList* byteImages = nullptr;
    vxRenderCallBack* callBack = nullptr;
    vxMicroHandler* microHandler = nullptr;
    vxFilterTable* pixelFilter = nullptr;
    vxFilterTable* bloomFilter = nullptr;
    // Only while bloom is on.
    vxFilterTable* bloomKernel = nullptr;
    // kRandomTableSize uniform numbers in [0, 1]; the same in every renderer.
    float* randomTable = nullptr;
    // The split test's bounds for a traced pass's pieces at tracedBlend: vxView::JitterBounds of
    // randomTable and vxView::JitterFreeBelow. A rasterised pass's buckets keep their own, so it has none.
    // Made by StartPass before the threads start; only read while they run.
    std::vector<float> tracedJitterBelow;
    double tracedBlend = 0.0;
    double tracedFreeBelow = 0.0;
    // Those bounds for a piece traced at this blend; none (and 0) for another blend or outside a traced
    // pass, where the test's own arithmetic answers the same.
    float const* TracedJitterBelow(double blend, double& freeBelow) const
    {
        bool const made = !tracedJitterBelow.empty() &&
                          std::bit_cast<uint64_t>(blend) == std::bit_cast<uint64_t>(tracedBlend);
        freeBelow = made ? tracedFreeBelow : 0.0;
        return made ? tracedJitterBelow.data() : nullptr;
    }
    int pendingBuckets = 0;
    bool passStarted = false;
    bool finished = true;
    int microTriCounts[4] = {0, 0, 0, 0};
    bool updateNeeded = false;
    bool backFaceCulling = false;
    int samplesX = 1;
    int samplesY = 1;
    int pixelFilterType = 0;
    bool bloom = false;
    double microVertexJitter = 0.0;
    double detailJitter = 1.0;
    // Tenths of the detail the pre pass renders at; 0 for no pre pass.
    int prePassRelativeDetail = 0;
    int prePassSupersample = 1;
    int sampleQuality = 0;
    int blurRadius = 1;
    bool rayTraceFinalPass = false;
    bool rayTracedPass = false;
    int threadCount = 0;
    int cacheThreads = 1;
    int subdivCacheMb = 0;
    bool preallocateSubdivCache = false;
    double rayStepY = 0.0;
    double rayStepX = 0.0;
    bool prePassPending = false;

private:
    friend class vxBucketRender;
    friend class vxRenderState;

    void StartPass();
    // Fills in the traced split bounds for the pass StartPass begins, or drops them.
    void MakeTracedSplitBounds();
    int GetNextBucket(vxBucketRender* bucket);
    void ReleaseBucket(vxBucketRender* bucket);
    // Adds the bucket renderer's counters, marks an update and calls the callback.
    void BucketFinished(vxBucketRender* bucket);
    // No further bucket is handed out.
    void ResetNumPendingBuckets();
    // Every bucket renderer stops and gives its bucket back, no further bucket is handed out and the
    // render ends after this pass. Any thread may call it; it joins no thread.
    void StopPass();
    // Under the render mutex: no bucket is pending or active, or no render thread is left to take one.
    bool PassDoneLocked() const;
    // Threaded mode: consumes at most one bucket event; true when the pass is done.
    bool TakeBucketEvent();
    // Starts render threads until there are count of them (fewer where the system refuses one).
    void StartThreads(int count);
    // Ends and joins every render thread; only while none is in a pass.
    void StopThreads();
    // Returns once every render thread of the pass has done its last work; they then wait for the next.
    void AwaitThreadsEnded();
    // Whether a render thread of the pass has work still to end.
    bool ThreadsLive();
    void AbortBuckets();
    // On the owner's thread; the tone maps of the byte images, for resolves from then on.
    void BuildToneMaps();
    void EndOfPass();
    struct BucketGrid
    {
        int across = 1;
        int down = 1;
        int width = 0;
        int height = 0;
    };
    // The grid for a crop of W x H pixels between threads.
    BucketGrid GridFor(int W, int H, int threads) const;
    void MakeBucketGrid();
    // After the runnable count is known, for the pass about to start.
    void ChooseBucketRun();
    // The region to hand out while `pending` buckets are left: its top left bucket, its width in
    // buckets and its height in rows. Regions go from the last bucket down: rows of buckets cut into
    // bands of bucketRows from the bottom, each band cut into runs of bucketRun from the right, both as
    // evenly as the counts allow. The buckets left after it number *left.
    void NextRegion(int pending, int* first, int* columns, int* rows, int* left) const;
    void MakeTracedView(int kind, float padding);
    void CheckCacheSize(int requestedMb);
    // Serialised across all render threads by the render mutex.
    void CallMicroHandler(vxRenderState& state, vxRenderTri& tri);
};
