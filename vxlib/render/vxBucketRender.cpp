#include "vxlib/render/vxBucketRender.h"

#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxSort.h"
#include "vxlib/render/vxBIH.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/render/vxRenderTri.h"
#include "vxlib/render/vxSubdivCache.h"
#include "vxlib/scene/vxParticleInflator.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxSceneRecords.h"
#include "vxlib/scene/vxView.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <span>

static_assert(vxRender::kMaxAntiAliasing == vxMaxAntiAliasing, "one bound for the renderer and its filters");

namespace
{
using RecursiveLock = std::lock_guard<std::recursive_mutex>;

// A band is halved only while each half keeps this many pixel rows: thinner bands would shade too
// many pieces twice along their edges. With 8 the last bands of a frame were too thick to share,
// and threads stood idle at its end (8 threads, 640x480, 2x2: 2.4 % of the time against 1.4 %).
constexpr int kMinBandRows = 4;
// The same for the columns of a band cut between columns.
constexpr int kMinBandColumns = 4;
// Traced rows share no work between them, so traced bands may be thinner.
constexpr int kMinTracedRows = 2;

void DeletePiece(vxRenderTri* tri)
{
    // Pieces of a subdivision cache are released only through the cache. The children of a piece
    // were pushed on their own, so they must outlive it.
    if (!tri || tri->cached)
        return;
    tri->child0 = nullptr;
    tri->child1 = nullptr;
    delete tri;
}

int TableIndex(long long v)
{
    long long const n = vxRender::kRandomTableSize;
    return int(((v % n) + n) % n);
}

// Each bucket, and each pixel step of the ray-traced pass, draws its jitter and shading noise from a
// stream of its own, so that an image depends neither on which thread rendered what before nor on
// how the frame was cut into buckets.
uint32_t Mix(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// The render states of different threads are written at every step: each gets cache lines of its own,
// wherever the allocator would have put it.
constexpr std::size_t kCacheLine = 64;

vxRenderState* NewThreadState(vxRenderState const& mainState)
{
    std::size_t const bytes = (sizeof(vxRenderState) + kCacheLine - 1) / kCacheLine * kCacheLine;
    void* room = ::operator new(bytes, std::align_val_t(kCacheLine));
    try
    {
        return ::new (room) vxRenderState(mainState);
    }
    catch (...)
    {
        ::operator delete(room, std::align_val_t(kCacheLine));
        throw;
    }
}

void DeleteThreadState(vxRenderState* state)
{
    if (!state)
        return;
    std::destroy_at(state);
    ::operator delete(static_cast<void*>(state), std::align_val_t(kCacheLine));
}

bool SameBits(vxVector const a[3], vxVector const b[3])
{
    static_assert(sizeof(vxVector) == 3 * sizeof(double), "corners compare as bytes");
    return std::memcmp(a, b, 3 * sizeof(vxVector)) == 0;
}

// Whether projecting the piece's corners through a still view gives the very bits it holds, as the
// pass finds out on its first look at a piece. A root is projected through the main view as it is
// made, and projection does not depend on the crop rectangle, so the answer holds in every region:
// a region copying a prepared root need not project it again.
bool ProjectsAsHeld(vxRenderTri const& tri, vxView const& view)
{
    if (view.T0() || view.T1() || tri.cached)
        return false;
    vxVector view0[3], screen0[3], view1[3], screen1[3];
    for (int k = 0; k < 3; ++k)
        screen0[k] = screen1[k] = tri.screenPosition[k];
    vxRenderTri::ProjectAtShutter(view, tri.finalPosition, view0, screen0, view1, screen1);
    return SameBits(view0, tri.viewPosition) && SameBits(screen0, tri.screenPosition);
}

unsigned long BucketSeed(int k, bool prePass)
{
    return Mix(uint32_t(k + 1) * 0x9E3779B9u ^ (prePass ? 0x85EBCA6Bu : 0u));
}

unsigned long PixelSeed(long long x, long long y, bool prePass)
{
    return Mix(Mix(uint32_t(x) ^ 0x68E31DA4u) ^ uint32_t(y) * 0x9E3779B9u ^ (prePass ? 0xB5297A4Du : 0u));
}
} // namespace

void vxStateReaper::Free(vxRenderState* state)
{
    if (!state)
        return;
    try
    {
        std::lock_guard<std::mutex> lock(mutex);
        pending.push_back(state);
        try
        {
            if (!thread.joinable())
                thread = std::thread([this] { Run(); });
        }
        catch (...)
        {
            pending.pop_back();
            throw;
        }
        wake.notify_one();
        return;
    }
    catch (...)
    {
    }
    Drop(state);
}

void vxStateReaper::Drop(vxRenderState* state) const
{
    if (release)
        release(state);
    else
        DeleteThreadState(state);
}

void vxStateReaper::Join()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!thread.joinable())
            return;
        stop = true;
    }
    wake.notify_one();
    thread.join();
    std::lock_guard<std::mutex> lock(mutex);
    stop = false;
}

void vxStateReaper::Run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
    {
        wake.wait(lock, [this] { return stop || !pending.empty(); });
        if (pending.empty())
            return;
        vxRenderState* const state = pending.back();
        pending.pop_back();
        lock.unlock();
        Drop(state);
        lock.lock();
    }
}

vxPreparedRoots::~vxPreparedRoots()
{
    Reset(0);
}

void vxPreparedRoots::Reset(int n)
{
    // A published root is a copy of a fresh one: it owns nothing and links to nothing, so its room goes
    // without its destructor running (which would read every record once more).
    if (records)
        vxFreeLines(records, std::size_t(count) * sizeof(vxRenderTri));
    records = nullptr;
    count = 0;
    marks.reset();
    culls.reset();
    runCount = 0;
    runMarks.reset();
    runs.reset();
    n = int(std::min<std::size_t>(std::size_t(std::max(n, 0)), kMaxBytes / sizeof(vxRenderTri)));
    if (n <= 0)
        return;
    // Without runs every root is looked at, as it would be anyway.
    runMarks.reset(new (std::nothrow) std::atomic<uint8_t>[std::size_t(n / kRunLength)]());
    runs.reset(new (std::nothrow) Run[std::size_t(n / kRunLength)]);
    if (runMarks && runs)
        runCount = n / kRunLength;
    // Without room every region makes its own roots, as it would anyway. The room is given in huge
    // pages where the system has them: fewer page faults filling it, and a quick release.
    marks.reset(new (std::nothrow) std::atomic<uint8_t>[std::size_t(n)]());
    culls.reset(new (std::nothrow) vxCropCull[std::size_t(n)]);
    if (!marks || !culls)
    {
        runCount = 0;
        return;
    }
    try
    {
        records = static_cast<unsigned char*>(vxAllocateLines(std::size_t(n) * sizeof(vxRenderTri)));
    }
    catch (std::bad_alloc const&)
    {
        marks.reset();
        culls.reset();
        runCount = 0;
        return;
    }
    count = n;
}

bool vxPreparedRoots::RunMissed(int first, vxView const& view) const
{
    int const run = (first - 1) / kRunLength;
    if (first < 1 || run >= runCount || runMarks[std::size_t(run)].load(std::memory_order_acquire) != kSummed)
        return false;
    Run const& r = runs[std::size_t(run)];
    // As vxView::DropsInCrop: an empty window drops every root whose cull looks at it.
    if (view.cropX1 <= view.cropX0 || view.cropY1 <= view.cropY0)
        return true;
    return view.cropX0 > r.maxX || view.cropY0 > r.maxY || r.minX >= view.cropX1 || r.minY >= view.cropY1;
}

