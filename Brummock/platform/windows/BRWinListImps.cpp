#include "Brummock/platform/windows/BRWinListImps.h"

#include "Brummock/BRMessengerLib/BRMessage.h"
#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRDragManager.h"
#include "Brummock/framework/BRDragObject.h"
#include "Brummock/framework/BRHierarchicList.h"
#include "Brummock/framework/BRMetrics.h"
#include "Brummock/framework/BRSlider.h"
#include "Brummock/framework/BRTextMeasurementEngine.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/platform/windows/BRWinHelpers.h"
#include "Brummock/platform/windows/BRWinListPainters.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace Brumm::details
{

namespace
{

constexpr unsigned long kOwnerType = 0x4F574E4C; // 'OWNL'
constexpr unsigned long kRowType = 0x4C524F57;   // 'LROW'
constexpr long kAutoScrollBand = 10;

enum : BRKeyCode
{
    kUpArrow = 0xFFFF,
    kDownArrow = 0x10000,
    kLeftArrow = 0x10001,
    kRightArrow = 0x10002,
    kPageUp = 0x1000E,
    kPageDown = 0x1000F,
    kHome = 0x10010,
    kEnd = 0x10011,
    kPadMultiply = 0x10017
};

long Metric(long key, long fallback)
{
    return BRSingleton<BRMetrics>::GetInstance()->GetMetric(metric::BRMetricKey(key), fallback);
}

long BarThickness()
{
    return Metric(-9974, 16);
}

// The tree's indentation per level, as its painters indent.
long TreeStep()
{
    return Metric(-9940, 4) + Metric(-9939, 6) + Metric(-9938, 9);
}

BRRect Inset(BRRect r, long by)
{
    return BRRect{int(r.top + by), int(r.left + by), int(r.bottom - by), int(r.right - by)};
}

long Height(BRRect const& r)
{
    return r.bottom - r.top;
}

long Width(BRRect const& r)
{
    return r.right - r.left;
}

BRPoint PointOf(LPARAM lParam)
{
    return BRPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

bool Shown(BRScrollBar const* bar)
{
    return bar && !bar->AreYouHidden();
}

} // namespace

// ---- BRWinListImp

BRWinListImp::BRWinListImp(BRControl* control) : BRWinPaneImp(control), rowHeight(Metric(-9945, 20))
{
    if (auto* list = dynamic_cast<BRList*>(control))
        painter = std::make_unique<BRWinListPainter>(list);
}

BRWinListImp::~BRWinListImp()
{
    autoScrollTimer.Stop();
}

BRList* BRWinListImp::List() const
{
    return dynamic_cast<BRList*>(GetAbstraction());
}

void BRWinListImp::CreateNativeControl(BRWindow& owner, BRControlParams& params)
{
    BRWinPaneImp::CreateNativeControl(owner, params);
    BRList* list = List();
    if (!nativeWindow || !list)
        return;
    long const s = BarThickness();
    BRRect const f = GetFrameRect();
    verticalBar =
        new BRScrollBar(BRRect{f.top, int(f.right - s), int(f.bottom - s), f.right}, 0, 0, 0, owner, 0);
    verticalBar->SetContainer(list);
    verticalBar->Bind(BRBindingEdge(5), *list, BRBindingEdge(4));
    verticalBar->Hide();
    ListenTo(verticalBar);
    horizontalBar =
        new BRScrollBar(BRRect{int(f.bottom - s), f.left, f.bottom, int(f.right - s)}, 0, 0, 0, owner, 0);
    horizontalBar->SetContainer(list);
    horizontalBar->Bind(BRBindingEdge(6), *list, BRBindingEdge(3));
    horizontalBar->Hide();
    ListenTo(horizontalBar);
    UpdateScrollBars(1);
    ListenTo(&autoScrollTimer);
}

void BRWinListImp::SetBounds(BRRect const& bounds)
{
    BRWinPaneImp::SetBounds(bounds);
    UpdateLayout();
    RequestRedraw();
}

void BRWinListImp::SetBounds(long left, long top, long bottom, long right)
{
    BRWinPaneImp::SetBounds(left, top, bottom, right);
    UpdateLayout();
    RequestRedraw();
}

void BRWinListImp::Resize(long width, long height)
{
    BRWinPaneImp::Resize(width, height);
    UpdateLayout();
    RequestRedraw();
}

void BRWinListImp::SetWidth(long width)
{
    BRWinPaneImp::SetWidth(width);
    UpdateLayout();
    RequestRedraw();
}

void BRWinListImp::SetHeight(long height)
{
    BRWinPaneImp::SetHeight(height);
    UpdateLayout();
    RequestRedraw();
}

void BRWinListImp::ReceiveAMessage(BRMessenger* sender, BRMessage& message)
{
    if (message.GetID() == BRControl::kDestroyedMessage)
    {
        if (sender == verticalBar)
            verticalBar = nullptr;
        if (sender == horizontalBar)
            horizontalBar = nullptr;
        return;
    }
    if (message.GetID() == BRControl::kValueChangedMessage && sender == verticalBar)
    {
        verticalOffset = verticalBar->GetValue() * rowHeight;
        RequestRedraw();
    }
    else if (message.GetID() == BRControl::kValueChangedMessage && sender == horizontalBar)
    {
        horizontalOffset = horizontalBar->GetValue();
        RequestRedraw();
    }
    else if (message.GetID() == BRTimer::kFiredMessage && sender == &autoScrollTimer && verticalBar)
    {
        if (scrollUp)
            ScrollTo(verticalBar->GetValue() - 1);
        else if (scrollDown)
            ScrollTo(verticalBar->GetValue() + 1);
    }
}

void BRWinListImp::ScrollTo(long value)
{
    if (!verticalBar)
        return;
    // A bar without a platform keeps any value; the list never scrolls past its rows.
    value = std::clamp(value, 0L, std::max(0L, verticalBar->GetMaxValue()));
    verticalBar->SetValue(value, 1);
}

BRRect BRWinListImp::GetFrameRect()
{
    return Inset(BRRect{0, 0, int(GetHeight()), int(GetWidth())}, Metric(-9944, 2));
}

BRRect BRWinListImp::GetVisibleRect()
{
    BRControl* control = GetAbstraction();
    BRRect const bounds = control ? control->GetBounds() : BRRect{0, 0, 0, 0};
    BRRect visible = Inset(BRRect{0, 0, int(Height(bounds)), int(Width(bounds))}, Metric(-9944, 2));
    long const s = BarThickness();
    if (Shown(verticalBar))
        visible.right -= int(s);
    if (Shown(horizontalBar))
        visible.bottom -= int(s);
    return visible;
}

BRRect BRWinListImp::GetScrollOrigin()
{
    BRRect const v = GetVisibleRect();
    return BRRect{int(v.top + verticalOffset), int(v.left + horizontalOffset), int(v.bottom + verticalOffset),
                  int(v.right + horizontalOffset)};
}

BRPoint BRWinListImp::ToContentPoint(BRPoint const& point)
{
    return BRPoint(point.x + horizontalOffset, point.y + verticalOffset);
}

long BRWinListImp::IndexOfRow(unsigned long row, std::vector<unsigned long> const& rows)
{
    auto valid = [&](auto found)
    { return found != rowIndex.end() && found->second < rows.size() && rows[found->second] == row; };
    auto found = rowIndex.find(row);
    if (valid(found))
        return long(found->second);
    // The rows changed since they were indexed: index them again, once.
    rowIndex.clear();
    for (std::size_t i = 0; i < rows.size(); ++i)
        rowIndex.emplace(rows[i], i);
    found = rowIndex.find(row);
    return valid(found) ? long(found->second) : -1;
}

BRRect BRWinListImp::GetRowRectAt(BRListCellID const& cell, std::size_t index)
{
    BRRect r = GetVisibleRect();
    BRList* list = List();
    r.top = int(r.top + long(index) * rowHeight);
    r.bottom = int(r.top + rowHeight);
    r.right = int(r.left + (list ? list->GetCellWidth(cell) : 200));
    return r;
}

BRRect BRWinListImp::GetRowRect(BRListCellID const& cell, std::vector<unsigned long> const& rows)
{
    long const index = IndexOfRow(cell.row, rows);
    return index < 0 ? GetVisibleRect() : GetRowRectAt(cell, std::size_t(index));
}

bool BRWinListImp::IsPointInRow(BRListCellID const& cell, BRPoint const& point,
                                std::vector<unsigned long> const& rows)
{
    return BRIsPointInRect(ToContentPoint(point), GetRowRect(cell, rows));
}

long BRWinListImp::IndexAtContentY(long y, std::size_t count)
{
    long const offset = y - GetVisibleRect().top;
    if (offset < 0 || rowHeight <= 0)
        return -1;
    long const index = offset / rowHeight;
    return std::size_t(index) < count ? index : -1;
}

BRListCellID BRWinListImp::GetCellAtPoint(BRPoint const& point)
{
    BRList* list = List();
    if (!list)
        return BRListCellID();
    unsigned long const column = list->GetColumnAtIndex(1);
    std::vector<unsigned long> const& rows = list->GetPotentiallyVisibleRows();
    if (rows.empty())
        return BRListCellID();
    BRPoint const content = ToContentPoint(point);
    long const index = IndexAtContentY(content.y, rows.size());
    // Rectangles share their edges: a point on one belongs to the upper row.
    for (long i : {index - 1, index})
    {
        if (index < 0 || i < 0)
            continue;
        BRListCellID const cell(column, rows[std::size_t(i)]);
        if (BRIsPointInRect(content, GetRowRectAt(cell, std::size_t(i))))
            return cell;
    }
    return BRListCellID(column, rows.back());
}

long BRWinListImp::GetContentWidth()
{
    BRList* list = List();
    if (!list)
        return 200;
    std::vector<unsigned long> const rows = list->GetPotentiallyVisibleRows();
    if (rows.empty())
        return 200;
    unsigned long const column = list->GetColumnAtIndex(1);
    long widest = 0;
    for (unsigned long row : rows)
        widest = std::max(widest, list->GetCellWidth(BRListCellID(column, row)));
    return widest;
}

void BRWinListImp::UpdateLayout(unsigned char const& reposition)
{
    BRList* list = List();
    BRListCoreImp* core = list ? list->GetListCore() : nullptr;
    if (core && !core->GetListDisplayUpdateState())
        return;
    UpdateScrollBars(reposition);
}

void BRWinListImp::UpdateScrollBars(unsigned char const& reposition)
{
    BRList* list = List();
    if (!list || !verticalBar || !horizontalBar)
        return;
    long const n = long(list->GetPotentiallyVisibleRows().size());
    long const h = rowHeight;
    long const s = BarThickness();
    BRRect v = GetVisibleRect();
    bool const needVertical = Height(v) < n * h;
    if (needVertical)
    {
        if (verticalBar->AreYouHidden())
            verticalBar->Show();
        long const maximum = (n * h - Height(v)) / h + 1;
        if (maximum != verticalBar->GetMaxValue())
            verticalBar->SetMaxValue(maximum);
    }
    else if (!verticalBar->AreYouHidden())
    {
        verticalBar->SetValue(0, 1);
        verticalBar->SetMaxValue(0);
        verticalBar->Hide();
    }
    long const content = GetContentWidth();
    v = GetVisibleRect();
    bool const needHorizontal = Width(v) < content;
    if (needHorizontal)
    {
        if (horizontalBar->AreYouHidden())
            horizontalBar->Show();
        long const maximum = content - Width(v);
        if (maximum != horizontalBar->GetMaxValue())
            horizontalBar->SetMaxValue(maximum);
    }
    else if (!horizontalBar->AreYouHidden())
    {
        horizontalBar->SetValue(0, 1);
        horizontalBar->SetMaxValue(0);
        horizontalBar->Hide();
    }
    if (needVertical && needHorizontal)
        horizontalBar->SetMaxValue(horizontalBar->GetMaxValue() + s);
    if (reposition != 1)
        return;
    BRRect const f = GetFrameRect();
    if (needVertical && needHorizontal)
    {
        verticalBar->SetHeight(Height(f) - s);
        horizontalBar->SetWidth(Width(f) - s);
    }
    else if (needVertical)
        verticalBar->SetHeight(Height(f));
    else if (needHorizontal)
        horizontalBar->SetWidth(Width(f));
}

bool BRWinListImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (window != nativeWindow)
        return BRWinPaneImp::HandleMessage(window, message, wParam, lParam, result);
    switch (message)
    {
    case WM_PAINT:
        if (GetUpdateRect(window, nullptr, FALSE) && painter)
        {
            PAINTSTRUCT paint{};
            HDC const dc = BeginPaint(window, &paint);
            painter->Paint(dc);
            EndPaint(window, &paint);
        }
        break;
    case WM_ERASEBKGND:
        if (firstErase)
        {
            firstErase = 0;
            break;
        }
        // The painter covers everything; erasing first would only flicker.
        RequestRedraw();
        *result = 1;
        return true;
    case WM_MEASUREITEM:
        return true;
    case WM_KEYDOWN:
        if (HandleKeyDown(window, message, wParam, lParam, result))
            return true;
        break;
    case WM_LBUTTONDOWN:
        HandleButtonDown(window, message, wParam, lParam, result);
        break;
    case WM_MOUSEMOVE:
        HandleMouseMove(window, message, wParam, lParam, result);
        break;
    case WM_MOUSEWHEEL:
        return HandleMouseWheel(window, message, wParam, lParam, result);
    default:
        break;
    }
    return BRWinPaneImp::HandleMessage(window, message, wParam, lParam, result);
}

bool BRWinListImp::HandleButtonDown(HWND, UINT, WPARAM, LPARAM lParam, LRESULT*)
{
    SetKeyboardFocus();
    SelectRowAtPoint(PointOf(lParam));
    return false;
}

bool BRWinListImp::HandleMouseMove(HWND, UINT, WPARAM, LPARAM, LRESULT*)
{
    return false;
}

bool BRWinListImp::HandleMouseWheel(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    BRMouseEvent event;
    BRWCreateMouseEvent(window, message, wParam, lParam, event);
    if (event.wheelAxis == kBRWheelAxisVertical && Shown(verticalBar))
    {
        long const n = long(event.wheelAmount);
        long const c = verticalBar->GetValue();
        long value = c;
        if (event.wheelDirection == kBRWheelUp)
            value = std::max(c - n, 0L);
        else if (event.wheelDirection == kBRWheelDown)
            value = std::min(c + n, verticalBar->GetMaxValue());
        verticalBar->SetValue(value, 1);
    }
    *result = 0;
    return true;
}

bool BRWinListImp::SelectRowAtPoint(BRPoint const& point)
{
    BRList* list = List();
    if (!list)
        return false;
    std::vector<unsigned long> const& rows = list->GetPotentiallyVisibleRows();
    long const index = IndexAtContentY(ToContentPoint(point).y, rows.size());
    if (index < 0)
        return false;
    for (unsigned long i = 1; i <= list->GetNumColumns(); ++i)
    {
        for (long at : {index - 1, index})
        {
            if (at < 0)
                continue;
            unsigned long const row = rows[std::size_t(at)];
            BRListCellID const cell(list->GetColumnAtIndex(i), row);
            if (!IsPointInRow(cell, point, rows))
                continue;
            selectedColumn = cell.column;
            selectedRow = row;
            RequestRedraw();
            list->HandleRowSelected(row);
            return true;
        }
    }
    return false;
}

void BRWinListImp::SelectRow(unsigned long const& row, unsigned char const& redrawNow)
{
    selectedRow = row;
    if (BRList* list = List())
        list->HandleRowSelected(row);
    if (redrawNow == 1)
        RedrawImmediately();
}

void BRWinListImp::ScrollRowIntoView(unsigned long const& row)
{
    BRList* list = List();
    if (!list || !verticalBar)
        return;
    std::vector<unsigned long> const& rows = list->GetPotentiallyVisibleRows();
    long const i = rows.empty() ? -1 : IndexOfRow(row, rows);
    if (i < 0)
        return;
    BRRect const r = GetRowRectAt(BRListCellID(list->GetColumnAtIndex(1), row), std::size_t(i));
    BRRect const o = GetScrollOrigin();
    long value = 0;
    if (r.top < o.top)
        value = i;
    else if (r.bottom <= o.bottom)
        return;
    else
        value = std::min(i - Height(o) / rowHeight + 1, verticalBar->GetMaxValue());
    ScrollTo(value);
}

void BRWinListImp::MoveSelection(unsigned char up, unsigned long)
{
    BRList* list = List();
    if (!list)
        return;
    unsigned long const next =
        up ? list->GetVisibleRowAbove(selectedRow) : list->GetVisibleRowBelow(selectedRow);
    if (next == 0)
        return;
    ScrollRowIntoView(next);
    SelectRow(next, 1);
}

void BRWinListImp::PageSelection(unsigned char up, unsigned long modifiers)
{
    BRList* list = List();
    if (!list || selectedRow == 0 || rowHeight <= 0)
        return;
    std::vector<unsigned long> const& rows = list->GetPotentiallyVisibleRows();
    if (rows.empty())
        return;
    long const k = Height(GetVisibleRect()) / rowHeight;
    long const at = IndexOfRow(selectedRow, rows);
    long const last = long(rows.size()) - 1;
    if (at < 0 || (up && at == 0) || (!up && at == last))
        return;
    long const target = up ? std::max(at - k, 0L) : std::min(at + k, last);
    unsigned long const row = rows[std::size_t(target)];
    ScrollRowIntoView(row);
    if (modifiers == 0)
        SelectRow(row, 1);
}

void BRWinListImp::SelectFirstRow(unsigned long modifiers)
{
    SelectEnd(false, modifiers);
}

void BRWinListImp::SelectLastRow(unsigned long modifiers)
{
    SelectEnd(true, modifiers);
}

void BRWinListImp::SelectEnd(bool last, unsigned long modifiers)
{
    BRList* list = List();
    if (!list || list->GetPotentiallyVisibleRows().empty())
        return;
    std::vector<unsigned long> const& rows = list->GetPotentiallyVisibleRows();
    unsigned long const row = last ? rows.back() : rows.front();
    ScrollRowIntoView(row);
    if (modifiers == 0)
        SelectRow(row, 1);
}

bool BRWinListImp::HandleKeyDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT*)
{
    BRControl* control = GetAbstraction();
    if (!control)
        return false;
    BRKeyEvent event;
    BRWCreateKeyEvent(window, message, wParam, lParam, event);
    unsigned long const m = event.modifiers;
    if (m != 0 && m != 4)
    {
        control->ProcessKeyEvent(event);
        return true;
    }
    long const value = verticalBar ? verticalBar->GetValue() : 0;
    switch (event.keyCode)
    {
    case kUpArrow:
        m == 0 ? MoveSelection(1, m) : ScrollTo(value - 1);
        break;
    case kDownArrow:
        m == 0 ? MoveSelection(0, m) : ScrollTo(value + 1);
        break;
    case kPageUp:
        PageSelection(1, m);
        break;
    case kPageDown:
        PageSelection(0, m);
        break;
    case kHome:
        SelectFirstRow(m);
        break;
    case kEnd:
        SelectLastRow(m);
        break;
    default:
        control->ProcessKeyEvent(event);
        break;
    }
    return true;
}

