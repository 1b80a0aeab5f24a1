/*
 * Checks a smoothing and a median operator on small height grids, comparing each output with a
 * known kernel, a brute-force median or literal values. The fixture places a source and an
 * operator under a parent that records progress and can stop a run. A test fills the source, sets
 * parameters, calls HfOperateTS, then reads pixels or validity from the operator. Separate tests
 * cover the kernel builder and the edge index on their own, and the other expectations build on
 * both.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldSmooth.h"
#include "src/plugins/kxstd/heightfield/HeightfieldEdgeRows.h"
#include "src/plugins/kxstd/tests/kxHeightfieldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Members are destroyed in reverse order, so the operator and source go before the parent and root
// they were placed under.
template <class Operator> class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kxPlaceNode(root, parent, "Parent");
        kxPlaceNode(parent, source, "Source");
        kxPlaceNode(parent, op, "Op");
        // The link is by name, so the source is placed as "Source" beforehand, under the same
        // parent as the operator.
        kxLinkInput(op, "Source");
    }

    vxBase root;
    kxProgressParent parent;
    vxHeightfield source;
    Operator op;
};

using SmoothTest = WindowFixture<HeightfieldSmooth>;
using MedianTest = WindowFixture<HeightfieldMedian>;

std::vector<float> RandomHeights(int count, unsigned seed)
{
    // The fixed seed makes runs repeatable. Expected values are computed from the returned vector,
    // since the standard leaves the distribution's exact output to the library.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> height(-50.0f, 50.0f);
    std::vector<float> heights(std::size_t(count), 0.0f);
    for (float& h : heights)
        h = height(random);
    return heights;
}

// The median of the square window of the given side around (x, y), read by brute force.
float ReferenceMedian(std::vector<float> const& z, int width, int height, int x, int y, int side, HfEdge edge)
{
    std::vector<float> window;
    // The side must be odd: 3 gives offsets -1 to 1, while 4 would give -2 to 2, five points.
    for (int dy = -side / 2; dy <= side / 2; ++dy)
        for (int dx = -side / 2; dx <= side / 2; ++dx)
        {
            // This shares HfEdgeIndex with the tests' other users, so its own correctness rests on
            // the literal cases in HeightfieldEdgeIndexTest.
            long const ix = HfEdgeIndex(x + dx, width, edge);
            long const iy = HfEdgeIndex(y + dy, height, edge);
            window.push_back(z[std::size_t(iy * width + ix)]);
        }
    std::sort(window.begin(), window.end());
    // An odd side gives an odd count, so this is the true middle: index 4 of 9 values.
    return window[(window.size() - 1) / 2];
}
} // namespace

TEST(HeightfieldSmoothKernelTest, IsAConeSummingToOne)
{
    std::unique_ptr<float[]> const one = HeightfieldSmooth::MakeKernel(1, 1, 0.0f, 0.0f);
    EXPECT_EQ(one[0], 1.0f);
    std::unique_ptr<float[]> const k = HeightfieldSmooth::MakeKernel(3, 3, 1.0f, 1.0f);
    // The cone falls to zero at radius + 1 points, here 2. A direct neighbour weighs 1 - 1/2 = 0.5
    // and a diagonal one 1 - sqrt(2)/2 = 1 - sqrt(0.5), before dividing by the sum.
    double const corner = 1.0 - std::sqrt(0.5);
    double const sum = 1.0 + 4.0 * 0.5 + 4.0 * corner;
    double const want[9] = {corner, 0.5, corner, 0.5, 1.0, 0.5, corner, 0.5, corner};
    float total = 0.0f;
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_NEAR(k[std::size_t(i)], want[i] / sum, 1e-7);
        total += k[std::size_t(i)];
    }
    EXPECT_NEAR(total, 1.0f, 1e-6f);
    // An ellipse: two points across, none along.
    std::unique_ptr<float[]> const wide = HeightfieldSmooth::MakeKernel(5, 1, 2.0f, 0.0f);
    // Dividing by the centre weight cancels the normalisation. With radius 2 the cone ends at 3
    // points, so distance 2 leaves 1/3 and distance 1 leaves 2/3.
    EXPECT_NEAR(wide[0] / wide[2], 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(wide[1] / wide[2], 2.0f / 3.0f, 1e-6f);
}

TEST_F(SmoothTest, ARadiusOfNothingKeepsTheInput)
{
    std::vector<float> const heights = RandomHeights(6 * 4, 3);
    kxSetGrid(source, 6, 4, heights);
    // NaN makes every ordered comparison false, so it can slip past a plain test for a radius of
    // zero or less.
    double const nan = std::numeric_limits<double>::quiet_NaN();
    for (double radius : {0.0, -0.5, -20.0, nan})
    {
        op.SetParam("smooth_radius", radius, vxWhoUser);
        ASSERT_EQ(op.HfOperateTS(), 1);
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(kxRow(op, y), std::vector<float>(heights.begin() + y * 6, heights.begin() + y * 6 + 6));
    }
}

TEST_F(SmoothTest, TheRadiusIsInMetres)
{
    // Scale 10 and 10 metres: one point. A unit spike spreads by the kernel's own weights.
    std::vector<float> spike(25, 0.0f);
    // Index 12 is 2 * 5 + 2, the centre, so the 3 x 3 kernel stays clear of the border and no edge
    // rule affects the result.
    spike[12] = 1.0f;
    kxSetGrid(source, 5, 5, spike);
    source.HfSetScale(10.0, 10.0, 1.0);
    source.HfSetScaleEnabled(true);
    // No radius is set, so the 10 metres are the operator's default.
    ASSERT_EQ(op.HfOperateTS(), 1);
    std::unique_ptr<float[]> const k = HeightfieldSmooth::MakeKernel(3, 3, 1.0f, 1.0f);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
        {
            bool const near = std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1;
            EXPECT_EQ(*op.FPixelRaw(x, y), near ? k[std::size_t((y - 1) * 3 + x - 1)] : 0.0f);
        }
}

TEST_F(SmoothTest, AConstantFieldStaysConstant)
{
    kxFillGrid(source, 7, 9, [](int, int) { return 3.5f; });
    // A window reaching past the border must still have weights that total one, or the outer rows
    // would drift from 3.5.
    op.SetParam("smooth_radius", 2.6, vxWhoUser);
    ASSERT_EQ(op.HfOperateTS(), 1);
    for (int y = 0; y < 9; ++y)
        for (float z : kxRow(op, y))
            EXPECT_NEAR(z, 3.5f, 1e-5f);
    EXPECT_NEAR(op.HfMinZ(), 3.5f, 1e-5f);
}

TEST_F(SmoothTest, AStopFailsAndLeavesNothingHalfDone)
{
    kxFillGrid(source, 4, 4, [](int x, int) { return float(x); });
    parent.stopAt = 2;
    EXPECT_EQ(op.HfOperateTS(), 0);
    EXPECT_EQ(op.HfIsValid(), 0);
    EXPECT_FALSE(op.HasPixels());
    // With no pixels of its own the operator hands out the source's row, the very same pointer.
    EXPECT_EQ(op.HfScanlineRaw(0), source.HfScanlineRaw(0));
    // The last report before the stop is 0.25, one of the four rows.
    EXPECT_EQ(parent.fractions, (std::vector<float>{0.0f, 0.0f, 0.25f}));
    EXPECT_STREQ(parent.texts[0].chars, "HeightfieldSmooth: Smoothing");
    // The same operator must recover from the stopped run and report progress up to 1.
    parent.stopAt = -1;
    EXPECT_EQ(op.HfOperateTS(), 1);
    EXPECT_EQ(parent.fractions.back(), 1.0f);
}

TEST_F(SmoothTest, AnEnormousRadiusIsRefused)
{
    kxFillGrid(source, 4, 4, [](int, int) { return 1.0f; });
    // The default 10 metres at 1e-13 metres per point would need a radius of about 1e14 points.
    source.HfSetScale(1e-13, 1.0, 1.0);
    source.HfSetScaleEnabled(true);
    EXPECT_EQ(op.HfOperateTS(), 0);
    EXPECT_EQ(op.HfIsValid(), 0);
}

TEST(HeightfieldEdgeIndexTest, MirrorsAndClamps)
{
    struct Case
    {
        long i, n;
        HfEdge edge;
        long want;
    };
    // Mirroring does not repeat the border point: for n = 5, -1 gives 1 and 5 gives 3, with a
    // period of 2 * (n - 1) = 8. For n = 1 that period is 0, so everything must map to 0.
    std::vector<Case> const cases{
        {-1, 5, HfEdge::kMirror, 1}, {-2, 5, HfEdge::kMirror, 2}, {5, 5, HfEdge::kMirror, 3},
        {6, 5, HfEdge::kMirror, 2},  {-3, 2, HfEdge::kMirror, 1}, {4, 2, HfEdge::kMirror, 0},
        {-7, 1, HfEdge::kMirror, 0}, {7, 1, HfEdge::kMirror, 0},  {-1, 5, HfEdge::kClamp, 0},
        {9, 5, HfEdge::kClamp, 4},   {3, 5, HfEdge::kClamp, 3},   {3, 5, HfEdge::kMirror, 3},
    };
    for (Case const& c : cases)
        EXPECT_EQ(HfEdgeIndex(c.i, c.n, c.edge), c.want) << c.i << " of " << c.n;
}

TEST_F(MedianTest, EachFormGivesTheMedianOfItsWindow)
{
    int const width = 13;
    int const height = 11;
    std::vector<float> const heights = RandomHeights(width * height, 11);
    kxSetGrid(source, width, height, heights);
    struct Case
    {
        long radius;
        HfEdge edge;
    };
    // Radii 2, 3, 4 and 6 give sides 3, 5, 7 and 11. The expected edge rule changes with the
    // radius: the two smaller windows mirror, the two larger ones clamp.
    for (Case const c : {Case{2, HfEdge::kMirror}, Case{3, HfEdge::kMirror}, Case{4, HfEdge::kClamp},
                         Case{6, HfEdge::kClamp}})
    {
        op.SetParam("kernel_radius", c.radius, vxWhoUser);
        ASSERT_EQ(op.HfOperateTS(), 1);
        int const side = int(2 * c.radius - 1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(*op.FPixelRaw(x, y), ReferenceMedian(heights, width, height, x, y, side, c.edge))
                    << "radius " << c.radius << " at " << x << ", " << y;
    }
}

TEST_F(MedianTest, ASpikeIsRemoved)
{
    std::vector<float> spike(49, 2.0f);
    spike[24] = 100.0f;
    kxSetGrid(source, 7, 7, spike);
    for (long radius : {2L, 3L, 4L})
    {
        op.SetParam("kernel_radius", radius, vxWhoUser);
        ASSERT_EQ(op.HfOperateTS(), 1);
        EXPECT_EQ(op.HfMaxZ(), 2.0f);
        EXPECT_EQ(op.HfMinZ(), 2.0f);
    }
}

TEST_F(MedianTest, ARadiusBelowTwoBecomesTwo)
{
    kxFillGrid(source, 3, 3, [](int x, int y) { return float(x * y); });
    // Computing first gives the following parameter change a finished result to invalidate.
    ASSERT_EQ(op.HfOperateTS(), 1);
    for (long radius : {1L, 0L, -5L})
    {
        op.SetParam("kernel_radius", radius, vxWhoUser);
        EXPECT_EQ(op.kernelRadius, 2);
        EXPECT_EQ(op.HfIsValid(), 0);
    }
}

TEST_F(MedianTest, MirroredWindowsEndOnAFieldOnePointWide)
{
    std::vector<float> const column{5, 1, 4, 2, 3};
    for (bool tall : {true, false})
    {
        // The same five values are laid out as a column, then as a row, so each axis has its turn
        // at being one point wide. Reflecting about a single point never brings an outside index
        // in, so a loop that repeats the reflection would not end.
        kxSetGrid(source, tall ? 1 : 5, tall ? 5 : 1, column);
        for (long radius : {2L, 3L})
        {
            op.SetParam("kernel_radius", radius, vxWhoUser);
            ASSERT_EQ(op.HfOperateTS(), 1);
            int const side = int(2 * radius - 1);
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(*op.FPixelRaw(tall ? 0 : i, tall ? i : 0),
                          ReferenceMedian(column, tall ? 1 : 5, tall ? 5 : 1, tall ? 0 : i, tall ? i : 0,
                                          side, HfEdge::kMirror));
        }
    }
    kxSetGrid(source, 1, 1, {7});
    // No parameter changes before this run, unlike in the loop, so the source is invalidated
    // explicitly.
    source.HfInvalidate();
    ASSERT_EQ(op.HfOperateTS(), 1);
    EXPECT_EQ(*op.FPixelRaw(0, 0), 7.0f);
}

TEST_F(MedianTest, NotANumberNeitherBreaksTheSelectionNorHidesTheField)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> heights(81, 1.0f);
    // Indices 40 and 41 are (4, 4) and (5, 4), both inside even the smallest window around (4, 4),
    // which leaves seven ones among nine values.
    heights[40] = nan;
    heights[41] = nan;
    kxSetGrid(source, 9, 9, heights);
    for (long radius : {2L, 3L, 5L})
    {
        op.SetParam("kernel_radius", radius, vxWhoUser);
        ASSERT_EQ(op.HfOperateTS(), 1);
        EXPECT_EQ(*op.FPixelRaw(4, 4), 1.0f);
    }
    std::vector<float> values{nan, 3, nan, 1, 2};
    // NaN ranks above every number: the order is 1, 2, 3, NaN, NaN, whose middle is 3. Ranked
    // below, it would give 1.
    EXPECT_EQ(HeightfieldMedian::quick_select(values.data(), 5), 3.0f);
}

TEST_F(MedianTest, AStopFailsWithoutValidating)
{
    kxFillGrid(source, 4, 4, [](int x, int) { return float(x); });
    parent.stopAt = 1;
    EXPECT_EQ(op.HfOperateTS(), 0);
    EXPECT_EQ(op.HfIsValid(), 0);
    EXPECT_FALSE(op.HasPixels());
    EXPECT_STREQ(parent.texts[0].chars, "HeightfieldMedian: Computing");
}

TEST_F(MedianTest, AHugeWindowIsRefused)
{
    kxFillGrid(source, 4, 4, [](int x, int) { return float(x); });
    // The side would be 2^41 - 1 and the window about 2^82 points, more than a 64-bit count can
    // hold.
    op.SetParam("kernel_radius", 1L << 40, vxWhoUser);
    EXPECT_EQ(op.HfOperateTS(), 0);
    EXPECT_EQ(op.HfIsValid(), 0);
}
