#include "vxlib/render/vxRender.h"

#include "vxlib/core/vxMersenneTwister.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxSystem.h"
#include "vxlib/render/vxBucketRender.h"
#include "vxlib/render/vxPixelFilter.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxImage.h"
#include "vxlib/scene/vxMicroHandler.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <new>

namespace
{
using RenderLock = std::lock_guard<std::recursive_mutex>;

// Sub-samples a block of buckets may hold whatever the running grid: about 1 MB of buffers a thread.
constexpr long long kBlockSamples = 65536;
// The widest and tallest a bucket of the grid starts, in sub-samples; blocks of buckets keep to it too.
constexpr int kBucketSideSamples = 1000;

// Asked afresh each pass: a displacement shader's reads follow its parameters and links.
void NoteDisplacementReads(vxScene& scene)
{
    for (int i = 1; i <= scene.NumMaterials(); ++i)
        scene.GetPMaterial(uint32_t(i))->NoteDisplacementReads();
    for (int i = 1; i <= scene.NumGroups(); ++i)
        if (vxScene* inner = scene.GetPGroup(i)->Scene())
            NoteDisplacementReads(*inner);
}

int CeilDiv(int a, int b)
{
    return b > 0 ? int(std::ceil(float(a) / float(b))) : 0;
}
} // namespace

vxRender::vxRender() : shared(new vxRenderShared)
{
    // A private generator seeded with 0 gives the same table as re-seeding the global one would,
    // without disturbing a render that may be running on other threads (nested shadow renders).
    vxMersenneTwister generator;
    generator.sgenrand(0);
    randomTable = new float[kRandomTableSize];
    for (int i = 0; i < kRandomTableSize; ++i)
        randomTable[i] = float(double(generator.genrand()) / 4294967295.0);
}

vxRender::~vxRender()
{
    Cleanup();
    StopThreads();
    delete shared;
    delete[] randomTable;
}

void vxRender::CheckCacheSize(int requestedMb)
{
    int const perThreadMinimum = 50;
    cacheThreads = threadCount >= 1 ? threadCount : 1;
    subdivCacheMb = std::max(requestedMb, perThreadMinimum * cacheThreads);
    char text[320];
    if (subdivCacheMb != requestedMb)
    {
        std::snprintf(
            text, sizeof text,
            "Size of subdiv cache has been automatically increased to %ld Mb so that each thread has "
            "%ld Mb",
            long(subdivCacheMb), long(perThreadMinimum));
        vxWarning(text);
    }
    long const perThread = subdivCacheMb / cacheThreads;
    if (perThread < 100)
    {
        std::snprintf(
            text, sizeof text,
            "Size of subdiv cache per thread is only %ld Mb (%ld/%ld), which could reduce performance. "
            "You may wish to increase the size of the subdiv cache or reduce the number of threads.",
            perThread, long(subdivCacheMb), long(cacheThreads));
        vxWarning(text);
    }
}

void vxRender::MakeTracedView(int kind, float padding)
{
    tracedView = new vxView(*view);
    double const p = std::max(double(padding), -0.5);
    double left = 0, top = 0, width = 0, height = 0;
    if (kind == 1)
    {
        left = view->cropX0;
        top = view->cropY0;
        width = double(view->cropX1) - view->cropX0;
        height = double(view->cropY1) - view->cropY0;
    }
    else if (kind == 2)
    {
        width = view->ImageWidth();
        height = view->ImageHeight();
    }
    else
    {
        tracedView->cropX0 = view->ImageWidth();
        tracedView->cropY0 = view->ImageHeight();
        tracedView->cropX1 = 0;
        tracedView->cropY1 = 0;
        return;
    }
    int const l = int(std::trunc(left - p * width));
    int const t = int(std::trunc(top - p * height));
    tracedView->SetCropUnBounded(l, t, int(std::trunc(width * (2.0 * p + 1.0))),
                                 int(std::trunc(height * (2.0 * p + 1.0))));
}

