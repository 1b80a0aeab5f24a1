/*
 * Keeps a position between two ends and maps it to pixels and back along one axis, so that one set
 * of code serves horizontal and vertical bars. Mouse and keyboard input goes through Step, which
 * clamps the value and notifies the parent only when the position changes. Positions and ranges
 * set by message are clamped too, but the parent is not told. Press takes the mouse capture, and
 * the move and release handling that follows depends on still having it.
 */
#include "emulation/win32/src/emuControls.h"

#include <algorithm>
#include <set>
#include <vector>

// The trackbar: a thumb on a channel with tick marks. It moves its thumb
// itself, then tells its parent with WM_HSCROLL (WM_VSCROLL when vertical).

namespace
{

// Wider than half the thumb, so the thumb stays inside the client area at the ends: at the minimum
// it covers pixels 3 to 13.
int const margin = 8;
int const thumbHalf = 5;
int const thumbLength = 20;

struct TrackState
{
    LONG min = 0;
    LONG max = 100;
    LONG pos = 0;
    LONG line = 1;
    LONG page = 20;
    // Counts only with TBS_AUTOTICKS; zero or less gives no automatic ticks.
    LONG frequency = 1;
    // Ticks outside a later, narrower range stay here and are only filtered out by Interior, so
    // they return when the range widens.
    std::set<LONG> manual;
    // Rebuilt by each call of Interior. It lives in the state because TBM_GETPTICS hands out a
    // pointer to its data.
    std::vector<DWORD> tics;
    bool dragging = false;
    // How far from the thumb's centre the drag began, in pixels.
    int grab = 0;
};

bool Vertical(HWND hWnd)
{
    return (emu::StyleOf(hWnd) & TBS_VERT) != 0;
}

// The tick positions between the ends, in order.
std::vector<DWORD> const& Interior(HWND hWnd, TrackState& s)
{
    // The set sorts the ticks and merges duplicates: a range of 0 to 10 with frequency 3 and a
    // manual tick at 6 gives 3, 6, 9.
    std::set<LONG> all(s.manual);
    if ((emu::StyleOf(hWnd) & TBS_AUTOTICKS) && s.frequency > 0)
    {
        for (LONG at = s.min + s.frequency; at < s.max; at += s.frequency)
        {
            all.insert(at);
        }
    }
    s.tics.clear();
    for (LONG at : all)
    {
        if (at > s.min && at < s.max)
        {
            s.tics.push_back(DWORD(at));
        }
    }
    return s.tics;
}

// Along the channel: where it begins and how long it is.
struct Channel
{
    int start;
    int length;
    int across;
};

Channel ChannelOf(HWND hWnd)
{
    RECT client{};
    GetClientRect(hWnd, &client);
    int const along = Vertical(hWnd) ? client.bottom : client.right;
    int const across = Vertical(hWnd) ? client.right : client.bottom;
    // At least 1, because ValueAt divides by the length even when the window is smaller than its
    // margins.
    return Channel{margin, std::max(along - 2 * margin, 1), across};
}

int PixelOf(HWND hWnd, TrackState const& s, LONG value)
{
    Channel const c = ChannelOf(hWnd);
    LONG const range = s.max - s.min;
    // With a client length of 216 the channel is 200 long, so 25 in a range of 0 to 100 lands at 8
    // + 50 = 58. The product is widened since it can exceed 32 bits. An empty range puts
    // everything at the start.
    return c.start + (range > 0 ? int((long long)(value - s.min) * c.length / range) : 0);
}

LONG ValueAt(HWND hWnd, TrackState const& s, int pixel)
{
    Channel const c = ChannelOf(hWnd);
    long long const range = s.max - s.min;
    // A pixel beyond the channel counts as its nearer end, so a drag past the bar stops there.
    long long const offset = std::clamp(pixel - c.start, 0, c.length);
    // Adding half the length rounds to the nearest value: on a channel of 200 with range 0 to 100,
    // offset 51 gives (5100 + 100) / 200 = 26.
    return s.min + LONG((offset * range + c.length / 2) / c.length);
}

// A rectangle given along and across the bar.
RECT Oriented(HWND hWnd, int alongFrom, int alongTo, int acrossFrom, int acrossTo)
{
    return Vertical(hWnd) ? RECT{acrossFrom, alongFrom, acrossTo, alongTo}
                          : RECT{alongFrom, acrossFrom, alongTo, acrossTo};
}

RECT ThumbRect(HWND hWnd, TrackState const& s)
{
    int const at = PixelOf(hWnd, s, s.pos);
    // The far edge is exclusive, so the extra 1 makes the thumb 11 pixels wide and centred on its
    // position.
    return Oriented(hWnd, at - thumbHalf, at + thumbHalf + 1, 2, 2 + thumbLength);
}

RECT ChannelRect(HWND hWnd)
{
    Channel const c = ChannelOf(hWnd);
    return Oriented(hWnd, c.start, c.start + c.length, 10, 14);
}

void Notify(HWND hWnd, WORD code, LONG pos)
{
    if (HWND parent = GetParent(hWnd))
    {
        // Only the two thumb codes carry the position, and only its low 16 bits: 70000 arrives as
        // 4464. The full value is had by TBM_GETPOS.
        WORD const high = code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? WORD(pos) : 0;
        SendMessageA(parent, Vertical(hWnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, high),
                     reinterpret_cast<LPARAM>(hWnd));
    }
}

bool MoveTo(HWND hWnd, TrackState& s, LONG value)
{
    // std::clamp needs its bounds in order, so a maximum below the minimum is raised to it, and
    // the position becomes the minimum.
    value = std::clamp(value, s.min, std::max(s.min, s.max));
    if (value == s.pos)
    {
        return false;
    }
    s.pos = value;
    InvalidateRect(hWnd, nullptr, TRUE);
    return true;
}

// A user's step: the thumb moves, then the parent hears of it.
void Step(HWND hWnd, TrackState& s, WORD code, LONG value)
{
    // A step against an end changes nothing, so the parent gets no message for it.
    if (MoveTo(hWnd, s, value))
    {
        Notify(hWnd, code, s.pos);
    }
}

int Along(HWND hWnd, LPARAM lParam)
{
    return Vertical(hWnd) ? short(HIWORD(lParam)) : short(LOWORD(lParam));
}

void Press(HWND hWnd, TrackState& s, int at)
{
    SetFocus(hWnd);
    SetCapture(hWnd);
    int const thumb = PixelOf(hWnd, s, s.pos);
    // A press beside the thumb moves it one page, not to the cursor, and starts no drag: from 50
    // with page 20, a press before the thumb gives 30.
    if (at < thumb - thumbHalf)
    {
        Step(hWnd, s, TB_PAGEUP, s.pos - s.page);
    }
    else if (at > thumb + thumbHalf)
    {
        Step(hWnd, s, TB_PAGEDOWN, s.pos + s.page);
    }
    else
    {
        s.dragging = true;
        // Subtracted again on each move, so the thumb does not jump to centre itself under the
        // cursor.
        s.grab = at - thumb;
    }
}

void Release(HWND hWnd, TrackState& s)
{
    // Without the capture there is no press to finish, and the parent hears nothing.
    if (GetCapture() != hWnd)
    {
        return;
    }
    // Saved because the flag is cleared before the parent is told. The final position is sent only
    // after a drag, while TB_ENDTRACK follows every press.
    bool const dragged = s.dragging;
    s.dragging = false;
    ReleaseCapture();
    if (dragged)
    {
        Notify(hWnd, TB_THUMBPOSITION, s.pos);
    }
    Notify(hWnd, TB_ENDTRACK, s.pos);
}

bool Key(HWND hWnd, TrackState& s, WPARAM key)
{
    // Left and up both lower the value, whichever way the bar lies. An unknown key gives false and
    // goes on to the default procedure.
    switch (key)
    {
    case VK_LEFT:
    case VK_UP:
        Step(hWnd, s, TB_LINEUP, s.pos - s.line);
        return true;
    case VK_RIGHT:
    case VK_DOWN:
        Step(hWnd, s, TB_LINEDOWN, s.pos + s.line);
        return true;
    case VK_PRIOR:
        Step(hWnd, s, TB_PAGEUP, s.pos - s.page);
        return true;
    case VK_NEXT:
        Step(hWnd, s, TB_PAGEDOWN, s.pos + s.page);
        return true;
    case VK_HOME:
        Step(hWnd, s, TB_TOP, s.min);
        return true;
    case VK_END:
        Step(hWnd, s, TB_BOTTOM, s.max);
        return true;
    default:
        return false;
    }
}

void DrawTick(HWND hWnd, HDC dc, int at, DWORD style)
{
    // The thumb covers 2 to 22 across the bar; marks lie beyond it by default, before it with
    // TBS_TOP, and on both sides with TBS_BOTH.
    int const far = 2 + thumbLength;
    std::vector<RECT> marks;
    if (!(style & TBS_TOP) || (style & TBS_BOTH))
    {
        marks.push_back(Oriented(hWnd, at, at + 1, far + 1, far + 4));
    }
    if ((style & TBS_TOP) || (style & TBS_BOTH))
    {
        marks.push_back(Oriented(hWnd, at, at + 1, 0, 2));
    }
    for (RECT& mark : marks)
    {
        FillRect(dc, &mark, GetSysColorBrush(COLOR_BTNTEXT));
    }
}

void Paint(HWND hWnd, HDC dc, TrackState& s)
{
    RECT client{};
    GetClientRect(hWnd, &client);
    FillRect(dc, &client, emu::ParentBrush(hWnd, WM_CTLCOLORSTATIC, dc));
    RECT channel = ChannelRect(hWnd);
    DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT);
    DWORD const style = emu::StyleOf(hWnd);
    if (!(style & TBS_NOTICKS))
    {
        // Interior leaves out the two ends, so they are drawn apart from it.
        DrawTick(hWnd, dc, PixelOf(hWnd, s, s.min), style);
        DrawTick(hWnd, dc, PixelOf(hWnd, s, s.max), style);
        for (DWORD at : Interior(hWnd, s))
        {
            DrawTick(hWnd, dc, PixelOf(hWnd, s, LONG(at)), style);
        }
    }
    if (!(style & TBS_NOTHUMB))
    {
        RECT thumb = ThumbRect(hWnd, s);
        FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
    }
    if (GetFocus() == hWnd)
    {
        DrawFocusRect(dc, &client);
    }
}

