/*
 * Carries window messages between threads through one queue per thread. Posting appends to a queue
 * and returns, while sending to another thread's window queues a shared record and waits until the
 * owner has run it and stored the result. The retrieval calls run sent messages first and then
 * take one message in a fixed order, sleeping on the queue's condition when they may wait and
 * nothing is due. Queue state is guarded by the mutex from emu::UserLock(), which is released
 * before a window or timer procedure is called, since such a procedure may come back into these
 * functions.
 */
#include "emulation/win32/src/emuControls.h"
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"

#include <map>

namespace
{

// The platform refuses posts beyond this many waiting messages.
size_t const postLimit = 10000;

// As a filter this selects only messages that carry no window, while a null filter selects
// messages with and without one.
HWND const threadOnly = reinterpret_cast<HWND>(LONG_PTR(-1));

// Both limits are inclusive, and 0 with 0 means no limit at all. A pair such as low 5 and high 0
// lets nothing through, because only the double zero is special.
bool InRange(UINT message, UINT low, UINT high)
{
    return (low == 0 && high == 0) || (message >= low && message <= high);
}

bool Matches(MSG const& msg, HWND filter, UINT low, UINT high)
{
    if (!InRange(msg.message, low, high))
    {
        return false;
    }
    // Tested before the walk up the parents, because this value is a marker and not the handle of
    // a window.
    if (filter == threadOnly)
    {
        return msg.hwnd == nullptr;
    }
    return !filter || emu::MatchesFilter(msg.hwnd, filter);
}

// Scans from the oldest message, so order is kept among those that match, and skipped messages
// stay where they are. `out` is written only on success. The caller holds the user lock.
bool TakeFrom(std::deque<MSG>& list, HWND filter, UINT low, UINT high, bool remove, MSG& out)
{
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if (Matches(*it, filter, low, high))
        {
            out = *it;
            if (remove)
            {
                // Erasing invalidates `it`, which is fine only because the function returns
                // without advancing it.
                list.erase(it);
            }
            return true;
        }
    }
    return false;
}

// The platform's order: posted messages, the quit request, input, paint, timers.
bool Retrieve(emu::Queue& queue, HWND filter, UINT low, UINT high, bool remove, MSG& out, bool& input)
{
    // Tells the caller that the message came from the input list and still has to pass
    // MouseRetrieved, which NextMessage calls after the lock is released.
    input = false;
    emu::CheckHover(queue);
    if (TakeFrom(queue.posted, filter, low, high, remove, out))
    {
        return true;
    }
    // The quit request is a flag, not a list entry, so it waits until no posted message matches.
    // The window filter is not consulted here, but a message range without WM_QUIT holds it back.
    if (queue.quit && InRange(WM_QUIT, low, high))
    {
        out = MSG{nullptr, WM_QUIT, WPARAM(queue.quitCode), 0, DWORD(emu::Now()), emu::CursorLocked()};
        if (remove)
        {
            queue.quit = false;
        }
        return true;
    }
    if (TakeFrom(queue.input, filter, low, high, remove, out))
    {
        input = true;
        if (remove)
        {
            emu::NoteInputRetrieved(out);
        }
        return true;
    }
    // TakePaintMessage gets no remove flag, so peeking and taking are the same to it. The fields
    // set below complete the message it found.
    if (filter != threadOnly && InRange(WM_PAINT, low, high) && emu::TakePaintMessage(queue, filter, out))
    {
        out.wParam = 0;
        out.lParam = 0;
        out.time = DWORD(emu::Now());
        out.pt = emu::CursorLocked();
        return true;
    }
    if (InRange(WM_TIMER, low, high) && emu::TakeTimerMessage(queue, filter, low, high, remove, out))
    {
        return true;
    }
    return false;
}

// A thread may filter only on its own windows. Null and the thread-only marker name no window and
// pass without a lookup. Needs the user lock.
bool ValidFilter(HWND filter)
{
    if (!filter || filter == threadOnly)
    {
        return true;
    }
    emu::WindowPtr window = emu::CheckWindow(filter);
    return window && window->thread == emu::CurrentThread();
}