vxRender::BucketGrid vxRender::GridFor(int W, int H, int threads) const
{
    BucketGrid grid;
    grid.width = kBucketSideSamples / samplesX;
    grid.height = kBucketSideSamples / samplesY;
    grid.across = CeilDiv(W, grid.width);
    grid.down = CeilDiv(H, grid.height);
    if (threads >= 2)
    {
        int const wanted = std::max(threads, int(std::ceil(std::sqrt(32.0 * threads))));
        // A bucket keeps at least one pixel on each side.
        while (grid.across * grid.down < wanted && (grid.across < W || grid.down < H))
        {
            if ((grid.height >= grid.width && grid.down < H) || grid.across >= W)
            {
                ++grid.down;
                grid.height = CeilDiv(H, grid.down);
            }
            else
            {
                ++grid.across;
                grid.width = CeilDiv(W, grid.across);
            }
        }
    }
    grid.width = CeilDiv(W, grid.across);
    grid.height = CeilDiv(H, grid.down);
    return grid;
}

void vxRender::MakeBucketGrid()
{
    int const W = view->cropX1 - view->cropX0;
    int const H = view->cropY1 - view->cropY0;
    bucketWidth = view->ImageWidth();
    bucketHeight = view->ImageHeight();
    bucketsAcross = 1;
    bucketsDown = 1;
    if (!floatImages || floatImages->count < 1 || W <= 0 || H <= 0)
        return;
    BucketGrid const grid = GridFor(W, H, threadCount);
    bucketsAcross = grid.across;
    bucketsDown = grid.down;
    bucketWidth = grid.width;
    bucketHeight = grid.height;
    if (bucketsAcross * bucketsDown > 1)
    {
        char text[160];
        std::snprintf(text, sizeof text, "Number of buckets:   %d x %d between %d threads", bucketsAcross,
                      bucketsDown, threadCount);
        vxOutMsg(text);
        std::snprintf(text, sizeof text, "Largest bucket size: %d x %d", bucketWidth, bucketHeight);
        vxOutMsg(text);
    }
}

void vxRender::ChooseBucketRun()
{
    bucketRun = 1;
    bucketRows = 1;
    // A micro handler sees each piece once per bucket, and the traced pass shares its bands anyway.
    if (rayTracedPass || microHandler || bucketsAcross * bucketsDown < 2 ||
        shared->runnableBuckets >= threadCount)
        return;
    // The blocks that leave the least length of edges between regions while each thread that runs has
    // one and every third thread a second, none larger in sub-samples than a bucket may be. With only a
    // block for each, a thread that finishes early can only help inside another's block, and at the
    // frame's end those cuts cost more than the edges saved: 64 threads asked for at 640x480 on 15
    // cores, 10 x 7 buckets, took 18.59 G instructions (callgrind) in 15 blocks of 2 x 3 buckets (3,200
    // pixels of edges), 18.46 G in 16 of 3 x 2 (3,360) and 18.34 G in 20 of 2 x 2 (3,840), where the
    // grid of 15 threads (4,320) took 18.62 G. Each running thread keeps buffers the size of its block:
    // a block holds no more sub-samples than the larger of kBlockSamples and the buckets of about the
    // running grid's bucket size (with 3 x 3 anti-aliasing blocks of 2 x 3 took 169 MB at the peak
    // against 142 MB).
    long long const W = view->cropX1 - view->cropX0;
    long long const H = view->cropY1 - view->cropY0;
    int const widest = std::max(kBucketSideSamples / std::max(samplesX, 1), bucketWidth);
    int const tallest = std::max(kBucketSideSamples / std::max(samplesY, 1), bucketHeight);
    BucketGrid const running = GridFor(int(W), int(H), shared->runnableBuckets);
    double const own = std::max(double(bucketWidth) * double(bucketHeight), 1.0);
    long long const matched = std::clamp<long long>(
        std::llround(double(running.width) * double(running.height) / own), 1, bucketsAcross * bucketsDown);
    long long const bucketSamples =
        (long long)bucketWidth * bucketHeight * std::max(samplesX, 1) * std::max(samplesY, 1);
    long long const most = std::max(matched * bucketSamples, kBlockSamples);
    long long const regions =
        std::min<long long>((4LL * shared->runnableBuckets + 2) / 3, (long long)bucketsAcross * bucketsDown);
    long long best = -1;
    for (int rows = 1; rows <= bucketsDown && rows * bucketHeight <= tallest; ++rows)
        for (int run = 1; run <= bucketsAcross && run * bucketWidth <= widest; ++run)
        {
            if ((long long)run * rows * bucketSamples > most)
                continue;
            long long const across = (bucketsAcross + run - 1) / run;
            long long const down = (bucketsDown + rows - 1) / rows;
            if (across * down < regions)
                continue;
            long long const edges = (across - 1) * H + (down - 1) * W;
            if (best < 0 || edges < best)
            {
                best = edges;
                bucketRun = run;
                bucketRows = rows;
            }
        }
}

