#include "vxlib/render/vxBucketRender.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/render/vxRenderTri.h"
#include "vxlib/scene/vxImage.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxMicroHandler.h"
#include "vxlib/scene/vxParticleInflator.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxSceneRecords.h"
#include "vxlib/scene/vxShader.h"
#include "vxlib/scene/vxView.h"

#include <gtest/gtest.h>

#if VX_BUILD_WINDOWS
#include "emulation/win32_test.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct CountingCallBack : vxRenderCallBack
{
    std::atomic<int> calls{0};
    // Fetches the pixels on the render thread that finished a bucket, as an application may.
    bool fetchPixels = false;
    void Update(vxRender* render) override
    {
        ++calls;
        if (fetchPixels)
            render->GetDirtyPixels(nullptr, nullptr, nullptr, nullptr);
    }
};

// Gives `steps` more answers per particle and bucket, then throws when asked to.
class TestInflator : public vxParticleInflator
{
public:
    int steps = 0;
    bool throws = false;
    vxBoundingBox box{vxVector(-1.0, -1.0, -1.0), vxVector(1.0, 1.0, 1.0)};
    std::mutex lock;
    std::vector<long> progressSeen; // guarded by lock

    vxBoundingBox ParticleBoundingBox(vxParticle&) override { return box; }
    long InflateMore(vxRenderState&, vxParticle&, long& progress) override
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            progressSeen.push_back(progress);
        }
        if (throws)
            throw std::runtime_error("shader failed");
        return progress++ < steps ? 1 : 0;
    }
    bool IntersectRay(int, vxRay const&, vxRenderState&, vxParticle&, vxIntersection&) override
    {
        return false;
    }
};

class BucketRenderTest : public ::testing::Test
{
protected:
    void SetUp() override { vxDoDlgBoxes = 0; }
    void TearDown() override { vxDoDlgBoxes = 1; }

    int Init(int width, int height, int antiAliasing, int threads, int filter, bool bloom, int prePass = 0,
             vxRenderState* state = nullptr, vxBImageList* bytes = nullptr)
    {
        view.Init(vxVector(0.0, 0.0, -10.0), 0.0, 0.0, 0.0, width, height, 0.5, 0.5, vxProjectionPerspective);
        image.Init(0, 0, width, height);
        floats = vxFImageList(&image, 1.0);
        testing::internal::CaptureStdout();
        int const ok = render.Init(vxRenderContext::FinalRender, state, &scene, &view, &floats, bytes,
                                   nullptr, &callBack, nullptr, true, antiAliasing, false, false, false, 0,
                                   0.0f, filter, bloom, prePass, 1, 0, 1.0, threads, threads, 800, false);
        testing::internal::GetCapturedStdout();
        return ok;
    }

    bool RunToEnd()
    {
        for (int i = 0; i < 10000000; ++i)
            if (!render.RenderMore())
                return true;
        return false;
    }

    vxBucketRender& Bucket(int i) { return render.shared->buckets[i]; }

    // A 96 x 64 render of rippled ground on three bucket renderers, each with a state of its own, whose
    // first renders a bucket inside the picture by itself. The bucket's index, -1 when that failed.
    int RenderOneBucketOfThree(vxScene& ground, bool rayTraced, int filter = 1, vxBImageList* bytes = nullptr)
    {
        view.Init(vxVector(0.0, 1.0, -8.0), 0.0, -0.3, 0.0, 96, 64, 0.5, 0.5, vxProjectionPerspective);
        image.Init(0, 0, 96, 64);
        floats = vxFImageList(&image, 1.0);
        testing::internal::CaptureStdout();
        int const ok = render.Init(vxRenderContext::FinalRender, nullptr, &ground, &view, &floats, bytes,
                                   nullptr, nullptr, nullptr, true, 2, rayTraced, false, false, 0, 0.0f,
                                   filter, false, 0, 1, 0, 1.0, 3, 3, 800, false);
        testing::internal::GetCapturedStdout();
        if (ok != 1 || render.RenderMore() != 1 || !Bucket(2).PState())
            return -1;
        int const k = render.bucketsAcross + 1;
        if (Bucket(0).SetUpBucket(k) != 1)
            return -1;
        while (Bucket(0).RenderMore())
        {
        }
        return k;
    }

    vxScene scene;
    vxView view;
    vxFImage image;
    vxFImageList floats;
    CountingCallBack callBack;
    vxRender render;
};

TEST_F(BucketRenderTest, MarginFollowsFilterAndBloom)
{
    // With bloom the filter reaches 2 pixels and the kernel 3 more.
    struct Case
    {
        int filter;
        bool bloom;
        int margin;
    } const cases[] = {{0, false, 0}, {1, false, 1}, {2, false, 1}, {3, false, 2}, {4, false, 2},
                       {5, false, 2}, {9, false, 2}, {0, true, 5},  {2, true, 5},  {5, true, 5}};
    for (Case const& c : cases)
    {
        ASSERT_EQ(Init(64, 48, 1, 0, c.filter, c.bloom), 1);
        ASSERT_EQ(Bucket(0).SetUpBucket(0), 1);
        EXPECT_EQ(Bucket(0).Margin(), c.margin) << c.filter << " " << c.bloom;
    }
}

// Storage made ready before the render mutex is taken serves every bucket of the grid, the corner ones
// and the inner ones, so that setting a bucket up under the mutex allocates nothing; what the last
// bucket drew there is cleared all the same.
TEST_F(BucketRenderTest, ReservedBuffersServeEveryBucketCleared)
{
    for (bool bloom : {false, true})
    {
        // The last column and row of buckets are narrower than the others.
        ASSERT_EQ(Init(630, 470, 3, 8, 1, bloom), 1);
        ASSERT_EQ(render.RenderMore(), 1);
        vxBucketRender& b = Bucket(0);
        b.ReserveBuffers();
        ASSERT_TRUE(b.samples.HasPixels());
        ASSERT_TRUE(b.depthMap && b.depthMap->HasPixels());
        ASSERT_EQ(b.bloomBuffer.HasPixels(), bloom);
        unsigned char const* samples = b.samples.Pixels();
        unsigned char const* depth = b.depthMap->Pixels();
        unsigned char const* glow = b.bloomBuffer.Pixels();
        std::size_t const room = b.samples.Capacity();
        for (int k : {15, 12, 5, 0})
        {
            std::memset(b.samples.Pixels(), 0x7F, b.samples.SizeInBytes());
            std::memset(b.depthMap->Pixels(), 0x7F, b.depthMap->SizeInBytes());
            if (bloom)
                std::memset(b.bloomBuffer.Pixels(), 0x7F, b.bloomBuffer.SizeInBytes());
            ASSERT_EQ(b.SetUpBucket(k), 1);
            EXPECT_EQ(b.samples.Pixels(), samples) << k << " bloom " << bloom;
            EXPECT_EQ(b.samples.Capacity(), room) << k;
            EXPECT_EQ(b.depthMap->Pixels(), depth) << k;
            EXPECT_EQ(b.bloomBuffer.Pixels(), glow) << k;
            EXPECT_EQ(b.samples.Width(), (b.PView()->cropX1 - b.PView()->cropX0) * 3);
            for (vxImage const* buffer :
                 {static_cast<vxImage const*>(&b.samples), static_cast<vxImage const*>(b.depthMap.get()),
                  static_cast<vxImage const*>(&b.bloomBuffer)})
                for (std::size_t i = 0; i < buffer->SizeInBytes(); ++i)
                    ASSERT_EQ(buffer->Pixels()[i], 0) << k << " bloom " << bloom << " byte " << i;
        }
        // Storage that serves already is left as it is.
        b.ReserveBuffers();
        EXPECT_EQ(b.samples.Pixels(), samples);
        EXPECT_EQ(b.samples.OffsetX(), b.PView()->cropX0 * 3);
        b.Abort();
    }
}

TEST_F(BucketRenderTest, BucketRectangleIsGrownByTheMargin)
{
    ASSERT_EQ(Init(640, 480, 3, 8, 1, false), 1);
    ASSERT_EQ(render.bucketWidth, 160);
    ASSERT_EQ(render.bucketHeight, 120);
    struct Case
    {
        int k, left, top, right, bottom;
    } const cases[] = {{0, -1, -1, 161, 121}, {5, 159, 119, 321, 241}, {15, 479, 359, 641, 481}};
    vxBucketRender& b = Bucket(0);
    for (Case const& c : cases)
    {
        ASSERT_EQ(b.SetUpBucket(c.k), 1);
        vxView const& v = *b.PView();
        EXPECT_EQ(v.cropX0, c.left) << c.k;
        EXPECT_EQ(v.cropY0, c.top) << c.k;
        EXPECT_EQ(v.cropX1, c.right) << c.k;
        EXPECT_EQ(v.cropY1, c.bottom) << c.k;
        EXPECT_EQ(b.samples.OffsetX(), c.left * 3);
        EXPECT_EQ(b.samples.OffsetY(), c.top * 3);
        EXPECT_EQ(b.samples.Width(), (c.right - c.left) * 3);
        EXPECT_EQ(b.samples.Height(), (c.bottom - c.top) * 3);
        EXPECT_EQ(b.samples.NumChannels(), 3);
    }
    // A negative index leaves the bucket as it was.
    EXPECT_EQ(b.SetUpBucket(-1), 1);
    EXPECT_EQ(b.PView()->cropX0, 479);
}

