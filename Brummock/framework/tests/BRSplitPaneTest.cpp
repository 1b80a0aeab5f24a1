/*
 * Checks how a split pane places two contents on either side of a movable bar, and how minimum
 * sizes, hiding, deletion and resizing change that. The bar's place is its top or left edge, from
 * 0 to the pane's length less the 8 of the bar, and the relative position is that edge divided by
 * the same length. Tests build a pane and contents through the fixture, change something and
 * compare bounds. Rectangles are top, left, bottom, right, so a horizontal bar moves the first and
 * third numbers.
 */
#include "BRMessageLog.h"

#include "Brummock/framework/BRSplitPane.h"
#include "Brummock/framework/BRWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

using namespace Brumm;
using BrummTest::MessageLog;

// Headless split panes in a window; the bar is 8 thick.
class BRSplitPaneTest : public ::testing::Test
{
protected:
    // Width comes before height in the parameters, but the rectangle takes the height third and
    // the width fourth. The fixture keeps a plain pointer and does not delete the pane, and
    // Range() reads that pointer, so call this first.
    BRSplitPane& MakePane(BRSplitterOrientation orientation, std::int32_t width, std::int32_t height)
    {
        pane = new BRSplitPane(BRRect{0, 0, height, width}, orientation, *window, 0);
        return *pane;
    }
    // The content starts out in the window and moves into the split pane when it is set as one of
    // its two contents.
    BRPane* Content(BRRect const& bounds) { return new BRPane(bounds, *window, 0); }
    // A 200 by 300 horizontal pane split between two contents; the bottom one may need some height.
    BRSplitPane& SplitInTwo(long bottomMinimum = 0)
    {
        // Of the 300 in height, 292 remain beside the bar. Half of that is 146, so the top content
        // ends at 146 and the bottom one starts at 154.
        BRSplitPane& p = MakePane(kBRSplitterHorizontal, 200, 300);
        top = Content(BRRect{0, 0, 146, 200});
        bottom = Content(BRRect{154, 0, 300, 200});
        bottom->SetMinimumHeight(bottomMinimum);
        p.SetTopLeftContent(top);
        p.SetBottomRightContent(bottom);
        return p;
    }
    // Packs the range into a rectangle, lowest place as top and highest as bottom, so that one
    // comparison checks both and prints both on failure. The two flags the pane also returns are
    // ignored.
    BRRect Range(bool horizontal)
    {
        // The bar's place is not negative in these tests, so a remaining -1 would show that the
        // pane did not fill in the value.
        long min = -1, max = -1;
        unsigned char tl = 0, br = 0;
        if (horizontal)
            pane->GetSplitterRangeHorizontal(min, max, tl, br);
        else
            pane->GetSplitterRangeVertical(min, max, tl, br);
        return BRRect{std::int32_t(min), 0, std::int32_t(max), 0};
    }

    std::unique_ptr<BRWindow> window =
        std::make_unique<BRWindow>(nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 1000, 1000}, "w", nullptr);
    BRSplitPane* pane = nullptr;
    BRPane* top = nullptr;
    BRPane* bottom = nullptr;
};

TEST_F(BRSplitPaneTest, TheBarStartsCentredAndTheSecondContentSplitsThePane)
{
    BRSplitPane& p = MakePane(kBRSplitterHorizontal, 200, 300);
    EXPECT_EQ(p.GetSplitterBar()->GetBounds(), (BRRect{146, 0, 154, 200}));
    EXPECT_TRUE(p.GetSplitterBar()->IsHorizontal());
    MessageLog log;
    log.ListenTo(&p);
    BRPane* top = Content(BRRect{0, 0, 100, 200});
    p.SetTopLeftContent(top);
    // With one content there is nothing to divide, so it gets the full 300, including the place of
    // the bar.
    EXPECT_TRUE(p.IsUnsplit());
    EXPECT_EQ(top->GetBounds(), (BRRect{0, 0, 300, 200}));
    BRPane* bottom = Content(BRRect{0, 0, 100, 200});
    p.SetBottomRightContent(bottom);
    EXPECT_FALSE(p.IsUnsplit());
    EXPECT_EQ(top->GetBounds(), (BRRect{0, 0, 146, 200}));
    EXPECT_EQ(bottom->GetBounds(), (BRRect{154, 0, 300, 200}));
    // One message comes from each content set: the first fills the pane and the second splits it.
    EXPECT_EQ(log.Count(BRSplitPane::kSplitChangedMessage), 2);
    EXPECT_EQ(top->GetContainer(), &p);
}

