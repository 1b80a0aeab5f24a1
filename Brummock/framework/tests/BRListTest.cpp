/*
 * Checks the general list with its columns, cells and row order, and the column class on its own.
 * The fixture gives the list a core and one text column before each test, since rows cannot be
 * appended without them, and then clears the log of core calls. Tests change rows through the
 * list, read the order back by position, and look in the log for what the core was told. Row ids
 * name rows for good, while positions change with each move. Selections and drags are checked
 * through a listening messenger.
 */
#include "BRRecordingPlatform.h"

#include "Brummock/BRMessengerLib/BRMessageRouter.h"
#include "Brummock/framework/BRList.h"

#include <gtest/gtest.h>

namespace
{

using namespace Brumm;
using BrummTest::RecordingPlatform;
using Rows = std::vector<unsigned long>;

// A one-column list with the test platform's core.
class BRListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list.CreateImplementation();
        column = list.AppendColumn(kBRTextListColumn, -1);
        RecordingPlatform::Get().ClearCalls();
    }

    // Lists row ids from top to bottom. Positions count from 1, so the loop includes GetNumRows
    // itself.
    Rows Order()
    {
        Rows rows;
        for (unsigned long i = 1; i <= list.GetNumRows(); ++i)
            rows.push_back(list.GetRowAtIndex(i));
        return rows;
    }

    BRList list;
    unsigned long column = 0;
};

TEST_F(BRListTest, RowIdsAreNeverReused)
{
    EXPECT_EQ(list.AppendRow(), 1u);
    EXPECT_EQ(list.AppendRow(), 2u);
    list.DeleteAllRows();
    EXPECT_EQ(list.GetNumRows(), 0u);
    EXPECT_EQ(list.AppendRow(), 3u);
    EXPECT_TRUE(RecordingPlatform::Get().WasCalled("list AppendRow 1"));
    EXPECT_TRUE(RecordingPlatform::Get().WasCalled("list DeleteAllRows"));

    // Has neither a core nor a column, so appending fails with 0, which is never a row id.
    BRList empty;
    EXPECT_EQ(empty.AppendRow(), 0u);
}

TEST_F(BRListTest, InsertedCellsGoAfterTheirRowOrOnTop)
{
    list.AppendRow();
    list.AppendRow();
    std::vector<BRListCell> cells(3);
    cells[0].SetText("a");
    cells[1].SetText("b");
    cells[2].SetText("c");
    unsigned long const first = list.InsertCells(cells, 0, column);
    EXPECT_EQ(first, 3u);
    // Inserting after row 0 means on top. The new rows take the next ids, 3 to 5, and stay in the
    // order of the vector.
    EXPECT_EQ(Order(), (Rows{3, 4, 5, 1, 2}));
    // The call writes the new ids back into the caller's cells.
    EXPECT_EQ(cells[2].id, BRListCellID(column, 5));
    std::string text;
    EXPECT_TRUE(list.GetCellText(column, 4, text));
    EXPECT_EQ(text, "b");
    EXPECT_EQ(list.AppendRow(), 6u);

    std::vector<BRListCell> more(1);
    // A row that does not exist is no error here: the cell goes to the end.
    EXPECT_EQ(list.InsertCells(more, 99, column), 7u);
    EXPECT_EQ(Order().back(), 7u);
    std::vector<BRListCell> none;
    EXPECT_EQ(list.InsertCells(none, 0, column), 0u);
    // With an unknown column nothing is inserted and the result is 0.
    EXPECT_EQ(list.InsertCells(more, 0, column + 1000), 0u);
    // Every new cell was measured.
    EXPECT_EQ(list.GetCellWidth(BRListCellID(column, 3)), 90);
}

TEST_F(BRListTest, MovingOntoTheFirstRowGoesBeforeItAndOntoAnyOtherAfterIt)
{
    for (int i = 0; i < 4; ++i)
        list.AppendRow();
    // Row 1 is first, so 3 goes before it. Otherwise no move could ever bring a row to the top.
    EXPECT_TRUE(list.MoveRow(3, 1));
    EXPECT_EQ(Order(), (Rows{3, 1, 2, 4}));
    // Row 2 is not first, so 3 goes after it: 3, 1, 2, 4 becomes 1, 2, 3, 4.
    EXPECT_TRUE(list.MoveRow(3, 2));
    EXPECT_EQ(Order(), (Rows{1, 2, 3, 4}));
    EXPECT_TRUE(list.MoveRow(1, 4));
    EXPECT_EQ(Order(), (Rows{2, 3, 4, 1}));

    // Sets the parent in the column directly. Row 2 now lies under 4 while row 3 is on top, and a
    // move between different parents is refused.
    list.GetColumns().front().SetRowParent(2, 4);
    EXPECT_FALSE(list.MoveRow(2, 3));
    EXPECT_EQ(Order(), (Rows{2, 3, 4, 1}));
    EXPECT_TRUE(RecordingPlatform::Get().WasCalled("list MoveRow 1 4"));
}

