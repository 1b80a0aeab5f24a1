#pragma once

#include "Brummock/framework/BRValueTypes.h"

#include <windows.h>

#include <uxtheme.h>

#include <memory>
#include <string>

namespace Brumm
{
class BRList;

namespace details
{

class BRWinListImp;
class BRWinListCoreImp;

// One cell as a row painter is asked to draw it, in the target's coordinates.
struct BRWinCellRequest
{
    BRList& list;
    HDC dc;
    unsigned long column;
    unsigned long row;
    RECT cell;
    bool focusedSelection;
    bool selected;
};

// Draws one row's cell of a framework-painted list; one per column.
class BRWinListCellPainter
{
public:
    virtual ~BRWinListCellPainter();

    virtual void Paint(BRWinCellRequest const& request) = 0;
    // Without selection, focus, lines or glyphs: the picture a dragged row takes along.
    virtual void PaintPlain(BRList& list, HDC dc, unsigned long column, unsigned long row,
                            RECT const& cell) = 0;
    virtual void FillBackground(BRWinCellRequest const& request);
    virtual void RefreshMetrics() {}

protected:
    unsigned long column = 0;
    unsigned long row = 0;
};

class BRWinListCellPainterText : public BRWinListCellPainter
{
public:
    void Paint(BRWinCellRequest const& request) override;
    void PaintPlain(BRList& list, HDC dc, unsigned long column, unsigned long row, RECT const& cell) override;
    virtual void DrawContent(BRWinCellRequest const& request);
    virtual void DrawFocus(BRWinCellRequest const& request);
    virtual void DrawCellText(HDC dc, std::string const& text, RECT const& rect, bool selected);
    virtual RECT GetTextRect(BRList& list, std::string& text, RECT const& cell);
};

class BRWinListCellPainterIconText : public BRWinListCellPainterText
{
public:
    BRWinListCellPainterIconText() { RefreshMetrics(); }

    void Paint(BRWinCellRequest const& request) override;
    void PaintPlain(BRList& list, HDC dc, unsigned long column, unsigned long row, RECT const& cell) override;
    void DrawContent(BRWinCellRequest const& request) override;
    void RefreshMetrics() override;
    RECT GetTextRect(BRList& list, std::string& text, RECT const& cell) override;

protected:
    long iconMargin = 1;
    long iconSize = 16;
    long gap = 2;
};

// The tree forms: indentation by level, a dotted connector and the expander of a row with children.
class BRWinHierListCellPainter : public BRWinListCellPainter
{
public:
    BRWinHierListCellPainter();

    void Paint(BRWinCellRequest const&) override {}
    void PaintPlain(BRList&, HDC, unsigned long, unsigned long, RECT const&) override {}
    void RefreshMetrics() override;
    long Step() const { return glyphOffset + glyphRoom + lineRoom; }

protected:
    void PaintRow(BRWinCellRequest const& request, bool icon);
    void PaintRowPlain(BRList& list, HDC dc, unsigned long column, unsigned long row, RECT const& cell,
                       bool icon);
    void DrawExpander(BRWinCellRequest const& request, long level);

    long glyphOffset = 4;
    long glyphRoom = 6;
    long lineRoom = 9;
    long iconMargin = 1;
    long iconSize = 16;
    long iconGap = 2;
};

class BRWinHierListCellPainterText : public BRWinHierListCellPainter
{
public:
    void Paint(BRWinCellRequest const& request) override { PaintRow(request, false); }
    void PaintPlain(BRList& list, HDC dc, unsigned long column, unsigned long row, RECT const& cell) override
    {
        PaintRowPlain(list, dc, column, row, cell, false);
    }
};

class BRWinHierListCellPainterIconText : public BRWinHierListCellPainter
{
public:
    BRWinHierListCellPainterIconText() { RefreshMetrics(); }

    void Paint(BRWinCellRequest const& request) override { PaintRow(request, true); }
    void PaintPlain(BRList& list, HDC dc, unsigned long column, unsigned long row, RECT const& cell) override
    {
        PaintRowPlain(list, dc, column, row, cell, true);
    }
    void RefreshMetrics() override;
};

// Paints a whole list: background, tree lines, the visible rows of the first column and the border,
// composed off screen and copied to the target at once.
class BRWinListPainter
{
public:
    explicit BRWinListPainter(BRList* list);
    virtual ~BRWinListPainter() = default;
    BRWinListPainter(BRWinListPainter const&) = delete;
    BRWinListPainter& operator=(BRWinListPainter const&) = delete;

    void Paint(HDC target);

    // Rows asked for their rectangle during the last paint; tests read it to see that painting
    // starts at the first visible row.
    unsigned long RowsLookedAtLastPaint() const { return rowsLookedAt; }

protected:
    virtual void OpenTheme();
    virtual void CloseTheme();
    virtual bool CreateMemoryDC(HDC target);
    virtual void DrawBorder();
    virtual void DrawBackground();
    virtual void DrawTreeLines();
    virtual void DrawRows();
    virtual BRRect GetVisibleRect();
    virtual BRRect GetScrollOrigin();
    virtual std::shared_ptr<BRWinListCellPainter> GetCellPainter();
    virtual void ToClientRect(BRRect& out, BRRect const& in);

    BRList* list;
    BRWinListImp* listImp = nullptr;
    BRWinListCoreImp* coreImp = nullptr;
    HDC memory = nullptr;
    HBITMAP background = nullptr;
    HGDIOBJ previous = nullptr;
    BRRect bounds{0, 0, 0, 0};
    long rowHeight;
    HTHEME theme = nullptr;
    unsigned long rowsLookedAt = 0;
};

} // namespace details
} // namespace Brumm