void vxPreparedRoots::SumUpRun(int first)
{
    int const run = (first - 1) / kRunLength;
    if (first < 1 || run >= runCount ||
        runMarks[std::size_t(run)].load(std::memory_order_relaxed) != kNotSummed)
        return;
    for (int i = first; i < first + kRunLength; ++i)
        if (marks[std::size_t(i - 1)].load(std::memory_order_acquire) != kReady)
            return;
    uint8_t expected = kNotSummed;
    if (!runMarks[std::size_t(run)].compare_exchange_strong(expected, kSumming, std::memory_order_relaxed))
        return;
    double const inf = std::numeric_limits<double>::infinity();
    Run r{inf, inf, -inf, -inf};
    bool kept = false;
    for (int i = first; i < first + kRunLength && !kept; ++i)
    {
        vxCropCull const& c = culls[std::size_t(i - 1)];
        if (c.kind == vxCropCull::kDroppedEverywhere)
            continue;
        // Bounds that meet the window keep the root whatever its grown bounds: a window that misses
        // those grown by a negative margin may still meet them.
        if (c.kind != vxCropCull::kWindow || (c.meetsKeeps && !(c.grow >= 0.0)))
        {
            kept = true;
            break;
        }
        // The sums vxView::MissesCrop compares the window with, made the same way.
        double const lowX = c.minX - c.grow;
        double const lowY = c.minY - c.grow;
        double const highX = c.maxX + c.grow;
        double const highY = c.maxY + c.grow;
        if (std::isnan(lowX) || std::isnan(lowY) || std::isnan(highX) || std::isnan(highY))
            kept = true;
        r.minX = std::min(r.minX, lowX);
        r.minY = std::min(r.minY, lowY);
        r.maxX = std::max(r.maxX, highX);
        r.maxY = std::max(r.maxY, highY);
    }
    runs[std::size_t(run)] = r;
    runMarks[std::size_t(run)].store(kept ? kKept : kSummed, std::memory_order_release);
}

vxRenderTri* vxPreparedRoots::Slot(int index) const
{
    return reinterpret_cast<vxRenderTri*>(records + std::size_t(index - 1) * sizeof(vxRenderTri));
}

vxRenderTri const* vxPreparedRoots::Ready(int index) const
{
    if (index < 1 || index > count || marks[std::size_t(index - 1)].load(std::memory_order_acquire) != kReady)
        return nullptr;
    return Slot(index);
}

bool vxPreparedRoots::Claim(int index)
{
    if (index < 1 || index > count)
        return false;
    uint8_t expected = kEmpty;
    return marks[std::size_t(index - 1)].compare_exchange_strong(expected, kClaimed,
                                                                 std::memory_order_relaxed);
}

void vxPreparedRoots::Publish(int index, vxRenderTri const& root, vxCropCull const& cull)
{
    if (index < 1 || index > count)
        return;
    vxRenderTri* slot = ::new (static_cast<void*>(Slot(index))) vxRenderTri;
    slot->CopyPendingFrom(root);
    slot->projectionKnown = root.projectionKnown;
    culls[std::size_t(index - 1)] = cull;
    marks[std::size_t(index - 1)].store(kReady, std::memory_order_release);
}

void vxDirtyTiles::Cover(int l, int t, int r, int b)
{
    left = l;
    top = t;
    across = r > l ? (r - l + kSize - 1) / kSize : 0;
    down = b > t ? (b - t + kSize - 1) / kSize : 0;
    if (!On())
        across = down = 0;
    marks.assign(std::size_t(across) * std::size_t(down), 0);
    any = false;
    marked.Reset();
}

void vxDirtyTiles::Clear()
{
    if (any)
        std::fill(marks.begin(), marks.end(), uint8_t(0));
    any = false;
    marked.Reset();
}

void vxDirtyTiles::MoveInto(vxDirtyTiles& other)
{
    other.left = left;
    other.top = top;
    other.across = across;
    other.down = down;
    other.any = any;
    other.marked = marked;
    other.marks.assign(marks.begin(), marks.end());
    Clear();
}

bool vxRenderTriStack::Push(vxRenderTri* tri)
{
    if (depth >= kCapacity)
        return false;
    entries[std::size_t(depth++)] = tri;
    return true;
}

bool vxRenderTriStack::PushTwo(vxRenderTri* first, vxRenderTri* second)
{
    if (depth > kCapacity - 2)
        return false;
    entries[std::size_t(depth)] = first;
    entries[std::size_t(depth + 1)] = second;
    depth += 2;
    return true;
}

vxRenderTri* vxRenderTriStack::Pop()
{
    if (depth <= 0)
        return nullptr;
    return entries[std::size_t(--depth)];
}

void vxRenderTriStack::Clear()
{
    while (depth > 0)
        DeletePiece(Pop());
}

bool vxUnclearedFloats::Reserve(std::size_t count)
{
    if (capacity >= count)
        return true;
    floats.reset(new (std::nothrow) float[count]);
    capacity = floats ? count : 0;
    return floats != nullptr;
}

void vxUnclearedFloats::Cleanup()
{
    floats.reset();
    capacity = 0;
}

void vxSampleCopy::Cleanup()
{
    samples.Cleanup();
    alphaSplit = {};
    alphaRest.Cleanup();
    drawn = {};
}

namespace
{
// Room for alpha's marks and other two channels for count samples; false when the floats cannot be had.
bool ReserveSplitAlpha(std::vector<uint8_t>& marks, vxUnclearedFloats& rest, std::size_t count)
{
    if (marks.size() < count)
        marks.resize(count);
    return rest.Reserve(2 * count);
}
} // namespace

vxBucketRender::vxBucketRender() : samples(3, 4), bloomBuffer(3, 4) {}

vxBucketRender::~vxBucketRender()
{
    ReleaseResources();
}

int vxBucketRender::SetUpForRender(vxRender* r)
{
    if (initialised)
        ReleaseResources();
    initialised = true;
    render = r;
    {
        RecursiveLock lock(render->shared->stopMutex);
        stopRequested = false;
    }
    {
        RecursiveLock lock(render->shared->pauseMutex);
        paused = false;
    }
    view = new vxView(*render->view);
    {
        std::lock_guard<vxPixelLock> pixels(pixelMutex);
        engine.reset();
        depthMap.reset();
        buffersDropped = false;
    }
    pass.engine = nullptr;
    helpEngine.reset();
    triStack.Clear();
    bucketIndex = -1;
    bucketColumns = 1;
    bucketRows = 1;
    home = this;
    working = false;
    splitAt = kNoSplit;
    bands = 0;
    drawsAlone = false;
    return 1;
}

void vxBucketRender::ForkState(vxRenderState const& mainState)
{
    CopyState(mainState);
    FinishFork();
}

void vxBucketRender::CopyState(vxRenderState const& mainState)
{
    DropState();
    state = NewThreadState(mainState);
    state->ForkOwnParts();
    state->bucketRender = this;
    forkPending = true;
}

void vxBucketRender::FinishFork()
{
    if (!forkPending || !state)
        return;
    forkPending = false;
    state->ForkCaches(!(render && render->rayTracedPass));
}

void vxBucketRender::DropState()
{
    DeleteThreadState(state);
    state = nullptr;
    forkPending = false;
    pass.state = nullptr;
}

void vxBucketRender::DropStateLater()
{
    vxRenderState* const gone = state;
    state = nullptr;
    forkPending = false;
    pass.state = nullptr;
    if (gone)
        render->shared->reaper.Free(gone);
}

int vxBucketRender::BucketMargin() const
{
    double r0 = 2.0;
    if (render->pixelFilterType == 0)
        r0 = 0.5;
    else if (render->pixelFilterType == 1 || render->pixelFilterType == 2)
        r0 = 1.0;
    // The bloom filter reaches 2 pixels whatever the type, so a bloom buffer pixel at the edge of the
    // kernel's reach needs samples 2 pixels beyond it; less made glow depend on the bucket grid.
    int m = render->bloom ? 2 : int(std::ceil(r0 - 0.5));
    if (render->bloomKernel)
        m += 3;
    return m;
}

void vxBucketRender::ReserveBuffers()
{
    vxFImageList const* images = render->floatImages;
    vxView const& main = *render->view;
    if (!images || images->count <= 0)
        return;
    int const m = BucketMargin();
    int const across = std::clamp(render->bucketRun, 1, std::max(render->bucketsAcross, 1));
    int const down = std::clamp(render->bucketRows, 1, std::max(render->bucketsDown, 1));
    long long const w =
        std::min<long long>((long long)across * render->bucketWidth, main.cropX1 - main.cropX0) + 2 * m;
    long long const h =
        std::min<long long>((long long)down * render->bucketHeight, main.cropY1 - main.cropY0) + 2 * m;
    long long const sX = render->samplesX;
    long long const sY = render->samplesY;
    int const channels = 3 * std::min(images->count, vxMaxListImages);
    int const sampleChannels = SampleChannels();
    // Beyond what an image may hold the set-up reports the failure itself.
    if (w <= 0 || h <= 0 || w * sX > INT_MAX || h * sY > INT_MAX)
        return;
    std::size_t const count = std::size_t(w * sX) * std::size_t(h * sY);
    std::lock_guard<vxPixelLock> pixels(pixelMutex);
    if (TracesRows())
    {
        depthMap.reset();
        samples.Cleanup();
        return;
    }
    if (samples.Capacity() < count * std::size_t(sampleChannels) * 4 &&
        !samples.Init(0, 0, int(w * sX), int(h * sY), sampleChannels, 4))
        return;
    if (SplitsAlpha() && !ReserveSplitAlpha(alphaSplit, alphaRest, count))
        return;
    // A traced pass draws no polygons, and its depth map would only take memory (1.85 MB of samples and
    // depths a thread at 3 x 3 anti-aliasing, a quarter of them depths).
    if (render->rayTracedPass)
        depthMap.reset();
    else
    {
        if (!depthMap)
            depthMap = std::make_unique<vxFloatMap>();
        if (depthMap->Capacity() < count * 4 && !depthMap->Init(0, 0, int(w * sX), int(h * sY), 1, 4))
            return;
    }
    if (render->bloomKernel && bloomBuffer.Capacity() < std::size_t(w * h) * std::size_t(channels) * 4)
        bloomBuffer.Init(0, 0, int(w), int(h), channels, 4);
}