void BRWinListImp::BeginDrag()
{
    BRList* list = List();
    if (!list || !list->IsDragAndDropEnabled())
        return;
    unsigned long const row = selectedRow;
    if (!list->AllowListDragToStart(row))
        return;
    BRDragObject drag;
    // The whole pointer: the drop side compares it with itself and never follows it.
    std::uintptr_t const owner = reinterpret_cast<std::uintptr_t>(list);
    std::uint32_t const dragged = std::uint32_t(row);
    drag.AddData(kOwnerType, &owner, sizeof(owner));
    drag.AddData(kRowType, &dragged, sizeof(dragged));
    drag.allowedActions = 4;
    RenderDragImage(BRListCellID(list->GetColumnAtIndex(1), row), drag);
    if (!GetDropSource())
        return;
    BRDragStartInfo start;
    start.platformEvent = GetDropSource();
    if (BRDragManager* manager = BRSingleton<BRDragManager>::GetInstance())
        manager->StartDrag(start, drag);
}

void BRWinListImp::RenderDragImage(BRListCellID const& cell, BRDragObject& drag)
{
    BRList* list = List();
    auto* core = list ? dynamic_cast<BRWinListCoreImp*>(list->GetListCore()) : nullptr;
    if (!core || !nativeWindow)
        return;
    unsigned long const index = list->GetNumColumns() ? 1 : 0;
    std::shared_ptr<BRWinListCellPainter> const cells = index ? core->GetCellPainter(index) : nullptr;
    if (!cells)
        return;
    BRRect const r = GetRowRect(cell, list->GetPotentiallyVisibleRows());
    long const width = Width(r);
    long const height = Height(r);
    if (width <= 0 || height <= 0)
        return;
    BRBitmap image(static_cast<unsigned long>(width), static_cast<unsigned long>(height), 0);
    HBITMAP const native = static_cast<HBITMAP>(image.GetNativeBitmap());
    HDC const windowDC = GetDC(nativeWindow);
    HDC const memory = windowDC ? CreateCompatibleDC(windowDC) : nullptr;
    if (memory && native)
    {
        HGDIOBJ const old = SelectObject(memory, native);
        cells->PaintPlain(*list, memory, cell.column, cell.row, RECT{0, 0, LONG(width), LONG(height)});
        SelectObject(memory, old);
        image.ReleaseNativeBitmap();
        drag.SetDragImage(image, BRPoint(0, 0));
    }
    if (memory)
        DeleteDC(memory);
    if (windowDC)
        ReleaseDC(nativeWindow, windowDC);
}

