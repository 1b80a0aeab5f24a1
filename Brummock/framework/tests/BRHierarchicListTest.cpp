/*
 * Checks the hierarchic list against a recording platform, which logs the calls that reach the
 * list's core. The fixture builds one small tree of seven rows, and the tests then ask which rows
 * show, move and delete branches, and compare the logged calls with the expected ones. Row ids
 * start at 1, and 0 stands for both "no row" and "top level". Two more tests cover list cells on
 * their own and the flat one-column list, whose rebuild is compared in the same way.
 */
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRHierarchicList.h"
#include "Brummock/framework/BRWindow.h"

#include <gtest/gtest.h>

namespace
{

using namespace Brumm;
using BrummTest::RecordingPlatform;
using Rows = std::vector<unsigned long>;

// 1 (expanded) holds 2 and 3 (collapsed), 3 holds 4; 5 (collapsed) holds 6; 7 stands alone.
class BRHierarchicListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each number is the parent of the next row, and ids are given in order: the fourth entry,
        // 3, puts row 4 under row 3.
        for (unsigned long parent : {0ul, 1ul, 1ul, 3ul, 0ul, 5ul, 0ul})
        {
            unsigned long const row = list.AppendRowUnder(parent);
            list.SetRowText(row, "row " + std::to_string(row));
        }
        // Rows 3 and 5 are never set, so a row that gains children starts out collapsed; only row
        // 1 has to be opened.
        list.SetRowNodeCollapsedState(1, 0, 0);
        RecordingPlatform::Get().ClearCalls();
    }

    // Leaves out the SetText calls, so that tests compare structure only, and cuts the five
    // characters of "list " off the rest.
    std::vector<std::string> CoreCalls() const
    {
        std::vector<std::string> calls;
        for (std::string const& call : RecordingPlatform::Get().Calls())
            if (call.rfind("list ", 0) == 0 && call.rfind("list SetText", 0) != 0)
                calls.push_back(call.substr(5));
        return calls;
    }

    // The list is built with this window, so the window must be declared first; it is then also
    // destroyed last.
    BRWindow window{nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 300, 300}, "", nullptr};
    BR1DHierarchicList list{BRRect{0, 0, 100, 100}, kBRTextListColumn, window, 0};
};

TEST_F(BRHierarchicListTest, RebuildKeepsCollapsedStatesAndTheSelection)
{
    list.SetSelectedRow(4);
    EXPECT_TRUE(list.RebuildList());
    // Parents come before their children, because a row is appended under one that must already
    // exist. The collapsed states follow once all rows are in, and only for rows with children.
    std::vector<std::string> const expected{
        "DeleteAllRows",       "AppendRow 1",   "AppendRow 2 under 1", "AppendRow 3 under 1",
        "AppendRow 4 under 3", "AppendRow 5",   "AppendRow 6 under 5", "AppendRow 7",
        "Collapsed 1 0",       "Collapsed 3 1", "Collapsed 5 1"};
    EXPECT_EQ(CoreCalls(), expected);
    // Row 4 is hidden under the collapsed row 3, and its selection still survives.
    EXPECT_EQ(list.GetSelectedRow(), 4u);
    EXPECT_EQ(list.GetRowNodeCollapsedState(1), 0);
    EXPECT_EQ(list.GetRowNodeCollapsedState(3), 1);
    EXPECT_EQ(list.GetListDisplayUpdateState(), true);
    std::string text;
    EXPECT_TRUE(list.GetRowText(6, text));
    EXPECT_EQ(text, "row 6");
}

TEST_F(BRHierarchicListTest, VisibleRowsFollowTheExpandedNodes)
{
    EXPECT_EQ(list.GetPotentiallyVisibleRows(), (Rows{1, 2, 3, 5, 7}));
    // Row 4 comes next in the list but is hidden, so the answer skips to 5.
    EXPECT_EQ(list.GetVisibleRowBelow(3), 5u);
    EXPECT_EQ(list.GetVisibleRowAbove(1), 0u);
    EXPECT_EQ(list.GetVisibleRowBelow(4), 0u) << "hidden under a collapsed node";
    EXPECT_EQ(list.GetVisibleRowBelow(7), 0u);
    // One collapsed ancestor is enough for a 1, whatever the name says: row 3 is collapsed, but
    // row 1 above it is expanded.
    EXPECT_EQ(list.AreAllMyAncestorsCollapsed(4), 1);
    EXPECT_EQ(list.AreAllMyAncestorsCollapsed(2), 0);

    // The level counts ancestors: 4 lies under 3, which lies under 1.
    EXPECT_EQ(list.GetRowIndentLevel(4), 2u);
    list.RevealRow(4);
    EXPECT_EQ(list.GetRowNodeCollapsedState(3), 0);
    EXPECT_EQ(list.GetPotentiallyVisibleRows(), (Rows{1, 2, 3, 4, 5, 7}));
    // Any value other than zero collapses the node and reads back as 1.
    list.SetRowNodeCollapsedState(1, 7, 0);
    EXPECT_EQ(list.GetRowNodeCollapsedState(1), 1);
    EXPECT_EQ(list.GetPotentiallyVisibleRows(), (Rows{1, 5, 7}));
}

