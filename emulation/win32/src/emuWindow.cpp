/*
 * Creates and destroys windows, with the messages that go with each. Both directions work in short
 * locked steps with sends in between, and since a window procedure may destroy windows during a
 * send, the code looks handles up again or checks `dead` afterwards. Creation links the window
 * into its parent's list or the top-level list before the first message, so the procedure can
 * already use the handle. Destruction keeps the window findable until WM_NCDESTROY has been
 * handled, and only then frees it.
 */
#include "emulation/win32/src/emuHandles.h"
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <strings.h>

namespace
{

// Top-level windows made without a place start here, each a step further.
int const defaultOrigin = 64;
int const defaultStep = 24;
int const defaultWidth = 640;
int const defaultHeight = 480;
// Counts the windows placed by default; changed under the user lock.
int defaultCount = 0;

// WS_EX_WINDOWEDGE follows from the frame styles, whatever the caller passed. WS_CAPTION contains
// WS_DLGFRAME, so a window with a caption gets the edge.
DWORD EdgeStyle(DWORD style, DWORD exStyle)
{
    if ((exStyle & WS_EX_DLGMODALFRAME) || (style & (WS_THICKFRAME | WS_DLGFRAME)))
    {
        return exStyle | WS_EX_WINDOWEDGE;
    }
    return exStyle & ~DWORD(WS_EX_WINDOWEDGE);
}

// Sends WM_DESTROY to the window and then to its descendants, parents first.
void SendDestroy(HWND handle)
{
    emu::Send(handle, WM_DESTROY, 0, 0);
    // Read only after the send, since the procedure may have destroyed or added children in
    // WM_DESTROY. The copy lets the recursion run without the lock.
    std::vector<HWND> children;
    {
        emu::Guard guard(emu::UserLock());
        if (emu::WindowPtr window = emu::FindWindowObject(handle))
        {
            children = window->children;
        }
    }
    for (HWND child : children)
    {
        SendDestroy(child);
    }
}

// WM_NCDESTROY goes to the descendants before their parent.
void SendNcDestroy(HWND handle)
{
    std::vector<HWND> children;
    {
        emu::Guard guard(emu::UserLock());
        if (emu::WindowPtr window = emu::FindWindowObject(handle))
        {
            children = window->children;
        }
    }
    for (HWND child : children)
    {
        SendNcDestroy(child);
    }
    emu::Send(handle, WM_NCDESTROY, 0, 0);
}

// Tells only the direct parent. The low word of wParam is the event and the high word the child's
// id: WM_CREATE (1) from a child with id 7 gives 0x00070001. The values are copied out under the
// lock and sent after it.
void NotifyParent(HWND handle, UINT event)
{
    HWND parent = nullptr;
    LONG_PTR id = 0;
    {
        emu::Guard guard(emu::UserLock());
        emu::WindowPtr window = emu::FindWindowObject(handle);
        if (!window || !window->parent || (window->exStyle & WS_EX_NOPARENTNOTIFY))
        {
            return;
        }
        parent = window->parent;
        id = window->id;
    }
    emu::Send(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, WORD(id)), reinterpret_cast<LPARAM>(handle));
}

// Frees a window whose creation failed, after its WM_NCDESTROY.
void AbandonWindow(HWND handle)
{
    emu::Send(handle, WM_NCDESTROY, 0, 0);
    {
        emu::Guard guard(emu::UserLock());
        if (emu::WindowPtr window = emu::FindWindowObject(handle))
        {
            emu::FreeWindowLocked(*window);
        }
    }
    emu::FlushReleases();
}

} // namespace

bool emu::IsDesktop(HWND handle)
{
    return handle && handle == DesktopHandle();
}

