/*
 * Stores one column in two parts: cells looked up by row id, and a separate order of ids that
 * gives each row its place. Moves and swaps touch only the order, while inserting and deleting
 * change both. The tree is not stored as such; each cell names its parent, and IsBelow and Collect
 * work out the hierarchy by following those ids. Accessors for a row without a cell report failure
 * or null and leave the caller's output alone. Each cell also caches a measured width, which
 * counts only while its valid flag is set.
 */
#include "Brummock/framework/BRListModel.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRUtilities.h"

#include <algorithm>
#include <new>

namespace Brumm
{

// Shared by the columns of all lists, so a column id is unique across them. Starting at 1 keeps 0
// free to mean no column.
unsigned long BRListColumn::ms_runningListColumnID = 1;

BRListCell::~BRListCell() = default;

// The old bytes are released before the new ones are copied, so the source must not point into
// this cell's own data. A null source changes nothing; running out of memory leaves the cell
// empty.
bool BRListCell::SetData(unsigned long size, void const* bytes)
{
    if (!bytes)
        return false;
    auto const* p = static_cast<unsigned char const*>(bytes);
    std::vector<unsigned char>().swap(data);
    try
    {
        data.assign(p, p + size);
    }
    catch (std::bad_alloc const&)
    {
        return false;
    }
    return true;
}

bool BRListCell::GetImage(BRBitmap& out) const
{
    if (!image)
        return false;
    out = *image;
    return true;
}

bool BRListCell::SetImage(BRBitmap const& bitmap)
{
    // A fresh bitmap is made instead of writing into the present one, because copies of this cell
    // may still share that one.
    image = std::make_shared<BRBitmap>(bitmap);
    return true;
}

void BRListCell::Dump() const
{
    BRPrintMessage("List Cell " + std::to_string(id.column) + ", " + std::to_string(id.row) + " : " + text);
    BRPrintMessage("\t\tIs Node : " + std::to_string(node) + "\tParent ID : " + std::to_string(parent) +
                   "\t\tIs Collapsed : " + std::to_string(collapsed));
}

BRListColumn::BRListColumn(BRListColumnType t) : id(ms_runningListColumnID++), type(t) {}

BRListColumn::~BRListColumn() = default;

BRListCell const* BRListColumn::Cell(unsigned long row) const
{
    auto const found = cells.find(row);
    return found == cells.end() ? nullptr : &found->second;
}

BRListCell* BRListColumn::Cell(unsigned long row)
{
    auto const found = cells.find(row);
    return found == cells.end() ? nullptr : &found->second;
}

// Reports only whether the cell exists and ignores what f returns. Setters whose own result
// matters, such as SetRowImage, therefore call Cell directly.
template <class F> bool BRListColumn::WithCell(unsigned long row, F f)
{
    BRListCell* c = Cell(row);
    if (c)
        f(*c);
    return c != nullptr;
}

template <class F> bool BRListColumn::WithCell(unsigned long row, F f) const
{
    BRListCell const* c = Cell(row);
    if (c)
        f(*c);
    return c != nullptr;
}

// Searches the order from the front, so the cost grows with the number of rows.
unsigned long BRListColumn::GetIndexOfRow(unsigned long const& row) const
{
    auto const found = std::find(order.begin(), order.end(), BRListCellID(id, row));
    return found == order.end() ? 0 : static_cast<unsigned long>(found - order.begin()) + 1;
}

unsigned long BRListColumn::GetRowAtIndex(unsigned long index) const
{
    return index == 0 || index > order.size() ? 0 : order[index - 1].row;
}

// A null cell pointer turns this into a plain test for existence.
bool BRListColumn::FindCell(unsigned long const& row, BRListCell** cell)
{
    BRListCell* found = Cell(row);
    if (found && cell)
        *cell = found;
    return found != nullptr;
}

bool BRListColumn::GetCell(BRListCellID const& cellID, BRListCell** cell)
{
    return FindCell(cellID.row, cell);
}

bool BRListColumn::CopyCell(BRListCellID const& cellID, BRListCell& out)
{
    BRListCell const* found = Cell(cellID.row);
    if (!found)
        return false;
    out = *found;
    return true;
}

// The whole id is looked up in the order, so an id belonging to another column is refused, whereas
// GetCell and CopyCell look only at the row.
bool BRListColumn::ReplaceCell(BRListCellID const& cellID, BRListCell& cell)
{
    if (order.empty() || std::find(order.begin(), order.end(), cellID) == order.end())
        return false;
    BRListCell* stored = Cell(cellID.row);
    if (!stored)
        return false;
    // The id is stamped on the caller's cell before copying; otherwise the stored cell would keep
    // the id of the place it was copied from.
    cell.SetID(cellID);
    *stored = cell;
    return true;
}

void BRListColumn::AppendRow(unsigned long row)
{
    if (!Cell(row))
    {
        BRListCell cell;
        cell.SetID(BRListCellID(id, row));
        cells.emplace(row, cell);
    }
    order.emplace_back(id, row);
}

// Gives the cells consecutive ids from firstRow and writes those ids into the caller's vector as
// well, where the list reads them afterwards.
bool BRListColumn::InsertCells(std::vector<BRListCell>& newCells, unsigned long afterRow,
                               unsigned long firstRow)
{
    if (newCells.empty() || firstRow == 0)
        return false;
    std::size_t at = 0;
    if (afterRow != 0)
    {
        unsigned long const index = GetIndexOfRow(afterRow);
        // A position counted from 1 is also the zero-based place just after that row: after the
        // second row, insertion happens at offset 2. Row 0 means the front, and an unknown row the
        // end.
        at = index == 0 ? order.size() : index;
    }
    std::vector<BRListCellID> entries;
    unsigned long row = firstRow;
    for (BRListCell& cell : newCells)
    {
        cell.SetID(BRListCellID(id, row));
        cells.emplace(row, cell);
        entries.emplace_back(id, row);
        ++row;
    }
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), entries.begin(), entries.end());
    return true;
}

