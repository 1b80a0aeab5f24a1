/*
 * Keeps a list whose rows form a tree and mirrors it in a native list. The columns hold the model:
 * parent, node flag and collapsed flag are written to every column, so queries ask just the first
 * one. Row 0 stands for "no row" and, as a parent, for the top level. Changes go to the columns
 * first, then RowsChanged() is called and the core is told. The one-column lists at the end can
 * also refill the core from the model through RebuildList().
 */
#include "Brummock/framework/BRHierarchicList.h"

#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/details/BRControlImp.h"
#include "Brummock/framework/details/BRControlParams.h"
#include "Brummock/framework/details/BRListCoreImp.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

#include <algorithm>

namespace Brumm
{

BRHierarchicList::BRHierarchicList(BRRect const& bounds, BRWindow& window, unsigned char flag)
    : BRList(window)
{
    Build(bounds, window, flag);
}

// Builds nothing yet: a derived class calls Build() from its own constructor, as
// BR1DHierarchicList does.
BRHierarchicList::BRHierarchicList(BRWindow& window) : BRList(window) {}

// Creates the implementations before setting them up, the control ahead of the core. Row numbers
// start at 1 because 0 is taken as "no row".
void BRHierarchicList::Build(BRRect const& bounds, BRWindow& window, unsigned char flag)
{
    typeName = "list";
    nextRowID = 1;
    CreateImplementation();
    details::BRControlParams params;
    params.bounds = bounds;
    params.visible = 1;
    params.small = flag;
    if (imp)
        imp->SetupNativeControl(window, params);
    if (core)
        core->SetupNativeControl();
}

void BRHierarchicList::CreateImplementation()
{
    auto* factory = details::BRPlatformFactory::Instance();
    if (!factory)
        return;
    if (!imp)
        imp = factory->CreateHierarchicListControlImp(this);
    if (!core)
        core = factory->CreateHierarchicListCoreImp(this);
}

// Null when the list has no columns, which callers must check. Column positions count from 1.
BRListColumn const* BRHierarchicList::FirstColumn() const
{
    return FindColumn(GetColumnAtIndex(1));
}

template <class F> void BRHierarchicList::ForEachColumn(F f)
{
    for (BRListColumn& c : GetColumns())
        f(c);
}

// Adds a row to every column, links it to its parent and marks the parent as a node. In a freshly
// built list with a column, AppendRowUnder(0) gives row 1, and AppendRowUnder(1) then gives row 2
// and makes row 1 a node. Without columns it returns 0 and uses up no number.
unsigned long BRHierarchicList::AppendRowUnder(unsigned long parent)
{
    if (GetColumns().empty())
        return 0;
    unsigned long const row = nextRowID++;
    ForEachColumn(
        [&](BRListColumn& c)
        {
            c.AppendRow(row);
            c.SetRowParent(row, parent);
            c.SetRowNodeState(parent, 1);
        });
    RowsChanged();
    if (core)
    {
        core->AppendRow(row, parent);
        core->ListDisplayStateChanged();
    }
    return row;
}

bool BRHierarchicList::SetRowParent(unsigned long row, unsigned long const& parent)
{
    BRListColumn const* first = FirstColumn();
    // Keeps the tree free of loops: a row can go neither under itself nor under one of its
    // descendants. With row 2 under row 1, moving row 1 under row 2 is refused. Parent 0 skips the
    // test, as moving to the top level cannot close a loop.
    if (!first || (parent != 0 && (parent == row || first->IsBelow(parent, row))))
        return false;
    ForEachColumn([&](BRListColumn& c) { c.SetRowParent(row, parent); });
    RowsChanged();
    if (core)
        core->ListDisplayStateChanged();
    return true;
}

void BRHierarchicList::SetRowNodeState(unsigned long row, unsigned char isNode)
{
    ForEachColumn([&](BRListColumn& c) { c.SetRowNodeState(row, isNode); });
    RowsChanged();
    if (core)
        core->ListDisplayStateChanged();
}

void BRHierarchicList::SetRowNodeCollapsedState(unsigned long row, unsigned char collapsed, unsigned char)
{
    ForEachColumn([&](BRListColumn& c) { c.SetRowNodeCollapsedState(row, collapsed); });
    RowsChanged();
    TellCore([&](details::BRListCoreImp& k) { k.SetRowNodeCollapsedState(row, collapsed); });
}

// The result 0 covers a top-level row, a row the column does not know and a list without columns
// alike.
unsigned long BRHierarchicList::GetRowParent(unsigned long row) const
{
    unsigned long parent = 0;
    BRListColumn const* first = FirstColumn();
    return first && first->GetRowParent(row, parent) ? parent : 0;
}

unsigned char BRHierarchicList::GetRowNodeState(unsigned long row) const
{
    unsigned char node = 0;
    BRListColumn const* first = FirstColumn();
    return first && first->GetRowNodeState(row, node) ? node : 0;
}

unsigned char BRHierarchicList::GetRowNodeCollapsedState(unsigned long row) const
{
    unsigned char collapsed = 0;
    BRListColumn const* first = FirstColumn();
    return first && first->GetRowNodeCollapsedState(row, collapsed) ? collapsed : 0;
}

// Counts the steps up to the top level: a top-level row has level 0, its child 1, its grandchild
// 2.
unsigned long BRHierarchicList::GetRowIndentLevel(unsigned long const& row) const
{
    // Parents cannot loop, but a walk bounded by the row count stays safe whatever the cells hold.
    unsigned long level = 0;
    for (unsigned long r = GetRowParent(row); r != 0 && level <= GetNumRows(); r = GetRowParent(r))
        ++level;
    return level;
}

// Expands the ancestors so that the row can show; the row's own collapsed state stays as it is.
// The step limit ends the walk as in GetRowIndentLevel().
void BRHierarchicList::RevealRow(unsigned long row)
{
    unsigned long steps = 0;
    for (unsigned long r = GetRowParent(row); r != 0 && steps <= GetNumRows(); r = GetRowParent(r), ++steps)
        SetRowNodeCollapsedState(r, 0, 0);
}

unsigned char BRHierarchicList::AreAllMyAncestorsCollapsed(unsigned long row) const
{
    unsigned long steps = 0;
    // A single collapsed ancestor is enough for the answer 1, since it hides everything beneath
    // it. A top-level row gives 0.
    for (unsigned long r = GetRowParent(row); r != 0 && steps <= GetNumRows(); r = GetRowParent(r), ++steps)
        if (GetRowNodeCollapsedState(r))
            return 1;
    return 0;
}

unsigned char BRHierarchicList::IsRowADescendant(unsigned long const& ancestor,
                                                 unsigned long const& row) const
{
    // Settles the direct child without collecting the subtree. With ancestor 0, a top-level row
    // also counts as a descendant here.
    if (GetRowParent(row) == ancestor)
        return 1;
    std::vector<unsigned long> below;
    CollectAllRowChildren(ancestor, below);
    return std::find(below.begin(), below.end(), row) != below.end() ? 1 : 0;
}

unsigned long BRHierarchicList::GetFirstChildRow(unsigned long row) const
{
    BRListColumn const* first = FirstColumn();
    return first ? first->GetFirstRowChild(row) : 0;
}

// Adds to out without clearing it here; DeleteRows() relies on this to keep the row it has already
// put in. True means there was a column to ask, not that children were found.
bool BRHierarchicList::CollectAllRowChildren(unsigned long row, std::vector<unsigned long>& out) const
{
    BRListColumn const* first = FirstColumn();
    if (!first)
        return false;
    first->CollectAllRowChildren(row, out);
    return true;
}

bool BRHierarchicList::CollectAllRevealedRowChildren(unsigned long row, std::vector<unsigned long>& out) const
{
    BRListColumn const* first = FirstColumn();
    if (!first)
        return false;
    first->CollectAllRevealedRowChildren(row, out);
    return true;
}

// Finds the nearest row with the same parent, later in the list for forward 1 and earlier for 0;
// other values give 0. With rows 1, 2 and 3 in order and only row 2 under row 1, the next sibling
// of row 1 is row 3.
unsigned long BRHierarchicList::GetNextSiblingRow(unsigned long row, unsigned char forward) const
{
    unsigned long const index = GetIndexOfRow(row);
    // Row positions count from 1, so index 0 means the row is not in the list.
    if (index == 0 || forward > 1)
        return 0;
    unsigned long const parent = GetRowParent(row);
    if (forward == 1)
    {
        for (unsigned long i = index + 1; i <= GetNumRows(); ++i)
            if (GetRowParent(GetRowAtIndex(i)) == parent)
                return GetRowAtIndex(i);
        return 0;
    }
    // Looks at position i - 1 and stops at i == 1, so position 0 is never asked for.
    for (unsigned long i = index; i > 1; --i)
        if (GetRowParent(GetRowAtIndex(i - 1)) == parent)
            return GetRowAtIndex(i - 1);
    return 0;
}

// Lists the rows that collapsed parents do not hide, top to bottom. If row 1 is a node holding row
// 2, and row 3 is top level, the result is 1, 2, 3 while row 1 is expanded and 1, 3 once it is
// collapsed. The reference is to the cache, which a later rebuild overwrites, so copy it to keep
// it across changes.
std::vector<unsigned long>& BRHierarchicList::GetPotentiallyVisibleRows()
{
    if (!visibleRowsStale)
        return visibleRows;
    visibleRows.clear();
    // The first row may sit under a parent; the top level starts at the first row without one.
    unsigned long r = 0;
    for (unsigned long i = 1; i <= GetNumRows() && r == 0; ++i)
        if (GetRowParent(GetRowAtIndex(i)) == 0)
            r = GetRowAtIndex(i);
    while (r != 0)
    {
        visibleRows.push_back(r);
        // Children are shown only under a row whose node flag is set. They are appended right
        // behind their parent, which keeps the display order.
        if (GetRowNodeState(r) && !GetRowNodeCollapsedState(r))
            CollectAllRevealedRowChildren(r, visibleRows);
        r = GetNextSiblingRow(r, 1);
    }
    visibleRowsStale = false;
    return visibleRows;
}

unsigned long BRHierarchicList::GetVisibleRowBelow(unsigned long row) const
{
    // The cast lets a const query fill the cache on demand. The answer is 0 for the last visible
    // row and for a hidden one.
    auto& rows = const_cast<BRHierarchicList*>(this)->GetPotentiallyVisibleRows();
    auto const found = std::find(rows.begin(), rows.end(), row);
    return found == rows.end() || found + 1 == rows.end() ? 0 : *(found + 1);
}

unsigned long BRHierarchicList::GetVisibleRowAbove(unsigned long row) const
{
    auto& rows = const_cast<BRHierarchicList*>(this)->GetPotentiallyVisibleRows();
    auto const found = std::find(rows.begin(), rows.end(), row);
    return found == rows.end() || found == rows.begin() ? 0 : *(found - 1);
}

// Deletes one row together with its subtree; other counts are refused. With row 2 under row 1 and
// row 3 under row 2, deleting row 1 removes all three.
bool BRHierarchicList::DeleteRows(unsigned long count, unsigned long const& row)
{
    if (count != 1 || GetColumns().empty())
        return false;
    std::vector<unsigned long> doomed{row};
    // The descendants are gathered before anything is deleted, because finding them needs the
    // parent links that deletion takes away.
    if (GetRowNodeState(row) && !CollectAllRowChildren(row, doomed))
        return false;
    bool answer = true;
    for (unsigned long r : doomed)
    {
        ForEachColumn([&](BRListColumn& c) { c.DeleteRow(r); });
        TellCore([&](details::BRListCoreImp& k) { answer = k.DeleteRows(1, r); });
    }
    RowsChanged();
    return answer;
}

BR1DList::BR1DList(BRRect& bounds, BRListColumnType type, BRWindow& window, unsigned char flag)
    : BROneColumnRows<BRList>(bounds, window, flag)
{
    typeName = "list1D";
    column = AppendColumn(type, -1);
}

unsigned long BR1DList::InsertCells(std::vector<BRListCell>& cells, unsigned long afterRow)
{
    return BRList::InsertCells(cells, afterRow, column);
}

// Refills the native list from the rows held in the column. Without a core there is nothing to
// refill, and that counts as success; a missing column does not.
bool BR1DList::RebuildList()
{
    if (!FindColumn(column))
        return false;
    if (!core)
        return true;
    // Remembered first: a native list forgets its selection with its rows.
    unsigned long const selected = GetSelectedRow();
    core->DeleteAllRows();
    for (unsigned long i = 1; i <= GetNumRows(); ++i)
    {
        unsigned long const row = GetRowAtIndex(i);
        std::string text;
        GetRowText(row, text);
        core->AppendRow(row);
        core->SetText(BRListCellID(column, row), text);
    }
    if (selected != 0)
        SetSelectedRow(selected);
    core->ListDisplayStateChanged();
    return true;
}

BR1DHierarchicList::BR1DHierarchicList(BRRect const& bounds, BRListColumnType type, BRWindow& window,
                                       unsigned char flag)
    : BROneColumnRows<BRHierarchicList>(window)
{
    Build(bounds, window, flag);
    // Set after Build(), which writes "list" into the same field.
    typeName = "listHierarchic";
    column = AppendColumn(type, -1);
}

// Only the list's own column can be found through this; other IDs give null.
BRListColumn* BR1DHierarchicList::FindColumn(unsigned long const& id)
{
    return id == column ? BRHierarchicList::FindColumn(id) : nullptr;
}

bool BR1DHierarchicList::CopyRowCell(unsigned long const& row, BRListCell& cell)
{
    return column != 0 && CopyCell(BRListCellID(column, row), cell);
}

bool BR1DHierarchicList::ReplaceRowCell(unsigned long const& row, BRListCell& cell)
{
    return column != 0 && ReplaceCell(BRListCellID(column, row), cell);
}

// Uses core unchecked, so callers test it first. The parent has to be in the core already, which
// is why rows are added from the top down.
void BR1DHierarchicList::AppendToCore(unsigned long row, unsigned long parent)
{
    std::string text;
    GetRowText(row, text);
    if (parent == 0)
        core->AppendRow(row);
    else
        core->AppendRow(row, parent);
    core->SetText(BRListCellID(column, row), text);
}

// Adds everything below parent, but not parent itself. If row 1 holds rows 2 and 4, and row 2
// holds row 3, then AddChildren(1) appends 2, 3 and 4 in that order: the scan for row 1 pauses at
// row 2 and resumes when row 2 is finished.
void BR1DHierarchicList::AddChildren(unsigned long parent)
{
    if (!core)
        return;
    // Depth first with an explicit stack, so that deep trees cannot exhaust the call stack.
    struct Pending
    {
        unsigned long parent;
        unsigned long nextIndex;
    };
    std::vector<Pending> stack{{parent, 1}};
    while (!stack.empty())
    {
        Pending& top = stack.back();
        // A frame ends when its scan has passed the last row. The second test stops a loop of
        // parents: n nested rows need at most n + 1 frames, counting the starting one.
        if (top.nextIndex > GetNumRows() || stack.size() > GetNumRows() + 1)
        {
            stack.pop_back();
            continue;
        }
        // The index moves on before a child is pushed, so this frame resumes behind that child
        // instead of adding it again.
        unsigned long const row = GetRowAtIndex(top.nextIndex++);
        if (GetRowParent(row) != top.parent || row == top.parent)
            continue;
        AppendToCore(row, top.parent);
        // Pushing may move the stack's storage and leave top dangling, so top must not be used
        // after this.
        if (GetRowNodeState(row))
            stack.push_back({row, 1});
    }
    core->ListDisplayStateChanged();
}

// Stores one entry for each row by position, with 0 for rows that are not nodes, so entry i - 1
// belongs to the row at position i.
void BR1DHierarchicList::RetrieveCollapsedStates(std::vector<unsigned char>& states) const
{
    states.clear();
    for (unsigned long i = 1; i <= GetNumRows(); ++i)
    {
        unsigned long const row = GetRowAtIndex(i);
        states.push_back(GetRowNodeState(row) ? GetRowNodeCollapsedState(row) : 0);
    }
}

// Fits the saved entries to rows by position, so the row order must not change in between. A node
// beyond the end of the list is expanded.
void BR1DHierarchicList::SetupCollapsedStates(std::vector<unsigned char>& states)
{
    for (unsigned long i = 1; i <= GetNumRows(); ++i)
    {
        unsigned long const row = GetRowAtIndex(i);
        if (GetRowNodeState(row))
            SetRowNodeCollapsedState(row, i <= states.size() ? states[i - 1] : 0, 1);
    }
}

// Refills the native tree and puts back what the refill loses. Display updates are switched off
// first, so that the intermediate states are not shown.
bool BR1DHierarchicList::RebuildList()
{
    if (!FindColumn(column))
        return false;
    unsigned long const selected = GetSelectedRow();
    bool const previous = SetListDisplayUpdateState(0);
    std::vector<unsigned char> states;
    RetrieveCollapsedStates(states);
    if (core)
    {
        core->DeleteAllRows();
        for (unsigned long i = 1; i <= GetNumRows(); ++i)
        {
            unsigned long const row = GetRowAtIndex(i);
            // Rows with a parent arrive through AddChildren(); adding them here as well would list
            // them twice.
            if (GetRowParent(row) != 0)
                continue;
            AppendToCore(row, 0);
            if (GetRowNodeState(row))
                AddChildren(row);
        }
    }
    // Has to follow the refill, since it also passes the states on to the core, which needs the
    // rows by then.
    SetupCollapsedStates(states);
    if (selected != 0)
        SetSelectedRow(selected);
    // Restores the earlier setting instead of switching updates on, so a caller that had them off
    // keeps them off.
    SetListDisplayUpdateState(previous ? 1 : 0);
    if (core)
        core->ListDisplayStateChanged();
    return true;
}

} // namespace Brumm