// A topmost window goes to the front; another goes behind the leading run of topmost ones. With A
// and B topmost and C not, a new ordinary window lands between B and C.
void emu::InsertTopLevel(std::vector<HWND>& list, Window const& window)
{
    // Topmost windows stay above the others.
    auto at = list.begin();
    if (!(window.exStyle & WS_EX_TOPMOST))
    {
        while (at != list.end())
        {
            emu::WindowPtr other = emu::FindWindowObject(*at);
            if (!other || !(other->exStyle & WS_EX_TOPMOST))
            {
                break;
            }
            ++at;
        }
    }
    list.insert(at, window.handle);
}

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X,
                            int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam)
{
    if (emu::InjectedFailure("CreateWindowExA"))
    {
        return nullptr;
    }
    emu::RegisterSystemClasses();
    auto window = std::make_shared<emu::Window>();
    bool const visible = dwStyle & WS_VISIBLE;
    {
        emu::Guard guard(emu::UserLock());
        std::shared_ptr<emu::WindowClass> cls = emu::FindClassLocked(lpClassName);
        if (!cls)
        {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        // Both stand for having no parent, so the window becomes an ordinary top-level one without
        // an owner.
        if (emu::IsDesktop(hWndParent) || hWndParent == HWND_MESSAGE)
        {
            hWndParent = nullptr;
        }
        emu::WindowPtr parent = hWndParent ? emu::CheckWindow(hWndParent) : nullptr;
        if (hWndParent && !parent)
        {
            return nullptr;
        }
        bool const child = dwStyle & WS_CHILD;
        if (child && !parent)
        {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        // Called for its effect: the thread needs a queue to receive messages, and its QueueOwner
        // to free the window if the thread ends first.
        emu::OwnQueue();
        window->thread = emu::CurrentThread();
        window->cls = cls;
        window->proc = cls->proc;
        // Made hidden whatever the caller asked; ShowWindow at the end makes it visible once the
        // creation messages are through.
        window->style = dwStyle & ~DWORD(WS_VISIBLE);
        if (!child)
        {
            window->style |= WS_CLIPSIBLINGS;
            if (!(dwStyle & WS_POPUP))
            {
                window->style |= WS_CAPTION;
            }
        }
        // Must follow the additions above, since an added WS_CAPTION decides the edge.
        window->exStyle = EdgeStyle(window->style, dwExStyle);
        window->instance = hInstance;
        // The menu argument is the control id for a child and a real menu for a top-level window.
        window->id = child ? reinterpret_cast<LONG_PTR>(hMenu) : 0;
        window->menu = child ? nullptr : hMenu;
        window->extra.assign(size_t(cls->windowExtraBytes), 0);
        if (child)
        {
            window->parent = parent->handle;
        }
        else if (parent)
        {
            // Owners are top-level windows, so a child given as parent is replaced by its
            // top-level ancestor.
            window->owner = emu::TopLevelOf(parent->handle);
        }

        bool const overlapped = !child && !(dwStyle & WS_POPUP);
        if (X == CW_USEDEFAULT)
        {
            if (overlapped)
            {
                // Cascades in eight steps: 64, 88, 112 and so on to 232, then 64 again. The
                // default in X also overrides Y.
                X = Y = defaultOrigin + defaultStep * (defaultCount++ % 8);
            }
            else
            {
                X = Y = 0;
            }
        }
        // The default in the width decides for both sizes; the height passed is then ignored.
        if (nWidth == CW_USEDEFAULT)
        {
            nWidth = overlapped ? defaultWidth : 0;
            nHeight = overlapped ? defaultHeight : 0;
        }
        nWidth = std::max(nWidth, 0);
        nHeight = std::max(nHeight, 0);
        window->frame = RECT{X, Y, X + nWidth, Y + nHeight};
        // Until WM_NCCALCSIZE is answered the client area equals the frame, so early messages find
        // a usable rectangle.
        window->client = window->frame;
        window->normal = window->frame;
        window->handle = reinterpret_cast<HWND>(emu::AddHandle(emu::HandleKind::Window, window));
        if (child)
        {
            // Lists run topmost first, so a new child starts below its siblings.
            parent->children.push_back(window->handle);
        }
        else
        {
            emu::InsertTopLevel(emu::TopLevelWindows(), *window);
        }
        ++cls->windows;
    }
    HWND const handle = window->handle;
    // Built after the defaults are resolved, so WM_NCCREATE and WM_CREATE see the real position,
    // size and parent. The style is the caller's own, WS_VISIBLE included.
    CREATESTRUCTA cs{lpParam, hInstance, hMenu,         hWndParent,   nHeight,     nWidth,
                     Y,       X,         LONG(dwStyle), lpWindowName, lpClassName, dwExStyle};

    if (!(dwStyle & WS_CHILD) && (dwStyle & (WS_THICKFRAME | WS_CAPTION)))
    {
        MINMAXINFO info{};
        RECT const screen = emu::ScreenRect();
        info.ptMaxSize = POINT{screen.right, screen.bottom};
        info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        emu::Send(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    }
    // A refusal here gets WM_NCDESTROY but no WM_DESTROY, unlike a -1 from WM_CREATE, which goes
    // through DestroyWindow.
    if (!emu::Send(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)))
    {
        AbandonWindow(handle);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RECT client = window->frame;
    emu::Send(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    {
        emu::Guard guard(emu::UserLock());
        if (!window->dead)
        {
            window->client = client;
        }
    }
    if (emu::Send(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1)
    {
        DestroyWindow(handle);
        // Set after DestroyWindow, whose messages could change the last error.
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!IsWindow(handle))
    {
        return nullptr;
    }
    RECT local{};
    GetClientRect(handle, &local);
    emu::Send(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(local.right, local.bottom));
    emu::Send(handle, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
    NotifyParent(handle, WM_CREATE);
    if (visible && IsWindow(handle))
    {
        ShowWindow(handle, SW_SHOW);
    }
    return IsWindow(handle) ? handle : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hWnd)
{
    std::vector<HWND> owned;
    bool visible = false;
    {
        emu::Guard guard(emu::UserLock());
        emu::WindowPtr window = emu::CheckWindow(hWnd);
        if (!window)
        {
            return FALSE;
        }
        if (emu::IsDesktop(hWnd) || window->thread != emu::CurrentThread())
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A second call, for example from the window's own WM_DESTROY handler, succeeds at once
        // and does not start the sequence again.
        if (window->destroying)
        {
            return TRUE;
        }
        window->destroying = true;
        visible = window->style & WS_VISIBLE;
        // Owned windows go down with their owner. They are gathered first because destroying them
        // changes this list and needs the lock free.
        for (HWND other : emu::TopLevelWindows())
        {
            emu::WindowPtr candidate = emu::FindWindowObject(other);
            if (candidate && candidate->owner == hWnd)
            {
                owned.push_back(other);
            }
        }
    }
    for (HWND other : owned)
    {
        DestroyWindow(other);
    }
    // Sent while the child still exists and before it is hidden, so the parent can still query it.
    NotifyParent(hWnd, WM_DESTROY);
    if (visible)
    {
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    emu::WindowHidden(hWnd);
    SendDestroy(hWnd);
    SendNcDestroy(hWnd);
    {
        emu::Guard guard(emu::UserLock());
        // Looked up again, as the handlers may have freed it already. Freeing it takes its
        // remaining descendants too.
        if (emu::WindowPtr window = emu::FindWindowObject(hWnd))
        {
            emu::FreeWindowLocked(*window);
        }
    }
    emu::FlushReleases();
    return TRUE;
}
