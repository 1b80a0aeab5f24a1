#include "vxlib/render/vxPolygonEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
constexpr float kGuard = -7777.0f;
constexpr int kPad = 64;

// A sample buffer and depth map with guard floats on both sides, so a write past either end shows.
struct Buffers
{
    int width, height, sampleFloats;
    std::vector<float> colour, depth;

    Buffers(int w, int h, int floatsPerSample = 3)
        : width(w), height(h), sampleFloats(floatsPerSample),
          colour(static_cast<std::size_t>(w * h * floatsPerSample + 2 * kPad), kGuard),
          depth(static_cast<std::size_t>(w * h + 2 * kPad), kGuard)
    {
        std::fill(colour.begin() + kPad, colour.end() - kPad, 0.0f);
        std::fill(depth.begin() + kPad, depth.end() - kPad, 0.0f);
    }
    std::span<float> Colour()
    {
        return {colour.data() + kPad, static_cast<std::size_t>(width * height * sampleFloats)};
    }
    std::span<float> Depth() { return {depth.data() + kPad, static_cast<std::size_t>(width * height)}; }
    float DepthAt(int c, int r) const { return depth[static_cast<std::size_t>(kPad + r * width + c)]; }
    float ColourAt(int c, int r, int k) const
    {
        return colour[static_cast<std::size_t>(kPad + (r * width + c) * sampleFloats + k)];
    }
    bool GuardsIntact() const
    {
        auto intact = [](const std::vector<float>& v)
        {
            return std::all_of(v.begin(), v.begin() + kPad, [](float f) { return f == kGuard; }) &&
                   std::all_of(v.end() - kPad, v.end(), [](float f) { return f == kGuard; });
        };
        return intact(colour) && intact(depth);
    }
    int Written() const
    {
        int n = 0;
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                n += DepthAt(c, r) != 0.0f;
        return n;
    }
};

vxTimePolygon Polygon(float x0, float y0, float x1, float y1, float x2, float y2, float z = 1.0f)
{
    vxTimePolygon p{};
    p.corners[0] = vxFVector(x0, y0, z);
    p.corners[1] = vxFVector(x1, y1, z);
    p.corners[2] = vxFVector(x2, y2, z);
    p.colour = vxFVector(0.25f, 0.5f, 0.75f);
    p.second = vxFVector(1.0f, 1.0f, 1.0f);
    return p;
}

bool Inside(const vxTimePolygon& p, double x, double y)
{
    auto side = [&](int a, int b)
    {
        const vxFVector& A = p.corners[a];
        const vxFVector& B = p.corners[b];
        return (B.x - A.x) * (y - A.y) - (B.y - A.y) * (x - A.x);
    };
    double const s0 = side(0, 1), s1 = side(1, 2), s2 = side(2, 0);
    return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}
// Uniform floats in [0, 1) from a fixed seed.
struct UnitRandom
{
    uint32_t seed;
    float operator()()
    {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    }
};

// Depths of 0 (nothing drawn) at about a third of the samples, random elsewhere.
void ScatterDepths(Buffers& b, UnitRandom& next)
{
    for (int r = 0; r < b.height; ++r)
        for (int c = 0; c < b.width; ++c)
            b.depth[static_cast<std::size_t>(kPad + r * b.width + c)] = next() < 0.3f ? 0.0f : next();
}
} // namespace

TEST(vxPolygonEngineTest, SetupRefusesUnsafeBuffersAndSampleCounts)
{
    struct Case
    {
        int sampleBytes, width, height, sX, sY;
        std::size_t colourFloats, depthFloats;
        long expected;
    } const cases[] = {
        {12, 4, 4, 1, 1, 48, 16, 1},   {24, 4, 4, 2, 2, 96, 16, 1},    {12, 4, 4, 32, 32, 48, 16, 1},
        {12, 4, 4, 33, 32, 48, 16, 0}, {12, 4, 4, 1025, 1, 48, 16, 0}, {12, 4, 4, 0, 1, 48, 16, 0},
        {12, 4, 4, 1, -3, 48, 16, 0},  {12, 4, 4, 1, 1, 47, 16, 0},    {12, 4, 4, 1, 1, 48, 15, 0},
        {24, 4, 4, 1, 1, 48, 16, 0},   {8, 4, 4, 1, 1, 48, 16, 0},     {16, 4, 4, 1, 1, 64, 16, 0},
        {12, -1, 4, 1, 1, 48, 16, 0},  {12, 0, 0, 1, 1, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<float> colour(c.colourFloats), depth(c.depthFloats);
        vxPolygonEngine engine;
        EXPECT_EQ(engine.Setup(colour, c.sampleBytes, depth, 0, 0, c.width, c.height, c.sX, c.sY), c.expected)
            << c.sampleBytes << " " << c.width << "x" << c.height << " " << c.sX << "x" << c.sY;
        EXPECT_EQ(engine.Ready(), c.expected == 1);
    }
}

// A refused Setup leaves an engine that was ready with nothing to test, whatever its samples were; set up
// again, with another sample count, it tests again.
TEST(vxPolygonEngineTest, RefusedSetupLeavesNothingToTest)
{
    vxTimePolygon const p = Polygon(1, 1, 9, 2, 4, 8, 0.5f);
    for (auto [before, after] : {std::pair{1, 3}, std::pair{3, 1}})
    {
        Buffers b(12, 10);
        vxPolygonEngine engine;
        ASSERT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), 0, 0, 12, 10, before, before), 1);
        EXPECT_EQ(engine.TestStill(p.corners), 0) << before;
        EXPECT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), 0, 0, 12, 10, 0, 1), 0);
        EXPECT_EQ(engine.TestStill(p.corners), 1) << before;
        vxPolygonEngine::KeptStore store;
        EXPECT_FALSE(engine.DrawKeptDepths(store, nullptr)) << before;
        EXPECT_EQ(b.Written(), 0) << before;
        ASSERT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), 0, 0, 12, 10, after, after), 1);
        EXPECT_EQ(engine.TestStill(p.corners), 0) << after;
        EXPECT_TRUE(engine.DrawKeptDepths(store, nullptr)) << after;
        EXPECT_GT(store.count, 0u) << after;
    }
}

TEST(vxPolygonEngineTest, SampleOrderIsAFixedPermutationAndTimeOffsetsStayInTheirSlots)
{
    for (int s : {1, 2, 3, 5, 32})
    {
        Buffers b(1, 1);
        vxPolygonEngine engine, again;
        ASSERT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), 0, 0, 1, 1, s, s), 1);
        ASSERT_EQ(again.Setup(b.Colour(), 12, b.Depth(), 5, 9, 1, 1, s, s), 1);
        int const n = s * s;
        std::vector<int> order;
        for (int k = 0; k < n; ++k)
        {
            order.push_back(engine.SampleOrder(k));
            EXPECT_EQ(engine.SampleOrder(k), again.SampleOrder(k));
        }
        std::sort(order.begin(), order.end());
        for (int k = 0; k < n; ++k)
            ASSERT_EQ(order[static_cast<std::size_t>(k)], k) << "not a permutation for " << s;
        for (int i = 0; i < vxPolygonEngine::kMaxSlots; ++i)
        {
            ASSERT_GE(engine.TimeOffset(i), i + 0.25f);
            ASSERT_LE(engine.TimeOffset(i), i + 0.75f);
            ASSERT_EQ(engine.TimeOffset(i), again.TimeOffset(i));
        }
    }
}

TEST(vxPolygonEngineTest, MakePolygonsInterpolatesEachSlotAndReordersCorners)
{
    for (int s : {1, 3})
    {
        Buffers b(1, 1);
        vxPolygonEngine engine;
        ASSERT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), 0, 0, 1, 1, s, s), 1);
        vxFVector const open[3] = {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}};
        vxFVector const close[3] = {{100, 0, 1}, {110, 0, 2}, {100, 10, 3}};
        std::vector<vxTimePolygon> const p = engine.MakePolygons(open, close);
        int const n = s * s;
        ASSERT_EQ(p.size(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
        {
            float const t = engine.TimeOffset(i) / n;
            EXPECT_GT(t, 0.0f);
            EXPECT_LT(t, 1.0f);
            const vxTimePolygon& q = p[static_cast<std::size_t>(i)];
            EXPECT_FLOAT_EQ(q.corners[0].x, 100.0f * t);
            EXPECT_FLOAT_EQ(q.corners[1].x, 100.0f * t);
            EXPECT_FLOAT_EQ(q.corners[1].y, 10.0f); // corner 2 second
            EXPECT_FLOAT_EQ(q.corners[1].z, 3.0f);
            EXPECT_FLOAT_EQ(q.corners[2].x, 10.0f + 100.0f * t);
            EXPECT_FLOAT_EQ(q.corners[2].z, 2.0f);
        }
        if (s == 1)
        {
            EXPECT_GT(engine.TimeOffset(0), 0.25f);
            EXPECT_LT(engine.TimeOffset(0), 0.75f);
        }
    }
}

