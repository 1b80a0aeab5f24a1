#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxMersenneTwister.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/render/vxPixelFilter.h"
#include "vxlib/render/vxRasterPass.h"
#include "vxlib/render/vxTracedGroups.h"
#include "vxlib/scene/vxImage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

class vxBucketRender;
class vxRender;
class vxRenderState;
class vxRenderTri;
class vxScene;
class vxView;
struct vxTri;

// Room for floats that is never cleared, for buffers of which only what was written is read: pages
// never written are never touched.
struct vxUnclearedFloats
{
    std::unique_ptr<float[]> floats;
    std::size_t capacity = 0;

    // False (room dropped) when count floats cannot be had.
    bool Reserve(std::size_t count);
    void Cleanup();
};

// A bucket's samples as they were when copied (with alpha's other channels where the samples keep
// its first alone; see vxBucketPixels), for resolving outside the bucket's pixel lock.
struct vxSampleCopy
{
    vxImage samples;
    std::vector<uint8_t> alphaSplit;
    vxUnclearedFloats alphaRest;
    // The bucket's marks of drawn pixels as they were when copied (see vxBucketPixels); only the
    // samples of drawn pixels are copied.
    std::vector<uint8_t> drawn;

    void Cleanup();
};

// Scene triangles made ready for the rasterised pass (filled from the scene, their corners displaced,
// their bounds taken) by the first region that pushes them, for the pass's other regions to copy: each
// region takes every element of the scene, and making a root again cost as much as all the rest of
// pushing it. A root depends on the element and the pass alone, so a copy is what the region would have
// made. Filled by the render threads together; reset only while none renders.
class vxPreparedRoots
{
public:
    vxPreparedRoots() = default;
    ~vxPreparedRoots();
    vxPreparedRoots(vxPreparedRoots const&) = delete;
    vxPreparedRoots& operator=(vxPreparedRoots const&) = delete;

    // Forgets every root and keeps room for those of elements 1 to count (none for count <= 0). Room
    // beyond kMaxBytes is not kept: later elements are made by each region.
    void Reset(int count);
    int Count() const { return count; }
    // Element index's root once one is published, else null.
    vxRenderTri const* Ready(int index) const;
    // True for the one caller that is to publish element index's root; every other caller makes its own.
    bool Claim(int index);
    // Keeps a copy of root as element index's (with whether its projection is known, and what the
    // pass's cull makes of it whichever the region), for the caller whose claim succeeded.
    void Publish(int index, vxRenderTri const& root, vxCropCull const& cull = vxCropCull());
    // What the pass's cull makes of a root that Ready gives.
    vxCropCull const& Cull(int index) const { return culls[std::size_t(index - 1)]; }
    // Whether every root of the run of kRunLength elements from first (one past a multiple of
    // kRunLength) is published with a cull that the window of view drops: a region then passes the
    // run in one step rather than looking at each of its roots. False until the run is summed up.
    bool RunMissed(int first, vxView const& view) const;
    // Sums the run from first up once each of its roots is published; until then it does nothing, and
    // any caller may try again.
    void SumUpRun(int first);

    static constexpr std::size_t kMaxBytes = std::size_t(32) << 20;
    // Every region looks at every element of the scene, most of them only to drop their roots at its
    // edges (15 threads at 640x480: 24 regions, 550 k looks of some 150 instructions each).
    static constexpr int kRunLength = 64;

private:
    enum : uint8_t
    {
        kEmpty,
        kClaimed,
        kReady,
    };
    vxRenderTri* Slot(int index) const;

    int count = 0;
    std::unique_ptr<std::atomic<uint8_t>[]> marks;
    // Raw room for count records, touched only where a root is published.
    unsigned char* records = nullptr;
    std::unique_ptr<vxCropCull[]> culls;
    // The bounds of a run's roots grown as each cull grows them (an empty box when the pass drops them
    // everywhere), for the runs that lie wholly within count; a run's mark says whether they are known,
    // or that a root of the run is never dropped or has bounds no box can stand for.
    struct Run
    {
        double minX, minY, maxX, maxY;
    };
    enum : uint8_t
    {
        kNotSummed,
        kSumming,
        kSummed,
        kKept,
    };
    int runCount = 0;
    std::unique_ptr<std::atomic<uint8_t>[]> runMarks;
    std::unique_ptr<Run[]> runs;
};