bool BRWinListImp::ReadRowDrag(BRDragDropEvent& event, BRList*& owner, unsigned long& row, char const* caller)
{
    BRDragObject& drag = event.dragObject;
    if (!drag.DoYouHaveThisType(kOwnerType) || !drag.DoYouHaveThisType(kRowType) ||
        drag.GetDataSize(kOwnerType) != sizeof(std::uintptr_t) ||
        drag.GetDataSize(kRowType) != sizeof(std::uint32_t))
        return false;
    std::uintptr_t pointer = 0;
    std::uint32_t dragged = 0;
    if (!drag.CopyData(kOwnerType, &pointer) || !drag.CopyData(kRowType, &dragged))
        return false;
    if ((pointer == 0 || dragged == 0) && !caller)
        return false;
    if (pointer == 0 || dragged == 0)
    {
        std::string text;
        drag.CopyStandardText(text);
        BRPrintMessage(std::string(caller) + " : Bad drag data " + text);
        return false;
    }
    // Only this list's own rows: a pointer from elsewhere is compared, never followed.
    owner = reinterpret_cast<std::uintptr_t>(List()) == pointer ? List() : nullptr;
    row = dragged;
    return owner != nullptr;
}

void BRWinListImp::DragEntered(BRDragDropEvent& event)
{
    BRList* owner = nullptr;
    unsigned long row = 0;
    if (!ReadRowDrag(event, owner, row, nullptr))
        return;
    event.accepted = 1;
    // Only an accepted drag hears its exit or drop, which stop the timer again.
    autoScrollTimer.Start(50, BRTimebase(1), 0);
}

