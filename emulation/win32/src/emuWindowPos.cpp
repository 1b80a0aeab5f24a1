/*
 * Moves, sizes, shows and hides windows, and answers questions about where they are and what lies
 * under a point. SetWindowPos, MoveWindow, ShowWindow and their relatives all end in one routine,
 * which reads state under the user lock, lets go of it to send messages, then locks again to
 * write. Frame and client rectangles are both stored relative to the parent's client area, or to
 * the screen for a top-level window. A separate normal rectangle keeps the place to which a
 * minimised or maximised window returns.
 */
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"

#include <algorithm>

namespace
{

int Width(RECT const& r)
{
    return r.right - r.left;
}

int Height(RECT const& r)
{
    return r.bottom - r.top;
}

bool IsTopLevel(emu::Window const& window)
{
    return !window.parent;
}

// Moves a window within its siblings' z-order as SetWindowPos asks.
void Reorder(emu::Window& window, HWND after)
{
    // This is a reference to the live list, whose front is the top of the z-order.
    std::vector<HWND>& siblings = emu::SiblingsOf(window);
    bool const top = IsTopLevel(window);
    // A child cannot join the topmost band, so both requests only raise it among its siblings.
    if (!top && (after == HWND_TOPMOST || after == HWND_NOTOPMOST))
    {
        after = HWND_TOP;
    }
    if (after == HWND_TOPMOST)
    {
        window.exStyle |= WS_EX_TOPMOST;
        after = HWND_TOP;
    }
    else if (after == HWND_NOTOPMOST)
    {
        // A window that is not topmost keeps its present place here instead of being raised.
        if (!(window.exStyle & WS_EX_TOPMOST))
        {
            return;
        }
        window.exStyle &= ~DWORD(WS_EX_TOPMOST);
        after = HWND_TOP;
    }
    // The window leaves the list before any iterator is taken, since erasing would invalidate
    // them. This also means the searches below cannot find the window itself.
    std::erase(siblings, window.handle);
    auto bandStart = siblings.begin();
    auto bandEnd = siblings.end();
    if (top)
    {
        // Topmost windows form a band above the others.
        auto const firstPlain = std::find_if(siblings.begin(), siblings.end(),
                                             [](HWND h)
                                             {
                                                 emu::WindowPtr w = emu::FindWindowObject(h);
                                                 return !w || !(w->exStyle & WS_EX_TOPMOST);
                                             });
        // With siblings T1, T2, A, B, where the T windows are topmost, the first plain one is A. A
        // topmost window may go anywhere from before T1 to before A, and a plain one from before A
        // to the end. HWND_TOP therefore puts a plain window between T2 and A.
        if (window.exStyle & WS_EX_TOPMOST)
        {
            bandEnd = firstPlain;
        }
        else
        {
            bandStart = firstPlain;
        }
    }
    auto at = bandStart;
    if (after == HWND_BOTTOM)
    {
        at = bandEnd;
    }
    else if (after != HWND_TOP)
    {
        // A reference window outside the band counts as not found, so a plain window asked to go
        // behind T1 lands at the top of the plain band.
        auto const found = std::find(bandStart, bandEnd, after);
        at = found == bandEnd ? bandStart : found + 1;
    }
    siblings.insert(at, window.handle);
}

// Holds what must outlast the unlocked stretch of Place: the request that handlers may edit, and
// the old rectangles that the result is compared with.
struct Placement
{
    WINDOWPOS pos;
    RECT oldFrame;
    RECT oldClient;
};

// The common road of SetWindowPos, ShowWindow and the size/move loop:
// WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, the change, activation, then
// WM_WINDOWPOSCHANGED (whose default handling sends WM_MOVE and WM_SIZE).
BOOL Place(HWND handle, HWND after, int x, int y, int cx, int cy, UINT flags, DWORD addStyle,
           DWORD removeStyle)
{
    Placement p{};
    {
        emu::Guard guard(emu::UserLock());
        emu::WindowPtr window = emu::CheckWindow(handle);
        if (!window)
        {
            return FALSE;
        }
        if (handle == emu::DesktopHandle())
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // HWND_TOP is null and so skips this check. Other values that are not special must name an
        // existing window, even when SWP_NOZORDER is set.
        if (after && after != HWND_BOTTOM && after != HWND_TOPMOST && after != HWND_NOTOPMOST &&
            !emu::FindWindowObject(after))
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        p.oldFrame = window->frame;
        p.oldClient = window->client;
        // The current values replace the ignored arguments, so message handlers see real
        // coordinates and the later comparison finds no change.
        if (flags & SWP_NOMOVE)
        {
            x = window->frame.left;
            y = window->frame.top;
        }
        if (flags & SWP_NOSIZE)
        {
            cx = Width(window->frame);
            cy = Height(window->frame);
        }
        // Showing a visible window or hiding a hidden one is no change. Dropping the flag keeps
        // the shown and hidden steps below from running for nothing.
        if ((flags & SWP_SHOWWINDOW) && (window->style & WS_VISIBLE))
        {
            flags &= ~UINT(SWP_SHOWWINDOW);
        }
        if ((flags & SWP_HIDEWINDOW) && !(window->style & WS_VISIBLE))
        {
            flags &= ~UINT(SWP_HIDEWINDOW);
        }
        // The style changes before any message goes out, because DefaultClientRect reads the
        // stored style and must already see a new minimised or maximised state.
        window->style = (window->style | addStyle) & ~removeStyle;
        p.pos = WINDOWPOS{handle, after, x, y, std::max(cx, 0), std::max(cy, 0), flags};
    }
    // Messages are sent after the guard's scope has closed. The handler gets a pointer to the
    // request and may change its position, size, order or flags.
    if (!(flags & SWP_NOSENDCHANGING))
    {
        emu::Send(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&p.pos));
    }
    WINDOWPOS& pos = p.pos;
    // From here on the edited request counts, not the arguments. The size is clamped again because
    // a handler may have made it negative.
    RECT const frame{pos.x, pos.y, pos.x + std::max(pos.cx, 0), pos.y + std::max(pos.cy, 0)};
    bool const sized = Width(frame) != Width(p.oldFrame) || Height(frame) != Height(p.oldFrame);
    bool const moved = frame.left != p.oldFrame.left || frame.top != p.oldFrame.top;
    RECT client = p.oldClient;
    // A style or frame change can alter the borders while the outer size stays the same, so it
    // also needs a new client rectangle.
    if (sized || (pos.flags & SWP_FRAMECHANGED) || addStyle || removeStyle)
    {
        // The three rectangles go in as new frame, old frame and old client. The handler
        // overwrites the first with the new client rectangle, which is read back below.
        NCCALCSIZE_PARAMS params{{frame, p.oldFrame, p.oldClient}, &pos};
        emu::Send(handle, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        client = params.rgrc[0];
    }
    else if (moved)
    {
        // After a pure move the borders are unchanged, so the client follows by the same distance:
        // a frame going from left 10 to 25 takes a client at 14 to 29.
        OffsetRect(&client, frame.left - p.oldFrame.left, frame.top - p.oldFrame.top);
    }
    bool shown = false;
    bool hidden = false;
    bool topLevel = false;
    {
        emu::Guard guard(emu::UserLock());
        // The handlers ran without the lock and may have destroyed the window, so it is looked up
        // again instead of keeping the earlier pointer.
        emu::WindowPtr window = emu::FindWindowObject(handle);
        if (!window)
        {
            return FALSE;
        }
        window->frame = frame;
        window->client = client;
        if (!(pos.flags & SWP_NOZORDER))
        {
            Reorder(*window, pos.hwndInsertAfter);
        }
        if (pos.flags & SWP_SHOWWINDOW)
        {
            window->style |= WS_VISIBLE;
            shown = true;
        }
        if (pos.flags & SWP_HIDEWINDOW)
        {
            window->style &= ~DWORD(WS_VISIBLE);
            hidden = true;
        }
        // These marks travel in the flags of WM_WINDOWPOSCHANGED and tell its receiver which part
        // of the client rectangle stayed the same.
        if (Width(client) == Width(p.oldClient) && Height(client) == Height(p.oldClient))
        {
            pos.flags |= emu::swpNoClientSize;
        }
        if (client.left == p.oldClient.left && client.top == p.oldClient.top)
        {
            pos.flags |= emu::swpNoClientMove;
        }
        // Only a visible window with neither a parent nor WS_CHILD qualifies for activation below.
        topLevel = IsTopLevel(*window) && (window->style & WS_VISIBLE) && !(window->style & WS_CHILD);
    }
    // The remaining steps may run window code, so they come after the new state is stored and the
    // lock released. Activation comes before WM_WINDOWPOSCHANGED.
    if (hidden)
    {
        emu::WindowHidden(handle);
    }
    if (topLevel && !(pos.flags & SWP_NOACTIVATE))
    {
        emu::ActivateWindow(handle, WA_ACTIVE);
    }
    // A newly shown window has nothing drawn yet, and a resized one needs repainting only if it
    // can be seen. A pure move invalidates nothing here.
    if (shown || (sized && IsWindowVisible(handle)))
    {
        emu::InvalidateTree(handle);
    }
    emu::Send(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

} // namespace

// Works out the border thickness on each side. The frame styles exclude each other, with the thick
// frame winning over the dialog frame and that over the thin border, while the extended edges add
// to whichever was chosen. WS_THICKFRAME with WS_EX_CLIENTEDGE thus gives SM_CXFRAME plus
// SM_CXEDGE. Caption and menu add to the top only.
RECT emu::FrameInsets(DWORD style, DWORD exStyle, bool menu)
{
    int side = 0;
    if (style & WS_THICKFRAME)
    {
        side = GetSystemMetrics(SM_CXFRAME);
    }
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    {
        side = GetSystemMetrics(SM_CXDLGFRAME);
    }
    else if (style & WS_BORDER)
    {
        side = GetSystemMetrics(SM_CXBORDER);
    }
    if (exStyle & WS_EX_CLIENTEDGE)
    {
        side += GetSystemMetrics(SM_CXEDGE);
    }
    if (exStyle & WS_EX_STATICEDGE)
    {
        side += GetSystemMetrics(SM_CXBORDER);
    }
    RECT insets{side, side, side, side};
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask must match; a window
    // with just one of the two bits has no caption.
    if ((style & WS_CAPTION) == WS_CAPTION)
    {
        insets.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    }
    if (menu)
    {
        insets.top += GetSystemMetrics(SM_CYMENU);
    }
    return insets;
}

// Turns a frame rectangle into its client rectangle in place, in the same coordinates. The styles
// are copied under the lock and the arithmetic is done after it. An unknown handle leaves the
// rectangle untouched.
void emu::DefaultClientRect(HWND handle, RECT& rect)
{
    DWORD style = 0;
    DWORD exStyle = 0;
    bool menu = false;
    {
        Guard guard(UserLock());
        WindowPtr window = FindWindowObject(handle);
        if (!window)
        {
            return;
        }
        style = window->style;
        exStyle = window->exStyle;
        menu = !window->parent && window->menu;
    }
    // A minimised window has an empty client area at the frame's top left corner.
    if (style & WS_MINIMIZE)
    {
        rect.right = rect.left;
        rect.bottom = rect.top;
        return;
    }
    RECT const insets = FrameInsets(style, exStyle, menu);
    rect.left += insets.left;
    rect.top += insets.top;
    // The clamp keeps a small frame from turning inside out: a width of 10 with insets of 8 gives
    // left 8 and right max(8, 2) = 8, so zero width.
    rect.right = std::max(rect.left, rect.right - insets.right);
    rect.bottom = std::max(rect.top, rect.bottom - insets.bottom);
}

// The reverse of DefaultClientRect, sharing its insets so that the two agree. With a side of 4 and
// a caption of 20, {0, 0, 100, 50} becomes {-4, -24, 104, 54}.
BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle)
{
    if (!lpRect)
    {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    RECT const insets = emu::FrameInsets(dwStyle, dwExStyle, bMenu);
    lpRect->left -= insets.left;
    lpRect->top -= insets.top;
    lpRect->right += insets.right;
    lpRect->bottom += insets.bottom;
    return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu)
{
    return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0);
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags)
{
    return Place(hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags, 0, 0);
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
{
    return Place(hWnd, nullptr, X, Y, nWidth, nHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW), 0, 0);
}

// SWP_NOACTIVATE is not passed, so raising a visible top-level window also activates it.
BOOL WINAPI BringWindowToTop(HWND hWnd)
{
    return Place(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE, 0, 0);
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::CheckWindow(hWnd);
    if (!window)
    {
        return FALSE;
    }
    if (!lpRect)
    {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    // The stored frame is relative to the parent, so only its size is used directly and the
    // position comes from the screen origin.
    POINT const origin = emu::FrameOriginOnScreen(*window);
    *lpRect = RECT{origin.x, origin.y, origin.x + Width(window->frame), origin.y + Height(window->frame)};
    return TRUE;
}

// The result has its origin at the client corner, so right and bottom are simply the width and
// height.
BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::CheckWindow(hWnd);
    if (!window)
    {
        return FALSE;
    }
    if (!lpRect)
    {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    *lpRect = RECT{0, 0, Width(window->client), Height(window->client)};
    return TRUE;
}

namespace
{

// Finds the screen position of a client area's corner. Null and the desktop both stand for the
// screen itself, at (0, 0). The caller must hold the user lock.
bool ClientOrigin(HWND handle, POINT& origin)
{
    if (!handle || handle == emu::DesktopHandle())
    {
        origin = POINT{0, 0};
        return true;
    }
    emu::WindowPtr window = emu::CheckWindow(handle);
    if (!window)
    {
        return false;
    }
    origin = emu::ClientOriginOnScreen(*window);
    return true;
}

} // namespace

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    emu::Guard guard(emu::UserLock());
    POINT origin{};
    // Null is refused here, as ClientOrigin would accept it as the screen.
    if (!lpPoint || !hWnd || !ClientOrigin(hWnd, origin))
    {
        if (!hWnd)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        }
        return FALSE;
    }
    lpPoint->x += origin.x;
    lpPoint->y += origin.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    emu::Guard guard(emu::UserLock());
    POINT origin{};
    if (!lpPoint || !hWnd || !ClientOrigin(hWnd, origin))
    {
        if (!hWnd)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        }
        return FALSE;
    }
    lpPoint->x -= origin.x;
    lpPoint->y -= origin.y;
    return TRUE;
}

