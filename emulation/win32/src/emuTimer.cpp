#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"
#include "emulation/win32_test.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace
{

// The virtual clock: tests move it, and a thread that waits with nothing but
// timers ahead moves it to the next one, so timed code runs without sleeping
// and in a fixed order. Written under the user lock.
ULONGLONG const clockStart = 10000;
std::atomic<ULONGLONG> clockNow{clockStart};
// Everything the clock was moved by, never reset: the performance counter
// adds it to the host's clock so that it follows both and never goes back.
std::atomic<ULONGLONG> clockAdvanced{0};

// Guarded by the user lock.
UINT_PTR nextThreadTimer = 0x1000;

HWND const threadOnly = reinterpret_cast<HWND>(LONG_PTR(-1));

bool TimerMatches(emu::Timer const& timer, HWND filter)
{
    if (filter == threadOnly)
    {
        return timer.window == nullptr;
    }
    return !filter || (timer.window && emu::MatchesFilter(timer.window, filter));
}

emu::QueuePtr QueueOfTimerWindow(HWND window)
{
    if (!window)
    {
        return emu::OwnQueue();
    }
    return emu::CheckOwnWindow(window) ? emu::OwnQueue() : nullptr;
}

} // namespace

ULONGLONG emu::Now()
{
    return clockNow.load();
}

void emu::AdvanceClockTo(ULONGLONG when)
{
    ULONGLONG const now = clockNow.load();
    if (when <= now)
    {
        return;
    }
    clockNow = when;
    clockAdvanced += when - now;
}

ULONGLONG emu::NextDue(Queue const& queue)
{
    ULONGLONG const now = Now();
    ULONGLONG next = 0;
    auto consider = [&](ULONGLONG due)
    {
        if (due > now && (next == 0 || due < next))
        {
            next = due;
        }
    };
    for (Timer const& timer : queue.timers)
    {
        consider(timer.due);
    }
    if (queue.tracking.window && (queue.tracking.flags & TME_HOVER))
    {
        consider(queue.tracking.hoverDue);
    }
    return next;
}

bool emu::TakeTimerMessage(Queue& queue, HWND filter, UINT, UINT, bool remove, MSG& msg)
{
    ULONGLONG const now = Now();
    Timer* chosen = nullptr;
    for (Timer& timer : queue.timers)
    {
        if (timer.due <= now && TimerMatches(timer, filter) && (!chosen || timer.due < chosen->due))
        {
            chosen = &timer;
        }
    }
    if (!chosen)
    {
        return false;
    }
    msg = MSG{chosen->window, WM_TIMER,      chosen->id, reinterpret_cast<LPARAM>(chosen->proc),
              DWORD(now),     CursorLocked()};
    // Ticks missed while nobody asked are not made up: one message, then a
    // full interval from now.
    if (remove)
    {
        chosen->due = now + chosen->elapse;
    }
    return true;
}

bool emu::IsTimerProc(Queue const& queue, HWND window, UINT_PTR id, LPARAM proc)
{
    return std::any_of(queue.timers.begin(), queue.timers.end(),
                       [&](Timer const& timer) {
                           return timer.window == window && timer.id == id &&
                                  reinterpret_cast<LPARAM>(timer.proc) == proc;
                       });
}

void emu::KillTimersOfWindow(HWND window)
{
    WindowPtr object = FindWindowObject(window);
    QueuePtr queue = object ? QueueOf(object->thread) : nullptr;
    if (queue)
    {
        std::erase_if(queue->timers, [&](Timer const& timer) { return timer.window == window; });
    }
}

void emu::ResetTimers()
{
    clockNow = clockStart;
}

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    if (emu::InjectedFailure("SetTimer"))
    {
        return 0;
    }
    emu::Guard guard(emu::UserLock());
    emu::QueuePtr queue = QueueOfTimerWindow(hWnd);
    if (!queue)
    {
        return 0;
    }
    UINT const elapse = std::clamp<UINT>(uElapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    ULONGLONG const due = emu::Now() + elapse;
    // A window's timer is known by its number; a thread timer by the number
    // the platform chose for it, and a new number is chosen for any other.
    for (emu::Timer& timer : queue->timers)
    {
        if (timer.window == hWnd && timer.id == nIDEvent && (hWnd || nIDEvent))
        {
            timer.elapse = elapse;
            timer.proc = lpTimerFunc;
            timer.due = due;
            return hWnd && nIDEvent == 0 ? 1 : nIDEvent;
        }
    }
    UINT_PTR const id = hWnd ? nIDEvent : nextThreadTimer++;
    queue->timers.push_back(emu::Timer{hWnd, id, elapse, lpTimerFunc, due});
    emu::WakeQueue(*queue);
    return hWnd && id == 0 ? 1 : id;
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    emu::Guard guard(emu::UserLock());
    emu::QueuePtr queue = QueueOfTimerWindow(hWnd);
    if (!queue)
    {
        return FALSE;
    }
    size_t const before = queue->timers.size();
    std::erase_if(queue->timers,
                  [&](emu::Timer const& timer) { return timer.window == hWnd && timer.id == uIDEvent; });
    if (queue->timers.size() == before)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI GetTickCount(void)
{
    return DWORD(emu::Now());
}

ULONGLONG WINAPI GetTickCount64(void)
{
    return emu::Now();
}

namespace
{

LONGLONG const counterFrequency = 10000000;

} // namespace

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount)
{
    if (emu::InjectedFailure("QueryPerformanceCounter"))
    {
        return FALSE;
    }
    if (!lpPerformanceCount)
    {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    auto const host = std::chrono::steady_clock::now().time_since_epoch();
    LONGLONG const ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(host).count() / 100;
    lpPerformanceCount->QuadPart = ticks + LONGLONG(clockAdvanced.load()) * (counterFrequency / 1000);
    return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency)
{
    if (emu::InjectedFailure("QueryPerformanceFrequency"))
    {
        return FALSE;
    }
    if (!lpFrequency)
    {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    lpFrequency->QuadPart = counterFrequency;
    return TRUE;
}

void emuAdvanceTime(DWORD milliseconds)
{
    emu::Guard guard(emu::UserLock());
    emu::AdvanceClockTo(emu::Now() + milliseconds);
    emu::WakeAllQueues();
}
