/*
 * Runs small renders, mostly of an empty scene, and checks how they are divided into buckets,
 * threads and passes, and how they pause, abort and end. The fixture holds the scene, view, images
 * and render. Its Init connects them, after which the owner's thread calls RenderMore until it
 * returns 0. The first such call starts the pass and later ones advance it, while render threads,
 * if any, work through the buckets and share their counts in render.shared under its mutex.
 * GetDirtyPixels moves finished samples into the images and clears their dirty mark. One test, on
 * the state reaper, stands apart from the fixture.
 */
#include "vxlib/render/vxRender.h"

#include "vxlib/core/vxMersenneTwister.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxRand.h"
#include "vxlib/core/vxSystem.h"
#include "vxlib/render/vxBucketRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/render/vxSubdivCache.h"
#include "vxlib/scene/vxImage.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxMicroHandler.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxShader.h"
#include "vxlib/scene/vxView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Counts the calls a render makes to its callback. The counter is atomic because several render
// threads may report at once while the test reads it.
struct CountingCallBack : vxRenderCallBack
{
    std::atomic<int> calls{0};
    bool pauseOnFirst = false;
    void Update(vxRender* render) override
    {
        // fetch_add returns the value from before, so exactly one caller sees 0 even when two
        // buckets end together. It stands before the && so that each call is counted whether or
        // not a pause is wanted.
        if (calls.fetch_add(1) == 0 && pauseOnFirst)
            render->RequestPauseThreads();
    }
};

// Holds the arguments that vary from test to test, while the fixture's Init fixes the others. With
// both thread values at 0, the render works on the owner's thread alone.
struct Settings
{
    int width = 640;
    int height = 480;
    int antiAliasing = 1;
    int minThreads = 0;
    int maxThreads = 0;
    int cacheMb = 800;
    int prePass = 0;
    bool rayTraceFinalPass = false;
    int rayRegion = 0;
    float rayPadding = 0.0f;
    bool floatImages = true;
};

class RenderTest : public ::testing::Test
{
protected:
    // The flag is global to the process, so TearDown has to set it back for tests outside this
    // fixture.
    void SetUp() override { vxDoDlgBoxes = 0; }
    void TearDown() override { vxDoDlgBoxes = 1; }

    // Rebuilds the view, both images and their lists before it sets up the render, so a test can
    // call it again with other settings. The render object stays the same, which lets tests see
    // what carries over from one render to the next.
    int Init(Settings const& s, vxRenderCallBack* cb = nullptr)
    {
        view.Init(vxVector(0.0, 0.0, -10.0), 0.0, 0.0, 0.0, s.width, s.height, 0.5, 0.5,
                  vxProjectionPerspective);
        image.Init(0, 0, s.width, s.height);
        bytes.Init(0, 0, s.width, s.height);
        floats = vxFImageList(&image, 1.0);
        byteList = vxBImageList(&bytes);
        // The float image list is optional, and null is passed when the settings leave it out.
        return render.Init(vxRenderContext::FinalRender, nullptr, &scene, &view,
                           s.floatImages ? &floats : nullptr, &byteList, nullptr, cb, nullptr, true,
                           s.antiAliasing, s.rayTraceFinalPass, false, false, s.rayRegion, s.rayPadding, 0,
                           false, s.prePass, 1, 0, 1.0, s.minThreads, s.maxThreads, s.cacheMb, false);
    }

    // Steps until the render says it is done; false when it would not end.
    bool RunToEnd(int maxSteps = 10000000)
    {
        // The step limit turns a render that never ends into a failed test instead of a hang.
        for (int i = 0; i < maxSteps; ++i)
        {
            if (!render.RenderMore())
                return true;
            // With render threads running, the owner mostly polls here, so it gives its core to
            // them.
            if (render.threadCount > 0)
                std::this_thread::yield();
        }
        return false;
    }

    vxScene scene;
    vxView view;
    vxFImage image;
    vxBImage bytes;
    vxFImageList floats;
    vxBImageList byteList;
    // Declared last and therefore destroyed first, while the scene, view and images it was given
    // are still there.
    vxRender render;
};

TEST_F(RenderTest, GridOf640x480WithAntiAliasing3Between8Threads)
{
    Settings s;
    s.antiAliasing = 3;
    s.minThreads = s.maxThreads = 8;
    testing::internal::CaptureStdout();
    ASSERT_EQ(Init(s), 1);
    std::string const out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Number of buckets:   4 x 4 between 8 threads\n"), std::string::npos) << out;
    // 640 / 160 and 480 / 120 both give 4, hence the grid of 4 x 4. These 16 buckets wait to be
    // rendered, while the 8 bucket renderers checked below are one for each thread.
    EXPECT_NE(out.find("Largest bucket size: 160 x 120\n"), std::string::npos) << out;
    EXPECT_EQ(render.bucketsAcross, 4);
    EXPECT_EQ(render.bucketsDown, 4);
    EXPECT_EQ(render.pendingBuckets, 16);
    EXPECT_EQ(render.shared->bucketCount, 8);
}

