#include "vxlib/scene/vxShadowMap.h"

#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxRand.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxSceneRecords.h"
#include "vxlib/scene/vxShader.h"
#include "vxlib/tests/vxSceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// A light 10 above the origin looking straight down, seeing x and z in [-10, 10] on the ground.
vxView DownwardView(int size)
{
    vxView view;
    view.Init(vxVector(0.0, 10.0, 0.0), 0.0, -kPi / 2.0, 0.0, size, size, 0.5, 0.5, vxProjectionPerspective);
    return view;
}

// Remembers the buckets it is asked for and fills nothing.
class RecordingMaker : public vxShadowBucketMaker
{
public:
    int MakeShadowBucket(vxVirtualShadowMap& map, int column, int row, int, int, int, int) override
    {
        asked.emplace_back(column, row);
        map.SetMade(column, row);
        return map.InitBucket(column, row);
    }
    std::vector<std::pair<int, int>> asked;
};

std::vector<std::string> messages;

void RecordMessage(char const* text, vxErrorWarningData*)
{
    messages.emplace_back(text);
}

int Count(std::string const& prefix)
{
    int n = 0;
    for (std::string const& m : messages)
        n += m.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// A screen point whose lookup reads bucket (column, row) alone.
vxVector BucketCentre(vxVirtualShadowMap const& map, int column, int row)
{
    return vxVector((column + 0.5) * map.BucketWidth(), (row + 0.5) * map.BucketHeight(), 1.0);
}

struct LitCase
{
    vxVector position;
    float expected;
};

// The light let through to each point, in all three channels; the maps must answer for every point.
void ExpectTransmissions(vxLightShadowMaps& light, std::span<LitCase const> cases)
{
    for (LitCase const& c : cases)
    {
        vxFCol t(-1.0f);
        ASSERT_EQ(light.Transmission(c.position, vxVector(0.0, 0.0, 0.0), t), 1) << c.position.ToString();
        EXPECT_FLOAT_EQ(t.r, c.expected) << c.position.ToString();
        EXPECT_EQ(t.g, t.r) << c.position.ToString();
        EXPECT_EQ(t.b, t.r) << c.position.ToString();
    }
}

// A horizontal square at height y.
void AddSquare(vxScene& scene, double y, double half)
{
    vxAddTestTriangle(scene, vxVector(-half, y, -half), vxVector(half, y, -half), vxVector(half, y, half));
    vxAddTestTriangle(scene, vxVector(-half, y, -half), vxVector(half, y, half), vxVector(-half, y, half));
}

// A ground square of side 40 at y = 0 and a square occluder of side 2 at y = 5 over the origin.
class vxShadowMapSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddSquare(scene, 0.0, 20.0);
        AddSquare(scene, 5.0, 1.0);
        scene.PrepForRender();
        messages.clear();
        vxCallBackInfoMsg = RecordMessage;
        ::testing::internal::CaptureStdout();
    }
    void TearDown() override
    {
        ::testing::internal::GetCapturedStdout();
        vxCallBackInfoMsg = nullptr;
    }

    vxScene scene;
};
} // namespace

