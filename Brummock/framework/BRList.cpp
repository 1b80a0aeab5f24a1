/*
 * Runs a list control from the columns held here: a call looks up one column by id or walks them
 * all, changes their cells and then informs the platform core if there is one. The same row id
 * names a row in each column, while questions about order go to the first column alone. Changes to
 * the rows mark the cached visible rows stale, and the next request rebuilds them. Until
 * CreateImplementation has supplied a core, the model works without a native list. In the other
 * direction, selections, double clicks and drags become messages, and a listener answers a drag
 * question by writing into the message data.
 */
#include "Brummock/framework/BRList.h"

#include "Brummock/framework/details/BRControlImp.h"
#include "Brummock/framework/details/BRControlParams.h"
#include "Brummock/framework/details/BRListCoreImp.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRList::BRList()
{
    typeName = "list";
}

// Only the type name is set on top of the base control; the core stays null until
// CreateImplementation runs.
BRList::BRList(BRWindow& window) : BRControl(window, 0)
{
    typeName = "list";
}

BRList::BRList(BRRect& bounds, BRWindow& window, unsigned char live) : BRControl(window, 0)
{
    typeName = "list";
    // A virtual call inside a constructor stays at this class, so a derived CreateImplementation
    // is not reached from here.
    CreateImplementation();
    details::BRControlParams params;
    params.bounds = bounds;
    params.visible = 1;
    params.secondFlag = 1;
    params.small = live;
    if (imp)
        imp->SetupNativeControl(window, params);
    if (core)
        core->SetupNativeControl();
}

// Members are destroyed only after this body, so the columns still exist while the core is being
// deleted.
BRList::~BRList()
{
    delete core;
    core = nullptr;
}

// Can be called again: an imp or core that already exists is kept. With no platform factory both
// stay as they are, which is why the other methods test core before using it.
void BRList::CreateImplementation()
{
    auto* factory = details::BRPlatformFactory::Instance();
    if (!factory)
        return;
    if (!imp)
        imp = factory->CreateListControlImp(this);
    if (!core)
        core = factory->CreateListCoreImp(this);
}

void BRList::TellCoreDisplayChanged()
{
    if (core)
        core->ListDisplayStateChanged();
}

unsigned long BRList::GetNumRows() const
{
    return columns.empty() ? 0 : columns.front().GetNumRows();
}

unsigned long BRList::GetColumnAtIndex(unsigned long index) const
{
    return index == 0 || index > columns.size() ? 0 : columns[index - 1].GetID();
}

unsigned long BRList::GetIndexOfRow(unsigned long row) const
{
    return columns.empty() || row == 0 ? 0 : columns.front().GetIndexOfRow(row);
}

unsigned long BRList::GetRowAtIndex(unsigned long index) const
{
    return columns.empty() ? 0 : columns.front().GetRowAtIndex(index);
}

// An index of 1 or less covers both the first row and a row that is not in the list; neither has a
// row above it.
unsigned long BRList::GetRowAbove(unsigned long row) const
{
    unsigned long const index = GetIndexOfRow(row);
    return index <= 1 ? 0 : GetRowAtIndex(index - 1);
}

unsigned long BRList::GetRowBelow(unsigned long row) const
{
    unsigned long const index = GetIndexOfRow(row);
    return index < GetNumRows() ? GetRowAtIndex(index + 1) : 0;
}

// The answer is a reference to the cache itself, so its contents change at the first request after
// a row change. Copy it before adding or deleting rows while looping over it.
std::vector<unsigned long>& BRList::GetPotentiallyVisibleRows()
{
    if (visibleRowsStale)
    {
        visibleRows.clear();
        for (unsigned long i = 1; i <= GetNumRows(); ++i)
            visibleRows.push_back(GetRowAtIndex(i));
        visibleRowsStale = false;
    }
    return visibleRows;
}

// An absent row has index 0 and gets 0 in both directions, unlike in GetRowBelow. With three rows,
// index 3 has no next row and index 1 no previous one.
unsigned long BRList::GetNextSiblingRow(unsigned long row, unsigned char forward) const
{
    unsigned long const index = GetIndexOfRow(row);
    if (forward == 1)
        return index == 0 || index >= GetNumRows() ? 0 : GetRowAtIndex(index + 1);
    if (forward == 0)
        return index <= 1 ? 0 : GetRowAtIndex(index - 1);
    return 0;
}

void BRList::ScrollToRow(unsigned long const& row, unsigned char const& flag)
{
    if (core)
        core->ScrollToRow(row, flag);
}

bool BRList::GetCellText(unsigned long column, unsigned long row, std::string& text) const
{
    BRListColumn const* c = FindColumn(column);
    return c && c->GetRowText(row, text);
}