namespace
{
// The first of the parts [j * n / parts, (j + 1) * n / parts) that holds i.
int StartOfPart(int i, int n, int parts)
{
    int first = 0;
    for (int j = 1; j < parts; ++j)
    {
        int const start = int((long long)j * n / parts);
        if (start > i)
            break;
        first = start;
    }
    return first;
}
} // namespace

void vxRender::NextRegion(int pending, int* first, int* columns, int* rows, int* left) const
{
    int const across = std::max(bucketsAcross, 1);
    int const down = std::max(bucketsDown, 1);
    int const run = std::clamp(bucketRun, 1, across);
    int const height = std::clamp(bucketRows, 1, down);
    int const last = std::clamp(pending, 1, across * down) - 1;
    // The band of rows that holds the last bucket left; of it, the columns left lie to the left.
    int const bands = (down + height - 1) / height;
    int const top = StartOfPart(last / across, down, bands);
    int bottom = down;
    for (int j = 1; j < bands; ++j)
        if (int((long long)j * down / bands) > top)
        {
            bottom = int((long long)j * down / bands);
            break;
        }
    int const bandRows = bottom - top;
    int const columnsLeft = std::clamp((last - top * across) / bandRows + 1, 1, across);
    int const start = StartOfPart(columnsLeft - 1, across, (across + run - 1) / run);
    *first = top * across + start;
    *columns = columnsLeft - start;
    *rows = bandRows;
    *left = top * across + start * bandRows;
}

int vxRender::Init(vxRenderContext::Context context_, vxRenderState* state_, vxScene* scene_, vxView* view_,
                   vxFImageList* floatImages_, vxBImageList* byteImages_, vxFloatMap*,
                   vxRenderCallBack* callBack_, vxMicroHandler* microHandler_, bool backFaceCulling_,
                   int antiAliasing, bool rayTraceFinalPass_, bool microVertexJittering, bool detailJittering,
                   int rayDetailRegion, float rayDetailRegionPadding, int pixelFilter_,
                   bool antiAliasingBloom, int giRelativeDetail, int prePassSupersampling,
                   int giSampleQuality, double giBlurRadius, int minimumThreads, int maximumThreads,
                   int subdivCacheSizeMb, bool preallocateSubdivCache_)
{
    Cleanup();
    context = context_;
    callBack = callBack_;
    microHandler = microHandler_;
    backFaceCulling = backFaceCulling_;
    int const aa = vxBoundedAntiAliasing(antiAliasing);
    samplesX = samplesY = aa;
    rayTraceFinalPass = rayTraceFinalPass_;
    microVertexJitter = microVertexJittering ? 0.1 : 0.0;
    detailJitter = detailJittering ? 1.0 : 0.0;
    pixelFilterType = pixelFilter_;
    bloom = antiAliasingBloom;
    prePassRelativeDetail = giRelativeDetail;
    prePassPending = giRelativeDetail > 0;
    prePassSupersample = std::max(prePassSupersampling, 1);
    sampleQuality = giSampleQuality;
    blurRadius = giBlurRadius < 1.0 || std::isnan(giBlurRadius) ? 1 : int(std::min(giBlurRadius, 1e9));
    preallocateSubdivCache = preallocateSubdivCache_;
    rayTracedPass = false;

    threadCount = std::max(0, std::min(std::max(vxNumCoresToUse(), minimumThreads),
                                       std::min(maximumThreads, int(kMaxRenderThreads))));
    CheckCacheSize(subdivCacheSizeMb);

    shared->bucketCount = std::max(threadCount, 1);
    shared->buckets = std::make_unique<vxBucketRender[]>(std::size_t(shared->bucketCount));

    if (!scene_)
    {
        vxError("vxRender Init(): no scene");
        Cleanup();
        return 0;
    }
    scene = scene_;
    if (!scene->PRender())
        scene->SetRender(this);
    if (!view_)
    {
        vxError("vxRender Init(): no view");
        Cleanup();
        return 0;
    }
    view = view_;
    MakeTracedView(rayDetailRegion, rayDetailRegionPadding);

    floatImages = floatImages_;
    MakeBucketGrid();
    byteImages = byteImages_;
    vxMakeFilterTables(samplesX, samplesY, pixelFilterType, bloom, &pixelFilter, &bloomFilter, &bloomKernel);

    if (state_)
        state = state_;
    else
    {
        state = new (std::nothrow) vxRenderState(this);
        if (!state)
        {
            vxError("vxRender Init(): cannot allocate new state");
            Cleanup();
            return 0;
        }
        ownsState = true;
    }
    state->rayOrigin = view->Pos();
    ReStart();
    return 1;
}