// Frees the render states that render threads give up, one after another on a thread of its own. A
// render thread that freed its own state on the way out kept the end of the pass waiting: the states of
// threads ending together unmap their memory at once, each waiting for the process's address-space lock
// (15 threads: the last ones ended up to 10 ms after their last band). One thread started per pass.
class vxStateReaper
{
public:
    // How a state is freed; null for a state made for a render thread.
    using Release = void (*)(vxRenderState*);
    explicit vxStateReaper(Release how = nullptr) : release(how) {}
    ~vxStateReaper() { Join(); }
    vxStateReaper(vxStateReaper const&) = delete;
    vxStateReaper& operator=(vxStateReaper const&) = delete;

    // Takes a state made for a render thread; freed at once here when no thread can be started.
    void Free(vxRenderState* state);
    // Returns once every state given is freed.
    void Join();

private:
    void Run();
    void Drop(vxRenderState* state) const;

    Release release = nullptr;
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<vxRenderState*> pending;
    bool stop = false;
    std::thread thread;
};

// Everything of a renderer that its render threads touch.
struct vxRenderShared
{
    // Guards pendingBuckets, activeBuckets, bucketEvents, passStopped, liveThreads, resolved, the counters
    // and updateNeeded of the renderer, every bucket renderer's holdsBucket, and the callback and
    // micro-handler calls. Taken before any of the locks below, never while holding one of them.
    std::recursive_mutex renderMutex;
    // Guards every bucket renderer's stopRequested.
    std::recursive_mutex stopMutex;
    // Guards every bucket renderer's paused, with each bucket renderer's pauseCondition.
    std::recursive_mutex pauseMutex;
    // Thread i renders bucket renderer i in each pass it takes part in. Started by the owner's thread
    // as a pass first needs them and kept for the renderer's later passes and renders, so that each
    // thread's heap and stack are made once (15 threads made anew for the second pass took their stacks
    // and heaps again while the first of them already rendered); joined only when the renderer goes.
    std::vector<std::thread> threads;
    // Guards passNumber, passThreads and poolStop, which the owner changes only while no render thread
    // is in a pass; with poolWake, notified when a pass is handed out or the threads are to end.
    std::mutex poolMutex;
    std::condition_variable poolWake;
    // Passes handed out; a thread takes part in one numbered past the last it took when its index is
    // below passThreads.
    uint64_t passNumber = 0;
    int passThreads = 0;
    bool poolStop = false;
    // Each pool thread's body: its heap, then the passes it is given until the pool stops.
    void ServeThread(int index);
    // Set while render threads may run; read by pause requests from any thread (callbacks among them).
    std::atomic<bool> threadsRunning{false};
    // Frees the states of render threads that ended.
    vxStateReaper reaper;
    // Made by Init, destroyed by Cleanup, on the owner's thread while no render thread runs.
    std::unique_ptr<vxBucketRender[]> buckets;
    int bucketCount = 0;
    bool threadsStarted = false;
    int activeBuckets = 0;
    // Notified under renderMutex on every bucket request and whenever a pass is stopped.
    std::condition_variable_any bucketEvent;
    int bucketEvents = 0;
    // The pass was stopped: it ends without handing out more buckets, and no pass follows it.
    bool passStopped = false;
    // Pixels resolved when a bucket renderer moved on to its next bucket, not yet reported by
    // GetDirtyPixels.
    vxDirtyRect resolved;
    // The copy of a bucket's samples that GetDirtyPixels resolves from, one bucket at a time.
    std::mutex resolveCopyMutex;
    vxSampleCopy resolveCopy;
    // Render threads of the current pass that have not yet ended; when all have, the pass cannot go
    // on whatever is left.
    int liveThreads = 0;
    // Bucket renderers that get a thread (and a render state) in this pass: no more than the machine
    // runs at once, since more would only repeat each other's subdivision.
    int runnableBuckets = 1;
    // Only for a rasterised pass of more than one region.
    vxPreparedRoots roots;
    // One per byte image, built by the owner's thread while the threads start their first buckets;
    // read by any thread once toneMapsReady is set, never changed while it is.
    std::array<vxToneMap, vxMaxListImages> toneMaps;
    std::atomic<bool> toneMapsReady{false};
    // The traced scene's groups for this pass, with their hull planes.
    vxTracedGroups tracedGroups;
    // The rasterised pass's split-test bounds, made by the first render thread that asks for them and
    // read by all: each thread made the same ones for itself before its first bucket (some 2.7 M
    // instructions, and 192 kB that every thread kept in the processors' caches). Written only under
    // splitBoundsMutex while splitBoundsMade is clear, which the owner clears only while no render
    // thread runs; read without the lock once splitBoundsMade is set.
    std::mutex splitBoundsMutex;
    vxJitterBounds splitBounds;
    std::atomic<bool> splitBoundsMade{false};
};

