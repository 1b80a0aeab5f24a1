/*
 * Checks how HeightfieldMerge combines its input with a second heightfield and blends the result
 * back towards the input. The fixture links both fields by name, and tests fill them, request the
 * merge with HfOperateTS and read the rows. Small one-row fields let each mode be worked out by
 * hand, while larger ones show what happens where the second field ends. The remaining tests cover
 * missing or unusable links, where the request still succeeds, and the mode menu with its initial
 * values.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldMerge.h"
#include "src/plugins/kxstd/tests/kxHeightfieldTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class MergeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kxPlaceNode(root, input, "Input");
        kxPlaceNode(root, second, "Second");
        kxPlaceNode(root, merge, "Merge");
        kxLinkInput(merge, "Input");
        kxLinkInput(merge, "Second", "heightfield_A");
    }

    // Sets the mode and mix, requests the merge and returns the first row, so fields used with it
    // are one row high. The checks are EXPECT because a fatal ASSERT cannot be used in a function
    // that returns a value.
    std::vector<float> Merged(long mode, double mix)
    {
        merge.SetParam("merge_mode", mode, vxWhoUser);
        merge.SetParam("mix_amount", mix, vxWhoUser);
        EXPECT_EQ(merge.HfOperateTS(), 1);
        EXPECT_EQ(merge.HfIsValid(), 1);
        return kxRow(merge, 0);
    }

    vxBase root;
    vxHeightfield input;
    vxHeightfield second;
    HeightfieldMerge merge;
};
} // namespace

TEST_F(MergeTest, EachModeCombinesAndBlends)
{
    // i: 2 .. 8, a: 0 .. 6 (k = 1/6).
    kxSetGrid(input, 4, 1, {2, 4, 6, 8});
    kxSetGrid(second, 4, 1, {4, 0, 6, 1});
    struct Case
    {
        long mode;
        double mix;
        std::vector<float> want;
    };
    // Each result is input + mix * (combined - input). Adding 4 to 2 gives 6, and a mix of 0.5
    // brings that halfway back to 4. Multiply and screen also depend on the limits of both fields,
    // so changing one height above can alter the expected values at other points.
    std::vector<Case> const cases{
        {HeightfieldMerge::kMix, 1.0, {4, 0, 6, 1}},
        {HeightfieldMerge::kMix, 0.5, {3, 2, 6, 4.5f}},
        {HeightfieldMerge::kAdd, 1.0, {6, 4, 12, 9}},
        {HeightfieldMerge::kAdd, 0.5, {4, 4, 9, 8.5f}},
        {HeightfieldMerge::kSubtract, 1.0, {-2, 4, 0, 7}},
        {HeightfieldMerge::kDifference, 1.0, {2, 4, 0, 7}},
        {HeightfieldMerge::kDifference, 0.5, {2, 4, 3, 7.5f}},
        {HeightfieldMerge::kHighest, 1.0, {4, 4, 6, 8}},
        {HeightfieldMerge::kLowest, 1.0, {2, 0, 6, 1}},
        // (i - 2) * (a - 0) / 6 + 2.
        {HeightfieldMerge::kMultiply, 1.0, {2, 2, 2 + 4.0f * 6 / 6, 2 + 6.0f / 6}},
        // 8 - (8 - i) * (6 - a) / 6.
        {HeightfieldMerge::kScreen, 1.0, {8 - 6.0f * 2 / 6, 8 - 4.0f, 8, 8}},
        // Every mode keeps the input at a mix of 0.
        {HeightfieldMerge::kScreen, 0.0, {2, 4, 6, 8}},
        {HeightfieldMerge::kAdd, 0.0, {2, 4, 6, 8}},
        // A value a project may hold beyond the menu mixes.
        {9, 0.5, {3, 2, 6, 4.5f}},
        {-1, 1.0, {4, 0, 6, 1}},
    };
    for (Case const& c : cases)
    {
        std::vector<float> const got = Merged(c.mode, c.mix);
        ASSERT_EQ(got.size(), 4u);
        for (std::size_t x = 0; x < 4; ++x)
            EXPECT_NEAR(got[x], c.want[x], 1e-5f) << "mode " << c.mode << " mix " << c.mix << " point " << x;
    }
}

TEST_F(MergeTest, ANearlyFlatSecondFieldMultipliesByTheLargeFactor)
{
    kxSetGrid(input, 3, 1, {1, 3, 3});
    // The second field spans about 4e-6, whose reciprocal would be near 250000. The factor stops
    // at 100000 instead, so the last point comes to about 2 * 4e-6 * 100000 + 1 = 1.8 rather than
    // 3.
    float const low = 0.5f;
    float const high = 0.5f + 4e-6f;
    kxSetGrid(second, 3, 1, {low, low, high});
    std::vector<float> const got = Merged(HeightfieldMerge::kMultiply, 1.0);
    EXPECT_EQ(got[0], 1.0f);
    EXPECT_EQ(got[1], 1.0f);
    // Uses the stored floats' difference, since 0.5 + 4e-6 is rounded when held as a float.
    EXPECT_FLOAT_EQ(got[2], 2.0f * (high - low) * 100000.0f + 1.0f);
}

TEST_F(MergeTest, ASmallerSecondFieldMergesWhereItReaches)
{
    kxFillGrid(input, 257, 257, [](int x, int y) { return x + y; });
    kxFillGrid(second, 129, 129, [](int, int) { return 1000.0f; });
    merge.SetParam("merge_mode", long(HeightfieldMerge::kAdd), vxWhoUser);
    // Capturing has to begin before the request, which prints the warning. Comparing the whole
    // output also shows that it is printed once and nothing else is.
    testing::internal::CaptureStdout();
    ASSERT_EQ(merge.HfOperateTS(), 1);
    std::string const out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Warning: Merging Second: mismatched number of data points\n");
    ASSERT_EQ(merge.Width(), 257);
    ASSERT_EQ(merge.Height(), 257);
    // 128 is the last row and column the second field has and 129 the first beyond it, so these
    // points test both sides of its edge. At (128, 129) only the input's 257 remains.
    for (int y : {0, 128, 129, 256})
        for (int x : {0, 128, 129, 256})
            EXPECT_EQ(*merge.FPixelRaw(x, y), float(x + y) + (x < 129 && y < 129 ? 1000.0f : 0.0f));
}

TEST_F(MergeTest, WithoutAUsableSecondFieldTheInputPassesThrough)
{
    kxSetGrid(input, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    vxBase plain;
    kxPlaceNode(root, plain, "Plain");
    for (char const* link : {"Plain", ""})
    {
        kxLinkInput(merge, link, "heightfield_A");
        ASSERT_EQ(merge.HfOperateTS(), 1);
        EXPECT_FALSE(merge.HasPixels());
        // Equal addresses, not just equal heights: the merge hands on the input's own row without
        // copying it.
        EXPECT_EQ(merge.HfScanlineRaw(1), input.HfScanlineRaw(1));
    }
    // A second heightfield without points is no better.
    vxHeightfield empty;
    kxPlaceNode(root, empty, "Empty");
    kxLinkInput(merge, "Empty", "heightfield_A");
    ASSERT_EQ(merge.HfOperateTS(), 1);
    EXPECT_FALSE(merge.HasPixels());
}

TEST_F(MergeTest, WithoutAnInputTheZeroFieldEvenWithASecondField)
{
    kxSetGrid(second, 2, 2, {5, 5, 5, 5});
    kxLinkInput(merge, "");
    // A missing input is not a failure here. The request succeeds with zeros, and none of the
    // second field's 5s come through.
    ASSERT_EQ(merge.HfOperateTS(), 1);
    EXPECT_EQ(kxRow(merge, 0), (std::vector<float>{0, 0}));
    EXPECT_EQ(kxRow(merge, 1), (std::vector<float>{0, 0}));
}

TEST_F(MergeTest, TheModeMenuListsTheEightModes)
{
    long index = -1;
    ASSERT_EQ(merge.FindParam(index, "merge_mode"), 1);
    auto const* hint = static_cast<vxIntHint const*>(merge.ParamHint(index));
    // Settles that the pointer is the node's own hint before anything is read through it, as the
    // static_cast above checks nothing.
    ASSERT_EQ(hint, &merge.modeHint);
    EXPECT_EQ(hint->NumMenuItems(), 8);
    EXPECT_STREQ(hint->MenuItemText(4).chars, "Highest (raise)");
    EXPECT_STREQ(hint->MenuItemText(5).chars, "Lowest (cut away)");
    // The fixture leaves both settings alone, so these are the values a new node starts with.
    EXPECT_EQ(merge.mergeMode, 1);
    EXPECT_EQ(merge.mixAmount, 1.0);
}