TEST_F(BRHierarchicListTest, SiblingsChildrenAndDescendants)
{
    EXPECT_EQ(list.GetNextSiblingRow(2, 1), 3u);
    EXPECT_EQ(list.GetNextSiblingRow(3, 1), 0u);
    // A second argument of 1 asks for the next sibling and 0 for the previous one; others find
    // nothing. Siblings share a parent, so 5 steps back over 2, 3 and 4 to 1.
    EXPECT_EQ(list.GetNextSiblingRow(5, 0), 1u);
    EXPECT_EQ(list.GetNextSiblingRow(1, 0), 0u);
    EXPECT_EQ(list.GetNextSiblingRow(1, 2), 0u);
    EXPECT_EQ(list.GetFirstChildRow(1), 2u);
    EXPECT_EQ(list.GetFirstChildRow(7), 0u);
    EXPECT_EQ(list.IsRowADescendant(1, 4), 1);
    EXPECT_EQ(list.IsRowADescendant(5, 4), 0);
    Rows all, revealed;
    EXPECT_TRUE(list.CollectAllRowChildren(1, all));
    EXPECT_TRUE(list.CollectAllRevealedRowChildren(1, revealed));
    EXPECT_EQ(all, (Rows{2, 3, 4}));
    // Row 4 is missing because its parent 3 is collapsed.
    EXPECT_EQ(revealed, (Rows{2, 3}));
}

TEST_F(BRHierarchicListTest, AParentBelowTheRowIsRefused)
{
    // Row 4 is below row 1, so this parent would close a loop. A row is refused as its own parent
    // for the same reason.
    EXPECT_FALSE(list.SetRowParent(1, 4));
    EXPECT_FALSE(list.SetRowParent(3, 3));
    EXPECT_EQ(list.GetRowParent(1), 0u);
    EXPECT_TRUE(list.SetRowParent(4, 5));
    EXPECT_EQ(list.GetRowIndentLevel(4), 1u);
    EXPECT_TRUE(list.SetRowParent(5, 2));
    // Row 4 moved along with its parent: its ancestors are now 5, 2 and 1. This is also why row 2
    // cannot go under it next.
    EXPECT_EQ(list.GetRowIndentLevel(4), 3u);
    EXPECT_FALSE(list.SetRowParent(2, 4));
    EXPECT_EQ(list.GetPotentiallyVisibleRows(), (Rows{1, 2, 3, 7}));
}

TEST_F(BRHierarchicListTest, DeletingANodeTakesItsWholeSubtree)
{
    // A range whose first row lies after its last is refused.
    EXPECT_FALSE(list.DeleteRows(2, 1));
    EXPECT_TRUE(list.DeleteRows(1, 1));
    EXPECT_EQ(list.GetNumRows(), 3u);
    EXPECT_EQ(list.GetPotentiallyVisibleRows(), (Rows{5, 7}));
    // The core is told of each row in the subtree, not just of the one that was asked for.
    EXPECT_EQ(CoreCalls(),
              (std::vector<std::string>{"DeleteRows 1", "DeleteRows 2", "DeleteRows 3", "DeleteRows 4"}));
    // Ids of deleted rows are not given out again.
    EXPECT_EQ(list.AppendRowUnder(0), 8u);
}

TEST(BRListCellTest, CopiesShareTheImageAndOwnTheirData)
{
    BRListCell cell;
    BRBitmap image(2, 3, 0);
    EXPECT_FALSE(cell.GetImage(image));
    EXPECT_TRUE(cell.SetImage(image));
    unsigned char const bytes[3] = {1, 2, 3};
    EXPECT_TRUE(cell.SetData(3, bytes));
    // A size without bytes is refused and leaves the earlier data in place, as the copy below
    // still finds three bytes.
    EXPECT_FALSE(cell.SetData(1, nullptr));
    BRListCell copy(cell);
    // The image is shared through the same pointer, while the data is duplicated at a new address.
    EXPECT_EQ(copy.image, cell.image);
    EXPECT_NE(copy.GetData(), cell.GetData());
    EXPECT_EQ(copy.GetDataSize(), 3u);
    BRBitmap out;
    EXPECT_TRUE(copy.GetImage(out));
    EXPECT_EQ(out.GetHeight(), 3u);
    copy = BRListCell();
    EXPECT_EQ(copy.GetData(), nullptr);
    EXPECT_EQ(copy.image, nullptr);
}

TEST(BR1DListTest, RebuildHandsEveryRowAgainAndKeepsTheSelection)
{
    BRWindow window(nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 300, 300}, "", nullptr);
    BRRect bounds{0, 0, 50, 50};
    BR1DList list(bounds, kBRIconTextListColumn, window, 0);
    std::vector<BRListCell> cells(2);
    cells[0].SetText("a");
    cells[1].SetText("b");
    cells[1].SetImage(BRBitmap(4, 4, 0));
    EXPECT_EQ(list.InsertCells(cells, 0), 1u);
    BRBitmap icon;
    EXPECT_TRUE(list.GetRowImage(2, icon));
    EXPECT_EQ(icon.GetWidth(), 4u);
    // Only the second cell was given an image, so row 1 has none until the next call sets it.
    EXPECT_FALSE(list.GetRowImage(1, icon));
    EXPECT_TRUE(list.SetRowImage(1, BRBitmap(8, 8, 0)));
    EXPECT_TRUE(list.GetRowImage(1, icon));
    EXPECT_EQ(icon.GetWidth(), 8u);
    list.SetSelectedRow(2);
    RecordingPlatform::Get().ClearCalls();
    EXPECT_TRUE(list.RebuildList());
    // Each row's text follows directly after the row, and no parents are named because this list
    // is flat.
    std::vector<std::string> const expected{"list DeleteAllRows", "list AppendRow 1", "list SetText 1 a",
                                            "list AppendRow 2", "list SetText 2 b"};
    EXPECT_EQ(RecordingPlatform::Get().Calls(), expected);
    EXPECT_EQ(list.GetSelectedRow(), 2u);
}

} // namespace