// Which square tiles of a grown bucket were drawn into since they were last resolved: the dirty
// rectangle of a bucket soon spans all of it, while between two updates a thread draws in few places,
// so resolving only the marked tiles inside the rectangle gives the same pixels for much less work.
class vxDirtyTiles
{
public:
    // Tile side in pixels.
    static constexpr int kSize = 4;

    // Tiles over the pixels [left, right) x [top, bottom), none marked; none at all for an empty area.
    void Cover(int left, int top, int right, int bottom);
    // Marks every tile the inclusive pixel rectangle touches. Inline, since every drawn piece marks.
    void Mark(int l, int t, int r, int b)
    {
        marked.Grow(l, t, r, b);
        // Offsets from the covered corner, in 64 bits so that no rectangle wraps around; tiles start
        // there, so offsets within the area divide by shifting. The members are read once: the marks'
        // byte stores could alias them.
        int const w = across;
        long long const x0 = std::max<long long>((long long)l - left, 0);
        long long const y0 = std::max<long long>((long long)t - top, 0);
        long long const x1 = std::min<long long>((long long)r - left, (long long)w * kSize - 1);
        long long const y1 = std::min<long long>((long long)b - top, (long long)down * kSize - 1);
        if (x1 < x0 || y1 < y0)
            return;
        static_assert((kSize & (kSize - 1)) == 0, "tiles divide by shifting");
        constexpr int kShift = std::countr_zero(unsigned(kSize));
        int const c0 = int(x0 >> kShift);
        int const c1 = int(x1 >> kShift);
        int const rows = int((y1 >> kShift) - (y0 >> kShift)) + 1;
        uint8_t* row = marks.data() + std::size_t(y0 >> kShift) * std::size_t(w);
        any = true;
        // A draw touches one or two tiles a row nearly always: those are set directly, which costs less
        // than the library call a loop over them turns into.
        for (int y = 0; y < rows; ++y, row += w)
        {
            row[c0] = 1;
            row[c1] = 1;
            if (c1 - c0 > 1)
                std::memset(row + c0 + 1, 1, std::size_t(c1 - c0 - 1));
        }
    }
    void Clear();
    // Whether tiles cover an area; without them the whole dirty rectangle is resolved.
    bool On() const { return across > 0 && down > 0; }
    // Whether the marks stand for all of dirty: the rectangles marked span exactly that rectangle. A
    // rectangle grown by other means is resolved as a whole.
    bool Span(vxDirtyRect const& dirty) const
    {
        return On() && dirty.dirty && marked.dirty && marked.left == dirty.left && marked.top == dirty.top &&
               marked.right == dirty.right && marked.bottom == dirty.bottom;
    }
    // Copies the marks into other, which gets the same area, and clears them here.
    void MoveInto(vxDirtyTiles& other);
    // Calls f(left, top, right, bottom) with the inclusive pixel bounds of each run of marked tiles
    // along a row of tiles, rows from the top.
    template <class F> void ForEachRun(F&& f) const
    {
        for (int row = 0; row < down && any; ++row)
            for (int column = 0; column < across;)
            {
                if (!marks[std::size_t(row) * std::size_t(across) + std::size_t(column)])
                {
                    ++column;
                    continue;
                }
                int const first = column;
                while (column < across && marks[std::size_t(row) * std::size_t(across) + std::size_t(column)])
                    ++column;
                f(left + first * kSize, top + row * kSize, left + column * kSize - 1,
                  top + (row + 1) * kSize - 1);
            }
    }

private:
    int left = 0;
    int top = 0;
    int across = 0;
    int down = 0;
    bool any = false;
    std::vector<uint8_t> marks;
    // The rectangles marked since the last clear, unclipped.
    vxDirtyRect marked;
};