// Runs the messages other threads sent to this one. True when any ran.
bool ProcessSent()
{
    bool any = false;
    for (;;)
    {
        std::shared_ptr<emu::SentMessage> sent;
        emu::QueuePtr queue;
        {
            emu::Guard guard(emu::UserLock());
            queue = emu::OwnQueue();
            if (queue->sent.empty())
            {
                return any;
            }
            // One record is taken per pass and the queue is read again afterwards, because the
            // procedure may run a nested ProcessSent that changes the list.
            sent = queue->sent.front();
            queue->sent.pop_front();
            // A count and not a flag, since a procedure that sends to another thread runs further
            // sent messages while it waits. With two nested the count is 2, and when the inner one
            // returns it is 1, so InSendMessage still answers true for the outer one.
            ++queue->inSend;
        }
        LRESULT const result =
            emu::CallProcedure(sent->msg.hwnd, sent->msg.message, sent->msg.wParam, sent->msg.lParam);
        emu::Guard guard(emu::UserLock());
        --queue->inSend;
        // Result and flag are set under the lock that Send holds when it reads them, so a sender
        // that sees `done` also sees the result.
        sent->result = result;
        sent->done = true;
        // The sender is looked up by thread again and skipped when it has no queue. The shared
        // pointer keeps the record alive for whichever side finishes last.
        if (emu::QueuePtr sender = emu::QueueOf(sent->sender))
        {
            emu::WakeQueue(*sender);
        }
        any = true;
    }
}

// Takes the next message for the filter, running sent messages first and,
// when `wait`, blocking until one comes. With nothing but timers ahead the
// clock moves on to the next one instead of sleeping.
int NextMessage(MSG& msg, HWND filter, UINT low, UINT high, UINT remove, bool wait)
{
    for (;;)
    {
        ProcessSent();
        bool input = false;
        bool found = false;
        {
            std::unique_lock<std::mutex> lock(emu::UserLock());
            if (!ValidFilter(filter))
            {
                // GetMessageA passes -1 on as its error value, and PeekMessageA turns it into
                // FALSE by testing for more than 0.
                return -1;
            }
            emu::QueuePtr queue = emu::OwnQueue();
            found = Retrieve(*queue, filter, low, high, remove & PM_REMOVE, msg, input);
            if (found)
            {
                if (remove & PM_REMOVE)
                {
                    // Only removed messages are remembered, so a peek that leaves its message
                    // queued does not change what GetMessageTime and GetMessagePos report.
                    queue->last = msg;
                }
            }
            else if (!wait)
            {
                return 0;
            }
            else if (!queue->sent.empty())
            {
                // A message sent after ProcessSent returned has already given its wake-up.
                // Sleeping now would miss it and leave the sender waiting, so the loop goes round
                // and runs it.
                continue;
            }
            else if (ULONGLONG const due = emu::NextDue(*queue))
            {
                // With the clock at 1000 and the next due time at 1250, the clock is set to 1250
                // and the next pass looks at the queue again. A due time of 0 means nothing is
                // scheduled.
                emu::AdvanceClockTo(due);
                continue;
            }
            else
            {
                // The wait gives up the lock while sleeping. Waking proves nothing by itself, so
                // the loop examines the whole queue again.
                queue->wake.wait(lock);
                continue;
            }
        }
        // Runs with the lock released. When MouseRetrieved answers false, the message is already
        // off the queue and is dropped, and the search starts over. A caller that does not wait
        // may then still get 0.
        if (input && (remove & PM_REMOVE) && !emu::MouseRetrieved(msg))
        {
            continue;
        }
        return 1;
    }
}

} // namespace

// Walks from the window up through its parents, so a filter also accepts messages for the windows
// below it. With a dialog as filter a message for its button matches, but with the button as
// filter a message for the dialog does not. The caller holds the user lock.
bool emu::MatchesFilter(HWND window, HWND filter)
{
    for (WindowPtr w = FindWindowObject(window); w; w = FindWindowObject(w->parent))
    {
        if (w->handle == filter)
        {
            return true;
        }
    }
    return false;
}