// A shader's reads follow its links and parameters, which may change between renders while the
// scene's materials stay: each pass asks again, for the materials of the groups too.
TEST_F(RenderTest, EachPassAsksTheDisplacementShadersWhatTheyRead)
{
    // Answers with whatever its field holds at the time, so the test can change what the shader
    // reads after its materials have been added.
    class vxSaying : public vxGeometryShader
    {
    public:
        long Displace(vxRenderState&) override { return 1; }
        uint32_t DisplacementReads() const override { return reads; }
        bool HasDisplacement() override { return true; }
        uint32_t reads = 0;
    } saying;
    uint32_t const outer = scene.AddMaterial(vxMaterial(&saying, nullptr, nullptr, 1.0f));
    int const group = scene.BeginGroup();
    ASSERT_NE(group, 0);
    // The shader sits in the second place here and in the first place for the outer material, so a
    // pass has to ask both.
    uint32_t const inner = scene.AddMaterial(vxMaterial(nullptr, &saying, nullptr, 1.0f));
    scene.EndGroup();
    // A group keeps its materials in a scene of its own, so the index of the inner material only
    // has meaning there.
    vxScene* const held = scene.GetPGroup(group)->Scene();
    saying.reads = vxReadsCorners;
    // The material still gives the answer from when it was added. Changing the shader alone does
    // not reach it; the render below does that.
    EXPECT_EQ(scene.GetPMaterial(outer)->DisplacementReads(), 0u);
    Settings s;
    s.width = 32;
    s.height = 24;
    s.minThreads = s.maxThreads = 1;
    testing::internal::CaptureStdout();
    ASSERT_EQ(Init(s), 1);
    ASSERT_TRUE(RunToEnd());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(scene.GetPMaterial(outer)->DisplacementReads(), uint32_t(vxReadsCorners));
    EXPECT_EQ(held->GetPMaterial(inner)->DisplacementReads(), uint32_t(vxReadsCorners));
}

TEST_F(RenderTest, OneBucketWithoutFloatImagesOrThreads)
{
    Settings s;
    // Init then passes a null float list, so only the byte image is given to the render.
    s.floatImages = false;
    s.maxThreads = 1;
    s.minThreads = 1;
    testing::internal::CaptureStdout();
    ASSERT_EQ(Init(s), 1);
    std::string const out = testing::internal::GetCapturedStdout();
    // A render with a single bucket does not print its grid.
    EXPECT_EQ(out.find("Number of buckets"), std::string::npos) << out;
    EXPECT_EQ(render.bucketsAcross * render.bucketsDown, 1);
}

TEST_F(RenderTest, ThreadCountRule)
{
    struct Case
    {
        // The maximum wins over a larger minimum (8 and 6 give 6), the result is capped at 64 (80
        // and 100), and a negative maximum gives no threads at all (2 and -5).
        int minimum, maximum, expected;
    } const cases[] = {{0, 0, 0}, {8, 6, 6}, {80, 100, 64}, {2, -5, 0}};
    for (Case const& c : cases)
    {
        Settings s;
        s.minThreads = c.minimum;
        s.maxThreads = c.maximum;
        testing::internal::CaptureStdout();
        ASSERT_EQ(Init(s), 1);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(render.threadCount, c.expected) << c.minimum << " " << c.maximum;
        // Even without threads one bucket renderer is needed, since the owner's thread then does
        // the work.
        EXPECT_EQ(render.shared->bucketCount, std::max(c.expected, 1));
    }
}

TEST_F(RenderTest, SubdivCacheWarnings)
{
    Settings s;
    s.minThreads = s.maxThreads = 4;
    // 100 Mb for 4 threads would be 25 Mb each. That is below the 50 Mb each thread is to have, so
    // the size is raised to 4 x 50 = 200 Mb.
    s.cacheMb = 100;
    testing::internal::CaptureStdout();
    ASSERT_EQ(Init(s), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(
        out.find(
            "Size of subdiv cache has been automatically increased to 200 Mb so that each thread has 50 Mb"),
        std::string::npos)
        << out;
    // The raised size still draws a second warning, because 50 Mb for each thread is itself
    // reported as small.
    EXPECT_NE(
        out.find("Size of subdiv cache per thread is only 50 Mb (200/4), which could reduce performance."),
        std::string::npos)
        << out;
    EXPECT_EQ(render.subdivCacheMb, 200);
    EXPECT_EQ(render.cacheThreads, 4);

    // 800 Mb gives each of the 4 threads 200 Mb, so neither message may appear, even though the
    // render was raised to 200 Mb in all just before.
    s.cacheMb = 800;
    testing::internal::CaptureStdout();
    ASSERT_EQ(Init(s), 1);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("subdiv cache"), std::string::npos) << out;
}

TEST_F(RenderTest, RayDetailRegion)
{
    Settings s;
    // This first Init is needed for the view and the images, which the direct call below reuses
    // with a cropped copy of the view.
    ASSERT_EQ(Init(s), 1);
    vxView cropped(view);
    cropped.SetCrop(100, 100, 200, 100);
    ASSERT_EQ(render.Init(vxRenderContext::FinalRender, nullptr, &scene, &cropped, &floats, nullptr, nullptr,
                          nullptr, nullptr, true, 1, false, false, false, 1, 0.25f, 0, false, 0, 1, 0, 1.0, 0,
                          0, 800, false),
              1);
    // The crop starts at (100, 100) and measures 200 x 100. A padding of 0.25 adds 50 pixels on
    // the left and right and 25 at the top and bottom, so x runs from 50 to 350 and y from 75 to
    // 225.
    vxView const* traced = render.PTracedView();
    ASSERT_NE(traced, nullptr);
    EXPECT_EQ(traced->cropX0, 50);
    EXPECT_EQ(traced->cropY0, 75);
    EXPECT_EQ(traced->cropX1, 350);
    EXPECT_EQ(traced->cropY1, 225);

    s.rayRegion = 0;
    ASSERT_EQ(Init(s), 1);
    traced = render.PTracedView();
    // Without a ray region the rectangle is turned inside out: its left edge, 640, lies beyond its
    // right edge, 0, so no pixel falls inside it.
    EXPECT_EQ(traced->cropX0, 640);
    EXPECT_EQ(traced->cropY0, 480);
    EXPECT_EQ(traced->cropX1, 0);
    EXPECT_EQ(traced->cropY1, 0);
}

