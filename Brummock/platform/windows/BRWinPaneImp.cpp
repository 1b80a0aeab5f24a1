#include "Brummock/platform/windows/BRWinPaneImp.h"

#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRMouseTracker.h"
#include "Brummock/framework/BROpenGLCanvas.h"
#include "Brummock/framework/BRSplitPane.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRControlParams.h"
#include "Brummock/platform/windows/BRWinHelpers.h"
#include "Brummock/platform/windows/BRWinMouseTrackerImp.h"
#include "Brummock/platform/windows/BRWinSystemInfo.h"
#include "Brummock/platform/windows/BRWinWindowImp.h"
#include "Brummock/platform/windows/BRWinWindowManagerImp.h"

namespace Brumm::details
{

namespace
{

bool IsMouseMessage(UINT message)
{
    return (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) || message == WM_MOUSELEAVE;
}

POINT PointOf(LPARAM lParam)
{
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

void Line(HDC dc, int colour, int x0, int y0, int x1, int y1)
{
    HPEN const pen = CreatePen(PS_SOLID, 1, GetSysColor(colour));
    HGDIOBJ const previous = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

// A memory picture of the control's size in the button face colour, drawn into and then copied to
// the target in one piece.
class FacePicture
{
public:
    FacePicture(HDC target, int width, int height) : target(target), width(width), height(height)
    {
        memory = CreateCompatibleDC(target);
        bitmap = CreateCompatibleBitmap(target, width, height);
        old = SelectObject(memory, bitmap);
        RECT const all{0, 0, width, height};
        FillRect(memory, &all, GetSysColorBrush(COLOR_BTNFACE));
    }
    ~FacePicture()
    {
        BitBlt(target, 0, 0, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }
    HDC DC() const { return memory; }

private:
    HDC target;
    int width;
    int height;
    HDC memory = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

bool HasUpdate(HWND window)
{
    return GetUpdateRect(window, nullptr, FALSE) != 0;
}

} // namespace

void BRWinPaneImp::CreateNativeControl(BRWindow& owner, BRControlParams& params)
{
    CreatePaneWindow(owner, params, kBRWinPaneControlClass);
}

void BRWinPaneImp::CreatePaneWindow(BRWindow& owner, BRControlParams& params, char const* className)
{
    HWND const parent = BRWNativeWindowOf(&owner);
    if (!parent)
        return;
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (params.visible == 1)
        style |= WS_VISIBLE;
    BRRect const& b = params.bounds;
    nativeWindow = CreateWindowExA(0, className, "", style, b.left, b.top, b.right - b.left, b.bottom - b.top,
                                   parent, nullptr, nullptr, nullptr);
}

void BRWinPaneImp::NotifyGainedFocus()
{
    if (auto* pane = dynamic_cast<BRPane*>(GetAbstraction()))
        pane->GainedFocus();
}

bool BRWinPaneImp::WindowHandles(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    BRControl* control = GetAbstraction();
    BRWindow* owner = control ? control->GetOwningWindow() : nullptr;
    auto* imp = owner ? dynamic_cast<BRWinWindowImp*>(owner->GetImplementation()) : nullptr;
    *result = 0;
    return imp && imp->HandleMessage(window, message, wParam, lParam, result);
}

bool BRWinPaneImp::DispatchPaneMouseEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    BRMouseEvent event;
    BRWCreateMouseEvent(window, message, wParam, lParam, event);
    BRControl* control = GetAbstraction();
    if (auto* pane = dynamic_cast<BRPane*>(control))
    {
        if (event.kind == kBRMouseDown && pane->GetAcceptsFocus())
            SetKeyboardFocus();
        pane->HandleMouseEvent(event);
        return event.handled != 0;
    }
    if (auto* canvas = dynamic_cast<BROpenGLCanvas*>(control))
    {
        if (event.kind == kBRMouseDown && canvas->GetAcceptsFocus())
            SetKeyboardFocus();
        canvas->HandleMouseEvent(event);
        return event.handled != 0;
    }
    return false;
}

bool BRWinPaneImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (BRMouseTracker* tracker = GetMouseTracker(); tracker && tracker->AreYouTracking())
        if (auto* imp = dynamic_cast<BRWinMouseTrackerImp*>(tracker->GetImplementation());
            imp && imp->HandleTrackedMessage(window, message, wParam, lParam, result))
            return true;
    if ((message == WM_MOUSEMOVE || message == WM_MOUSELEAVE))
    {
        if (window != nativeWindow)
            return WindowHandles(window, message, wParam, lParam, result);
        BRWinControlImp::HandleMessage(window, message, wParam, lParam, result);
    }
    bool answer = false;
    if (message == WM_SETFOCUS)
    {
        NotifyGainedFocus();
        if (BRControl* control = GetAbstraction())
            control->RequestRedraw();
    }
    else if (message == WM_KILLFOCUS)
    {
        if (BRControl* control = GetAbstraction())
            control->RequestRedraw();
    }
    else if (IsMouseMessage(message))
    {
        if (DispatchPaneMouseEvent(window, message, wParam, lParam))
            return true;
        BRControl* control = GetAbstraction();
        if (BRWindow* owner = control ? control->GetOwningWindow() : nullptr)
        {
            BRMouseEvent event;
            BRWCreateMouseEvent(window, message, wParam, lParam, event);
            owner->ProcessMouseEvent(event);
            answer = event.handled != 0;
        }
    }
    else
        answer = WindowHandles(window, message, wParam, lParam, result);
    if (answer)
        return true;
    return BRWinControlImp::HandleMessage(window, message, wParam, lParam, result);
}

bool BRWinPlacardImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (window == nativeWindow)
    {
        if (message == WM_PAINT && HasUpdate(window))
            PaintPlacard(nullptr);
        else if (message == WM_ERASEBKGND)
        {
            PaintPlacard(reinterpret_cast<HDC>(wParam));
            *result = 1;
            return true;
        }
    }
    return BRWinPaneImp::HandleMessage(window, message, wParam, lParam, result);
}

void BRWinPlacardImp::PaintPlacard(HDC dc)
{
    int const width = int(GetWidth());
    int const height = int(GetHeight());
    PAINTSTRUCT paint{};
    HDC const target = dc ? dc : BeginPaint(nativeWindow, &paint);
    {
        FacePicture picture(target, width, height);
        Line(picture.DC(), COLOR_BTNHIGHLIGHT, 0, 0, width, 0);
        Line(picture.DC(), COLOR_BTNSHADOW, 0, height - 1, width, height - 1);
    }
    if (!dc)
        EndPaint(nativeWindow, &paint);
}

bool BRWinPrimaryGroupImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         LRESULT* result)
{
    if (window == nativeWindow)
    {
        if (message == WM_PAINT && HasUpdate(window))
            PaintGroup();
        else if (message == WM_ERASEBKGND)
        {
            *result = 1;
            return true;
        }
    }
    return BRWinPaneImp::HandleMessage(window, message, wParam, lParam, result);
}

void BRWinPrimaryGroupImp::PaintGroup()
{
    int const width = int(GetWidth());
    int const height = int(GetHeight());
    PAINTSTRUCT paint{};
    HDC const target = BeginPaint(nativeWindow, &paint);
    {
        FacePicture picture(target, width, height);
        RECT frame{0, 0, width, height};
        DrawEdge(picture.DC(), &frame, EDGE_ETCHED, BF_RECT);
    }
    EndPaint(nativeWindow, &paint);
}

bool BRWinSplitterBarImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT* result)
{
    if (window == nativeWindow)
    {
        switch (message)
        {
        case WM_PAINT:
            if (HasUpdate(window))
                PaintSplitter();
            break;
        case WM_ERASEBKGND:
            if (!firstErase)
            {
                *result = 1;
                return true;
            }
            firstErase = 0;
            break;
        case WM_MOUSEMOVE:
            HandleMouseMove(window, message, wParam, lParam, result);
            break;
        case WM_LBUTTONDOWN:
            HandleButtonDown(window, message, wParam, lParam, result);
            break;
        case WM_LBUTTONUP:
            HandleButtonUp(window, message, wParam, lParam, result);
            break;
        case WM_CAPTURECHANGED:
            HandleCaptureChanged(window, message, wParam, lParam, result);
            break;
        default:
            break;
        }
    }
    return BRWinPaneImp::HandleMessage(window, message, wParam, lParam, result);
}