// Every sample whose centre lies inside is drawn; nothing outside the polygon's floored bounds or
// the buffer is written, however far the polygon reaches past the buffer, from corners near the greatest
// floats too, with an edge of them nearly flat or flat, which only the least height an edge is given
// keeps finite. In any order of the corners; without two corners on one row the order cannot change a sample.
TEST(vxPolygonEngineTest, CoversInteriorAndStaysInsideBoundsAndBuffer)
{
    struct Case
    {
        float x0, y0, x1, y1, x2, y2;
        int minWritten;
    } const cases[] = {
        {1.0f, 1.0f, 9.0f, 2.0f, 3.0f, 8.0f, 20},
        {0.2f, 0.2f, 11.8f, 0.3f, 6.0f, 9.7f, 40},
        {-50.0f, -50.0f, 60.0f, -40.0f, 5.0f, 80.0f, 60},
        {-3.0f, 4.0f, 2.0f, 5.0f, -1.0f, 14.0f, 2},
        {20.0f, 1.0f, 30.0f, 2.0f, 25.0f, 9.0f, 0},
        {1.0f, -9.0f, 9.0f, -8.0f, 5.0f, -1.0f, 0},
        {2.1f, 3.2f, 2.4f, 3.3f, 2.2f, 3.6f, 1},
        {1e30f, 1e30f, -1e30f, 1e30f, 0.0f, -1e30f, 60},
        {3.0f, 5.1f, 9.0f, 5.2f, 6.0f, 5.9f, 1},
        {1.0f, 2.0f, 10.0f, 2.0f, 4.0f, 9.0f, 20},
        {2.0f, 1.5f, 7.0f, 8.5f, 11.0f, 8.5f, 15},
        {9.5f, 0.5f, 1.5f, 4.5f, 6.5f, 9.5f, 20},
        {-3e38f, -3e38f, 3e38f, 3e37f, -3e37f, 3e38f, 120},
        {-3e38f, 4.2f, 3e38f, 4.2001f, 0.0f, 3e38f, 60},
        {-3e38f, 4.2f, 3e38f, 4.2f, 0.0f, 3e38f, 60},
    };
    int const orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const Case& c : cases)
    {
        float const xs[3] = {c.x0, c.x1, c.x2}, ys[3] = {c.y0, c.y1, c.y2};
        bool const onOneRow = c.y0 == c.y1 || c.y1 == c.y2 || c.y0 == c.y2;
        std::vector<float> firstDepths;
        for (const auto& o : orders)
        {
            Buffers b(12, 10);
            vxPolygonEngine engine;
            ASSERT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), 0, 0, 12, 10, 1, 1), 1);
            vxTimePolygon p = Polygon(xs[o[0]], ys[o[0]], xs[o[1]], ys[o[1]], xs[o[2]], ys[o[2]]);
            for (int k = 0; k < 3; ++k)
                p.corners[k].z = 0.25f + 0.25f * float(o[k]); // each corner keeps its depth
            EXPECT_EQ(engine.ScanPolygon(p, vxPolygonEngine::kWriteAll, nullptr), 1);
            EXPECT_TRUE(b.GuardsIntact());
            EXPECT_GE(b.Written(), c.minWritten) << c.x0 << "," << c.y0;
            double const xMin = std::floor(std::min({c.x0, c.x1, c.x2}));
            double const xMax = std::floor(std::max({c.x0, c.x1, c.x2}));
            double const yMin = std::floor(std::min({c.y0, c.y1, c.y2}));
            double const yMax = std::floor(std::max({c.y0, c.y1, c.y2}));
            for (int r = 0; r < 10; ++r)
                for (int col = 0; col < 12; ++col)
                {
                    bool const written = b.DepthAt(col, r) != 0.0f;
                    if (Inside(p, col + 0.5, r + 0.5))
                    {
                        EXPECT_TRUE(written) << "hole at " << col << "," << r;
                    }
                    if (written)
                    {
                        EXPECT_TRUE(col >= xMin && col <= xMax && r >= yMin && r <= yMax) << col << "," << r;
                        EXPECT_EQ(b.ColourAt(col, r, 1), 0.5f);
                    }
                }
            if (firstDepths.empty())
                firstDepths = b.depth;
            else if (!onOneRow)
                EXPECT_EQ(b.depth, firstDepths) << c.x0 << "," << c.y0 << " order " << o[0] << o[1] << o[2];
        }
    }
}

TEST(vxPolygonEngineTest, RefusesNonFiniteAndZeroAreaPolygonsWithoutWriting)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const inf = std::numeric_limits<float>::infinity();
    vxTimePolygon const cases[] = {
        Polygon(nan, 1, 8, 1, 4, 8),  Polygon(1, 1, 8, inf, 4, 8), Polygon(1, 1, 8, 1, 4, 8, nan),
        Polygon(1, 1, 5, 5, 9, 9),    Polygon(2, 2, 2, 2, 2, 2),   Polygon(1, 3, 9, 3, 5, 3),
        Polygon(-inf, 1, 8, 1, 4, 8),
    };
    for (const vxTimePolygon& p : cases)
    {
        Buffers b(12, 10);
        vxPolygonEngine engine;
        ASSERT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), 0, 0, 12, 10, 1, 1), 1);
        vxSampleRect rect{1, 1, 5, 5};
        for (int mode : {0, 1, 2})
            EXPECT_EQ(engine.ScanPolygon(p, mode, &rect), 1);
        EXPECT_EQ(b.Written(), 0);
        EXPECT_TRUE(rect.Empty());
        EXPECT_TRUE(b.GuardsIntact());
    }
}

// Each of the nine coordinates alone, with the others those of a polygon that draws.
TEST(vxPolygonEngineTest, RefusesANonFiniteValueInAnyCoordinate)
{
    float const values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (int k = 0; k < 9; ++k)
        for (float value : values)
        {
            vxTimePolygon p = Polygon(1, 1, 9, 2, 4, 8, 0.5f);
            float vxFVector::*const coordinates[3] = {&vxFVector::x, &vxFVector::y, &vxFVector::z};
            p.corners[k / 3].*coordinates[k % 3] = value;
            Buffers b(12, 10);
            vxPolygonEngine engine;
            ASSERT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), 0, 0, 12, 10, 1, 1), 1);
            for (int mode : {0, 1, 2, 3})
            {
                vxSampleRect rect{1, 1, 5, 5};
                EXPECT_EQ(engine.ScanPolygon(p, mode, &rect), 1) << k << " " << value << " " << mode;
                EXPECT_TRUE(rect.Empty());
            }
            // The still test finds it hidden and keeps nothing to draw, whatever a test before it kept.
            EXPECT_EQ(engine.TestStill(Polygon(1, 1, 9, 2, 4, 8, 0.5f).corners), 0);
            EXPECT_EQ(engine.TestStill(p.corners), 1) << k << " " << value;
            vxPolygonEngine::KeptStore store;
            vxSampleRect kept{1, 1, 5, 5};
            EXPECT_TRUE(engine.DrawKeptDepths(store, &kept));
            EXPECT_EQ(store.count, 0u) << k << " " << value;
            EXPECT_TRUE(kept.Empty());
            EXPECT_EQ(b.Written(), 0) << k << " " << value;
            EXPECT_TRUE(b.GuardsIntact());
        }
    // The same polygon with finite corners draws.
    Buffers b(12, 10);
    vxPolygonEngine engine;
    ASSERT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), 0, 0, 12, 10, 1, 1), 1);
    EXPECT_EQ(engine.TestStill(Polygon(1, 1, 9, 2, 4, 8, 0.5f).corners), 0);
    EXPECT_EQ(engine.ScanPolygon(Polygon(1, 1, 9, 2, 4, 8, 0.5f), 0, nullptr), 1);
    EXPECT_GT(b.Written(), 0);
}

TEST(vxPolygonEngineTest, DepthTestKeepsTheNearerAndTestModeWritesNothing)
{
    Buffers b(8, 8, 6);
    vxPolygonEngine engine;
    ASSERT_EQ(engine.Setup(b.Colour(), 24, b.Depth(), 0, 0, 8, 8, 1, 1), 1);
    vxTimePolygon near = Polygon(-20, -20, 40, -20, -20, 40, 0.5f);
    vxTimePolygon far = Polygon(-20, -20, 40, -20, -20, 40, 0.25f);
    far.colour = vxFVector(9, 9, 9);

    EXPECT_EQ(engine.ScanPolygon(near, vxPolygonEngine::kTest, nullptr), 0);
    EXPECT_EQ(b.Written(), 0);
    EXPECT_EQ(engine.ScanPolygon(near, vxPolygonEngine::kDepthTest, nullptr), 1);
    EXPECT_EQ(b.Written(), 64);
    EXPECT_EQ(b.ColourAt(3, 3, 3), 1.0f); // second triple in the second image
    EXPECT_EQ(engine.ScanPolygon(far, vxPolygonEngine::kTest, nullptr), 1);
    EXPECT_EQ(engine.ScanPolygon(far, vxPolygonEngine::kDepthTest, nullptr), 1);
    EXPECT_EQ(b.ColourAt(3, 3, 0), 0.25f);
    EXPECT_EQ(b.DepthAt(3, 3), 0.5f);
    EXPECT_EQ(engine.ScanPolygon(far, vxPolygonEngine::kWriteAll, nullptr), 1);
    EXPECT_EQ(b.ColourAt(3, 3, 0), 9.0f);
    EXPECT_EQ(b.DepthAt(3, 3), 0.25f);
    EXPECT_TRUE(b.GuardsIntact());
}