TEST(vxShadowMapTest, LevelsHalveTheSizeAndTheBucketGrid)
{
    vxMultiShadowMap maps;
    ASSERT_EQ(maps.Init(DownwardView(1000), 1000.4, 600.6, 256, 256, nullptr), 1);
    ASSERT_EQ(maps.NumLevels(), 6);
    struct Level
    {
        int width, height, columns, bucketWidth, bucketHeight;
    };
    Level const expected[] = {{1000, 601, 256, 4, 3}, {500, 300, 128, 4, 3}, {250, 150, 64, 4, 3},
                              {125, 75, 32, 4, 3},    {62, 37, 16, 4, 3},    {31, 18, 8, 4, 3}};
    for (int i = 0; i < 6; ++i)
    {
        vxVirtualShadowMap* map = maps.Level(i);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(maps.LevelWidth(i), expected[i].width) << i;
        EXPECT_EQ(maps.LevelHeight(i), expected[i].height) << i;
        EXPECT_EQ(map->Width(), expected[i].width) << i;
        EXPECT_EQ(map->Columns(), expected[i].columns) << i;
        EXPECT_EQ(map->Rows(), expected[i].columns) << i;
        EXPECT_EQ(map->BucketWidth(), expected[i].bucketWidth) << i;
        EXPECT_EQ(map->BucketHeight(), expected[i].bucketHeight) << i;
        EXPECT_EQ(map->NumRingBuckets(), 0);
        EXPECT_FALSE(map->IsMade(0, 0));
        EXPECT_EQ(map->Tile(0, 0), nullptr);
    }
    EXPECT_EQ(maps.Level(6), nullptr);
    EXPECT_EQ(maps.Level(-1), nullptr);
    EXPECT_EQ(maps.InitBucket(6, 0, 0), 0);
    EXPECT_EQ(maps.InitBucket(0, 256, 0), 0);
    // A small view keeps every level, the coarsest at least one pixel.
    ASSERT_EQ(maps.Init(DownwardView(20), 20, 10, 256, 256, nullptr), 1);
    EXPECT_EQ(maps.LevelWidth(5), 1);
    EXPECT_EQ(maps.LevelHeight(4), 1);
    EXPECT_EQ(maps.Level(5)->Columns(), 8);
}

TEST(vxShadowMapTest, MapsAreMadeOnlyForAViewWithASize)
{
    vxMultiShadowMap maps;
    EXPECT_EQ(maps.Init(DownwardView(64), 0.0, 64.0, 256, 256, nullptr), 0);
    EXPECT_EQ(maps.Init(DownwardView(64), 64.0, 1e9, 256, 256, nullptr), 0);
    EXPECT_EQ(maps.NumLevels(), 0);

    vxView empty;
    vxLightShadowMaps none;
    EXPECT_FALSE(none.Setup(nullptr, nullptr, 0));
    vxLightShadowMaps flat;
    EXPECT_FALSE(flat.Setup(&empty, nullptr, 0));
    vxFCol t(0.5f);
    EXPECT_EQ(flat.Transmission(vxVector(0, 0, 0), vxVector(0, 0, 0), t), 0);
    EXPECT_EQ(t.b, 0.5f);

    vxLight light;
    vxLightShadowMaps noView;
    EXPECT_FALSE(noView.Setup(nullptr, &light));
}

TEST(vxShadowMapTest, BucketsAreMadeWhenALookupFirstTouchesThem)
{
    RecordingMaker maker;
    vxVirtualShadowMap map;
    ASSERT_EQ(map.Init(DownwardView(64), 64, 64, 8, 8, &maker), 1);
    EXPECT_DOUBLE_EQ(map.MapDepth(vxVector(20.0, 30.0, 1.0)), 1e12);
    // Pixels 19..20 and 29..30 lie in bucket (2, 3) alone.
    ASSERT_EQ(maker.asked.size(), 1u);
    EXPECT_EQ(maker.asked[0], std::make_pair(2, 3));
    map.MapDepth(vxVector(20.0, 30.0, 1.0));
    EXPECT_EQ(maker.asked.size(), 1u);
    // Pixels 15 and 16 straddle two columns of buckets, 7 and 8 two rows.
    map.MapDepth(vxVector(16.0, 8.0, 1.0));
    std::vector<std::pair<int, int>> const expected = {{2, 3}, {1, 0}, {2, 0}, {1, 1}, {2, 1}};
    EXPECT_EQ(maker.asked, expected);
    EXPECT_EQ(map.OldestBucket(), 2 + 3 * 8);
}