void Redraw(HWND hWnd, WPARAM redraw)
{
    if (redraw)
    {
        InvalidateRect(hWnd, nullptr, TRUE);
    }
}

LRESULT Swap(LONG& field, LPARAM value)
{
    LONG const old = field;
    field = LONG(value);
    return old;
}

LRESULT RangeMessage(HWND hWnd, TrackState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == TBM_SETRANGE)
    {
        // Both ends share one lParam here and are signed 16-bit values; the separate minimum and
        // maximum messages take a full LONG.
        s.min = short(LOWORD(lParam));
        s.max = short(HIWORD(lParam));
    }
    else if (msg == TBM_SETRANGEMIN)
    {
        s.min = LONG(lParam);
    }
    else
    {
        s.max = LONG(lParam);
    }
    // The old position may lie outside the new range; PixelOf does not clamp, so it would put the
    // thumb off the channel.
    s.pos = std::clamp(s.pos, s.min, std::max(s.min, s.max));
    Redraw(hWnd, wParam);
    return 0;
}

LRESULT TicMessage(HWND hWnd, TrackState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case TBM_SETTICFREQ:
        s.frequency = LONG(wParam);
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case TBM_SETTIC:
        // The ends have their ticks already, so only positions strictly between them are taken.
        if (LONG(lParam) <= s.min || LONG(lParam) >= s.max)
        {
            return FALSE;
        }
        s.manual.insert(LONG(lParam));
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    case TBM_CLEARTICS:
        s.manual.clear();
        Redraw(hWnd, wParam);
        return 0;
    case TBM_GETNUMTICS:
        // The 2 are the end ticks: interior ticks at 3, 6 and 9 make 5.
        return (emu::StyleOf(hWnd) & TBS_NOTICKS) ? 0 : LRESULT(Interior(hWnd, s).size() + 2);
    case TBM_GETTIC:
    {
        std::vector<DWORD> const& tics = Interior(hWnd, s);
        // The index counts interior ticks only, from 0. WPARAM is unsigned, so a negative index
        // becomes huge and also gives -1.
        return wParam < tics.size() ? LRESULT(tics[wParam]) : -1;
    }
    case TBM_GETTICPOS:
    {
        std::vector<DWORD> const& tics = Interior(hWnd, s);
        return wParam < tics.size() ? PixelOf(hWnd, s, LONG(tics[wParam])) : -1;
    }
    default:
    {
        std::vector<DWORD> const& tics = Interior(hWnd, s);
        // The pointer holds only until Interior next rebuilds the list, which painting or another
        // tick query does.
        return tics.empty() ? 0 : reinterpret_cast<LRESULT>(tics.data());
    }
    }
}