TEST(vxPolygonEngineTest, DepthIsInterpolatedWithinTheCornersRange)
{
    Buffers b(16, 16);
    vxPolygonEngine engine;
    ASSERT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), 0, 0, 16, 16, 1, 1), 1);
    vxTimePolygon p = Polygon(0, 0, 16, 0, 0, 16);
    p.corners[0].z = 1.0f;
    p.corners[1].z = 3.0f;
    p.corners[2].z = 1.0f;
    ASSERT_EQ(engine.ScanPolygon(p, vxPolygonEngine::kWriteAll, nullptr), 1);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (b.DepthAt(c, r) != 0.0f)
            {
                EXPECT_GE(b.DepthAt(c, r), 1.0f);
                EXPECT_LE(b.DepthAt(c, r), 3.0f);
            }
    EXPECT_LT(b.DepthAt(1, 8), b.DepthAt(6, 8)); // rises towards corner 1
    EXPECT_NEAR(b.DepthAt(8, 4), 1.0f + 2.0f * 8.5f / 16.0f, 0.2f);
}

// Sub-sample position k draws the polygon of slot sampleOrder[k], only into its own rows and
// columns: each slot's polygon sits in its own band of columns, so a written sample names the
// slot that drew it.
TEST(vxPolygonEngineTest, DrawGivesEachSubSamplePositionItsOwnTimeSlot)
{
    for (int s : {2, 3})
    {
        int const n = s * s;
        int const width = 8 * n;
        int const height = 4 * s;
        Buffers b(width, height);
        vxPolygonEngine engine;
        ASSERT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), 0, 0, width, height, s, s), 1);
        std::vector<vxTimePolygon> polygons;
        for (int j = 0; j < n; ++j)
            polygons.push_back(Polygon(8.0f * j + 0.5f, -100, 8.0f * j + 7.5f, -100, 8.0f * j + 4, 200));
        polygons[0].colour = vxFVector(3, 2, 1);
        vxSampleRect rect;
        EXPECT_EQ(engine.Draw(polygons, vxPolygonEngine::kWriteAll, &rect), 1);
        EXPECT_TRUE(b.GuardsIntact());
        std::vector<int> perBand(static_cast<std::size_t>(n), 0);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
            {
                if (b.DepthAt(c, r) == 0.0f)
                    continue;
                int const k = (r % s) * s + c % s;
                EXPECT_EQ(engine.SampleOrder(k), c / 8) << "sample " << c << "," << r;
                EXPECT_EQ(b.ColourAt(c, r, 0), 3.0f);
                ++perBand[static_cast<std::size_t>(c / 8)];
            }
        for (int j = 0; j < n; ++j)
            EXPECT_GT(perBand[static_cast<std::size_t>(j)], 0) << "slot " << j;
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.top, 0);
        EXPECT_EQ(rect.right, width - 1);
        EXPECT_EQ(rect.bottom, height - 1);
    }
}

TEST(vxPolygonEngineTest, ScanAtSubSamplePositionTouchesOnlyItsResidues)
{
    Buffers b(12, 12);
    vxPolygonEngine engine;
    ASSERT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), 30, 60, 12, 12, 3, 3), 1);
    engine.SetSamplePosition(2, 1);
    ASSERT_EQ(engine.ScanPolygon(Polygon(-20, 10, 130, 10, -20, 160), vxPolygonEngine::kWriteAll, nullptr),
              1);
    EXPECT_EQ(b.Written(), 16);
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(b.DepthAt(c, r) != 0.0f, r % 3 == 1 && c % 3 == 2) << c << "," << r;
}

TEST(vxPolygonEngineTest, RectanglesAreInAbsoluteSamplesAndEmptyOffTheBuffer)
{
    Buffers b(10, 10);
    vxPolygonEngine engine;
    ASSERT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), 100, 200, 10, 10, 1, 1), 1);
    std::vector<vxTimePolygon> polygons{Polygon(102.5f, 203.5f, 106.5f, 203.7f, 104, 207.2f)};
    vxSampleRect rect;
    EXPECT_EQ(engine.Draw(polygons, vxPolygonEngine::kDepthTest, &rect), 1);
    EXPECT_EQ(rect.left, 102);
    EXPECT_EQ(rect.top, 203);
    EXPECT_EQ(rect.right, 106);
    EXPECT_EQ(rect.bottom, 207);

    polygons[0] = Polygon(2.5f, 3.5f, 6.5f, 3.7f, 4, 7.2f); // far left of the buffer's origin
    EXPECT_EQ(engine.Draw(polygons, vxPolygonEngine::kDepthTest, &rect), 1);
    EXPECT_TRUE(rect.Empty());

    // Each corner in turn holds the least and the greatest x and y.
    float const xs[3] = {102.5f, 108.25f, 100.75f}, ys[3] = {203.5f, 209.75f, 201.25f};
    int const orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& ox : orders)
        for (const auto& oy : orders)
        {
            polygons[0] = Polygon(xs[ox[0]], ys[oy[0]], xs[ox[1]], ys[oy[1]], xs[ox[2]], ys[oy[2]]);
            if (engine.Draw(polygons, vxPolygonEngine::kWriteAll, &rect) != 1 || rect.Empty())
                continue; // corners on one line
            EXPECT_EQ(std::tie(rect.left, rect.top, rect.right, rect.bottom),
                      std::make_tuple(100, 201, 108, 209))
                << ox[0] << ox[1] << ox[2] << " " << oy[0] << oy[1] << oy[2];
        }

    // Too few polygons for the slots is refused.
    vxPolygonEngine nine;
    ASSERT_EQ(nine.Setup(b.Colour(), 12, b.Depth(), 100, 200, 10, 10, 3, 3), 1);
    Buffers before = b;
    EXPECT_EQ(nine.Draw(std::vector<vxTimePolygon>(8, Polygon(100, 200, 110, 200, 100, 210)),
                        vxPolygonEngine::kWriteAll, &rect),
              1);
    EXPECT_EQ(b.depth, before.depth);
}

TEST(vxPolygonEngineTest, TestModeStopsAtTheFirstVisibleSample)
{
    Buffers b(6, 6);
    vxPolygonEngine engine;
    ASSERT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), 0, 0, 6, 6, 2, 2), 1);
    std::vector<vxTimePolygon> const full(4, Polygon(-10, -10, 30, -10, -10, 30, 0.5f));
    EXPECT_EQ(engine.Draw(full, vxPolygonEngine::kTest, nullptr), 0);
    EXPECT_EQ(b.Written(), 0);
    EXPECT_EQ(engine.Draw(full, vxPolygonEngine::kDepthTest, nullptr), 1);
    EXPECT_EQ(b.Written(), 36);
    EXPECT_EQ(engine.Draw(full, vxPolygonEngine::kTest, nullptr), 1);
    std::vector<vxTimePolygon> const nearer(4, Polygon(1, 1, 2.5f, 1, 1, 2.5f, 0.75f));
    EXPECT_EQ(engine.Draw(nearer, vxPolygonEngine::kTest, nullptr), 0);
}

// A test answers 0 exactly when drawing the same polygons with the depth test would write a sample,
// for moving polygons whose time slots differ, at one and at several sub-samples a pixel.
TEST(vxPolygonEngineTest, TestModeAnswersWhetherADepthTestDrawWouldWrite)
{
    UnitRandom next{12345u};
    for (auto [sx, sy] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{2, 3}})
    {
        Buffers b(12, 10);
        ScatterDepths(b, next);
        vxPolygonEngine engine;
        ASSERT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), 3, 2, 12, 10, sx, sy), 1);
        int visible = 0;
        for (int n = 0; n < 400; ++n)
        {
            vxFVector open[3], close[3];
            float const size = n % 4 == 0 ? 6.0f : 1.5f;
            float const x = 2.0f + next() * 12.0f, y = 1.0f + next() * 10.0f;
            for (int k = 0; k < 3; ++k)
            {
                open[k] = vxFVector(x + next() * size, y + next() * size, next());
                close[k] = n % 2 ? open[k] : vxFVector(open[k].x + next(), open[k].y - next(), next());
            }
            std::vector<vxTimePolygon> polygons;
            engine.MakePolygons(open, close, polygons);
            Buffers drawn = b;
            vxPolygonEngine writer;
            ASSERT_EQ(writer.Setup(drawn.Colour(), 12, drawn.Depth(), 3, 2, 12, 10, sx, sy), 1);
            writer.Draw(polygons, vxPolygonEngine::kDepthTest, nullptr);
            bool const writes = drawn.depth != b.depth;
            visible += writes;
            EXPECT_EQ(engine.Draw(polygons, vxPolygonEngine::kTest, nullptr) == 0, writes)
                << sx << "x" << sy << " " << n;
            vxSampleRect rect;
            EXPECT_EQ(engine.Draw(polygons, vxPolygonEngine::kTest, &rect) == 0, writes)
                << sx << "x" << sy << " " << n;
        }
        EXPECT_GT(visible, 40);
        EXPECT_LT(visible, 360);
    }
}