bool BRWinSplitterBarImp::HandleButtonDown(HWND, UINT, WPARAM, LPARAM lParam, LRESULT* result)
{
    pressPoint = currentPoint = PointOf(lParam);
    lastScreenPoint = pressPoint;
    ClientToScreen(nativeWindow, &lastScreenPoint);
    dragging = 1;
    SetCapture(nativeWindow);
    firstDraw = 1;
    auto* bar = dynamic_cast<BRSplitterBar*>(GetAbstraction());
    if (bar && !bar->IsLive())
        DrawTrackingBar(pressPoint.x, pressPoint.y, 1);
    *result = 0;
    return true;
}

bool BRWinSplitterBarImp::HandleMouseMove(HWND, UINT, WPARAM, LPARAM lParam, LRESULT* result)
{
    if (dragging)
    {
        POINT point = PointOf(lParam);
        TrackTo(point);
    }
    *result = 0;
    return true;
}

bool BRWinSplitterBarImp::HandleButtonUp(HWND, UINT, WPARAM, LPARAM, LRESULT* result)
{
    ReleaseCapture();
    *result = 0;
    return true;
}

bool BRWinSplitterBarImp::HandleCaptureChanged(HWND, UINT, WPARAM, LPARAM, LRESULT* result)
{
    auto* bar = dynamic_cast<BRSplitterBar*>(GetAbstraction());
    if (dragging && bar && !bar->IsLive())
    {
        DrawTrackingBar(lastBarPosition.x, lastBarPosition.y, 1);
        long dx = currentPoint.x - pressPoint.x;
        long dy = currentPoint.y - pressPoint.y;
        bar->RequestMove(dx, dy, 1);
    }
    dragging = 0;
    *result = 0;
    return true;
}

