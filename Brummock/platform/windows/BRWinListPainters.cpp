/*
 * Draws lists and trees with GDI. BRWinListPainter::Paint runs one pass: it looks up the list's
 * implementation and core, draws background, tree lines, rows and border into a memory bitmap,
 * then copies that to the target in one blit. DrawRows turns the rows that overlap the visible
 * rectangle into requests for the first column's cell painter, which draws a flat or an indented
 * tree cell. The painter's theme, memory context and bitmap live for a single pass, so its drawing
 * steps work only when called from Paint. Cell painters save the device context and restore it, so
 * fonts and colours don't leak between rows.
 */
#include "Brummock/platform/windows/BRWinListPainters.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRHierarchicList.h"
#include "Brummock/framework/BRMetrics.h"
#include "Brummock/framework/BRTextMeasurementEngine.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/platform/windows/BRWinListImps.h"
#include "Brummock/platform/windows/BRWinSystemInfo.h"

#include <vssym32.h>

#include <map>

namespace Brumm::details
{

namespace
{

long Metric(long key, long fallback)
{
    return BRSingleton<BRMetrics>::GetInstance()->GetMetric(metric::BRMetricKey(key), fallback);
}

bool Themed()
{
    return BRWinSystemInfo::Get().AreVisualThemesActive();
}

// Copies by field name because the orders differ: BRRect is braced as top, left, bottom, right,
// RECT as left, top, right, bottom.
RECT ToRECT(BRRect const& r)
{
    return RECT{r.left, r.top, r.right, r.bottom};
}

// Height of the text in the list's font; false when it cannot be measured.
bool TextHeight(BRList& list, std::string& text, long& height)
{
    BRTextMeasurementFlags flags = 3;
    BRPoint size;
    BRTextMeasurementEngine* engine = BRSingleton<BRTextMeasurementEngine>::GetInstance();
    if (!engine || !engine->MeasureText(&list, text, 0, flags, size))
        return false;
    height = size.y;
    return true;
}

// Centres the text: a cell from 40 to 60 with text 14 high gives 40 + (20 - 14) / 2 = 43. Text
// higher than the cell starts above it. When measuring fails the text goes one pixel below the
// cell's top, here 41.
long TextTop(BRList& list, std::string& text, RECT const& cell)
{
    long height = 0;
    if (TextHeight(list, text, height))
        return cell.top + (cell.bottom - cell.top - height) / 2;
    return cell.top + 1;
}

// The caller has already put the centred position into rect.top through TextTop. Without
// highlighting the context's current text colour is used.
void DrawText(HDC dc, std::string const& text, RECT rect, bool highlighted)
{
    // The row's fill is already painted, so an opaque text background would cover it.
    SetBkMode(dc, TRANSPARENT);
    if (highlighted)
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    DrawTextA(dc, text.c_str(), -1, &rect, DT_VCENTER);
}

// The dotted pen of tree lines; selected into the context until the guard goes.
class DottedPen
{
public:
    explicit DottedPen(HDC dc) : dc(dc)
    {
        LOGBRUSH brush{BS_SOLID, GetSysColor(COLOR_BTNSHADOW), 0};
        // PS_ALTERNATE sets every other pixel and exists only for cosmetic pens, whose width must
        // be 1. If no pen can be made, lines are drawn with the pen the context already has.
        pen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr);
        old = pen ? SelectObject(dc, pen) : nullptr;
    }
    ~DottedPen()
    {
        if (pen)
        {
            // The old pen has to go back first, since a pen must not be deleted while it is
            // selected into a context.
            SelectObject(dc, old);
            DeleteObject(pen);
        }
    }
    DottedPen(DottedPen const&) = delete;
    DottedPen& operator=(DottedPen const&) = delete;

private:
    HDC dc;
    HPEN pen = nullptr;
    HGDIOBJ old = nullptr;
};

// LineTo leaves out the end point, so a line from 10 to 19 sets pixels 10 to 18 at most. Callers'
// end coordinates count on this.
void Line(HDC dc, long x0, long y0, long x1, long y1)
{
    MoveToEx(dc, int(x0), int(y0), nullptr);
    LineTo(dc, int(x1), int(y1));
}

// Blends the image into the square, at its own size when smaller, centred.
void BlendInto(HDC dc, BRBitmap& image, RECT const& square)
{
    HBITMAP const native = static_cast<HBITMAP>(image.GetNativeBitmap());
    if (!native)
        return;
    long const side = square.right - square.left;
    // Width and height are limited separately. In a square of 16, an image 12 wide keeps its size
    // and starts 2 pixels in, while one of 32 by 32 is scaled down to 16 by 16.
    long const w = std::min<long>(long(image.GetWidth()), side);
    long const h = std::min<long>(long(image.GetHeight()), square.bottom - square.top);
    long const x = square.left + (side - w) / 2;
    long const y = square.top + (square.bottom - square.top - h) / 2;
    HDC const source = CreateCompatibleDC(dc);
    HGDIOBJ const old = SelectObject(source, native);
    // Constant alpha 255 leaves transparency to the image's own alpha channel, which AlphaBlend
    // expects to be premultiplied into the colours.
    BLENDFUNCTION const blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, int(x), int(y), int(w), int(h), source, 0, 0, int(image.GetWidth()),
               int(image.GetHeight()), blend);
    // Order matters: the bitmap leaves the context before the context is deleted and before the
    // image takes its native bitmap back.
    SelectObject(source, old);
    DeleteDC(source);
    image.ReleaseNativeBitmap();
}