// Marks over a grown bucket whose corner lies above and left of the picture, as at its top-left edge.
TEST(DirtyTilesTest, MarksEveryTileARectangleTouchesAndNoOther)
{
    static_assert(vxDirtyTiles::kSize == 4, "the cases are laid out for tiles of 4 pixels");
    struct Run
    {
        int left, top, right, bottom;
        bool operator==(Run const&) const = default;
    };
    struct Case
    {
        int l, t, r, b;
        std::vector<Run> runs;
    } const cases[] = {
        {-9, -9, -2, -2, {}},
        {-1, -1, -1, -1, {{-1, -1, 2, 2}}},
        {2, 2, 3, 3, {{-1, -1, 6, 2}, {-1, 3, 6, 6}}},
        {7, 7, 7, 7, {{7, 7, 10, 10}}},
        {21, 5, 40, 5, {{19, 3, 22, 6}}},
        {-30, 4, 30, 4, {{-1, 3, 22, 6}}},
        {0, 11, 5, 30, {}},
        {23, 0, 30, 0, {}},
    };
    for (Case const& c : cases)
    {
        vxDirtyTiles tiles;
        // 22 x 11 pixels: 6 x 3 tiles, the last column and row partly outside.
        tiles.Cover(-1, -1, 21, 10);
        ASSERT_TRUE(tiles.On());
        tiles.Mark(c.l, c.t, c.r, c.b);
        std::vector<Run> runs;
        tiles.ForEachRun([&](int l, int t, int r, int b) { runs.push_back({l, t, r, b}); });
        EXPECT_TRUE(runs == c.runs) << c.l << " " << c.t << " " << c.r << " " << c.b << ": " << runs.size()
                                    << " runs";
        // The marks stand for the rectangle marked, and for no other.
        vxDirtyRect dirty;
        dirty.Grow(c.l, c.t, c.r, c.b);
        EXPECT_TRUE(tiles.Span(dirty));
        dirty.Grow(c.l, c.t, c.r + 1, c.b);
        EXPECT_FALSE(tiles.Span(dirty));
        vxDirtyTiles moved;
        tiles.MoveInto(moved);
        std::vector<Run> after;
        tiles.ForEachRun([&](int l, int t, int r, int b) { after.push_back({l, t, r, b}); });
        EXPECT_TRUE(after.empty());
        EXPECT_FALSE(tiles.Span(dirty));
        std::vector<Run> taken;
        moved.ForEachRun([&](int l, int t, int r, int b) { taken.push_back({l, t, r, b}); });
        EXPECT_TRUE(taken == c.runs);
    }
    vxDirtyTiles none;
    none.Cover(5, 5, 5, 9);
    EXPECT_FALSE(none.On());
}

// Two spots drawn far apart make one dirty rectangle over most of the bucket: only the tiles around
// them are resolved again, to the pixels a resolve of the whole rectangle gives, and the rectangle
// is reported as a whole. With a bloom kernel, whose second step reads what the first wrote around
// each pixel, the whole rectangle is resolved.
TEST_F(BucketRenderTest, ResolvesOnlyTheTilesDrawnIntoInsideTheDirtyRectangle)
{
    struct Case
    {
        bool bloom;
        bool byOwner;
    } const cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (Case const& c : cases)
    {
        view.Init(vxVector(0.0, 0.0, -10.0), 0.0, 0.0, 0.0, 64, 48, 0.5, 0.5, vxProjectionPerspective);
        image.Init(0, 0, 64, 48);
        floats = vxFImageList(&image, 1.0);
        vxBImage bytes;
        bytes.Init(0, 0, 64, 48);
        vxBImageList byteList(&bytes);
        testing::internal::CaptureStdout();
        ASSERT_EQ(render.Init(vxRenderContext::FinalRender, nullptr, &scene, &view, &floats, &byteList,
                              nullptr, nullptr, nullptr, true, 2, false, false, false, 0, 0.0f, 1, c.bloom, 0,
                              1, 0, 1.0, 0, 0, 800, false),
                  1);
        testing::internal::GetCapturedStdout();
        vxBucketRender& b = Bucket(0);
        ASSERT_EQ(b.SetUpBucket(0), 1);
        int const m = b.Margin();
        // Resolves with the spots drawn; spots marks them dirty as a draw would (grown by the margin).
        auto resolve = [&](bool spots, int* rect)
        {
            image.Fill(vxFCol(7.0f, 7.0f, 7.0f));
            for (int s = 0; s < 2 && spots; ++s)
            {
                int const x = s ? 60 : 3;
                int const y = s ? 44 : 2;
                for (int j = 0; j < 4; ++j)
                    reinterpret_cast<float*>(b.samples.PixelOffset(2 * x + j % 2, 2 * y + j / 2))[1] = 0.5f;
                b.GrowDirty(x - m, y - m, x + m, y + m);
            }
            if (!spots)
                b.GrowDirty(3 - m, 2 - m, 60 + m, 44 + m);
            if (c.byOwner)
                render.GetDirtyPixels(&rect[0], &rect[1], &rect[2], &rect[3]);
            else
                b.ResolveDirtyPixels(&rect[0], &rect[1], &rect[2], &rect[3]);
        };
        int tiled[4], whole[4];
        resolve(true, tiled);
        std::vector<vxFCol> const afterSpots(image.FPixelOffset(0, 0), image.FPixelOffset(0, 0) + 64 * 48);
        resolve(false, whole);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(tiled[i], whole[i]) << i;
        EXPECT_EQ(tiled[0], std::max(3 - m, 0));
        EXPECT_EQ(tiled[3], std::min(44 + m, 47));
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
            {
                vxFCol const now = *image.FPixelOffset(x, y);
                vxFCol const then = afterSpots[std::size_t(y * 64 + x)];
                bool const nearSpot = (std::abs(x - 3) <= m && std::abs(y - 2) <= m) ||
                                      (std::abs(x - 60) <= m && std::abs(y - 44) <= m);
                if (nearSpot || c.bloom)
                    ASSERT_TRUE(then.r == now.r && then.g == now.g && then.b == now.b)
                        << x << " " << y << " bloom " << c.bloom << " owner " << c.byOwner;
            }
        // Far from both spots nothing was resolved, unless the bloom kernel needed all of it.
        vxFCol const middle = afterSpots[std::size_t(24 * 64 + 32)];
        EXPECT_EQ(middle.g == 7.0f, !c.bloom) << "bloom " << c.bloom << " owner " << c.byOwner;
        EXPECT_GT(afterSpots[std::size_t(44 * 64 + 60)].g, 0.0f);
        EXPECT_LT(afterSpots[std::size_t(44 * 64 + 60)].g, 7.0f);
        b.ResetDirty();
    }
}

TEST_F(BucketRenderTest, PrePassTracesOneRayPerStep)
{
    // Detail 0.5 and a pre pass at half detail give a step of 4 pixels.
    vxRenderState state(&render);
    state.detail = 0.5;
    ASSERT_EQ(Init(160, 120, 3, 0, 0, false, 5, &state), 1);
    testing::internal::CaptureStdout();
    ASSERT_EQ(render.RenderMore(), 1);
    testing::internal::GetCapturedStdout();
    ASSERT_DOUBLE_EQ(render.rayStepX, 4.0);
    ASSERT_EQ(render.RenderMore(), 1);

    vxBucketRender& b = Bucket(0);
    ASSERT_EQ(b.Step(), 1);
    ASSERT_EQ(b.Margin(), 0);
    int steps = 0;
    while (b.RenderMore())
        ++steps;
    // 30 rows of 40 rays, and a step to enter each row.
    EXPECT_EQ(steps, 30 * 40 + 30);
    int l = 0, t = 0, r = 0, bottom = 0;
    ASSERT_EQ(b.ResolveDirtyPixels(&l, &t, &r, &bottom), 1);
    EXPECT_GE(l, 0);
    EXPECT_LE(l, 3);
    EXPECT_GE(t, 0);
    EXPECT_LE(t, 3);
    EXPECT_GE(r, 156);
    EXPECT_LE(r, 159);
    EXPECT_GE(bottom, 116);
    EXPECT_LE(bottom, 119);
    EXPECT_FALSE(b.IsDirty());
    b.Abort();
}

TEST_F(BucketRenderTest, RandomStreamBelongsToTheBucketNotTheThread)
{
    ASSERT_EQ(Init(640, 480, 3, 2, 0, false), 1);
    ASSERT_EQ(render.RenderMore(), 1);
    vxBucketRender& first = Bucket(0);
    vxBucketRender& second = Bucket(1);
    ASSERT_NE(first.PState()->rand, nullptr);
    ASSERT_NE(first.PState()->rand, second.PState()->rand);
    ASSERT_EQ(first.SetUpBucket(5), 1);
    first.PState()->rand->genrand();
    ASSERT_EQ(second.SetUpBucket(4), 1);
    ASSERT_EQ(second.SetUpBucket(5), 1);
    ASSERT_EQ(first.SetUpBucket(5), 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(first.PState()->rand->genrand(), second.PState()->rand->genrand()) << i;
    ASSERT_EQ(second.SetUpBucket(6), 1);
    ASSERT_EQ(first.SetUpBucket(5), 1);
    EXPECT_NE(first.PState()->rand->genrand(), second.PState()->rand->genrand());
}

TEST_F(BucketRenderTest, ParticleInflatesUntilItHasNoMore)
{
    TestInflator inflator;
    inflator.steps = 2;
    scene.AddParticle(vxParticle(vxVector(0.0, 0.0, 0.0), &inflator, 1));
    ASSERT_EQ(Init(64, 48, 1, 0, 0, false), 1);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(inflator.progressSeen, (std::vector<long>{0, 1, 2}));
    EXPECT_EQ(callBack.calls.load(), 1);
}

TEST_F(BucketRenderTest, HiddenParticleAndDegenerateBucketsDrawNothing)
{
    TestInflator inflator;
    scene.AddParticle(vxParticle(vxVector(0.0, 0.0, 0.0), &inflator, 1));
    inflator.box = vxBoundingBox(vxVector(-1.0, -1.0, -30.0), vxVector(1.0, 1.0, -20.0));
    ASSERT_EQ(Init(64, 48, 1, 0, 0, false), 1);
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(inflator.progressSeen.empty());
    EXPECT_EQ(callBack.calls.load(), 1);

    // A restriction box behind the camera makes every bucket view degenerate: finished at once.
    inflator.box = vxBoundingBox(vxVector(-1.0, -1.0, -1.0), vxVector(1.0, 1.0, 1.0));
    callBack.calls = 0;
    ASSERT_EQ(Init(640, 480, 3, 4, 0, false), 1);
    view.SetBoundingBox(vxBoundingBox(vxVector(-1.0, -1.0, -30.0), vxVector(1.0, 1.0, -20.0)));
    render.ReStart();
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(inflator.progressSeen.empty());
    EXPECT_EQ(callBack.calls.load(), render.bucketsAcross * render.bucketsDown);
}

TEST_F(BucketRenderTest, ShaderExceptionEndsOnlyItsBucket)
{
    TestInflator inflator;
    inflator.throws = true;
    scene.AddParticle(vxParticle(vxVector(0.0, 0.0, 0.0), &inflator, 1));
    ASSERT_EQ(Init(640, 480, 3, 4, 0, false), 1);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(RunToEnd());
    std::string const out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("An unknown error occurred in vxBucketRender::RenderMore() rasterised pass"),
              std::string::npos)
        << out;
    EXPECT_FALSE(inflator.progressSeen.empty());
    EXPECT_EQ(callBack.calls.load(), render.bucketsAcross * render.bucketsDown);
}