TEST_F(BRSplitPaneTest, ABottomMinimumOfOneHundredLimitsTheBarToZeroTo192)
{
    BRSplitPane& p = SplitInTwo(100);
    // The bottom content needs 100 and the bar 8, so the bar's top may go no further than 300 -
    // 100 - 8 = 192.
    EXPECT_EQ(Range(true), (BRRect{0, 0, 192, 0}));

    long min = -1, max = -1;
    p.GetSplitterBar()->QuerySplitterRange(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 192);
    // RequestMove() takes the wanted distance and writes back the one granted. From 146 the bar
    // can go 46 down to reach 192, so 500 becomes 46.
    long dx = 0, dy = 500;
    p.GetSplitterBar()->RequestMove(dx, dy, 1);
    EXPECT_EQ(dy, 46);
    EXPECT_EQ(p.GetSplitterBar()->GetBounds().top, 192);
    EXPECT_EQ(bottom->GetBounds(), (BRRect{200, 0, 300, 200}));
}

TEST_F(BRSplitPaneTest, ConflictingMinimaGiveThePriorityContentItsMinimum)
{
    BRSplitPane& p = MakePane(kBRSplitterHorizontal, 200, 300);
    BRPane* top = Content(BRRect{0, 0, 146, 200});
    top->SetMinimumHeight(250);
    BRPane* bottom = Content(BRRect{154, 0, 300, 200});
    bottom->SetMinimumHeight(100);
    p.SetTopLeftContent(top);
    p.SetBottomRightContent(bottom);
    // The minima and the bar need 250 + 8 + 100 = 358, more than the 300 available. The range then
    // shrinks to the single place that gives the priority content its minimum, here the top one
    // with 250.
    EXPECT_EQ(Range(true), (BRRect{250, 0, 250, 0}));
    p.UpdateForContent();
    EXPECT_EQ(p.GetSplitterBar()->GetBounds().top, 250);
    EXPECT_EQ(top->GetHeight(), 250);
    // The content without priority gets what is left, 300 - 258 = 42, although its minimum is 100.
    EXPECT_EQ(bottom->GetBounds(), (BRRect{258, 0, 300, 200}));
    p.priorityContent = kBRSplitterBottomRight;
    // With the priority at the bottom, the single place becomes 300 - 100 - 8 = 192.
    EXPECT_EQ(Range(true), (BRRect{192, 0, 192, 0}));
}

TEST_F(BRSplitPaneTest, DraggingAVerticalBarStopsAtTheMaximumAndOnlyFinalStepsMoveWhenNotLive)
{
    BRSplitPane& p = MakePane(kBRSplitterVertical, 400, 100);
    EXPECT_FALSE(p.GetSplitterBar()->IsHorizontal());
    p.SetTopLeftContent(Content(BRRect{0, 0, 100, 196}));
    BRPane* right = Content(BRRect{0, 204, 100, 400});
    right->SetMinimumWidth(100);
    p.SetBottomRightContent(right);
    // Across a width of 400 the bar starts at (400 - 8) / 2 = 196 and may go up to 400 - 100 - 8 =
    // 292.
    EXPECT_EQ(Range(false), (BRRect{0, 0, 292, 0}));

    // Without live resizing a step that is not final still reports the distance allowed, 30 here,
    // but the bar stays at 196.
    p.SetLiveResize(0);
    long dx = 30, dy = 0;
    p.GetSplitterBar()->RequestMove(dx, dy, 0);
    EXPECT_EQ(dx, 30);
    EXPECT_EQ(p.GetSplitterBar()->GetBounds().left, 196);
    dx = 500;
    p.GetSplitterBar()->RequestMove(dx, dy, 1);
    // The final distance counts from where the bar really stands: 292 - 196 = 96. Had the earlier
    // step moved it by 30, only 66 would be left.
    EXPECT_EQ(dx, 96);
    EXPECT_EQ(p.GetSplitterBar()->GetBounds().left, 292);
    EXPECT_EQ(right->GetBounds(), (BRRect{0, 300, 100, 400}));
    EXPECT_FLOAT_EQ(p.GetSplitterPositionRelative(), 292.0f / 392.0f);
}

TEST_F(BRSplitPaneTest, TheRelativePositionStaysWithinZeroAndOne)
{
    BRSplitPane& p = SplitInTwo(100);
    // The value is first held to 1, which would put the bar at 292, and then the bottom minimum
    // stops it at 192. The position read back is the one reached, 192 / 292, not the one asked
    // for.
    p.SetSplitterPositionRelative(1.5f, 1);
    EXPECT_EQ(p.GetSplitterBar()->GetBounds().top, 192);
    EXPECT_FLOAT_EQ(p.GetSplitterPositionRelative(), 192.0f / 292.0f);
    p.SetSplitterPositionRelative(-0.2f, 0);
    EXPECT_EQ(p.GetSplitterPositionRelative(), 0.0f);
    EXPECT_EQ(p.GetSplitterBar()->GetBounds().top, 0);
    // NaN compares false with both limits, so plain comparisons against 0 and 1 would let it
    // through. The position has to remain a usable number.
    p.SetSplitterPositionRelative(NAN, 0);
    EXPECT_EQ(p.GetSplitterPositionRelative(), 0.0f);
}