void BRWinSplitterBarImp::TrackTo(POINT& point)
{
    currentPoint = point;
    POINT screen = point;
    ClientToScreen(nativeWindow, &screen);
    long dx = screen.x - lastScreenPoint.x;
    long dy = screen.y - lastScreenPoint.y;
    if (auto* bar = dynamic_cast<BRSplitterBar*>(GetAbstraction()))
    {
        if (bar->IsLive())
            bar->RequestMove(dx, dy, 0);
        else
            DrawTrackingBar(point.x, point.y, 0);
    }
    lastScreenPoint = screen;
}

void BRWinSplitterBarImp::DrawTrackingBar(long x, long y, unsigned char eraseOnly)
{
    auto* bar = dynamic_cast<BRSplitterBar*>(GetAbstraction());
    BRControl* container = bar ? bar->GetContainer() : nullptr;
    auto const containerWindow = container ? static_cast<HWND>(container->GetNativeControl()) : nullptr;
    if (!containerWindow)
        return;
    HDC const dc = GetDCEx(containerWindow, nullptr, DCX_PARENTCLIP);
    if (!dc)
        return;
    bool const horizontal = bar->IsHorizontal();
    long const pressX = horizontal ? 0 : pressPoint.x;
    long const pressY = horizontal ? pressPoint.y : 0;
    POINT containerOrigin{0, 0};
    POINT barOrigin{0, 0};
    ClientToScreen(containerWindow, &containerOrigin);
    ClientToScreen(nativeWindow, &barOrigin);
    long newX = x + barOrigin.x - pressX - containerOrigin.x;
    long newY = y + barOrigin.y - pressY - containerOrigin.y;
    long minimum = 0;
    long maximum = 0;
    bar->QuerySplitterRange(minimum, maximum);
    long& limited = horizontal ? newY : newX;
    if (limited <= minimum)
        limited = minimum;
    if (limited >= maximum)
        limited = maximum;
    if (firstDraw)
        lastBarPosition = POINT{LONG(newX), LONG(newY)};
    int const width = int(GetWidth());
    int const height = int(GetHeight());
    int const saved = SaveDC(dc);
    WORD const rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    HBITMAP const pattern = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH const brush = CreatePatternBrush(pattern);
    HGDIOBJ const previous = SelectObject(dc, brush);
    if (horizontal)
    {
        PatBlt(dc, 0, int(lastBarPosition.y + 1), width, height - 2, PATINVERT);
        if (!eraseOnly)
            PatBlt(dc, 0, int(newY + 1), width, height - 2, PATINVERT);
    }
    else
    {
        PatBlt(dc, int(lastBarPosition.x + 1), 0, width - 2, height, PATINVERT);
        if (!eraseOnly)
            PatBlt(dc, int(newX + 1), 0, width - 2, height, PATINVERT);
    }
    SelectObject(dc, previous);
    DeleteObject(brush);
    DeleteObject(pattern);
    RestoreDC(dc, saved);
    ReleaseDC(containerWindow, dc);
    lastBarPosition = horizontal ? POINT{0, LONG(newY)} : POINT{LONG(newX), 0};
    firstDraw = 0;
}