// The caller holds the user lock. Time and cursor position are stamped here, so whatever the
// caller put in those fields is overwritten. The limit applies to each list separately: with 9999
// waiting one more is accepted, with 10000 the post fails and the queue is not woken.
bool emu::PostLocked(Queue& queue, MSG msg, bool input)
{
    std::deque<MSG>& list = input ? queue.input : queue.posted;
    if (list.size() >= postLimit)
    {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return false;
    }
    msg.time = DWORD(Now());
    msg.pt = CursorLocked();
    list.push_back(msg);
    WakeQueue(queue);
    return true;
}

// Copies the procedure under the lock and calls it without, so it must not be called with the lock
// held. An unknown window gives 0, and a window without a procedure gets the default handling.
LRESULT emu::CallProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = nullptr;
    {
        Guard guard(UserLock());
        WindowPtr object = FindWindowObject(window);
        if (!object)
        {
            return 0;
        }
        proc = object->proc;
    }
    return proc ? proc(window, msg, wParam, lParam) : DefWindowProcA(window, msg, wParam, lParam);
}

LRESULT emu::Send(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto sent = std::make_shared<SentMessage>();
    QueuePtr own;
    {
        Guard guard(UserLock());
        WindowPtr object = FindWindowObject(window);
        if (!object)
        {
            return 0;
        }
        if (object->thread == CurrentThread())
        {
            // A null record marks a window of the calling thread, whose procedure is called
            // directly below. Queueing it would leave the thread waiting for itself.
            sent = nullptr;
        }
        else
        {
            QueuePtr target = QueueOf(object->thread);
            if (!target)
            {
                return 0;
            }
            // ProcessSent wakes the sender through this queue, so it is the one to sleep on, not
            // the target's.
            own = OwnQueue();
            sent->sender = CurrentThread();
            sent->msg = MSG{window, msg, wParam, lParam, DWORD(Now()), CursorLocked()};
            target->sent.push_back(sent);
            WakeQueue(*target);
        }
    }
    if (!sent)
    {
        return CallProcedure(window, msg, wParam, lParam);
    }
    // Waits for the owner, running what others send here meanwhile so that two
    // threads sending to each other do not lock up.
    for (;;)
    {
        ProcessSent();
        std::unique_lock<std::mutex> lock(UserLock());
        if (sent->done)
        {
            return sent->result;
        }
        // Checked under the same lock as `done`, so neither a result nor a new sent message can
        // slip in between the test and the sleep. If something was sent here, the loop runs it
        // instead of waiting.
        if (own->sent.empty())
        {
            own->wake.wait(lock);
        }
    }
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (hWnd == HWND_BROADCAST)
    {
        // The handles are copied so that the lock is free while procedures run. A window that
        // disappears before its turn just makes Send return 0.
        std::vector<HWND> targets;
        {
            emu::Guard guard(emu::UserLock());
            targets = emu::TopLevelWindows();
        }
        for (HWND target : targets)
        {
            emu::Send(target, Msg, wParam, lParam);
        }
        return 0;
    }
    {
        emu::Guard guard(emu::UserLock());
        if (!emu::CheckWindow(hWnd))
        {
            return 0;
        }
    }
    return emu::Send(hWnd, Msg, wParam, lParam);
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (!hWnd)
    {
        // Has to come before the guard below, because PostThreadMessageA takes the same
        // non-recursive lock.
        return PostThreadMessageA(GetCurrentThreadId(), Msg, wParam, lParam);
    }
    emu::Guard guard(emu::UserLock());
    if (hWnd == HWND_BROADCAST)
    {
        // A broadcast reports success whatever the single posts return, so a full queue among the
        // targets goes unnoticed by the caller.
        for (HWND target : emu::TopLevelWindows())
        {
            emu::WindowPtr window = emu::FindWindowObject(target);
            if (emu::QueuePtr queue = window ? emu::QueueOf(window->thread) : nullptr)
            {
                emu::PostLocked(*queue, MSG{target, Msg, wParam, lParam, 0, {}}, false);
            }
        }
        return TRUE;
    }
    emu::WindowPtr window = emu::CheckWindow(hWnd);
    if (!window)
    {
        return FALSE;
    }
    emu::QueuePtr queue = emu::QueueOf(window->thread);
    if (!queue)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return emu::PostLocked(*queue, MSG{hWnd, Msg, wParam, lParam, 0, {}}, false);
}

