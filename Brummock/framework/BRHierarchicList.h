#pragma once

#include "Brummock/framework/BRList.h"

#include <string>
#include <vector>

namespace Brumm
{

// A list whose rows form a tree: parent, node and collapsed state live in every column's cells and
// are read from the first. Parent 0 is the top level.
class BRHierarchicList : public BRList
{
public:
    BRHierarchicList(BRRect const& bounds, BRWindow& window, unsigned char flag);

    void CreateImplementation() override;
    unsigned long GetVisibleRowAbove(unsigned long row) const override;
    unsigned long GetVisibleRowBelow(unsigned long row) const override;
    // Top-level rows in index order, each followed by the rows revealed under it.
    std::vector<unsigned long>& GetPotentiallyVisibleRows() override;
    unsigned long GetNextSiblingRow(unsigned long row, unsigned char forward) const override;
    // A node goes with all its descendants; only a count of 1 is supported.
    bool DeleteRows(unsigned long count, unsigned long const& row) override;

    // 0 without columns.
    virtual unsigned long AppendRowUnder(unsigned long parent);
    virtual unsigned long GetFirstChildRow(unsigned long row) const;
    virtual bool CollectAllRowChildren(unsigned long row, std::vector<unsigned long>& out) const;
    virtual bool CollectAllRevealedRowChildren(unsigned long row, std::vector<unsigned long>& out) const;

    // Refused, changing nothing, when the parent is the row or lies below it.
    bool SetRowParent(unsigned long row, unsigned long const& parent);
    void SetRowNodeState(unsigned long row, unsigned char isNode);
    // The third argument has no effect.
    void SetRowNodeCollapsedState(unsigned long row, unsigned char collapsed, unsigned char animate);
    unsigned long GetRowParent(unsigned long row) const;
    unsigned char GetRowNodeState(unsigned long row) const;
    unsigned char GetRowNodeCollapsedState(unsigned long row) const;
    unsigned long GetRowIndentLevel(unsigned long const& row) const;
    // Expands every ancestor, nearest first.
    void RevealRow(unsigned long row);
    // 1 when some ancestor is collapsed.
    unsigned char AreAllMyAncestorsCollapsed(unsigned long row) const;
    unsigned char IsRowADescendant(unsigned long const& ancestor, unsigned long const& row) const;

protected:
    // For the one-column forms, which make the implementations themselves.
    explicit BRHierarchicList(BRWindow& window);
    void Build(BRRect const& bounds, BRWindow& window, unsigned char flag);
    BRListColumn const* FirstColumn() const;
    template <class F> void ForEachColumn(F f);
};

// The row accessors of the one-column lists, each the list's cell operation on the single column.
template <class Base> class BROneColumnRows : public Base
{
public:
    using Base::Base;

    virtual bool GetRowText(unsigned long const& row, std::string& text) const
    {
        return this->GetCellText(column, row, text);
    }
    virtual bool SetRowText(unsigned long const& row, std::string const& text)
    {
        return this->SetCellText(column, row, text);
    }
    virtual bool GetRowImage(unsigned long const& row, BRBitmap& image) const
    {
        return this->GetCellImage(column, row, image);
    }
    virtual bool SetRowImage(unsigned long const& row, BRBitmap const& image)
    {
        return this->SetCellImage(column, row, image);
    }
    virtual void const* GetRowData(unsigned long const& row) const { return this->GetCellData(column, row); }
    virtual bool SetRowData(unsigned long const& row, unsigned long size, void const* data)
    {
        return this->SetCellData(column, row, size, data);
    }
    // Nothing without the column.
    virtual void DumpColumns() const
    {
        if (BRListColumn const* c = this->BRList::FindColumn(column))
            c->Dump();
    }

    unsigned long GetColumnID() const { return column; }

protected:
    unsigned long column = 0;
};

// A plain one-column list (".gui" type "list1D").
class BR1DList : public BROneColumnRows<BRList>
{
public:
    BR1DList(BRRect& bounds, BRListColumnType type, BRWindow& window, unsigned char flag);

    virtual unsigned long InsertCells(std::vector<BRListCell>& cells, unsigned long afterRow);
    using BRList::InsertCells;
    // The core gets every row and its text again; the selection stays.
    bool RebuildList() override;
};

// A one-column tree (".gui" type "listHierarchic").
class BR1DHierarchicList : public BROneColumnRows<BRHierarchicList>
{
public:
    BR1DHierarchicList(BRRect const& bounds, BRListColumnType type, BRWindow& window, unsigned char flag);

    virtual bool CopyRowCell(unsigned long const& row, BRListCell& cell);
    virtual bool ReplaceRowCell(unsigned long const& row, BRListCell& cell);
    // Appends the parent's children to the core, each node's own children at once.
    virtual void AddChildren(unsigned long parent);
    // Per index: the collapsed flag of a node, 0 for any other row.
    virtual void RetrieveCollapsedStates(std::vector<unsigned char>& states) const;
    virtual void SetupCollapsedStates(std::vector<unsigned char>& states);
    // The core gets the tree again with every node's collapsed state and the selection.
    bool RebuildList() override;
    BRListColumn* FindColumn(unsigned long const& id) override;
    using BRList::FindColumn;

private:
    // Appends the row to the core under its parent and gives it its text.
    void AppendToCore(unsigned long row, unsigned long parent);
};

} // namespace Brumm