// Only samples of the buffer count; a rectangle is covered when each of them is at least as near.
TEST(vxPolygonEngineTest, CoversAsksEverySampleOfTheRectangleInsideTheBuffer)
{
    Buffers b(8, 6);
    vxPolygonEngine engine;
    ASSERT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), 100, 50, 8, 6, 1, 1), 1);
    std::fill(b.depth.begin() + kPad, b.depth.end() - kPad, 0.5f);
    b.depth[static_cast<std::size_t>(kPad + 3 * 8 + 5)] = 0.25f; // column 5, row 3
    struct Case
    {
        int left, top, right, bottom;
        float nearest;
        bool covered;
    } const cases[] = {
        {100, 50, 107, 55, 0.5f, false},  // the far sample is in
        {100, 50, 107, 55, 0.25f, true},  // nothing nearer than a quarter can show anywhere
        {100, 50, 104, 55, 0.5f, true},   // left of it
        {106, 54, 200, 90, 0.5f, true},   // below and right of it, reaching outside the buffer
        {105, 53, 105, 53, 0.3f, false},  // the sample alone
        {0, 0, 20, 20, 1.0f, true},       // entirely outside the buffer
        {-50, -50, 300, 300, 0.4f, false} // around the whole buffer
    };
    for (Case const& c : cases)
        EXPECT_EQ(engine.Covers(c.left, c.top, c.right, c.bottom, c.nearest), c.covered)
            << c.left << "," << c.top << " " << c.nearest;
    EXPECT_TRUE(b.GuardsIntact());
}

// A single sample farther than asked, or NaN, is found wherever it lies in rows of any length, and rows
// of samples all near enough are covered however long they are.
TEST(vxPolygonEngineTest, CoversFindsOneFarSampleAnywhereInRowsOfAnyLength)
{
    constexpr int kWidth = 45, kHeight = 3;
    Buffers b(kWidth, kHeight);
    vxPolygonEngine engine;
    ASSERT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), 10, 20, kWidth, kHeight, 1, 1), 1);
    float const fars[] = {0.25f, std::numeric_limits<float>::quiet_NaN()};
    for (float const far : fars)
        for (int at = -1; at < kWidth; ++at)
        {
            std::fill(b.depth.begin() + kPad, b.depth.end() - kPad, 0.5f);
            if (at >= 0)
                b.depth[static_cast<std::size_t>(kPad + kWidth + at)] = far; // row 1
            for (int left = 0; left < kWidth; ++left)
                for (int right = left; right < kWidth; ++right)
                {
                    bool const covered = !(at >= left && at <= right);
                    ASSERT_EQ(engine.Covers(10 + left, 20, 10 + right, 22, 0.5f), covered)
                        << far << " at " << at << ", columns " << left << " to " << right;
                }
        }
    EXPECT_TRUE(b.GuardsIntact());
}

// Blocks Covers has not looked at settle nothing, not even a question of -infinity, which a NaN sample
// still fails: once a draw has begun the keeping of blocks, as before it.
TEST(vxPolygonEngineTest, CoversOfMinusInfinityStillFindsANaNSampleAfterADraw)
{
    constexpr int kSide = 20;
    Buffers b(kSide, kSide);
    std::fill(b.depth.begin() + kPad, b.depth.end() - kPad, 0.5f);
    b.depth[static_cast<std::size_t>(kPad + 17 * kSide + 17)] = std::numeric_limits<float>::quiet_NaN();
    vxPolygonEngine engine;
    ASSERT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), 0, 0, kSide, kSide, 1, 1), 1);
    float const minusInfinity = -std::numeric_limits<float>::infinity();
    for (int drawn = 0; drawn < 2; ++drawn)
    {
        if (drawn == 1)
        {
            std::vector<vxTimePolygon> const polygons{Polygon(1.0f, 1.0f, 5.0f, 1.0f, 1.0f, 5.0f, 0.9f)};
            engine.Draw(polygons, vxPolygonEngine::kDepthTest, nullptr);
        }
        EXPECT_FALSE(engine.Covers(0, 0, kSide - 1, kSide - 1, minusInfinity)) << drawn;
        EXPECT_TRUE(engine.Covers(0, 0, 15, 15, minusInfinity)) << drawn;
    }
    EXPECT_TRUE(b.GuardsIntact());
}

// Covers keeps what it finds of the buffer's blocks between questions: its answers stay those of the
// depths as they stand while the engine draws nearer depths, writes farther ones untested and is clipped
// anew, over a buffer whose sides are no whole number of blocks, for rectangles reaching past it.
TEST(vxPolygonEngineTest, CoversAnswersTheDepthsAsTheyStandThroughDrawsAndClips)
{
    constexpr int kWidth = 37, kHeight = 29, kOriginX = 5, kOriginY = 7;
    UnitRandom next{3141u};
    Buffers b(kWidth, kHeight);
    // Far samples sparse, but for lines of them within the reach of the clips' sides.
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c)
        {
            bool const line = c == 3 || c == 33 || r == 2 || r == 26;
            b.depth[static_cast<std::size_t>(kPad + r * kWidth + c)] =
                next() < (line ? 0.3f : 0.005f) ? 0.2f : 0.8f + 0.2f * next();
        }
    vxPolygonEngine engine;
    ASSERT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), kOriginX, kOriginY, kWidth, kHeight, 1, 1), 1);
    int clipLeft = 0, clipTop = 0, clipRight = kWidth - 1, clipBottom = kHeight - 1;
    int covered = 0, open = 0;
    for (int step = 0; step < 20000; ++step)
    {
        int const choice = step % 16;
        if (choice == 0)
        {
            // A new clip of columns, rows or both, as often wider as narrower.
            int const change = step / 16 % 3;
            if (change != 1)
            {
                clipLeft = int(next() * 12.0f);
                clipRight = kWidth - 1 - int(next() * 12.0f);
                engine.SetClipColumns(clipLeft, clipRight);
            }
            if (change != 0)
            {
                clipTop = int(next() * 10.0f);
                clipBottom = kHeight - 1 - int(next() * 10.0f);
                engine.SetClipRows(clipTop, clipBottom);
            }
        }
        else if (choice % 4 == 1)
        {
            // Nearer depths drawn, and once in a while farther ones written untested, between questions.
            bool const untested = choice == 5;
            float const x = next() * kWidth, y = next() * kHeight;
            float const size = untested ? 3.0f : 2.0f + next() * 14.0f;
            vxTimePolygon p =
                Polygon(kOriginX + x, kOriginY + y, kOriginX + x + size * next(), kOriginY + y + size,
                        kOriginX + x - size * next(), kOriginY + y + size * next(),
                        untested ? 0.1f + 0.3f * next() : 0.85f + 0.25f * next());
            std::vector<vxTimePolygon> const polygons{p};
            engine.Draw(polygons, untested ? vxPolygonEngine::kWriteAll : vxPolygonEngine::kDepthTest,
                        nullptr);
        }
        else
        {
            int const left = int(next() * (kWidth + 8)) - 4, top = int(next() * (kHeight + 8)) - 4;
            int const right = left + int(next() * 30.0f), bottom = top + int(next() * 24.0f);
            float const nearest = next() < 0.7f ? 0.3f + 0.45f * next() : 0.75f + 0.25f * next();
            bool expected = true;
            for (int r = std::max(top, clipTop); r <= std::min(bottom, clipBottom); ++r)
                for (int c = std::max(left, clipLeft); c <= std::min(right, clipRight); ++c)
                    expected = expected && b.DepthAt(c, r) >= nearest;
            ASSERT_EQ(
                engine.Covers(kOriginX + left, kOriginY + top, kOriginX + right, kOriginY + bottom, nearest),
                expected)
                << "step " << step << ": " << left << "," << top << " to " << right << "," << bottom;
            covered += expected;
            open += !expected;
        }
    }
    EXPECT_TRUE(b.GuardsIntact());
    EXPECT_GT(covered, 800);
    EXPECT_GT(open, 800);
}