void BRWinListImp::DragWithin(BRDragDropEvent& event)
{
    BRRect const v = GetVisibleRect();
    long const y = event.localPoint.y;
    scrollUp = v.top <= y && y <= v.top + kAutoScrollBand ? 1 : 0;
    scrollDown = !scrollUp && v.bottom - kAutoScrollBand <= y && y <= v.bottom ? 1 : 0;
    BRList* owner = nullptr;
    unsigned long dragged = 0;
    if (!ReadRowDrag(event, owner, dragged, "DragWithin"))
    {
        event.accepted = 0;
        return;
    }
    BRListCellID const cell = GetCellAtPoint(event.localPoint);
    if (cell.column != 0 && cell.row != 0)
        event.accepted = owner->AcceptListDrag(cell.row, dragged) ? 1 : 0;
}

void BRWinListImp::DragExited(BRDragDropEvent& event)
{
    BRWinPaneImp::DragExited(event);
    autoScrollTimer.Stop();
    scrollUp = 0;
    scrollDown = 0;
}

void BRWinListImp::DragDropped(BRDragDropEvent& event)
{
    autoScrollTimer.Stop();
    scrollUp = 0;
    scrollDown = 0;
    BRList* owner = nullptr;
    unsigned long dragged = 0;
    if (!ReadRowDrag(event, owner, dragged, "DragDropped"))
        return;
    BRListCellID const cell = GetCellAtPoint(event.localPoint);
    if (cell.column != 0 && cell.row != 0)
        owner->ReceiveListDrag(cell.row, dragged);
}