void BRWinSplitterBarImp::PaintSplitter()
{
    PAINTSTRUCT paint{};
    HDC const target = BeginPaint(nativeWindow, &paint);
    {
        FacePicture picture(target, int(GetWidth()), int(GetHeight()));
        if (BRWinSystemInfo::Get().PlatformGetOSVersion() == 8)
            DrawThemedLines(picture.DC());
        else
            DrawClassicLines(picture.DC());
    }
    EndPaint(nativeWindow, &paint);
}

void BRWinSplitterBarImp::DrawClassicLines(HDC dc)
{
    int const w = int(GetWidth());
    int const h = int(GetHeight());
    auto* bar = dynamic_cast<BRSplitterBar*>(GetAbstraction());
    if (bar && bar->IsHorizontal())
    {
        Line(dc, COLOR_BTNHIGHLIGHT, 0, 0, w, 0);
        Line(dc, COLOR_BTNSHADOW, 0, h - 1, w, h - 1);
    }
    else
    {
        Line(dc, COLOR_BTNHIGHLIGHT, 0, 0, 0, h);
        Line(dc, COLOR_BTNSHADOW, w - 1, 0, w - 1, h);
    }
}

void BRWinSplitterBarImp::DrawThemedLines(HDC dc)
{
    if (!BRWinSystemInfo::Get().AreVisualThemesActive())
    {
        DrawClassicLines(dc);
        return;
    }
    int const w = int(GetWidth());
    int const h = int(GetHeight());
    auto* bar = dynamic_cast<BRSplitterBar*>(GetAbstraction());
    if (bar && bar->IsHorizontal())
    {
        Line(dc, COLOR_BTNSHADOW, 0, 0, w, 0);
        Line(dc, COLOR_BTNHIGHLIGHT, 0, 1, w, 1);
        Line(dc, COLOR_BTNSHADOW, 0, h - 1, w, h - 1);
    }
    else
    {
        Line(dc, COLOR_BTNSHADOW, 0, 0, 0, h);
        Line(dc, COLOR_BTNHIGHLIGHT, 1, 0, 1, h);
        Line(dc, COLOR_BTNSHADOW, w - 1, 0, w - 1, h);
    }
}

} // namespace Brumm::details
