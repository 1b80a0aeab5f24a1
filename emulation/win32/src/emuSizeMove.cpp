/*
 * Plays a frame or caption drag as a series of steps, sending the messages a window sees during a
 * real one. Each step works out a screen rectangle, lets the window adjust it through WM_SIZING or
 * WM_MOVING, converts it for a child window and applies it with SetWindowPos. WM_ENTERSIZEMOVE and
 * WM_EXITSIZEMOVE enclose the steps.
 */
#include "emulation/win32/src/emuUser.h"
#include "emulation/win32_test.h"

#include <algorithm>

// The platform's modal size and move loop, as a user dragging a window's
// frame or caption drives it.

namespace
{

// SetWindowPos places a child relative to its parent, while the drag works in screen coordinates.
// Top-level windows need no change.
void ToParent(HWND window, RECT& r)
{
    HWND const parent = GetAncestor(window, GA_PARENT);
    if (parent && parent != GetDesktopWindow())
    {
        MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&r), 2);
    }
}

// The dragged edge gives way and the opposite one stays put. If the left edge of 100 to 300 is
// pulled to 250 and the minimum width is 120, left goes back to 180.
void Constrain(HWND window, UINT edge, RECT& r)
{
    MINMAXINFO info{};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    // The window may change the default limits here before they are used.
    SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    bool const left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
    bool const top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
    LONG const width = std::clamp(r.right - r.left, info.ptMinTrackSize.x, info.ptMaxTrackSize.x);
    LONG const height = std::clamp(r.bottom - r.top, info.ptMinTrackSize.y, info.ptMaxTrackSize.y);
    if (left)
    {
        r.left = r.right - width;
    }
    else
    {
        r.right = r.left + width;
    }
    if (top)
    {
        r.top = r.bottom - height;
    }
    else
    {
        r.bottom = r.top + height;
    }
}

} // namespace

bool emuDragWindowFrame(HWND window, UINT edge, int dx, int dy, int steps)
{
    if (!IsWindow(window) || edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT || steps < 1)
    {
        return false;
    }
    SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
    RECT start{};
    GetWindowRect(window, &start);
    // Checked before each step, because a message handler may destroy the window.
    for (int step = 1; step <= steps && IsWindow(window); ++step)
    {
        // Measured from the start rectangle, so rounding does not add up: 10 pixels in 3 steps
        // gives 3, 6 and 10.
        int const mx = dx * step / steps;
        int const my = dy * step / steps;
        RECT r = start;
        if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
        {
            r.left += mx;
        }
        if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT)
        {
            r.right += mx;
        }
        if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
        {
            r.top += my;
        }
        if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT)
        {
            r.bottom += my;
        }
        Constrain(window, edge, r);
        // Sent after the limits are applied, so the rectangle the window writes back is used as it
        // is.
        SendMessageA(window, WM_SIZING, edge, reinterpret_cast<LPARAM>(&r));
        ToParent(window, r);
        SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (IsWindow(window))
    {
        SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
    }
    return true;
}

bool emuDragWindowCaption(HWND window, int dx, int dy, int steps)
{
    if (!IsWindow(window) || steps < 1)
    {
        return false;
    }
    SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
    RECT start{};
    GetWindowRect(window, &start);
    for (int step = 1; step <= steps && IsWindow(window); ++step)
    {
        RECT r = start;
        OffsetRect(&r, dx * step / steps, dy * step / steps);
        SendMessageA(window, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
        // Converted after WM_MOVING, since that message carries screen coordinates.
        ToParent(window, r);
        SetWindowPos(window, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (IsWindow(window))
    {
        SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
    }
    return true;
}