TEST(vxShadowMapTest, LookupsAtTheFarEdgeStayInsideTheMap)
{
    RecordingMaker maker;
    vxVirtualShadowMap map;
    ASSERT_EQ(map.Init(DownwardView(64), 64, 64, 8, 8, &maker), 1);
    map.MapDepth(vxVector(1e9, -1e9, 1.0));
    map.MapDepth(vxVector(std::nan(""), 64.0, 1.0));
    for (auto const& bucket : maker.asked)
    {
        EXPECT_GE(bucket.first, 0);
        EXPECT_LT(bucket.first, 8);
        EXPECT_GE(bucket.second, 0);
        EXPECT_LT(bucket.second, 8);
    }
    // The last column reads pixels 62 and 63, both in bucket column 7.
    std::vector<std::pair<int, int>> const expected = {{7, 0}, {0, 7}};
    EXPECT_EQ(maker.asked, expected);

    // The last pixel of the map is among those read, and the smallest inverse depth wins.
    ASSERT_EQ(map.InitBucket(7, 7), 1);
    map.SetMade(7, 7);
    map.Tile(7, 7)->Fill(0.25f);
    *map.Tile(7, 7)->FPixelRaw(7, 7) = 0.125f;
    EXPECT_DOUBLE_EQ(map.MapDepth(vxVector(64.0, 64.0, 1.0)), 8.0);
    EXPECT_DOUBLE_EQ(map.MapDepth(vxVector(60.0, 60.0, 1.0)), 4.0);
}

TEST_F(vxShadowMapSceneTest, TheHundredAndFirstBucketFlushesTheOldest)
{
    vxView const view = DownwardView(512);
    vxLightShadowMaps light;
    ASSERT_TRUE(light.Setup(&view, &scene, 0));
    vxVirtualShadowMap& level0 = *light.Maps().Level(0);
    ASSERT_EQ(level0.Columns(), 256);
    for (int i = 0; i < 100; ++i)
        level0.MapDepth(BucketCentre(level0, i, 10));
    EXPECT_EQ(light.NumMade(), 100);
    EXPECT_EQ(light.NumFlushed(), 0);
    EXPECT_EQ(level0.NumRingBuckets(), 100);
    EXPECT_EQ(Count("Flushing partial shadow map"), 0);

    level0.MapDepth(BucketCentre(level0, 100, 10));
    EXPECT_EQ(light.NumFlushed(), 1);
    EXPECT_FALSE(level0.IsMade(0, 10));
    EXPECT_EQ(level0.Tile(0, 10), nullptr);
    EXPECT_TRUE(level0.IsMade(100, 10));
    EXPECT_EQ(level0.NumRingBuckets(), 100);
    ASSERT_EQ(Count("Flushing partial shadow map"), 1);
    EXPECT_EQ(messages[messages.size() - 2], "Flushing partial shadow map 2560");
    EXPECT_EQ(messages.back(), "done partial shadow map. 101 total, 1 flushed, 0 re-made");

    // Touching the flushed bucket makes it anew and flushes the next oldest.
    level0.MapDepth(BucketCentre(level0, 0, 10));
    EXPECT_TRUE(level0.IsMade(0, 10));
    ASSERT_NE(level0.Tile(0, 10), nullptr);
    EXPECT_TRUE(level0.Tile(0, 10)->HasPixels());
    EXPECT_FALSE(level0.IsMade(1, 10));
    EXPECT_EQ(light.NumFlushed(), 2);
    EXPECT_EQ(Count("Making partial shadow map 2560 (0,10)"), 2);

    // Another level has nothing of its own to flush.
    vxVirtualShadowMap& level1 = *light.Maps().Level(1);
    level1.MapDepth(BucketCentre(level1, 3, 3));
    EXPECT_EQ(light.NumMade(), 103);
    EXPECT_EQ(light.NumFlushed(), 2);
    EXPECT_EQ(level1.NumRingBuckets(), 1);
    EXPECT_EQ(level0.NumRingBuckets(), 100);
}