// Only rows with the same parent can trade places this way, so a move never changes the hierarchy.
// The row lands just after the target, or before it when the target is first.
bool BRListColumn::MoveRow(unsigned long const& row, unsigned long const& target)
{
    unsigned long const from = GetIndexOfRow(row);
    unsigned long const to = GetIndexOfRow(target);
    BRListCell const* moving = Cell(row);
    BRListCell const* over = Cell(target);
    if (from == 0 || to == 0 || !moving || !over || moving->parent != over->parent)
        return false;
    // With rows 1 2 3 4, moving 1 onto 3 inserts at offset 3, giving 1 2 3 1 4, and erasing offset
    // 0 leaves 2 3 1 4. Moving 4 onto 1 inserts at offset 0, and the old entry is then at offset
    // 4.
    std::size_t const insertAt = to == 1 ? 0 : to;
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(insertAt), BRListCellID(id, row));
    // The old entry moved one place down when the new one went in before it.
    std::size_t const old = insertAt <= from - 1 ? from : from - 1;
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(old));
    return true;
}

// Only the two order entries trade places; cells stay under their ids, and children keep their own
// positions.
bool BRListColumn::SwapRows(unsigned long const& a, unsigned long const& b)
{
    unsigned long const ia = a ? GetIndexOfRow(a) : 0;
    unsigned long const ib = b ? GetIndexOfRow(b) : 0;
    if (order.empty() || ia == 0 || ib == 0)
        return false;
    std::swap(order[ia - 1], order[ib - 1]);
    return true;
}

// An unknown row still answers true as long as the column has rows. Children keep the deleted id
// as their parent, so descendants have to be deleted separately.
bool BRListColumn::DeleteRow(unsigned long row)
{
    if (order.empty() || row == 0)
        return false;
    cells.erase(row);
    std::erase(order, BRListCellID(id, row));
    return true;
}

void BRListColumn::DeleteAllRows()
{
    cells.clear();
    order.clear();
}

// First means first in the order, not the lowest id. Parent 0 gives the first top-level row.
unsigned long BRListColumn::GetFirstRowChild(unsigned long parent) const
{
    for (BRListCellID const& entry : order)
        if (BRListCell const* c = Cell(entry.row); c && c->parent == parent)
            return entry.row;
    return 0;
}

// Climbs from the row through the parent ids. If 3 is under 2 and 2 under 1, asking for 3 below 1
// compares 2, then 1, and answers true. An ancestor of 0 is never matched, because the climb stops
// at the top level.
bool BRListColumn::IsBelow(unsigned long row, unsigned long ancestor) const
{
    // At most one step per cell, so that a loop already in the cells cannot hang the walk.
    BRListCell const* c = Cell(row);
    for (std::size_t steps = 0; c && c->parent != 0 && steps <= cells.size(); ++steps)
    {
        if (c->parent == ancestor)
            return true;
        c = Cell(c->parent);
    }
    return false;
}

// With 3 below 1, putting 1 under 3 is refused. Parent 0 skips the check, since moving to the top
// level cannot close a loop.
bool BRListColumn::SetRowParent(unsigned long row, unsigned long parent)
{
    // A row under itself would make the hierarchy a loop.
    if (parent != 0 && (parent == row || IsBelow(parent, row)))
        return false;
    return WithCell(row, [&](BRListCell& c) { c.parent = parent; });
}

bool BRListColumn::GetRowParent(unsigned long row, unsigned long& out) const
{
    return WithCell(row, [&](BRListCell const& c) { out = c.parent; });
}

