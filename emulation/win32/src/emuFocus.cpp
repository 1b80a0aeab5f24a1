/*
 * Keeps the keyboard focus, the active window, the mouse capture and hover and leave tracking for
 * each thread's queue, plus one foreground window for the whole process. State changes under the
 * user lock, but window messages are sent after it is released, because a handler may call back in
 * here and change the same state. Code that goes on after a send therefore looks windows and
 * queues up again. SetFocus activates the top-level window first if needed, ActivateWindow moves
 * the activation between windows, and Deactivate takes it away with no window to follow. Mouse
 * tracking posts its messages to the queue instead of sending them.
 */
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"
#include "emulation/win32_test.h"

#include <algorithm>

namespace
{

// Guarded by the user lock: the foreground window, null while another
// program (or none) is in front.
HWND foreground = nullptr;

// Used when a caller asks for HOVER_DEFAULT; in milliseconds, as dwHoverTime is.
DWORD const defaultHoverTime = 400;

bool Within(HWND window, HWND container)
{
    // A null window is inside nothing, so a queue without focus gives false.
    return window && (window == container || emu::MatchesFilter(window, container));
}

// The caller holds the user lock. The handles are returned as a copy, which stays usable after the
// lock is released.
std::vector<HWND> TopLevelOfThread(DWORD thread)
{
    std::vector<HWND> out;
    for (HWND handle : emu::TopLevelWindows())
    {
        emu::WindowPtr window = emu::FindWindowObject(handle);
        if (window && window->thread == thread)
        {
            out.push_back(handle);
        }
    }
    return out;
}

// Sends WM_ACTIVATEAPP to the top-level windows of one thread, from a list taken before the first
// handler runs.
void TellApplication(DWORD thread, BOOL active)
{
    std::vector<HWND> targets;
    {
        emu::Guard guard(emu::UserLock());
        targets = TopLevelOfThread(thread);
    }
    for (HWND target : targets)
    {
        emu::Send(target, WM_ACTIVATEAPP, active, 0);
    }
}

bool Activatable(emu::Window const& window)
{
    return (window.style & WS_VISIBLE) && !(window.style & (WS_DISABLED | WS_MINIMIZE)) &&
           !(window.exStyle & WS_EX_NOACTIVATE) && !window.destroying;
}

// Who takes the activation from a window that hides or goes: its owner, or
// else the next window of its thread down the z-order.
HWND Successor(emu::Window const& leaving)
{
    // An activatable owner wins wherever it stands in the z-order.
    if (emu::WindowPtr owner = emu::FindWindowObject(leaving.owner); owner && Activatable(*owner))
    {
        return owner->handle;
    }
    for (HWND handle : emu::TopLevelWindows())
    {
        emu::WindowPtr window = emu::FindWindowObject(handle);
        if (window && handle != leaving.handle && window->thread == leaving.thread && Activatable(*window))
        {
            return handle;
        }
    }
    return nullptr;
}

// Takes activation and focus from a thread. The capture goes too only if asked: switching to
// another program drops it, hiding the last window does not.
void Deactivate(DWORD thread, bool releaseCapture)
{
    HWND old = nullptr;
    HWND capture = nullptr;
    {
        emu::Guard guard(emu::UserLock());
        emu::QueuePtr queue = emu::QueueOf(thread);
        if (!queue)
        {
            return;
        }
        old = queue->active;
        queue->active = nullptr;
        // A foreground handle whose window is gone is cleared as well, while a live foreground
        // window other than `old` is left alone.
        if (foreground == old || !emu::FindWindowObject(foreground))
        {
            foreground = nullptr;
        }
        if (releaseCapture)
        {
            capture = queue->capture;
            queue->capture = nullptr;
        }
    }
    if (old)
    {
        emu::Send(old, WM_NCACTIVATE, FALSE, 0);
        emu::Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), 0);
    }
    TellApplication(thread, FALSE);
    if (capture)
    {
        emu::Send(capture, WM_CAPTURECHANGED, 0, 0);
    }
    // The focus is read only now, because the handlers of the messages above may have moved it.
    HWND focus = nullptr;
    {
        emu::Guard guard(emu::UserLock());
        if (emu::QueuePtr queue = emu::QueueOf(thread))
        {
            focus = queue->focus;
            // Cleared before WM_KILLFOCUS goes out, so a handler that calls GetFocus on this
            // thread already sees none.
            queue->focus = nullptr;
        }
    }
    if (focus)
    {
        emu::Send(focus, WM_KILLFOCUS, 0, 0);
    }
}

} // namespace

