#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Brumm
{

class BRBitmap;

class BRListCellID
{
public:
    BRListCellID() = default;
    BRListCellID(unsigned long c, unsigned long r) : column(c), row(r) {}
    bool operator==(BRListCellID const& other) const = default;

    unsigned long column = 0;
    unsigned long row = 0;
};

// 1 text, 2 icon and text; 0 no such column.
enum BRListColumnType : std::uint32_t
{
    kBRNoListColumn = 0,
    kBRTextListColumn = 1,
    kBRIconTextListColumn = 2
};

// One cell of a list: text, a block of data and the hierarchy fields of hierarchic lists.
class BRListCell : public BRObject
{
public:
    BRListCell() = default;
    BRListCell(BRListCell const& other) = default;
    ~BRListCell() override;
    using BRObject::operator=;
    BRListCell& operator=(BRListCell const& other) = default;

    void SetText(std::string const& t) { text = t; }
    void GetText(std::string& out) const { out = text; }
    // False without an image; otherwise the argument gets a copy of it.
    bool GetImage(BRBitmap& out) const;
    // Keeps a private copy; copies of the cell share it.
    bool SetImage(BRBitmap const& bitmap);
    bool HasImage() const { return image != nullptr; }
    // False for a null source, and when the bytes cannot be had (the cell is then left without data).
    bool SetData(unsigned long size, void const* bytes);
    void const* GetData() const { return data.empty() ? nullptr : data.data(); }
    unsigned long GetDataSize() const { return data.size(); }
    void SetID(BRListCellID const& newID) { id = newID; }
    // "List Cell <column>, <row> : <text>" and the hierarchy fields.
    void Dump() const;

    BRListCellID id;
    std::string text;
    std::shared_ptr<BRBitmap> image;
    std::vector<unsigned char> data;
    unsigned long parent = 0;
    bool node = false;
    bool collapsed = true;
    long cachedWidth = 200;
    bool widthValid = false;
};

// A column of cells keyed by row id, with the rows in display order. Column ids are unique in the
// process.
class BRListColumn : public BRObject
{
public:
    explicit BRListColumn(BRListColumnType type = kBRTextListColumn);
    BRListColumn(BRListColumn const& other) = default;
    ~BRListColumn() override;
    using BRObject::operator=;
    BRListColumn& operator=(BRListColumn const& other) = default;

    virtual unsigned long GetNumRows() const { return order.size(); }
    // 1-based; 0 when absent.
    unsigned long GetIndexOfRow(unsigned long const& row) const;
    // 0 for index 0 or beyond the last row.
    unsigned long GetRowAtIndex(unsigned long index) const;
    bool FindCell(unsigned long const& row, BRListCell** cell);
    virtual bool GetCell(BRListCellID const& id, BRListCell** cell);
    virtual bool CopyCell(BRListCellID const& id, BRListCell& out);
    virtual bool ReplaceCell(BRListCellID const& id, BRListCell& cell);
    virtual void AppendRow(unsigned long row);
    // Sets each cell's id (the caller's cells change) and puts the rows after `afterRow`: at the
    // top for 0, at the end for a row that is not there.
    virtual bool InsertCells(std::vector<BRListCell>& cells, unsigned long afterRow, unsigned long firstRow);
    // After the target, or before it when the target is the first row; only among one parent's rows.
    virtual bool MoveRow(unsigned long const& row, unsigned long const& target);
    bool SwapRows(unsigned long const& a, unsigned long const& b);
    virtual bool DeleteRow(unsigned long row);
    virtual void DeleteAllRows();
    unsigned long GetFirstRowChild(unsigned long parent) const;
    // Refuses a parent that is the row itself or one of its descendants.
    bool SetRowParent(unsigned long row, unsigned long parent);
    // True when the row lies below the ancestor.
    bool IsBelow(unsigned long row, unsigned long ancestor) const;
    bool GetRowParent(unsigned long row, unsigned long& out) const;
    bool SetRowNodeState(unsigned long row, unsigned char node);
    bool GetRowNodeState(unsigned long row, unsigned char& out) const;
    bool SetRowNodeCollapsedState(unsigned long row, unsigned char collapsed);
    bool GetRowNodeCollapsedState(unsigned long row, unsigned char& out) const;
    bool SetRowText(unsigned long row, std::string const& text);
    bool GetRowText(unsigned long row, std::string& text) const;
    bool SetRowImage(unsigned long row, BRBitmap const& image);
    bool GetRowImage(unsigned long row, BRBitmap& image) const;
    bool SetRowData(unsigned long row, unsigned long size, void const* bytes);
    void const* GetRowData(unsigned long row) const;
    bool IsRowWidthValid(unsigned long row) const;
    void InvalidateRowWidth(unsigned long row);
    bool SetRowWidth(unsigned long row, long const& width);
    bool GetRowWidth(unsigned long row, long& out) const;
    // Every child of the parent, depth first, descending only into expanded nodes.
    void CollectAllRevealedRowChildren(unsigned long parent, std::vector<unsigned long>& out) const;
    // Every descendant, depth first, whatever the nodes' collapsed state.
    void CollectAllRowChildren(unsigned long parent, std::vector<unsigned long>& out) const;
    bool IsThisYou(unsigned long columnID) const { return columnID == id; }
    void Dump() const;

    unsigned long GetID() const { return id; }
    BRListColumnType GetType() const { return type; }
    std::vector<BRListCellID> const& GetOrder() const { return order; }

    static unsigned long ms_runningListColumnID;

private:
    BRListCell const* Cell(unsigned long row) const;
    BRListCell* Cell(unsigned long row);
    // Runs f on the row's cell; false when the row has none.
    template <class F> bool WithCell(unsigned long row, F f);
    template <class F> bool WithCell(unsigned long row, F f) const;
    void Collect(unsigned long parent, bool all, std::vector<unsigned long>& out) const;

    unsigned long id;
    BRListColumnType type;
    std::map<unsigned long, BRListCell> cells;
    std::vector<BRListCellID> order;
};

} // namespace Brumm