// A bounded stack of pending micro-triangles; a push onto a full stack is refused.
class vxRenderTriStack
{
public:
    static constexpr int kCapacity = 128;

    bool Push(vxRenderTri* tri);
    // Both, first then second, or neither when fewer than two places are left.
    bool PushTwo(vxRenderTri* first, vxRenderTri* second);
    vxRenderTri* Pop();
    int Depth() const { return depth; }
    // Entry i from the bottom, 0 <= i < Depth().
    vxRenderTri* At(int i) const { return entries[std::size_t(i)]; }
    bool Empty() const { return depth == 0; }
    // Deletes what is still on the stack, except pieces a subdivision cache owns.
    void Clear();

private:
    std::array<vxRenderTri*, kCapacity> entries{};
    int depth = 0;
};

// Renders one bucket at a time for its renderer, on its own render thread or, without threads, in
// steps on the owner's thread. Only one thread uses a bucket renderer at a time, so its state, view,
// stack and counters need no lock; what the owner reads while it renders is named at each field.
// The renderers sit side by side in one array and their threads write them at every step, so each
// starts a cache line of its own.
class alignas(64) vxBucketRender final : public vxRasterTarget
{
public:
    vxBucketRender();
    ~vxBucketRender();
    vxBucketRender(vxBucketRender const&) = delete;
    vxBucketRender& operator=(vxBucketRender const&) = delete;

    // Ready for a new render of r: flags cleared, a fresh copy of the main view, an empty stack.
    int SetUpForRender(vxRender* r);
    // A render state of its own for the coming pass, made from the main one.
    void ForkState(vxRenderState const& mainState);
    // The same in two steps. The copy takes its thread slot, generator and light states on the owner's
    // thread, in the order of the bucket renderers; its caches and midpoint table are left to
    // FinishFork on the render thread: made one after another on the owner's thread, those of 15
    // threads held the pass's start back by 1.5 ms.
    void CopyState(vxRenderState const& mainState);
    void FinishFork();
    // No state for a pass in which this bucket renderer gets no thread.
    void DropState();
    // The same, the state freed on a thread of its own (here when none can be started).
    void DropStateLater();
    // Outside the render mutex, while no band draws into the buffers: storage for the largest region
    // the renderer may hand out, so that setting a bucket up under the mutex only clears it.
    void ReserveBuffers();
    // Called by the renderer under its render mutex; a negative k does nothing. The block of buckets
    // whose top left is k, columns wide and rows high, is rendered as one region. 1 ready, 0 failed
    // (resources released).
    int SetUpBucket(int k, int columns = 1, int rows = 1);
    // One step of the current bucket: 1 while it has work, 0 when done or failed. Never throws.
    int RenderMore();
    // For a render thread: the steps of a rasterised band until a stop or pause is asked for (one step
    // of a traced pass), answering as RenderMore does. Never throws.
    int RenderSteps();
    // Hands the counters to the renderer and announces the bucket.
    void FinishBucket();
    // The same for every bucket of the region just rendered, the counters with the first.
    void FinishRegion();

    // The flag checks are inline: every step of a bucket makes them.
    bool IsStopRequested() const { return render && stopRequested.load(); }
    bool IsPaused() const { return render && paused.load(); }
    bool IsDirty();
    void RequestPause();
    void Resume();
    void WaitWhilePaused()
    {
        if (IsPaused())
            WaitUntilResumed();
    }
    // Resumes, sets the stop flag and gives the bucket back.
    void Abort();