// Moves points from one client area to another through screen coordinates; a null handle means the
// screen on either side.
int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints)
{
    emu::Guard guard(emu::UserLock());
    POINT from{};
    POINT to{};
    if (!ClientOrigin(hWndFrom, from) || !ClientOrigin(hWndTo, to))
    {
        return 0;
    }
    // With origins at (100, 50) and (30, 20) the offset is (70, 30), so point (5, 5) becomes (75,
    // 35).
    int const dx = from.x - to.x;
    int const dy = from.y - to.y;
    for (UINT i = 0; lpPoints && i < cPoints; ++i)
    {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    // Two windows with the same origin give a result of 0, which is also the failure value.
    // Clearing the last error lets the caller tell them apart.
    SetLastError(ERROR_SUCCESS);
    // The horizontal offset goes in the low word and the vertical one in the high word, each cut
    // to 16 bits.
    return MAKELONG(WORD(dx), WORD(dy));
}

namespace
{

// Right and bottom edges lie outside, so 0 to 10 covers 0 through 9. Neighbours that touch never
// share a point, and an empty rectangle contains none.
bool Contains(RECT const& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The deepest visible window under a screen point, among `list` and their
// descendants; `enabledOnly` skips disabled windows and what they hold.
HWND Deepest(std::vector<HWND> const& list, POINT screen, POINT parentOrigin, bool enabledOnly)
{
    // The list runs from front to back, so the first window whose frame holds the point hides
    // those behind it and ends the search. A skipped window lets the search go on to the siblings
    // behind.
    for (HWND handle : list)
    {
        emu::WindowPtr window = emu::FindWindowObject(handle);
        if (!window || !(window->style & WS_VISIBLE) || (enabledOnly && (window->style & WS_DISABLED)))
        {
            continue;
        }
        RECT frame = window->frame;
        OffsetRect(&frame, parentOrigin.x, parentOrigin.y);
        if (!Contains(frame, screen))
        {
            continue;
        }
        // Children are stored relative to this client corner, so it becomes the parent origin for
        // the next level.
        POINT const origin{parentOrigin.x + window->client.left, parentOrigin.y + window->client.top};
        RECT client = window->client;
        OffsetRect(&client, parentOrigin.x, parentOrigin.y);
        // Children are searched only if the point is in the client area. A point on the border or
        // caption belongs to the window itself.
        if (Contains(client, screen))
        {
            if (HWND inner = Deepest(window->children, screen, origin, enabledOnly))
            {
                return inner;
            }
        }
        return handle;
    }
    return nullptr;
}

} // namespace

// The caller must hold the user lock. Disabled windows are found as well, and the search starts
// from the screen origin because top-level frames are in screen coordinates.
HWND emu::WindowAtLocked(POINT screen)
{
    return Deepest(TopLevelWindows(), screen, POINT{0, 0}, false);
}

HWND WINAPI WindowFromPoint(POINT Point)
{
    emu::Guard guard(emu::UserLock());
    return emu::WindowAtLocked(Point);
}

// Looks at direct children only, with the point in the parent's client coordinates. The parent
// itself is the answer when the point is in its client area but on no accepted child, and null
// when the point is outside.
HWND WINAPI ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::CheckWindow(hwnd);
    if (!window)
    {
        return nullptr;
    }
    if (!Contains(RECT{0, 0, Width(window->client), Height(window->client)}, pt))
    {
        return nullptr;
    }
    for (HWND handle : window->children)
    {
        emu::WindowPtr child = emu::FindWindowObject(handle);
        if (!child || ((flags & CWP_SKIPINVISIBLE) && !(child->style & WS_VISIBLE)) ||
            ((flags & CWP_SKIPDISABLED) && (child->style & WS_DISABLED)) ||
            ((flags & CWP_SKIPTRANSPARENT) && (child->exStyle & WS_EX_TRANSPARENT)))
        {
            continue;
        }
        if (Contains(child->frame, pt))
        {
            return handle;
        }
    }
    return hwnd;
}

HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT Point)
{
    return ChildWindowFromPointEx(hWndParent, Point, CWP_ALL);
}