void vxRender::AbortBuckets()
{
    for (int i = 0; i < shared->bucketCount; ++i)
        shared->buckets[i].Abort();
}

void vxRender::StartThreads(int count)
{
    while (int(shared->threads.size()) < count)
    {
        int const index = int(shared->threads.size());
        try
        {
            shared->threads.emplace_back([s = shared, index] { s->ServeThread(index); });
        }
        catch (std::exception const&)
        {
            // The threads that did start take the others' buckets.
            vxError("vxRender::StartPass(): unable to start a render thread");
            return;
        }
    }
}

void vxRender::StopThreads()
{
    {
        std::lock_guard<std::mutex> lock(shared->poolMutex);
        shared->poolStop = true;
    }
    shared->poolWake.notify_all();
    for (std::thread& t : shared->threads)
        if (t.joinable())
            t.join();
    shared->threads.clear();
    std::lock_guard<std::mutex> lock(shared->poolMutex);
    shared->poolStop = false;
    shared->passThreads = 0;
}

void vxRender::AwaitThreadsEnded()
{
    std::unique_lock<std::recursive_mutex> lock(shared->renderMutex);
    // Every thread that ends notifies the event under the mutex.
    shared->bucketEvent.wait(lock, [this] { return shared->liveThreads == 0; });
    shared->threadsRunning = false;
}

bool vxRender::ThreadsLive()
{
    RenderLock lock(shared->renderMutex);
    return shared->liveThreads > 0;
}

int vxRender::ReStart()
{
    if (!scene || !view || !state)
    {
        // Nothing to render before a successful Init.
        finished = true;
        return 1;
    }
    AbortBuckets();
    AwaitThreadsEnded();
    // States about to be forked again may take the thread slots those give back.
    shared->reaper.Join();
    for (int i = 0; i < shared->bucketCount; ++i)
        shared->buckets[i].SetUpForRender(this);
    if (floatImages)
        for (int i = 0; i < floatImages->count && i < vxMaxListImages; ++i)
            if (floatImages->images[i])
                floatImages->images[i]->Fill(vxFCol(0.0f, 0.0f, 0.0f));
    if (byteImages)
        for (int i = 0; i < byteImages->count && i < vxMaxListImages; ++i)
            if (byteImages->images[i])
                byteImages->images[i]->Fill(vxBCol(0, 0, 0));
    {
        RenderLock lock(shared->renderMutex);
        passStarted = false;
        shared->threadsStarted = false;
        finished = false;
        pendingBuckets = bucketsAcross * bucketsDown;
        shared->activeBuckets = 0;
        shared->bucketEvents = 0;
        shared->passStopped = false;
        shared->liveThreads = 0;
        for (int& c : microTriCounts)
            c = 0;
    }
    ResetDirtyPixels();
    shared->toneMapsReady.store(false, std::memory_order_relaxed);
    if (microHandler && state)
        microHandler->RenderStart(*state);
    return 1;
}