LRESULT Handle(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, std::shared_ptr<TrackState> const& state)
{
    using namespace emu;
    TrackState& s = *state;
    switch (msg)
    {
    case WM_GETDLGCODE:
        // Keeps a dialog from using the arrow keys to move the focus.
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        Press(hWnd, s, Along(hWnd, lParam));
        return 0;
    case WM_MOUSEMOVE:
        if (s.dragging && GetCapture() == hWnd)
        {
            Step(hWnd, s, TB_THUMBTRACK, ValueAt(hWnd, s, Along(hWnd, lParam) - s.grab));
        }
        return 0;
    case WM_LBUTTONUP:
        Release(hWnd, s);
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture ends the drag where it stands, without a message to the parent.
        s.dragging = false;
        return 0;
    case WM_KEYDOWN:
        return Key(hWnd, s, wParam) ? 0 : DefWindowProcA(hWnd, msg, wParam, lParam);
    case WM_KEYUP:
        if (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN ||
            wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END)
        {
            // Sent when the key is let go, so a held key gives many steps but one end, even if the
            // position never changed.
            Notify(hWnd, TB_ENDTRACK, s.pos);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case TBM_GETPOS:
        return s.pos;
    case TBM_GETRANGEMIN:
        return s.min;
    case TBM_GETRANGEMAX:
        return s.max;
    case TBM_SETPOS:
        // Unlike Step this tells the parent nothing, so a parent may set the position from its own
        // scroll handler without a loop.
        s.pos = std::clamp(LONG(lParam), s.min, std::max(s.min, s.max));
        Redraw(hWnd, wParam);
        return 0;
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
        return RangeMessage(hWnd, s, msg, wParam, lParam);
    case TBM_SETTICFREQ:
    case TBM_SETTIC:
    case TBM_CLEARTICS:
    case TBM_GETNUMTICS:
    case TBM_GETTIC:
    case TBM_GETTICPOS:
    case TBM_GETPTICS:
        return TicMessage(hWnd, s, msg, wParam, lParam);
    case TBM_SETLINESIZE:
        return Swap(s.line, lParam);
    case TBM_GETLINESIZE:
        return s.line;
    case TBM_SETPAGESIZE:
        return Swap(s.page, lParam);
    case TBM_GETPAGESIZE:
        return s.page;
    case TBM_GETTHUMBRECT:
    case TBM_GETCHANNELRECT:
        if (auto* rect = reinterpret_cast<RECT*>(lParam))
        {
            *rect = msg == TBM_GETTHUMBRECT ? ThumbRect(hWnd, s) : ChannelRect(hWnd);
        }
        return 0;
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

} // namespace

LRESULT CALLBACK emu::TrackbarProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return RunControl<TrackState>(hWnd, msg, wParam, lParam, Paint, Handle);
}