// Engines over one buffer, each clipped to its own rectangle of columns and rows, draw what one engine
// without a clip draws there and write nothing outside it, so that they can draw one buffer together.
TEST(vxPolygonEngineTest, EnginesClippedToRectanglesDrawWhatAnUnclippedOneDrawsThere)
{
    UnitRandom next{4242u};
    int const width = 17, height = 15, originX = 4, originY = 2;
    std::vector<vxTimePolygon> shapes;
    for (int n = 0; n < 120; ++n)
    {
        // Slivers, pieces of a few samples, and pieces reaching past the buffer.
        float const size = n % 3 == 0 ? 30.0f : (n % 3 == 1 ? 0.8f : 5.0f);
        float const x = originX + next() * width, y = originY + next() * height;
        vxTimePolygon p{};
        for (vxFVector& c : p.corners)
            c = vxFVector(x + (next() - 0.5f) * size, y + (next() - 0.5f) * size, 0.05f + next());
        p.colour = vxFVector(float(n), next(), next());
        p.second = vxFVector(next(), next(), next());
        shapes.push_back(p);
    }
    struct Clip
    {
        int sx, sy, left, top, right, bottom;
    } const clips[] = {
        {1, 1, 0, 0, 16, 14}, // the whole buffer
        {1, 1, 0, 0, 7, 14},  // a left part
        {1, 1, 8, 0, 16, 14}, // the right part beside it
        {2, 2, 3, 5, 3, 9},   // one column
        {2, 2, 5, 2, 12, 11}, // inside on every side
        {3, 1, 12, 0, 40, 6}, // clamped to the buffer's right
        {1, 2, -5, 9, 4, 14}, // clamped to its left
    };
    for (Clip const& c : clips)
    {
        Buffers clipped(width, height, 6), whole(width, height, 6);
        ScatterDepths(whole, next);
        clipped.depth = whole.depth;
        Buffers const start = whole;
        vxPolygonEngine engine, reference;
        ASSERT_EQ(
            engine.Setup(clipped.Colour(), 24, clipped.Depth(), originX, originY, width, height, c.sx, c.sy),
            1);
        ASSERT_EQ(
            reference.Setup(whole.Colour(), 24, whole.Depth(), originX, originY, width, height, c.sx, c.sy),
            1);
        engine.SetClipColumns(c.left, c.right);
        engine.SetClipRows(c.top, c.bottom);
        int const left = std::max(c.left, 0), right = std::min(c.right, width - 1);
        for (std::size_t n = 0; n < shapes.size(); ++n)
        {
            // Every slot's polygon, or one for all of them.
            std::vector<vxTimePolygon> polygons(n % 2 ? std::size_t(c.sx * c.sy) : 1, shapes[n]);
            int const mode = n % 7 == 3 ? vxPolygonEngine::kWriteAll : vxPolygonEngine::kDepthTest;
            vxSampleRect rect;
            engine.Draw(polygons, mode, &rect);
            reference.Draw(polygons, mode, nullptr);
            if (!rect.Empty())
                EXPECT_TRUE(rect.left >= originX + left && rect.right <= originX + right &&
                            rect.top >= originY + c.top && rect.bottom <= originY + c.bottom)
                    << "polygon " << n;
        }
        EXPECT_TRUE(clipped.GuardsIntact());
        for (int r = 0; r < height; ++r)
            for (int col = 0; col < width; ++col)
            {
                bool const inside = col >= left && col <= right && r >= c.top && r <= c.bottom;
                Buffers const& expected = inside ? whole : start;
                EXPECT_EQ(clipped.DepthAt(col, r), expected.DepthAt(col, r)) << col << "," << r;
                for (int k = 0; k < 6; ++k)
                    EXPECT_EQ(clipped.ColourAt(col, r, k), expected.ColourAt(col, r, k)) << col << "," << r;
            }
    }
}

// A still piece gives every slot the same polygon. Drawing it must leave the buffers, the rectangle
// and the answer exactly as scanning each slot at its own sub-sample position does, for depth tests
// against a half-filled buffer, with clipped rows and an origin off the sample lattice.
TEST(vxPolygonEngineTest, StillPolygonsDrawAsEachSlotScannedAtItsOwnPosition)
{
    uint32_t seed = 777u;
    auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    struct Lattice
    {
        int sx, sy, clipTop, clipBottom;
    } const lattices[] = {{2, 2, 0, 99}, {3, 2, 3, 11}, {1, 3, 0, 99}, {4, 1, 5, 5}, {2, 3, 2, 8}};
    int const modes[] = {vxPolygonEngine::kDepthTest, vxPolygonEngine::kWriteAll, vxPolygonEngine::kTest};
    int visible = 0, hidden = 0;
    for (const Lattice& l : lattices)
        for (int n = 0; n < 300; ++n)
        {
            Buffers start(13, 14, 6);
            for (float& d : start.depth)
                d = d == kGuard ? d : (next() < 0.4f ? 0.0f : next());
            // Sizes from slivers inside one sample to polygons far past the buffer.
            float const size = n % 5 == 0 ? 40.0f : (n % 5 == 1 ? 0.7f : 5.0f);
            float const x = 7.0f + (next() - 0.5f) * 20.0f, y = 4.0f + (next() - 0.5f) * 20.0f;
            vxTimePolygon const shape = Polygon(x, y, x + (next() - 0.3f) * size, y + next() * size,
                                                x + next() * size, y + (next() - 0.6f) * size, next());
            std::vector<vxTimePolygon> polygons(static_cast<std::size_t>(l.sx * l.sy), shape);
            for (std::size_t k = 0; k < polygons.size(); ++k)
                polygons[k].colour = vxFVector(float(k + 1), 0.5f, 0.25f); // only slot 0's is drawn
            for (int mode : modes)
            {
                Buffers drawn = start, scanned = start;
                vxPolygonEngine engine, reference;
                ASSERT_EQ(engine.Setup(drawn.Colour(), 24, drawn.Depth(), 5, 3, 13, 14, l.sx, l.sy), 1);
                ASSERT_EQ(reference.Setup(scanned.Colour(), 24, scanned.Depth(), 5, 3, 13, 14, l.sx, l.sy),
                          1);
                engine.SetClipRows(l.clipTop, l.clipBottom);
                reference.SetClipRows(l.clipTop, l.clipBottom);
                vxSampleRect rect, expectedRect;
                int const answer = engine.Draw(polygons, mode, &rect);
                int expected = 1;
                vxTimePolygon slot = shape;
                slot.colour = polygons[0].colour;
                for (int sy = 0; sy < l.sy; ++sy)
                    for (int sx = 0; sx < l.sx; ++sx)
                    {
                        reference.SetSamplePosition(sx, sy);
                        vxSampleRect covered;
                        if (reference.ScanPolygon(slot, mode, &covered) == 0)
                            expected = 0;
                        expectedRect.Unite(covered);
                    }
                EXPECT_EQ(answer, expected) << l.sx << "x" << l.sy << " " << n << " mode " << mode;
                EXPECT_EQ(engine.Draw(polygons, mode, nullptr),
                          mode == vxPolygonEngine::kTest ? expected : 1);
                // One polygon stands for every slot.
                Buffers single = start;
                vxPolygonEngine alone;
                ASSERT_EQ(alone.Setup(single.Colour(), 24, single.Depth(), 5, 3, 13, 14, l.sx, l.sy), 1);
                alone.SetClipRows(l.clipTop, l.clipBottom);
                vxSampleRect singleRect;
                EXPECT_EQ(alone.Draw(std::span(polygons).first(1), mode, &singleRect), expected);
                EXPECT_EQ(single.depth, scanned.depth);
                EXPECT_EQ(single.colour, scanned.colour);
                EXPECT_EQ(singleRect.Empty(), expectedRect.Empty());
                if (!singleRect.Empty())
                    EXPECT_EQ(std::tie(singleRect.left, singleRect.top, singleRect.right, singleRect.bottom),
                              std::tie(expectedRect.left, expectedRect.top, expectedRect.right,
                                       expectedRect.bottom));
                EXPECT_EQ(drawn.depth, scanned.depth) << l.sx << "x" << l.sy << " " << n << " mode " << mode;
                EXPECT_EQ(drawn.colour, scanned.colour)
                    << l.sx << "x" << l.sy << " " << n << " mode " << mode;
                EXPECT_TRUE(drawn.GuardsIntact());
                EXPECT_EQ(rect.Empty(), expectedRect.Empty());
                if (!rect.Empty())
                {
                    EXPECT_EQ(rect.left, expectedRect.left);
                    EXPECT_EQ(rect.top, expectedRect.top);
                    EXPECT_EQ(rect.right, expectedRect.right);
                    EXPECT_EQ(rect.bottom, expectedRect.bottom);
                }
                if (mode == vxPolygonEngine::kTest)
                    (expected == 0 ? visible : hidden) += 1;
            }
        }
    EXPECT_GT(visible, 300);
    EXPECT_GT(hidden, 300);
}