// With more threads than run, a bucket renderer takes a block of buckets at a time, in the order they
// are handed out: runs of a row, or of a band of rows, cut as evenly as the counts allow, every bucket
// once, every bucket still announced.
TEST_F(BucketRenderTest, ThreadsBeyondTheCoresTakeBlocksOfBuckets)
{
    struct Case
    {
        int run;
        int rows;
        // Widths in buckets of the regions of a band, in the order they are handed out.
        std::vector<int> widths;
        // The rows the bands start at, from the bottom band up.
        std::vector<int> bands;
    };
    std::vector<Case> const cases = {{1, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {6, 5, 4, 3, 2, 1, 0}},
                                     {2, 1, {2, 2, 2, 2, 2}, {6, 5, 4, 3, 2, 1, 0}},
                                     {3, 1, {3, 2, 3, 2}, {6, 5, 4, 3, 2, 1, 0}},
                                     {4, 1, {4, 3, 3}, {6, 5, 4, 3, 2, 1, 0}},
                                     {10, 1, {10}, {6, 5, 4, 3, 2, 1, 0}},
                                     {2, 2, {2, 2, 2, 2, 2}, {5, 3, 1, 0}},
                                     {3, 3, {3, 2, 3, 2}, {4, 2, 0}},
                                     {1, 7, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0}}};
    for (Case const& c : cases)
    {
        callBack.calls = 0;
        ASSERT_EQ(Init(640, 480, 1, 64, 0, false), 1);
        ASSERT_EQ(render.bucketsAcross, 10);
        ASSERT_EQ(render.bucketsDown, 7);
        ASSERT_EQ(render.RenderMore(), 1);
        render.bucketRun = c.run;
        render.bucketRows = c.rows;
        vxBucketRender& b = Bucket(0);
        int const w = render.bucketWidth;
        int const h = render.bucketHeight;
        int bottom = render.bucketsDown;
        for (int top : c.bands)
        {
            std::string const where =
                std::to_string(c.run) + " x " + std::to_string(c.rows) + ", band at " + std::to_string(top);
            int right = render.bucketsAcross;
            for (int width : c.widths)
            {
                ASSERT_EQ(b.Step(), 1);
                ASSERT_TRUE(b.holdsBucket);
                vxView const& v = *b.PView();
                EXPECT_EQ(v.cropX0, (right - width) * w) << where;
                EXPECT_EQ(v.cropX1, std::min(right * w, 640)) << where;
                EXPECT_EQ(v.cropY0, top * h) << where;
                EXPECT_EQ(v.cropY1, std::min(bottom * h, 480)) << where;
                EXPECT_EQ(render.pendingBuckets,
                          top * render.bucketsAcross + (right - width) * (bottom - top))
                    << where;
                // The scene is empty: the next step finishes the region.
                ASSERT_EQ(b.Step(), 1);
                EXPECT_FALSE(b.holdsBucket);
                right -= width;
            }
            EXPECT_EQ(right, 0);
            bottom = top;
        }
        EXPECT_EQ(bottom, 0);
        EXPECT_EQ(render.pendingBuckets, 0);
        EXPECT_EQ(callBack.calls.load(), 70) << c.run << " x " << c.rows;
    }
}

// Only a rasterised pass with more threads asked for than run renders runs of buckets.
TEST_F(BucketRenderTest, RunsOnlyWhenThreadsExceedTheCores)
{
    ASSERT_EQ(Init(640, 480, 1, 64, 0, false), 1);
    ASSERT_EQ(render.RenderMore(), 1);
    int const running = render.shared->runnableBuckets;
    // 16 threads or fewer render blocks of two buckets at least; each of them has a block, and every
    // third a second one, so that threads finishing early take blocks rather than help in others.
    if (running <= 16)
        EXPECT_GE(render.bucketRun * render.bucketRows, 2) << running << " running";
    int const blocksAcross = (render.bucketsAcross + render.bucketRun - 1) / render.bucketRun;
    int const blocksDown = (render.bucketsDown + render.bucketRows - 1) / render.bucketRows;
    EXPECT_GE(blocksAcross * blocksDown,
              std::min((4 * running + 2) / 3, render.bucketsAcross * render.bucketsDown))
        << running << " running";
    if (running >= 64)
        EXPECT_EQ(render.bucketRun * render.bucketRows, 1);

    ASSERT_EQ(Init(640, 480, 1, running, 0, false), 1);
    ASSERT_EQ(render.RenderMore(), 1);
    EXPECT_EQ(render.bucketRun, 1);
    EXPECT_EQ(render.bucketRows, 1);
}

TEST_F(BucketRenderTest, OwnerStepHonoursStopAndPause)
{
    ASSERT_EQ(Init(64, 48, 1, 0, 0, false), 1);
    ASSERT_EQ(render.RenderMore(), 1);
    ASSERT_EQ(render.RenderMore(), 1);
    vxBucketRender& b = Bucket(0);
    b.RequestPause();
    EXPECT_EQ(b.Step(), 1);
    EXPECT_EQ(render.pendingBuckets, 1);
    b.Resume();
    EXPECT_EQ(b.Step(), 1);
    EXPECT_EQ(render.pendingBuckets, 0);
    EXPECT_TRUE(b.holdsBucket);
    b.Abort();
    EXPECT_FALSE(b.holdsBucket);
    EXPECT_TRUE(b.IsStopRequested());
    EXPECT_EQ(b.Step(), 0);
}

TEST_F(BucketRenderTest, StackRefusesThe129thPiece)
{
    ASSERT_EQ(Init(64, 48, 1, 0, 0, false), 1);
    vxBucketRender& b = Bucket(0);
    for (int i = 0; i < vxRenderTriStack::kCapacity; ++i)
        ASSERT_EQ(b.PushRenderTri(new vxRenderTri), 1) << i;
    auto extra = std::make_unique<vxRenderTri>();
    EXPECT_EQ(b.PushRenderTri(extra.get()), 0);
    EXPECT_EQ(b.PushRenderTri(nullptr), 0);
    EXPECT_EQ(b.triStack.Depth(), vxRenderTriStack::kCapacity);

    // A render step takes the top piece; the rest is freed with the bucket renderer.
    ASSERT_EQ(render.RenderMore(), 1);
    ASSERT_EQ(render.RenderMore(), 1);
    ASSERT_EQ(b.Step(), 1);
    EXPECT_EQ(b.triStack.Depth(), vxRenderTriStack::kCapacity);
    ASSERT_EQ(b.Step(), 1);
    EXPECT_EQ(b.triStack.Depth(), vxRenderTriStack::kCapacity - 1);
}

// A split's two halves go on in one call as they would one at a time: the first, then the second,
// each while there is room; null halves are skipped.
TEST_F(BucketRenderTest, StackTakesAPairAsItWouldTakeEachInTurn)
{
    struct Case
    {
        int room;
        bool first;
        bool second;
        unsigned taken;
    };
    Case const cases[] = {{3, true, true, 3u},   {2, true, true, 3u},  {1, true, true, 1u},
                          {0, true, true, 0u},   {1, false, true, 2u}, {1, true, false, 1u},
                          {2, false, false, 0u}, {0, false, true, 0u}};
    ASSERT_EQ(Init(64, 48, 1, 0, 0, false), 1);
    vxBucketRender& b = Bucket(0);
    for (Case const& c : cases)
    {
        b.triStack.Clear();
        for (int i = 0; i < vxRenderTriStack::kCapacity - c.room; ++i)
            ASSERT_TRUE(b.PushRenderTri(new vxRenderTri));
        auto first = std::make_unique<vxRenderTri>();
        auto second = std::make_unique<vxRenderTri>();
        unsigned const taken =
            b.PushRenderTris(c.first ? first.get() : nullptr, c.second ? second.get() : nullptr);
        EXPECT_EQ(taken, c.taken) << c.room << c.first << c.second;
        int const pushed = int(taken & 1u) + int(taken >> 1);
        ASSERT_EQ(b.triStack.Depth(), vxRenderTriStack::kCapacity - c.room + pushed);
        // The stack holds them in order on top; they stay ours to free.
        for (int i = 0; i < pushed; ++i)
        {
            vxRenderTri* const expected = (taken & 1u) && i == 0 ? first.get() : second.get();
            EXPECT_EQ(b.triStack.At(b.triStack.Depth() - pushed + i), expected) << c.room << i;
        }
        for (int i = 0; i < pushed; ++i)
            b.triStack.Pop();
    }
}
#if VX_BUILD_WINDOWS
int OwnNice()
{
    return getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
}

struct NiceCallBack : vxRenderCallBack
{
    std::atomic<int> nice{-100};
    void Update(vxRender*) override { nice = OwnNice(); }
};