BOOL WINAPI IsWindowVisible(HWND hWnd)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::FindWindowObject(hWnd);
    return window && emu::IsVisibleChain(*window);
}

BOOL WINAPI IsIconic(HWND hWnd)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::FindWindowObject(hWnd);
    return window && (window->style & WS_MINIMIZE);
}

BOOL WINAPI IsZoomed(HWND hWnd)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::FindWindowObject(hWnd);
    return window && (window->style & WS_MAXIMIZE);
}

// Translates a show command into a call to Place. State is copied under the lock first, and the
// decisions rest on that copy, because messages are sent along the way. Except for a bad handle or
// command, the return value tells whether the window was visible before, not whether the call
// succeeded.
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow)
{
    DWORD style = 0;
    RECT frame{};
    RECT normal{};
    bool child = false;
    {
        emu::Guard guard(emu::UserLock());
        emu::WindowPtr window = emu::CheckWindow(hWnd);
        if (!window)
        {
            return FALSE;
        }
        style = window->style;
        frame = window->frame;
        normal = window->normal;
        child = window->parent != nullptr;
    }
    BOOL const wasVisible = (style & WS_VISIBLE) != 0;
    bool const minimised = style & WS_MINIMIZE;
    bool const maximised = style & WS_MAXIMIZE;
    // Showing a child leaves it where it is among its siblings.
    UINT const noActivate = child ? SWP_NOACTIVATE | SWP_NOZORDER : 0;
    // Saves the frame only from the normal state. Minimising a maximised window therefore keeps
    // the earlier normal rectangle instead of replacing it with the maximised one.
    auto remember = [&]
    {
        if (!minimised && !maximised)
        {
            emu::Guard guard(emu::UserLock());
            if (emu::WindowPtr window = emu::FindWindowObject(hWnd))
            {
                window->normal = window->frame;
            }
        }
    };
    // Besides picking the flag, this sends WM_SHOWWINDOW when visibility is about to change, so
    // each command path should call it just once and before Place.
    auto showFlag = [&](bool show)
    {
        if (show != bool(wasVisible))
        {
            emu::Send(hWnd, WM_SHOWWINDOW, show, 0);
        }
        return show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    };
    switch (nCmdShow)
    {
    case SW_HIDE:
        if (wasVisible)
        {
            Place(hWnd, nullptr, 0, 0, 0, 0,
                  showFlag(false) | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, 0, 0);
        }
        return wasVisible;
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
    case SW_RESTORE:
    {
        // SW_SHOW and SW_SHOWNA are not listed, so they show a minimised or maximised window
        // without restoring it.
        bool const restore =
            (minimised || maximised) && (nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL ||
                                         nCmdShow == SW_SHOWDEFAULT || nCmdShow == SW_SHOWNOACTIVATE);
        UINT const activate = (nCmdShow == SW_SHOWNA || nCmdShow == SW_SHOWNOACTIVATE) ? SWP_NOACTIVATE : 0;
        UINT const flags = showFlag(true) | activate | noActivate;
        if (!restore)
        {
            // Only a visible window that is not to be activated needs nothing done.
            if (!wasVisible || !activate)
            {
                Place(hWnd, HWND_TOP, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE, 0, 0);
            }
            return wasVisible;
        }
        // Restoring goes back to the saved rectangle and clears both state bits in the same step,
        // so the client area is computed with normal borders.
        Place(hWnd, HWND_TOP, normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top,
              flags | SWP_FRAMECHANGED, 0, WS_MINIMIZE | WS_MAXIMIZE);
        return wasVisible;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
    {
        // Stopping here also keeps the window from being placed a second time.
        if (minimised)
        {
            return wasVisible;
        }
        remember();
        UINT flags = showFlag(true) | SWP_FRAMECHANGED | noActivate;
        if (nCmdShow != SW_SHOWMINIMIZED)
        {
            flags |= SWP_NOACTIVATE;
        }
        // A minimised child stays where it was in its parent, while a top-level window is moved to
        // the fixed minimised position.
        int const x = child ? frame.left : emu::minimisedPosition;
        int const y = child ? frame.top : emu::minimisedPosition;
        Place(hWnd, HWND_TOP, x, y, GetSystemMetrics(SM_CXMINIMIZED), GetSystemMetrics(SM_CYMINIMIZED), flags,
              WS_MINIMIZE, WS_MAXIMIZE);
        // Minimising gives the activation away, as the platform does.
        if (nCmdShow != SW_SHOWMINIMIZED && GetActiveWindow() == hWnd)
        {
            emu::WindowHidden(hWnd);
        }
        return wasVisible;
    }
    case SW_MAXIMIZE:
    {
        remember();
        RECT area = child ? RECT{} : emu::WorkArea();
        if (child)
        {
            emu::Guard guard(emu::UserLock());
            // GetAncestor takes the user lock again while it is held here, so that lock has to be
            // re-entrant.
            if (emu::WindowPtr parent = emu::FindWindowObject(GetAncestor(hWnd, GA_PARENT)))
            {
                area = RECT{0, 0, parent->client.right - parent->client.left,
                            parent->client.bottom - parent->client.top};
            }
        }
        // Removing WS_CAPTION also removes the border and dialog frame bits, so only a thick frame
        // still counts. Growing the area by that much pushes the frame past the edges: with a side
        // of 4, an 800 by 600 area becomes -4, -4 to 804, 604.
        RECT const insets = emu::FrameInsets(style & ~DWORD(WS_CAPTION), 0, false);
        InflateRect(&area, insets.left, insets.top);
        Place(hWnd, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
              showFlag(true) | SWP_FRAMECHANGED | noActivate, WS_MAXIMIZE, WS_MINIMIZE);
        return wasVisible;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

namespace
{

// ShowWindow reports earlier visibility, so success has to be decided by checking the handle
// beforehand.
BOOL ShowExisting(HWND window, int command)
{
    if (!IsWindow(window))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    ShowWindow(window, command);
    return TRUE;
}

} // namespace

BOOL WINAPI OpenIcon(HWND hWnd)
{
    return ShowExisting(hWnd, SW_SHOWNORMAL);
}

// Minimises the window and does not destroy it.
BOOL WINAPI CloseWindow(HWND hWnd)
{
    return ShowExisting(hWnd, SW_MINIMIZE);
}

BOOL WINAPI GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::CheckWindow(hWnd);
    if (!window)
    {
        return FALSE;
    }
    if (!lpwndpl)
    {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    bool const special = window->style & (WS_MINIMIZE | WS_MAXIMIZE);
    lpwndpl->flags = 0;
    // Minimised is tested first, so it wins if both state bits are set.
    lpwndpl->showCmd = (window->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (window->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                       : (window->style & WS_VISIBLE)  ? SW_SHOWNORMAL
                                                       : SW_HIDE;
    lpwndpl->ptMinPosition = POINT{-1, -1};
    lpwndpl->ptMaxPosition = POINT{-1, -1};
    // While minimised or maximised, the frame is not the normal place, so the saved rectangle is
    // reported instead.
    lpwndpl->rcNormalPosition = special ? window->normal : window->frame;
    return TRUE;
}

BOOL WINAPI SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl)
{
    if (!lpwndpl)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        emu::Guard guard(emu::UserLock());
        emu::WindowPtr window = emu::CheckWindow(hWnd);
        if (!window)
        {
            return FALSE;
        }
        // Storing the rectangle first lets a minimised or maximised window use it when it is next
        // restored, perhaps by the ShowWindow call below.
        window->normal = lpwndpl->rcNormalPosition;
    }
    RECT const& r = lpwndpl->rcNormalPosition;
    // A window in the normal state moves at once. This must come before ShowWindow, which saves
    // the current frame as the normal one when it minimises or maximises.
    if (!IsIconic(hWnd) && !IsZoomed(hWnd))
    {
        SetWindowPos(hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(hWnd, int(lpwndpl->showCmd));
    return TRUE;
}
