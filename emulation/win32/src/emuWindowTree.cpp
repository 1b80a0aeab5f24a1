/*
 * Answers questions about parents, owners and siblings, moves windows between parents, and finds
 * or enumerates them. Child windows are listed in their parent and top-level ones in a shared
 * list, both from front to back. A top-level window has a null parent in storage, which several
 * calls report as the desktop. Tree reads and changes happen under the user lock, but enumeration
 * callbacks run on copied handle lists after it is released.
 */
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

BOOL WINAPI IsWindow(HWND hWnd)
{
    emu::Guard guard(emu::UserLock());
    return emu::FindWindowObject(hWnd) != nullptr;
}

// Climbs from the window through its parents until one matches. The climb starts at the first
// parent, so a window is not its own child.
BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::FindWindowObject(hWnd);
    while (window && window->parent)
    {
        if (window->parent == hWndParent)
        {
            return TRUE;
        }
        window = emu::FindWindowObject(window->parent);
    }
    return FALSE;
}

HWND WINAPI GetParent(HWND hWnd)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::CheckWindow(hWnd);
    if (!window)
    {
        return nullptr;
    }
    if (window->parent)
    {
        return window->parent;
    }
    // A top-level popup reports its owner here, while other top-level windows report null.
    return (window->style & WS_POPUP) ? window->owner : nullptr;
}

// Returns the previous parent, with the desktop standing in for none, so null means failure. All
// checks come before the first change, and a refused call leaves the tree as it was.
HWND WINAPI SetParent(HWND hWndChild, HWND hWndNewParent)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::CheckWindow(hWndChild);
    if (!window)
    {
        return nullptr;
    }
    // Top-level windows are stored with a null parent, so the desktop is translated before
    // anything is compared or written.
    if (emu::IsDesktop(hWndNewParent))
    {
        hWndNewParent = nullptr;
    }
    emu::WindowPtr parent = hWndNewParent ? emu::CheckWindow(hWndNewParent) : nullptr;
    if (hWndNewParent && !parent)
    {
        return nullptr;
    }
    // Refuses to form a loop. If A holds B, putting A into B climbs from B to A and stops; putting
    // a window into itself fails at the first step.
    for (emu::WindowPtr up = parent; up; up = emu::FindWindowObject(up->parent))
    {
        if (up->handle == hWndChild)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    }
    HWND const old = window->parent ? window->parent : emu::DesktopHandle();
    // The old list must be fetched while the window still names its old parent.
    std::vector<HWND>& siblings = emu::SiblingsOf(*window);
    std::erase(siblings, hWndChild);
    window->parent = hWndNewParent;
    if (parent)
    {
        // A child has no owner, and it enters at the front, above its new siblings.
        window->owner = nullptr;
        parent->children.insert(parent->children.begin(), hWndChild);
    }
    else
    {
        emu::InsertTopLevel(emu::TopLevelWindows(), *window);
    }
    return old;
}