TEST_F(BRListTest, NeighboursSwapsAndDeletes)
{
    for (int i = 0; i < 3; ++i)
        list.AppendRow();
    EXPECT_EQ(list.GetRowAbove(1), 0u);
    EXPECT_EQ(list.GetRowBelow(3), 0u);
    // An unknown row counts as standing before the first, so the row below it is 1.
    EXPECT_EQ(list.GetRowBelow(99), 1u);
    EXPECT_EQ(list.GetNextSiblingRow(2, 1), 3u);
    EXPECT_EQ(list.GetNextSiblingRow(2, 0), 1u);
    EXPECT_EQ(list.GetNextSiblingRow(2, 2), 0u);

    RecordingPlatform::Get().ClearCalls();
    // Swapping a row with itself succeeds without a call to the core, which is why the log was
    // cleared just before.
    EXPECT_TRUE(list.SwapRows(2, 2));
    EXPECT_TRUE(RecordingPlatform::Get().Calls().empty());
    EXPECT_TRUE(list.SwapRows(1, 3));
    EXPECT_EQ(Order(), (Rows{3, 2, 1}));
    EXPECT_FALSE(list.SwapRows(1, 0));

    EXPECT_TRUE(list.DeleteRow(2));
    EXPECT_EQ(Order(), (Rows{3, 1}));
    EXPECT_FALSE(list.DeleteRows(2, 1));
    EXPECT_EQ(list.GetPotentiallyVisibleRows(), (Rows{3, 1}));
}

TEST_F(BRListTest, CellsTextDataAndReplacement)
{
    unsigned long const row = list.AppendRow();
    EXPECT_TRUE(list.SetCellText(column, row, "Terrain"));
    EXPECT_TRUE(RecordingPlatform::Get().WasCalled("list SetText 1 Terrain"));
    EXPECT_FALSE(list.SetCellText(column + 1000, row, "x"));
    int const payload = 42;
    EXPECT_TRUE(list.SetCellData(column, row, sizeof payload, &payload));
    EXPECT_EQ(*static_cast<int const*>(list.GetCellData(column, row)), 42);

    BRListCell cell;
    cell.SetText("Sky");
    EXPECT_TRUE(list.ReplaceCell(BRListCellID(column, row), cell));
    BRListCell copy;
    EXPECT_TRUE(list.CopyCell(BRListCellID(column, row), copy));
    EXPECT_EQ(copy.text, "Sky");
    // The stored cell takes the id of the place it was put in, not the one it came with.
    EXPECT_EQ(copy.id, BRListCellID(column, row));
    EXPECT_FALSE(list.ReplaceCell(BRListCellID(column, 77), cell));

    EXPECT_TRUE(list.GetListDisplayUpdateState());
    // Returns the state before the change: on at first, then off for the call that turns it on
    // again.
    EXPECT_TRUE(list.SetListDisplayUpdateState(0));
    EXPECT_FALSE(list.SetListDisplayUpdateState(1));
}

// Data arrives as an untyped pointer, so the message id must be checked before the cast. For a
// drag the listener answers by writing into the struct it was sent.
struct SelectionListener : BRMessenger
{
    void ReceiveAMessage(BRMessenger*, BRMessage& message) override
    {
        if (message.GetID() == BRList::kRowSelectedMessage)
            selected = *static_cast<unsigned long*>(message.GetData());
        if (message.GetID() == BRList::kListDragOverRowMessage)
            static_cast<BRList::DragOver*>(message.GetData())->accept = true;
    }
    unsigned long selected = 0;
};

TEST_F(BRListTest, SelectionsAndListDragsReachTheListeners)
{
    SelectionListener listener;
    listener.ListenTo(&list);
    list.HandleRowSelected(7);
    EXPECT_EQ(listener.selected, 7u);
    // The answer is yes only because the listener set accept; the list reads it back once the
    // message has been delivered.
    EXPECT_TRUE(list.AcceptListDrag(2, 3));
    EXPECT_FALSE(list.AllowListDragToStart(2));
}

TEST(BRListColumnTest, HierarchyWalksAndCollapsedFlags)
{
    BRListColumn column;
    for (unsigned long row = 1; row <= 5; ++row)
        column.AppendRow(row);
    // 1 > 2 > 3, 1 > 4, 5 on top; 2 is a collapsed node.
    column.SetRowParent(2, 1);
    // A column does not mark parents as nodes by itself, so the test sets the node state of rows 1
    // and 2 by hand.
    column.SetRowParent(3, 2);
    column.SetRowParent(4, 1);
    column.SetRowNodeState(1, 1);
    column.SetRowNodeState(2, 1);
    column.SetRowNodeCollapsedState(1, 0);
    column.SetRowNodeCollapsedState(2, 7);
    unsigned char collapsed = 0;
    EXPECT_TRUE(column.GetRowNodeCollapsedState(2, collapsed));
    EXPECT_EQ(collapsed, 1);

    Rows all, revealed;
    column.CollectAllRowChildren(1, all);
    column.CollectAllRevealedRowChildren(1, revealed);
    EXPECT_EQ(all, (Rows{2, 3, 4}));
    // Row 2 is collapsed but shows itself; only its child 3 is left out.
    EXPECT_EQ(revealed, (Rows{2, 4}));
    EXPECT_EQ(column.GetFirstRowChild(1), 2u);
    EXPECT_EQ(column.GetFirstRowChild(3), 0u);

    // Parents that loop back finish all the same.
    column.SetRowParent(1, 3);
    Rows looped;
    column.CollectAllRowChildren(1, looped);
    EXPECT_FALSE(looped.empty());

    BRListColumn second;
    // Columns get different ids even when they belong to no list.
    EXPECT_NE(second.GetID(), column.GetID());
}

} // namespace