TEST_F(vxShadowMapSceneTest, APointBehindTheOccluderIsShadowedAndOneInTheOpenIsLit)
{
    vxView const view = DownwardView(512);
    vxLightShadowMaps light;
    ASSERT_TRUE(light.Setup(&view, &scene, 0));
    LitCase const cases[] = {
        {{0.0, 0.0, 0.0}, 0.0f},  {{0.5, 0.01, -0.5}, 0.0f}, {{6.0, 0.0, 6.0}, 1.0f},
        {{-4.0, 0.0, 3.0}, 1.0f}, {{0.0, 5.5, 0.0}, 1.0f},   {{0.3, 5.0, 0.3}, 1.0f},
        {{-0.3, 2.0, 0.2}, 0.0f},
    };
    ExpectTransmissions(light, cases);
    // Only the buckets around the looked-up points were filled.
    EXPECT_LE(light.NumMade(), 7 * 4);
}

TEST_F(vxShadowMapSceneTest, APointTheMapCannotProjectIsLeftToTheCaller)
{
    vxView const view = DownwardView(256);
    vxLightShadowMaps light;
    ASSERT_TRUE(light.Setup(&view, &scene, 0));
    vxVector const unseen[] = {{0.0, 12.0, 0.0}, {0.0, 10.0, 0.0}, {30.0, 0.0, 0.0}, {0.0, 0.0, -10.0}};
    for (vxVector const& p : unseen)
    {
        vxFCol t(0.25f, 0.5f, 0.75f);
        EXPECT_EQ(light.Transmission(p, vxVector(0.1, 0.1, 0.1), t), 0) << p.ToString();
        EXPECT_EQ(t.r, 0.25f);
        EXPECT_EQ(t.g, 0.5f);
        EXPECT_EQ(t.b, 0.75f);
    }
    EXPECT_EQ(light.NumMade(), 0);
}

TEST(vxShadowMapTest, TheFootprintPicksTheLevel)
{
    vxMultiShadowMap maps;
    ASSERT_EQ(maps.Init(DownwardView(512), 512, 512, 256, 256, nullptr), 1);
    // At the ground one map pixel of level 0 spans 20 / 512 units.
    double const pixel = 20.0 / 512.0;
    struct Case
    {
        double pixels;
        int level;
    };
    Case const cases[] = {{0.0, 0}, {1.0, 0}, {1.3, 0}, {1.5, 1}, {2.0, 1}, {4.0, 2}, {16.0, 4}, {1000.0, 5}};
    for (Case const& c : cases)
    {
        double const side = c.pixels * pixel / std::sqrt(2.0);
        EXPECT_EQ(maps.ChooseLevel(vxVector(1.0, 0.0, 1.0), vxVector(side, 0.0, side)), c.level) << c.pixels;
    }
    EXPECT_EQ(maps.ChooseLevel(vxVector(0.0, 20.0, 0.0), vxVector(1.0, 1.0, 1.0)), -1);
}

TEST_F(vxShadowMapSceneTest, LookupsRepeatWhateverCameBeforeAndWhicheverThreadFilled)
{
    vxView const view = DownwardView(128);
    std::vector<vxVector> points;
    for (int i = 0; i < 40; ++i)
        points.emplace_back(1.5 + 0.025 * i, 0.0, 0.3);
    auto run = [&](int slot, bool reversed)
    {
        vxLightShadowMaps light;
        EXPECT_TRUE(light.Setup(&view, &scene, slot));
        std::vector<float> out(points.size(), -1.0f);
        for (std::size_t k = 0; k < points.size(); ++k)
        {
            std::size_t const i = reversed ? points.size() - 1 - k : k;
            vxFCol t;
            EXPECT_EQ(light.Transmission(points[i], vxVector(0.0, 0.0, 0.0), t), 1);
            out[i] = t.r;
        }
        return out;
    };
    std::vector<float> const first = run(0, false);
    EXPECT_EQ(run(7, true), first);
    // The edge of the occluder is filtered: some points are partly lit.
    int partial = 0;
    for (float f : first)
        partial += f > 0.0f && f < 1.0f ? 1 : 0;
    EXPECT_GT(partial, 0);
}