TEST_F(BucketRenderTest, WindowsRenderThreadsRunBelowNormal)
{
    NiceCallBack nice;
    view.Init(vxVector(0.0, 0.0, -10.0), 0.0, 0.0, 0.0, 64, 48, 0.5, 0.5, vxProjectionPerspective);
    image.Init(0, 0, 64, 48);
    floats = vxFImageList(&image, 1.0);
    ASSERT_EQ(render.Init(vxRenderContext::FinalRender, nullptr, &scene, &view, &floats, nullptr, nullptr,
                          &nice, nullptr, true, 1, false, false, false, 0, 0.0f, 0, false, 0, 1, 0, 1.0, 1, 1,
                          800, false),
              1);
    // A refused priority change is reported and the render goes on at normal priority. First, as the
    // render's thread serves its later renders too.
    emuSetFailure("SetThreadPriority", 5);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(RunToEnd());
    std::string const out = testing::internal::GetCapturedStdout();
    emuSetFailure("SetThreadPriority", 0);
    EXPECT_NE(out.find("Warning: SetThreadPriority failed (5)\n"), std::string::npos) << out;
    EXPECT_EQ(nice.nice.load(), OwnNice());

    render.ReStart();
    ASSERT_TRUE(RunToEnd());
    EXPECT_GT(nice.nice.load(), OwnNice());
}
#endif
// One constant colour wherever it is hit.
class ConstantShader : public vxSurfaceShader
{
public:
    long Displace(vxRenderState&) override { return 0; }
    long Shade(vxRenderState& state) override
    {
        state.finalColour = vxFCol(1.0f, 0.5f, 0.0f);
        state.emittedColour = vxFCol(1.0f, 0.5f, 0.0f);
        state.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
        return 1;
    }
    uint32_t ShadingReads() const override { return reads; }
    bool HasDisplacement() override { return false; }
    bool HasShade() override { return true; }

    uint32_t reads = vxReadsEverything;
};

struct TracedFrame
{
    std::vector<uint8_t> bytes;
    int buckets = 0;
    int rasterised = 0;
};

// Counts what reaches it; called from every render thread.
class CountingMicroHandler : public vxMicroHandler
{
public:
    long HandleRenderTri(vxRenderState&, vxRenderTri& tri) override
    {
        ++tris;
        if (!tri.material)
            ++withoutMaterial;
        return 1;
    }
    std::atomic<int> tris{0};
    std::atomic<int> withoutMaterial{0};
};

// Renders a prepared scene into a 64 x 48 frame seen from eye along +z. The owner asks for the pixels
// only at the end, after each bucket renderer has moved through several buckets, unless fetchPixels
// has it (and every finished bucket's callback) ask at every step as well.
TracedFrame RenderFrame(vxScene& scene, vxVector const& eye, int threads, bool rayTraced, int antiAliasing,
                        int filter, vxMicroHandler* handler = nullptr, int prePass = 0, int width = 64,
                        int height = 48, double pitch = 0.0, bool bloom = false, bool fetchPixels = false,
                        vxView const* shutterOpen = nullptr, vxView const* shutterClose = nullptr)
{
    vxView view;
    view.Init(eye, 0.0, pitch, 0.0, width, height, 0.5, 0.5, vxProjectionPerspective);
    if (shutterOpen)
        view.SetT0(*shutterOpen);
    if (shutterClose)
        view.SetT1(*shutterClose);
    vxFImage image;
    image.Init(0, 0, width, height);
    vxBImage bytes;
    bytes.Init(0, 0, width, height);
    vxFImageList floats(&image, 1.0);
    vxBImageList byteList(&bytes);
    CountingCallBack callBack;
    callBack.fetchPixels = fetchPixels;
    vxRender render;
    testing::internal::CaptureStdout();
    int const ok = render.Init(vxRenderContext::FinalRender, nullptr, &scene, &view, &floats, &byteList,
                               nullptr, &callBack, handler, true, antiAliasing, rayTraced, false, false, 0,
                               0.0f, filter, bloom, prePass, 1, 0, 1.0, threads, threads, 800, false);
    testing::internal::GetCapturedStdout();
    TracedFrame frame;
    if (!ok)
        return frame;
    while (render.RenderMore())
        if (fetchPixels)
            render.GetDirtyPixels(nullptr, nullptr, nullptr, nullptr);
    callBack.fetchPixels = false;
    render.PreFinish(false);
    render.GetDirtyPixels(nullptr, nullptr, nullptr, nullptr);
    frame.buckets = callBack.calls.load();
    render.MicroTrisRendered(&frame.rasterised, nullptr, nullptr, nullptr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            vxBCol const c = *bytes.BPixelRaw(x, y);
            frame.bytes.insert(frame.bytes.end(), {c.red, c.green, c.blue});
        }
    return frame;
}

// A square facing the camera, covering the middle of the picture, ray traced or rasterised; its shader
// says it reads the given fields.
TracedFrame RenderTracedSquare(int threads, bool rayTraced = true, vxMicroHandler* handler = nullptr,
                               uint32_t reads = vxReadsEverything)
{
    ConstantShader shader;
    shader.reads = reads;
    vxScene scene;
    scene.Init();
    int const group = scene.BeginGroup();
    scene.GetPGroup(group)->Scene()->SetAllowsTriSubdivision(false);
    uint32_t const material = scene.AddMaterial(vxMaterial(nullptr, &shader, nullptr, 0.0f));
    scene.AddPolyPlane(vxVector(-5.0, -5.0, 0.0), vxVector(10.0, 0.0, 0.0), vxVector(0.0, 10.0, 0.0),
                       material);
    scene.EndGroup();
    scene.PrepForRender();
    return RenderFrame(scene, vxVector(0.0, 0.0, -10.0), threads, rayTraced, 1, 0, handler);
}