void vxRender::BuildToneMaps()
{
    if (shared->toneMapsReady.load(std::memory_order_relaxed))
        return;
    if (byteImages)
        for (int i = 0; i < byteImages->count && i < vxMaxListImages; ++i)
        {
            vxToneMap& map = shared->toneMaps[std::size_t(i)];
            double const m = byteImages->multiplier[i];
            double const s = byteImages->softClip[i];
            double const c = byteImages->contrast[i];
            double const g = byteImages->gamma[i];
            if (byteImages->images[i] && !map.Matches(m, s, c, g))
                map.Build(m, s, c, g);
        }
    shared->toneMapsReady.store(true, std::memory_order_release);
}

void vxRender::MakeTracedSplitBounds()
{
    // The table may have changed since the last pass, and the bounds are cheap beside a pass.
    std::vector<float>().swap(tracedJitterBelow);
    tracedBlend = 0.0;
    tracedFreeBelow = 0.0;
    if (!rayTracedPass || !randomTable)
        return;
    tracedBlend = state->detailBlending;
    tracedFreeBelow = vxView::JitterFreeBelow(tracedBlend);
    tracedJitterBelow.resize(vxView::kJitterTableSize);
    vxView::JitterBounds(randomTable, tracedBlend, tracedJitterBelow.data());
}

void vxRender::StartPass()
{
    if (passStarted)
        ReStart();
    passStarted = true;
    // A thread more than the machine runs at once would only take buckets the others could have taken,
    // with a cache of its own to fill: the bucket renderers beyond that count stay idle, without a state.
    shared->runnableBuckets =
        threadCount > 0 ? std::max(1, std::min(shared->bucketCount, vxDetectedNumCores())) : 1;
    // Started before the states are made, so that new threads make their heaps meanwhile rather than
    // while the first of them render.
    if (threadCount > 0)
        StartThreads(shared->runnableBuckets);
    double x = prePassRelativeDetail / 10.0;
    double inv = 0.0;
    if (x < 0.01)
    {
        x = 0.01;
        inv = 100.0;
    }
    else
        inv = 1.0 / x;

    if (prePassPending)
    {
        vxOutMsg("Starting pass 1");
        rayTracedPass = true;
        state->Init(false);
        state->detail *= x;
        state->rasterisedPass = 0;
        double step = inv / std::max(0.01, inv * state->detail);
        if (prePassSupersample > 1)
            step /= std::sqrt(double(prePassSupersample));
        rayStepY = rayStepX = step;
    }
    else
    {
        rayTracedPass = rayTraceFinalPass;
        rayStepY = rayStepX = 1.0;
        // What the pre pass found goes into the caches now, in an order of its own.
        state->CommitIrradianceSamples();
        if (prePassRelativeDetail <= 0)
            state->Init(false);
        else
        {
            vxOutMsg("Starting pass 2");
            state->detail *= inv;
            state->renderPassId = vxNextRenderPassId();
        }
        // Set with or without a pre pass: a traced pass shades points on the traced surfaces, and rays
        // pulled back behind those would find the neighbouring facets that face away.
        state->rasterisedPass = rayTracedPass ? 0 : 1;
    }

    state->detail = std::max(state->detail, 0.0);
    state->footprintScale = std::max(state->footprintScale, 0.0);
    MakeTracedSplitBounds();
    state->projection = view->projectionMode;
    double const focal = std::sqrt(view->pixelZoomX * view->pixelZoomY);
    state->footprintPerDistance = 1.0 / std::max(focal * state->footprintScale * state->detail, 1e-12);
    state->footprintPerDistanceSq = state->footprintPerDistance * state->footprintPerDistance;
    for (int i = 0; i < shared->bucketCount; ++i)
    {
        if (i >= shared->runnableBuckets)
            shared->buckets[i].DropState();
        else if (threadCount > 0)
            shared->buckets[i].CopyState(*state);
        else
            shared->buckets[i].ForkState(*state);
    }
    ChooseBucketRun();
    NoteDisplacementReads(*scene);
    if (!scene->IsSorted())
        scene->SortElements(view->Pos(), false);
    // Roots are worth keeping only where a second region takes them again.
    bool const regions = bucketsAcross * bucketsDown > bucketRun * bucketRows;
    shared->roots.Reset(!rayTracedPass && regions ? scene->NumSortedElements() : 0);
    shared->tracedGroups.Reset(scene);
    // The next render thread to ask makes them again, unless they were made from the same as before.
    shared->splitBoundsMade.store(false, std::memory_order_relaxed);
}

