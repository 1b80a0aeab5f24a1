/*
 * Turns mouse and key input on a scroll bar into WM_HSCROLL or WM_VSCROLL messages, and keeps the
 * range, page and position that the program sets. Handle receives the messages: input goes to
 * Press, Track, Release or Key, which call Report, while the setters store values, run Clamp and
 * then ask for a repaint. Painting and hit testing both start from Measure, so what is drawn and
 * what is clicked agree. The exported functions check the bar kind and the window, then pass the
 * work on as an SBM_ message.
 */
#include "emulation/win32/src/emuControls.h"

#include <algorithm>

// The scroll bar control and the scroll functions for it (SB_CTL). The bar
// reports what the user does to its parent; its position only changes when
// the program sets it.

namespace
{

// Both ends of min to max belong to the range, and a page of 0 means that no page size is set. The
// values trackPos and grab have meaning only while dragging is true.
struct ScrollState
{
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    bool dragging = false;
    int grab = 0;
};

// The last position at which a full page still fits: 0 to 99 with a page of 10 gives 90. A page of
// 0 or 1 gives max itself.
int Highest(ScrollState const& s)
{
    return s.max - std::max(int(s.page) - 1, 0);
}

// The page is cut to the size of the range first, because Highest depends on it. For 0 to 9 with a
// page of 50, the page becomes 10, Highest gives 0 and pos ends at 0.
void Clamp(ScrollState& s)
{
    s.page = std::min<UINT>(s.page, UINT(std::max(s.max - s.min + 1, 0)));
    s.pos = std::clamp(s.pos, s.min, std::max(s.min, Highest(s)));
}

bool Vertical(HWND hWnd)
{
    return (emu::StyleOf(hWnd) & SBS_VERT) != 0;
}

// Along the bar: its length, arrow size, thumb size and where the thumb starts.
struct Geometry
{
    int length;
    int arrow;
    int thumb;
    int start;
    // Pixels the thumb can travel; 0 when it fills the track.
    int movable;
};

Geometry Measure(HWND hWnd, ScrollState const& s)
{
    RECT client{};
    GetClientRect(hWnd, &client);
    Geometry g{};
    g.length = Vertical(hWnd) ? client.bottom : client.right;
    // A bar too short for two full arrows is split in half between them, which leaves no track.
    g.arrow = std::min(GetSystemMetrics(SM_CXVSCROLL), g.length / 2);
    int const track = std::max(g.length - 2 * g.arrow, 0);
    int const range = s.max - s.min + 1;
    // With a length of 200 and arrows of 16 the track is 168, so a range of 0 to 99 with a page of
    // 10 gives a thumb of 16 and 152 pixels of travel. Without a page the thumb is as long as an
    // arrow.
    g.thumb = s.page && range > 0 ? std::max(8, int(long(track) * long(s.page) / range)) : g.arrow;
    // The minimum of 8 can exceed a tiny track; this limit keeps movable from going negative.
    g.thumb = std::min(g.thumb, track);
    g.movable = track - g.thumb;
    int const span = Highest(s) - s.min;
    // In the same example pos 45 of a highest 90 starts the thumb at 16 + 45 * 152 / 90 = 92. A
    // span of 0 would divide by zero, so the thumb then rests against the first arrow.
    g.start = g.arrow + (span > 0 ? int(long(s.pos - s.min) * g.movable / span) : 0);
    return g;
}

// The position is cut to 16 bits to fit the message. The send is synchronous, so the parent can
// set a new position before this returns.
void Report(HWND hWnd, WORD code, int pos)
{
    if (HWND parent = GetParent(hWnd))
    {
        SendMessageA(parent, Vertical(hWnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, WORD(pos)),
                     reinterpret_cast<LPARAM>(hWnd));
    }
}

// The halves are read as signed, since a captured mouse left of or above the window gives negative
// coordinates.
int Along(HWND hWnd, LPARAM lParam)
{
    return Vertical(hWnd) ? short(HIWORD(lParam)) : short(LOWORD(lParam));
}

// With arrows of 16, a length of 200 and a thumb from 92 to 108, a press at 10 is a line up, 50 a
// page up, 150 a page down and 190 a line down. A press at 100 grabs the thumb 8 pixels in and
// reports nothing yet.
void Press(HWND hWnd, ScrollState& s, int at)
{
    Geometry const g = Measure(hWnd, s);
    // Capture brings the button release here even when the mouse has left the bar; Release does
    // nothing without it.
    SetCapture(hWnd);
    if (at < g.arrow)
    {
        Report(hWnd, SB_LINEUP, 0);
    }
    else if (at >= g.length - g.arrow)
    {
        Report(hWnd, SB_LINEDOWN, 0);
    }
    else if (at < g.start)
    {
        Report(hWnd, SB_PAGEUP, 0);
    }
    else if (at >= g.start + g.thumb)
    {
        Report(hWnd, SB_PAGEDOWN, 0);
    }
    else
    {
        s.dragging = true;
        s.grab = at - g.start;
        s.trackPos = s.pos;
    }
}

// Reverses the thumb formula in Measure. A mouse at 130 with a grab of 8 puts the thumb at 122,
// and (106 * 90 + 76) / 152 gives 63; adding half of movable rounds to the nearest position.
void Track(HWND hWnd, ScrollState& s, int at)
{
    Geometry const g = Measure(hWnd, s);
    int const start = std::clamp(at - s.grab, g.arrow, g.arrow + g.movable);
    int const span = Highest(s) - s.min;
    int const pos =
        s.min + (g.movable > 0 ? int((long(start - g.arrow) * span + g.movable / 2) / g.movable) : 0);
    // Mouse moves too small to change the position send nothing to the parent.
    if (pos != s.trackPos)
    {
        s.trackPos = pos;
        Report(hWnd, SB_THUMBTRACK, pos);
    }
}

void Release(HWND hWnd, ScrollState& s)
{
    if (GetCapture() != hWnd)
    {
        return;
    }
    // Copied first, because the flag is cleared here and again by WM_CAPTURECHANGED. The parent
    // hears the final thumb position before SB_ENDSCROLL.
    bool const dragged = s.dragging;
    s.dragging = false;
    ReleaseCapture();
    if (dragged)
    {
        Report(hWnd, SB_THUMBPOSITION, s.trackPos);
    }
    Report(hWnd, SB_ENDSCROLL, 0);
}

// Both pairs of arrow keys work whichever way the bar lies. False tells Handle to give the key to
// the default procedure.
bool Key(HWND hWnd, WPARAM key)
{
    WORD code = 0;
    switch (key)
    {
    case VK_LEFT:
    case VK_UP:
        code = SB_LINEUP;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        code = SB_LINEDOWN;
        break;
    case VK_PRIOR:
        code = SB_PAGEUP;
        break;
    case VK_NEXT:
        code = SB_PAGEDOWN;
        break;
    case VK_HOME:
        code = SB_TOP;
        break;
    case VK_END:
        code = SB_BOTTOM;
        break;
    default:
        return false;
    }
    Report(hWnd, code, 0);
    Report(hWnd, SB_ENDSCROLL, 0);
    return true;
}

RECT Span(HWND hWnd, int from, int to)
{
    RECT client{};
    GetClientRect(hWnd, &client);
    return Vertical(hWnd) ? RECT{0, from, client.right, to} : RECT{from, 0, to, client.bottom};
}

void Paint(HWND hWnd, HDC dc, ScrollState const& s)
{
    Geometry const g = Measure(hWnd, s);
    RECT track = Span(hWnd, g.arrow, g.length - g.arrow);
    FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
    for (RECT part : {Span(hWnd, 0, g.arrow), Span(hWnd, g.length - g.arrow, g.length)})
    {
        FillRect(dc, &part, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &part, EDGE_RAISED, BF_RECT);
    }
    if (IsWindowEnabled(hWnd) && s.max > s.min && g.thumb > 0)
    {
        RECT thumb = Span(hWnd, g.start, g.start + g.thumb);
        FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
    }
}

void Changed(HWND hWnd, BOOL redraw)
{
    if (redraw)
    {
        InvalidateRect(hWnd, nullptr, TRUE);
    }
}

// The fields are stored before a single Clamp, so a position is judged against a range given in
// the same call: range 0 to 100 with pos 50 works on a bar that was 0 to 10. Returns the clamped
// position, whereas SBM_SETPOS returns the old one.
LRESULT SetInfo(HWND hWnd, ScrollState& s, SCROLLINFO const* info, BOOL redraw)
{
    if (!info)
    {
        return s.pos;
    }
    if (info->fMask & SIF_RANGE)
    {
        s.min = info->nMin;
        s.max = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE)
    {
        s.page = info->nPage;
    }
    if (info->fMask & SIF_POS)
    {
        s.pos = info->nPos;
    }
    Clamp(s);
    Changed(hWnd, redraw);
    return s.pos;
}

BOOL GetInfo(ScrollState const& s, SCROLLINFO* info)
{
    // At least one known mask bit is required, and fields not asked for are left as they were.
    if (!info || !(info->fMask & SIF_ALL))
    {
        return FALSE;
    }
    if (info->fMask & SIF_RANGE)
    {
        info->nMin = s.min;
        info->nMax = s.max;
    }
    if (info->fMask & SIF_PAGE)
    {
        info->nPage = s.page;
    }
    if (info->fMask & SIF_POS)
    {
        info->nPos = s.pos;
    }
    if (info->fMask & SIF_TRACKPOS)
    {
        // Outside a drag trackPos is stale, so the set position stands in.
        info->nTrackPos = s.dragging ? s.trackPos : s.pos;
    }
    return TRUE;
}

// Only scroll bar controls have bars here; a window's own bars are not drawn.
bool IsControlBar(HWND hWnd, int bar)
{
    if (bar != SB_CTL)
    {
        SetLastError(ERROR_NO_SCROLLBARS);
        return false;
    }
    if (!IsWindow(hWnd))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return true;
}

LRESULT Handle(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, std::shared_ptr<ScrollState> const& state)
{
    using namespace emu;
    ScrollState& s = *state;
    switch (msg)
    {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        Press(hWnd, s, Along(hWnd, lParam));
        return 0;
    case WM_MOUSEMOVE:
        if (s.dragging && GetCapture() == hWnd)
        {
            Track(hWnd, s, Along(hWnd, lParam));
        }
        return 0;
    case WM_LBUTTONUP:
        Release(hWnd, s);
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture ends the drag without a report to the parent.
        s.dragging = false;
        return 0;
    case WM_KEYDOWN:
        return Key(hWnd, wParam) ? 0 : DefWindowProcA(hWnd, msg, wParam, lParam);
    case SBM_SETPOS:
    {
        int const old = s.pos;
        s.pos = int(wParam);
        Clamp(s);
        Changed(hWnd, BOOL(lParam));
        return old;
    }
    case SBM_GETPOS:
        return s.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
    {
        int const old = s.pos;
        s.min = int(wParam);
        s.max = std::max(int(wParam), int(lParam));
        Clamp(s);
        Changed(hWnd, msg == SBM_SETRANGEREDRAW);
        return old;
    }
    case SBM_GETRANGE:
        if (wParam)
        {
            *reinterpret_cast<LPINT>(wParam) = s.min;
        }
        if (lParam)
        {
            *reinterpret_cast<LPINT>(lParam) = s.max;
        }
        return 0;
    case SBM_SETSCROLLINFO:
        return SetInfo(hWnd, s, reinterpret_cast<SCROLLINFO const*>(lParam), BOOL(wParam));
    case SBM_GETSCROLLINFO:
        return GetInfo(s, reinterpret_cast<SCROLLINFO*>(lParam));
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

} // namespace

LRESULT CALLBACK emu::ScrollBarProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return RunControl<ScrollState>(hWnd, msg, wParam, lParam, Paint, Handle);
}

int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw)
{
    // A failed check also gives 0, which can be a real position; the last error tells them apart.
    return IsControlBar(hWnd, nBar) ? int(SendMessageA(hWnd, SBM_SETPOS, WPARAM(nPos), bRedraw)) : 0;
}

int WINAPI GetScrollPos(HWND hWnd, int nBar)
{
    return IsControlBar(hWnd, nBar) ? int(SendMessageA(hWnd, SBM_GETPOS, 0, 0)) : 0;
}

BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    if (!IsControlBar(hWnd, nBar))
    {
        return FALSE;
    }
    SendMessageA(hWnd, bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(nMinPos), LPARAM(nMaxPos));
    return TRUE;
}

BOOL WINAPI GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos)
{
    if (!lpMinPos || !lpMaxPos)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpMinPos = 0;
    *lpMaxPos = 0;
    // The outputs are already zeroed here, so a refused bar or window leaves 0 and 0.
    if (!IsControlBar(hWnd, nBar))
    {
        return FALSE;
    }
    SendMessageA(hWnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos), reinterpret_cast<LPARAM>(lpMaxPos));
    return TRUE;
}

int WINAPI SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw)
{
    return IsControlBar(hwnd, nBar)
               ? int(SendMessageA(hwnd, SBM_SETSCROLLINFO, WPARAM(redraw), reinterpret_cast<LPARAM>(lpsi)))
               : 0;
}

BOOL WINAPI GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi)
{
    return IsControlBar(hwnd, nBar) &&
           SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi)) != 0;
}
