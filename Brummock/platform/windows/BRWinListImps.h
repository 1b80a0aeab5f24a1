#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRTimer.h"
#include "Brummock/framework/details/BRListCoreImp.h"
#include "Brummock/platform/windows/BRWinPaneImp.h"

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Brumm
{
class BRDragObject;
class BRHierarchicList;
class BRList;
class BRListCellID;
class BRScrollBar;

namespace details
{

class BRWinListCellPainter;
class BRWinListPainter;

// A list the framework paints itself in a pane window, with two framework scroll bars. Rows have one
// height; rectangles are in content coordinates (client coordinates plus the scroll offsets).
class BRWinListImp : public BRWinPaneImp, public BRMessenger
{
public:
    // Tree geometry: expander offset, expander room and line room make one indentation step.
    static constexpr long kIndentStep = 19;
    static constexpr long kExpanderOffset = 4;
    static constexpr long kExpanderBox = 9;

    BRWinListImp() = default;
    explicit BRWinListImp(BRControl* control);
    ~BRWinListImp() override;

    void CreateNativeControl(BRWindow& owner, BRControlParams& params) override;
    void SetBounds(BRRect const& bounds) override;
    void SetBounds(long left, long top, long bottom, long right) override;
    void Resize(long width, long height) override;
    void SetWidth(long width) override;
    void SetHeight(long height) override;
    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void BeginDrag() override;
    void DragEntered(BRDragDropEvent& event) override;
    void DragWithin(BRDragDropEvent& event) override;
    void DragExited(BRDragDropEvent& event) override;
    void DragDropped(BRDragDropEvent& event) override;
    void ReceiveAMessage(BRMessenger* sender, BRMessage& message) override;

    virtual void UpdateLayout(unsigned char const& reposition);
    virtual void UpdateLayout() { UpdateLayout(1); }
    virtual BRRect GetRowRect(BRListCellID const& cell, std::vector<unsigned long> const& rows);
    virtual bool IsPointInRow(BRListCellID const& cell, BRPoint const& point,
                              std::vector<unsigned long> const& rows);
    virtual BRListCellID GetCellAtPoint(BRPoint const& point);
    virtual long GetContentWidth();
    virtual BRPoint ToContentPoint(BRPoint const& point);
    virtual bool HandleButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool HandleMouseMove(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool HandleMouseWheel(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool HandleKeyDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool SelectRowAtPoint(BRPoint const& point);
    virtual void UpdateScrollBars(unsigned char const& reposition);

    BRRect GetFrameRect();
    BRRect GetVisibleRect();
    BRRect GetScrollOrigin();
    void ScrollRowIntoView(unsigned long const& row);
    void SelectRow(unsigned long const& row, unsigned char const& redrawNow);
    void MoveSelection(unsigned char up, unsigned long modifiers);
    void PageSelection(unsigned char up, unsigned long modifiers);
    void SelectFirstRow(unsigned long modifiers);
    void SelectLastRow(unsigned long modifiers);
    void RenderDragImage(BRListCellID const& cell, BRDragObject& drag);

    // The rectangle of the row at an index of the potentially visible rows, without looking it up.
    BRRect GetRowRectAt(BRListCellID const& cell, std::size_t index);
    // The row's index among the rows, or -1; constant time once the rows were indexed.
    long IndexOfRow(unsigned long row, std::vector<unsigned long> const& rows);

    unsigned long GetSelectedRow() const { return selectedRow; }
    unsigned long GetSelectedColumn() const { return selectedColumn; }
    long GetRowHeight() const { return rowHeight; }
    long GetHorizontalOffset() const { return horizontalOffset; }
    long GetVerticalOffset() const { return verticalOffset; }
    BRScrollBar* GetVerticalBar() const { return verticalBar; }
    BRScrollBar* GetHorizontalBar() const { return horizontalBar; }
    BRWinListPainter* GetPainter() const { return painter.get(); }
    BRTimer& GetAutoScrollTimer() { return autoScrollTimer; }
    bool IsScrollingUp() const { return scrollUp != 0; }
    bool IsScrollingDown() const { return scrollDown != 0; }

protected:
    BRList* List() const;
    // The row under a content point by arithmetic, or -1 above the first row or below the last.
    long IndexAtContentY(long y, std::size_t count);
    // This list's own row; a caller's name reports a drag whose items are empty, null stays silent.
    bool ReadRowDrag(BRDragDropEvent& event, BRList*& owner, unsigned long& row, char const* caller);
    void ScrollTo(long value);
    // The first or the last row; selected only without modifiers.
    void SelectEnd(bool last, unsigned long modifiers);

    std::unique_ptr<BRWinListPainter> painter;
    BRScrollBar* verticalBar = nullptr;
    BRScrollBar* horizontalBar = nullptr;
    unsigned char firstErase = 1;
    long rowHeight = 20;
    unsigned long selectedColumn = 0;
    unsigned long selectedRow = 0;
    long horizontalOffset = 0;
    long verticalOffset = 0;
    BRTimer autoScrollTimer;
    unsigned char scrollUp = 0;
    unsigned char scrollDown = 0;

private:
    // Row id to index, for the rows vector last indexed; checked at every use.
    std::unordered_map<unsigned long, std::size_t> rowIndex;
};

// A tree: a list whose rows indent by level and whose nodes expand and collapse.
class BRWinHierarchicListImp : public BRWinListImp
{
public:
    using BRWinListImp::BRWinListImp;

    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool IsPointInRow(BRListCellID const& cell, BRPoint const& point,
                      std::vector<unsigned long> const& rows) override;
    bool HandleButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool HandleKeyDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    virtual bool HandleDoubleClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool HitExpander(BRPoint const& point);
    virtual void ToggleRowExpansion(unsigned long const& row);

    void ExpandSelectionFully();

protected:
    BRHierarchicList* Tree() const;
};

// The list core: hears the model's changes and keeps one cell painter per column.
class BRWinListCoreImp : public BRListCoreImp
{
public:
    struct PainterRecord
    {
        unsigned long columnType;
        std::shared_ptr<BRWinListCellPainter> painter;
    };

    BRWinListCoreImp() = default;
    explicit BRWinListCoreImp(BRControl* list) : BRListCoreImp(list) {}
    ~BRWinListCoreImp() override;

    void SetupNativeControl() override;
    void AppendColumn(BRListColumn const& column, long width) override;
    void AppendRow(unsigned long row) override;
    void AppendRow(unsigned long row, unsigned long parent) override;
    bool MoveRow(unsigned long const& row, unsigned long const& position) override;
    bool SwapRows(unsigned long const& first, unsigned long const& second) override;
    bool DeleteRows(unsigned long count, unsigned long const& firstRow) override;
    void DeleteAllRows() override;
    void Refresh() override {}
    void ScrollToRow(unsigned long const& row, unsigned char const& select) override;
    void SetText(BRListCellID const& cell, std::string const& text) override;
    unsigned long GetSelectedRow() override;
    void SetSelectedRow(unsigned long const& row) override;
    void SetupListCellIcon(BRListCellID const&, BRBitmap const&) override {}
    long CalculateRowWidth(BRListCellID const& cell) override;
    void ListDisplayStateChanged() override;

    virtual void CalculateCellWidth(BRListCellID const& cell);

    // Index 0 gives an empty painter; past the appended columns std::out_of_range.
    std::shared_ptr<BRWinListCellPainter> GetCellPainter(unsigned long columnIndex) const;
    void Dump() const;

protected:
    BRList* List() const;
    BRWinListImp* ListImp() const;
    void Redraw() const;
    virtual std::shared_ptr<BRWinListCellPainter> MakePainter(unsigned long columnType) const;
    // What the row's indentation adds to its measured text.
    virtual long ExtraWidth(BRListCellID const& cell, unsigned long columnType) const;

    HWND nativeWindow = nullptr;
    std::vector<PainterRecord> painters;
};

class BRWinHierarchicListCoreImp : public BRWinListCoreImp
{
public:
    using BRWinListCoreImp::BRWinListCoreImp;

    void AppendRow(unsigned long) override {}
    void AppendRow(unsigned long, unsigned long) override {}
    bool MoveRow(unsigned long const& row, unsigned long const& position) override;
    bool SwapRows(unsigned long const& first, unsigned long const& second) override;

protected:
    std::shared_ptr<BRWinListCellPainter> MakePainter(unsigned long columnType) const override;
    long ExtraWidth(BRListCellID const& cell, unsigned long columnType) const override;
};

} // namespace details
} // namespace Brumm