int vxBucketRender::SetUpBucket(int k, int columns, int rows)
{
    if (k < 0)
        return 1;
    int const m = BucketMargin();

    // The buffers are about to be reused: what the last bucket left unresolved goes into the images
    // now, so that an owner who asks for pixels only now and then loses none (render threads have done
    // that already, outside the render mutex).
    ResolveLeftovers();

    vxView const& main = *render->view;
    int const across = std::max(render->bucketsAcross, 1);
    int const c = k % across;
    int const r = k / across;
    int const n = std::clamp(columns, 1, across - c);
    int const down = std::max(render->bucketsDown, r + 1);
    int const high = std::clamp(rows, 1, down - r);
    int const left = main.cropX0 + c * render->bucketWidth - m;
    int const top = main.cropY0 + r * render->bucketHeight - m;
    int const right = std::min(main.cropX0 + (c + n) * render->bucketWidth, main.cropX1) + m;
    int const bottom = std::min(main.cropY0 + (r + high) * render->bucketHeight, main.cropY1) + m;
    int const w = right - left;
    int const h = bottom - top;
    view->SetCropUnBounded(left, top, w, h);
    bucketIndex = k;
    buffersDropped = false;
    bucketColumns = n;
    bucketRows = high;
    home = this;
    firstBand = true;
    bandLeft = left;
    bandRight = right;
    bandTop = top;
    bandBottom = bottom;
    bands = 1;
    drawsAlone = true;
    splitAt = kNoSplit;
    for (int& n : helperCounters)
        n = 0;

    int const sX = render->samplesX;
    int const sY = render->samplesY;
    vxFImageList const* images = render->floatImages;
    bool const hasImages = images && images->count > 0;
    char const* failure = nullptr;
    {
        // The owner resolves buckets under their pixel locks alone, so what it reads changes only here.
        std::lock_guard<vxPixelLock> pixels(pixelMutex);
        margin = m;
        gridLeft = left;
        gridTop = top;
        gridRight = right;
        gridBottom = bottom;
        dirtyTiles.Cover(left, top, right, bottom);
        // Only the pre pass leaves most pixels unwritten.
        marksDrawn = render->rayTracedPass && render->prePassPending;
        for (std::size_t const i : drawnAt)
            drawn[i] = 0;
        drawnAt.clear();
        if (marksDrawn)
            drawn.resize(std::size_t(w) * std::size_t(h), 0);
        else
            drawn = {};
        if (hasImages)
        {
            int const channels = 3 * std::min(images->count, vxMaxListImages);
            std::size_t const count = std::size_t(w * sX) * std::size_t(h * sY);
            bool const drawn = !render->rayTracedPass;
            if (drawn && !depthMap)
                depthMap = std::make_unique<vxFloatMap>();
            else if (!drawn)
                depthMap.reset();
            // Storage kept from the last bucket, or made ready before the render mutex was taken, is
            // only cleared: faulting fresh pages in here would keep every other thread waiting. The pre
            // pass writes every float of a drawn pixel's samples when they hold one image, and the
            // samples of pixels not drawn are never read: those need no clearing at all.
            bool const uncleared = marksDrawn && SampleChannels() * sizeof(float) == sizeof(vxFCol);
            if ((!TracesRows() &&
                 !(uncleared
                       ? samples.ReuseUncleared(left * sX, top * sY, w * sX, h * sY, SampleChannels(), 4)
                       : samples.Reuse(left * sX, top * sY, w * sX, h * sY, SampleChannels(), 4))) ||
                (render->bloomKernel && !bloomBuffer.Reuse(left, top, w, h, channels, 4)))
                failure = "InitBucket(): unable to initialize render buffer";
            else if (drawn && !depthMap->Reuse(left * sX, top * sY, w * sX, h * sY, 1, 4))
                failure = "vxRender InitBucket(): unable to initialize depth map";
            else if (SplitsAlpha())
            {
                // Only the marks are cleared: a float of alphaRest is read only where its mark is set.
                if (!ReserveSplitAlpha(alphaSplit, alphaRest, count))
                    failure = "InitBucket(): unable to initialize render buffer";
                else
                    std::fill_n(alphaSplit.begin(), count, uint8_t(0));
            }
        }
        // Every byte of the buffers but a pre pass's uncleared samples is zero (0.0f) now, so only a
        // bloom buffer kept from before without a kernel needs clearing.
        if (hasImages && !failure)
        {
            if (!render->bloomKernel)
                bloomBuffer.Clear();
        }
        else if (!hasImages)
            depthMap.reset();
        if (!failure && !SetUpEngine(engine, *this))
            failure = "vxRender Init(): unable to initialize 2DPolyEngine";
    }
    if (failure)
    {
        vxError(failure);
        ReleaseResources();
        return 0;
    }

    if (state && state->subdivCache)
        state->subdivCache->FlushBetweenBuckets();
    elementsLeft = render->scene ? render->scene->NumSortedElements() : 0;
    rayX = 0.0;
    rayY = h;
    tracedPending.store(bottom, std::memory_order_relaxed);
    elementProgress = 0;
    for (int& n : counters)
        n = 0;
    lattice.on = false;
    if (marksDrawn)
        SetUpLattice(left + margin, top + margin, right - margin, bottom - margin);
    SetUpPass(engine.get());
    if (view->IsDegenerate())
        elementsLeft = 0;
    Reseed(BucketSeed(k, render->prePassPending));
    return 1;
}

int vxBucketRender::RenderMore()
{
    try
    {
        WaitWhilePaused();
        if (render->rayTracedPass)
        {
            try
            {
                return RayTracedStep();
            }
            catch (...)
            {
                vxError("An unknown error occurred in vxBucketRender::RenderMore() ray-traced pass");
                return 0;
            }
        }
        try
        {
            return RasterisedStep();
        }
        catch (...)
        {
            vxError("An unknown error occurred in vxBucketRender::RenderMore() rasterised pass");
            return 0;
        }
    }
    catch (...)
    {
        vxError("An unknown error occurred in vxBucketRender::RenderMore()");
        return 0;
    }
}

int vxBucketRender::RenderSteps()
{
    if (render->rayTracedPass)
        return RenderMore();
    try
    {
        // A rasterised step is a piece of a few hundred instructions: a call for each, with the checks
        // around it, cost 1 % of the pass. So the steps run here one after another, each after the same
        // looks at the stop and pause requests as its own call would make.
        // The bucket's counters are brought up to date whenever the loop returns, rather than at every
        // piece.
        for (;;)
        {
            // A request made after the clear sets the mark again, so none is missed.
            if (asked.load(std::memory_order_relaxed)) [[unlikely]]
            {
                asked.store(false);
                if (stopRequested.load())
                {
                    TakePassCounters();
                    return 1;
                }
                if (paused.load())
                {
                    TakePassCounters();
                    return RenderMore();
                }
                if (splitAt.load() != kNoSplit)
                    AnswerSplit();
            }
            if (!RasterisedWork(false))
            {
                TakePassCounters();
                return 0;
            }
        }
    }
    catch (...)
    {
        TakePassCounters();
        vxError("An unknown error occurred in vxBucketRender::RenderMore() rasterised pass");
        return 0;
    }
}

namespace
{
// The first lattice index n >= 0 whose point origin + n * step is not below edge. Every bucket tests
// the same expression, so neighbouring tiles split the points between them exactly.
long long FirstLatticeIndexFrom(double origin, double step, double edge)
{
    long long n = std::max(0LL, (long long)std::ceil((edge - origin) / step));
    while (n > 0 && origin + double(n - 1) * step >= edge)
        --n;
    while (origin + double(n) * step < edge)
        ++n;
    return n;
}
} // namespace