// ---- BRWinHierarchicListImp

BRHierarchicList* BRWinHierarchicListImp::Tree() const
{
    return dynamic_cast<BRHierarchicList*>(GetAbstraction());
}

bool BRWinHierarchicListImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT* result)
{
    if (window == nativeWindow && message == WM_LBUTTONDBLCLK &&
        HandleDoubleClick(window, message, wParam, lParam, result))
        return true;
    return BRWinListImp::HandleMessage(window, message, wParam, lParam, result);
}

bool BRWinHierarchicListImp::IsPointInRow(BRListCellID const& cell, BRPoint const& point,
                                          std::vector<unsigned long> const& rows)
{
    BRHierarchicList* tree = Tree();
    BRRect r = GetRowRect(cell, rows);
    if (tree)
        r.left = int(r.left + TreeStep() * long(tree->GetRowIndentLevel(cell.row) + 1));
    return BRIsPointInRect(ToContentPoint(point), r);
}

bool BRWinHierarchicListImp::HandleButtonDown(HWND, UINT, WPARAM, LPARAM lParam, LRESULT*)
{
    SetKeyboardFocus();
    BRPoint const point = PointOf(lParam);
    if (!SelectRowAtPoint(point))
        HitExpander(point);
    return false;
}

bool BRWinHierarchicListImp::HandleDoubleClick(HWND, UINT, WPARAM, LPARAM lParam, LRESULT*)
{
    BRPoint const point = PointOf(lParam);
    if (SelectRowAtPoint(point))
    {
        ToggleRowExpansion(selectedRow);
        return true;
    }
    return HitExpander(point);
}