TEST_F(RenderTest, InitRefusesMissingSceneOrView)
{
    view.Init(vxVector(0.0, 0.0, 0.0), 0.0, 0.0, 0.0, 64, 48, 0.5, 0.5, vxProjectionPerspective);
    testing::internal::CaptureStdout();
    EXPECT_EQ(render.Init(vxRenderContext::FinalRender, nullptr, nullptr, &view, nullptr, nullptr, nullptr,
                          nullptr, nullptr, true, 1, false, false, false, 0, 0.0f, 0, false, 0, 1, 0, 1.0, 0,
                          0, 800, false),
              0);
    // A refused Init must leave the render in a state where stepping it ends at once.
    EXPECT_EQ(render.RenderMore(), 0);
    // Now the scene is given and the view is missing, so this call reaches the other check.
    EXPECT_EQ(render.Init(vxRenderContext::FinalRender, nullptr, &scene, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, true, 1, false, false, false, 0, 0.0f, 0, false, 0, 1, 0, 1.0, 0,
                          0, 800, false),
              0);
    std::string const out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("vxRender Init(): no scene"), std::string::npos);
    EXPECT_NE(out.find("vxRender Init(): no view"), std::string::npos);
    EXPECT_EQ(render.RenderMore(), 0);
}

TEST_F(RenderTest, ReStartBeforeInitRendersNothing)
{
    // Restarting reports success although nothing was set up, and it is the next step that says
    // there is nothing to render.
    EXPECT_EQ(render.ReStart(), 1);
    EXPECT_EQ(render.RenderMore(), 0);
}

TEST_F(RenderTest, AntiAliasingIsBounded)
{
    Settings s;
    s.antiAliasing = 1000;
    testing::internal::CaptureStdout();
    ASSERT_EQ(Init(s), 1);
    testing::internal::GetCapturedStdout();
    // The 1000 asked for is cut to the limit in both directions.
    EXPECT_EQ(render.samplesX, vxRender::kMaxAntiAliasing);
    EXPECT_EQ(render.samplesY, vxRender::kMaxAntiAliasing);
    // However many samples a pixel takes, a bucket must still be at least one pixel wide.
    EXPECT_GE(render.bucketWidth, 1);

    s.antiAliasing = -3;
    ASSERT_EQ(Init(s), 1);
    // A negative value is raised to 1, the least number of samples a pixel can have.
    EXPECT_EQ(render.samplesX, 1);
}

TEST_F(RenderTest, NothingDirtyGivesEmptyRectangle)
{
    Settings s;
    ASSERT_EQ(Init(s), 1);
    // The values start at 7 so that the checks show all four were written even though the call
    // returns 0.
    int l = 7, t = 7, r = 7, b = 7;
    EXPECT_EQ(render.GetDirtyPixels(&l, &t, &r, &b), 0);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(t, 0);
    // The bounds are inclusive, so a right edge of -1 with a left edge of 0 holds no pixels, and a
    // loop from left to right does nothing.
    EXPECT_EQ(r, -1);
    EXPECT_EQ(b, -1);
    EXPECT_FALSE(render.ArePixelsDirty());
    // A caller that only wants the images brought up to date may pass null for all four bounds.
    EXPECT_EQ(render.GetDirtyPixels(nullptr, nullptr, nullptr, nullptr), 0);
}

// The threads of a rasterised pass empty their subdivision caches early, between rays; a ray-traced
// pass keeps each cache whole.
TEST_F(RenderTest, OnlyARasterisedPassEmptiesItsCachesEarly)
{
    for (bool const traced : {false, true})
    {
        Settings s;
        s.width = 64;
        s.height = 48;
        s.rayTraceFinalPass = traced;
        testing::internal::CaptureStdout();
        ASSERT_EQ(Init(s), 1);
        // The limit is set when the pass starts, so one step is enough to see it before any bucket
        // is worked on.
        ASSERT_EQ(render.RenderMore(), 1);
        testing::internal::GetCapturedStdout();
        vxRenderState const* state = render.shared->buckets[0].PState();
        ASSERT_NE(state, nullptr);
        ASSERT_NE(state->subdivCache, nullptr);
        vxSubdivCache& cache = *state->subdivCache;
        // INT64_MAX is a limit no cache can exceed, so a traced pass never empties its cache
        // early. A rasterised pass gets a positive limit below the flush threshold, which is
        // reached first.
        if (traced)
            EXPECT_EQ(cache.KeepLimit(), INT64_MAX);
        else
        {
            EXPECT_GT(cache.KeepLimit(), 0);
            EXPECT_LT(cache.KeepLimit(), cache.FlushThreshold());
        }
    }
}