void vxBucketRender::SetUpLattice(int left, int top, int right, int bottom)
{
    vxView const& main = *render->view;
    double const stepX = render->rayStepX;
    double const stepY = render->rayStepY;
    if (!(stepX > 0.0) || !(stepY > 0.0))
        return;
    lattice.on = true;
    lattice.col0 = FirstLatticeIndexFrom(main.cropX0, stepX, left);
    lattice.col1 = std::max(lattice.col0, FirstLatticeIndexFrom(main.cropX0, stepX, right));
    lattice.row0 = FirstLatticeIndexFrom(main.cropY0, stepY, top);
    lattice.row1 = std::max(lattice.row0, FirstLatticeIndexFrom(main.cropY0, stepY, bottom));
    lattice.col = lattice.col0;
    lattice.row = lattice.row1;
}

int vxBucketRender::LatticeStep()
{
    if (lattice.col > lattice.col0)
    {
        --lattice.col;
        vxView const& main = *render->view;
        double const x = main.cropX0 + double(lattice.col) * render->rayStepX;
        double const y = main.cropY0 + double(lattice.row) * render->rayStepY;
        if (TraceStep(x, y, (long long)std::floor(x), (long long)std::floor(y)))
            return 1;
        vxError("vxBucketRender::RenderMore(): TracePixel failed!");
        render->StopPass();
        return 0;
    }
    if (lattice.row > lattice.row0)
    {
        --lattice.row;
        lattice.col = lattice.col1;
        return 1;
    }
    return 0;
}

int vxBucketRender::RayTracedStep()
{
    if (lattice.on)
        return LatticeStep();
    if (splitAt.load(std::memory_order_relaxed) != kNoSplit)
        AnswerSplit();
    if (rayX >= render->rayStepX)
    {
        rayX -= render->rayStepX;
        if (TraceCurrentPixel())
            return 1;
        vxError("vxBucketRender::RenderMore(): TracePixel failed!");
        render->StopPass();
        return 0;
    }
    // Every pixel of the row is traced: it needs no other samples.
    if (TracesRows())
    {
        std::shared_lock<vxPixelLock> own(pixelMutex);
        ResolveTracedRow();
    }
    // The rows above bandTop are a helper's once it has taken them.
    if (rayY - double(bandTop - view->cropY0) >= render->rayStepY)
    {
        rayX = double(view->cropX1) - view->cropX0;
        rayY -= render->rayStepY;
        if (state && state->subdivCache)
            state->subdivCache->FlushBetweenRows();
        tracedPending.store(view->cropY0 + int(std::floor(rayY)), std::memory_order_relaxed);
        return 1;
    }
    return 0;
}

vxMersenneTwister& vxBucketRender::Generator()
{
    return state && state->rand ? *state->rand : ownRand;
}

void vxBucketRender::Reseed(unsigned long seed)
{
    Generator().sgenrand(seed);
    if (state)
        state->RestartLightRandoms(uint32_t(seed));
}

double vxBucketRender::NextJitter()
{
    return double(Generator().genrand()) / 4294967295.0;
}

int vxBucketRender::TraceCurrentPixel()
{
    if (rayX < 0.0 || rayY < 0.0)
    {
        vxError("TraceCurrentPixel(): num pending pixels/scalines is zero!");
        return 0;
    }
    return TraceStep(view->cropX0 + rayX, view->cropY0 + rayY, view->cropX0 + (long long)std::floor(rayX),
                     view->cropY0 + (long long)std::floor(rayY));
}

int vxBucketRender::TraceStep(double baseX, double baseY, long long column, long long row)
{
    int const nx = render->prePassPending ? 1 : render->samplesX;
    int const ny = render->prePassPending ? 1 : render->samplesY;
    double const dx = render->rayStepX / nx;
    double const dy = render->rayStepY / ny;
    vxView const& main = *render->view;
    float const* table = render->randomTable;
    double const halfW = main.ImageWidth() / 2.0;
    double const halfH = main.ImageHeight() / 2.0;
    vxVector const from = main.Pos();
    Reseed(PixelSeed(column, row, render->prePassPending));

    // At most kMaxAntiAliasing squared rays per step.
    static constexpr int kMaxRays = vxRender::kMaxAntiAliasing * vxRender::kMaxAntiAliasing;
    vxFCol colours[kMaxRays];
    double x = 0.0, y = 0.0;
    for (int i = 0; i < ny; ++i)
        for (int j = 0; j < nx; ++j)
        {
            double const tX = table[TableIndex(home->margin + row)];
            double const u1 = NextJitter();
            double const tY = table[TableIndex(home->margin + column)];
            double const u2 = NextJitter();
            x = baseX + dx * (j + 0.5 * tX + 0.5 * u1);
            y = baseY + dy * (i + 0.5 * tY + 0.5 * u2);
            vxVector const viewPoint((x - halfW) / main.pixelZoomX * 1e8, (y - halfH) / main.pixelZoomY * 1e8,
                                     1e8);
            colours[i * nx + j] = TraceCameraRay(from, main.WorldSpaceFromViewSpace(viewPoint));
        }

    int const px = int(std::floor(x));
    int const py = int(std::floor(y));
    int const sX = render->samplesX;
    int const sY = render->samplesY;
    // The bucket's buffers, which other bands of it may be writing too, in rows of their own.
    vxBucketRender& h = *home;
    if (TracesRows())
    {
        std::shared_lock<vxPixelLock> own(pixelMutex);
        int const width = (h.gridRight - h.gridLeft) * sX;
        if (!rowSamples.HasPixels() || rowSamples.OffsetY() != int(row) * sY ||
            rowSamples.OffsetX() != h.gridLeft * sX || rowSamples.Width() != width)
        {
            ResolveTracedRow();
            int const channels = 3 * std::min(render->floatImages->count, vxMaxListImages);
            if (!rowSamples.Reuse(h.gridLeft * sX, int(row) * sY, width, sY, channels, 4))
                rowSamples.Cleanup();
        }
        // A sample that falls below its cell's row would land in a row resolved already.
        if (rowSamples.HasPixels() && py == row)
        {
            for (int i = 0; i < sY; ++i)
                for (int j = 0; j < sX; ++j)
                {
                    int const sx = px * sX + j;
                    if (sx < rowSamples.OffsetX() || sx >= rowSamples.OffsetX() + rowSamples.Width())
                        continue;
                    *reinterpret_cast<vxFCol*>(rowSamples.PixelOffset(sx, py * sY + i)) =
                        colours[(i % ny) * nx + (j % nx)];
                }
        }
        rowDirty.Grow(px, py, px, py);
        return 1;
    }
    vxImage& buffer = h.samples;
    std::shared_lock<vxPixelLock> pixels(h.pixelMutex);
    if (buffer.HasPixels())
        for (int i = 0; i < sY; ++i)
            for (int j = 0; j < sX; ++j)
            {
                int const sx = px * sX + j;
                int const sy = py * sY + i;
                if (sx < buffer.OffsetX() || sy < buffer.OffsetY() ||
                    sx >= buffer.OffsetX() + buffer.Width() || sy >= buffer.OffsetY() + buffer.Height())
                    continue;
                *reinterpret_cast<vxFCol*>(buffer.PixelOffset(sx, sy)) = colours[(i % ny) * nx + (j % nx)];
            }
    if (h.marksDrawn && buffer.HasPixels() && px >= h.gridLeft && px < h.gridRight && py >= h.gridTop &&
        py < h.gridBottom)
    {
        std::size_t const at = std::size_t(py - h.gridTop) * std::size_t(h.gridRight - h.gridLeft) +
                               std::size_t(px - h.gridLeft);
        if (!h.drawn[at])
        {
            h.drawn[at] = 1;
            h.drawnAt.push_back(at);
        }
    }
    GrowDirty(px - h.margin, py - h.margin, px + h.margin, py + h.margin);
    return 1;
}

vxFCol vxBucketRender::TraceCameraRay(vxVector const& from, vxVector const& to)
{
    vxIntersection isect;
    // Shaded at the depth of a camera hit of the rasterised pass.
    --state->depth;
    vxFCol colour(0.0f, 0.0f, 0.0f);
    try
    {
        colour = state->TraceColor(from, to, 0, 1, 1, isect, 0);
    }
    catch (...)
    {
        ++state->depth;
        throw;
    }
    ++state->depth;
    return colour;
}