// Corners that do not move give one polygon, with the bits every slot's own interpolation gives,
// signed zeros, infinities and NaNs included.
TEST(vxPolygonEngineTest, StillCornersGiveEachSlotItsOwnInterpolation)
{
    float const inf = std::numeric_limits<float>::infinity();
    float const nan = std::numeric_limits<float>::quiet_NaN();
    vxFVector const cases[][3] = {
        {{0.5f, 1.25f, 0.1f}, {7.0f, 1.0f, 0.2f}, {3.0f, 9.0f, 0.3f}},
        {{-0.0f, 0.0f, -0.0f}, {-1e-40f, 1e38f, -3.5f}, {2.0f, -0.0f, 1e-30f}},
        {{inf, -inf, 1.0f}, {nan, 2.0f, -nan}, {1.0f, 1.0f, inf}},
    };
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    int const lattices[][2] = {{3, 2}, {1, 1}, {2, 2}};
    for (const auto& lattice : lattices)
        for (const auto& corners : cases)
        {
            Buffers b(1, 1);
            vxPolygonEngine engine;
            ASSERT_EQ(engine.Setup(b.Colour(), 12, b.Depth(), 0, 0, 1, 1, lattice[0], lattice[1]), 1);
            int const slots = lattice[0] * lattice[1];
            std::vector<vxTimePolygon> polygons;
            engine.MakePolygons(corners, corners, polygons);
            ASSERT_EQ(polygons.size(), 1u);
            // Given once, the corners make the same bytes, over whatever the array held.
            std::vector<vxTimePolygon> once(3);
            std::memset(once.data(), 0xA5, once.size() * sizeof(vxTimePolygon));
            engine.MakePolygons(corners, once);
            ASSERT_EQ(once.size(), 1u);
            EXPECT_EQ(std::memcmp(once.data(), polygons.data(), sizeof(vxTimePolygon)), 0);
            for (int i = 0; i < slots; ++i)
            {
                float const t = engine.TimeOffset(i) / static_cast<float>(slots);
                int const order[3] = {0, 2, 1};
                for (int k = 0; k < 3; ++k)
                {
                    vxFVector const& o = corners[order[k]];
                    vxFVector const& got = polygons[0].corners[k];
                    EXPECT_EQ(bits(got.x), bits(o.x + (o.x - o.x) * t)) << i << " " << k;
                    EXPECT_EQ(bits(got.y), bits(o.y + (o.y - o.y) * t)) << i << " " << k;
                    EXPECT_EQ(bits(got.z), bits(o.z + (o.z - o.z) * t)) << i << " " << k;
                }
            }
        }
}

// A kept test followed by DrawKept leaves the buffers and rectangle a depth-tested draw leaves, and
// answers as the plain test does; it refuses when a draw, other corners or slot-by-slot polygons came
// between.
TEST(vxPolygonEngineTest, KeptTestDrawsWhatADepthTestedDrawWould)
{
    UnitRandom next{987u};
    for (auto [sx, sy] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 2}})
    {
        Buffers base(12, 10, 6);
        ScatterDepths(base, next);
        int kept = 0, visible = 0;
        for (int n = 0; n < 600; ++n)
        {
            vxFVector open[3], close[3];
            float const size = n % 5 == 0 ? 7.0f : 1.2f;
            float const x = 2.0f + next() * 12.0f, y = 1.0f + next() * 10.0f;
            for (int k = 0; k < 3; ++k)
            {
                open[k] = vxFVector(x + next() * size, y + next() * size, next());
                close[k] = n % 3 ? open[k] : vxFVector(open[k].x + next(), open[k].y - next(), next());
            }
            Buffers expected = base, got = base, direct = base;
            vxPolygonEngine reference, engine, unmade;
            ASSERT_EQ(reference.Setup(expected.Colour(), 24, expected.Depth(), 3, 2, 12, 10, sx, sy), 1);
            ASSERT_EQ(engine.Setup(got.Colour(), 24, got.Depth(), 3, 2, 12, 10, sx, sy), 1);
            ASSERT_EQ(unmade.Setup(direct.Colour(), 24, direct.Depth(), 3, 2, 12, 10, sx, sy), 1);
            std::vector<vxTimePolygon> polygons;
            engine.MakePolygons(open, close, polygons);
            int const test = reference.Draw(polygons, vxPolygonEngine::kTest, nullptr);
            EXPECT_EQ(engine.Draw(polygons, vxPolygonEngine::kTestKeep, nullptr), test) << n;
            bool const still = n % 3 != 0 || polygons.size() == 1;
            // Corners that do not move are tested before their polygon is made, with the same answer.
            if (n % 3 != 0)
                EXPECT_EQ(unmade.TestStill(open), test) << n;
            visible += test == 0;
            for (vxTimePolygon& p : polygons)
            {
                p.colour = vxFVector(next(), next(), next());
                p.second = vxFVector(next(), next(), next());
            }
            vxSampleRect wanted, rect;
            reference.Draw(polygons, vxPolygonEngine::kDepthTest, &wanted);
            if (n % 3 != 0)
            {
                // ... and their polygon, made after the test, is drawn from what the test kept.
                std::vector<vxTimePolygon> made;
                unmade.MakePolygons(open, made);
                ASSERT_EQ(made.size(), 1u);
                made[0].colour = polygons[0].colour;
                made[0].second = polygons[0].second;
                vxSampleRect drawn;
                EXPECT_TRUE(unmade.DrawKept(made, &drawn)) << n;
                EXPECT_EQ(direct.colour, expected.colour) << n;
                EXPECT_EQ(direct.depth, expected.depth) << n;
                EXPECT_EQ(std::tie(drawn.left, drawn.top, drawn.right, drawn.bottom),
                          std::tie(wanted.left, wanted.top, wanted.right, wanted.bottom))
                    << n;
            }
            std::vector<vxTimePolygon> other = polygons;
            other[0].corners[1].x += 0.25f;
            EXPECT_FALSE(engine.DrawKept(other, &rect)) << n;
            if (!engine.DrawKept(polygons, &rect))
            {
                EXPECT_FALSE(still && sx * sy == 1) << n;
                engine.Draw(polygons, vxPolygonEngine::kDepthTest, &rect);
            }
            else
                ++kept;
            EXPECT_EQ(got.colour, expected.colour) << n;
            EXPECT_EQ(got.depth, expected.depth) << n;
            EXPECT_EQ(std::tie(rect.left, rect.top, rect.right, rect.bottom),
                      std::tie(wanted.left, wanted.top, wanted.right, wanted.bottom))
                << n;
            // Once drawn, or after any other draw, nothing is kept.
            EXPECT_FALSE(engine.DrawKept(polygons, &rect)) << n;
            engine.Draw(polygons, vxPolygonEngine::kTestKeep, nullptr);
            engine.Draw(polygons, vxPolygonEngine::kTest, nullptr);
            EXPECT_FALSE(engine.DrawKept(polygons, &rect)) << n;
        }
        EXPECT_GT(kept, 350);
        EXPECT_GT(visible, 100);
        EXPECT_LT(visible, 550);
    }
}

// A depth-tested draw writes exactly the samples an untested draw visits with a nearer depth, a test
// answers whether there is one, and a kept test draws the same. The stored depths sit on and one ulp
// either side of the corners' depths, where a piece's depth range alone settles the nearest questions.
TEST(vxPolygonEngineTest, DepthTestedDrawsWriteWhereAnUntestedDrawIsNearer)
{
    UnitRandom next{4242u};
    struct Case
    {
        int sx, sy, clipTop, clipBottom;
    } const cases[] = {{1, 1, 0, 99}, {1, 1, 2, 6}, {2, 2, 0, 99}, {3, 2, 1, 8}};
    int written = 0, hidden = 0;
    for (const Case& k : cases)
        for (int n = 0; n < 800; ++n)
        {
            vxFVector open[3], close[3];
            float const size = n % 7 == 0 ? 6.0f : (n % 7 == 1 ? 0.4f : 1.6f);
            float const x = 2.0f + next() * 12.0f, y = 1.0f + next() * 10.0f;
            float const zs[3] = {0.25f + next() * 0.5f, 0.25f + next() * 0.5f,
                                 n % 3 == 0 ? 0.5f : 0.25f + next() * 0.5f};
            for (int c = 0; c < 3; ++c)
            {
                open[c] = vxFVector(x + next() * size, y + next() * size, zs[c]);
                close[c] = n % 4 ? open[c] : vxFVector(open[c].x + next(), open[c].y - next(), next());
            }
            float const zMax = std::max({zs[0], zs[1], zs[2]}), zMin = std::min({zs[0], zs[1], zs[2]});
            float const near[] = {0.0f,
                                  zMax,
                                  std::nextafter(zMax, 0.0f),
                                  std::nextafter(zMax, 1.0f),
                                  zMin,
                                  std::nextafter(zMin, 1.0f),
                                  zs[n % 3],
                                  1.0f};
            Buffers base(12, 10, 6);
            int const choice = n % 5; // from all depths alike to every sample its own
            for (int r = 0; r < base.height; ++r)
                for (int c = 0; c < base.width; ++c)
                {
                    float const u = next();
                    int const pick = choice == 0 ? 1 : (choice == 1 ? (u < 0.8f ? 1 : 2) : int(u * 8.0f) % 8);
                    base.depth[static_cast<std::size_t>(kPad + r * base.width + c)] = near[pick];
                    for (int f = 0; f < 6; ++f)
                        base.colour[static_cast<std::size_t>(kPad + (r * base.width + c) * 6 + f)] = -1.0f;
                }

            auto engineOver = [&](Buffers& b, vxPolygonEngine& e)
            {
                EXPECT_EQ(e.Setup(b.Colour(), 24, b.Depth(), 3, 2, 12, 10, k.sx, k.sy), 1);
                e.SetClipRows(k.clipTop, k.clipBottom);
            };
            Buffers untested = base, expected = base, drawn = base, kept = base;
            vxPolygonEngine all, depth, test, keep;
            engineOver(untested, all);
            engineOver(drawn, depth);
            engineOver(kept, keep);
            engineOver(base, test);
            std::vector<vxTimePolygon> polygons;
            all.MakePolygons(open, close, polygons);
            for (vxTimePolygon& p : polygons)
            {
                p.colour = vxFVector(0.125f, 0.25f, 0.375f);
                p.second = vxFVector(0.5f, 0.625f, 0.75f);
            }
            all.Draw(polygons, vxPolygonEngine::kWriteAll, nullptr);
            bool writes = false;
            for (int r = 0; r < base.height; ++r)
                for (int c = 0; c < base.width; ++c)
                {
                    std::size_t const i = static_cast<std::size_t>(r * base.width + c);
                    bool const visited = untested.colour[kPad + i * 6] != -1.0f;
                    if (visited && base.depth[kPad + i] < untested.depth[kPad + i])
                    {
                        writes = true;
                        expected.depth[kPad + i] = untested.depth[kPad + i];
                        for (int f = 0; f < 6; ++f)
                            expected.colour[kPad + i * 6 + f] = untested.colour[kPad + i * 6 + f];
                    }
                }
            written += writes;
            hidden += !writes;

            EXPECT_EQ(test.Draw(polygons, vxPolygonEngine::kTest, nullptr) == 0, writes) << n;
            depth.Draw(polygons, vxPolygonEngine::kDepthTest, nullptr);
            EXPECT_EQ(keep.Draw(polygons, vxPolygonEngine::kTestKeep, nullptr) == 0, writes) << n;
            if (!keep.DrawKept(polygons, nullptr))
                keep.Draw(polygons, vxPolygonEngine::kDepthTest, nullptr);
            for (const Buffers* b : {&drawn, &kept})
            {
                EXPECT_EQ(b->depth, expected.depth) << k.sx << "x" << k.sy << " " << n;
                EXPECT_EQ(b->colour, expected.colour) << k.sx << "x" << k.sy << " " << n;
            }
        }
    EXPECT_GT(written, 800);
    EXPECT_GT(hidden, 800);
}