TEST_F(vxShadowMapSceneTest, TilesHoldTheInverseDepthOfTheNearestSurface)
{
    vxView const view = DownwardView(64);
    vxFloatMap tile;
    ASSERT_EQ(tile.Init(30, 30, 4, 4), 1);
    vxCastShadowDepths(view, &scene, nullptr, 3, tile);
    // Over the occluder at 5 below the light.
    EXPECT_NEAR(*tile.FPixelRaw(1, 1), 0.2f, 1e-6f);
    ASSERT_EQ(tile.Init(0, 0, 2, 2), 1);
    vxCastShadowDepths(view, &scene, nullptr, 3, tile);
    EXPECT_NEAR(*tile.FPixelRaw(0, 0), 0.1f, 1e-6f);

    vxScene empty;
    empty.PrepForRender();
    vxCastShadowDepths(view, &empty, nullptr, 3, tile);
    EXPECT_EQ(*tile.FPixelRaw(0, 0), 0.0f);
}

TEST(vxShadowMapTest, TheSingleImageMapInterpolatesAndReadsUnfilledAsOpen)
{
    vxShadowMap map;
    ASSERT_EQ(map.Init(DownwardView(64), 15.6, 8.4), 1);
    EXPECT_EQ(map.Width(), 16);
    EXPECT_EQ(map.Height(), 8);
    EXPECT_DOUBLE_EQ(map.MapDepth(vxVector(3.0, 3.0, 1.0)), 1e12);
    map.Map().Fill(0.5f);
    *map.Map().FPixelRaw(1, 0) = 0.25f;
    // Halfway between pixels 0 and 1 of the bottom row.
    EXPECT_DOUBLE_EQ(map.MapDepth(vxVector(1.0, 0.5, 1.0)), 1.0 / 0.375);
    EXPECT_DOUBLE_EQ(map.MapDepth(vxVector(1e9, 1e9, 1.0)), 2.0);
    // Everything the view sees lies at depth 2; the ground at 10 is behind it.
    EXPECT_EQ(map.Intensity(vxVector(0.0, 0.0, 0.0), 1.0).r, 0.0f);
    EXPECT_EQ(map.Intensity(vxVector(0.0, 9.0, 0.0), 1.0).r, 1.0f);
    EXPECT_EQ(map.Init(DownwardView(64), 0.0, 8.0), 0);
}

TEST(vxShadowMapTest, GroupsCastShadowsThroughTheirOwnTransformsWhenTheyCastAtAll)
{
    vxScene moved;
    AddSquare(moved, 5.0, 1.0);
    moved.SetTransform(vxTranslate(vxVector(3.0, 0.0, 3.0)));
    vxScene hidden;
    AddSquare(hidden, 5.0, 1.0);
    hidden.SetTransform(vxTranslate(vxVector(-2.0, 0.0, 1.5)));
    hidden.SetCastsShadows(false);
    vxScene top;
    AddSquare(top, 0.0, 20.0);
    ASSERT_EQ(top.AddScene(&moved), 1);
    ASSERT_EQ(top.AddScene(&hidden), 1);
    top.PrepForRender();

    ::testing::internal::CaptureStdout();
    vxView const view = DownwardView(256);
    vxLightShadowMaps light;
    ASSERT_TRUE(light.Setup(&view, &top, 0));
    LitCase const cases[] = {{{6.0, 0.0, 6.0}, 0.0f}, {{0.0, 0.0, 0.0}, 1.0f}, {{-4.0, 0.0, 3.0}, 1.0f}};
    ExpectTransmissions(light, cases);
    ::testing::internal::GetCapturedStdout();
}