BOOL WINAPI PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (emu::InjectedFailure("PostThreadMessageA"))
    {
        return FALSE;
    }
    emu::Guard guard(emu::UserLock());
    emu::QueuePtr queue = idThread == emu::CurrentThread() ? emu::OwnQueue() : emu::QueueOf(idThread);
    if (!queue)
    {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return emu::PostLocked(*queue, MSG{nullptr, Msg, wParam, lParam, 0, {}}, false);
}

// A second call before the request is retrieved replaces the code: calling with 1 and then 2
// yields a single WM_QUIT whose wParam is 2.
void WINAPI PostQuitMessage(int nExitCode)
{
    emu::Guard guard(emu::UserLock());
    emu::QueuePtr queue = emu::OwnQueue();
    queue->quit = true;
    queue->quitCode = nExitCode;
    emu::WakeQueue(*queue);
}

// Has three results: 1 for a message, 0 for WM_QUIT and -1 for an error. A loop that tests only
// for nonzero would go on after an error.
BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    if (!lpMsg)
    {
        SetLastError(ERROR_NOACCESS);
        return -1;
    }
    int const result = NextMessage(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE, true);
    if (result < 0)
    {
        return -1;
    }
    return lpMsg->message != WM_QUIT;
}

// WM_QUIT counts as an ordinary find here and gives TRUE, so callers have to look at the message
// themselves.
BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    if (!lpMsg)
    {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    return NextMessage(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg, false) > 0;
}