bool BRWinHierarchicListImp::HitExpander(BRPoint const& point)
{
    BRHierarchicList* tree = Tree();
    if (!tree)
        return false;
    std::vector<unsigned long> const& rows = tree->GetPotentiallyVisibleRows();
    BRPoint const content = ToContentPoint(point);
    long const index = IndexAtContentY(content.y, rows.size());
    unsigned long const column = tree->GetColumnAtIndex(1);
    for (long at : {index - 1, index})
    {
        if (index < 0 || at < 0)
            continue;
        unsigned long const row = rows[std::size_t(at)];
        BRRect const r = GetRowRectAt(BRListCellID(column, row), std::size_t(at));
        if (!BRIsPointInRect(content, r))
            continue;
        // Where the painter puts the glyph: the row's own left edge, indented by level.
        int const left = int(r.left + TreeStep() * long(tree->GetRowIndentLevel(row)) + Metric(-9940, 4));
        int const top = int(r.top + (Height(r) - kExpanderBox) / 2);
        if (BRIsPointInRect(content, BRRect{top, left, int(top + kExpanderBox), int(left + kExpanderBox)}))
        {
            ToggleRowExpansion(row);
            return true;
        }
    }
    return false;
}

void BRWinHierarchicListImp::ToggleRowExpansion(unsigned long const& row)
{
    BRHierarchicList* tree = Tree();
    if (!tree || tree->GetRowNodeState(row) != 1)
        return;
    unsigned char const collapsed = tree->GetRowNodeCollapsedState(row);
    bool const moveSelection =
        collapsed == 0 && selectedRow != 0 && selectedRow != row && tree->IsRowADescendant(row, selectedRow);
    bool const previous = tree->SetListDisplayUpdateState(0);
    tree->SetRowNodeCollapsedState(row, collapsed ? 0 : 1, 0);
    tree->SetListDisplayUpdateState(previous ? 1 : 0);
    UpdateLayout();
    if (moveSelection)
        SelectRow(row, 0);
    tree->RequestRedraw();
}