    // Reports the dirty rectangle (inclusive pixel bounds; any pointer may be null) after resolving it
    // into the images, and clears it. 1 when it was dirty.
    int ResolveDirtyPixels(int* left, int* top, int* right, int* bottom);
    // The same from a copy of the samples taken under the pixel lock, which is held only for the
    // copy: for callers other than the render thread, which would otherwise wait for the filter.
    int ResolveDirtyPixelsVia(vxSampleCopy& copy, int* left, int* top, int* right, int* bottom);
    void ResetDirty();

    // True when taken (the bucket renderer then owns it), false when the stack is full.
    bool PushRenderTri(vxRenderTri* tri) override;
    unsigned PushRenderTris(vxRenderTri* first, vxRenderTri* second) override;
    // Never called while holding pixelMutex.
    void CallMicroHandler(vxRenderState& state, vxRenderTri& tri) override;
    // Called with the pixel lock of the bucket drawn into held, shared or not.
    void GrowDirty(int left, int top, int right, int bottom) override;

    void ReleaseResources();

    // Ready to render columns [left, right) of rows [top, bottom) of h's grown bucket into h's
    // buffers, from the first scene element on unless the worker that hands them over gives its
    // pending work. False (nothing changed) when no engine can be made.
    bool PrepareHelp(vxBucketRender& h, int left, int top, int right, int bottom);
    // The same for whole rows of h's grown bucket.
    bool PrepareHelp(vxBucketRender& h, int top, int bottom)
    {
        return PrepareHelp(h, h.gridLeft, top, h.gridRight, bottom);
    }
    // Under the render mutex, for a helper made ready: asks this worker for its band from column (with
    // columns) or row at on, which it answers at its next step.
    void AskToSplit(vxBucketRender& helper, int at, bool columns);

    // The owner's step when the renderer has no threads: 1 while there may be more work.
    int Step();
    // The body of a render thread: buckets until none is left or a stop is requested. Never throws.
    void RunThread();

    int Margin() const { return margin; }
    vxView* PView() const { return view; }
    vxRenderState* PState() const { return state; }
    int Counter(int i) const { return counters[i]; }

