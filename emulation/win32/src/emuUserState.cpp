/*
 * Keeps the shared registry of the user32 emulation: one queue for each thread that has asked for
 * one, and the list of top-level windows. OwnQueue makes a thread's queue on first use and arms a
 * thread-local owner, which frees that thread's top-level windows and releases blocked senders
 * when the thread ends. Handles resolve through FindWindowObject, also at each step of the
 * coordinate, visibility and ancestor walks, so a walk stops at a window already freed.
 * FreeWindowLocked is the common end of a window, whether it is destroyed, loses its thread or is
 * swept away by ResetUser.
 */
#include "emulation/win32/src/emuHandles.h"
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"

#include <algorithm>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

// Guarded by the user lock: every live thread's queue, and the top-level
// windows in z-order (topmost first).
std::map<DWORD, emu::QueuePtr> queues;
std::vector<HWND> topLevel;

// Removes the thread's queue when it ends; its windows go with it, as on the
// platform, though without messages since the thread can no longer take them.
struct QueueOwner
{
    // Stays zero until OwnQueue makes a queue, so a thread that never had one ends without taking
    // the lock.
    DWORD thread = 0;
    ~QueueOwner()
    {
        if (thread == 0)
        {
            return;
        }
        // Forget is a separate method so that its guard is gone before FlushReleases runs.
        Forget();
        emu::FlushReleases();
    }

    void Forget()
    {
        emu::Guard guard(emu::UserLock());
        // A copy, because FreeWindowLocked erases from topLevel while this loop runs.
        std::vector<HWND> const all = topLevel;
        for (HWND handle : all)
        {
            if (emu::WindowPtr window = emu::FindWindowObject(handle); window && window->thread == thread)
            {
                emu::FreeWindowLocked(*window);
            }
        }
        // Nobody will answer these messages now. Marking them done lets their senders stop
        // waiting, with the result still at its initial 0; a sender whose own queue is gone needs
        // no wake.
        for (auto const& sent : queues[thread]->sent)
        {
            sent->done = true;
            if (emu::QueuePtr sender = emu::QueueOf(sent->sender))
            {
                emu::WakeQueue(*sender);
            }
        }
        queues.erase(thread);
    }
};

thread_local QueueOwner queueOwner;

} // namespace

// The mutex is not recursive: code that holds it must not call an API function that takes it
// again.
std::mutex& emu::UserLock()
{
    static std::mutex lock;
    return lock;
}

DWORD emu::CurrentThread()
{
    static thread_local DWORD const id = DWORD(syscall(SYS_gettid));
    return id;
}

DWORD WINAPI GetCurrentThreadId(void)
{
    return emu::CurrentThread();
}

DWORD WINAPI GetCurrentProcessId(void)
{
    return DWORD(getpid());
}

emu::WindowPtr emu::FindWindowObject(HWND handle)
{
    WindowPtr window = FindHandleOf<Window>(HandleKind::Window, handle);
    return window && !window->dead ? window : nullptr;
}

emu::WindowPtr emu::CheckWindow(HWND handle)
{
    WindowPtr window = FindWindowObject(handle);
    if (!window)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return window;
}

// On null the last error tells the cases apart: CheckWindow sets it for an unknown handle, this
// function for a window of another thread.
emu::WindowPtr emu::CheckOwnWindow(HWND handle)
{
    WindowPtr window = CheckWindow(handle);
    if (window && window->thread != CurrentThread())
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return window;
}

emu::QueuePtr emu::OwnQueue()
{
    DWORD const thread = CurrentThread();
    auto found = queues.find(thread);
    if (found != queues.end())
    {
        return found->second;
    }
    auto queue = std::make_shared<Queue>();
    queue->thread = thread;
    queues[thread] = queue;
    // Arms the thread's QueueOwner; without this the queue would stay in the map after the thread
    // ends.
    queueOwner.thread = thread;
    return queue;
}

emu::QueuePtr emu::QueueOf(DWORD thread)
{
    auto const found = queues.find(thread);
    return found == queues.end() ? nullptr : found->second;
}

std::vector<HWND>& emu::TopLevelWindows()
{
    return topLevel;
}

std::vector<HWND>& emu::SiblingsOf(Window const& window)
{
    if (window.parent)
    {
        if (WindowPtr parent = FindWindowObject(window.parent))
        {
            return parent->children;
        }
    }
    return topLevel;
}