// Makes the top-level window above `handle` active and foreground. `how` is the WA_ value passed
// on in WM_ACTIVATE. The order is: state, z-order, messages to the old window, WM_ACTIVATEAPP,
// messages to the new window, then a last check of the focus.
void emu::ActivateWindow(HWND handle, WORD how)
{
    HWND top = nullptr;
    HWND old = nullptr;
    bool appWasActive = false;
    bool raise = false;
    DWORD thread = 0;
    {
        Guard guard(UserLock());
        top = TopLevelOf(handle);
        WindowPtr window = FindWindowObject(top);
        QueuePtr queue = window ? QueueOf(window->thread) : nullptr;
        if (!queue)
        {
            return;
        }
        thread = window->thread;
        // Must be read before `foreground` is overwritten: null here means that the application
        // was not in front and has to be told that it now is.
        appWasActive = foreground != nullptr;
        foreground = top;
        old = queue->active;
        // An already active window gets no messages, though it has become the foreground window
        // above.
        if (old == top)
        {
            return;
        }
        // Set before any message is sent, so a handler that activates the same window again
        // returns at the test above instead of recursing.
        queue->active = top;
        std::vector<HWND> const& list = TopLevelWindows();
        raise = !list.empty() && list.front() != top;
    }
    if (raise)
    {
        // SWP_NOACTIVATE keeps the raise from starting another activation.
        SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // Handlers run by the raise may have destroyed the old window.
    if (old && IsWindow(old))
    {
        Send(old, WM_NCACTIVATE, FALSE, 0);
        Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), reinterpret_cast<LPARAM>(top));
    }
    if (!appWasActive)
    {
        TellApplication(thread, TRUE);
    }
    Send(top, WM_NCACTIVATE, TRUE, 0);
    Send(top, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(top)), reinterpret_cast<LPARAM>(old));
    // A window that kept its activation to itself leaves the focus nowhere,
    // not on a window that is no longer active.
    HWND focus = nullptr;
    {
        Guard guard(UserLock());
        // The queue is looked up again and must still have `top` active; if a handler activated
        // another window, the focus is that activation's business.
        if (QueuePtr queue = QueueOf(thread); queue && queue->active == top && !Within(queue->focus, top))
        {
            focus = queue->focus;
            queue->focus = nullptr;
        }
    }
    if (focus)
    {
        Send(focus, WM_KILLFOCUS, 0, 0);
    }
}

// Moves focus and activation away from a window that is no longer shown. The focus goes first, to
// the parent if that is visible and otherwise nowhere; then the successor is activated, or the
// thread is deactivated if there is none.
void emu::WindowHidden(HWND handle)
{
    HWND focusParent = nullptr;
    bool moveFocus = false;
    bool wasActive = false;
    HWND successor = nullptr;
    DWORD thread = 0;
    {
        Guard guard(UserLock());
        WindowPtr window = FindWindowObject(handle);
        QueuePtr queue = window ? QueueOf(window->thread) : nullptr;
        if (!queue)
        {
            return;
        }
        thread = window->thread;
        if (Within(queue->focus, handle))
        {
            moveFocus = true;
            focusParent = window->parent;
        }
        wasActive = queue->active == handle;
        if (wasActive)
        {
            successor = Successor(*window);
        }
    }
    // SetFocus works on the calling thread's queue, so the focus is moved only when the window
    // belongs to this thread.
    if (moveFocus && thread == CurrentThread())
    {
        SetFocus(focusParent && IsWindowVisible(focusParent) ? focusParent : nullptr);
    }
    if (!wasActive)
    {
        return;
    }
    if (successor)
    {
        ActivateWindow(successor, WA_ACTIVE);
    }
    else
    {
        Deactivate(thread, false);
    }
}