TEST_F(RenderTest, DirtySamplesResolveIntoTheImages)
{
    Settings s;
    s.width = 64;
    s.height = 48;
    s.antiAliasing = 2;
    ASSERT_EQ(Init(s), 1);
    // The first call starts the pass and the second gets the bucket going. The direct Step below
    // then brings it to where its sample buffer exists.
    ASSERT_EQ(render.RenderMore(), 1);
    ASSERT_EQ(render.RenderMore(), 1);
    vxBucketRender& b = render.shared->buckets[0];
    ASSERT_EQ(b.Step(), 1);
    ASSERT_TRUE(b.samples.HasPixels());
    // All samples get the same colour, so each pixel must come out as that colour however its
    // samples are weighted.
    for (int y = 0; y < b.samples.Height(); ++y)
        for (int x = 0; x < b.samples.Width(); ++x)
            *reinterpret_cast<vxFCol*>(b.samples.PixelRaw(x, y)) = vxFCol(1.0f, 0.5f, 0.0f);
    // The empty scene draws nothing, so the rectangle is marked by hand. Its bounds are inclusive:
    // columns 10 to 12 and rows 20 to 21.
    b.dirty.Grow(10, 20, 12, 21);
    EXPECT_TRUE(render.ArePixelsDirty());

    int l = 0, t = 0, r = 0, bottom = 0;
    ASSERT_EQ(render.GetDirtyPixels(&l, &t, &r, &bottom), 1);
    EXPECT_EQ(l, 10);
    EXPECT_EQ(t, 20);
    EXPECT_EQ(r, 12);
    EXPECT_EQ(bottom, 21);
    // Collecting the pixels also clears their mark, so a second call would find nothing new.
    EXPECT_FALSE(render.ArePixelsDirty());
    vxFCol const f = *image.FPixelRaw(11, 20);
    EXPECT_FLOAT_EQ(f.r, 1.0f);
    EXPECT_FLOAT_EQ(f.g, 0.5f);
    EXPECT_FLOAT_EQ(f.b, 0.0f);
    vxBCol const c = *bytes.BPixelRaw(11, 20);
    EXPECT_EQ(int(c.red), 255);
    // The float image keeps 0.5, while the byte image is gamma corrected: 0.5 to the power 1 / 2.2
    // is about 0.7297, and times 255 that is 186. A linear conversion would give about 128. The
    // values 0 and 1 are the same either way.
    EXPECT_EQ(int(c.green), 186);
    EXPECT_EQ(int(c.blue), 0);
    // Outside the dirty rectangle nothing was written.
    EXPECT_EQ(int(bytes.BPixelRaw(13, 20)->red), 0);
}

TEST_F(RenderTest, RandomTableIsFixedAndLeavesTheGlobalGeneratorAlone)
{
    // The global generator and a twin start from the same seed. If building the two renders drew
    // even one number from the global one, the comparison after them would fail.
    vxGlobalRand.Seed(1234);
    vxRand expected(1234);
    vxRender a;
    vxRender b;
    EXPECT_EQ(vxGlobalRand.Int(), expected.Int());

    vxMersenneTwister zero;
    zero.sgenrand(0);
    for (int i = 0; i < vxRender::kRandomTableSize; ++i)
    {
        // Each entry is the draw divided by 4294967295 in double precision and only then narrowed
        // to float. The comparison is exact, so this has to follow the same steps.
        float const want = float(double(zero.genrand()) / 4294967295.0);
        ASSERT_EQ(a.randomTable[i], want) << i;
        ASSERT_EQ(b.randomTable[i], want) << i;
    }
}