// Boxes of one to four samples, whose kept tests take their own path, answer and draw as a depth-tested
// draw does: corners on sample centres and borders, edges through centres, corners level with each other,
// the middle corner on a row border so that each row has its own edges, and clipped rows and columns. Each
// case is drawn in every corner order, mirrored and not, over depths on and beside the corners' own, into
// samples of one float triple and of two.
TEST(vxPolygonEngineTest, SmallBoxesKeepWhatADepthTestedDrawWrites)
{
    struct Case
    {
        float x[3], y[3];
        int clipTop, clipBottom, clipLeft, clipRight;
    } const cases[] = {
        {{5.2f, 5.9f, 5.5f}, {4.1f, 4.3f, 4.8f}, 0, 99, 0, 99},       // one sample
        {{5.5f, 5.5f, 5.95f}, {4.0f, 4.9f, 4.5f}, 0, 99, 0, 99},      // an edge down a column of centres
        {{5.5f, 6.5f, 6.0f}, {4.2f, 4.2f, 4.9f}, 0, 99, 0, 99},       // two across, corners on centres
        {{5.3f, 5.7f, 5.4f}, {4.5f, 5.5f, 5.9f}, 0, 99, 0, 99},       // two down, corners on centres
        {{5.1f, 7.9f, 6.5f}, {4.5f, 4.5f, 4.9f}, 0, 99, 0, 99},       // three across, a level edge on centres
        {{5.5f, 5.9f, 5.2f}, {4.1f, 6.5f, 6.9f}, 0, 99, 0, 99},       // three down
        {{5.5f, 6.5f, 5.5f}, {4.5f, 4.5f, 5.5f}, 0, 99, 0, 99},       // four, every corner on a centre
        {{5.25f, 6.75f, 5.25f}, {4.25f, 5.75f, 5.75f}, 0, 99, 0, 99}, // four, the long edge through two
                                                                      // centres
        {{5.2f, 6.8f, 5.6f}, {4.3f, 5.0f, 5.8f}, 0, 99, 0, 99},   // four, the middle corner on a row border
        {{5.0f, 6.99f, 5.7f}, {4.0f, 4.6f, 5.99f}, 0, 99, 0, 99}, // four from borders to nearly borders
        {{5.1f, 6.9f, 6.2f}, {3.2f, 6.4f, 6.6f}, 4, 5, 0, 99},    // both rows above the middle corner
        {{4.2f, 7.8f, 6.1f}, {4.1f, 4.7f, 5.9f}, 0, 99, 5, 6},    // columns clipped to two
        {{5.5f, 6.5f, 6.9f}, {4.0f, 5.0f, 4.2f}, 0, 99, 0, 99},   // the first row's span starts on the
                                                                  // border between its two columns
    };
    UnitRandom next{2718u};
    int written = 0, hidden = 0;
    for (std::size_t n = 0; n < std::size(cases); ++n)
    {
        const Case& k = cases[n];
        int order[3] = {0, 1, 2};
        do
            for (bool mirrored : {false, true})
                for (int fill = 0; fill < 8; ++fill)
                {
                    // Samples of one float triple and of two.
                    int const floats = fill % 2 == 0 ? 6 : 3;
                    vxFVector corners[3];
                    float const zs[3] = {0.3f, 0.5f, 0.7f};
                    for (int c = 0; c < 3; ++c)
                    {
                        int const i = order[c];
                        // Mirrored about a column border, so centres stay centres.
                        float const x = mirrored ? 12.0f - k.x[i] : k.x[i];
                        corners[c] = vxFVector(3.0f + x, 2.0f + k.y[i], zs[c]);
                    }
                    float const near[] = {0.0f, 0.3f, 0.5f, 0.7f, std::nextafter(0.7f, 0.0f), 0.45f, 1.0f};
                    Buffers base(12, 10, floats);
                    for (int r = 0; r < base.height; ++r)
                        for (int c = 0; c < base.width; ++c)
                            base.depth[static_cast<std::size_t>(kPad + r * base.width + c)] =
                                fill < 2 ? 0.0f : (fill < 4 ? 1.0f : near[int(next() * 7.0f) % 7]);
                    Buffers drawn = base, kept = base;
                    vxPolygonEngine test, depth, keep;
                    for (auto [b, e] :
                         {std::pair{&base, &test}, std::pair{&drawn, &depth}, std::pair{&kept, &keep}})
                    {
                        ASSERT_EQ(e->Setup(b->Colour(), floats * 4, b->Depth(), 3, 2, 12, 10, 1, 1), 1);
                        e->SetClipRows(k.clipTop, k.clipBottom);
                        e->SetClipColumns(k.clipLeft, k.clipRight);
                    }
                    std::vector<vxTimePolygon> polygons;
                    test.MakePolygons(corners, polygons);
                    polygons[0].colour = vxFVector(0.125f, 0.25f, 0.375f);
                    polygons[0].second = vxFVector(0.5f, 0.625f, 0.75f);
                    int const visible = test.Draw(polygons, vxPolygonEngine::kTest, nullptr);
                    vxSampleRect wanted, rect;
                    depth.Draw(polygons, vxPolygonEngine::kDepthTest, &wanted);
                    EXPECT_EQ(keep.TestStill(corners), visible) << n << " " << fill;
                    EXPECT_TRUE(keep.DrawKept(polygons, &rect)) << n;
                    EXPECT_TRUE(kept.GuardsIntact()) << n;
                    EXPECT_EQ(kept.depth, drawn.depth) << n << " " << mirrored << " " << fill;
                    EXPECT_EQ(kept.colour, drawn.colour) << n << " " << mirrored << " " << fill;
                    EXPECT_EQ(std::tie(rect.left, rect.top, rect.right, rect.bottom),
                              std::tie(wanted.left, wanted.top, wanted.right, wanted.bottom))
                        << n;
                    written += visible == 0;
                    hidden += visible != 0;
                }
        while (std::next_permutation(order, order + 3));
    }
    EXPECT_GT(written, 400);
    EXPECT_GT(hidden, 400);
}

// Corners of a piece of about size within the buffers of 12 x 10 pixels, at one of four depths, so that
// many samples are settled by ties.
static void PieceCorners(UnitRandom& next, float size, vxFVector corners[3])
{
    float const x = 2.0f + next() * 12.0f, y = 1.0f + next() * 10.0f;
    for (int k = 0; k < 3; ++k)
        corners[k] = vxFVector(x + next() * size, y + next() * size, 0.25f * float(1 + int(next() * 4)));
}