TEST_F(vxShadowMapSceneTest, AHemisphericalViewShadowsWhatLiesBehindAnOccluder)
{
    // Looking straight down from above the occluder, seeing the whole half space below.
    vxView view;
    view.Init(vxVector(0.0, 10.0, 0.0), 0.0, -kPi / 2.0, 0.0, 256, 256, 0.5, 0.5, vxProjectionHemispherical);
    vxLightShadowMaps light;
    ASSERT_TRUE(light.Setup(&view, &scene, 0));
    // The open points lie far off the view's axis too, where a perspective map would not reach.
    LitCase const cases[] = {
        {{0.0, 0.0, 0.0}, 0.0f}, {{0.4, 0.0, -0.5}, 0.0f}, {{-0.3, 2.0, 0.2}, 0.0f},
        {{6.0, 0.0, 6.0}, 1.0f}, {{-4.0, 0.0, 3.0}, 1.0f}, {{15.0, 0.0, -15.0}, 1.0f},
        {{0.0, 5.5, 0.0}, 1.0f},
    };
    ExpectTransmissions(light, cases);
}

TEST(vxShadowMapTest, HemisphericalTilesHoldTheDepthAlongEachPixelsDirection)
{
    // A wall facing the view 4 in front of it, and off the axis, below and to one side, a square
    // facing it 2 in front.
    vxScene scene;
    vxAddTestTriangle(scene, vxVector(-50.0, -50.0, 4.0), vxVector(50.0, -50.0, 4.0),
                      vxVector(0.0, 50.0, 4.0));
    vxVector const centre(1.2, -0.8, 2.0);
    vxAddTestTriangle(scene, centre + vxVector(-0.3, -0.3, 0.0), centre + vxVector(0.3, -0.3, 0.0),
                      centre + vxVector(0.3, 0.3, 0.0));
    vxAddTestTriangle(scene, centre + vxVector(-0.3, -0.3, 0.0), centre + vxVector(0.3, 0.3, 0.0),
                      centre + vxVector(-0.3, 0.3, 0.0));
    scene.PrepForRender();
    vxView view;
    view.Init(vxVector(0.0, 0.0, 0.0), 0.0, 0.0, 0.0, 64, 32, 1.0, 1.0, vxProjectionHemispherical);
    vxFloatMap tile;
    ASSERT_EQ(tile.Init(0, 0, 64, 32), 1);
    vxCastShadowDepths(view, &scene, nullptr, 0, tile);

    // The square is seen where the view projects it, at its view-space depth.
    vxVector v(0.0, 0.0, 0.0);
    vxVector screen(0.0, 0.0, 0.0);
    view.WPos2SPos(&centre, &v, &screen, 1);
    int const px = int(screen.x);
    int const py = int(screen.y);
    ASSERT_TRUE(px > 32 && px < 48 && py >= 0 && py < 32) << screen.ToString();
    EXPECT_NEAR(*tile.FPixelRaw(px, py), 0.5f, 1e-5f);
    // Every other direction that meets the wall meets it at view-space depth 4. Beyond a quarter turn of
    // azimuth (the outer quarters of this image, twice as wide as high) there is no direction.
    for (int x : {22, 27, 31, 32, 36, 41})
        for (int y : {8, 16, 24})
        {
            if (std::abs(x - px) > 2 || std::abs(y - py) > 2)
            {
                EXPECT_NEAR(*tile.FPixelRaw(x, y), 0.25f, 1e-5f) << x << "," << y;
            }
        }
    for (int x : {0, 10, 15, 48, 55, 63})
        EXPECT_EQ(*tile.FPixelRaw(x, 16), 0.0f) << x;
}

