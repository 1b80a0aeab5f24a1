/*
 * Tests the two operators that change a heightfield's extent: one cuts out a rectangle of points,
 * the other changes the number of points or the size in metres. The fixture links an operator to a
 * source whose heights encode their own position, so a single value tells which input point was
 * read. Tests set parameters, call HfOperateTS and then look at size, heights and scales. Two
 * rules recur: a failed run leaves the node showing its input, and changing a parameter drops the
 * old result at once, before the next run.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldExtent.h"
#include "src/plugins/kxstd/tests/kxHeightfieldTestSupport.h"

#include "vxlib/core/vxVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// For fewer than 1000 columns no two points share a height: 21010 can only be column 10 of row 21.
// The largest value used, 256256, is still exact in a float.
float Ramp(int x, int y)
{
    return float(x) + 1000.0f * float(y);
}

template <class Operator> class ExtentFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kxPlaceNode(root, source, "Source");
        kxPlaceNode(root, op, "Op");
        kxLinkInput(op, "Source");
    }

    void Source(int width, int height) { kxFillGrid(source, width, height, Ramp); }

    // Setting the scale and enabling it are separate steps.
    void Scales(double x, double y, double z)
    {
        source.HfSetScale(x, y, z);
        source.HfSetScaleEnabled(true);
    }

    vxBase root;
    vxHeightfield source;
    Operator op;
};

using CropTest = ExtentFixture<HeightfieldCrop>;
using ResizeTest = ExtentFixture<HeightfieldResize>;
} // namespace

TEST_F(CropTest, CornersSelectARectangleOfPoints)
{
    // Holds the two corners as set, then the expected size and the input point that should land at
    // the output's lower left.
    struct Case
    {
        vx2Vector bottomLeft, topRight;
        unsigned char includeTopRight;
        int width, height, x0, y0;
    };
    // In the fourth case 10.4 rounds to 10 and 12.5 to 13, so the width is 13 - 10 + 1 = 4, and
    // rows 21 to 30 make 10. In the last, columns 250 to 300 stop at 256, leaving 7, and rows -5
    // to 3 start at 0, leaving 4. Without the top right corner one row and one column fewer are
    // taken.
    std::vector<Case> const cases{
        {{0, 0}, {99, 99}, 1, 100, 100, 0, 0},
        {{0, 0}, {99, 99}, 0, 99, 99, 0, 0},
        // Corners in either order, rounded to the nearest point.
        {{99, 99}, {0, 0}, 1, 100, 100, 0, 0},
        {{10.4, 20.6}, {12.5, 30.2}, 1, 4, 10, 10, 21},
        // Without padding the region stops at the input's edges.
        {{250, -5}, {300, 3}, 1, 7, 4, 250, 0},
    };
    Source(257, 257);
    for (Case const& c : cases)
    {
        op.SetParam("bottom_left", c.bottomLeft, vxWhoUser);
        op.SetParam("top_right", c.topRight, vxWhoUser);
        op.SetParam("include_top_right", c.includeTopRight, vxWhoUser);
        ASSERT_EQ(op.HfOperateTS(), 1);
        ASSERT_EQ(op.HfXPnts(), c.width);
        ASSERT_EQ(op.HfYPnts(), c.height);
        // Four corner points are enough: with unique heights they fix both the offset and the
        // direction of the copy.
        for (int y : {0, c.height - 1})
            for (int x : {0, c.width - 1})
                EXPECT_EQ(*op.FPixelRaw(x, y), Ramp(c.x0 + x, c.y0 + y));
        // The ramp rises in both directions, so the minimum is the lower left point. It also shows
        // that the limits are worked out for the cut and not taken over from the input.
        EXPECT_EQ(op.HfMinZ(), Ramp(c.x0, c.y0));
        EXPECT_FALSE(op.HfIsScaleEnabled());
    }
}

TEST_F(CropTest, PaddingFillsWithZerosOutsideTheInput)
{
    kxFillGrid(source, 257, 257, [](int, int) { return 5.0f; });
    op.SetParam("pad_outside_original", (unsigned char)1, vxWhoUser);
    // From -10 to 9 inclusive is 20 points. Output point 10 is input point 0, so the fives begin
    // at 10 in both directions.
    op.SetParam("bottom_left", vx2Vector(-10, -10), vxWhoUser);
    op.SetParam("top_right", vx2Vector(9, 9), vxWhoUser);
    ASSERT_EQ(op.HfOperateTS(), 1);
    ASSERT_EQ(op.HfXPnts(), 20);
    ASSERT_EQ(op.HfYPnts(), 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(*op.FPixelRaw(x, y), x >= 10 && y >= 10 ? 5.0f : 0.0f) << x << ", " << y;
}

TEST_F(CropTest, AFailedCropPassesTheInputThroughAndIsNotValid)
{
    Source(20, 20);
    // The rectangle lies wholly outside the 20 x 20 input and padding is off, so no points remain
    // and the crop fails.
    op.SetParam("bottom_left", vx2Vector(30, 30), vxWhoUser);
    op.SetParam("top_right", vx2Vector(40, 40), vxWhoUser);
    EXPECT_EQ(op.HfOperateTS(), 0);
    EXPECT_EQ(op.HfIsValid(), 0);
    EXPECT_EQ(op.HfXPnts(), 20);
    // Equal addresses mean that the input's rows are passed on, not copied.
    EXPECT_EQ(op.HfScanlineRaw(3), source.HfScanlineRaw(3));
    // Asked again, it fails again rather than reporting success.
    EXPECT_EQ(op.HfOperateTS(), 0);
}

TEST_F(CropTest, CornersFromAProjectAreCheckedBeforeUse)
{
    Source(20, 20);
    // A corner that is not a number can't be rounded to a point, so it has to be caught before the
    // conversion to an integer.
    double const nan = std::numeric_limits<double>::quiet_NaN();
    op.SetParam("bottom_left", vx2Vector(nan, 0), vxWhoUser);
    EXPECT_EQ(op.HfOperateTS(), 0);
    EXPECT_EQ(op.HfXPnts(), 20);
    op.SetParam("pad_outside_original", (unsigned char)1, vxWhoUser);
    // With padding on, the input's edges no longer limit the region, so its size must be checked
    // by itself.
    op.SetParam("bottom_left", vx2Vector(-1e300, -1e300), vxWhoUser);
    op.SetParam("top_right", vx2Vector(1e300, 1e300), vxWhoUser);
    EXPECT_EQ(op.HfOperateTS(), 0);
    op.SetParam("bottom_left", vx2Vector(0, 0), vxWhoUser);
    // This asks for 70001 points in a single row. The total is small, so the refusal shows that a
    // side has its own limit.
    op.SetParam("top_right", vx2Vector(70000, 0), vxWhoUser);
    EXPECT_EQ(op.HfOperateTS(), 0);
    EXPECT_EQ(op.HfXPnts(), 20);
}

TEST_F(CropTest, SwitchingTheCropOffDropsItAtOnce)
{
    Source(257, 257);
    ASSERT_EQ(op.HfOperateTS(), 1);
    ASSERT_EQ(op.HfXPnts(), 100);
    op.SetParam("crop", (unsigned char)0, vxWhoUser);
    // Read before the next run: the edit alone already brings back the input.
    EXPECT_EQ(op.HfXPnts(), 257);
    EXPECT_EQ(op.HfScanlineRaw(200), source.HfScanlineRaw(200));
    ASSERT_EQ(op.HfOperateTS(), 1);
    EXPECT_EQ(op.HfXPnts(), 257);
}

TEST_F(CropTest, ProgressIsReportedRowByRow)
{
    // The fixture's operator hangs directly under the root, so a separate crop is placed under a
    // parent that records progress.
    kxProgressParent parent;
    HeightfieldCrop crop;
    kxPlaceNode(root, parent, "Parent");
    kxPlaceNode(parent, crop, "Crop");
    kxLinkInput(crop, "Source");
    Source(4, 4);
    // Corners (0, 0) and (1, 1) give two rows: an opening 0, then 0/2 and 1/2 for the rows, then
    // the closing 1. The crop returns 1 even with stopAt set.
    crop.SetParam("top_right", vx2Vector(1, 1), vxWhoUser);
    parent.stopAt = 0;
    ASSERT_EQ(crop.HfOperateTS(), 1);
    EXPECT_EQ(parent.fractions, (std::vector<float>{0.0f, 0.0f, 0.5f, 1.0f}));
    for (vxString const& text : parent.texts)
        EXPECT_STREQ(text.chars, "Cropping heightfield");
}

TEST(CropWithoutInputTest, SucceedsWithNoPoints)
{
    // A crop without input is a success with an empty, valid field, while the resize further down
    // makes a field of zeros in the size asked for.
    HeightfieldCrop crop;
    ASSERT_EQ(crop.HfOperateTS(), 1);
    EXPECT_EQ(crop.HfIsValid(), 1);
    EXPECT_EQ(crop.HfXPnts(), 0);
    EXPECT_EQ(crop.HfMaxZ(), 0.0f);
}

TEST_F(ResizeTest, ResamplingToTwiceAsFineIsPureCatmullRom)
{
    Source(257, 257);
    Scales(10.0, 10.0, 4.0);
    // Waves replace the ramp because Catmull-Rom reproduces a straight slope exactly, as linear
    // interpolation does, so a ramp couldn't tell the two apart.
    kxFillGrid(source, 257, 257, [](int x, int y) { return std::sin(0.3 * x) * std::cos(0.2 * y) * 50.0; });
    op.SetParam("re-sample_pixels", (unsigned char)1, vxWhoUser);
    op.SetParam("re-size_in_metres", (unsigned char)0, vxWhoUser);
    op.SetParam("size_in_pixels", vx2Vector(513, 513), vxWhoUser);
    ASSERT_EQ(op.HfOperateTS(), 1);
    ASSERT_EQ(op.Width(), 513);
    ASSERT_EQ(op.Height(), 513);
    // 257 points span 256 intervals of 10, or 2560 in all. The 513 new points have 512 intervals,
    // which makes the spacing 5.
    EXPECT_DOUBLE_EQ(op.HfXScale(), 2560.0 / 512.0);
    EXPECT_DOUBLE_EQ(op.HfYScale(), 5.0);
    EXPECT_DOUBLE_EQ(op.HfZScale(), 5.0);
    for (int y = 0; y < 513; y += 7)
        for (int x = 0; x < 513; x += 5)
        {
            // An output step is half an input step, hence the 0.5. The heights are multiplied by
            // the ratio of intervals, 512 / 256 = 2. The comparison is exact, so the expected
            // value is computed in float too.
            float const z = float(source.HfZLookupCatmullRom(float(x) * 0.5f, float(y) * 0.5f, nullptr));
            ASSERT_EQ(*op.FPixelRaw(x, y), z * 1.0f * 2.0f) << x << ", " << y;
        }
}

TEST_F(ResizeTest, ResamplingToHalfAsFineTakesTheNearestPoint)
{
    Source(257, 257);
    op.SetParam("re-sample_pixels", (unsigned char)1, vxWhoUser);
    op.SetParam("re-size_in_metres", (unsigned char)0, vxWhoUser);
    op.SetParam("size_in_pixels", vx2Vector(129, 129), vxWhoUser);
    ASSERT_EQ(op.HfOperateTS(), 1);
    ASSERT_EQ(op.Width(), 129);
    EXPECT_DOUBLE_EQ(op.HfXScale(), 256.0 / 128.0);
    // Going from 256 intervals to 128, output point (x, y) falls exactly on input point (2x, 2y),
    // and heights shrink by the same ratio of 0.5.
    for (int y = 0; y < 129; y += 4)
        for (int x = 0; x < 129; x += 3)
            ASSERT_EQ(*op.FPixelRaw(x, y), Ramp(2 * x, 2 * y) * 0.5f);
}

TEST_F(ResizeTest, ResamplingWithoutAnInputGivesZeros)
{
    // A fresh node with no link: its size comes from the parameter alone, and both limits are 0 as
    // well.
    HeightfieldResize resize;
    resize.SetParam("re-sample_pixels", (unsigned char)1, vxWhoUser);
    resize.SetParam("re-size_in_metres", (unsigned char)0, vxWhoUser);
    resize.SetParam("size_in_pixels", vx2Vector(7, 3), vxWhoUser);
    ASSERT_EQ(resize.HfOperateTS(), 1);
    EXPECT_EQ(resize.Width(), 7);
    EXPECT_EQ(resize.Height(), 3);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(kxRow(resize, y), std::vector<float>(7, 0.0f));
    EXPECT_EQ(resize.HfMinZ(), 0.0f);
    EXPECT_EQ(resize.HfMaxZ(), 0.0f);
}

TEST_F(ResizeTest, SizesFromAProjectAreCheckedBeforeAllocation)
{
    Source(9, 9);
    op.SetParam("re-sample_pixels", (unsigned char)1, vxWhoUser);
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // Covers a size that is not a number, zero, a negative, a huge one, one side too long, and
    // 60000 x 60000, whose 3.6 billion points exceed a signed 32-bit count. After each the node
    // still shows the 9 points of its input.
    for (vx2Vector size : {vx2Vector(nan, 10), vx2Vector(0, 10), vx2Vector(10, -3), vx2Vector(1e300, 1e300),
                           vx2Vector(70000, 2), vx2Vector(60000, 60000)})
    {
        op.SetParam("size_in_pixels", size, vxWhoUser);
        EXPECT_EQ(op.HfOperateTS(), 0);
        EXPECT_EQ(op.HfIsValid(), 0);
        EXPECT_EQ(op.HfXPnts(), 9);
    }
}

TEST_F(ResizeTest, ResizingInMetresSetsTheScales)
{
    Source(257, 257);
    Scales(10.0, 10.0, 3.0);
    op.SetParam("size_in_metres", vx2Vector(5120, 2560), vxWhoUser);
    op.SetParam("re-scale_vertical", (unsigned char)0, vxWhoUser);
    ASSERT_EQ(op.HfOperateTS(), 1);
    // The size is divided by intervals, not points: 5120 / 256 = 20 and 2560 / 256 = 10. Vertical
    // rescaling is off, so z keeps its 3.
    EXPECT_DOUBLE_EQ(op.HfXScale(), 20.0);
    EXPECT_DOUBLE_EQ(op.HfYScale(), 10.0);
    EXPECT_DOUBLE_EQ(op.HfZScale(), 3.0);
    EXPECT_EQ(op.HfXPnts(), 257);

    // Both directions doubled: the z scale doubles with them. The change restores the chain's scales
    // first, at once.
    op.SetParam("size_in_metres", vx2Vector(5120, 5120), vxWhoUser);
    EXPECT_DOUBLE_EQ(op.HfXScale(), 10.0);
    op.SetParam("re-scale_vertical", (unsigned char)1, vxWhoUser);
    ASSERT_EQ(op.HfOperateTS(), 1);
    EXPECT_DOUBLE_EQ(op.HfXScale(), 20.0);
    EXPECT_DOUBLE_EQ(op.HfZScale(), 6.0);
    // Run again unchanged, the scales stay.
    op.HfInvalidate();
    // A run that started from its own last result would double again and give 12. It starts from
    // the input's scales, so z stays at 6.
    ASSERT_EQ(op.HfOperateTS(), 1);
    EXPECT_DOUBLE_EQ(op.HfZScale(), 6.0);
    // Switched off, the node falls back to the chain's scales.
    op.SetParam("re-size_in_metres", (unsigned char)0, vxWhoUser);
    EXPECT_DOUBLE_EQ(op.HfXScale(), 10.0);
    EXPECT_DOUBLE_EQ(op.HfZScale(), 3.0);
}

TEST_F(ResizeTest, ASinglePointDirectionKeepsItsSpacing)
{
    Source(1, 5);
    Scales(10.0, 10.0, 1.0);
    op.SetParam("size_in_metres", vx2Vector(100, 100), vxWhoUser);
    ASSERT_EQ(op.HfOperateTS(), 1);
    EXPECT_DOUBLE_EQ(op.HfXScale(), 10.0);
    // Five points have four intervals, so 100 / 4 = 25. A single column has none to divide by, so
    // x keeps its spacing of 10, and the z scale must not become infinite through it.
    EXPECT_DOUBLE_EQ(op.HfYScale(), 25.0);
    EXPECT_TRUE(std::isfinite(op.HfZScale()));
}

TEST_F(ResizeTest, ANodeCreatedNewDoesNotRescaleVertically)
{
    // Starts at 0 so that the 1 has to come from GetParam. The constructor turns rescaling on, and
    // OnFirstCreate turns it off.
    unsigned char rescale = 0;
    ASSERT_EQ(op.GetParam("re-scale_vertical", rescale, vxWhoSystem), 1);
    EXPECT_EQ(rescale, 1);
    op.OnFirstCreate();
    ASSERT_EQ(op.GetParam("re-scale_vertical", rescale, vxWhoSystem), 1);
    EXPECT_EQ(rescale, 0);
}

TEST_F(ResizeTest, ChangingThePointCountDropsTheResample)
{
    Source(257, 257);
    op.SetParam("re-sample_pixels", (unsigned char)1, vxWhoUser);
    op.SetParam("size_in_pixels", vx2Vector(129, 129), vxWhoUser);
    ASSERT_EQ(op.HfOperateTS(), 1);
    EXPECT_EQ(op.HfXPnts(), 129);
    op.SetParam("size_in_pixels", vx2Vector(65, 65), vxWhoUser);
    // Neither the old 129 points nor the new 65 show here: until the next run the node answers
    // with its input, spacing included.
    EXPECT_EQ(op.HfXPnts(), 257);
    EXPECT_DOUBLE_EQ(op.HfXScale(), 1.0);
    ASSERT_EQ(op.HfOperateTS(), 1);
    EXPECT_EQ(op.HfXPnts(), 65);
    // 10000 metres over 64 intervals.
    EXPECT_DOUBLE_EQ(op.HfXScale(), 10000.0 / 64.0);
    op.SetParam("re-sample_pixels", (unsigned char)0, vxWhoUser);
    EXPECT_EQ(op.HfXPnts(), 257);
}