HWND WINAPI GetAncestor(HWND hwnd, UINT gaFlags)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::CheckWindow(hwnd);
    if (!window || emu::IsDesktop(hwnd))
    {
        return nullptr;
    }
    switch (gaFlags)
    {
    case GA_PARENT:
        return window->parent ? window->parent : emu::DesktopHandle();
    case GA_ROOT:
        return emu::TopLevelOf(hwnd);
    case GA_ROOTOWNER:
    {
        // Follows owners up from the top-level window: a dialog owned by a popup that the main
        // window owns leads to the main window. An owner that no longer exists ends the climb at
        // the last live window.
        emu::WindowPtr root = emu::FindWindowObject(emu::TopLevelOf(hwnd));
        while (root && root->owner)
        {
            emu::WindowPtr owner = emu::FindWindowObject(root->owner);
            if (!owner)
            {
                break;
            }
            root = owner;
        }
        return root ? root->handle : nullptr;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::CheckWindow(hWnd);
    if (!window)
    {
        return nullptr;
    }
    // The desktop has no siblings to search, so it is answered separately, with the top-level
    // windows as its children.
    if (emu::IsDesktop(hWnd))
    {
        std::vector<HWND> const& top = emu::TopLevelWindows();
        return uCmd == GW_CHILD && !top.empty() ? top.front() : nullptr;
    }
    std::vector<HWND> const& siblings = emu::SiblingsOf(*window);
    auto const at = std::find(siblings.begin(), siblings.end(), hWnd);
    switch (uCmd)
    {
    case GW_CHILD:
        return window->children.empty() ? nullptr : window->children.front();
    case GW_HWNDFIRST:
        return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST:
        return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT:
        // The end test comes first because stepping past the end iterator is not allowed; a window
        // missing from its list has no neighbours.
        return at == siblings.end() || at + 1 == siblings.end() ? nullptr : *(at + 1);
    case GW_HWNDPREV:
        return at == siblings.end() || at == siblings.begin() ? nullptr : *(at - 1);
    case GW_OWNER:
        return window->owner;
    case GW_ENABLEDPOPUP:
        return nullptr;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

// Null means the desktop, which gives the frontmost top-level window.
HWND WINAPI GetTopWindow(HWND hWnd)
{
    return GetWindow(hWnd ? hWnd : GetDesktopWindow(), GW_CHILD);
}

HWND WINAPI GetDesktopWindow(void)
{
    emu::Guard guard(emu::UserLock());
    return emu::DesktopHandle();
}

// Searches direct children only, from front to back, so the frontmost one wins when several share
// an id.
HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::CheckWindow(hDlg);
    if (!window)
    {
        return nullptr;
    }
    for (HWND child : window->children)
    {
        emu::WindowPtr object = emu::FindWindowObject(child);
        if (object && int(object->id) == nIDDlgItem)
        {
            return child;
        }
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hWnd)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::CheckWindow(hWnd);
    // A window without a parent yields 0, the same value as for a bad handle.
    return window && window->parent ? int(window->id) : 0;
}

HMENU WINAPI GetMenu(HWND hWnd)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::CheckWindow(hWnd);
    return window && !(window->style & WS_CHILD) ? window->menu : nullptr;
}

namespace
{

// A null wanted text matches any title, while an empty one matches only an empty title. Case is
// ignored.
bool SameText(LPCSTR wanted, std::string const& have)
{
    return !wanted || strcasecmp(wanted, have.c_str()) == 0;
}

// Callbacks run on a snapshot, outside the lock, and may destroy windows.
BOOL Enumerate(std::vector<HWND> const& handles, WNDENUMPROC callback, LPARAM lParam)
{
    if (!callback)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (HWND handle : handles)
    {
        // An earlier callback may have destroyed this window, so it is checked again just before
        // its turn. A callback that returns zero ends the walk and makes the whole call return
        // FALSE.
        if (IsWindow(handle) && !callback(handle, lParam))
        {
            return FALSE;
        }
    }
    return TRUE;
}

// Lists each window before its own children: a parent holding B and D, with C inside B, gives B,
// C, D. The caller must hold the user lock.
void Descendants(emu::Window const& window, std::vector<HWND>& out)
{
    for (HWND child : window.children)
    {
        out.push_back(child);
        if (emu::WindowPtr object = emu::FindWindowObject(child))
        {
            Descendants(*object, out);
        }
    }
}

} // namespace

HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName)
{
    emu::Guard guard(emu::UserLock());
    std::shared_ptr<emu::WindowClass> cls = lpClassName ? emu::FindClassLocked(lpClassName) : nullptr;
    // An unknown class name is an error. Past this point, a null class can only mean that the
    // caller did not ask for one.
    if (lpClassName && !cls)
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    for (HWND handle : emu::TopLevelWindows())
    {
        emu::WindowPtr window = emu::FindWindowObject(handle);
        if (window && (!cls || window->cls == cls) && SameText(lpWindowName, window->text))
        {
            return handle;
        }
    }
    return nullptr;
}

BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    std::vector<HWND> handles;
    {
        emu::Guard guard(emu::UserLock());
        handles = emu::TopLevelWindows();
    }
    return Enumerate(handles, lpEnumFunc, lParam);
}

BOOL WINAPI EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    std::vector<HWND> handles;
    {
        emu::Guard guard(emu::UserLock());
        // Null or the desktop takes in the top-level windows and everything below them.
        if (!hWndParent || emu::IsDesktop(hWndParent))
        {
            for (HWND top : emu::TopLevelWindows())
            {
                handles.push_back(top);
                if (emu::WindowPtr window = emu::FindWindowObject(top))
                {
                    Descendants(*window, handles);
                }
            }
        }
        else if (emu::WindowPtr window = emu::CheckWindow(hWndParent))
        {
            Descendants(*window, handles);
        }
        else
        {
            return FALSE;
        }
    }
    return Enumerate(handles, lpEnumFunc, lParam);
}

// Filters the top-level windows by owning thread; their children are not listed.
BOOL WINAPI EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam)
{
    std::vector<HWND> handles;
    {
        emu::Guard guard(emu::UserLock());
        for (HWND top : emu::TopLevelWindows())
        {
            emu::WindowPtr window = emu::FindWindowObject(top);
            if (window && window->thread == dwThreadId)
            {
                handles.push_back(top);
            }
        }
    }
    return Enumerate(handles, lpfn, lParam);
}

// The thread comes from the window, but the process reported is the calling one for every window.
// The process id is optional, and 0 means a bad handle.
DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::CheckWindow(hWnd);
    if (!window)
    {
        return 0;
    }
    if (lpdwProcessId)
    {
        *lpdwProcessId = GetCurrentProcessId();
    }
    return window->thread;
}
