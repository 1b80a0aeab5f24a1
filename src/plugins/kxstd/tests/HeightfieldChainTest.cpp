/*
 * Tests how heightfield operators work as a chain: asking the last one for its result makes each
 * compute its input first, and a valid result is kept until something upstream is edited. The
 * chain fixture links adjust, crop, merge and smooth by node name and checks hand-computed
 * heights, invalidation, relinking, failure and calls from several threads. The remaining tests
 * use single operators or small graphs for the cases without a usable input, with a tiny z scale
 * or with a loop.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldExtent.h"
#include "src/plugins/kxstd/heightfield/HeightfieldMerge.h"
#include "src/plugins/kxstd/heightfield/HeightfieldSmooth.h"
#include "src/plugins/kxstd/heightfield/HeightfieldVertical.h"
#include "src/plugins/kxstd/tests/kxHeightfieldTestSupport.h"

#include "vxlib/core/vxVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace
{
// An input whose operation always fails.
class FailingHeightfield : public vxHeightfield
{
public:
    // Counts its calls, so that a test can tell whether a failed input is tried again.
    long HfOperateImp() override
    {
        ++runs;
        return 0;
    }
    int runs = 0;
};

// The sizes are checked before any indexing. A failed ASSERT leaves only this helper, not the test
// that called it.
void ExpectRowsNear(vxHeightfield& h, std::vector<std::vector<float>> const& rows, float tolerance)
{
    ASSERT_EQ(h.HfYPnts(), long(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
    {
        std::vector<float> const got = kxRow(h, int(y));
        ASSERT_EQ(got.size(), rows[y].size()) << "row " << y;
        for (std::size_t x = 0; x < got.size(); ++x)
            EXPECT_NEAR(got[x], rows[y][x], tolerance) << "row " << y << " point " << x;
    }
}

// Source -> adjust -> crop -> merge (with a second field) -> smooth, all under one root.
class HeightfieldChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kxPlaceNode(root, source, "Source");
        kxPlaceNode(root, second, "Second");
        kxPlaceNode(root, adjust, "Adjust");
        kxPlaceNode(root, crop, "Crop");
        kxPlaceNode(root, merge, "Merge");
        kxPlaceNode(root, smooth, "Smooth");
        // Point (x, y) has height x + 5y, so every height from 0 to 24 occurs once and a shifted
        // row or column would show.
        kxFillGrid(source, 5, 5, [](int x, int y) { return x + 5 * y; });
        kxSetGrid(second, 3, 3, {0, 0, 0, 0, 9, 0, 0, 0, 0});
        kxLinkInput(adjust, "Source");
        kxLinkInput(crop, "Adjust");
        kxLinkInput(merge, "Crop");
        // The merge has two inputs: the chain's field as its main one and this as the field to
        // add.
        kxLinkInput(merge, "Second", "heightfield_A");
        kxLinkInput(smooth, "Merge");
        // Heights 0 .. 24 become 10 .. 58 metres: twice the height plus 10.
        ASSERT_EQ(adjust.SetParam("set_height_range", (unsigned char)1, vxWhoUser), 1);
        ASSERT_EQ(adjust.SetParam("lowest", 10.0, vxWhoUser), 1);
        ASSERT_EQ(adjust.SetParam("highest", 58.0, vxWhoUser), 1);
        // Both corners belong to the crop: points 1 to 3 each way leave 3 x 3. Its first height is
        // 2 * (1 + 5 * 1) + 10 = 22.
        ASSERT_EQ(crop.SetParam("bottom_left", vx2Vector(1, 1), vxWhoUser), 1);
        ASSERT_EQ(crop.SetParam("top_right", vx2Vector(3, 3), vxWhoUser), 1);
        ASSERT_EQ(merge.SetParam("merge_mode", long(HeightfieldMerge::kAdd), vxWhoUser), 1);
        ASSERT_EQ(smooth.SetParam("smooth_radius", 1.0, vxWhoUser), 1);
    }

    // Listed from upstream to downstream; Source and Second are left out because they are plain
    // fields.
    std::vector<vxHeightfield*> Operators() { return {&adjust, &crop, &merge, &smooth}; }

    vxBase root;
    vxHeightfield source;
    vxHeightfield second;
    HeightfieldAdjustVertical adjust;
    HeightfieldCrop crop;
    HeightfieldMerge merge;
    HeightfieldSmooth smooth;
};
} // namespace

TEST_F(HeightfieldChainTest, TheChainGivesTheHandComputedRows)
{
    // Only the last operator is asked; the rows of the others show that each was computed on the
    // way.
    ASSERT_EQ(smooth.HfOperateTS(), 1);
    ExpectRowsNear(adjust,
                   {{10, 12, 14, 16, 18},
                    {20, 22, 24, 26, 28},
                    {30, 32, 34, 36, 38},
                    {40, 42, 44, 46, 48},
                    {50, 52, 54, 56, 58}},
                   0.0f);
    ExpectRowsNear(crop, {{22, 24, 26}, {32, 34, 36}, {42, 44, 46}}, 0.0f);
    // The second field has a single peak of 9 in the middle, so only 34 changes, to 43.
    ExpectRowsNear(merge, {{22, 24, 26}, {32, 43, 36}, {42, 44, 46}}, 0.0f);
    // A one-point cone: centre 1, edges 0.5, corners 1 - sqrt(1/2), over their sum; edges repeat.
    ExpectRowsNear(
        smooth,
        {{25.7553f, 27.6816f, 28.7142f}, {33.5993f, 36.1575f, 36.5582f}, {40.5496f, 42.4759f, 43.5085f}},
        2e-4f);
    // The extremes are those of the smoothed rows, here the first and the last point.
    EXPECT_NEAR(smooth.HfMinZ(), 25.7553f, 2e-4f);
    EXPECT_NEAR(smooth.HfMaxZ(), 43.5085f, 2e-4f);
    for (vxHeightfield* h : Operators())
        EXPECT_EQ(h->HfIsValid(), 1);
}

TEST_F(HeightfieldChainTest, AnUpstreamEditInvalidatesEverythingDownstream)
{
    ASSERT_EQ(smooth.HfOperateTS(), 1);
    // Heights 0 .. 24 now map to 10 .. 34, a factor of 1, so the crop's first height becomes 6 +
    // 10 = 16.
    ASSERT_EQ(adjust.SetParam("highest", 34.0, vxWhoUser), 1);
    for (vxHeightfield* h : Operators())
        EXPECT_EQ(h->HfIsValid(), 0);
    // The old result stays until the next request replaces it.
    EXPECT_EQ(kxRow(crop, 0), (std::vector<float>{22, 24, 26}));
    ASSERT_EQ(smooth.HfOperateTS(), 1);
    EXPECT_EQ(kxRow(crop, 0), (std::vector<float>{16, 17, 18}));

    // The second field of the merge is upstream of it too.
    ASSERT_EQ(second.SetParam("input_node", vxString(""), vxWhoUser), 1);
    // These two do not read the second field and keep their results; only the merge and what
    // follows it must compute again.
    EXPECT_EQ(adjust.HfIsValid(), 1);
    EXPECT_EQ(crop.HfIsValid(), 1);
    EXPECT_EQ(merge.HfIsValid(), 0);
    EXPECT_EQ(smooth.HfIsValid(), 0);
}

TEST_F(HeightfieldChainTest, NameAndNodePositionEditsInvalidateNothing)
{
    ASSERT_EQ(smooth.HfOperateTS(), 1);
    // The crop finds its input by this name, yet the rename leaves its result valid.
    ASSERT_EQ(adjust.SetParam("name", vxString("Raise"), vxWhoUser), 1);
    ASSERT_EQ(adjust.SetParam("gui_node_pos", vxVector(3, 4, 0), vxWhoUser), 1);
    ASSERT_EQ(adjust.SetParam("gui_use_node_pos", (unsigned char)1, vxWhoUser), 1);
    for (vxHeightfield* h : Operators())
        EXPECT_EQ(h->HfIsValid(), 1);
}

TEST_F(HeightfieldChainTest, DeletingTheCropRelinksMergeToAdjust)
{
    ASSERT_EQ(smooth.HfOperateTS(), 1);
    EXPECT_EQ(crop.OnUserDestroy(), 1);
    // The merge takes over the input of the crop. The crop object itself lives on as a member of
    // the fixture.
    EXPECT_EQ(merge.HfInput(), &adjust);
    EXPECT_EQ(merge.HfIsValid(), 0);
    // The 5 x 5 adjusted field now merges with the 3 x 3 one in its first three rows and points.
    ASSERT_EQ(smooth.HfOperateTS(), 1);
    EXPECT_EQ(merge.HfXPnts(), 5);
    // The peak now meets point (1, 1) of the larger field: 22 + 9 = 31. Row 4 lies beyond the
    // second field and passes through unchanged.
    EXPECT_EQ(kxRow(merge, 1), (std::vector<float>{20, 31, 24, 26, 28}));
    EXPECT_EQ(kxRow(merge, 4), (std::vector<float>{50, 52, 54, 56, 58}));
}

TEST_F(HeightfieldChainTest, AFailingInputLeavesEveryOperatorBelowNotValid)
{
    FailingHeightfield failing;
    kxPlaceNode(root, failing, "Failing");
    kxLinkInput(adjust, "Failing");
    EXPECT_EQ(smooth.HfOperateTS(), 0);
    for (vxHeightfield* h : Operators())
        EXPECT_EQ(h->HfIsValid(), 0);
    EXPECT_EQ(smooth.HfOperateTS(), 0);
    // One run for each request: a failure is not remembered as a result, so the next request tries
    // the input again.
    EXPECT_EQ(failing.runs, 2);
}

TEST_F(HeightfieldChainTest, AValidNodeAnswersAtOnce)
{
    ASSERT_EQ(smooth.HfOperateTS(), 1);
    // Marks the stored result by hand; computing again would overwrite the 99.
    float* before = smooth.HfScanlineRaw(0);
    *before = 99.0f;
    EXPECT_EQ(smooth.HfOperateTS(), 1);
    EXPECT_EQ(smooth.HfScanlineRaw(0), before);
    EXPECT_EQ(*smooth.HfScanlineRaw(0), 99.0f);
}

TEST_F(HeightfieldChainTest, ThreadsAskingAtOnceShareOneComputation)
{
    // As render threads do at the start of a render: each node computes once, the others wait for it.
    std::vector<long> results(6, 0);
    std::vector<std::thread> threads;
    // Each thread writes only its own element, and t is captured by value because the loop changes
    // it.
    for (std::size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([this, &results, t] { results[t] = smooth.HfOperateTS(); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(results, std::vector<long>(6, 1));
    // The cone weights add up to 1 + 4 * 0.5 + 4 * 0.29289 = 4.17157. For the middle point that
    // gives (43 + 0.5 * 136 + 0.29289 * 136) / 4.17157 = 36.1575.
    EXPECT_NEAR(kxRow(smooth, 1)[1], 36.1575f, 2e-4f);
}

TEST_F(HeightfieldChainTest, AProjectsOlderInputNameReadsIntoTheInput)
{
    ASSERT_EQ(smooth.SetParamFromString("input_heightfield", vxString("Crop"), &smooth), 1);
    // The link pointed to the merge before, so the crop can only have come from the older name.
    EXPECT_EQ(smooth.HfInput(), &crop);
}

TEST(HeightfieldFrameTest, WithoutAnInputEachOperatorMakesTheZeroField)
{
    HeightfieldAdjustVertical adjust;
    HeightfieldClipVertical clip;
    HeightfieldCurveVertical curve;
    HeightfieldMerge merge;
    HeightfieldSmooth smooth;
    HeightfieldMedian median;
    for (vxHeightfield* h : std::vector<vxHeightfield*>{&adjust, &clip, &curve, &merge, &smooth, &median})
    {
        ASSERT_EQ(h->HfOperateTS(), 1);
        EXPECT_EQ(h->HfIsValid(), 1);
        EXPECT_EQ(h->Width(), 2);
        EXPECT_EQ(h->Height(), 2);
        // An operator without an input still succeeds, with a field of 2 x 2 zeros, so whatever
        // reads it gets valid points.
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(kxRow(*h, y), (std::vector<float>{0, 0}));
        EXPECT_EQ(h->HfMinZ(), 0.0f);
        EXPECT_EQ(h->HfMaxZ(), 0.0f);
    }
}

TEST(HeightfieldFrameTest, AnInputThatIsNoHeightfieldCountsAsNone)
{
    vxBase root;
    vxBase plain;
    HeightfieldClipVertical clip;
    kxPlaceNode(root, plain, "Plain");
    kxPlaceNode(root, clip, "Clip");
    clip.SetParam("input_node", vxString("Plain"), vxWhoUser);
    // The link names an existing node, but one of the wrong type: it is treated like no link, and
    // the clip makes its own two-point field.
    EXPECT_EQ(clip.HfInput(), nullptr);
    ASSERT_EQ(clip.HfOperateTS(), 1);
    EXPECT_EQ(clip.HfXPnts(), 2);
}

TEST(HeightfieldFrameTest, MetricParametersDivideByTheGuardedZScale)
{
    vxBase root;
    vxHeightfield source;
    HeightfieldClipVertical clip;
    kxPlaceNode(root, source, "Source");
    kxPlaceNode(root, clip, "Clip");
    kxSetGrid(source, 2, 1, {-1e20f, 1e20f});
    source.HfSetScale(1.0, 1.0, 1e-13);
    source.HfSetScaleEnabled(true);
    kxLinkInput(clip, "Source");
    clip.SetParam("clip_peaks_value", 1.0, vxWhoUser);
    clip.SetParam("clip_valleys_value", -1.0, vxWhoUser);
    ASSERT_EQ(clip.HfOperateTS(), 1);
    // The divisor is held at 1e-12, so 1 metre becomes 1e12 and not the 1e13 that the real scale
    // would give. The guard applies to the division alone; the field keeps its scale of 1e-13.
    EXPECT_EQ(kxRow(clip, 0), (std::vector<float>{-1e12f, 1e12f}));
    EXPECT_EQ(clip.HfZScale(), 1e-13);
}

TEST(HeightfieldFrameTest, AChainThatLinksBackOnItselfIsRefused)
{
    // The group forwards its input to the adjust inside it, which the clip below reads: a loop that
    // no single link closes.
    vxBase root;
    vxHeightfield group;
    HeightfieldAdjustVertical adjust;
    HeightfieldClipVertical clip;
    kxPlaceNode(root, group, "Group");
    kxPlaceNode(group, adjust, "Adjust");
    kxPlaceNode(root, clip, "Clip");
    // Stands for whatever the group's own input names, so adjust reads the clip as soon as the
    // group is linked to it below.
    kxLinkInput(adjust, "{parent.input_node}");
    kxLinkInput(clip, adjust.NameAndPath().chars);
    kxLinkInput(group, "Clip");
    // Both directions are checked first; without a real loop the refusals below would prove
    // nothing.
    ASSERT_EQ(clip.HfInput(), &adjust) << "the loop could not be built";
    ASSERT_EQ(adjust.HfInput(), &clip) << "the loop could not be built";
    // The request must come back with 0 instead of following the loop without end, whichever of
    // the two nodes is asked.
    EXPECT_EQ(clip.HfOperateTS(), 0);
    EXPECT_EQ(adjust.HfOperateTS(), 0);
    EXPECT_EQ(clip.HfIsValid(), 0);
    EXPECT_EQ(adjust.HfIsValid(), 0);
}