bool vxRender::PassDoneLocked() const
{
    if (pendingBuckets + shared->activeBuckets == 0)
        return true;
    return threadCount > 0 && shared->threadsStarted && shared->liveThreads == 0;
}

bool vxRender::TakeBucketEvent()
{
    std::unique_lock<std::recursive_mutex> lock(shared->renderMutex);
    auto const deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    for (;;)
    {
        if (shared->bucketEvents > 0)
        {
            --shared->bucketEvents;
            return PassDoneLocked();
        }
        // The deadline is past: this only lets waiting threads in, it never blocks the owner.
        if (shared->bucketEvent.wait_until(lock, deadline) == std::cv_status::timeout)
            return false;
    }
}

bool vxRender::AwaitStep(int milliseconds)
{
    std::unique_lock<std::recursive_mutex> lock(shared->renderMutex);
    // The pass and thread flags change only in RenderMore, on this owner's thread. A pass is done for
    // RenderMore once an event says so: the last bucket is released before its thread asks for more.
    auto const due = [this]
    {
        return finished || !passStarted || !shared->threadsStarted || threadCount <= 0 ||
               (shared->bucketEvents > 0 && PassDoneLocked());
    };
    // Every bucket handed out or refused, and every thread that ends, wakes the owner.
    return shared->bucketEvent.wait_for(lock, std::chrono::milliseconds(std::max(milliseconds, 0)), due);
}

void vxRender::EndOfPass()
{
    bool stopped = false;
    {
        RenderLock lock(shared->renderMutex);
        stopped = shared->passStopped;
    }
    if (prePassPending && !stopped)
    {
        prePassPending = false;
        StartPass();
        return;
    }
    finished = true;
}

int vxRender::RenderMore()
{
    if (finished)
        return 0;
    if (!passStarted)
    {
        StartPass();
        return 1;
    }
    if (!shared->threadsStarted)
    {
        shared->threadsStarted = true;
        if (threadCount > 0)
        {
            int const running = std::min(int(shared->threads.size()), shared->runnableBuckets);
            {
                RenderLock lock(shared->renderMutex);
                shared->liveThreads = running;
            }
            shared->threadsRunning = running > 0;
            {
                std::lock_guard<std::mutex> lock(shared->poolMutex);
                ++shared->passNumber;
                shared->passThreads = running;
            }
            shared->poolWake.notify_all();
            if (running == 0)
                StopPass();
        }
        // Until the maps are ready, resolves take the exact tone mapping: the bytes are the same.
        BuildToneMaps();
        return 1;
    }
    if (threadCount > 0)
    {
        if (!TakeBucketEvent())
            return 1;
        // A thread that has done its last work touches nothing of the pass again.
        AwaitThreadsEnded();
    }
    else
    {
        shared->buckets[0].Step();
        RenderLock lock(shared->renderMutex);
        if (shared->bucketEvents == 0)
            return 1;
        --shared->bucketEvents;
        if (!PassDoneLocked())
            return 1;
    }
    EndOfPass();
    return finished ? 0 : 1;
}