// The model decides the result: when the column or row is missing the core hears nothing. The
// cached width is dropped last, so the next GetCellWidth measures the new text.
bool BRList::SetCellText(unsigned long column, unsigned long row, std::string const& text)
{
    BRListColumn* c = FindColumn(column);
    if (!c || !c->SetRowText(row, text))
        return false;
    TellCore([&](details::BRListCoreImp& k) { k.SetText(BRListCellID(column, row), text); });
    c->InvalidateRowWidth(row);
    return true;
}

bool BRList::GetCellImage(unsigned long column, unsigned long row, BRBitmap& image) const
{
    BRListColumn const* c = FindColumn(column);
    return c && c->GetRowImage(row, image);
}

bool BRList::SetCellImage(unsigned long column, unsigned long row, BRBitmap const& image)
{
    BRListColumn* c = FindColumn(column);
    if (!c || !c->SetRowImage(row, image))
        return false;
    if (core)
        core->SetupListCellIcon(BRListCellID(column, row), image);
    // The old width has to be dropped before the core hears of the display change, or a width it
    // asks for in response would still be that of the previous image. TellCore would notify too
    // early for this.
    c->InvalidateRowWidth(row);
    if (core)
        core->ListDisplayStateChanged();
    return true;
}

void const* BRList::GetCellData(unsigned long column, unsigned long row) const
{
    BRListColumn const* c = FindColumn(column);
    return c ? c->GetRowData(row) : nullptr;
}

bool BRList::SetCellData(unsigned long column, unsigned long row, unsigned long size, void const* bytes)
{
    BRListColumn* c = FindColumn(column);
    return c && c->SetRowData(row, size, bytes);
}

unsigned long BRList::GetSelectedRow()
{
    return core ? core->GetSelectedRow() : 0;
}

void BRList::SetSelectedRow(unsigned long const& row)
{
    if (core)
        core->SetSelectedRow(row);
}

// Append columns before rows, because a new column starts with no rows, even when the others have
// some. Growing the vector can also move the columns, so pointers from FindColumn must not be kept
// across this call.
unsigned long BRList::AppendColumn(BRListColumnType type, long width)
{
    columns.emplace_back(type);
    BRListColumn const& column = columns.back();
    TellCore([&](details::BRListCoreImp& k) { k.AppendColumn(column, width); });
    RowsChanged();
    return column.GetID();
}

BRListColumnType BRList::GetColumnType(unsigned long column) const
{
    BRListColumn const* c = FindColumn(column);
    return c ? c->GetType() : kBRNoListColumn;
}

unsigned long BRList::AppendRow()
{
    if (columns.empty())
        return 0;
    // One id serves all columns: with the counter at 5, each column gets row 5 and the next row
    // will be 6.
    unsigned long const row = nextRowID++;
    for (BRListColumn& c : columns)
        c.AppendRow(row);
    TellCore([&](details::BRListCoreImp& k) { k.AppendRow(row); });
    RowsChanged();
    return row;
}

unsigned long BRList::InsertCells(std::vector<BRListCell>& cells, unsigned long afterRow,
                                  unsigned long column)
{
    BRListColumn* named = FindColumn(column);
    if (cells.empty() || !named)
        return 0;
    // The ids are reserved as one block before anything is inserted. With the counter at 5 and
    // three cells, the rows become 5, 6 and 7 and the counter moves to 8.
    unsigned long const first = nextRowID;
    nextRowID += cells.size();
    if (!named->InsertCells(cells, afterRow, first))
        return 0;
    // The column has written the new ids into the caller's cells, so cell.id already names the
    // right place for the icon.
    if (core)
        for (BRListCell const& cell : cells)
            if (cell.image)
                core->SetupListCellIcon(cell.id, *cell.image);
    // The other columns get default cells under the same ids and after the same row, so that an
    // index means the same row in each column.
    for (BRListColumn& other : columns)
        if (!other.IsThisYou(column))
        {
            std::vector<BRListCell> defaults(cells.size());
            other.InsertCells(defaults, afterRow, first);
        }
    RecalculateColumnWidthsNow();
    if (core)
    {
        core->Refresh();
        core->ListDisplayStateChanged();
    }
    RowsChanged();
    return first;
}

bool BRList::MoveRow(unsigned long const& row, unsigned long const& target)
{
    for (BRListColumn& c : columns)
        if (!c.MoveRow(row, target))
            return false;
    TellCore([&](details::BRListCoreImp& k) { k.MoveRow(row, target); });
    RowsChanged();
    return true;
}

// Swapping a row with itself succeeds at once, even for an id not in the list. Without a core the
// model's success is the answer; otherwise the core's result is.
bool BRList::SwapRows(unsigned long const& a, unsigned long const& b)
{
    if (a == b)
        return true;
    if (columns.empty())
        return false;
    for (BRListColumn& c : columns)
        if (!c.SwapRows(a, b))
            return false;
    RowsChanged();
    bool answer = true;
    TellCore([&](details::BRListCoreImp& k) { answer = k.SwapRows(a, b); });
    return answer;
}

