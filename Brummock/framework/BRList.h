#pragma once

#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRListModel.h"

#include <vector>

namespace Brumm
{

class BRBitmap;

namespace details
{
class BRListCoreImp;
}

// The list control: the whole model of columns, rows and cells stays here, and the platform's list
// core is told after every change. Row ids are handed out once and never reused; positions count
// from 1, 0 meaning none. Main thread only.
class BRList : public BRControl
{
public:
    static constexpr unsigned long kRowSelectedMessage = 18;
    static constexpr unsigned long kItemDoubleClickedMessage = 20;
    static constexpr unsigned long kListDragMayStartMessage = 45;
    static constexpr unsigned long kListDragOverRowMessage = 46;
    static constexpr unsigned long kListDragDroppedMessage = 47;

    struct DragStart
    {
        unsigned long row;
        bool allow;
    };
    struct DragOver
    {
        unsigned long target;
        unsigned long dragged;
        bool accept;
    };
    struct DragDrop
    {
        unsigned long target;
        unsigned long dragged;
    };

    BRList();
    explicit BRList(BRWindow& window);
    BRList(BRRect& bounds, BRWindow& window, unsigned char live);
    ~BRList() override;

    void CreateImplementation() override;

    virtual unsigned long GetNumColumns() const { return columns.size(); }
    virtual unsigned long GetNumRows() const;
    virtual unsigned long GetIndexOfColumn(unsigned long) const { return 0; }
    virtual unsigned long GetColumnAtIndex(unsigned long index) const;
    virtual unsigned long GetIndexOfRow(unsigned long row) const;
    virtual unsigned long GetRowAtIndex(unsigned long index) const;
    virtual unsigned long GetRowAbove(unsigned long row) const;
    // An absent row answers the first row.
    virtual unsigned long GetRowBelow(unsigned long row) const;
    virtual unsigned long GetVisibleRowAbove(unsigned long row) const { return GetRowAbove(row); }
    virtual unsigned long GetVisibleRowBelow(unsigned long row) const { return GetRowBelow(row); }
    virtual std::vector<unsigned long>& GetPotentiallyVisibleRows();
    // forward 1 the next, 0 the previous, anything else 0.
    virtual unsigned long GetNextSiblingRow(unsigned long row, unsigned char forward) const;
    virtual void ScrollToRow(unsigned long const& row, unsigned char const& flag);
    virtual bool GetCellText(unsigned long column, unsigned long row, std::string& text) const;
    virtual bool SetCellText(unsigned long column, unsigned long row, std::string const& text);
    virtual bool GetCellImage(unsigned long column, unsigned long row, BRBitmap& image) const;
    // Answers what the core's icon set-up answers.
    virtual bool SetCellImage(unsigned long column, unsigned long row, BRBitmap const& image);
    virtual void const* GetCellData(unsigned long column, unsigned long row) const;
    virtual bool SetCellData(unsigned long column, unsigned long row, unsigned long size, void const* bytes);
    virtual unsigned long GetSelectedRow();
    virtual void SetSelectedRow(unsigned long const& row);
    virtual unsigned long AppendColumn(BRListColumnType type, long width);
    virtual BRListColumnType GetColumnType(unsigned long column) const;
    // 0 without columns.
    virtual unsigned long AppendRow();
    // One new row per cell, the cells going to the named column; answers the first new row id.
    virtual unsigned long InsertCells(std::vector<BRListCell>& cells, unsigned long afterRow,
                                      unsigned long column);
    virtual bool MoveRow(unsigned long const& row, unsigned long const& target);
    virtual bool SwapRows(unsigned long const& a, unsigned long const& b);
    virtual bool DeleteRow(unsigned long const& row) { return DeleteRows(1, row); }
    // Only a count of 1 is supported.
    virtual bool DeleteRows(unsigned long count, unsigned long const& row);
    // The next row id is not reset.
    virtual void DeleteAllRows();
    // Hands the model to the native list again; the plain list has nothing to rebuild.
    virtual bool RebuildList() { return false; }
    virtual bool CopyCell(BRListCellID const& id, BRListCell& out);
    virtual bool ReplaceCell(BRListCellID const& id, BRListCell& cell);
    virtual bool GetCell(BRListCellID const& id, BRListCell** cell);
    // The core drags rows too.
    void EnableDragAndDrop(unsigned char on) override;
    virtual void UpdateListDisplayState();
    virtual bool GetListDisplayUpdateState() const;
    // Answers the previous state.
    virtual bool SetListDisplayUpdateState(unsigned char const& state);
    virtual void HandleRowSelected(unsigned long const& row);
    virtual void HandleItemDoubleClicked(unsigned long const& row);
    virtual BRListColumn* FindColumn(unsigned long const& column);
    BRListColumn const* FindColumn(unsigned long const& column) const;
    BRListColumn* GetColumn(unsigned long const& column) { return FindColumn(column); }

    // 200 until the core measured the cell.
    long GetCellWidth(BRListCellID const& id);
    void InvalidateCellWidth(BRListCellID const& id);
    void RecalculateColumnWidthsNow();
    bool AllowListDragToStart(unsigned long const& row);
    bool AcceptListDrag(unsigned long const& target, unsigned long const& dragged);
    void ReceiveListDrag(unsigned long const& target, unsigned long const& dragged);

    std::vector<BRListColumn>& GetColumns() { return columns; }
    details::BRListCoreImp* GetListCore() const { return core; }

protected:
    // Calls the core's operation, then tells it the display changed.
    template <class F> void TellCore(F operation)
    {
        if (!core)
            return;
        operation(*core);
        TellCoreDisplayChanged();
    }
    void TellCoreDisplayChanged();
    void RowsChanged() { visibleRowsStale = true; }

    details::BRListCoreImp* core = nullptr;
    std::vector<BRListColumn> columns;
    unsigned long nextRowID = 1;
    bool updatesSuspended = false;
    bool visibleRowsStale = true;
    std::vector<unsigned long> visibleRows;
};

} // namespace Brumm