int vxBucketRender::RasterisedStep()
{
    if (splitAt.load(std::memory_order_relaxed) != kNoSplit)
        AnswerSplit();
    return RasterisedWork(true);
}

[[gnu::always_inline]] inline int vxBucketRender::RasterisedWork(bool counting)
{
    if (!triStack.Empty())
    {
        ProcessRenderTri(triStack.Pop(), counting);
        return 1;
    }
    if (triStack.Depth() < 0)
    {
        vxError("vxRenderBucket::RenderMore(): RenderFromStack failed!");
        render->StopPass();
        return 0;
    }
    if (elementsLeft <= 0)
    {
        // What waits is drawn a few pieces a step, so that a helper that asks meanwhile is answered at
        // once (and given what waits past the cut) rather than refused once all is drawn.
        constexpr std::size_t kDrawnAStep = 16;
        if (pass.DrawPostponed(kDrawnAStep))
            return 1;
        if (counting)
            TakePassCounters();
        return 0;
    }
    vxScene* scene = render->scene;
    int const index = scene->NumSortedElements() - elementsLeft + 1;
    constexpr int kRun = vxPreparedRoots::kRunLength;
    static_assert((kRun & (kRun - 1)) == 0, "runs start where the index's low bits are clear");
    vxPreparedRoots& roots = render->shared->roots;
    if (((index - 1) & (kRun - 1)) == 0 && elementsLeft >= kRun && elementProgress == 0 &&
        roots.RunMissed(index, *view))
    {
        elementsLeft -= kRun;
        return 1;
    }
    PushSceneElement(index);
    if ((index & (kRun - 1)) == 0)
        roots.SumUpRun(index - kRun + 1);
    return 1;
}

void vxBucketRender::PushSceneElement(int index)
{
    vxTriSortElmt const* element = render->scene->GetSortedElementInfo(index);
    if (!state || !element || (!element->tri && !element->particle))
    {
        --elementsLeft;
        return;
    }
    if (element->tri)
    {
        if (element->scene)
            PushSceneTri(index, *element->tri, *element->scene);
        --elementsLeft;
        return;
    }
    vxParticle& particle = *element->particle;
    vxParticleInflator* inflator = particle.inflator;
    if (!inflator || view->BoxVisibility(inflator->ParticleBoundingBox(particle)) == 0)
    {
        --elementsLeft;
        return;
    }
    if (!inflator->InflateMore(*state, particle, elementProgress))
    {
        --elementsLeft;
        elementProgress = 0;
    }
}

void vxBucketRender::PushSceneTri(int index, vxTri& tri, vxScene& scene)
{
    vxPreparedRoots& roots = render->shared->roots;
    vxRenderTri const* ready = roots.Ready(index);
    if (!ready && !roots.Claim(index))
    {
        state->PushTri(false, tri, scene);
        return;
    }
    std::unique_ptr<vxRenderTri> root;
    if (ready)
    {
        // Most regions drop most roots at their edges: they do so without a copy.
        if (pass.Drops(roots.Cull(index)))
            return;
        root = std::make_unique<vxRenderTri>();
        root->CopyPendingFrom(*ready);
        root->projectionKnown = ready->projectionKnown;
    }
    else
    {
        root = state->MakeSceneRoot(tri, scene);
        root->projectionKnown = ProjectsAsHeld(*root, *view);
        roots.Publish(index, *root, pass.CropCull(*root));
    }
    if (PushRenderTri(root.get()))
        root.release();
}

bool vxBucketRender::SetUpEngine(std::unique_ptr<vxPolygonEngine>& drawer, vxBucketRender& over)
{
    vxImage& colours = over.samples;
    if (!colours.HasPixels() || !over.depthMap || !over.depthMap->HasPixels() || !state || !state->doShading)
    {
        drawer.reset();
        return true;
    }
    if (!drawer)
        drawer = std::make_unique<vxPolygonEngine>();
    int const sX = render->samplesX;
    int const sY = render->samplesY;
    int const width = (over.gridRight - over.gridLeft) * sX;
    int const height = (over.gridBottom - over.gridTop) * sY;
    std::size_t const count = std::size_t(width) * std::size_t(height);
    std::span<float> colour(reinterpret_cast<float*>(colours.Pixels()),
                            count * std::size_t(colours.BytesPerPixel()) / sizeof(float));
    std::span<float> depth(reinterpret_cast<float*>(over.depthMap->Pixels()), count);
    bool const split = colours.NumChannels() == 4;
    std::span<uint8_t> marks = split ? std::span<uint8_t>(over.alphaSplit) : std::span<uint8_t>();
    if (drawer->Setup(colour, colours.BytesPerPixel(), depth, over.gridLeft * sX, over.gridTop * sY, width,
                      height, sX, sY, marks, split ? over.alphaRest.floats.get() : nullptr))
        return true;
    drawer.reset();
    return false;
}

void vxBucketRender::SetUpPass(vxPolygonEngine* drawEngine)
{
    pass.target = this;
    pass.state = state;
    pass.view = view;
    pass.scene = render->scene;
    pass.engine = drawEngine;
    pass.pixelMutex = &home->pixelMutex;
    pass.randomTable = render->randomTable;
    pass.backFaceCulling = render->backFaceCulling;
    pass.detailJitter = render->detailJitter;
    // Without a split test's bounds a pass asks the test's own arithmetic, which answers the same.
    if (render->rayTracedPass)
        pass.DropJitterBounds();
    else
        pass.SetJitterBounds(render->shared->splitBoundsMade.load(std::memory_order_acquire)
                                 ? &render->shared->splitBounds
                                 : nullptr);
    // RasterisedWork draws what waits before the band ends, a few pieces a step, and a split hands what
    // waits past the cut over.
    pass.postponeOpaque = true;
    pass.PrepareShading(render->microHandler != nullptr);
    pass.microVertexJitter = render->microVertexJitter;
    pass.samplesX = render->samplesX;
    pass.samplesY = render->samplesY;
    pass.margin = home->margin;
    for (int& n : pass.counters)
        n = 0;
}

void vxBucketRender::ProcessRenderTri(vxRenderTri* tri, bool counting)
{
    // A piece the pass kept went back on the stack as one of its own halves, or waits in the pass to be
    // shaded, which frees it once it is drawn or dropped.
    if (!pass.Process(tri, true))
        DeletePiece(tri);
    if (counting)
        TakePassCounters();
}

void vxBucketRender::TakePassCounters()
{
    // A helper's counts go to the bucket it helps when its band ends.
    if (firstBand)
        for (int i = 0; i < 4; ++i)
            counters[i] = pass.counters[i];
}

void vxBucketRender::CallMicroHandler(vxRenderState& s, vxRenderTri& tri)
{
    if (render)
        render->CallMicroHandler(s, tri);
}

void vxBucketRender::GrowDirty(int left, int top, int right, int bottom)
{
    // Every drawn piece comes here: a worker that no band has joined yet is the only thread drawing into
    // its bucket, and the pixel lock it holds keeps the owner's resolves out.
    if (home == this && drawsAlone)
    {
        dirty.Grow(left, top, right, bottom);
        dirtyTiles.Mark(left, top, right, bottom);
        return;
    }
    std::lock_guard<std::mutex> lock(home->dirtyMutex);
    home->dirty.Grow(left, top, right, bottom);
    home->dirtyTiles.Mark(left, top, right, bottom);
}

void vxBucketRender::FinishBucket()
{
    render->BucketFinished(this);
}

void vxBucketRender::FinishRegion()
{
    for (int i = 0; i < bucketColumns * bucketRows; ++i)
        FinishBucket();
}

bool vxBucketRender::IsDirty()
{
    std::lock_guard<vxPixelLock> lock(pixelMutex);
    return dirty.dirty || rowDirty.dirty || rowsDone.dirty;
}

void vxBucketRender::RequestPause()
{
    if (!render)
        return;
    RecursiveLock lock(render->shared->pauseMutex);
    paused = true;
    asked = true;
}

void vxBucketRender::Resume()
{
    if (!render)
        return;
    RecursiveLock lock(render->shared->pauseMutex);
    if (paused)
    {
        paused = false;
        pauseCondition.notify_all();
    }
}

void vxBucketRender::WaitUntilResumed()
{
    std::unique_lock<std::recursive_mutex> lock(render->shared->pauseMutex);
    pauseCondition.wait(lock, [this] { return !paused.load(); });
}