// Depths drawn onto a store's count keep, write and report what they do onto the end of an array, after
// whatever the store already holds, as it grows and once it is emptied over stale samples.
TEST(vxPolygonEngineTest, DepthsDrawnIntoAStoreMatchThoseDrawnOntoAnArray)
{
    UnitRandom next{977u};
    for (int grid : {1, 2, 3})
    {
        // [0] draws onto the array, [1] into the store.
        Buffers buffers[2] = {Buffers(12, 10, 6), Buffers(12, 10, 6)};
        vxPolygonEngine engines[2];
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(
                engines[i].Setup(buffers[i].Colour(), 24, buffers[i].Depth(), 3, 2, 12, 10, grid, 4 - grid),
                1);
        vxPolygonEngine &tested = engines[0], &direct = engines[1];
        Buffers const &viaTest = buffers[0], &straight = buffers[1];
        std::vector<vxPolygonEngine::KeptSample> samples;
        vxPolygonEngine::KeptStore store;
        for (int n = 0; n < 400; ++n)
        {
            if (n == 250)
            {
                samples.clear();
                store.count = 0;
            }
            vxFVector corners[3];
            PieceCorners(next, n % 7 == 0 ? 9.0f : 1.5f, corners);
            std::size_t const first = samples.size();
            ASSERT_EQ(store.count, first) << n;
            vxSampleRect viaRect, rect;
            ASSERT_EQ(direct.TestStill(corners), tested.TestStill(corners)) << n;
            bool const kept = tested.DrawKeptDepths(samples, &viaRect);
            ASSERT_EQ(direct.DrawKeptDepths(store, &rect), kept) << n;
            EXPECT_FALSE(direct.DrawKeptDepths(store, &rect)) << n;
            ASSERT_EQ(store.count, samples.size()) << n;
            for (std::size_t i = first; i < samples.size(); ++i)
                ASSERT_EQ(std::tie(store.samples[i].index, store.samples[i].z),
                          std::tie(samples[i].index, samples[i].z))
                    << n << " " << i;
            if (kept)
            {
                EXPECT_EQ(std::tie(rect.left, rect.top, rect.right, rect.bottom),
                          std::tie(viaRect.left, viaRect.top, viaRect.right, viaRect.bottom))
                    << n;
            }
            ASSERT_EQ(straight.depth, viaTest.depth) << n;
        }
    }
}

// Pieces whose depths are drawn as they come and whose colours are drawn afterwards, in any order and
// only where they still hold their depths, leave the frame that drawing each whole as it came leaves.
// Depths come from a few values, so that many samples are settled by ties, which the first piece keeps.
TEST(vxPolygonEngineTest, ColoursDrawnAfterTheDepthsFrameAsDrawnTogether)
{
    UnitRandom next{4242u};
    for (auto [sx, sy] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 2}})
    {
        Buffers whole(12, 10, 6), later(12, 10, 6);
        vxPolygonEngine together, apart;
        ASSERT_EQ(together.Setup(whole.Colour(), 24, whole.Depth(), 3, 2, 12, 10, sx, sy), 1);
        ASSERT_EQ(apart.Setup(later.Colour(), 24, later.Depth(), 3, 2, 12, 10, sx, sy), 1);
        struct Piece
        {
            std::size_t first, count;
            vxFVector colour, second;
        };
        std::vector<Piece> pieces;
        std::vector<vxPolygonEngine::KeptSample> samples;
        for (int n = 0; n < 400; ++n)
        {
            vxFVector corners[3];
            PieceCorners(next, n % 7 == 0 ? 9.0f : 1.5f, corners);
            vxFVector const colour(next(), next(), next()), second(next(), next(), next());
            int const shown = together.TestStill(corners);
            ASSERT_EQ(apart.TestStill(corners), shown) << n;
            if (shown != 0)
                continue;
            std::vector<vxTimePolygon> polygons;
            together.MakePolygons(corners, polygons);
            polygons[0].colour = colour;
            polygons[0].second = second;
            vxSampleRect drawn, depths;
            ASSERT_TRUE(together.DrawKept(polygons, &drawn)) << n;
            std::size_t const first = samples.size();
            ASSERT_TRUE(apart.DrawKeptDepths(samples, &depths)) << n;
            EXPECT_EQ(std::tie(depths.left, depths.top, depths.right, depths.bottom),
                      std::tie(drawn.left, drawn.top, drawn.right, drawn.bottom))
                << n;
            EXPECT_FALSE(apart.DrawKeptDepths(samples, &depths)) << n;
            pieces.push_back({first, samples.size() - first, colour, second});
        }
        EXPECT_EQ(later.depth, whole.depth);
        int hidden = 0;
        for (auto p = pieces.rbegin(); p != pieces.rend(); ++p)
        {
            std::span<vxPolygonEngine::KeptSample const> const own(samples.data() + p->first, p->count);
            if (!apart.HoldsAny(own))
            {
                ++hidden;
                continue;
            }
            apart.DrawHeld(own, p->colour, p->second);
        }
        EXPECT_EQ(later.colour, whole.colour);
        EXPECT_TRUE(later.GuardsIntact());
        EXPECT_GT(hidden, 20);
        EXPECT_LT(hidden, int(pieces.size()) - 20);
    }
}

// Samples that keep the second triple's first float alone, the other two aside where they differ from
// it in any bit, hold what whole triples hold after the same depth-tested scans, kept draws and colours
// drawn after their depths, for triples equal, apart, and apart only in the sign of a zero.
TEST(vxPolygonEngineTest, SplitSecondTriplesHoldWhatWholeOnesHold)
{
    UnitRandom next{9191u};
    vxFVector const seconds[] = {{1.0f, 1.0f, 1.0f},
                                 {0.75f, 0.5f, 0.25f},
                                 {0.0f, -0.0f, 0.0f},
                                 {0.3f, 0.3f, 0.3f},
                                 {0.5f, 0.5f, 0.625f}};
    for (auto [sx, sy] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 3}})
    {
        int const w = 12 * sx, h = 10 * sy;
        std::size_t const count = std::size_t(w * h);
        Buffers whole(w, h, 6), split(w, h, 4);
        std::vector<uint8_t> marks(count, 0);
        std::vector<float> rest(2 * count, kGuard);
        vxPolygonEngine a, b;
        ASSERT_EQ(a.Setup(whole.Colour(), 24, whole.Depth(), 3, 2, w, h, sx, sy), 1);
        ASSERT_EQ(b.Setup(split.Colour(), 16, split.Depth(), 3, 2, w, h, sx, sy, marks, rest.data()), 1);
        // A split layout needs its marks, room for them and samples of four floats.
        vxPolygonEngine refused;
        EXPECT_EQ(refused.Setup(split.Colour(), 16, split.Depth(), 3, 2, w, h, sx, sy), 0);
        EXPECT_EQ(refused.Setup(whole.Colour(), 24, whole.Depth(), 3, 2, w, h, sx, sy, marks, rest.data()),
                  0);
        EXPECT_EQ(refused.Setup(split.Colour(), 16, split.Depth(), 3, 2, w, h, sx, sy,
                                std::span(marks).first(count - 1), rest.data()),
                  0);
        for (int n = 0; n < 300; ++n)
        {
            vxFVector corners[3];
            PieceCorners(next, n % 7 == 0 ? 9.0f : 2.5f, corners);
            std::vector<vxTimePolygon> polygons;
            a.MakePolygons(corners, polygons);
            polygons[0].colour = vxFVector(float(n), 0.5f, 0.25f);
            polygons[0].second = seconds[n % 5];
            int const way = (n / 5) % 3;
            if (way == 0)
            {
                EXPECT_EQ(a.Draw(polygons, vxPolygonEngine::kDepthTest, nullptr),
                          b.Draw(polygons, vxPolygonEngine::kDepthTest, nullptr));
                continue;
            }
            int const shown = a.TestStill(corners);
            ASSERT_EQ(b.TestStill(corners), shown) << n;
            if (shown != 0)
                continue;
            if (way == 1)
            {
                EXPECT_TRUE(a.DrawKept(polygons, nullptr)) << n;
                EXPECT_TRUE(b.DrawKept(polygons, nullptr)) << n;
                continue;
            }
            std::vector<vxPolygonEngine::KeptSample> heldA, heldB;
            ASSERT_TRUE(a.DrawKeptDepths(heldA, nullptr)) << n;
            ASSERT_TRUE(b.DrawKeptDepths(heldB, nullptr)) << n;
            a.DrawHeld(heldA, polygons[0].colour, polygons[0].second);
            b.DrawHeld(heldB, polygons[0].colour, polygons[0].second);
        }
        EXPECT_TRUE(whole.GuardsIntact());
        EXPECT_TRUE(split.GuardsIntact());
        EXPECT_EQ(split.depth, whole.depth);
        int marked = 0, unmarked = 0;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
            {
                std::size_t const i = std::size_t(r * w + c);
                float got[6];
                for (int k = 0; k < 4; ++k)
                    got[k] = split.ColourAt(c, r, k);
                got[4] = marks[i] ? rest[2 * i] : got[3];
                got[5] = marks[i] ? rest[2 * i + 1] : got[3];
                for (int k = 0; k < 6; ++k)
                    EXPECT_EQ(std::bit_cast<uint32_t>(got[k]),
                              std::bit_cast<uint32_t>(whole.ColourAt(c, r, k)))
                        << sx << "x" << sy << " sample " << c << ", " << r << " float " << k;
                bool const drawn = whole.DepthAt(c, r) != 0.0f;
                marked += drawn && marks[i];
                unmarked += drawn && !marks[i];
            }
        EXPECT_GT(marked, 20) << sx << "x" << sy;
        EXPECT_GT(unmarked, 20) << sx << "x" << sy;
    }
}