// Runs a whole render for each of several thread counts; the parameter is that count.
class WholeRenderTest : public RenderTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(WholeRenderTest, CallBackRunsOncePerBucket)
{
    Settings s;
    s.antiAliasing = 3;
    s.minThreads = s.maxThreads = GetParam();
    CountingCallBack cb;
    testing::internal::CaptureStdout();
    ASSERT_EQ(Init(s, &cb), 1);
    testing::internal::GetCapturedStdout();
    int const buckets = render.bucketsAcross * render.bucketsDown;
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(cb.calls.load(), buckets);
    EXPECT_TRUE(render.finished);
    // Finishing the render does not collect its pixels, so an update stays due until
    // GetDirtyPixels is called, with or without bounds.
    EXPECT_EQ(render.IsUpdateNeeded(), 1);
    render.GetDirtyPixels(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(render.IsUpdateNeeded(), 0);
    // Finishing reports every bucket renderer once more.
    EXPECT_EQ(render.PreFinish(false), 1);
    // With 8 threads, for example, the 16 buckets give 16 calls and the 8 bucket renderers add 8
    // more, which makes 24.
    EXPECT_EQ(cb.calls.load(), buckets + render.shared->bucketCount);
    EXPECT_EQ(render.RenderMore(), 0);

    // A second render with the same settings.
    cb.calls = 0;
    // The restart uses the settings from the last Init, so the count must come to the same number
    // of buckets after being set back to 0.
    EXPECT_EQ(render.ReStart(), 1);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(cb.calls.load(), buckets);
}

// 0 renders on the owner's thread, 1 uses a single render thread, and 4 and 8 let several threads
// compete for buckets.
INSTANTIATE_TEST_SUITE_P(Threads, WholeRenderTest, ::testing::Values(0, 1, 4, 8));

// The threads a renderer starts serve both passes of its render and its later renders, however many
// threads those ask for; a render on the owner's thread alone, after threaded ones, still ends only
// once every bucket is done.
TEST_F(RenderTest, RenderThreadsServeEveryPassAndRenderOfTheirRenderer)
{
    // Thread ids show whether the same threads are still there: one that was ended and replaced
    // would not be expected to keep its place in the list with the same id.
    auto threadIds = [this]
    {
        std::vector<std::thread::id> ids;
        for (std::thread const& t : render.shared->threads)
            ids.push_back(t.get_id());
        return ids;
    };
    Settings s;
    s.width = 64;
    s.height = 48;
    s.prePass = 5;
    s.minThreads = s.maxThreads = 3;
    CountingCallBack cb;
    testing::internal::CaptureStdout();
    ASSERT_EQ(Init(s, &cb), 1);
    int const buckets = render.bucketsAcross * render.bucketsDown;
    // No more threads are started than there are cores, so a machine with 2 cores runs 2 here
    // although 3 are asked for.
    int const running = std::min(3, vxDetectedNumCores());
    ASSERT_TRUE(RunToEnd());
    // Each pass calls back once a bucket.
    EXPECT_EQ(cb.calls.load(), 2 * buckets);
    std::vector<std::thread::id> const first = threadIds();
    EXPECT_EQ(int(first.size()), running);

    struct Case
    {
        int threads;
        int prePass;
    };
    // The cases repeat the first render, then use the owner's thread alone with one pass and with
    // two, then one thread, and at last more threads than before.
    for (Case const c : {Case{3, 5}, Case{0, 0}, Case{0, 5}, Case{1, 0}, Case{5, 5}})
    {
        SCOPED_TRACE(c.threads);
        s.minThreads = s.maxThreads = c.threads;
        s.prePass = c.prePass;
        cb.calls = 0;
        // Pixels left from the render before are collected first, since a render warns when it is
        // cleaned up with unread pixels.
        render.GetDirtyPixels(nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(Init(s, &cb), 1);
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(cb.calls.load(), (c.prePass > 0 ? 2 : 1) * render.bucketsAcross * render.bucketsDown);
        std::vector<std::thread::id> const now = threadIds();
        ASSERT_GE(now.size(), first.size());
        // The first ids must still head the list in the same order: threads may be added after
        // them but never replaced, even by renders that ask for fewer or none.
        EXPECT_TRUE(std::equal(first.begin(), first.end(), now.begin()));
    }
    std::vector<std::thread::id> const grown = threadIds();
    // With 8 cores the last case brings the list to 5. With 2 cores it stays at 2, because the
    // limit is the number of cores.
    EXPECT_EQ(int(grown.size()), std::max(running, std::min(5, vxDetectedNumCores())));

    // A render aborted in its first pass leaves the threads to render the next one whole.
    cb.calls = 0;
    render.GetDirtyPixels(nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(Init(s, &cb), 1);
    // The callback tells that at least one bucket of the first pass is done, so the abort below
    // falls in the middle of the render.
    while (cb.calls.load() == 0)
        ASSERT_EQ(render.RenderMore(), 1);
    EXPECT_EQ(render.PreFinish(true), 1);
    // After an abort no buckets are left to work on, so a few steps must be enough to reach the
    // end.
    EXPECT_TRUE(RunToEnd(100));
    cb.calls = 0;
    render.GetDirtyPixels(nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(Init(s, &cb), 1);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(cb.calls.load(), 2 * render.bucketsAcross * render.bucketsDown);
    // Neither the abort nor the whole render after it may have started or ended a thread.
    EXPECT_EQ(threadIds(), grown);
    render.GetDirtyPixels(nullptr, nullptr, nullptr, nullptr);
    testing::internal::GetCapturedStdout();
}

TEST_F(RenderTest, PrePassThenFinalPass)
{
    Settings s;
    s.width = 64;
    s.height = 48;
    s.prePass = 5;
    CountingCallBack cb;
    testing::internal::CaptureStdout();
    ASSERT_EQ(Init(s, &cb), 1);
    // Read before the first step, because starting the pre pass lowers the detail in the state.
    double const detail = render.state->detail;
    EXPECT_EQ(render.RenderMore(), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Starting pass 1\n"), std::string::npos) << out;
    EXPECT_TRUE(render.rayTracedPass);
    // A pre pass of 5 stands for five tenths: the detail is multiplied by 0.5 and rays are 1 / 0.5
    // = 2 pixels apart.
    EXPECT_DOUBLE_EQ(render.state->detail, detail * 0.5);
    EXPECT_DOUBLE_EQ(render.rayStepX, 2.0);

    testing::internal::CaptureStdout();
    int steps = 0;
    // The flag is cleared in the step that starts the final pass, so the loop stops right there,
    // with the settings of that pass in force and its bucket not yet done.
    while (render.prePassPending && render.RenderMore())
        ++steps;
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Starting pass 2\n"), std::string::npos) << out;
    EXPECT_FALSE(render.rayTracedPass);
    EXPECT_DOUBLE_EQ(render.state->detail, detail);
    EXPECT_DOUBLE_EQ(render.rayStepX, 1.0);
    // The pre pass traced its bucket: its pixels were dirty, and the final pass starts clean.
    EXPECT_EQ(cb.calls.load(), 1);
    // At a ray step of 2, an image of 64 x 48 takes 32 x 24 = 768 rays, and without threads the
    // pre pass needs more steps than that. This shows that it really traced the image instead of
    // skipping it.
    EXPECT_GT(steps, 32 * 24);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(cb.calls.load(), 2);
}

// Secondary rays are pulled back behind their start only where the pass rasterised the surface they
// start on; a traced final pass must say so whether or not a pre pass ran before it.
TEST_F(RenderTest, OnlyARasterisedFinalPassStartsRaysOnRasterisedSurfaces)
{
    for (bool const rayTraced : {false, true})
        for (int const prePass : {0, 5})
        {
            SCOPED_TRACE(testing::Message() << "ray traced " << rayTraced << ", pre pass " << prePass);
            Settings s;
            s.width = 64;
            s.height = 48;
            s.prePass = prePass;
            s.rayTraceFinalPass = rayTraced;
            testing::internal::CaptureStdout();
            ASSERT_EQ(Init(s), 1);
            // A traced state left from a render before must not decide.
            render.state->rasterisedPass = rayTraced ? 1 : 0;
            EXPECT_EQ(render.RenderMore(), 1);
            if (prePass > 0)
            {
                EXPECT_EQ(render.state->rasterisedPass, 0) << "the pre pass traces";
                // Steps through the pre pass until the final pass has started, so the checks below
                // see the final pass in all four combinations.
                while (render.prePassPending && render.RenderMore())
                {
                }
            }
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(render.rayTracedPass, rayTraced);
            // The field was set to the opposite value after Init, so the right value here can only
            // have come from starting the pass.
            EXPECT_EQ(render.state->rasterisedPass, rayTraced ? 0 : 1);
            ASSERT_TRUE(RunToEnd());
        }
}

// A traced pass's pieces take the split test's bounds of the pass's own table and blend, made as the
// pass starts (after a change of the table too); another blend, or a rasterised pass, takes none.
TEST_F(RenderTest, OnlyATracedPassKeepsSplitBoundsOfItsTableAndBlend)
{
    // The first two cases are the same on purpose. The blend does not change between them but the
    // random table does, so bounds kept from the first render would be wrong in the second.
    struct Case
    {
        bool rayTraced;
        int prePass;
        double blend;
    };
    for (Case const c : {Case{true, 0, 1.0}, Case{true, 0, 1.0}, Case{true, 0, 0.25}, Case{false, 0, 1.0},
                         Case{false, 5, 2.0}})
    {
        SCOPED_TRACE(testing::Message()
                     << "ray traced " << c.rayTraced << ", pre pass " << c.prePass << ", blend " << c.blend);
        Settings s;
        s.width = 64;
        s.height = 48;
        s.prePass = c.prePass;
        s.rayTraceFinalPass = c.rayTraced;
        testing::internal::CaptureStdout();
        ASSERT_EQ(Init(s), 1);
        render.state->detailBlending = c.blend;
        // The render and its table live through all the cases, so each turn changes one entry.
        // This has to happen before the next step, which starts the pass and makes the bounds from
        // the table.
        render.randomTable[7] = 1.0f - render.randomTable[7];
        EXPECT_EQ(render.RenderMore(), 1);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(render.rayTracedPass, c.rayTraced || c.prePass > 0);
        auto expectBounds = [&](bool made)
        {
            // The start value of -1 shows that the call writes its second result in both outcomes,
            // with 0 when there are no bounds.
            double freeBelow = -1.0;
            float const* const below = render.TracedJitterBelow(c.blend, freeBelow);
            ASSERT_EQ(below != nullptr, made);
            if (!made)
            {
                EXPECT_EQ(freeBelow, 0.0);
                return;
            }
            EXPECT_EQ(freeBelow, vxView::JitterFreeBelow(c.blend));
            // The bounds are worked out again from the present table and compared entry by entry,
            // so a set made from an older table fails.
            std::vector<float> want(vxView::kJitterTableSize);
            vxView::JitterBounds(render.randomTable, c.blend, want.data());
            EXPECT_EQ(std::vector<float>(below, below + want.size()), want);
            double other = -1.0;
            // Bounds hold for one blend only. Asking with a blend 0.5 higher must give null even
            // while the pass has bounds for its own.
            EXPECT_EQ(render.TracedJitterBelow(c.blend + 0.5, other), nullptr);
            EXPECT_EQ(other, 0.0);
        };
        // A pre pass is traced even when the final pass is rasterised, so the last case has bounds
        // now and loses them when its final pass starts.
        expectBounds(c.rayTraced || c.prePass > 0);
        if (c.prePass > 0)
        {
            testing::internal::CaptureStdout();
            while (render.prePassPending && render.RenderMore())
            {
            }
            testing::internal::GetCapturedStdout();
            expectBounds(c.rayTraced);
        }
        ASSERT_TRUE(RunToEnd());
    }
}

TEST_F(RenderTest, NoPassMessageWithoutPrePass)
{
    Settings s;
    s.width = 64;
    s.height = 48;
    testing::internal::CaptureStdout();
    ASSERT_EQ(Init(s), 1);
    ASSERT_TRUE(RunToEnd());
    std::string const out = testing::internal::GetCapturedStdout();
    // The passes are only announced when there is more than one.
    EXPECT_EQ(out.find("Starting pass"), std::string::npos) << out;
}

// Writes down the order in which the render calls it. The string has no lock, so the handler
// belongs in a render without threads.
class LifecycleHandler : public vxMicroHandler
{
public:
    long HandleRenderTri(vxRenderState&, vxRenderTri&) override { return 1; }
    long RenderStart(vxRenderState&) override
    {
        calls += "start ";
        return 1;
    }
    long RenderFinish(vxRenderState&) override
    {
        calls += "finish ";
        return 1;
    }
    long RenderCleanup(vxRenderState&) override
    {
        calls += "cleanup ";
        return 1;
    }
    std::string calls;
};

TEST_F(RenderTest, MicroHandlerSeesEachPassStartAndOneFinish)
{
    LifecycleHandler handler;
    view.Init(vxVector(0.0, 0.0, -10.0), 0.0, 0.0, 0.0, 64, 48, 0.5, 0.5, vxProjectionPerspective);
    testing::internal::CaptureStdout();
    // Called directly because the fixture's Init has no place for a handler. The pre pass value is
    // 1, and both thread counts are 0.
    ASSERT_EQ(render.Init(vxRenderContext::FinalRender, nullptr, &scene, &view, nullptr, nullptr, nullptr,
                          nullptr, &handler, true, 1, false, false, false, 0, 0.0f, 0, false, 1, 1, 0, 1.0, 0,
                          0, 800, false),
              1);
    ASSERT_EQ(render.RenderMore(), 1);
    // A pre pass at one tenth of the detail.
    EXPECT_DOUBLE_EQ(render.state->detail, 0.1);
    EXPECT_DOUBLE_EQ(render.rayStepX, 10.0);
    ASSERT_TRUE(RunToEnd());
    render.PreFinish(false);
    render.Cleanup();
    testing::internal::GetCapturedStdout();
    // There is one start for each of the two passes, but only one finish, from PreFinish, and one
    // cleanup.
    EXPECT_EQ(handler.calls, "start start finish cleanup ");
}

TEST_F(RenderTest, CleanupWarnsAboutUnreadPixels)
{
    Settings s;
    s.width = 64;
    s.height = 48;
    ASSERT_EQ(Init(s), 1);
    ASSERT_EQ(render.RenderMore(), 1);
    ASSERT_EQ(render.RenderMore(), 1);
    ASSERT_EQ(render.shared->buckets[0].Step(), 1);
    // The pixels are marked by hand and never collected, which is the condition the warning
    // reports.
    render.shared->buckets[0].dirty.Grow(1, 1, 2, 2);
    testing::internal::CaptureStdout();
    render.Cleanup();
    // The second call has nothing left to clean up, so the search after the first warning must not
    // find another.
    render.Cleanup();
    std::string const out = testing::internal::GetCapturedStdout();
    std::string const warning = "vxRender Cleanup(): pixels are dirty; GetDirtyPixels was not called";
    std::size_t const first = out.find(warning);
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find(warning, first + 1), std::string::npos) << out;
}

TEST_F(RenderTest, PauseResumeAndAbort)
{
    Settings s;
    s.antiAliasing = 3;
    s.minThreads = s.maxThreads = 2;
    CountingCallBack cb;
    cb.pauseOnFirst = true;
    testing::internal::CaptureStdout();
    ASSERT_EQ(Init(s, &cb), 1);
    testing::internal::GetCapturedStdout();
    int const buckets = render.bucketsAcross * render.bucketsDown;
    // Enough buckets must be left after the pause for the later counts to show that the render
    // really stopped.
    ASSERT_GT(buckets, 4);

    // The first finished bucket pauses every thread before its next step.
    auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The time limit keeps this loop from running on if no bucket ever ends.
    while (cb.calls.load() == 0 && std::chrono::steady_clock::now() < until)
        ASSERT_EQ(render.RenderMore(), 1);
    // Gives the threads about 200 ms to reach the pause. The owner's steps go on returning 1,
    // because a paused render is not a finished one.
    for (int i = 0; i < 200; ++i)
    {
        ASSERT_EQ(render.RenderMore(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int const whilePaused = cb.calls.load();
    EXPECT_GE(whilePaused, 1);
    // Each of the 2 threads may already be ending a bucket when the pause is asked for, so up to
    // one call for each bucket renderer is allowed.
    EXPECT_LE(whilePaused, render.shared->bucketCount);
    for (int i = 0; i < 50; ++i)
    {
        ASSERT_EQ(render.RenderMore(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // After the threads have settled, another 50 steps must not add a single call.
    EXPECT_EQ(cb.calls.load(), whilePaused);

    render.ResumeThreads();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(cb.calls.load(), buckets);

    // Aborting a paused render ends its threads' work, and the render then reports its end.
    cb.calls = 0;
    // The counter is back at 0, so the first finished bucket asks for a pause again and the abort
    // below meets a paused render.
    render.ReStart();
    while (cb.calls.load() == 0)
        ASSERT_EQ(render.RenderMore(), 1);
    EXPECT_EQ(render.PreFinish(true), 1);
    {
        // Both counts are shared with the render threads, so they are read under the mutex. At 0
        // they show that PreFinish waited for the work to end before it returned.
        std::lock_guard<std::recursive_mutex> lock(render.shared->renderMutex);
        EXPECT_EQ(render.shared->liveThreads, 0);
        EXPECT_EQ(render.shared->activeBuckets, 0);
    }
    EXPECT_LT(cb.calls.load(), buckets);
    EXPECT_TRUE(RunToEnd(100));
}

TEST_F(RenderTest, AbandonedSingleThreadRenderEnds)
{
    Settings s;
    s.antiAliasing = 3;
    CountingCallBack cb;
    ASSERT_EQ(Init(s, &cb), 1);
    while (cb.calls.load() == 0)
        ASSERT_EQ(render.RenderMore(), 1);
    // Without threads, nothing works on the render between steps, so the abort itself must leave
    // it ready to report its end within a few more calls.
    render.PreFinish(true);
    EXPECT_TRUE(RunToEnd(100));
}

// Throws an int, which is not a std::exception, so the error takes the path for unknown errors.
// The call is counted first, because nothing after the throw would run.
struct ThrowingCallBack : vxRenderCallBack
{
    std::atomic<int> calls{0};
    void Update(vxRender*) override
    {
        ++calls;
        throw 7;
    }
};

// An owner waiting between steps is not kept waiting where the render has a step to take: before the
// pass and its threads start, once every bucket is done, and after the end.
TEST_F(RenderTest, AwaitStepAnswersWhereAStepIsDue)
{
    Settings s;
    s.width = 64;
    s.height = 48;
    s.minThreads = s.maxThreads = 3;
    testing::internal::CaptureStdout();
    ASSERT_EQ(Init(s), 1);
    // The limit is far longer than a test should take, so if the call waited instead of answering,
    // it would be plain to see. Here the pass has not started yet, so a step is due.
    EXPECT_TRUE(render.AwaitStep(600000));
    ASSERT_EQ(render.RenderMore(), 1);
    ASSERT_TRUE(render.passStarted);
    // Starting the pass and starting its threads are two separate steps, and the owner has to take
    // both before there is anything to wait for.
    ASSERT_FALSE(render.shared->threadsStarted);
    EXPECT_TRUE(render.AwaitStep(600000));
    ASSERT_EQ(render.RenderMore(), 1);
    ASSERT_TRUE(render.shared->threadsStarted);
    // The empty scene's buckets end at once; the last one wakes the owner.
    EXPECT_TRUE(render.AwaitStep(600000));
    {
        std::lock_guard<std::recursive_mutex> lock(render.shared->renderMutex);
        // Waiting ends when no bucket is pending and none is being worked on. Checking only the
        // pending ones would miss a bucket that a thread still has in hand.
        EXPECT_EQ(render.pendingBuckets + render.shared->activeBuckets, 0);
    }
    EXPECT_TRUE(RunToEnd());
    // After the end nothing would ever wake the owner, so the call has to answer without waiting.
    EXPECT_TRUE(render.AwaitStep(600000));
    render.GetDirtyPixels(nullptr, nullptr, nullptr, nullptr);
    testing::internal::GetCapturedStdout();
}

namespace
{
// The reaper is given a plain function, which cannot carry data of its own, so its results are
// kept in these variables. The test sets the caller's id before the reaper exists, so the reaper's
// thread can read it without a lock.
std::atomic<int> released{0};
std::atomic<bool> releasedElsewhere{true};
std::thread::id releaseCaller;

void CountRelease(vxRenderState*)
{
    // Slow enough that a Join returning early would find some still pending.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (std::this_thread::get_id() == releaseCaller)
        releasedElsewhere = false;
    // Counted after the delay, so a state only counts once its release is nearly over.
    ++released;
}
} // namespace

TEST(vxStateReaperTest, FreesEveryStateElsewhereBeforeJoinReturns)
{
    released = 0;
    releaseCaller = std::this_thread::get_id();
    vxStateReaper reaper(&CountRelease);
    // CountRelease never looks at the pointer it gets, so four distinct addresses in a small
    // buffer can serve as states.
    alignas(vxRenderState) unsigned char room[4];
    auto const fake = [&](int i) { return reinterpret_cast<vxRenderState*>(room + i); };
    // A second round after a join starts the reaper's thread again, as the next pass does.
    for (int round = 1; round <= 2; ++round)
    {
        // Four threads hand over one state each at the same time, as render threads ending
        // together would.
        std::vector<std::thread> givers;
        for (int i = 0; i < 4; ++i)
            givers.emplace_back([&, i] { reaper.Free(fake(i)); });
        // The givers are joined first, so all four states have been handed over before the reaper
        // is asked to finish.
        for (std::thread& t : givers)
            t.join();
        // A null state is accepted and not passed on for release: the count stays at 4 after the
        // first round and 8 after the second.
        reaper.Free(nullptr);
        reaper.Join();
        EXPECT_EQ(released.load(), 4 * round);
    }
    // Joining again with nothing handed over since must return without a further release.
    reaper.Join();
    EXPECT_EQ(released.load(), 8);
    EXPECT_TRUE(releasedElsewhere.load());
}

TEST_F(RenderTest, RenderEndsWhenEveryThreadDied)
{
    Settings s;
    s.antiAliasing = 3;
    s.minThreads = s.maxThreads = 4;
    ThrowingCallBack cb;
    testing::internal::CaptureStdout();
    ASSERT_EQ(Init(s, &cb), 1);
    // The threads are gone after their first callback, so the render has to notice that nobody is
    // left to work on it and end by itself.
    EXPECT_TRUE(RunToEnd());
    std::string const out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("An unknown error occurred while a render thread was rendering a bucket"),
              std::string::npos)
        << out;
    // One call for each of the 4 threads: each dies in the callback of its first bucket and takes
    // no other.
    EXPECT_EQ(cb.calls.load(), 4);
    // A thread that dies must still give up the bucket it was working on, or this count would stay
    // above 0 and the render would seem busy.
    EXPECT_EQ(render.shared->activeBuckets, 0);
}
} // namespace