TEST_F(BRSplitPaneTest, ResizingKeepsTheRelativePlaceAndAPaneNoLargerThanItsBarDividesByNothing)
{
    BRSplitPane& p = SplitInTwo();
    // The relative place is 146 / 292 = 0.5, and half of 508 - 8 is 250.
    p.SetHeight(508);
    EXPECT_EQ(p.GetSplitterBar()->GetBounds(), (BRRect{250, 0, 258, 200}));
    EXPECT_EQ(top->GetBounds(), (BRRect{0, 0, 250, 200}));
    EXPECT_EQ(bottom->GetBounds(), (BRRect{258, 0, 508, 200}));
    // At a height of 8 the bar fills the pane, and the relative position would be 0 divided by 0.
    // The old 0.5 has to survive this, so that a height of 108 puts the bar at half of 100.
    p.SetHeight(8);
    p.CalculateNewSplitterPos();
    EXPECT_FLOAT_EQ(p.GetSplitterPositionRelative(), 0.5f);
    p.SetHeight(108);
    EXPECT_EQ(p.GetSplitterBar()->GetBounds().top, 50);
}

TEST_F(BRSplitPaneTest, HidingShowingAndDestroyingContentsUnsplitAndResplit)
{
    BRSplitPane& p = SplitInTwo();
    bottom->Hide();
    EXPECT_TRUE(p.IsUnsplit());
    EXPECT_TRUE(p.GetSplitterBar()->AreYouHidden());
    EXPECT_EQ(top->GetBounds(), (BRRect{0, 0, 300, 200}));
    BRRect r;
    // The pane reports the area a content has now, so while the other one is hidden this is the
    // whole pane.
    p.GetTopLeftContentBounds(r);
    EXPECT_EQ(r, (BRRect{0, 0, 300, 200}));
    // Showing the content again returns the bar to its earlier place, so the pane keeps the
    // position while it is unsplit.
    bottom->Show();
    EXPECT_FALSE(p.IsUnsplit());
    EXPECT_EQ(top->GetBounds(), (BRRect{0, 0, 146, 200}));
    EXPECT_EQ(bottom->GetBounds(), (BRRect{154, 0, 300, 200}));
    p.GetBottomRightContentBounds(r);
    EXPECT_EQ(r, (BRRect{154, 0, 300, 200}));

    // The pane has to notice the deletion by itself: it forgets the pointer and gives its whole
    // area to the content that remains. The fixture's top must not be used after this line.
    delete top;
    EXPECT_EQ(p.GetTopLeftContent(), nullptr);
    EXPECT_EQ(bottom->GetBounds(), (BRRect{0, 0, 300, 200}));
    EXPECT_TRUE(p.IsUnsplit());
}

TEST_F(BRSplitPaneTest, WithoutUnsplittingAllowedAHiddenContentChangesNothing)
{
    BRSplitPane& p = SplitInTwo();
    // With unsplitting off, the bar and the other content keep their places, both when a content
    // is hidden and when it is deleted, so an empty area stays behind.
    p.unsplitAllowed = 0;
    bottom->Hide();
    EXPECT_FALSE(p.IsUnsplit());
    EXPECT_FALSE(p.GetSplitterBar()->AreYouHidden());
    EXPECT_EQ(top->GetBounds(), (BRRect{0, 0, 146, 200}));
    delete bottom;
    EXPECT_EQ(p.GetBottomRightContent(), nullptr);
    EXPECT_EQ(top->GetBounds(), (BRRect{0, 0, 146, 200}));
}

TEST_F(BRSplitPaneTest, MinimumAndMaximumCombineAlongAndAcrossTheSplit)
{
    BRSplitPane& p = MakePane(kBRSplitterHorizontal, 200, 300);
    BRPane* top = Content(BRRect{0, 0, 146, 200});
    top->SetMinimumSize(BRPoint(50, 40));
    top->SetMaximumSize(BRPoint(300, 200));
    BRPane* bottom = Content(BRRect{154, 0, 300, 200});
    bottom->SetMinimumSize(BRPoint(70, 30));
    p.SetTopLeftContent(top);
    p.SetBottomRightContent(bottom);
    BRPoint size;
    p.GetMinimumSize(size);
    // Points are width, then height. Across the split the larger minimum counts, 70 over 50. Along
    // it both contents and the bar add up: 40 + 30 + 8 = 78.
    EXPECT_EQ(size, BRPoint(70, 78));
    p.GetMaximumSize(size);
    // The top content alone limits the width to 300. The bottom one has no maximum, so the height
    // is not the top's 200 plus something but the general limit of 32000.
    EXPECT_EQ(size, BRPoint(300, 32000));
}

} // namespace