namespace
{
// Lifts the band -6 <= x <= -2 of what it displaces by 2 straight up, with ramps a unit wide on either
// side, and leaves the rest (the corners of the plane among it) where it is.
class vxBandLiftShader : public vxGeometryShader
{
public:
    long Displace(vxRenderState& state) override
    {
        double const x = state.positionInGeometry.x;
        state.position.y += 2.0 * std::clamp(x + 7.0, 0.0, 1.0) * std::clamp(-1.0 - x, 0.0, 1.0);
        return 1;
    }
    bool HasDisplacement() override { return true; }
};

// A ground plane of side 20 that displaces into the raised band, in a group that subdivides, and two
// plain squares of side 2 at height 6 over (3, 3) and (3, -3), of which only the first casts shadows.
// A camera high above makes the subdivision fine enough to show the band.
class vxShadowMapDisplacedTest : public ::testing::Test
{
protected:
    vxShadowMapDisplacedTest()
    {
        scene.Init();
        int const ground = scene.BeginGroup();
        scene.GetPGroup(ground)->Scene()->SetAllowsTriSubdivision(true);
        uint32_t const lifted = scene.AddMaterial(vxMaterial(&lift, nullptr, nullptr, 1.0f));
        scene.AddPolyPlane(vxVector(-10.0, 0.0, -10.0), vxVector(20.0, 0.0, 0.0), vxVector(0.0, 0.0, 20.0),
                           lifted);
        scene.EndGroup();
        for (double z : {3.0, -3.0})
        {
            int const index = scene.BeginGroup();
            vxScene* group = scene.GetPGroup(index)->Scene();
            group->SetAllowsTriSubdivision(false);
            group->SetCastsShadows(z > 0.0);
            uint32_t const plain = scene.AddMaterial(vxMaterial(nullptr, nullptr, nullptr, 0.0f));
            scene.AddPolyPlane(vxVector(2.0, 6.0, z - 1.0), vxVector(2.0, 0.0, 0.0), vxVector(0.0, 0.0, 2.0),
                               plain);
            scene.EndGroup();
        }
        scene.PrepForRender();

        camera.Init(vxVector(0.0, 30.0, 0.0), 0.0, -kPi / 2.0, 0.0, 160, 160, 0.5, 0.5,
                    vxProjectionPerspective);
        vxDoDlgBoxes = 0;
        ::testing::internal::CaptureStdout();
        initialised = render.Init(vxRenderContext::FinalRender, nullptr, &scene, &camera, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, true, 1, false, false, false, 2, 0.0f, 0, false,
                                  0, 1, 0, 1.0, 1, 1, 64, false);
        ::testing::internal::GetCapturedStdout();
        vxDoDlgBoxes = 1;
        state = MakeState();
    }

    // A render thread's state, set as the render sets it.
    std::unique_ptr<vxRenderState> MakeState()
    {
        auto made = std::make_unique<vxRenderState>(&render);
        made->Init(true);
        made->footprintPerDistance = 0.01;
        made->doRayTracedShadows = 0;
        return made;
    }

    vxBandLiftShader lift;
    vxScene scene;
    vxView camera;
    vxRender render;
    int initialised = 0;
    std::unique_ptr<vxRenderState> state;
};

// The tiles of a map of DownwardView(64) across the band's edges (at the band's height, screen x 8 and
// 24), and one over the flat ground.
struct vxTileRect
{
    int x, y, w, h;
};
vxTileRect const kTiles[] = {{4, 28, 8, 6}, {20, 30, 14, 6}, {44, 10, 6, 6}};

std::vector<float> TilePixels(vxFloatMap const& tile)
{
    std::vector<float> pixels;
    for (int y = 0; y < tile.Height(); ++y)
        for (int x = 0; x < tile.Width(); ++x)
            pixels.push_back(*tile.FPixelRaw(x, y));
    return pixels;
}

// The tiles filled through state in the given order, listed in the order of kTiles.
std::vector<std::vector<float>> FillTiles(vxScene* scene, vxRenderState& state, std::vector<int> const& order)
{
    vxView const view = DownwardView(64);
    std::vector<std::vector<float>> out(std::size(kTiles));
    for (int i : order)
    {
        vxFloatMap tile;
        if (tile.Init(kTiles[i].x, kTiles[i].y, kTiles[i].w, kTiles[i].h) != 1)
            return {};
        vxCastShadowDepths(view, scene, &state, state.Thread(), tile);
        out[std::size_t(i)] = TilePixels(tile);
    }
    return out;
}
} // namespace