int vxRender::GetNextBucket(vxBucketRender* bucket)
{
    RenderLock lock(shared->renderMutex);
    if (!passStarted)
    {
        vxError("vxRender::GetNextBucket() called when render has not been initialised properly!");
        return 0;
    }
    if (bucket->holdsBucket)
    {
        vxError("vxRender::GetNextBucket() called when previous bucket has not been released!");
        return 0;
    }
    if (pendingBuckets > 0)
    {
        int k = 0, columns = 1, rows = 1;
        NextRegion(pendingBuckets, &k, &columns, &rows, &pendingBuckets);
        if (bucket->SetUpBucket(k, columns, rows))
        {
            ++shared->activeBuckets;
            bucket->holdsBucket = true;
            ++shared->bucketEvents;
            shared->bucketEvent.notify_all();
            return 1;
        }
        StopPass();
    }
    ++shared->bucketEvents;
    shared->bucketEvent.notify_all();
    return 0;
}

void vxRender::ReleaseBucket(vxBucketRender* bucket)
{
    RenderLock lock(shared->renderMutex);
    if (bucket->holdsBucket)
    {
        --shared->activeBuckets;
        bucket->holdsBucket = false;
    }
}

void vxRender::BucketFinished(vxBucketRender* bucket)
{
    RenderLock lock(shared->renderMutex);
    for (int i = 0; i < 4; ++i)
    {
        microTriCounts[i] += bucket->counters[i] + bucket->helperCounters[i];
        bucket->counters[i] = 0;
        bucket->helperCounters[i] = 0;
    }
    updateNeeded = true;
    if (callBack)
        callBack->Update(this);
}

void vxRender::ResetNumPendingBuckets()
{
    RenderLock lock(shared->renderMutex);
    pendingBuckets = 0;
}

void vxRender::StopPass()
{
    RenderLock lock(shared->renderMutex);
    AbortBuckets();
    // As buckets never handed out would keep the pass alive for ever, the pass ends here.
    pendingBuckets = 0;
    shared->passStopped = true;
    ++shared->bucketEvents;
    shared->bucketEvent.notify_all();
}

void vxRender::CallMicroHandler(vxRenderState& s, vxRenderTri& tri)
{
    if (!microHandler)
        return;
    RenderLock lock(shared->renderMutex);
    microHandler->HandleRenderTri(s, tri);
}

int vxRender::PreFinish(bool abort)
{
    if (abort)
        StopPass();
    else
        for (int i = 0; i < shared->bucketCount; ++i)
            shared->buckets[i].FinishBucket();
    if (abort || ThreadsLive())
        AwaitThreadsEnded();
    if (!abort && microHandler && state)
        microHandler->RenderFinish(*state);
    return 1;
}

int vxRender::GetDirtyPixels(int* left, int* top, int* right, int* bottom)
{
    // The render mutex is held only for the flag and for what bucket set-ups resolved: each bucket is
    // resolved under its own pixel lock, so that threads finishing or taking buckets meanwhile do not
    // wait for the filter (some 6 ms a call with 15 threads, once per finished bucket).
    int buckets = 0;
    {
        RenderLock lock(shared->renderMutex);
        updateNeeded = false;
        buckets = shared->bucketCount;
    }
    vxDirtyRect all;
    for (int i = 0; i < buckets; ++i)
    {
        int bl = 0, bt = 0, br = -1, bb = -1;
        std::lock_guard<std::mutex> copy(shared->resolveCopyMutex);
        if (shared->buckets[i].ResolveDirtyPixelsVia(shared->resolveCopy, &bl, &bt, &br, &bb))
            all.Grow(bl, bt, br, bb);
    }
    {
        RenderLock lock(shared->renderMutex);
        if (shared->resolved.dirty)
            all.Grow(shared->resolved.left, shared->resolved.top, shared->resolved.right,
                     shared->resolved.bottom);
        shared->resolved.Reset();
    }
    if (left)
        *left = all.dirty ? all.left : 0;
    if (top)
        *top = all.dirty ? all.top : 0;
    if (right)
        *right = all.dirty ? all.right : -1;
    if (bottom)
        *bottom = all.dirty ? all.bottom : -1;
    return all.dirty ? 1 : 0;
}