void vxBucketRender::Abort()
{
    if (!render)
        return;
    Resume();
    {
        RecursiveLock lock(render->shared->stopMutex);
        stopRequested = true;
        asked = true;
    }
    render->ReleaseBucket(this);
}

bool vxBucketRender::DescribePixels(vxResolveSettings& settings, vxBucketPixels& pixels)
{
    if (!render || !view)
        return false;
    DescribeSettings(settings);
    pixels.samples = &samples;
    // By the layout the bucket was set up with, which a pass that ends since may no longer choose.
    if (samples.HasPixels() && samples.NumChannels() == 4)
    {
        pixels.alphaSplit = alphaSplit.data();
        pixels.alphaRest = alphaRest.floats.get();
    }
    pixels.bloomBuffer = &bloomBuffer;
    if (marksDrawn && samples.HasPixels() && samples.OffsetX() == gridLeft * render->samplesX &&
        samples.OffsetY() == gridTop * render->samplesY &&
        drawn.size() == std::size_t(gridRight - gridLeft) * std::size_t(gridBottom - gridTop))
        pixels.drawn = drawn.data();
    pixels.left = gridLeft;
    pixels.top = gridTop;
    pixels.right = gridRight - 1;
    pixels.bottom = gridBottom - 1;
    pixels.margin = margin;
    return true;
}

void vxBucketRender::DescribeSettings(vxResolveSettings& settings) const
{
    settings.samplesX = render->samplesX;
    settings.samplesY = render->samplesY;
    settings.pixelFilter = render->pixelFilter;
    settings.bloomFilter = render->bloomFilter;
    settings.bloomKernel = render->bloomKernel;
    settings.floatImages = render->floatImages;
    settings.byteImages = render->byteImages;
    if (render->shared->toneMapsReady.load(std::memory_order_acquire))
        settings.toneMaps = render->shared->toneMaps.data();
}

bool vxBucketRender::TracesRows() const
{
    vxFImageList const* images = render->floatImages;
    return TracedBands() && BucketMargin() == 0 && images && images->count > 0;
}

bool vxBucketRender::SplitsAlpha() const
{
    vxFImageList const* images = render->floatImages;
    return images && images->count == 2 && !TracesRows();
}

int vxBucketRender::SampleChannels() const
{
    vxFImageList const* images = render->floatImages;
    if (SplitsAlpha())
        return 4;
    return images ? 3 * std::clamp(images->count, 0, vxMaxListImages) : 0;
}

void vxBucketRender::ResolveTracedRow()
{
    if (!rowDirty.dirty || !rowSamples.HasPixels())
        return;
    vxResolveSettings settings;
    DescribeSettings(settings);
    int const sX = std::max(render->samplesX, 1);
    int const sY = std::max(render->samplesY, 1);
    vxBucketPixels pixels;
    pixels.samples = &rowSamples;
    pixels.left = rowSamples.OffsetX() / sX;
    pixels.top = rowSamples.OffsetY() / sY;
    pixels.right = pixels.left + rowSamples.Width() / sX - 1;
    pixels.bottom = pixels.top + rowSamples.Height() / sY - 1;
    vxDirtyRect done;
    if (vxResolveDirtyPixels(settings, pixels, rowDirty, &done.left, &done.top, &done.right, &done.bottom))
        rowsDone.Grow(done.left, done.top, done.right, done.bottom);
}

vxDirtyRect vxBucketRender::TakeTracedRows()
{
    ResolveTracedRow();
    vxDirtyRect const rows = rowsDone;
    rowsDone.Reset();
    return rows;
}

int vxBucketRender::JoinReports(int resolved, int const* got, vxDirtyRect all, int* left, int* top,
                                int* right, int* bottom)
{
    if (!all.dirty)
    {
        all.left = got[0];
        all.top = got[1];
        all.right = got[2];
        all.bottom = got[3];
    }
    else if (resolved && got[0] <= got[2] && got[1] <= got[3])
        all.Grow(got[0], got[1], got[2], got[3]);
    if (left)
        *left = all.left;
    if (top)
        *top = all.top;
    if (right)
        *right = all.right;
    if (bottom)
        *bottom = all.bottom;
    return resolved || all.dirty ? 1 : 0;
}

int vxBucketRender::ResolveTiles(vxResolveSettings const& settings, vxBucketPixels const& pixels,
                                 vxDirtyRect& taken, vxDirtyTiles const& tiles, int* left, int* top,
                                 int* right, int* bottom)
{
    if (!tiles.Span(taken) || settings.bloomKernel)
        return vxResolveDirtyPixels(settings, pixels, taken, left, top, right, bottom);
    // A pixel outside every marked tile reads only samples that did not change since it was last
    // resolved (the rectangle is grown by the filter's reach): resolving it again would write what is
    // there already.
    tiles.ForEachRun(
        [&](int l, int t, int r, int b)
        {
            vxDirtyRect part;
            part.Grow(std::max(l, taken.left), std::max(t, taken.top), std::min(r, taken.right),
                      std::min(b, taken.bottom));
            if (part.left <= part.right && part.top <= part.bottom)
                vxResolveDirtyPixels(settings, pixels, part, nullptr, nullptr, nullptr, nullptr);
        });
    // Without images the resolve only reports the rectangle.
    vxResolveSettings report = settings;
    report.floatImages = nullptr;
    report.byteImages = nullptr;
    return vxResolveDirtyPixels(report, pixels, taken, left, top, right, bottom);
}

int vxBucketRender::ResolveDirtyPixels(int* left, int* top, int* right, int* bottom)
{
    std::lock_guard<std::mutex> order(resolveMutex);
    std::lock_guard<vxPixelLock> lock(pixelMutex);
    vxResolveSettings settings;
    vxBucketPixels pixels;
    if (!DescribePixels(settings, pixels))
        dirty.Reset();
    int got[4] = {0, 0, -1, -1};
    int const resolved =
        ResolveTiles(settings, pixels, dirty, dirtyTiles, &got[0], &got[1], &got[2], &got[3]);
    dirtyTiles.Clear();
    return JoinReports(resolved, got, TakeTracedRows(), left, top, right, bottom);
}