    bool initialised = false;
    vxRender* render = nullptr;
    vxRenderState* state = nullptr;
    // The state is a copy that FinishFork has still to fork; written by the owner before the render
    // thread starts, then by that thread alone.
    bool forkPending = false;
    // Waited on with the renderer's pauseMutex.
    std::condition_variable_any pauseCondition;
    // Guards the dirty rectangle and the buffers between the render threads and the owner's resolve,
    // and what resolving reads besides (view, margin, grid bounds), which the owner takes without the
    // render mutex. Threads that draw different bands of the bucket take it shared: their rows never
    // overlap.
    vxPixelLock pixelMutex;
    // Guards dirty between threads that hold pixelMutex shared.
    std::mutex dirtyMutex;
    // Taken before pixelMutex by every resolve, so that a resolve from an older copy of the samples
    // never writes the images after a newer one.
    std::mutex resolveMutex;
    // Written under the renderer's stopMutex; read without it, since the render thread looks at it
    // whenever asked is set.
    std::atomic<bool> stopRequested{false};
    // Written under the renderer's pauseMutex, which waiting takes too; read without it likewise.
    std::atomic<bool> paused{false};
    // Set after a stop, a pause or a split is asked for: a band's steps look at this alone, and at the
    // three only once it is set (clearing it first), where three looks a step took 0.4 % of the pass.
    std::atomic<bool> asked{true};
    // Guarded by the renderer's renderMutex.
    bool holdsBucket = false;
    // Crop rectangle: the current bucket grown by margin on every side.
    vxView* view = nullptr;
    // Sub-samples over the grown bucket, 3 floats per float image, or 4 with colour and alpha (see
    // SplitsAlpha); guarded by pixelMutex.
    vxImage samples;
    // Alpha's other two channels where samples keep its first alone: a mark a sample, and two floats
    // a sample written only where marked, so that their pages are touched only where the channels
    // differ (with 3 x 3 anti-aliasing they would take 0.9 MB a thread). Guarded by pixelMutex.
    std::vector<uint8_t> alphaSplit;
    vxUnclearedFloats alphaRest;
    // Inverse depth per sub-sample, 0 where nothing was drawn; guarded by pixelMutex. Only a rasterised
    // pass has one: traced rays keep no depths.
    std::unique_ptr<vxFloatMap> depthMap;
    // Pixels over the grown bucket, 3 floats per float image, only with bloom; guarded by pixelMutex.
    vxImage bloomBuffer;
    // With marksDrawn, a mark for each pixel of the grown bucket whose samples a step of the pre pass
    // wrote since the set-up (see vxBucketPixels). The pre pass writes a pixel here and there: resolving
    // the pixels around them read pages nothing was drawn into, which the system maps to its zero page,
    // and the next bucket's clear then replaced those one by one, each time interrupting every other
    // thread. Samples of one image are not cleared for the pre pass, so an unmarked pixel's samples hold
    // whatever the storage held: every read of them must go through the marks. Guarded by pixelMutex;
    // the pre pass's buckets are rendered by their own threads alone.
    std::vector<uint8_t> drawn;
    bool marksDrawn = false;
    // Where drawn is set, so that the next bucket clears only those.
    std::vector<std::size_t> drawnAt;
    // The buffers above were given back by DropBuffers; a bucket set up again makes them anew. Written
    // by the bucket renderer's own thread.
    bool buffersDropped = false;
    // When each pixel is filtered from its own samples alone, a traced pass keeps only the samples of
    // the row this bucket renderer traces (of its own bucket or of the one it helps): the whole bucket
    // would take 1.4 MB a thread at 3 x 3 anti-aliasing. Written by its thread under pixelMutex held
    // shared, read by others under it held alone, like the two rectangles.
    vxImage rowSamples;
    // Pixels of rowSamples traced and not yet resolved.
    vxDirtyRect rowDirty;
    // Pixels resolved from rowSamples and not yet reported.
    vxDirtyRect rowsDone;
    vxRenderTriStack triStack;
    // Draws into samples and depthMap; only with float images and shading, in a rasterised pass.
    std::unique_ptr<vxPolygonEngine> engine;
    vxRasterPass pass;
    int margin = 0;
    // Guarded by pixelMutex, like the tiles drawn into inside it.
    vxDirtyRect dirty;
    vxDirtyTiles dirtyTiles;
    int elementsLeft = 0;
    double rayX = 0.0;
    double rayY = 0.0;
    // The pre pass traces coarse pixels on one lattice over the whole image, each bucket the points in
    // its own tile (margins excluded), so what it finds does not follow the bucket grid. Point (c, r)
    // lies at (crop left + c * rayStepX, crop top + r * rayStepY); columns [col0, col1) and rows
    // [row0, row1) are this bucket's, scanned like rayX and rayY from the last.
    struct vxLattice
    {
        bool on = false;
        long long col0 = 0, col1 = 0, row0 = 0, row1 = 0;
        long long col = 0, row = 0;
    };
    vxLattice lattice;
    long elementProgress = 0;
    // Rasterised, final size, shaded, subdivided micro-triangles of this bucket.
    int counters[4] = {0, 0, 0, 0};