bool BRListColumn::SetRowNodeState(unsigned long row, unsigned char node)
{
    return WithCell(row, [&](BRListCell& c) { c.node = node != 0; });
}

bool BRListColumn::GetRowNodeState(unsigned long row, unsigned char& out) const
{
    return WithCell(row, [&](BRListCell const& c) { out = c.node; });
}

bool BRListColumn::SetRowNodeCollapsedState(unsigned long row, unsigned char collapsed)
{
    return WithCell(row, [&](BRListCell& c) { c.collapsed = collapsed != 0; });
}

bool BRListColumn::GetRowNodeCollapsedState(unsigned long row, unsigned char& out) const
{
    return WithCell(row, [&](BRListCell const& c) { out = c.collapsed; });
}

bool BRListColumn::SetRowText(unsigned long row, std::string const& text)
{
    return WithCell(row, [&](BRListCell& c) { c.SetText(text); });
}

bool BRListColumn::GetRowText(unsigned long row, std::string& text) const
{
    return WithCell(row, [&](BRListCell const& c) { c.GetText(text); });
}

bool BRListColumn::SetRowImage(unsigned long row, BRBitmap const& image)
{
    BRListCell* c = Cell(row);
    return c && c->SetImage(image);
}

bool BRListColumn::GetRowImage(unsigned long row, BRBitmap& image) const
{
    BRListCell const* c = Cell(row);
    return c && c->GetImage(image);
}

bool BRListColumn::SetRowData(unsigned long row, unsigned long size, void const* bytes)
{
    BRListCell* c = Cell(row);
    return c && c->SetData(size, bytes);
}

void const* BRListColumn::GetRowData(unsigned long row) const
{
    BRListCell const* c = Cell(row);
    return c ? c->GetData() : nullptr;
}

// A missing cell counts as valid, so that GetCellWidth does not ask the core to measure something
// that is not there.
bool BRListColumn::IsRowWidthValid(unsigned long row) const
{
    BRListCell const* c = Cell(row);
    return !c || c->widthValid;
}

void BRListColumn::InvalidateRowWidth(unsigned long row)
{
    if (BRListCell* c = Cell(row))
        c->widthValid = false;
}

bool BRListColumn::SetRowWidth(unsigned long row, long const& width)
{
    BRListCell* c = Cell(row);
    if (!c)
        return false;
    c->cachedWidth = width;
    c->widthValid = true;
    return true;
}

bool BRListColumn::GetRowWidth(unsigned long row, long& out) const
{
    return WithCell(row, [&](BRListCell const& c) { out = c.cachedWidth; });
}

// Appends to out, without clearing it, each child followed directly by its own descendants. If 1
// and 2 are top-level and 3 is under the node 1, starting from 0 gives 1, 3, 2; with 1 collapsed
// and all false it gives 1, 2. The starting row's own collapsed state is not consulted.
void BRListColumn::Collect(unsigned long parent, bool all, std::vector<unsigned long>& out) const
{
    // An explicit stack instead of recursion: deep hierarchies must not exhaust the stack.
    struct Pending
    {
        unsigned long parent;
        std::size_t next;
    };
    std::vector<Pending> stack{{parent, 0}};
    while (!stack.empty())
    {
        Pending& top = stack.back();
        if (top.next >= order.size())
        {
            stack.pop_back();
            continue;
        }
        // The position advances before any descent, so the scan resumes after this row once its
        // children are done.
        unsigned long const row = order[top.next++].row;
        BRListCell const* c = Cell(row);
        // A row that names itself as parent is skipped, as it would otherwise be listed as its own
        // child.
        if (!c || c->parent != top.parent || row == top.parent)
            continue;
        out.push_back(row);
        // Only rows marked as nodes are entered, even when all is set. The depth limit stops a
        // loop in the parent ids from growing the stack forever. The push comes last because it
        // can invalidate the reference top.
        if (c->node && (all || !c->collapsed) && stack.size() <= order.size())
            stack.push_back({row, 0});
    }
}

void BRListColumn::CollectAllRevealedRowChildren(unsigned long parent, std::vector<unsigned long>& out) const
{
    Collect(parent, false, out);
}

void BRListColumn::CollectAllRowChildren(unsigned long parent, std::vector<unsigned long>& out) const
{
    Collect(parent, true, out);
}

void BRListColumn::Dump() const
{
    BRPrintMessage("");
    BRPrintMessage("Dumping column...");
    BRPrintMessage("Num rows = " + std::to_string(order.size()));
    for (BRListCellID const& entry : order)
        BRPrintMessage("Cell ID : " + std::to_string(entry.column) + ", " + std::to_string(entry.row));
    BRPrintMessage("***************** Cells *****************");
    for (auto const& [row, cell] : cells)
        cell.Dump();
}

} // namespace Brumm