TEST_F(vxShadowMapDisplacedTest, DisplacedSurfacesShadowAsTheRayTracerSeesThem)
{
    ASSERT_EQ(initialised, 1);
    vxView lightView = DownwardView(128);
    vxLight light;
    light.AttachView(&lightView);
    vxLightShadowMaps maps;
    ASSERT_TRUE(maps.Setup(state.get(), &light));
    state->depth = 3;
    state->position = vxVector(7.0, 8.0, 9.0);
    vxRand unseeded = vxGlobalRand;
    // Under the band, and in the open: beside it, over it, and over where a flat base would have
    // put it. Of the two squares only the one that casts shadows shadows what lies behind it.
    LitCase const cases[] = {
        {{-4.0, 1.0, 0.0}, 0.0f}, {{-4.5, 0.5, 6.0}, 0.0f}, {{-3.0, 1.5, -7.0}, 0.0f},
        {{4.0, 1.0, 0.0}, 1.0f},  {{-4.0, 2.5, 0.0}, 1.0f}, {{-8.5, 1.0, 2.0}, 1.0f},
        {{6.0, 2.0, 6.0}, 0.0f},  {{6.0, 2.0, -6.0}, 1.0f},
    };
    ExpectTransmissions(maps, cases);
    EXPECT_GT(maps.NumMade(), 0);
    // The shading point's state is as it was, and the global generator was neither drawn from nor
    // re-seeded.
    EXPECT_EQ(state->depth, 3);
    EXPECT_EQ(state->position, vxVector(7.0, 8.0, 9.0));
    EXPECT_EQ(vxGlobalRand.Int(), unseeded.Int());
    // The ray tracer's own shadow rays agree.
    for (LitCase const& c : cases)
    {
        vxIntersection isect;
        vxFCol const opacity = state->TraceOpacity(c.position, lightView.Pos(), 0, 1, 0, isect, 0);
        EXPECT_FLOAT_EQ(1.0f - opacity.r, c.expected) << c.position.ToString();
    }
}

TEST_F(vxShadowMapDisplacedTest, ATileIsTheSameWhicheverThreadOrOrderFillsIt)
{
    ASSERT_EQ(initialised, 1);
    std::vector<std::vector<float>> const first = FillTiles(&scene, *state, {0, 1, 2});
    ASSERT_EQ(first.size(), std::size(kTiles));
    // The tiles over the band's edges see the band, 8 below the light, as well as the ground at 10.
    for (int i : {0, 1})
    {
        auto const& pixels = first[std::size_t(i)];
        EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](float f) { return f > 1.0f / 8.25f; })) << i;
        EXPECT_TRUE(
            std::any_of(pixels.begin(), pixels.end(), [](float f) { return f > 0.0f && f < 1.0f / 9.75f; }))
            << i;
    }

    // Another thread, whose caches have served other rays first, fills them the other way round.
    std::vector<std::vector<float>> other;
    int otherSlot = -1;
    std::thread worker(
        [&]
        {
            std::unique_ptr<vxRenderState> mine = MakeState();
            otherSlot = mine->Thread();
            for (double x = -9.0; x < 9.0; x += 0.7)
            {
                vxIntersection isect;
                mine->TraceOpacity(vxVector(x, 9.0, 0.3 * x), vxVector(x + 0.1, -1.0, 0.3 * x), 0, 1, 0,
                                   isect, 0);
            }
            other = FillTiles(&scene, *mine, {2, 1, 0});
        });
    worker.join();
    EXPECT_NE(otherSlot, state->Thread());
    EXPECT_EQ(other, first);

    // The first thread again, its caches warm, from a deeper shading point of another pass.
    state->depth = 5;
    state->pathLength = 12.0;
    state->rasterisedPass = 1;
    EXPECT_EQ(FillTiles(&scene, *state, {1, 2, 0}), first);
    EXPECT_EQ(state->depth, 5);
    EXPECT_EQ(state->rasterisedPass, 1);
}