// Returns at once while anything can be taken from the queue, so a loop that
// peeks, finds nothing and waits sleeps exactly when the platform's would.
BOOL WINAPI WaitMessage(void)
{
    for (;;)
    {
        if (ProcessSent())
        {
            return TRUE;
        }
        std::unique_lock<std::mutex> lock(emu::UserLock());
        emu::QueuePtr queue = emu::OwnQueue();
        MSG msg{};
        bool input = false;
        // Looks without removing, so the message is still there for the peek that follows.
        if (Retrieve(*queue, nullptr, 0, 0, false, msg, input))
        {
            return TRUE;
        }
        if (!queue->sent.empty())
        {
            continue;
        }
        if (ULONGLONG const due = emu::NextDue(*queue))
        {
            emu::AdvanceClockTo(due);
            continue;
        }
        queue->wake.wait(lock);
    }
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg)
{
    if (!lpMsg)
    {
        return FALSE;
    }
    UINT const message = lpMsg->message;
    if (message != WM_KEYDOWN && message != WM_KEYUP && message != WM_SYSKEYDOWN && message != WM_SYSKEYUP)
    {
        return FALSE;
    }
    // A released key produces no character, yet the answer is TRUE because it was a key message.
    if (message == WM_KEYUP || message == WM_SYSKEYUP)
    {
        return TRUE;
    }
    BYTE state[256];
    GetKeyboardState(state);
    WORD chars = 0;
    // Bits 16 to 23 of lParam hold the scan code, so 0x001E0001 gives 0x1E. A negative count
    // reports a dead key, which is posted below as a single dead character.
    int const count = ToAscii(UINT(lpMsg->wParam), (lpMsg->lParam >> 16) & 0xFF, state, &chars, 0);
    if (count == 0)
    {
        return TRUE;
    }
    UINT const charMessage = message == WM_KEYDOWN ? (count < 0 ? WM_DEADCHAR : WM_CHAR)
                                                   : (count < 0 ? WM_SYSDEADCHAR : WM_SYSCHAR);
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::FindWindowObject(lpMsg->hwnd);
    emu::QueuePtr queue = window ? emu::QueueOf(window->thread) : emu::OwnQueue();
    if (queue)
    {
        // The character comes next, before anything already waiting.
        int const n = count < 0 ? 1 : count;
        // Pushing to the front reverses the order, so the last character goes first. With two
        // characters in 0x6261, 0x62 is pushed and then 0x61, and 0x61 is retrieved first.
        for (int i = n - 1; i >= 0; --i)
        {
            MSG out{lpMsg->hwnd,   charMessage, WPARAM((chars >> (8 * i)) & 0xFF),
                    lpMsg->lParam, lpMsg->time, lpMsg->pt};
            // Bypasses PostLocked, so the character keeps the time and position of its key message
            // and the post limit does not apply.
            queue->posted.push_front(out);
        }
        emu::WakeQueue(*queue);
    }
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg)
{
    if (!lpMsg)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (lpMsg->message == WM_TIMER && lpMsg->lParam)
    {
        bool known = false;
        {
            emu::Guard guard(emu::UserLock());
            // A timer that is not known falls through and goes to the window's procedure like
            // other messages.
            known = emu::IsTimerProc(*emu::OwnQueue(), lpMsg->hwnd, lpMsg->wParam, lpMsg->lParam);
        }
        // Only procedures of live timers run: a forged lParam calls nothing.
        if (known)
        {
            reinterpret_cast<TIMERPROC>(lpMsg->lParam)(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
            return 0;
        }
    }
    // Messages posted to a thread have no procedure to receive them, so the loop that retrieved
    // them must handle them itself.
    if (!lpMsg->hwnd)
    {
        return 0;
    }
    {
        emu::Guard guard(emu::UserLock());
        emu::WindowPtr window = emu::CheckWindow(lpMsg->hwnd);
        if (!window)
        {
            return 0;
        }
        if (window->thread != emu::CurrentThread())
        {
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return 0;
        }
    }
    // Tooltips see the mouse message before the window's procedure does, with the lock already
    // released. Wheel messages lie beyond this range and are not relayed.
    if ((lpMsg->message >= WM_MOUSEMOVE && lpMsg->message <= WM_MBUTTONDBLCLK) ||
        lpMsg->message == WM_MOUSELEAVE)
    {
        emu::RelayToTooltips(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
    }
    return emu::CallProcedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

BOOL WINAPI InSendMessage(void)
{
    emu::Guard guard(emu::UserLock());
    return emu::OwnQueue()->inSend > 0;
}

LONG WINAPI GetMessageTime(void)
{
    emu::Guard guard(emu::UserLock());
    return LONG(emu::OwnQueue()->last.time);
}

// Packs x into the low word and y into the high word, so (10, 20) gives 0x0014000A. Negative
// coordinates survive as 16-bit values, and callers must read the words as signed.
DWORD WINAPI GetMessagePos(void)
{
    emu::Guard guard(emu::UserLock());
    POINT const pt = emu::OwnQueue()->last.pt;
    return DWORD(MAKELONG(WORD(pt.x), WORD(pt.y)));
}

DWORD WINAPI GetQueueStatus(UINT flags)
{
    emu::Guard guard(emu::UserLock());
    emu::QueuePtr queue = emu::OwnQueue();
    DWORD status = 0;
    if (!queue->posted.empty() || queue->quit)
    {
        status |= QS_POSTMESSAGE;
    }
    if (!queue->sent.empty())
    {
        status |= QS_SENDMESSAGE;
    }
    for (MSG const& msg : queue->input)
    {
        status |= (msg.message == WM_MOUSEMOVE)                                   ? QS_MOUSEMOVE
                  : (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ? QS_MOUSEBUTTON
                                                                                  : QS_KEY;
    }
    MSG paint{};
    if (emu::TakePaintMessage(*queue, nullptr, paint))
    {
        status |= QS_PAINT;
    }
    // The first test is needed because 0 means nothing is scheduled and would otherwise compare as
    // long overdue.
    if (emu::NextDue(*queue) && emu::NextDue(*queue) <= emu::Now())
    {
        status |= QS_TIMER;
    }
    status &= flags;
    // Both words carry the same bits: with only QS_PAINT pending and asked for, the result is
    // 0x00200020.
    return MAKELONG(status, status);
}

UINT WINAPI RegisterWindowMessageA(LPCSTR lpString)
{
    if (!lpString || !*lpString)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    static std::map<std::string, UINT> registered;
    static UINT next = 0xC400;
    emu::Guard guard(emu::UserLock());
    // emplace leaves an existing entry alone, so equal text gets equal numbers across threads. The
    // first name gets 0xC400, a second 0xC401, and the first one asked for again 0xC400.
    auto [it, added] = registered.emplace(lpString, next);
    if (added)
    {
        ++next;
    }
    return it->second;
}