void BRWinHierarchicListImp::ExpandSelectionFully()
{
    BRHierarchicList* tree = Tree();
    unsigned long const s = selectedRow;
    if (!tree || s == 0 || !tree->GetRowNodeState(s))
        return;
    tree->SetRowNodeCollapsedState(s, 0, 1);
    std::vector<unsigned long> children;
    tree->CollectAllRowChildren(s, children);
    if (children.empty())
        return;
    for (unsigned long child : children)
        if (tree->GetRowNodeState(child))
            tree->SetRowNodeCollapsedState(child, 0, 1);
    tree->RequestRedraw();
}

bool BRWinHierarchicListImp::HandleKeyDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT* result)
{
    BRHierarchicList* tree = Tree();
    if (!tree)
        return false;
    BRKeyEvent event;
    BRWCreateKeyEvent(window, message, wParam, lParam, event);
    if (event.modifiers != 0)
        return BRWinListImp::HandleKeyDown(window, message, wParam, lParam, result);
    unsigned long const s = selectedRow;
    bool const node = tree->GetRowNodeState(s) != 0;
    bool const collapsed = tree->GetRowNodeCollapsedState(s) != 0;
    auto select = [&](unsigned long row)
    {
        if (row == 0)
            return;
        ScrollRowIntoView(row);
        SelectRow(row, 1);
    };
    switch (event.keyCode)
    {
    case kLeftArrow:
        if (!node || collapsed)
            select(tree->GetRowParent(s));
        else
            ToggleRowExpansion(s);
        return true;
    case kRightArrow:
        if (node && collapsed)
            ToggleRowExpansion(s);
        else if (node)
            select(tree->GetVisibleRowBelow(s));
        return true;
    case kPadMultiply:
        ExpandSelectionFully();
        return true;
    default:
        return BRWinListImp::HandleKeyDown(window, message, wParam, lParam, result);
    }
}

// ---- BRWinListCoreImp

BRWinListCoreImp::~BRWinListCoreImp() = default;

BRList* BRWinListCoreImp::List() const
{
    return dynamic_cast<BRList*>(GetAbstraction());
}

BRWinListImp* BRWinListCoreImp::ListImp() const
{
    BRControl* list = GetAbstraction();
    return list ? dynamic_cast<BRWinListImp*>(list->GetImplementation()) : nullptr;
}

void BRWinListCoreImp::Redraw() const
{
    if (BRControl* list = GetAbstraction())
        list->RequestRedraw();
}

void BRWinListCoreImp::SetupNativeControl()
{
    if (BRControl* list = GetAbstraction())
        nativeWindow = static_cast<HWND>(list->GetNativeControl());
}

std::shared_ptr<BRWinListCellPainter> BRWinListCoreImp::MakePainter(unsigned long columnType) const
{
    if (columnType == kBRTextListColumn)
        return std::make_shared<BRWinListCellPainterText>();
    if (columnType == kBRIconTextListColumn)
        return std::make_shared<BRWinListCellPainterIconText>();
    return {};
}

void BRWinListCoreImp::AppendColumn(BRListColumn const& column, long)
{
    painters.push_back(PainterRecord{column.GetType(), MakePainter(column.GetType())});
}

void BRWinListCoreImp::AppendRow(unsigned long)
{
    Redraw();
}

void BRWinListCoreImp::AppendRow(unsigned long, unsigned long) {}

bool BRWinListCoreImp::MoveRow(unsigned long const&, unsigned long const&)
{
    Redraw();
    return true;
}

bool BRWinListCoreImp::SwapRows(unsigned long const&, unsigned long const&)
{
    return true;
}