HWND emu::GetForegroundWindowLocked()
{
    return foreground;
}

void emu::ResetFocus()
{
    foreground = nullptr;
}

HWND WINAPI GetFocus(void)
{
    emu::Guard guard(emu::UserLock());
    return emu::OwnQueue()->focus;
}

// Returns the focus from before the call. Null can mean a refused window or simply that nothing
// had the focus.
HWND WINAPI SetFocus(HWND hWnd)
{
    HWND prior = nullptr;
    HWND top = nullptr;
    bool activate = false;
    {
        emu::Guard guard(emu::UserLock());
        emu::QueuePtr queue = emu::OwnQueue();
        prior = queue->focus;
        if (hWnd)
        {
            if (!emu::CheckOwnWindow(hWnd))
            {
                return nullptr;
            }
            top = emu::TopLevelOf(hWnd);
            emu::WindowPtr root = emu::FindWindowObject(top);
            // No window inside a minimised top-level window can take the focus.
            if (root && (root->style & WS_MINIMIZE))
            {
                return nullptr;
            }
            activate = queue->active != top;
        }
    }
    // Activation comes before the focus change, and its messages can run any handler, so the queue
    // is read afresh afterwards.
    if (activate)
    {
        emu::ActivateWindow(top, WA_ACTIVE);
    }
    HWND old = nullptr;
    {
        emu::Guard guard(emu::UserLock());
        emu::QueuePtr queue = emu::OwnQueue();
        old = queue->focus;
        // A WM_ACTIVATE handler may already have put the focus on hWnd, or destroyed it. Either
        // way nothing is left to move, and no second WM_SETFOCUS is sent.
        if (old == hWnd || (hWnd && !emu::FindWindowObject(hWnd)))
        {
            return prior;
        }
        queue->focus = hWnd;
    }
    // `old` is the focus after the activation and may differ from `prior`, which is what the
    // caller gets back.
    if (old && IsWindow(old))
    {
        emu::Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    }
    if (hWnd)
    {
        emu::Send(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return prior;
}

HWND WINAPI GetActiveWindow(void)
{
    emu::Guard guard(emu::UserLock());
    return emu::OwnQueue()->active;
}

HWND WINAPI SetActiveWindow(HWND hWnd)
{
    HWND prior = nullptr;
    {
        emu::Guard guard(emu::UserLock());
        if (!emu::CheckOwnWindow(hWnd))
        {
            return nullptr;
        }
        // Read before the activation replaces it.
        prior = emu::OwnQueue()->active;
    }
    emu::ActivateWindow(hWnd, WA_ACTIVE);
    return prior;
}

HWND WINAPI GetForegroundWindow(void)
{
    emu::Guard guard(emu::UserLock());
    return foreground;
}

BOOL WINAPI SetForegroundWindow(HWND hWnd)
{
    if (!IsWindow(hWnd))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    emu::ActivateWindow(hWnd, WA_ACTIVE);
    return TRUE;
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable)
{
    bool wasDisabled = false;
    {
        emu::Guard guard(emu::UserLock());
        emu::WindowPtr window = emu::CheckWindow(hWnd);
        if (!window)
        {
            return FALSE;
        }
        wasDisabled = window->style & WS_DISABLED;
        // Different values mean that the window is already as asked: enabling with bEnable 1 while
        // wasDisabled is 0 changes nothing and sends no message.
        if (bool(bEnable) != wasDisabled)
        {
            return wasDisabled;
        }
        if (bEnable)
        {
            window->style &= ~DWORD(WS_DISABLED);
        }
    }
    if (!bEnable)
    {
        // Sent while the window still counts as enabled, so that it can end a drag or menu first.
        // The handler may destroy the window, hence the new lookup below.
        emu::Send(hWnd, WM_CANCELMODE, 0, 0);
        bool dropFocus = false;
        {
            emu::Guard guard(emu::UserLock());
            emu::WindowPtr window = emu::FindWindowObject(hWnd);
            if (!window)
            {
                return wasDisabled;
            }
            window->style |= WS_DISABLED;
            emu::QueuePtr queue = emu::QueueOf(window->thread);
            // SetFocus(nullptr) clears only the caller's queue, so the focus is dropped just for a
            // window of this thread.
            dropFocus = queue && window->thread == emu::CurrentThread() && Within(queue->focus, hWnd);
        }
        if (dropFocus)
        {
            SetFocus(nullptr);
        }
    }
    emu::Send(hWnd, WM_ENABLE, bEnable, 0);
    return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::CheckWindow(hWnd);
    return window && !(window->style & WS_DISABLED);
}

HWND WINAPI GetCapture(void)
{
    emu::Guard guard(emu::UserLock());
    return emu::OwnQueue()->capture;
}

HWND WINAPI SetCapture(HWND hWnd)
{
    // A null window releases the capture and still returns its former holder.
    if (!hWnd)
    {
        HWND const old = GetCapture();
        ReleaseCapture();
        return old;
    }
    HWND old = nullptr;
    {
        emu::Guard guard(emu::UserLock());
        if (!emu::CheckOwnWindow(hWnd))
        {
            return nullptr;
        }
        emu::QueuePtr queue = emu::OwnQueue();
        old = queue->capture;
        queue->capture = hWnd;
    }
    // Capturing again for the same window sends nothing.
    if (old && old != hWnd)
    {
        emu::Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    }
    return old;
}

BOOL WINAPI ReleaseCapture(void)
{
    HWND old = nullptr;
    {
        emu::Guard guard(emu::UserLock());
        emu::QueuePtr queue = emu::OwnQueue();
        old = queue->capture;
        // Cleared before the message, so a handler on this thread that asks for the capture finds
        // none.
        queue->capture = nullptr;
    }
    if (old)
    {
        emu::Send(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

namespace
{

// True when `window` itself is the one at the point and the point is in its client area; a child
// or another window on top makes it false. PtInRect leaves out the right and bottom edges: an
// origin of (100, 50) and a 200 by 100 client area cover x 100 to 299 and y 50 to 149.
bool OverClient(HWND window, POINT screen)
{
    if (emu::WindowAtLocked(screen) != window)
    {
        return false;
    }
    emu::WindowPtr object = emu::FindWindowObject(window);
    if (!object)
    {
        return false;
    }
    POINT const origin = emu::ClientOriginOnScreen(*object);
    RECT const client{origin.x, origin.y, origin.x + object->client.right - object->client.left,
                      origin.y + object->client.bottom - object->client.top};
    return PtInRect(&client, screen);
}

// A leave request is used up by one message. The message is built first because the window is
// cleared below, unless a hover request still needs it.
void PostLeave(emu::Queue& queue)
{
    emu::PostLocked(queue, MSG{queue.tracking.window, WM_MOUSELEAVE, 0, 0, 0, {}}, false);
    queue.tracking.flags &= ~DWORD(TME_LEAVE);
    if (!(queue.tracking.flags & TME_HOVER))
    {
        queue.tracking.window = nullptr;
    }
}

} // namespace

BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack)
{
    if (!lpEventTrack || lpEventTrack->cbSize != sizeof(TRACKMOUSEEVENT))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    emu::Guard guard(emu::UserLock());
    emu::QueuePtr queue = emu::OwnQueue();
    emu::MouseTracking& tracking = queue->tracking;
    DWORD const flags = lpEventTrack->dwFlags;
    if (flags & TME_QUERY)
    {
        // A query only reports, and it is answered before a cancel flag is considered.
        lpEventTrack->dwFlags = tracking.window ? tracking.flags : 0;
        lpEventTrack->hwndTrack = tracking.window;
        lpEventTrack->dwHoverTime = tracking.hoverTime;
        return TRUE;
    }
    DWORD const kinds = flags & (TME_HOVER | TME_LEAVE);
    if (flags & TME_CANCEL)
    {
        // A cancel for a window that is not being tracked changes nothing and still succeeds.
        if (tracking.window == lpEventTrack->hwndTrack)
        {
            tracking.flags &= ~kinds;
            if (!(tracking.flags & (TME_HOVER | TME_LEAVE)))
            {
                tracking.window = nullptr;
            }
        }
        return TRUE;
    }
    if (!emu::CheckWindow(lpEventTrack->hwndTrack))
    {
        return FALSE;
    }
    // A queue tracks one window at a time: naming another drops the earlier requests, while the
    // same window adds to them.
    if (tracking.window != lpEventTrack->hwndTrack)
    {
        tracking = emu::MouseTracking{};
        tracking.window = lpEventTrack->hwndTrack;
    }
    tracking.flags |= kinds;
    POINT const cursor = emu::CursorLocked();
    if (kinds & TME_HOVER)
    {
        tracking.hoverTime =
            lpEventTrack->dwHoverTime == HOVER_DEFAULT ? defaultHoverTime : lpEventTrack->dwHoverTime;
        // With Now() at 1000 and the default time the hover is due at 1400.
        tracking.hoverDue = emu::Now() + tracking.hoverTime;
        tracking.hoverOrigin = cursor;
    }
    // Asking to hear of a leave while the mouse is already elsewhere hears of
    // it at once.
    if ((kinds & TME_LEAVE) && !OverClient(tracking.window, cursor))
    {
        PostLeave(*queue);
    }
    return TRUE;
}

// Posts WM_MOUSEHOVER once the due time is reached and ends the hover request, so the caller has
// to ask again for another. If the window is gone, all tracking is dropped.
void emu::CheckHover(Queue& queue)
{
    MouseTracking& tracking = queue.tracking;
    if (!tracking.window || !(tracking.flags & TME_HOVER) || tracking.hoverDue > Now())
    {
        return;
    }
    WindowPtr window = FindWindowObject(tracking.window);
    if (!window)
    {
        tracking = MouseTracking{};
        return;
    }
    POINT const cursor = CursorLocked();
    POINT const origin = ClientOriginOnScreen(*window);
    // The position is relative to the client area: a cursor at (130, 70) over an origin of (100,
    // 50) gives (30, 20). The message copies the window handle before it may be cleared below.
    MSG msg{tracking.window, WM_MOUSEHOVER, 0, MAKELPARAM(cursor.x - origin.x, cursor.y - origin.y), 0, {}};
    tracking.flags &= ~DWORD(TME_HOVER);
    if (!(tracking.flags & TME_LEAVE))
    {
        tracking.window = nullptr;
    }
    PostLocked(queue, msg, false);
}

void emu::TrackMouseMoveLocked(Queue& queue, POINT screen)
{
    MouseTracking& tracking = queue.tracking;
    if (!tracking.window)
    {
        return;
    }
    if ((tracking.flags & TME_LEAVE) && !OverClient(tracking.window, screen))
    {
        PostLeave(queue);
        return;
    }
    // Small moves do not restart the hover. With a metric of 4 the slack is 2, so 2 pixels from
    // the origin keep the due time and 3 start it over from the new position.
    int const slack = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    if ((tracking.flags & TME_HOVER) && (std::abs(screen.x - tracking.hoverOrigin.x) > slack ||
                                         std::abs(screen.y - tracking.hoverOrigin.y) > slack))
    {
        tracking.hoverOrigin = screen;
        tracking.hoverDue = Now() + tracking.hoverTime;
    }
}

// Acts as if the user switched to another program: the foreground window's thread loses
// activation, capture and focus. If no live window is in front, only a stale handle is cleared and
// no message is sent.
void emuActivateOtherProgram()
{
    DWORD thread = 0;
    {
        emu::Guard guard(emu::UserLock());
        emu::WindowPtr window = emu::FindWindowObject(foreground);
        if (!window)
        {
            foreground = nullptr;
            return;
        }
        thread = window->thread;
    }
    Deactivate(thread, true);
}