TEST_F(BucketRenderTest, RayTracedFrameIsTheSameWhateverTheThreads)
{
    TracedFrame const single = RenderTracedSquare(0);
    ASSERT_EQ(single.bytes.size(), std::size_t(64 * 48 * 3));
    auto pixel = [&](TracedFrame const& f, int x, int y)
    {
        std::size_t const i = std::size_t(y * 64 + x) * 3;
        return std::vector<int>{f.bytes[i], f.bytes[i + 1], f.bytes[i + 2]};
    };
    EXPECT_EQ(pixel(single, 32, 24), (std::vector<int>{255, 186, 0}));
    EXPECT_EQ(pixel(single, 0, 0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(pixel(single, 63, 47), (std::vector<int>{0, 0, 0}));
    for (int threads : {1, 4, 8})
    {
        TracedFrame const other = RenderTracedSquare(threads);
        EXPECT_TRUE(other.bytes == single.bytes) << threads << " threads";
        EXPECT_GE(other.buckets, 1);
    }
    EXPECT_TRUE(RenderTracedSquare(0).bytes == single.bytes) << "second render";
}

TEST_F(BucketRenderTest, RasterisedFrameIsTheSameWhateverTheThreads)
{
    CountingMicroHandler handler;
    TracedFrame const single = RenderTracedSquare(0, false, &handler);
    ASSERT_EQ(single.bytes.size(), std::size_t(64 * 48 * 3));
    auto pixel = [&](TracedFrame const& f, int x, int y)
    {
        std::size_t const i = std::size_t(y * 64 + x) * 3;
        return std::vector<int>{f.bytes[i], f.bytes[i + 1], f.bytes[i + 2]};
    };
    EXPECT_EQ(pixel(single, 32, 24), (std::vector<int>{255, 186, 0}));
    EXPECT_EQ(pixel(single, 0, 0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(pixel(single, 63, 47), (std::vector<int>{0, 0, 0}));
    // Every drawn micro-triangle went through the handler, with its material.
    EXPECT_GT(single.rasterised, 0);
    EXPECT_EQ(handler.tris.load(), single.rasterised);
    EXPECT_EQ(handler.withoutMaterial.load(), 0);
    for (int threads : {1, 4})
    {
        CountingMicroHandler other;
        TracedFrame const frame = RenderTracedSquare(threads, false, &other);
        EXPECT_TRUE(frame.bytes == single.bytes) << threads << " threads";
        // Pieces across bucket edges are drawn once per bucket, so the count follows the grid.
        EXPECT_EQ(other.tris.load(), frame.rasterised) << threads << " threads";
    }
    EXPECT_TRUE(RenderTracedSquare(0, false).bytes == single.bytes) << "second render";
}
// Checks that the state it is handed holds the piece's own corners.
class CornerCheckingHandler : public vxMicroHandler
{
public:
    long HandleRenderTri(vxRenderState& s, vxRenderTri& tri) override
    {
        ++tris;
        for (int k = 0; k < 3; ++k)
            if (!(s.triCorners[k] == tri.position[k]) ||
                !(s.cornerScreenPosition[k] == tri.screenPosition[k]))
                ++stale;
        return 1;
    }
    std::atomic<int> tris{0};
    std::atomic<int> stale{0};
};

// A micro handler reads the state beside the shaders: with one, every field is filled for every piece,
// whatever its shader says it reads.
TEST_F(BucketRenderTest, AMicroHandlerSeesEveryFieldOfEachPiece)
{
    CornerCheckingHandler handler;
    RenderTracedSquare(2, false, &handler, 0);
    EXPECT_GT(handler.tris.load(), 10);
    EXPECT_EQ(handler.stale.load(), 0);
}

// Diffuse only, so that the light states' soft-shadow sampling decides the pixels.
class LitShader : public vxSurfaceShader
{
public:
    long Displace(vxRenderState&) override { return 0; }
    long Shade(vxRenderState& state) override
    {
        state.diffuseColour = vxFCol(0.8f, 0.8f, 0.8f);
        state.finalColour = state.diffuseColour * state.DiffuseIllumination(vxFCol(0.0f, 0.0f, 0.0f));
        state.emittedColour = vxFCol(0.0f, 0.0f, 0.0f);
        state.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
        return 1;
    }
    bool HasDisplacement() override { return false; }
    bool HasShade() override { return true; }
};

// A ball over a floor under one light, ready to render.
void MakeBallOnFloor(vxScene& scene, vxSurfaceShader& shader, vxLight const& light)
{
    scene.Init();
    int const group = scene.BeginGroup();
    scene.GetPGroup(group)->Scene()->SetAllowsTriSubdivision(false);
    uint32_t const material = scene.AddMaterial(vxMaterial(nullptr, &shader, nullptr, 0.0f));
    scene.AddPolyPlane(vxVector(-10.0, -1.5, -10.0), vxVector(20.0, 0.0, 0.0), vxVector(0.0, 0.0, 20.0),
                       material);
    scene.AddPolySphere(vxVector(0.0, 0.0, 0.0), 1.5, 24, 12, material);
    scene.AddLight(light);
    scene.EndGroup();
    scene.PrepForRender();
}

// The ball, 64 x 48, seen from the front.
std::vector<uint8_t> RenderBallOnFloor(vxLight const& light, int threads, bool rayTraced, int prePass = 0,
                                       int filter = 1, bool bloom = false, bool fetchPixels = false)
{
    LitShader shader;
    vxScene scene;
    MakeBallOnFloor(scene, shader, light);
    return RenderFrame(scene, vxVector(0.0, 0.0, -8.0), threads, rayTraced, 2, filter, nullptr, prePass, 64,
                       48, 0.0, bloom, fetchPixels)
        .bytes;
}

// A sun with soft shadows.
std::vector<uint8_t> RenderSoftShadow(int threads, bool rayTraced)
{
    vxLight sun;
    sun.SetCol(vxFCol(1.0f, 1.0f, 1.0f));
    sun.SetDir(vxVector(-0.5, 1.0, -0.7));
    sun.SetDoSoftShadows(1);
    sun.SetSoftShadowAngularRadiusInRadians(0.1);
    sun.SetNumSoftShadowSamples(6);
    return RenderBallOnFloor(sun, threads, rayTraced);
}

// The soft-shadow samples follow the bucket or pixel, never what the thread rendered before.
TEST_F(BucketRenderTest, SoftShadowsAreTheSameWhateverTheThreads)
{
    for (bool rayTraced : {true, false})
    {
        std::vector<uint8_t> const single = RenderSoftShadow(0, rayTraced);
        ASSERT_EQ(single.size(), std::size_t(64 * 48 * 3));
        for (int threads : {1, 4, 8})
            EXPECT_TRUE(RenderSoftShadow(threads, rayTraced) == single)
                << threads << " threads, ray traced " << rayTraced;
    }
}

// A bright sun, so that bloom spreads light over bucket edges.
std::vector<uint8_t> RenderBloom(int threads, bool rayTraced, int filter)
{
    vxLight sun;
    sun.SetCol(vxFCol(6.0f, 6.0f, 6.0f));
    sun.SetDir(vxVector(-0.5, 1.0, -0.7));
    return RenderBallOnFloor(sun, threads, rayTraced, 0, filter, true);
}

// The bloom buffer around each bucket holds every sample its kernel reaches, so glow across bucket
// edges does not depend on where the edges lie. Bloom also grows the top buckets 5 rows above the
// image, where rows handed to idle threads have negative numbers.
TEST_F(BucketRenderTest, BloomIsTheSameWhateverTheThreads)
{
    for (int filter : {0, 1, 2, 3})
        for (bool rayTraced : {true, false})
        {
            std::vector<uint8_t> const single = RenderBloom(0, rayTraced, filter);
            ASSERT_EQ(single.size(), std::size_t(64 * 48 * 3));
            for (int threads : {4, 8})
                EXPECT_TRUE(RenderBloom(threads, rayTraced, filter) == single)
                    << threads << " threads, filter " << filter << ", ray traced " << rayTraced;
        }
}

// The pre pass writes a pixel here and there, and a resolve from a copy of the samples copies the samples
// of those alone: whatever the copy held before stays there unread.
TEST_F(BucketRenderTest, PrePassResolvesTheSameFromACopyOfItsDrawnPixels)
{
    ConstantShader shader;
    scene.Init();
    scene.BeginGroup();
    uint32_t const material = scene.AddMaterial(vxMaterial(nullptr, &shader, nullptr, 0.0f));
    scene.AddPolyPlane(vxVector(-20.0, -20.0, 0.0), vxVector(40.0, 0.0, 0.0), vxVector(0.0, 40.0, 0.0),
                       material);
    scene.EndGroup();
    scene.PrepForRender();
    for (int filter : {0, 1, 3})
    {
        vxRenderState state(&render);
        state.detail = 0.5;
        vxBImage bytes;
        bytes.Init(0, 0, 160, 120);
        vxBImageList byteList(&bytes);
        ASSERT_EQ(Init(160, 120, 3, 0, filter, false, 5, &state, &byteList), 1);
        testing::internal::CaptureStdout();
        ASSERT_EQ(render.RenderMore(), 1);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(render.RenderMore(), 1);
        vxBucketRender& b = Bucket(0);
        ASSERT_EQ(b.Step(), 1);
        auto resolved = [&](bool byOwner)
        {
            ASSERT_EQ(b.SetUpBucket(0), 1);
            // The pre pass marks what it draws, and the copy takes the marked pixels alone.
            ASSERT_TRUE(b.marksDrawn);
            // Its samples are not cleared: junk (NaN) in them shows any read of a pixel not drawn.
            std::memset(b.samples.Pixels(), 0xff, b.samples.SizeInBytes());
            vxImage& copy = render.shared->resolveCopy.samples;
            ASSERT_EQ(copy.Reuse(b.samples.OffsetX(), b.samples.OffsetY(), b.samples.Width(),
                                 b.samples.Height(), b.samples.NumChannels(), b.samples.BytesPerChannel()),
                      1);
            std::memset(copy.Pixels(), 0xff, copy.SizeInBytes());
            image.Fill(vxFCol(7.0f, 7.0f, 7.0f));
            while (b.RenderMore())
            {
            }
            if (byOwner)
                EXPECT_EQ(render.GetDirtyPixels(nullptr, nullptr, nullptr, nullptr), 1);
            else
                EXPECT_EQ(b.ResolveDirtyPixels(nullptr, nullptr, nullptr, nullptr), 1);
        };
        auto bits = [&]
        { return std::vector<unsigned char>(image.Pixels(), image.Pixels() + image.SizeInBytes()); };
        resolved(false);
        std::vector<unsigned char> const own = bits();
        resolved(true);
        EXPECT_EQ(bits(), own) << "filter " << filter;
        int lit = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                lit += image.FPixelOffset(x, y)->g > 0.0f && image.FPixelOffset(x, y)->g < 7.0f;
        EXPECT_GT(lit, 100) << "filter " << filter;
        b.Abort();
        render.Cleanup();
    }
}

// A thread left with no bucket of its own in the last pass gives its buffers back; a bucket renderer
// that is set up again after that makes them anew and renders as before.
TEST_F(BucketRenderTest, BuffersGivenBackAreMadeAnewForTheNextBucket)
{
    LitShader shader;
    vxLight sun;
    sun.SetCol(vxFCol(1.0f, 1.0f, 1.0f));
    sun.SetDir(vxVector(-0.5, 1.0, -0.7));
    MakeBallOnFloor(scene, shader, sun);
    vxBImage bytes;
    bytes.Init(0, 0, 96, 64);
    vxBImageList byteList(&bytes);
    ASSERT_EQ(Init(96, 64, 2, 4, 1, false, 0, nullptr, &byteList), 1);
    ASSERT_TRUE(RunToEnd());
    render.GetDirtyPixels(nullptr, nullptr, nullptr, nullptr);
    std::vector<unsigned char> const first(bytes.Pixels(), bytes.Pixels() + bytes.SizeInBytes());
    int given = 0;
    for (int i = 0; i < render.shared->bucketCount; ++i)
        given += Bucket(i).initialised && !Bucket(i).samples.HasPixels() && !Bucket(i).depthMap;
    EXPECT_GT(given, 0);
    bytes.Fill(vxBCol(1, 2, 3));
    ASSERT_EQ(render.ReStart(), 1);
    ASSERT_TRUE(RunToEnd());
    render.GetDirtyPixels(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(std::vector<unsigned char>(bytes.Pixels(), bytes.Pixels() + bytes.SizeInBytes()) == first);
}

// The owner and the threads that finish buckets resolve pixels while other threads set up new buckets
// in the same buffers and draw into them: what they resolve early is resolved again later, and the
// frame ends as it does when the pixels are fetched only once.
TEST_F(BucketRenderTest, PixelsFetchedWhileThreadsRenderEndTheSame)
{
    vxLight sun;
    sun.SetCol(vxFCol(6.0f, 6.0f, 6.0f));
    sun.SetDir(vxVector(-0.5, 1.0, -0.7));
    for (bool bloom : {false, true})
        for (bool rayTraced : {true, false})
        {
            std::vector<uint8_t> const once = RenderBallOnFloor(sun, 0, rayTraced, 0, 3, bloom);
            ASSERT_EQ(once.size(), std::size_t(64 * 48 * 3));
            for (int threads : {4, 64})
                EXPECT_TRUE(RenderBallOnFloor(sun, threads, rayTraced, 0, 3, bloom, true) == once)
                    << threads << " threads, bloom " << bloom << ", ray traced " << rayTraced;
        }
}

// Only an environment light, with a pre pass filling the irradiance caches from every thread at once.
std::vector<uint8_t> RenderWithPrePass(int threads)
{
    vxLight sky;
    sky.SetCol(vxFCol(0.6f, 0.7f, 0.9f));
    sky.SetDir(vxVector(0.2, 1.0, -0.3));
    sky.SetIsEnviroLight(1);
    return RenderBallOnFloor(sky, threads, false, 5);
}

// Samples the pre pass finds merge in the caches in an order of their own, not in the order the
// threads happen to add them, so a render with a pre pass repeats exactly.
TEST_F(BucketRenderTest, PrePassIlluminationRepeatsExactly)
{
    for (int threads : {0, 4, 8})
    {
        std::vector<uint8_t> const first = RenderWithPrePass(threads);
        ASSERT_EQ(first.size(), std::size_t(64 * 48 * 3));
        std::size_t lit = 0;
        for (uint8_t b : first)
            lit += b > 0;
        EXPECT_GT(lit, first.size() / 4) << threads << " threads";
        for (int again = 0; again < 3; ++again)
            EXPECT_TRUE(RenderWithPrePass(threads) == first) << threads << " threads, render " << again + 2;
    }
}
// The pre pass traces its coarse pixels on one lattice over the whole image, whatever the bucket grid
// that the thread count sets.
TEST_F(BucketRenderTest, PrePassIlluminationIsTheSameForAnyThreadCount)
{
    std::vector<uint8_t> const single = RenderWithPrePass(1);
    ASSERT_EQ(single.size(), std::size_t(64 * 48 * 3));
    for (int threads : {0, 4, 8, 3})
        EXPECT_TRUE(RenderWithPrePass(threads) == single) << threads << " threads";
}
// Ripples along x and z.
class RippleDisplacement : public vxSurfaceShader
{
public:
    long Displace(vxRenderState& state) override
    {
        vxVector const& p = state.positionInGeometry;
        state.position += state.normalInGeometry * (0.4 * std::sin(2.0 * p.x) * std::cos(1.5 * p.z));
        return 1;
    }
    long Shade(vxRenderState&) override { return 0; }
    bool HasDisplacement() override { return true; }
    bool HasShade() override { return false; }
};

// Rippled ground with a ball on it under a sun, subdivided for the shadow rays too.
struct RippledGround
{
    RippleDisplacement ripples;
    LitShader lit;
    vxScene scene;

    // Under the given surface shader, or the grey lit one.
    explicit RippledGround(vxShader* surface = nullptr)
    {
        vxShader* const shader = surface ? surface : &lit;
        scene.Init();
        int group = scene.BeginGroup();
        scene.GetPGroup(group)->Scene()->SetAllowsTriSubdivision(true);
        uint32_t const ground = scene.AddMaterial(vxMaterial(&ripples, shader, nullptr, 1.0f));
        scene.AddPolyPlane(vxVector(-10.0, -1.5, -10.0), vxVector(20.0, 0.0, 0.0), vxVector(0.0, 0.0, 20.0),
                           ground);
        scene.EndGroup();
        group = scene.BeginGroup();
        scene.GetPGroup(group)->Scene()->SetAllowsTriSubdivision(false);
        uint32_t const ball = scene.AddMaterial(vxMaterial(nullptr, shader, nullptr, 0.0f));
        scene.AddPolySphere(vxVector(0.0, 0.0, 0.0), 1.5, 24, 12, ball);
        scene.EndGroup();
        vxLight sun;
        sun.SetCol(vxFCol(1.0f, 1.0f, 1.0f));
        sun.SetDir(vxVector(-0.5, 1.0, -0.7));
        scene.AddLight(sun);
        scene.PrepForRender();
    }
};

std::vector<unsigned char> Bytes(vxImage const& image)
{
    unsigned char const* p = image.Pixels();
    return std::vector<unsigned char>(p, p + std::size_t(image.Width()) * std::size_t(image.Height()) *
                                                 std::size_t(image.BytesPerPixel()));
}

// The helper, made ready for columns [left, right) of rows [top, bottom), asks the worker for them
// from `at` on, a column with `columns`, else a row; true when the worker's next step hands them over.
bool AskFor(vxBucketRender& worker, vxBucketRender& helper, int left, int top, int right, int bottom, int at,
            bool columns)
{
    if (!helper.PrepareHelp(*worker.home, left, top, right, bottom))
        return false;
    worker.AskToSplit(helper, at, columns);
    worker.RenderMore();
    return helper.answered && helper.granted;
}

// The same for whole rows [top, bottom), asked for at the given row.
bool AskForRows(vxBucketRender& worker, vxBucketRender& helper, int top, int bottom, int row)
{
    return AskFor(worker, helper, worker.home->gridLeft, top, worker.home->gridRight, bottom, row, false);
}

std::array<int, 4> BandOf(vxBucketRender const& b)
{
    return {b.bandLeft, b.bandTop, b.bandRight, b.bandBottom};
}

// Runs each bucket renderer one step at a time in turn until all are done.
void StepInTurn(std::vector<vxBucketRender*> const& workers)
{
    std::vector<bool> busy(workers.size(), true);
    for (bool any = true; any;)
    {
        any = false;
        for (std::size_t i = 0; i < workers.size(); ++i)
            if (busy[i])
            {
                busy[i] = workers[i]->RenderMore() != 0;
                any = true;
            }
    }
}

// A band handed over in the middle of a bucket, and part of it handed on again, is drawn by its
// helpers from what the worker had still to do: the bucket's samples and depths come out exactly as
// one traversal draws them, whenever the rows or columns change hands.
TEST_F(BucketRenderTest, BandsHandedToHelpersDrawWhatOneTraversalDraws)
{
    RippledGround ground;
    int const k = RenderOneBucketOfThree(ground.scene, false);
    ASSERT_GE(k, 0);
    vxBucketRender& owner = Bucket(0);
    vxBucketRender& second = Bucket(1);
    vxBucketRender& third = Bucket(2);
    std::vector<unsigned char> const samples = Bytes(owner.samples);
    std::vector<unsigned char> const depths = Bytes(*owner.depthMap);
    int const drawn = owner.Counter(0);
    ASSERT_GT(drawn, 200);

    // The worker hands the part of its band from the middle column (its right half) or the middle row
    // (its lower half) on to the helper at its next step.
    auto handOver = [](vxBucketRender& worker, vxBucketRender& helper, bool columns)
    {
        std::array<int, 4> const band = BandOf(worker);
        auto [l, t, r, b] = band;
        int const at = columns ? (l + r) / 2 : (t + b) / 2;
        std::array<int, 4> const kept = columns ? std::array{l, t, at, b} : std::array{l, t, r, at};
        std::array<int, 4> const given = columns ? std::array{at, t, r, b} : std::array{l, at, r, b};
        ASSERT_TRUE(AskFor(worker, helper, given[0], given[1], given[2], given[3], at, columns));
        EXPECT_EQ(BandOf(worker), kept);
        EXPECT_EQ(BandOf(helper), given);
    };
    struct Case
    {
        int before;
        bool firstColumns, secondColumns;
    } const cases[] = {{0, false, false}, {60, false, false}, {600, false, false}, {0, true, true},
                       {60, true, true},  {600, true, false}, {60, false, true}};
    for (Case const& c : cases)
    {
        ASSERT_EQ(owner.SetUpBucket(k), 1);
        for (int i = 0; i < c.before; ++i)
            owner.RenderMore();
        handOver(owner, second, c.firstColumns);
        for (int i = 0; i < c.before / 3; ++i)
            second.RenderMore();
        handOver(second, third, c.secondColumns);
        EXPECT_EQ(owner.bands, 3);
        StepInTurn({&owner, &second, &third});
        std::string const what = std::string(c.firstColumns ? "columns" : "rows") + " then " +
                                 (c.secondColumns ? "columns" : "rows") + " handed over after " +
                                 std::to_string(c.before) + " steps";
        EXPECT_TRUE(Bytes(owner.samples) == samples) << what;
        EXPECT_TRUE(Bytes(*owner.depthMap) == depths) << what;
        // Pieces across the bands' edges are drawn by both sides.
        EXPECT_GE(owner.Counter(0) + second.pass.counters[0] + third.pass.counters[0], drawn);
    }
    render.ResetDirtyPixels();
}

// A render thread's steps look at one mark for every request, so each request must set it: a stop, a
// pause or a split asked for after the steps last looked is still seen at their next step. A pause holds
// them there: they wait until the resume, take one step and hand back, rather than run the band out.
TEST_F(BucketRenderTest, BandStepsSeeEveryRequestMadeSinceTheirLastLook)
{
    RippledGround ground;
    int const k = RenderOneBucketOfThree(ground.scene, false);
    ASSERT_GE(k, 0);
    vxBucketRender& worker = Bucket(0);
    enum class Ask
    {
        kStop,
        kPause,
        kRows,
        kColumns,
    };
    for (Ask const ask : {Ask::kStop, Ask::kPause, Ask::kRows, Ask::kColumns})
    {
        std::string const what = ask == Ask::kStop    ? "stop"
                                 : ask == Ask::kPause ? "pause"
                                 : ask == Ask::kRows  ? "rows"
                                                      : "columns";
        // Stopped at once, the steps have looked and cleared the mark; the stop is then taken back as a
        // new render's set-up would.
        ASSERT_EQ(worker.SetUpBucket(k), 1);
        worker.Abort();
        ASSERT_EQ(worker.RenderSteps(), 1) << what;
        worker.stopRequested = false;
        ASSERT_EQ(worker.SetUpBucket(k), 1);
        int const elements = worker.elementsLeft;
        ASSERT_GT(elements, 0);
        if (ask == Ask::kStop)
        {
            worker.Abort();
            EXPECT_EQ(worker.RenderSteps(), 1) << what;
            EXPECT_EQ(worker.elementsLeft, elements) << what;
            worker.stopRequested = false;
            continue;
        }
        if (ask == Ask::kPause)
        {
            ASSERT_GT(elements, 1);
            ASSERT_FALSE(worker.asked.load());
            worker.RequestPause();
            std::atomic<int> result{-1};
            std::thread steps([&] { result = worker.RenderSteps(); });
            // Once the steps have cleared the mark they are on their way to the wait; the resume comes
            // well after.
            while (worker.asked.load())
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_EQ(result.load(), -1) << what;
            worker.Resume();
            steps.join();
            EXPECT_EQ(result.load(), 1) << what;
            EXPECT_GT(worker.elementsLeft, 0) << what;
            while (worker.RenderSteps())
            {
            }
            continue;
        }
        vxBucketRender& helper = Bucket(1);
        auto const [l, t, r, b] = BandOf(worker);
        bool const columns = ask == Ask::kColumns;
        int const at = columns ? (l + r) / 2 : (t + b) / 2;
        ASSERT_TRUE(columns ? helper.PrepareHelp(worker, at, t, r, b)
                            : helper.PrepareHelp(worker, l, at, r, b));
        helper.answered = false;
        helper.granted = false;
        {
            std::lock_guard<std::recursive_mutex> lock(render.shared->renderMutex);
            worker.AskToSplit(helper, at, columns);
        }
        EXPECT_EQ(worker.RenderSteps(), 0) << what;
        EXPECT_TRUE(helper.answered && helper.granted) << what;
        EXPECT_EQ(BandOf(worker), columns ? (std::array{l, t, at, b}) : (std::array{l, t, r, at})) << what;
        StepInTurn({&helper});
    }
    render.ResetDirtyPixels();
}

// Only a rasterised bucket keeps depths: a traced one draws no polygons, so it holds no depth map (a
// quarter of its buffers' memory), no polygon engine and no split test's bounds, and its samples are
// traced all the same.
TEST_F(BucketRenderTest, OnlyRasterisedBucketsHoldDepths)
{
    for (bool traced : {false, true})
    {
        RippledGround ground;
        int const k = RenderOneBucketOfThree(ground.scene, traced);
        ASSERT_GE(k, 0) << traced;
        vxBucketRender& owner = Bucket(0);
        std::vector<unsigned char> const samples = Bytes(owner.samples);
        EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](unsigned char c) { return c != 0; }))
            << traced;
        for (int round = 0; round < 2; ++round)
        {
            EXPECT_EQ(owner.depthMap != nullptr, !traced) << traced << " " << round;
            EXPECT_EQ(owner.engine != nullptr, !traced) << traced << " " << round;
            EXPECT_EQ(owner.pass.jitterBelow != nullptr, !traced) << traced << " " << round;
            if (!traced)
                EXPECT_TRUE(owner.depthMap->HasPixels());
            // Storage reserved for the next bucket, and that bucket's set-up, keep it so.
            owner.ReserveBuffers();
            ASSERT_EQ(owner.SetUpBucket(k), 1);
        }
        while (owner.RenderMore())
        {
        }
        EXPECT_TRUE(Bytes(owner.samples) == samples) << traced;
        render.ResetDirtyPixels();
    }
}

// A traced band hands over the upper half of the rows it has not begun, and a helper hands on part
// of its own: whenever the rows change hands, the bucket's samples come out as one thread traces them.
TEST_F(BucketRenderTest, TracedRowsHandedToHelpersGiveTheSameSamples)
{
    RippledGround ground;
    int const k = RenderOneBucketOfThree(ground.scene, true);
    ASSERT_GE(k, 0);
    vxBucketRender& owner = Bucket(0);
    vxBucketRender& second = Bucket(1);
    vxBucketRender& third = Bucket(2);
    std::vector<unsigned char> const samples = Bytes(owner.samples);

    // The worker gives rows [its band's top, row) to the helper at its next step and stops above them.
    auto handOver = [](vxBucketRender& worker, vxBucketRender& helper)
    {
        int const top = worker.bandTop;
        int const row = top + (worker.tracedPending.load() - top) / 2;
        ASSERT_GT(row, top + 1);
        ASSERT_TRUE(AskForRows(worker, helper, top, row, row));
        ASSERT_EQ(worker.bandTop, row);
        ASSERT_EQ(helper.bandTop, top);
        ASSERT_EQ(helper.bandBottom, row);
    };
    for (int before : {0, 30, 150})
    {
        ASSERT_EQ(owner.SetUpBucket(k), 1);
        for (int i = 0; i < before; ++i)
            owner.RenderMore();
        handOver(owner, second);
        for (int i = 0; i < before / 3; ++i)
            second.RenderMore();
        handOver(second, third);
        EXPECT_EQ(owner.bands, 3);
        StepInTurn({&owner, &second, &third});
        EXPECT_TRUE(Bytes(owner.samples) == samples) << "rows handed over after " << before << " steps";
    }
    render.ResetDirtyPixels();
}

// With the box filter a traced pixel reads only its own samples, so a bucket renderer keeps one row
// of them. Pixels fetched part-way through a row reach the images as the whole row gives them, and
// the rows resolved as they ended are reported with them.
TEST_F(BucketRenderTest, BoxFilteredTracedRowsAreResolvedAsTheyEnd)
{
    RippledGround ground;
    vxBImage bytes;
    bytes.Init(0, 0, 96, 64);
    vxBImageList byteList(&bytes);
    int const k = RenderOneBucketOfThree(ground.scene, true, 0, &byteList);
    ASSERT_GE(k, 0);
    vxBucketRender& owner = Bucket(0);
    EXPECT_FALSE(owner.samples.HasPixels());
    EXPECT_EQ(owner.rowSamples.Height(), 2);
    int const left = owner.gridLeft, top = owner.gridTop, right = owner.gridRight, bottom = owner.gridBottom;
    int const w = right - left;
    EXPECT_EQ(owner.rowSamples.Width(), w * 2);
    render.GetDirtyPixels(nullptr, nullptr, nullptr, nullptr);
    auto pixel = [&](int x, int y)
    {
        vxBCol const c = *bytes.BPixelRaw(x, y);
        return std::array<int, 3>{c.red, c.green, c.blue};
    };
    std::vector<std::array<int, 3>> whole;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            whole.push_back(pixel(x, y));
    auto same = [&](int x, int y) { return pixel(x, y) == whole[std::size_t((y - top) * w + (x - left))]; };
    ASSERT_TRUE(
        std::any_of(whole.begin(), whole.end(), [](auto const& c) { return c != std::array<int, 3>{}; }));

    bytes.Clear();
    ASSERT_EQ(owner.SetUpBucket(k), 1);
    // A step to each row, then its pixels from the right: the bottom row and half the next one.
    for (int i = 0; i < 1 + w + 1 + w / 2; ++i)
        ASSERT_EQ(owner.RenderMore(), 1);
    int l = 0, t = 0, r = -1, b = -1;
    ASSERT_EQ(render.GetDirtyPixels(&l, &t, &r, &b), 1);
    EXPECT_EQ((std::array<int, 4>{l, t, r, b}),
              (std::array<int, 4>{left, bottom - 2, right - 1, bottom - 1}));
    for (int x = left; x < right; ++x)
    {
        EXPECT_TRUE(same(x, bottom - 1)) << x;
        if (x >= right - w / 2)
            EXPECT_TRUE(same(x, bottom - 2)) << x;
        else
            EXPECT_EQ(pixel(x, bottom - 2), (std::array<int, 3>{})) << x;
    }
    while (owner.RenderMore())
    {
    }
    ASSERT_EQ(render.GetDirtyPixels(&l, &t, &r, &b), 1);
    EXPECT_EQ((std::array<int, 4>{l, t, r, b}), (std::array<int, 4>{left, top, right - 1, bottom - 2}));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            ASSERT_TRUE(same(x, y)) << x << " " << y;
}

// Threads that run out of buckets help with the last ones (buckets of 26 rows can be halved); the
// frame stays the same.
TEST_F(BucketRenderTest, RippledFrameIsTheSameWhateverTheThreads)
{
    RippledGround ground;
    auto frame = [&](int threads)
    {
        return RenderFrame(ground.scene, vxVector(0.0, 1.0, -8.0), threads, false, 2, 1, nullptr, 0, 128, 96,
                           -0.3)
            .bytes;
    };
    std::vector<uint8_t> const single = frame(1);
    for (int threads : {8, 64})
        EXPECT_TRUE(frame(threads) == single) << threads << " threads";
}

// Colours a point by one group of the state's fields under its light, and says it reads that group
// alone, or everything.
class GroupShader : public vxSurfaceShader
{
public:
    GroupShader(uint32_t group, bool saysSo) : m_group(group), m_saysSo(saysSo) {}
    long Displace(vxRenderState&) override { return 0; }
    long Shade(vxRenderState& s) override
    {
        double v = 0.0;
        if (m_group == vxReadsCorners)
            for (int k = 0; k < 3; ++k)
                v += s.triCorners[k].x + s.cornerFinalPosition[k].y + s.cornerViewPosition[k].z +
                     0.01 * s.cornerScreenPosition[k].x;
        else if (m_group == vxReadsTexture)
            v = s.positionInTexture.x + s.positionInTexture.z + 3.0 * s.normalInTexture.x;
        else if (m_group == vxReadsGeometryPosition)
            v = s.positionInGeometry.x - s.positionInGeometry.z;
        else if (m_group == vxReadsEdges)
            v = 2.0 * s.edge01.x + s.edge02.z;
        float const f = float(v - std::floor(v));
        s.finalColour = vxFCol(f, 1.0f - f, 0.5f) * s.DiffuseIllumination(vxFCol(0.0f, 0.0f, 0.0f));
        s.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
        return 1;
    }
    uint32_t ShadingReads() const override { return m_saysSo ? m_group : vxReadsEverything; }
    bool HasDisplacement() override { return false; }
    bool HasShade() override { return true; }

private:
    uint32_t m_group;
    bool m_saysSo;
};

// A shader that says which fields it reads gets those of its own point, as one that reads everything:
// the frame is the same, whatever the rest of the state holds from other points.
TEST_F(BucketRenderTest, AShaderThatReadsLessSeesTheSameFieldsOfItsPoint)
{
    auto frame = [](uint32_t group, bool saysSo)
    {
        GroupShader shader(group, saysSo);
        RippledGround ground(&shader);
        return RenderFrame(ground.scene, vxVector(0.0, 1.0, -8.0), 2, false, 2, 1, nullptr, 0, 96, 64, -0.3)
            .bytes;
    };
    for (uint32_t group : {0u, uint32_t(vxReadsCorners), uint32_t(vxReadsTexture),
                           uint32_t(vxReadsGeometryPosition), uint32_t(vxReadsEdges)})
    {
        std::vector<uint8_t> const all = frame(group, false);
        ASSERT_EQ(all.size(), std::size_t(96 * 64 * 3));
        EXPECT_TRUE(frame(group, true) == all) << "group " << group;
    }
}

// A camera that moves while the shutter is open projects every piece at both ends of the shutter, the
// open where the main view stands: regions that copy the roots another made draw what one region does.
TEST_F(BucketRenderTest, MovingCameraFrameIsTheSameWhateverTheThreads)
{
    RippledGround ground;
    vxView open, close;
    open.Init(vxVector(0.0, 1.0, -8.0), 0.0, -0.3, 0.0, 128, 96, 0.5, 0.5, vxProjectionPerspective);
    close.Init(vxVector(0.4, 1.2, -8.0), 0.0, -0.3, 0.0, 128, 96, 0.5, 0.5, vxProjectionPerspective);
    auto frame = [&](int threads)
    {
        return RenderFrame(ground.scene, vxVector(0.0, 1.0, -8.0), threads, false, 2, 1, nullptr, 0, 128, 96,
                           -0.3, false, false, &open, &close)
            .bytes;
    };
    std::vector<uint8_t> const single = frame(1);
    ASSERT_FALSE(single.empty());
    for (int threads : {8, 64})
        EXPECT_TRUE(frame(threads) == single) << threads << " threads";
}
} // namespace

namespace
{
// Counts the displacements of points that are corners of a scene triangle, not midpoints of a split.
class CornerCountingDisplacement : public vxSurfaceShader
{
public:
    std::vector<vxVector> corners;
    std::atomic<int> atCorners{0};
    long Displace(vxRenderState& state) override
    {
        for (vxVector const& c : corners)
            if (c == state.positionInGeometry)
                ++atCorners;
        return 1;
    }
    long Shade(vxRenderState&) override { return 0; }
    bool HasDisplacement() override { return true; }
    bool HasShade() override { return false; }
};

// A strip across the whole width of a 300 x 150 render with 4 x 4 anti-aliasing stepped on the owner's
// thread: two buckets, as no bucket is wider than 1000 sub-samples.
struct CountedPlane
{
    CornerCountingDisplacement displacement;
    ConstantShader colour;
    vxScene scene;

    CountedPlane()
    {
        vxVector const origin(-20.0, -0.5, 0.0);
        vxVector const across(40.0, 0.0, 0.0);
        vxVector const up(0.0, 1.0, 0.0);
        displacement.corners = {origin, origin + across, origin + up, origin + across + up};
        scene.Init();
        int const group = scene.BeginGroup();
        scene.GetPGroup(group)->Scene()->SetAllowsTriSubdivision(false);
        uint32_t const material = scene.AddMaterial(vxMaterial(&displacement, &colour, nullptr, 1.0f));
        scene.AddPolyPlane(origin, across, up, material);
        scene.EndGroup();
        scene.PrepForRender();
    }
};
} // namespace

// Every bucket takes every scene triangle, but the triangle's corners are displaced once a pass: later
// buckets copy the root the first one made, and draw what they drew before.
TEST_F(BucketRenderTest, SceneTrianglesAreMadeOncePerPassWhateverTheBuckets)
{
    CountedPlane plane;
    auto frame = [&](int threads) {
        return RenderFrame(plane.scene, vxVector(0.0, 0.0, -10.0), threads, false, 4, 0, nullptr, 0, 300,
                           150);
    };
    TracedFrame const first = frame(0);
    int const elements = plane.scene.NumSortedElements();
    ASSERT_GT(elements, 0);
    // Two buckets, and the owner's last report.
    ASSERT_EQ(first.buckets, 3);
    ASSERT_EQ(first.bytes.size(), std::size_t(300 * 150 * 3));
    EXPECT_EQ(first.bytes[(75 * 300 + 150) * 3], 255);
    EXPECT_EQ(plane.displacement.atCorners.load(), 3 * elements);

    // A second render starts its pass with no roots kept, and draws the same.
    plane.displacement.atCorners = 0;
    EXPECT_TRUE(frame(0).bytes == first.bytes);
    EXPECT_EQ(plane.displacement.atCorners.load(), 3 * elements);

    // Threads draw the same (a root two threads reach at once may be made by both).
    plane.displacement.atCorners = 0;
    EXPECT_TRUE(frame(4).bytes == first.bytes);
    EXPECT_GE(plane.displacement.atCorners.load(), 3 * elements);
}

TEST(PreparedRootsTest, OneClaimPerElementAndExactCopies)
{
    vxPreparedRoots roots;
    EXPECT_EQ(roots.Count(), 0);
    EXPECT_FALSE(roots.Claim(1));
    EXPECT_EQ(roots.Ready(1), nullptr);

    roots.Reset(3);
    ASSERT_EQ(roots.Count(), 3);
    for (int index : {0, 4, -1})
    {
        EXPECT_FALSE(roots.Claim(index)) << index;
        EXPECT_EQ(roots.Ready(index), nullptr) << index;
    }
    vxRenderTri root;
    for (int k = 0; k < 3; ++k)
    {
        root.geomPosition[k] = vxVector(k, 2.0 * k, -1.0);
        root.finalPosition[k] = vxVector(k, 2.0 * k, 0.5);
        root.smoothNormal[k] = vxVector(0.0, 0.0, 1.0);
        root.screenPosition[k] = vxVector(10.0 * k, 5.0, 0.25);
    }
    root.boundRadius = 1.5;
    root.size = 12.0;
    ASSERT_TRUE(roots.Claim(2));
    EXPECT_FALSE(roots.Claim(2));
    EXPECT_EQ(roots.Ready(2), nullptr) << "claimed, not yet published";
    roots.Publish(2, root);
    ASSERT_NE(roots.Ready(2), nullptr);
    EXPECT_EQ(roots.Ready(1), nullptr);
    EXPECT_FALSE(roots.Claim(2));
    // A copy of the kept root is the root, byte for byte.
    vxRenderTri copy;
    copy.CopyPendingFrom(*roots.Ready(2));
    EXPECT_EQ(std::memcmp(&copy, &root, sizeof root), 0);
    // Whether its projection is known goes with the kept root, so that regions copying it need not
    // project it again.
    EXPECT_FALSE(roots.Ready(2)->projectionKnown);
    root.projectionKnown = true;
    ASSERT_TRUE(roots.Claim(3));
    roots.Publish(3, root);
    ASSERT_NE(roots.Ready(3), nullptr);
    EXPECT_TRUE(roots.Ready(3)->projectionKnown);

    roots.Reset(2);
    EXPECT_EQ(roots.Ready(2), nullptr);
    EXPECT_TRUE(roots.Claim(2));
    int const most = int(vxPreparedRoots::kMaxBytes / sizeof(vxRenderTri));
    roots.Reset(most + 100);
    EXPECT_EQ(roots.Count(), most);
}

TEST(PreparedRootsTest, ThreadsClaimEachElementOnce)
{
    vxPreparedRoots roots;
    roots.Reset(5000);
    std::atomic<int> won{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 1; i <= roots.Count(); ++i)
                    if (roots.Claim(i))
                        ++won;
            });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(won.load(), 5000);
}