void emu::WakeQueue(Queue& queue)
{
    queue.wake.notify_all();
}

std::vector<DWORD> emu::QueueThreads()
{
    std::vector<DWORD> threads;
    for (auto const& [thread, queue] : queues)
    {
        threads.push_back(thread);
    }
    return threads;
}

void emu::WakeAllQueues()
{
    for (auto& [thread, queue] : queues)
    {
        queue->wake.notify_all();
    }
}

namespace
{

// Adds the client origin of each ancestor, since a child's rectangles are relative to its parent's
// client area. A child at (10, 20) in a top-level window whose client area starts at (100, 150)
// comes out at (110, 170).
POINT OnScreen(emu::Window const& window, POINT origin)
{
    for (emu::WindowPtr parent = emu::FindWindowObject(window.parent); parent;
         parent = emu::FindWindowObject(parent->parent))
    {
        origin.x += parent->client.left;
        origin.y += parent->client.top;
    }
    return origin;
}

} // namespace

POINT emu::ClientOriginOnScreen(Window const& window)
{
    return OnScreen(window, POINT{window.client.left, window.client.top});
}

POINT emu::FrameOriginOnScreen(Window const& window)
{
    return OnScreen(window, POINT{window.frame.left, window.frame.top});
}

bool emu::IsVisibleChain(Window const& window)
{
    if (!(window.style & WS_VISIBLE))
    {
        return false;
    }
    for (WindowPtr parent = FindWindowObject(window.parent); parent;
         parent = FindWindowObject(parent->parent))
    {
        if (!(parent->style & WS_VISIBLE))
        {
            return false;
        }
    }
    return true;
}

HWND emu::TopLevelOf(HWND handle)
{
    WindowPtr window = FindWindowObject(handle);
    while (window && window->parent)
    {
        WindowPtr parent = FindWindowObject(window->parent);
        if (!parent)
        {
            break;
        }
        window = parent;
    }
    return window ? window->handle : nullptr;
}

// Descendants go first, while their parent can still be found, so that SiblingsOf gives each one
// the parent's list. No messages are sent; callers that owe WM_DESTROY or WM_NCDESTROY send them
// beforehand.
void emu::FreeWindowLocked(Window& window)
{
    if (window.dead)
    {
        return;
    }
    std::vector<HWND> const children = window.children;
    for (HWND child : children)
    {
        if (WindowPtr object = FindWindowObject(child))
        {
            FreeWindowLocked(*object);
        }
    }
    std::vector<HWND>& siblings = SiblingsOf(window);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle), siblings.end());
    KillTimersOfWindow(window.handle);
    ReleaseDropTarget(window);
    // Looks through every queue, not just that of the window's thread, so that no thread keeps a
    // handle to a freed window.
    for (auto& [thread, queue] : queues)
    {
        for (HWND* slot : {&queue->active, &queue->focus, &queue->capture, &queue->tracking.window})
        {
            if (*slot == window.handle)
            {
                *slot = nullptr;
            }
        }
    }
    if (window.cls)
    {
        --window.cls->windows;
    }
    // Other holders of a WindowPtr keep the object alive; this flag tells them that the window is
    // gone.
    window.dead = true;
    RemoveHandle(reinterpret_cast<uintptr_t>(window.handle));
}

// Queues are emptied but stay in the map, because each thread's QueueOwner looks its queue up
// again when the thread ends.
void emu::ResetUser()
{
    {
        Guard guard(UserLock());
        std::vector<HWND> const all = topLevel;
        for (HWND handle : all)
        {
            if (WindowPtr window = FindWindowObject(handle))
            {
                FreeWindowLocked(*window);
            }
        }
        topLevel.clear();
        for (auto& [thread, queue] : queues)
        {
            queue->posted.clear();
            queue->input.clear();
            for (auto const& sent : queue->sent)
            {
                sent->done = true;
            }
            queue->sent.clear();
            queue->timers.clear();
            queue->quit = false;
            queue->quitCode = 0;
            queue->active = queue->focus = queue->capture = nullptr;
            queue->tracking = MouseTracking{};
            queue->last = MSG{};
            queue->wake.notify_all();
        }
        ResetClasses();
        ResetFocus();
        ResetInput();
        ResetTimers();
        ResetMonitorsLocked();
    }
    ResetBeeps();
    FlushReleases();
}

void emu::ResetUserState()
{
    ResetUser();
}