bool BRWinListCoreImp::DeleteRows(unsigned long, unsigned long const&)
{
    BRList* list = List();
    BRWinListImp* imp = ListImp();
    // Only a selection that went with the rows is cleared.
    if (list && imp && imp->GetSelectedRow() != 0 && list->GetIndexOfRow(imp->GetSelectedRow()) == 0)
        imp->SelectRow(0, 0);
    Redraw();
    return true;
}

void BRWinListCoreImp::DeleteAllRows()
{
    if (BRWinListImp* imp = ListImp())
        imp->SelectRow(0, 0);
    Redraw();
}

void BRWinListCoreImp::ScrollToRow(unsigned long const& row, unsigned char const& select)
{
    BRWinListImp* imp = ListImp();
    if (!imp)
        return;
    imp->ScrollRowIntoView(row);
    if (select == 1)
    {
        if (BRList* list = List())
            list->SetSelectedRow(row);
        imp->RedrawImmediately();
    }
}

void BRWinListCoreImp::SetText(BRListCellID const&, std::string const&)
{
    Redraw();
}

unsigned long BRWinListCoreImp::GetSelectedRow()
{
    BRWinListImp* imp = ListImp();
    return imp ? imp->GetSelectedRow() : 0;
}

void BRWinListCoreImp::SetSelectedRow(unsigned long const& row)
{
    if (BRWinListImp* imp = ListImp())
        imp->SelectRow(row, 1);
}

long BRWinListCoreImp::CalculateRowWidth(BRListCellID const& cell)
{
    CalculateCellWidth(cell);
    BRList* list = List();
    return list ? list->GetCellWidth(cell) : 200;
}

void BRWinListCoreImp::ListDisplayStateChanged()
{
    if (!GetListDisplayUpdateState())
        return;
    if (BRWinListImp* imp = ListImp())
        imp->UpdateLayout();
    // Rows a tree gained or revealed show at once.
    Redraw();
}

long BRWinListCoreImp::ExtraWidth(BRListCellID const&, unsigned long columnType) const
{
    return columnType == kBRIconTextListColumn ? Metric(-9941, 2) + Metric(-9943, 16) + Metric(-9942, 1) : 0;
}

void BRWinListCoreImp::CalculateCellWidth(BRListCellID const& cell)
{
    BRList* list = List();
    BRListColumn* column = list ? list->FindColumn(cell.column) : nullptr;
    if (!column)
        return;
    long width = 200;
    std::string text;
    BRPoint size;
    BRTextMeasurementFlags flags = 3;
    BRTextMeasurementEngine* engine = BRSingleton<BRTextMeasurementEngine>::GetInstance();
    if (list->GetCellText(cell.column, cell.row, text) && engine &&
        engine->MeasureText(list, text, 0, flags, size))
        width = size.x;
    width += ExtraWidth(cell, column->GetType()) + 4;
    column->SetRowWidth(cell.row, width);
}

std::shared_ptr<BRWinListCellPainter> BRWinListCoreImp::GetCellPainter(unsigned long columnIndex) const
{
    if (columnIndex == 0)
        return {};
    if (columnIndex > painters.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return painters[columnIndex - 1].painter;
}

void BRWinListCoreImp::Dump() const
{
    BRPrintMessage("\nBRWinListCoreImp Dump\n");
}

// ---- BRWinHierarchicListCoreImp

bool BRWinHierarchicListCoreImp::MoveRow(unsigned long const&, unsigned long const&)
{
    if (BRList* list = List())
        list->RebuildList();
    return true;
}

bool BRWinHierarchicListCoreImp::SwapRows(unsigned long const&, unsigned long const&)
{
    if (BRList* list = List())
        list->RebuildList();
    return true;
}

std::shared_ptr<BRWinListCellPainter> BRWinHierarchicListCoreImp::MakePainter(unsigned long columnType) const
{
    if (columnType == kBRTextListColumn)
        return std::make_shared<BRWinHierListCellPainterText>();
    if (columnType == kBRIconTextListColumn)
        return std::make_shared<BRWinHierListCellPainterIconText>();
    return {};
}

long BRWinHierarchicListCoreImp::ExtraWidth(BRListCellID const& cell, unsigned long columnType) const
{
    auto* tree = dynamic_cast<BRHierarchicList*>(List());
    long const level = tree ? long(tree->GetRowIndentLevel(cell.row)) : 0;
    long extra = (level + 1) * (Metric(-9939, 6) + Metric(-9938, 9) + Metric(-9940, 4));
    if (columnType == kBRIconTextListColumn)
        extra += Metric(-9937, 8) + Metric(-9943, 16) + Metric(-9942, 1);
    return extra;
}

} // namespace Brumm::details
