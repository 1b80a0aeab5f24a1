/*
 * Keeps each window's pending repaint as a flag, one rectangle and an erase flag, and turns them
 * into WM_PAINT. Invalidating grows the rectangle and wakes the queue of the window's thread;
 * TakePaintMessage then searches the window tree, while UpdateWindow and RedrawWindow can send the
 * message directly. Finding an update does not clear it: the window is found again until it is
 * validated. Window state is used under the user lock, which the helpers expect to be held
 * already.
 */
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"

namespace
{

RECT ClientBox(emu::Window const& window)
{
    return RECT{0, 0, window.client.right - window.client.left, window.client.bottom - window.client.top};
}

// Update areas are kept as one bounding rectangle: callers only ask whether
// a window needs painting and where, never for the exact region.
void Invalidate(emu::Window& window, RECT const* area, bool erase)
{
    // The area is cut to the client box: in a 200 by 100 client, 150,50,300,300 becomes
    // 150,50,200,100. An area wholly outside changes nothing, not even the erase flag.
    RECT box = ClientBox(window);
    if (area && !IntersectRect(&box, &box, area))
    {
        return;
    }
    if (IsRectEmpty(&box))
    {
        return;
    }
    if (window.hasUpdate)
    {
        // The union also covers the gap between areas: 0,0,10,10 and 90,90,100,100 become
        // 0,0,100,100.
        UnionRect(&window.update, &window.update, &box);
    }
    else
    {
        window.update = box;
        window.hasUpdate = true;
    }
    // Once asked for, erasing stays pending until the update is validated.
    window.erase = window.erase || erase;
    if (emu::QueuePtr queue = emu::QueueOf(window.thread))
    {
        emu::WakeQueue(*queue);
    }
}

// Marks the window and all its descendants in full, each by its own client box.
void InvalidateAll(emu::Window& window)
{
    Invalidate(window, nullptr, true);
    for (HWND child : window.children)
    {
        if (emu::WindowPtr object = emu::FindWindowObject(child))
        {
            InvalidateAll(*object);
        }
    }
}

void Validate(emu::Window& window, RECT const* area)
{
    RECT covered{};
    // With a single rectangle a part cannot be taken out, so only an area covering the whole
    // update clears it. With 0,0,100,100 pending, validating 0,0,100,50 leaves everything pending;
    // a null area clears it outright.
    if (!area || (IntersectRect(&covered, area, &window.update) && EqualRect(&covered, &window.update)))
    {
        window.hasUpdate = false;
        window.erase = false;
        window.update = RECT{};
    }
}

// Searches depth first, a window before its children. A hidden window hides its whole subtree, but
// one of another thread is still searched, since its children may belong to this thread.
bool FindPaint(std::vector<HWND> const& list, DWORD thread, HWND filter, MSG& msg)
{
    for (HWND handle : list)
    {
        emu::WindowPtr window = emu::FindWindowObject(handle);
        if (!window || !(window->style & WS_VISIBLE))
        {
            continue;
        }
        if (window->thread == thread && window->hasUpdate && (!filter || emu::MatchesFilter(handle, filter)))
        {
            // Only these two fields are filled in; the rest of msg is left as the caller had it.
            msg.hwnd = handle;
            msg.message = WM_PAINT;
            return true;
        }
        if (FindPaint(window->children, thread, filter, msg))
        {
            return true;
        }
    }
    return false;
}

} // namespace

void emu::InvalidateTree(HWND handle)
{
    Guard guard(UserLock());
    if (WindowPtr window = FindWindowObject(handle))
    {
        InvalidateAll(*window);
    }
}

// The caller holds the user lock, as no guard is taken here.
bool emu::TakePaintMessage(Queue const& queue, HWND filter, MSG& msg)
{
    return FindPaint(TopLevelWindows(), queue.thread, filter, msg);
}

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    emu::Guard guard(emu::UserLock());
    // Without a window everything is marked in full and for erasing; lpRect and bErase play no
    // part.
    if (!hWnd)
    {
        for (HWND handle : emu::TopLevelWindows())
        {
            if (emu::WindowPtr window = emu::FindWindowObject(handle))
            {
                InvalidateAll(*window);
            }
        }
        return TRUE;
    }
    emu::WindowPtr window = emu::CheckWindow(hWnd);
    if (!window)
    {
        return FALSE;
    }
    Invalidate(*window, lpRect, bErase);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::CheckWindow(hWnd);
    if (!window)
    {
        return FALSE;
    }
    Validate(*window, lpRect);
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::CheckWindow(hWnd);
    if (!window)
    {
        return FALSE;
    }
    if (lpRect)
    {
        *lpRect = window->hasUpdate ? window->update : RECT{};
    }
    return window->hasUpdate;
}

BOOL WINAPI UpdateWindow(HWND hWnd)
{
    // The decision is made under the lock and the message sent after its scope ends, so this guard
    // is not held while the window procedure runs.
    bool paint = false;
    {
        emu::Guard guard(emu::UserLock());
        emu::WindowPtr window = emu::CheckWindow(hWnd);
        if (!window)
        {
            return FALSE;
        }
        paint = window->hasUpdate && emu::IsVisibleChain(*window);
    }
    if (paint)
    {
        emu::Send(hWnd, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN, UINT flags)
{
    std::vector<HWND> targets;
    {
        emu::Guard guard(emu::UserLock());
        emu::WindowPtr window = hWnd ? emu::CheckWindow(hWnd) : nullptr;
        if (hWnd && !window)
        {
            return FALSE;
        }
        // A stack of windows still to handle. A parent is taken off before its children are
        // pushed, so it also comes before them in targets.
        std::vector<emu::WindowPtr> work;
        if (window)
        {
            work.push_back(window);
        }
        else
        {
            for (HWND handle : emu::TopLevelWindows())
            {
                if (emu::WindowPtr top = emu::FindWindowObject(handle))
                {
                    work.push_back(top);
                }
            }
        }
        while (!work.empty())
        {
            emu::WindowPtr next = work.back();
            work.pop_back();
            // Only the window named by the caller takes lprcUpdate; children are handled in full.
            // Without a named window this is false throughout, so the rectangle is ignored.
            bool const first = next == window;
            RECT const* area = first ? lprcUpdate : nullptr;
            if (flags & RDW_INVALIDATE)
            {
                Invalidate(*next, area, flags & RDW_ERASE);
            }
            if (flags & RDW_VALIDATE)
            {
                Validate(*next, area);
            }
            targets.push_back(next->handle);
            if ((flags & RDW_ALLCHILDREN) || !window)
            {
                for (HWND child : next->children)
                {
                    if (emu::WindowPtr object = emu::FindWindowObject(child))
                    {
                        work.push_back(object);
                    }
                }
            }
        }
    }
    if (flags & RDW_UPDATENOW)
    {
        // Sending can destroy windows further down the list, so handles were kept and UpdateWindow
        // checks each one again.
        for (HWND handle : targets)
        {
            UpdateWindow(handle);
        }
    }
    return TRUE;
}