// The columns refuse only row 0 or an empty order, so for an unknown id the answer comes from the
// core, or is true without one.
bool BRList::DeleteRows(unsigned long count, unsigned long const& row)
{
    if (count != 1 || columns.empty())
        return false;
    for (BRListColumn& c : columns)
        if (!c.DeleteRow(row))
            return false;
    RowsChanged();
    bool answer = true;
    TellCore([&](details::BRListCoreImp& k) { answer = k.DeleteRows(1, row); });
    return answer;
}

void BRList::DeleteAllRows()
{
    for (BRListColumn& c : columns)
        c.DeleteAllRows();
    TellCore([](details::BRListCoreImp& k) { k.DeleteAllRows(); });
    RowsChanged();
}

bool BRList::CopyCell(BRListCellID const& id, BRListCell& out)
{
    BRListColumn* c = FindColumn(id.column);
    return c && c->CopyCell(id, out);
}

// Hands out a pointer to the stored cell, not a copy. Writing through it neither informs the core
// nor drops the cached width; ReplaceCell does both.
bool BRList::GetCell(BRListCellID const& id, BRListCell** cell)
{
    BRListColumn* c = FindColumn(id.column);
    return c && c->GetCell(id, cell);
}

bool BRList::ReplaceCell(BRListCellID const& id, BRListCell& cell)
{
    BRListColumn* c = FindColumn(id.column);
    if (!c || !c->ReplaceCell(id, cell))
        return false;
    if (core)
        core->SetText(id, cell.text);
    if (core && cell.image)
        core->SetupListCellIcon(id, *cell.image);
    c->InvalidateRowWidth(id.row);
    if (core)
        core->ListDisplayStateChanged();
    return true;
}

void BRList::EnableDragAndDrop(unsigned char on)
{
    BRControl::EnableDragAndDrop(on);
    if (core)
        core->EnableDragAndDrop(on);
}

void BRList::UpdateListDisplayState()
{
    if (core)
        core->ListDisplayStateChanged();
    if (imp)
        imp->RequestRedraw();
}

bool BRList::GetListDisplayUpdateState() const
{
    return core ? core->GetListDisplayUpdateState() : true;
}

bool BRList::SetListDisplayUpdateState(unsigned char const& state)
{
    updatesSuspended = state == 0;
    return core ? core->SetListDisplayUpdateState(state) : true;
}

// The message carries the address of a local copy, so a listener cannot change the caller's row
// and must not keep the pointer.
void BRList::HandleRowSelected(unsigned long const& row)
{
    unsigned long copy = row;
    SendAMessage(kRowSelectedMessage, &copy);
}

void BRList::HandleItemDoubleClicked(unsigned long const& row)
{
    unsigned long copy = row;
    SendAMessage(kItemDoubleClickedMessage, &copy);
}

BRListColumn* BRList::FindColumn(unsigned long const& column)
{
    for (BRListColumn& c : columns)
        if (c.IsThisYou(column))
            return &c;
    return nullptr;
}

// Goes through the virtual lookup, so a derived class that overrides the other form changes this
// one too.
BRListColumn const* BRList::FindColumn(unsigned long const& column) const
{
    return const_cast<BRList*>(this)->FindColumn(column);
}

// Measures on demand: the core is asked only when the cached width is invalid, and the width is
// then read back from the column. A missing column or cell leaves the 200 in place.
long BRList::GetCellWidth(BRListCellID const& id)
{
    BRListColumn* c = FindColumn(id.column);
    if (!c)
        return 200;
    if (!c->IsRowWidthValid(id.row) && core)
        core->CalculateRowWidth(id);
    long width = 200;
    c->GetRowWidth(id.row, width);
    return width;
}

void BRList::InvalidateCellWidth(BRListCellID const& id)
{
    if (BRListColumn* c = FindColumn(id.column))
        c->InvalidateRowWidth(id.row);
}

// Measures each cell whether or not its width is still valid, so the cost grows with rows times
// columns.
void BRList::RecalculateColumnWidthsNow()
{
    if (!core)
        return;
    for (BRListColumn const& c : columns)
        for (BRListCellID const& entry : c.GetOrder())
            core->CalculateRowWidth(entry);
}

// The reply is preset to false, so a drag starts only if a listener sets allow while the message
// is being sent. AcceptListDrag works the same way with accept.
bool BRList::AllowListDragToStart(unsigned long const& row)
{
    DragStart data{row, false};
    SendAMessage(kListDragMayStartMessage, &data);
    return data.allow;
}

bool BRList::AcceptListDrag(unsigned long const& target, unsigned long const& dragged)
{
    DragOver data{target, dragged, false};
    SendAMessage(kListDragOverRowMessage, &data);
    return data.accept;
}

void BRList::ReceiveListDrag(unsigned long const& target, unsigned long const& dragged)
{
    DragDrop data{target, dragged};
    SendAMessage(kListDragDroppedMessage, &data);
}

} // namespace Brumm