// A run of roots is passed in one step only where the window drops every one of them.
TEST(PreparedRootsTest, RunMissedOnlyWhereEveryRootIsDropped)
{
    constexpr int n = vxPreparedRoots::kRunLength;
    double const nan = std::numeric_limits<double>::quiet_NaN();
    auto window = [](double minX, double minY, double maxX, double maxY, double grow, bool meetsKeeps = false)
    { return vxCropCull{vxCropCull::kWindow, meetsKeeps, minX, minY, maxX, maxY, grow}; };
    vxCropCull everywhere;
    everywhere.kind = vxCropCull::kDroppedEverywhere;
    vxCropCull never;
    never.kind = vxCropCull::kNeverDropped;
    vxCropCull const left = window(0.0, 120.0, 50.0, 130.0, 10.0);
    struct Case
    {
        char const* name;
        // The culls of the run but the odd one, which goes at index 37.
        vxCropCull all;
        vxCropCull odd;
        int cropX0, cropY0, cropX1, cropY1;
        bool published;
        bool missed;
    };
    std::vector<Case> const cases = {
        {"left of the window", left, left, 100, 100, 200, 200, true, true},
        {"one reaches in", left, window(90.0, 120.0, 95.0, 130.0, 10.0), 100, 100, 200, 200, true, false},
        {"one grown just to the edge", left, window(40.0, 120.0, 90.0, 130.0, 10.0), 100, 100, 200, 200, true,
         false},
        {"one dropped everywhere", left, everywhere, 100, 100, 200, 200, true, true},
        {"all dropped everywhere", everywhere, everywhere, 100, 100, 200, 200, true, true},
        {"one never dropped", left, never, 100, 100, 200, 200, true, false},
        {"below the window", window(120.0, 300.0, 130.0, 400.0, 5.0), window(0.0, 295.0, 900.0, 300.0, 90.0),
         100, 100, 200, 200, true, true},
        {"above and right", window(300.0, 0.0, 400.0, 40.0, 5.0), window(205.0, 0.0, 210.0, 90.0, 5.0), 100,
         100, 200, 200, true, true},
        {"one kept by meeting, grown by less than nothing", left,
         window(150.0, 150.0, 160.0, 160.0, -100.0, true), 100, 100, 200, 200, true, false},
        {"one with no bounds", left, window(nan, 120.0, 50.0, 130.0, 10.0), 100, 100, 200, 200, true, false},
        {"an empty window", window(150.0, 150.0, 160.0, 160.0, 1.0), left, 100, 100, 100, 200, true, true},
        {"one not yet published", left, left, 100, 100, 200, 200, false, false},
    };
    vxRenderTri root;
    for (Case const& c : cases)
    {
        vxPreparedRoots roots;
        // A second run, and a part of a third that no run stands for.
        roots.Reset(2 * n + 10);
        std::vector<vxCropCull> culls;
        for (int i = 1; i <= roots.Count(); ++i)
        {
            culls.push_back(i % n == 37 ? c.odd : c.all);
            if (c.published || i % n != 37)
            {
                ASSERT_TRUE(roots.Claim(i));
                roots.Publish(i, root, culls.back());
            }
        }
        vxView view;
        view.cropX0 = c.cropX0;
        view.cropY0 = c.cropY0;
        view.cropX1 = c.cropX1;
        view.cropY1 = c.cropY1;
        for (int first : {1, n + 1})
        {
            EXPECT_FALSE(roots.RunMissed(first, view)) << c.name << ": not summed up yet";
            roots.SumUpRun(first);
            bool const missed = roots.RunMissed(first, view);
            EXPECT_EQ(missed, c.missed) << c.name << ", run from " << first;
            for (int i = first; missed && i < first + n; ++i)
                EXPECT_TRUE(view.DropsInCrop(culls[std::size_t(i - 1)])) << c.name << ", root " << i;
        }
        roots.SumUpRun(2 * n + 1);
        EXPECT_FALSE(roots.RunMissed(2 * n + 1, view)) << c.name << ": the part beyond the last run";
        roots.Reset(0);
        EXPECT_FALSE(roots.RunMissed(1, view)) << c.name << ": after a reset";
    }
}
