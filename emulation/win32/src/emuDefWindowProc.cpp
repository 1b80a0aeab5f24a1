/*
 * Gives windows their default behaviour for messages they do not handle themselves. DefWindowProcA
 * picks the case, and the helpers read or change the window object under the user lock. Where a
 * helper has to send messages or paint, it first copies what it needs and lets its guard end, so
 * that window procedures do not run inside it. Several messages climb to the parent, and others
 * are turned into further messages, such as WM_WINDOWPOSCHANGED into WM_MOVE and WM_SIZE.
 */
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"

#include <cstring>

namespace
{

// Null for a stale handle as well as for a window without a parent, so forwarding simply ends
// there.
HWND ParentOf(HWND handle)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::FindWindowObject(handle);
    return window ? window->parent : nullptr;
}

LRESULT SetText(HWND handle, LPCSTR text)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::FindWindowObject(handle);
    if (!window)
    {
        return FALSE;
    }
    // A null pointer or an integer resource id is not a string to read, so either one empties the
    // text.
    window->text = text && !IS_INTRESOURCE(text) ? text : "";
    return TRUE;
}

LRESULT GetText(HWND handle, WPARAM size, LPSTR buffer)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::FindWindowObject(handle);
    if (!window || !buffer || size == 0)
    {
        return 0;
    }
    // The size includes the terminator: 5 for "window" copies "wind" and returns 4. Size 0 was
    // turned away above, because size - 1 would wrap around.
    size_t const count = std::min(window->text.size(), size_t(size - 1));
    std::memcpy(buffer, window->text.data(), count);
    buffer[count] = '\0';
    return LRESULT(count);
}

// Sends the older move and size messages, so a window procedure that keeps WM_WINDOWPOSCHANGED to
// itself does not get them from here. Both use the client rectangle copied at the start, even if
// the WM_MOVE handler changes the window.
void ReportPosition(HWND handle, WINDOWPOS const& pos)
{
    RECT client{};
    DWORD style = 0;
    {
        emu::Guard guard(emu::UserLock());
        emu::WindowPtr window = emu::FindWindowObject(handle);
        if (!window)
        {
            return;
        }
        client = window->client;
        style = window->style;
    }
    if (!(pos.flags & emu::swpNoClientMove))
    {
        emu::Send(handle, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
    }
    if (!(pos.flags & emu::swpNoClientSize))
    {
        WPARAM const kind = (style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                            : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                    : SIZE_RESTORED;
        emu::Send(handle, WM_SIZE, kind, MAKELPARAM(client.right - client.left, client.bottom - client.top));
    }
}

LRESULT HitTest(HWND handle, LPARAM lParam)
{
    // The casts to short keep the sign: 0xFFF6 is -10, a point left of the primary screen.
    POINT const pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
    RECT frame{};
    GetWindowRect(handle, &frame);
    if (!PtInRect(&frame, pt))
    {
        return HTNOWHERE;
    }
    POINT local = pt;
    ScreenToClient(handle, &local);
    RECT client{};
    GetClientRect(handle, &client);
    if (PtInRect(&client, local))
    {
        return HTCLIENT;
    }
    POINT origin{0, 0};
    ClientToScreen(handle, &origin);
    // The point is on the frame but outside the client area. Everything above the client's top
    // counts as caption, the upper edge included; the sides and the bottom are border.
    return pt.y < origin.y ? HTCAPTION : HTBORDER;
}

// Returns the icon held so far. A null `replacement` only reads, while a pointer to a null icon
// clears the slot. Anything but ICON_BIG means the small icon.
HICON Icon(HWND handle, WPARAM which, HICON* replacement)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::FindWindowObject(handle);
    if (!window)
    {
        return nullptr;
    }
    HICON& slot = which == ICON_BIG ? window->bigIcon : window->smallIcon;
    HICON const old = slot;
    if (replacement)
    {
        slot = *replacement;
    }
    return old;
}

HCURSOR ClassCursor(HWND handle)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::FindWindowObject(handle);
    return window && window->cls ? window->cls->cursor : nullptr;
}