    // A rasterised bucket is rendered in bands, rectangles of it. Its own thread starts with all of
    // it; a thread that finds no bucket left takes the right half of the largest band still being
    // rendered (the lower half once it is too narrow) and renders it from what the band's worker had
    // still to do. Every sample still sees the pieces that touch it in the order of one traversal
    // (what the band's first worker drew there before is a prefix of it, which drawing again cannot
    // change), so the image does not depend on who drew what. Pieces near a cut are split on both
    // sides of it: on a terrain seen at a low angle much less along a cut between columns than along
    // one between rows.
    // The bucket whose buffers the current band belongs to: this one, or the one it helps.
    vxBucketRender* home = this;
    // Columns [bandLeft, bandRight) and rows [bandTop, bandBottom) of home's grown bucket, in pixels
    // (a traced band takes whole rows); written under renderMutex.
    int bandLeft = 0;
    int bandRight = 0;
    int bandTop = 0;
    int bandBottom = 0;
    // A band is being rendered; guarded by renderMutex.
    bool working = false;
    // The band is the first of a bucket of its own (its counts are the bucket's counters), not one
    // taken from a worker, which may be in its own bucket too.
    bool firstBand = true;
    // The first row (or column, with splitColumns) a helper asks this worker to hand over, kNoSplit for
    // none (rows of buckets grown over the image's top edge are negative). Written under renderMutex,
    // looked at without it before every step.
    static constexpr int kNoSplit = INT_MIN;
    std::atomic<int> splitAt{kNoSplit};
    // The rasterised band is cut between columns: the helper asks for those from splitAt on, all rows of
    // the band. Written with splitAt, under renderMutex.
    bool splitColumns = false;
    // Who asks, prepared by PrepareHelp; guarded by renderMutex.
    vxBucketRender* splitHelper = nullptr;
    // The answer to this bucket renderer's own request, kept by the asker since another helper may ask
    // the same worker before this one wakes; written under renderMutex (answered is also read without
    // it, while the asker waits awake).
    std::atomic<bool> answered{false};
    bool granted = false;
    // Notified under renderMutex when the worker asked answers. One for each asker: a single one for
    // all would wake every waiting helper at every answer, each taking the render mutex in turn while
    // the next worker to answer waits for it.
    std::condition_variable_any answerEvent;
    // Bands of this bucket being rendered, its own included, and what the helpers' bands counted;
    // guarded by renderMutex.
    int bands = 0;
    // No band has been handed over since this bucket renderer set its bucket up, so no other thread
    // draws into it and its dirty rectangle needs no dirtyMutex. Read and written by its own thread.
    bool drawsAlone = false;
    int helperCounters[4] = {0, 0, 0, 0};
    // The grown bucket in pixels (left, top inclusive; right, bottom exclusive).
    int gridLeft = 0, gridTop = 0, gridRight = 0, gridBottom = 0;
    // The ray-traced pass scans its band from the bottom row up, each pixel seeded by its place, so
    // a helper takes the upper half of the rows not yet begun; the worker then stops above them.
    // Rows [bandTop, tracedPending) are not begun; written by the worker, read under renderMutex.
    std::atomic<int> tracedPending{0};

private:
    void WaitUntilResumed();
    // What resolving needs of the renderer and the buffers; false without a render or a view. Under
    // pixelMutex.
    bool DescribePixels(vxResolveSettings& settings, vxBucketPixels& pixels);
    void DescribeSettings(vxResolveSettings& settings) const;
    // The traced pass keeps rows, not buckets, of samples (see rowSamples).
    bool TracesRows() const;
    // Whether samples keep alpha's first channel alone: with colour and alpha, outside traced rows.
    bool SplitsAlpha() const;
    // Floats a sample of samples holds.
    int SampleChannels() const;
    // Resolves rowDirty from rowSamples into the images and adds it to rowsDone; under pixelMutex.
    void ResolveTracedRow();
    // What was resolved from traced rows since it was last taken, the current row's traced pixels
    // resolved first; under pixelMutex held alone.
    vxDirtyRect TakeTracedRows();
    // A resolve's answer (got: left, top, right, bottom) with the traced rows added to it.
    static int JoinReports(int resolved, int const* got, vxDirtyRect all, int* left, int* top, int* right,
                           int* bottom);
    // Resolves the marked tiles inside taken (all of it without tiles, or with a bloom kernel, whose
    // second step reads what the first wrote around each pixel) and reports taken as a whole resolve
    // would; clears taken.
    static int ResolveTiles(vxResolveSettings const& settings, vxBucketPixels const& pixels,
                            vxDirtyRect& taken, vxDirtyTiles const& tiles, int* left, int* top, int* right,
                            int* bottom);
    int RayTracedStep();
    // One step, after answering a split asked for.
    int RasterisedStep();
    // The same without looking at splitAt first. Without counting the bucket's counters are left for the
    // caller to bring up to date.
    int RasterisedWork(bool counting);
    int TraceCurrentPixel();
    // Traces the step whose rays start at (baseX, baseY), in the pixel cell (column, row).
    int TraceStep(double baseX, double baseY, long long column, long long row);
    void SetUpLattice(int left, int top, int right, int bottom);
    int LatticeStep();
    vxFCol TraceCameraRay(vxVector const& from, vxVector const& to);
    // The rasterised pass proper: draws the piece or splits it onto the stack.
    void ProcessRenderTri(vxRenderTri* tri, bool counting);
    // The band's counts so far as the bucket's own, for the first band of a bucket.
    void TakePassCounters();
    // A bucket of its own, or else part of another's band. False when there is no work left.
    bool TakeWork();
    // Resolves what the buffers still hold unresolved and files it with the renderer.
    void ResolveLeftovers();
    // Gives back the buffers of a bucket renderer that gets no bucket of its own any more this render.
    void DropBuffers();
    // Outside the render mutex, before a bucket is asked for: the split test's bounds, which the set-up
    // under the mutex then finds made. Made there, a thread's first took some 2.7 M instructions, and
    // the threads starting a pass took their first buckets one after another.
    void PrepareSplitBounds();
    // Pixels added around a bucket for the pixel filter (and the bloom kernel) to reach.
    int BucketMargin() const;
    // Under renderMutex: asks the worker with the largest band for its lower half and waits for the
    // answer. True when this bucket renderer now renders those rows.
    bool JoinBand(std::unique_lock<std::recursive_mutex>& lock);
    // Without the render mutex: waits awake a little while for the worker asked to answer.
    void AwaitAnswer() const;
    // Whether a helper may ask for part of this worker's band; under renderMutex.
    bool Splittable() const;
    // Rows of the band a helper could still take; under renderMutex.
    int PendingRows() const;
    // Whether the band is cut between columns rather than rows; under renderMutex.
    bool CutsColumns() const;
    // The size of what a helper could still take, to pick the largest band by; under renderMutex.
    long long PendingSize() const;
    // The pass traces pixel by pixel (no lattice, whole pixel steps), so that its bands can be shared.
    bool TracedBands() const;
    // Hands the rows a helper asked for over, or refuses them; at a step boundary.
    void AnswerSplit();
    // Gives the helper copies of the pieces waiting on the stack and the scene elements not yet
    // taken: what is left of one traversal for its rows, all before already drawn there; and the
    // samples past the cut of the pieces waiting to be shaded.
    void HandOver(vxBucketRender& helper);
    // Limits the view and the engine to the band.
    void ApplyBand();
    // The band is done (or given up): the bucket is finished and released by the last of its bands.
    void EndBand(bool failed);
    // Under renderMutex: refuses a pending request for rows.
    void RefuseSplitLocked();
    // Under renderMutex: tells the asker and lets the next one ask.
    void Answer(bool taken);
    void PushSceneElement(int index);
    // Element index's triangle as a root on the stack, copied from the prepared one where there is one.
    void PushSceneTri(int index, vxTri& tri, vxScene& scene);
    // An engine over the buffers of over's grown bucket in sub-samples (none without images or
    // shading); false when the engine refused them.
    bool SetUpEngine(std::unique_ptr<vxPolygonEngine>& drawer, vxBucketRender& over);
    void SetUpPass(vxPolygonEngine* drawEngine);
    // The state's generator, or the bucket renderer's own while the state has none.
    vxMersenneTwister& Generator();
    // The generator and the light states' random numbers, both from seed.
    void Reseed(unsigned long seed);
    double NextJitter();

    // Stands in for the state's generator while the state has none.
    vxMersenneTwister ownRand;
    // The tiles GetDirtyPixels resolves, taken from dirtyTiles with the copy of the samples; guarded by
    // resolveMutex.
    vxDirtyTiles resolveTiles;
    // Draws into another bucket's buffers while helping it.
    std::unique_ptr<vxPolygonEngine> helpEngine;
    int bucketIndex = -1;
    // Buckets of a row, and rows, rendered as one region from bucketIndex on.
    int bucketColumns = 1;
    int bucketRows = 1;
};

// The body every render thread runs for each pass it takes part in. A platform build may put its own
// in place before any render starts (the Windows build lowers the thread's priority first).
using vxRenderThreadBody = void (*)(vxBucketRender* bucket);
extern vxRenderThreadBody vxRenderThreadEntry;
void vxPortableRenderThreadBody(vxBucketRender* bucket);