int vxBucketRender::ResolveDirtyPixelsVia(vxSampleCopy& sampleCopy, int* left, int* top, int* right,
                                          int* bottom)
{
    vxImage& copy = sampleCopy.samples;
    std::lock_guard<std::mutex> order(resolveMutex);
    vxResolveSettings settings;
    vxBucketPixels pixels;
    vxDirtyRect taken;
    vxDirtyRect rows;
    int got[4] = {0, 0, -1, -1};
    {
        std::unique_lock<vxPixelLock> lock(pixelMutex);
        rows = TakeTracedRows();
        bool const described = DescribePixels(settings, pixels);
        // From the bucket's own buffers, under the lock, where there is nothing to copy or no copy to be
        // had.
        auto const resolveHere = [&]
        {
            int const resolved =
                ResolveTiles(settings, pixels, dirty, dirtyTiles, &got[0], &got[1], &got[2], &got[3]);
            dirtyTiles.Clear();
            return JoinReports(resolved, got, rows, left, top, right, bottom);
        };
        // The bloom pass keeps what it filtered in the bucket's own buffer.
        if (!described || !dirty.dirty || settings.bloomKernel || !samples.HasPixels())
        {
            if (!described)
                dirty.Reset();
            return resolveHere();
        }
        // The filter reaches at most the margin beyond a pixel, so the rows of the dirty rectangle and
        // a margin around it are all it reads.
        int const sY = std::max(render->samplesY, 1);
        int const first = std::max(dirty.top - margin, gridTop) - gridTop;
        int const last = std::min(dirty.bottom + margin, gridBottom - 1) - gridTop;
        if (copy.OffsetX() != samples.OffsetX() || copy.OffsetY() != samples.OffsetY() ||
            copy.Width() != samples.Width() || copy.Height() != samples.Height() ||
            copy.NumChannels() != samples.NumChannels() ||
            copy.BytesPerChannel() != samples.BytesPerChannel() || !copy.HasPixels())
        {
            // Uncleared: the resolve reads only what is copied below.
            if (!copy.ReuseUncleared(samples.OffsetX(), samples.OffsetY(), samples.Width(), samples.Height(),
                                     samples.NumChannels(), samples.BytesPerChannel()))
                return resolveHere();
        }
        std::size_t const count = std::size_t(samples.Width()) * std::size_t(samples.Height());
        if (pixels.alphaSplit && !ReserveSplitAlpha(sampleCopy.alphaSplit, sampleCopy.alphaRest, count))
            return resolveHere();
        // The samples from index begin on, count of them, with alpha's other channels.
        auto const copySamples = [&](std::size_t begin, std::size_t count)
        {
            std::size_t const bytes = std::size_t(samples.BytesPerPixel());
            std::memcpy(copy.Pixels() + begin * bytes, samples.Pixels() + begin * bytes, count * bytes);
            if (!pixels.alphaSplit)
                return;
            float* const rest = sampleCopy.alphaRest.floats.get();
            for (std::size_t i = begin; i < begin + count; ++i)
            {
                uint8_t const mark = alphaSplit[i];
                sampleCopy.alphaSplit[i] = mark;
                if (mark)
                {
                    rest[2 * i] = alphaRest.floats[2 * i];
                    rest[2 * i + 1] = alphaRest.floats[2 * i + 1];
                }
            }
        };
        std::size_t const width = std::size_t(samples.Width());
        if (!pixels.drawn)
        {
            if (last >= first)
                copySamples(std::size_t(first * sY) * width, std::size_t((last - first + 1) * sY) * width);
        }
        else
        {
            // Only what a resolve reads: the samples of the drawn pixels.
            sampleCopy.drawn.assign(drawn.begin(), drawn.end());
            pixels.drawn = sampleCopy.drawn.data();
            int const sX = std::max(render->samplesX, 1);
            std::size_t const across = std::size_t(gridRight - gridLeft);
            for (int row = first; row <= last; ++row)
            {
                uint8_t const* const marks = drawn.data() + std::size_t(row) * across;
                for (std::size_t column = 0; column < across;)
                {
                    if (!marks[column])
                    {
                        ++column;
                        continue;
                    }
                    std::size_t const start = column;
                    while (column < across && marks[column])
                        ++column;
                    for (int i = 0; i < sY; ++i)
                        copySamples(std::size_t(row * sY + i) * width + start * std::size_t(sX),
                                    (column - start) * std::size_t(sX));
                }
            }
        }
        taken = dirty;
        dirty.Reset();
        dirtyTiles.MoveInto(resolveTiles);
    }
    // Filtering the copy leaves the render thread free to draw meanwhile; what it draws now is dirty
    // again and resolved by the next call.
    pixels.samples = &copy;
    if (pixels.alphaSplit)
    {
        pixels.alphaSplit = sampleCopy.alphaSplit.data();
        pixels.alphaRest = sampleCopy.alphaRest.floats.get();
    }
    int const resolved =
        ResolveTiles(settings, pixels, taken, resolveTiles, &got[0], &got[1], &got[2], &got[3]);
    return JoinReports(resolved, got, rows, left, top, right, bottom);
}

void vxBucketRender::ResetDirty()
{
    std::lock_guard<vxPixelLock> lock(pixelMutex);
    dirty.Reset();
    rowDirty.Reset();
    rowsDone.Reset();
    dirtyTiles.Clear();
}

bool vxBucketRender::PushRenderTri(vxRenderTri* tri)
{
    return tri && triStack.Push(tri);
}

unsigned vxBucketRender::PushRenderTris(vxRenderTri* first, vxRenderTri* second)
{
    if (first && second && triStack.PushTwo(first, second))
        return 3u;
    unsigned const taken0 = first && triStack.Push(first) ? 1u : 0u;
    return taken0 | (second && triStack.Push(second) ? 2u : 0u);
}

void vxBucketRender::ReleaseResources()
{
    if (!initialised)
        return;
    initialised = false;
    Abort();
    DropState();
    triStack.Clear();
    pass.engine = nullptr;
    pass.state = nullptr;
    pass.view = nullptr;
    helpEngine.reset();
    // Resolving looks at the view under this lock.
    std::lock_guard<vxPixelLock> lock(pixelMutex);
    delete view;
    view = nullptr;
    engine.reset();
    depthMap.reset();
    samples.Cleanup();
    alphaSplit = {};
    alphaRest.Cleanup();
    rowSamples.Cleanup();
    rowDirty.Reset();
    rowsDone.Reset();
    bloomBuffer.Cleanup();
    drawn = {};
    drawnAt = {};
    marksDrawn = false;
}

int vxBucketRender::Step()
{
    if (IsStopRequested())
        return 0;
    if (IsPaused())
        return 1;
    bool holding = false;
    {
        RecursiveLock lock(render->shared->renderMutex);
        holding = holdsBucket;
    }
    if (!holding)
        return render->GetNextBucket(this);
    if (!RenderMore())
    {
        if (!IsStopRequested())
            FinishRegion();
        render->ReleaseBucket(this);
    }
    return 1;
}

bool vxBucketRender::TakeWork()
{
    bool holding = false;
    {
        RecursiveLock lock(render->shared->renderMutex);
        holding = holdsBucket;
    }
    // A bucket of its own whose other bands are still being rendered keeps its buffers: this thread
    // can only help until they are done. Otherwise what the last bucket left unresolved goes into the
    // images now, before the set-up, which holds the render mutex that every other thread waits for.
    if (!holding)
    {
        ResolveLeftovers();
        if (!buffersDropped)
            ReserveBuffers();
        PrepareSplitBounds();
    }
    // Held from the hand-out on: the threads of a pass all ask at once, and each time the mutex
    // passes to a sleeping waiter that waiter may have to wait for a core.
    std::unique_lock<std::recursive_mutex> lock(render->shared->renderMutex);
    if (!holding && render->GetNextBucket(this))
    {
        working = true;
        return true;
    }
    // No bucket is left and no pass follows: from now on this thread only helps the others, drawing into
    // the buffers of the bucket it helps, while its own would be kept to the end of the pass, when the
    // render's memory peaks.
    if (!holding && !buffersDropped && render->pendingBuckets == 0 && !render->prePassPending &&
        render->shared->runnableBuckets > 1)
    {
        lock.unlock();
        DropBuffers();
        lock.lock();
    }
    return JoinBand(lock);
}

void vxBucketRender::DropBuffers()
{
    std::lock_guard<vxPixelLock> pixels(pixelMutex);
    buffersDropped = true;
    // The engine keeps pointing at them, unused: a bucket set up again sets it up anew over new ones.
    samples.Cleanup();
    depthMap.reset();
    // Assigning {} would keep a vector's storage.
    std::vector<uint8_t>().swap(alphaSplit);
    alphaRest.Cleanup();
    bloomBuffer.Cleanup();
    std::vector<uint8_t>().swap(drawn);
    std::vector<std::size_t>().swap(drawnAt);
    marksDrawn = false;
}

void vxBucketRender::PrepareSplitBounds()
{
    if (render->rayTracedPass || !state)
        return;
    vxRenderShared& shared = *render->shared;
    if (!shared.splitBoundsMade.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(shared.splitBoundsMutex);
        if (!shared.splitBoundsMade.load(std::memory_order_relaxed))
        {
            shared.splitBounds.Make(render->randomTable, state->detailBlending,
                                    vxJitterBounds::CapOf(state->displacementFilter));
            shared.splitBoundsMade.store(true, std::memory_order_release);
        }
    }
    pass.state = state;
    pass.randomTable = render->randomTable;
    pass.SetJitterBounds(&shared.splitBounds);
}

void vxBucketRender::ResolveLeftovers()
{
    vxDirtyRect done;
    if (!ResolveDirtyPixels(&done.left, &done.top, &done.right, &done.bottom))
        return;
    RecursiveLock lock(render->shared->renderMutex);
    render->shared->resolved.Grow(done.left, done.top, done.right, done.bottom);
}

bool vxBucketRender::TracedBands() const
{
    return render->rayTracedPass && !render->prePassPending && render->rayStepX == 1.0 &&
           render->rayStepY == 1.0;
}

int vxBucketRender::PendingRows() const
{
    if (render->rayTracedPass)
        return tracedPending.load(std::memory_order_relaxed) - bandTop;
    return bandBottom - bandTop;
}

bool vxBucketRender::CutsColumns() const
{
    return !render->rayTracedPass && bandRight - bandLeft >= 2 * kMinBandColumns;
}

long long vxBucketRender::PendingSize() const
{
    if (render->rayTracedPass)
        return PendingRows();
    return (long long)PendingRows() * (bandRight - bandLeft);
}