void DrawCellIcon(BRList& list, HDC dc, unsigned long column, unsigned long row, RECT const& cell,
                  long margin, long size)
{
    BRBitmap image;
    if (!list.GetCellImage(column, row, image))
        return;
    // For a cell from 40 to 60 and size 16 this is 40 + 10 - 8 = 42.
    long const top = cell.top + (cell.bottom - cell.top) / 2 - size / 2;
    RECT const square{LONG(cell.left + margin), LONG(top), LONG(cell.left + margin + size), LONG(top + size)};
    BlendInto(dc, image, square);
}

// The expander images, loaded once for the process; an image that is missing stays empty.
struct ExpanderImages
{
    ExpanderImages()
    {
        plusLoaded = plus.LoadFromResource("Brummock", "hierarchic_plus_button", 0) != 0;
        minusLoaded = minus.LoadFromResource("Brummock", "hierarchic_minus_button", 0) != 0;
    }
    BRBitmap plus{0};
    BRBitmap minus{0};
    bool plusLoaded = false;
    bool minusLoaded = false;
};

// The static is built on the first call, which the tree painter's constructor makes, so the images
// are loaded before the first row is painted.
ExpanderImages& Expanders()
{
    static ExpanderImages images;
    return images;
}

// Without images the expander is drawn: a box with a minus, and the plus's upright when collapsed.
void DrawExpanderBox(HDC dc, long x, long y, bool collapsed)
{
    // The side of 9 is odd, so the signs have a true centre: middle is 4, and the strokes cover
    // pixels 2 to 6 of the box.
    long const side = BRWinListImp::kExpanderBox;
    RECT const box{LONG(x), LONG(y), LONG(x + side), LONG(y + side)};
    FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    HPEN const pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ const old = SelectObject(dc, pen);
    long const middle = side / 2;
    Line(dc, x + 2, y + middle, x + side - 2, y + middle);
    if (collapsed)
        Line(dc, x + middle, y + 2, x + middle, y + side - 2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace

// ---- flat cells

BRWinListCellPainter::~BRWinListCellPainter() = default;

// System colour brushes belong to Windows and must not be deleted. Flat cells look at selected
// alone, so they keep the highlight without focus, unlike tree cells.
void BRWinListCellPainter::FillBackground(BRWinCellRequest const& request)
{
    FillRect(request.dc, &request.cell, GetSysColorBrush(request.selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
}

// The background must come first because it fills the whole cell, and the focus frame last so that
// nothing covers it. RestoreDC undoes the font, colours and background mode set on the way.
void BRWinListCellPainterText::Paint(BRWinCellRequest const& request)
{
    int const saved = SaveDC(request.dc);
    SelectObject(request.dc, GetStockObject(DEFAULT_GUI_FONT));
    column = request.column;
    row = request.row;
    FillBackground(request);
    DrawContent(request);
    if (request.focusedSelection)
        DrawFocus(request);
    RestoreDC(request.dc, saved);
}

// Both flags are false, so the cell gets the window colour, unhighlighted text and no frame.
void BRWinListCellPainterText::PaintPlain(BRList& list, HDC dc, unsigned long c, unsigned long r,
                                          RECT const& cell)
{
    Paint(BRWinCellRequest{list, dc, c, r, cell, false, false});
}

void BRWinListCellPainterText::DrawContent(BRWinCellRequest const& request)
{
    std::string text;
    if (!request.list.GetCellText(request.column, request.row, text))
        return;
    DrawCellText(request.dc, text, GetTextRect(request.list, text, request.cell), request.selected);
}

void BRWinListCellPainterText::DrawFocus(BRWinCellRequest const& request)
{
    SetBkMode(request.dc, OPAQUE);
    // DrawFocusRect inverts pixels, so a second call with the same rectangle would remove the
    // frame again.
    DrawFocusRect(request.dc, &request.cell);
}

void BRWinListCellPainterText::DrawCellText(HDC dc, std::string const& text, RECT const& rect, bool selected)
{
    DrawText(dc, text, rect, selected);
}

RECT BRWinListCellPainterText::GetTextRect(BRList& list, std::string& text, RECT const& cell)
{
    return RECT{cell.left + 2, LONG(TextTop(list, text, cell)), cell.right, cell.bottom};
}

void BRWinListCellPainterIconText::RefreshMetrics()
{
    iconMargin = Metric(-9942, 1);
    iconSize = Metric(-9943, 16);
    gap = Metric(-9941, 2);
}

void BRWinListCellPainterIconText::Paint(BRWinCellRequest const& request)
{
    // Read again at each paint, so a changed metric takes effect with the next one.
    RefreshMetrics();
    // The icon form draws no focus frame.
    BRWinCellRequest plain = request;
    // Only the frame is dropped; selected stays as it was, so the cell is still highlighted.
    plain.focusedSelection = false;
    BRWinListCellPainterText::Paint(plain);
}

void BRWinListCellPainterIconText::PaintPlain(BRList& list, HDC dc, unsigned long c, unsigned long r,
                                              RECT const& cell)
{
    Paint(BRWinCellRequest{list, dc, c, r, cell, false, false});
}

void BRWinListCellPainterIconText::DrawContent(BRWinCellRequest const& request)
{
    DrawCellIcon(request.list, request.dc, request.column, request.row, request.cell, iconMargin, iconSize);
    BRWinListCellPainterText::DrawContent(request);
}

RECT BRWinListCellPainterIconText::GetTextRect(BRList& list, std::string& text, RECT const& cell)
{
    RECT rect = BRWinListCellPainterText::GetTextRect(list, text, cell);
    // With the fallback metrics the text starts 2 + 16 + 1 = 19 pixels in. The room is kept even
    // when the cell has no image, so texts line up.
    rect.left = cell.left + LONG(gap + iconSize + iconMargin);
    return rect;
}

// ---- tree cells

BRWinHierListCellPainter::BRWinHierListCellPainter()
{
    Expanders();
    // Within a constructor this calls this class's version, so the icon sizes of the icon form are
    // not read yet. PaintRow refreshes before it uses them.
    RefreshMetrics();
}

void BRWinHierListCellPainter::RefreshMetrics()
{
    // The fallbacks 4, 6 and 9 add up to 19, the kIndentStep by which DrawTreeLines places its
    // vertical lines.
    glyphOffset = Metric(-9940, 4);
    glyphRoom = Metric(-9939, 6);
    lineRoom = Metric(-9938, 9);
}

void BRWinHierListCellPainterIconText::RefreshMetrics()
{
    BRWinHierListCellPainter::RefreshMetrics();
    iconMargin = Metric(-9942, 1);
    iconSize = Metric(-9943, 16);
    iconGap = Metric(-9937, 2);
}

// Tries the theme's glyph, then the loaded images, then a drawn box. Rows without a node state,
// and lists that are not trees, get no expander.
void BRWinHierListCellPainter::DrawExpander(BRWinCellRequest const& request, long level)
{
    auto* tree = dynamic_cast<BRHierarchicList*>(&request.list);
    if (!tree || !tree->GetRowNodeState(request.row))
        return;
    bool const collapsed = tree->GetRowNodeCollapsedState(request.row) != 0;
    // With a step of 19 and an offset of 4, a row at level 2 has its expander 2 * 19 + 4 = 42
    // pixels from the cell's left edge.
    long const x = request.cell.left + level * Step() + glyphOffset;
    long const height = request.cell.bottom - request.cell.top;
    if (Themed())
    {
        // An open theme ends the search: the images and the box are used only when no theme data
        // can be opened.
        if (HTHEME theme = OpenThemeData(static_cast<HWND>(request.list.GetNativeControl()), L"TreeView"))
        {
            int const state = collapsed ? GLPS_CLOSED : GLPS_OPENED;
            SIZE size{};
            if (SUCCEEDED(GetThemePartSize(theme, nullptr, TVP_GLYPH, state, nullptr, TS_TRUE, &size)))
            {
                long const y = request.cell.top + (height - size.cy) / 2;
                RECT const glyph{LONG(x), LONG(y), LONG(x + size.cx), LONG(y + size.cy)};
                DrawThemeBackground(theme, request.dc, TVP_GLYPH, state, &glyph, nullptr);
            }
            CloseThemeData(theme);
            return;
        }
    }
    ExpanderImages& images = Expanders();
    BRBitmap& image = collapsed ? images.plus : images.minus;
    if (collapsed ? images.plusLoaded : images.minusLoaded)
    {
        long const y = request.cell.top + (height - long(image.GetHeight())) / 2;
        // The rectangle has exactly the image's size, so BlendInto neither scales nor shifts it.
        RECT const place{LONG(x), LONG(y), LONG(x + image.GetWidth()), LONG(y + image.GetHeight())};
        BlendInto(request.dc, image, place);
        return;
    }
    DrawExpanderBox(request.dc, x, request.cell.top + (height - BRWinListImp::kExpanderBox) / 2, collapsed);
}

// Draws from left to right: connecting line, expander, then fill, icon and text in the rest of the
// cell. The row's level decides where each part starts.
void BRWinHierListCellPainter::PaintRow(BRWinCellRequest const& request, bool icon)
{
    int const saved = SaveDC(request.dc);
    RefreshMetrics();
    column = request.column;
    row = request.row;
    // Remains as the visible text if GetCellText does not replace it; the flat painters draw no
    // text in that case.
    std::string text = "ERROR";
    request.list.GetCellText(request.column, request.row, text);
    auto* tree = dynamic_cast<BRHierarchicList*>(&request.list);
    long const level = tree ? long(tree->GetRowIndentLevel(request.row)) : 0;
    RECT const& cell = request.cell;
    {
        // The inner scope puts the old pen back before the expander is drawn.
        DottedPen pen(request.dc);
        long const y = cell.top + (cell.bottom - cell.top) / 2 - 1;
        Line(request.dc, cell.left + level * Step() + glyphOffset + 6, y, cell.left + (level + 1) * Step(),
             y);
    }
    DrawExpander(request, level);
    RECT indented = cell;
    // The fill starts after the indentation, because filling the whole cell would erase the tree
    // lines and the expander. At level 1 with a step of 19 it begins 38 pixels in.
    indented.left += LONG(Step() * (level + 1));
    // A selection without focus turns to the button face colour. The text colour below therefore
    // follows focusedSelection and not selected, or highlight text would land on that grey.
    int const colour = !request.selected          ? COLOR_WINDOW
                       : request.focusedSelection ? COLOR_HIGHLIGHT
                                                  : COLOR_BTNFACE;
    FillRect(request.dc, &indented, GetSysColorBrush(colour));
    if (request.focusedSelection)
        DrawFocusRect(request.dc, &indented);
    if (icon)
        DrawCellIcon(request.list, request.dc, request.column, request.row, indented, iconMargin, iconSize);
    RECT textRect{indented.left + LONG(icon ? iconGap + iconSize + iconMargin : 2),
                  LONG(TextTop(request.list, text, indented)), indented.right, indented.bottom};
    DrawText(request.dc, text, textRect, request.focusedSelection);
    RestoreDC(request.dc, saved);
}

// Ignores level, expander and selection: content starts at the cell's left edge as in a flat list.
void BRWinHierListCellPainter::PaintRowPlain(BRList& list, HDC dc, unsigned long c, unsigned long r,
                                             RECT const& cell, bool icon)
{
    int const saved = SaveDC(dc);
    RefreshMetrics();
    std::string text = "ERROR";
    list.GetCellText(c, r, text);
    FillRect(dc, &cell, GetSysColorBrush(COLOR_WINDOW));
    if (icon)
        DrawCellIcon(list, dc, c, r, cell, iconMargin, iconSize);
    RECT textRect{cell.left + LONG(icon ? iconGap + iconSize + iconMargin : 2),
                  LONG(TextTop(list, text, cell)), cell.right, cell.bottom};
    DrawText(dc, text, textRect, false);
    RestoreDC(dc, saved);
}

// ---- the whole list

BRWinListPainter::BRWinListPainter(BRList* list) : list(list), rowHeight(Metric(-9945, 20)) {}

void BRWinListPainter::Paint(HDC target)
{
    if (!list)
        return;
    // Looked up for each pass. Either cast may give null; then no rows are drawn, but background
    // and border still are.
    listImp = dynamic_cast<BRWinListImp*>(list->GetImplementation());
    coreImp = dynamic_cast<BRWinListCoreImp*>(list->GetListCore());
    bounds = list->GetBounds();
    rowsLookedAt = 0;
    int const saved = SaveDC(target);
    if (!saved)
        return;
    if (!CreateMemoryDC(target))
    {
        RestoreDC(target, saved);
        return;
    }
    SelectObject(memory, GetStockObject(DEFAULT_GUI_FONT));
    OpenTheme();
    DrawBackground();
    DrawTreeLines();
    DrawRows();
    // Comes last so that the edge lies over rows reaching the rim.
    DrawBorder();
    int const width = bounds.right - bounds.left;
    int const height = bounds.bottom - bounds.top;
    // Only the size of the bounds counts here, since the target's origin is the list's own top
    // left corner.
    BitBlt(target, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    // The bitmap must be out of the context before it can be deleted.
    SelectObject(memory, previous);
    DeleteDC(memory);
    memory = nullptr;
    if (background)
        DeleteObject(background);
    background = nullptr;
    CloseTheme();
    RestoreDC(target, saved);
}

bool BRWinListPainter::CreateMemoryDC(HDC target)
{
    memory = CreateCompatibleDC(target);
    if (!memory)
        return false;
    // Made from the target, because a new memory context holds a monochrome bitmap and would yield
    // another one.
    background = CreateCompatibleBitmap(target, bounds.right - bounds.left, bounds.bottom - bounds.top);
    previous = SelectObject(memory, background);
    return true;
}

void BRWinListPainter::OpenTheme()
{
    // A null theme is a normal state: DrawBackground and DrawBorder then use system colours and a
    // sunken edge.
    theme = Themed() ? OpenThemeData(static_cast<HWND>(list->GetNativeControl()), L"TreeView") : nullptr;
}

void BRWinListPainter::CloseTheme()
{
    if (theme)
        CloseThemeData(theme);
    theme = nullptr;
}

void BRWinListPainter::DrawBackground()
{
    RECT const all{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    if (theme)
    {
        // A theme that lets its parent shine through needs the parent's background underneath
        // first.
        if (IsThemeBackgroundPartiallyTransparent(theme, 0, 0))
            DrawThemeParentBackground(static_cast<HWND>(list->GetNativeControl()), memory, &all);
        DrawThemeBackground(theme, memory, 0, 0, &all, nullptr);
        return;
    }
    FillRect(memory, &all, GetSysColorBrush(COLOR_WINDOW));
}

void BRWinListPainter::DrawBorder()
{
    if (theme)
        return;
    RECT all{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    DrawEdge(memory, &all, EDGE_SUNKEN, BF_RECT);
}

BRRect BRWinListPainter::GetVisibleRect()
{
    return listImp ? listImp->GetVisibleRect() : BRRect{0, 0, 0, 0};
}

BRRect BRWinListPainter::GetScrollOrigin()
{
    return listImp ? listImp->GetScrollOrigin() : BRRect{0, 0, 0, 0};
}

std::shared_ptr<BRWinListCellPainter> BRWinListPainter::GetCellPainter()
{
    // Without columns there is no painter at index 1, and the core would throw std::out_of_range.
    if (!coreImp || list->GetNumColumns() == 0)
        return {};
    return coreImp->GetCellPainter(1);
}

// Subtracts the scroll offsets: a row from 100 to 120 with a vertical offset of 30 appears from 70
// to 90.
void BRWinListPainter::ToClientRect(BRRect& out, BRRect const& in)
{
    long const dx = listImp ? listImp->GetHorizontalOffset() : 0;
    long const dy = listImp ? listImp->GetVerticalOffset() : 0;
    out = BRRect{int(in.top - dy), int(in.left - dx), int(in.bottom - dy), int(in.right - dx)};
}

void BRWinListPainter::DrawRows()
{
    unsigned long const column = list->GetColumnAtIndex(1);
    if (!column || !listImp)
        return;
    std::shared_ptr<BRWinListCellPainter> const cells = GetCellPainter();
    std::vector<unsigned long> const& rows = list->GetPotentiallyVisibleRows();
    if (!cells || rows.empty())
        return;
    BRRect const visible = GetVisibleRect();
    RECT const clip = ToRECT(visible);
    HRGN const region = CreateRectRgnIndirect(&clip);
    // The context keeps its own copy of the region. Clipping keeps partly visible rows inside the
    // visible rectangle.
    SelectClipRgn(memory, region);
    std::size_t start = 0;
    // Skips rows scrolled out above without visiting them: at height 20 and a scroll origin of 50,
    // drawing starts at index 2. An index past the end falls back to 0.
    long const first = GetScrollOrigin().top / rowHeight;
    if (first > 0 && std::size_t(first) < rows.size())
        start = std::size_t(first);
    bool const focused = list->AreYouFocussed();
    bool drawn = false;
    for (std::size_t i = start; i < rows.size(); ++i)
    {
        ++rowsLookedAt;
        BRListCellID const cell(column, rows[i]);
        BRRect shown;
        ToClientRect(shown, listImp->GetRowRectAt(cell, i));
        RECT const r = ToRECT(shown);
        RECT overlap{};
        if (!IntersectRect(&overlap, &r, &clip))
        {
            // Rows run from top to bottom, so the first miss after a drawn row means the rest lie
            // below the view. Misses before that are only skipped.
            if (drawn)
                break;
            continue;
        }
        drawn = true;
        bool const selected = rows[i] == listImp->GetSelectedRow();
        cells->Paint(BRWinCellRequest{*list, memory, column, rows[i], r, selected && focused, selected});
    }
    // Lifts the clipping again, as DrawBorder has to reach the whole bitmap.
    SelectClipRgn(memory, nullptr);
    DeleteObject(region);
}

void BRWinListPainter::DrawTreeLines()
{
    auto* tree = dynamic_cast<BRHierarchicList*>(list);
    unsigned long const column = list->GetColumnAtIndex(1);
    if (!tree || !listImp || !column)
        return;
    std::vector<unsigned long> const& rows = tree->GetPotentiallyVisibleRows();
    if (rows.empty())
        return;
    // One vertical line per group of siblings, from its first visible member to its last; found in
    // one pass instead of a search from every row.
    struct Group
    {
        std::size_t first;
        std::size_t last;
    };
    std::map<unsigned long, Group> groups;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        // try_emplace leaves an existing group alone, so first stays and only last moves on. Rows
        // with the parents 0, 5, 5, 0 give group 0 the indexes 0 to 3 and group 5 the indexes 1 to
        // 2.
        auto const [at, added] = groups.try_emplace(tree->GetRowParent(rows[i]), Group{i, i});
        if (!added)
            at->second.last = i;
    }
    DottedPen pen(memory);
    for (auto const& [parent, group] : groups)
    {
        BRRect first;
        BRRect last;
        ToClientRect(first, listImp->GetRowRectAt(BRListCellID(column, rows[group.first]), group.first));
        ToClientRect(last, listImp->GetRowRectAt(BRListCellID(column, rows[group.last]), group.last));
        long const level = long(tree->GetRowIndentLevel(rows[group.first]));
        // 8 is the middle column of a 9 pixel box that starts at offset 4.
        long const x = first.left + BRWinListImp::kIndentStep * level + 8;
        // Top level rows have no parent above, so their line begins at the first row's middle.
        // Other groups begin one pixel above their first row, which joins them to the row over it.
        long const top = parent != 0 ? first.top - 1 : first.top + (first.bottom - first.top) / 2 - 1;
        // For a last row from 100 to 120 the end is 110, which LineTo leaves out. The line stops
        // at 109, the height at which PaintRow draws that row's connecting line.
        Line(memory, x, top, x, last.top + (last.bottom - last.top) / 2);
    }
}

} // namespace Brumm::details