// Fills the client area with the class's brush; 1 when there was one.
LRESULT EraseBackground(HWND handle, HDC hdc)
{
    HBRUSH brush = nullptr;
    {
        emu::Guard guard(emu::UserLock());
        emu::WindowPtr window = emu::FindWindowObject(handle);
        brush = window && window->cls ? window->cls->background : nullptr;
    }
    if (!brush)
    {
        return 0;
    }
    RECT client{};
    GetClientRect(handle, &client);
    FillRect(hdc, &client, brush);
    return 1;
}

} // namespace

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    switch (Msg)
    {
    case WM_NCCREATE:
    {
        auto const* cs = reinterpret_cast<CREATESTRUCTA const*>(lParam);
        if (cs && cs->lpszName)
        {
            SetText(hWnd, cs->lpszName);
        }
        return TRUE;
    }
    case WM_NCCALCSIZE:
        if (lParam)
        {
            // wParam tells which structure lParam points to. Either way the window rectangle is
            // changed in place into the client rectangle.
            RECT& rect = wParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                : *reinterpret_cast<RECT*>(lParam);
            emu::DefaultClientRect(hWnd, rect);
        }
        return 0;
    case WM_SETTEXT:
        return SetText(hWnd, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT:
        return GetText(hWnd, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH:
    {
        emu::Guard guard(emu::UserLock());
        emu::WindowPtr window = emu::FindWindowObject(hWnd);
        return window ? LRESULT(window->text.size()) : 0;
    }
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_WINDOWPOSCHANGED:
        if (lParam)
        {
            ReportPosition(hWnd, *reinterpret_cast<WINDOWPOS const*>(lParam));
        }
        return 0;
    case WM_ACTIVATE:
        // A minimized window is activated without being given the focus.
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hWnd))
        {
            SetFocus(hWnd);
        }
        return 0;
    case WM_NCACTIVATE:
        return TRUE;
    case WM_MOUSEACTIVATE:
        // The parent is asked first, and a nonzero answer from it settles the matter.
        if (HWND parent = ParentOf(hWnd))
        {
            if (LRESULT const answer = emu::Send(parent, WM_MOUSEACTIVATE, wParam, lParam))
            {
                return answer;
            }
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR:
        // As each default procedure asks its own parent first, the outermost window gets the first
        // chance to set the cursor. TRUE from any of them stops the rest.
        if (HWND parent = ParentOf(hWnd))
        {
            if (emu::Send(parent, WM_SETCURSOR, wParam, lParam))
            {
                return TRUE;
            }
        }
        // The low word is the hit-test code: the class cursor applies only over the client area.
        if (LOWORD(lParam) == HTCLIENT)
        {
            if (HCURSOR cursor = ClassCursor(hWnd))
            {
                SetCursor(cursor);
                return TRUE;
            }
        }
        return FALSE;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
        // Unhandled input climbs from parent to parent until one handles it or there is none left.
        if (HWND parent = ParentOf(hWnd))
        {
            return emu::Send(parent, Msg, wParam, lParam);
        }
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are used by the system and have to be masked off: 0xF032 is still
        // SC_MAXIMIZE, 0xF030.
        switch (wParam & 0xFFF0)
        {
        case SC_CLOSE:
            emu::Send(hWnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hWnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hWnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hWnd, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_PAINT:
    {
        PAINTSTRUCT ps;
        // Although nothing is drawn here, BeginPaint clears the pending update and sends
        // WM_ERASEBKGND if it is due. Without the pair the window would stay marked for painting.
        if (BeginPaint(hWnd, &ps))
        {
            EndPaint(hWnd, &ps);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        // Without a class brush the answer is 0, which BeginPaint passes on as fErase.
        return EraseBackground(hWnd, reinterpret_cast<HDC>(wParam));
    case WM_CANCELMODE:
        if (GetCapture() == hWnd)
        {
            ReleaseCapture();
        }
        return 0;
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(Icon(hWnd, wParam, nullptr));
    case WM_SETICON:
    {
        // Passed by address so that a null icon still counts as a replacement.
        HICON icon = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(Icon(hWnd, wParam, &icon));
    }
    case WM_NCHITTEST:
        return HitTest(hWnd, lParam);
    default:
        return 0;
    }
}

LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (!lpPrevWndFunc)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}