bool vxBucketRender::Splittable() const
{
    if (!working || splitAt.load() != kNoSplit || stopRequested.load())
        return false;
    if (render->rayTracedPass)
        return TracedBands() && !lattice.on && PendingRows() >= 2 * kMinTracedRows;
    return pass.engine && (CutsColumns() || PendingRows() >= 2 * kMinBandRows);
}

bool vxBucketRender::JoinBand(std::unique_lock<std::recursive_mutex>& lock)
{
    vxRenderShared& shared = *render->shared;
    for (;;)
    {
        // The micro handler must see each piece once; the traced pre pass keeps its lattice.
        bool const traced = render->rayTracedPass;
        if (IsStopRequested() || shared.passStopped || render->pendingBuckets > 0 ||
            (traced ? !TracedBands() : render->microHandler != nullptr) || !state || !view)
            return false;
        vxBucketRender* victim = nullptr;
        for (int i = 0; i < shared.bucketCount; ++i)
        {
            vxBucketRender& b = shared.buckets[i];
            if (&b != this && b.Splittable() && (!victim || b.PendingSize() > victim->PendingSize()))
                victim = &b;
        }
        if (!victim)
            return false;
        // The helper is made ready before asking, so that a part once handed over is always drawn.
        // The victim's bucket keeps its buffers while the victim works in it. A rasterised band gives
        // its right half, or its lower half once too narrow; a traced one the upper half of the rows
        // it has not begun.
        vxBucketRender* const h = victim->home;
        vxBucketRender const& v = *victim;
        bool const columns = v.CutsColumns();
        int const cut =
            columns ? v.bandLeft + (v.bandRight - v.bandLeft) / 2 : v.bandTop + v.PendingRows() / 2;
        bool const ready = traced    ? PrepareHelp(*h, v.bandTop, cut)
                           : columns ? PrepareHelp(*h, cut, v.bandTop, v.bandRight, v.bandBottom)
                                     : PrepareHelp(*h, v.bandLeft, cut, v.bandRight, v.bandBottom);
        if (!ready)
            return false;
        answered = false;
        granted = false;
        victim->AskToSplit(*this, cut, columns);
        lock.unlock();
        AwaitAnswer();
        lock.lock();
        answerEvent.wait(lock, [this] { return answered.load(); });
        if (granted)
        {
            working = true;
            return true;
        }
        home = this;
        firstBand = true;
    }
}

void vxBucketRender::AskToSplit(vxBucketRender& helper, int at, bool columns)
{
    splitHelper = &helper;
    splitColumns = columns;
    splitAt = at;
    asked = true;
}

void vxBucketRender::AwaitAnswer() const
{
    // A working thread answers at its next step, nearly always within microseconds. A thread put to
    // sleep for that gives its core up, and on a loaded machine waits milliseconds to be given one
    // again: at 15 threads, some tenth of a second of waiting in a frame.
    constexpr auto kAwake = std::chrono::microseconds(200);
    auto const until = std::chrono::steady_clock::now() + kAwake;
    while (!answered.load(std::memory_order_acquire))
    {
        for (int i = 0; i < 32; ++i)
        {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        if (std::chrono::steady_clock::now() >= until)
            return;
    }
}

bool vxBucketRender::PrepareHelp(vxBucketRender& h, int left, int top, int right, int bottom)
{
    // Traced rows need no engine.
    bool const traced = render->rayTracedPass;
    if (traced)
        helpEngine.reset();
    else if (!SetUpEngine(helpEngine, h) || !helpEngine)
        return false;
    home = &h;
    firstBand = false;
    bandLeft = traced ? h.gridLeft : left;
    bandRight = traced ? h.gridRight : right;
    bandTop = top;
    bandBottom = bottom;
    triStack.Clear();
    SetUpPass(helpEngine.get());
    ApplyBand();
    if (state && state->subdivCache)
        state->subdivCache->FlushBetweenBuckets();
    elementsLeft = render->scene ? render->scene->NumSortedElements() : 0;
    elementProgress = 0;
    lattice.on = false;
    rayX = 0.0;
    rayY = bottom - top;
    tracedPending.store(bottom, std::memory_order_relaxed);
    if (view->IsDegenerate())
        elementsLeft = 0;
    Reseed(BucketSeed(h.bucketIndex, render->prePassPending));
    return true;
}

void vxBucketRender::HandOver(vxBucketRender& helper)
{
    // The pieces that wait go with their samples, whatever the helper starts from: this band no longer
    // draws past the cut.
    int const sX = render->samplesX;
    int const sY = render->samplesY;
    vxRasterPass::SampleCut cut;
    cut.columns = splitColumns;
    cut.at = splitColumns ? bandRight * sX : bandBottom * sY;
    cut.originX = home->gridLeft * sX;
    cut.originY = home->gridTop * sY;
    cut.width = std::size_t(home->gridRight - home->gridLeft) * std::size_t(sX);
    vxRasterPass::Copies copies;
    pass.HandPostponed(helper.pass, copies, cut);
    int const depth = triStack.Depth();
    for (int i = 0; i < depth; ++i)
        if (!triStack.At(i) || triStack.At(i)->cached)
            return;
    for (int i = 0; i < depth; ++i)
        if (!helper.triStack.Push(helper.pass.Adopt(*triStack.At(i), copies)))
            return;
    // A particle half inflated is inflated again from its start: what it gave so far is drawn, and
    // drawing it again changes nothing.
    helper.elementsLeft = elementsLeft;
    helper.elementProgress = 0;
}

void vxBucketRender::ApplyBand()
{
    view->SetCropUnBounded(bandLeft, bandTop, bandRight - bandLeft, bandBottom - bandTop);
    if (pass.engine)
    {
        pass.engine->SetClipColumns((bandLeft - home->gridLeft) * render->samplesX,
                                    (bandRight - home->gridLeft) * render->samplesX - 1);
        pass.engine->SetClipRows((bandTop - home->gridTop) * render->samplesY,
                                 (bandBottom - home->gridTop) * render->samplesY - 1);
    }
}

void vxBucketRender::AnswerSplit()
{
    vxBucketRender* helper = nullptr;
    {
        RecursiveLock lock(render->shared->renderMutex);
        int const cut = splitAt.load();
        if (cut == kNoSplit)
            return;
        helper = splitHelper;
        if (render->rayTracedPass)
        {
            // Only rows not begun go, and the scan keeps its own crop: it just stops above them.
            bool const taken = helper && !lattice.on && helper->bandTop == bandTop &&
                               helper->bandBottom == cut && cut > bandTop &&
                               cut < view->cropY0 + int(std::floor(rayY));
            if (taken)
            {
                bandTop = cut;
                ++home->bands;
                drawsAlone = false;
            }
            Answer(taken);
            return;
        }
        bool const taken =
            helper && (splitColumns ? cut > bandLeft && cut < bandRight : cut > bandTop && cut < bandBottom);
        if (!taken)
        {
            Answer(false);
            return;
        }
        (splitColumns ? bandRight : bandBottom) = cut;
        ++home->bands;
        drawsAlone = false;
        ApplyBand();
    }
    // The helper waits for its answer, and no other thread can ask this one meanwhile: its work is copied
    // without the render mutex, which every thread looking for work takes. Its band is counted, so it is
    // granted even when the copy fails.
    try
    {
        HandOver(*helper);
    }
    catch (...)
    {
        RecursiveLock lock(render->shared->renderMutex);
        Answer(true);
        throw;
    }
    RecursiveLock lock(render->shared->renderMutex);
    Answer(true);
}

void vxBucketRender::Answer(bool taken)
{
    if (splitHelper)
    {
        splitHelper->answered = true;
        splitHelper->granted = taken;
        splitHelper->answerEvent.notify_one();
    }
    splitHelper = nullptr;
    splitAt = kNoSplit;
}

void vxBucketRender::RefuseSplitLocked()
{
    if (splitAt.load() != kNoSplit)
        Answer(false);
}

void vxBucketRender::EndBand(bool failed)
{
    RecursiveLock lock(render->shared->renderMutex);
    RefuseSplitLocked();
    working = false;
    vxBucketRender* const h = home;
    home = this;
    if (!firstBand)
        for (int i = 0; i < 4; ++i)
            h->helperCounters[i] += pass.counters[i];
    firstBand = true;
    if (--h->bands > 0)
        return;
    if (!failed && !h->IsStopRequested())
    {
        try
        {
            h->FinishRegion();
        }
        catch (...)
        {
            render->ReleaseBucket(h);
            throw;
        }
    }
    render->ReleaseBucket(h);
}