void vxRender::ResetDirtyPixels()
{
    RenderLock lock(shared->renderMutex);
    shared->resolved.Reset();
    for (int i = 0; i < shared->bucketCount; ++i)
        shared->buckets[i].ResetDirty();
    updateNeeded = false;
}

bool vxRender::ArePixelsDirty()
{
    RenderLock lock(shared->renderMutex);
    if (shared->resolved.dirty)
        return true;
    for (int i = 0; i < shared->bucketCount; ++i)
        if (shared->buckets[i].IsDirty())
            return true;
    return false;
}

int vxRender::IsUpdateNeeded()
{
    RenderLock lock(shared->renderMutex);
    return updateNeeded ? 1 : 0;
}

void vxRender::RequestPauseThreads()
{
    if (!shared->threadsRunning)
        return;
    for (int i = 0; i < shared->bucketCount; ++i)
        shared->buckets[i].RequestPause();
}

void vxRender::ResumeThreads()
{
    if (!shared->threadsRunning)
        return;
    for (int i = 0; i < shared->bucketCount; ++i)
        shared->buckets[i].Resume();
}

void vxRender::Cleanup()
{
    if (ArePixelsDirty())
        vxWarning("vxRender Cleanup(): pixels are dirty; GetDirtyPixels was not called");
    // Not under the render mutex: waiting while holding it would wait for threads that need it.
    if (ThreadsLive())
        PreFinish(true);
    AwaitThreadsEnded();
    // The scene the states refer to may go once this returns.
    shared->reaper.Join();
    for (int i = 0; i < shared->bucketCount; ++i)
        shared->buckets[i].ReleaseResources();
    shared->buckets.reset();
    shared->bucketCount = 0;
    {
        std::lock_guard<std::mutex> copy(shared->resolveCopyMutex);
        shared->resolveCopy.Cleanup();
    }
    shared->roots.Reset(0);
    shared->tracedGroups.Reset(nullptr);
    shared->splitBoundsMade.store(false, std::memory_order_relaxed);
    shared->splitBounds.Clear();
    delete pixelFilter;
    delete bloomFilter;
    delete bloomKernel;
    pixelFilter = bloomFilter = bloomKernel = nullptr;
    if (ownsState)
        delete state;
    state = nullptr;
    ownsState = false;
    callBack = nullptr;
    if (microHandler)
    {
        vxRenderState gone(nullptr);
        microHandler->RenderCleanup(gone);
        microHandler = nullptr;
    }
    scene = nullptr;
    view = nullptr;
    delete tracedView;
    tracedView = nullptr;
    finished = true;
    passStarted = false;
}

void vxRender::MicroTrisRendered(int* rasterised, int* finalSize, int* shaded, int* subdivided)
{
    RenderLock lock(shared->renderMutex);
    int* out[4] = {rasterised, finalSize, shaded, subdivided};
    for (int i = 0; i < 4; ++i)
        if (out[i])
            *out[i] = microTriCounts[i];
}

int vxRender::EnviroLightSampleQuality() const
{
    return sampleQuality;
}

vxRenderContext::Context vxRender::RenderContext() const
{
    return context;
}

vxRenderState* vxRender::PState() const
{
    return state;
}

vxScene* vxRender::PScene() const
{
    return scene;
}

vxView* vxRender::PMainView() const
{
    return view;
}

vxView* vxRender::PTracedView() const
{
    return tracedView;
}

vxFImage* vxRender::PFImage(int i) const
{
    if (!floatImages || i < 0 || i >= floatImages->count || i >= vxMaxListImages)
        return nullptr;
    return floatImages->images[i];
}

vxBImage* vxRender::PBImage(int i) const
{
    if (!byteImages || i < 0 || i >= byteImages->count || i >= vxMaxListImages)
        return nullptr;
    return byteImages->images[i];
}
