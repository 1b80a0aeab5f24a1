/*
 * Exercises the message queue: posting and filtering, sending and posting between threads,
 * injected keys and mouse, and painting. Tests mostly create a window, pump away the messages of
 * its creation, cause the input under test and compare what the recorder or PeekMessageA then
 * yields. Posted messages wait in line, while the quit message and WM_PAINT are made from a state
 * of the thread or window. Key state comes in two views, one that follows the messages taken and
 * one that follows the input at once.
 */
#include "emulation/win32/tests/win32TestSupport.h"

#include <atomic>
#include <thread>

namespace
{

using win32test::MessagesOf;
using win32test::Recorder;

class MessageQueueTest : public win32test::UserTest
{
};

TEST_F(MessageQueueTest, PostedMessagesComeInOrderAndQuitComesLast)
{
    HWND const window = TopLevel();
    Pump();
    // The quit request is made first but is held back until the posted messages are gone.
    PostQuitMessage(3);
    ASSERT_TRUE(PostMessageA(window, WM_USER + 1, 1, 0));
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER + 2, 2, 0));
    ASSERT_TRUE(PostMessageA(window, WM_USER + 3, 3, 0));

    MSG msg{};
    // Peeking without removing leaves the message first in line; a range and
    // a window narrow what is taken.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 1));
    // The range lets the third message be taken ahead of the other two, which keep their places.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 3));
    // The window value -1 asks for messages posted to the thread itself, which carry no window.
    ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(LONG_PTR(-1)), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 2));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_USER + 1));
    EXPECT_EQ(msg.hwnd, window);
    // WM_QUIT makes GetMessageA return 0, which ends an ordinary message loop; the exit code
    // arrives in wParam.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, WPARAM(3));
    // Taking the quit message uses it up.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, ThreadMessagesFromAWorkerWakeTheWaitingThread)
{
    DWORD const main = GetCurrentThreadId();
    MSG msg{};
    // This peek gives the thread its message queue before the worker starts; a post to a thread
    // without one fails.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    std::thread worker(
        [main]
        {
            // The worker starts while the main thread already waits.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            PostThreadMessageA(main, 30003, 1, 11);
            PostThreadMessageA(main, 30003, 2, 22);
        });
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, 30003u);
    EXPECT_EQ(msg.wParam, WPARAM(1));
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, WPARAM(2));
    EXPECT_EQ(msg.lParam, LPARAM(22));
    worker.join();

    // A thread that never made a queue cannot be posted to.
    DWORD other = 0;
    std::thread idle([&] { other = GetCurrentThreadId(); });
    // Joining first makes the id written by the thread readable here without a race.
    idle.join();
    SetLastError(0);
    EXPECT_FALSE(PostThreadMessageA(other, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_THREAD_ID));
}

TEST_F(MessageQueueTest, WaitMessageReturnsWhenAPostArrives)
{
    DWORD const main = GetCurrentThreadId();
    MSG msg{};
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    std::thread worker(
        [main]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            PostThreadMessageA(main, WM_USER, 0, 0);
        });
    EXPECT_TRUE(WaitMessage());
    // WaitMessage leaves the message in the queue, so it can still be taken here.
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    worker.join();
}

TEST_F(MessageQueueTest, SendingToAnotherThreadWaitsForItsAnswer)
{
    // Set by the worker once its window exists. The id is written before it, so a main thread that
    // sees the window also sees the id.
    std::atomic<HWND> window{nullptr};
    std::atomic<bool> stop{false};
    DWORD workerId = 0;
    std::thread worker(
        [&]
        {
            workerId = GetCurrentThreadId();
            // The answer is computed on the worker: 21 * 2 = 42 is what SendMessageA must bring
            // back.
            Recorder::Get().handlers[WM_USER] = [](HWND, WPARAM w, LPARAM, LRESULT& result)
            {
                result = LRESULT(w * 2);
                EXPECT_TRUE(InSendMessage());
                return true;
            };
            // The window belongs to the thread that creates it, so the messages sent to it run
            // there and need this loop.
            window = TopLevel("worker", WS_POPUP);
            MSG msg;
            while (!stop)
            {
                // Peeking rather than waiting lets the loop notice the stop flag when no message
                // comes.
                if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                {
                    DispatchMessageA(&msg);
                }
                else
                {
                    std::this_thread::yield();
                }
            }
        });
    // Sending before the window exists would have no target.
    while (!window)
    {
        std::this_thread::yield();
    }
    EXPECT_FALSE(InSendMessage());
    EXPECT_EQ(SendMessageA(window, WM_USER, 21, 0), 42);
    DWORD process = 0;
    EXPECT_EQ(GetWindowThreadProcessId(window, &process), workerId);
    EXPECT_EQ(process, GetCurrentProcessId());
    // The other thread's window cannot be destroyed from here.
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    stop = true;
    worker.join();
    // Its windows went with the thread.
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(MessageQueueTest, TranslateMakesCharactersFromKeys)
{
    HWND const window = TopLevel();
    Pump();
    ASSERT_EQ(GetFocus(), window);
    emuInjectKey(VK_SHIFT, true);
    emuInjectKey('A', true);
    emuInjectKey('A', false);
    emuInjectKey(VK_SHIFT, false);
    emuInjectKey('1', true);
    // The injected keys are still queued at this point; this drops just what was recorded earlier.
    Recorder::Get().Take();
    Pump();
    std::vector<std::pair<UINT, WPARAM>> keys;
    for (auto const& s : Recorder::Get().Take())
    {
        if (s.message >= WM_KEYFIRST && s.message <= WM_KEYLAST)
        {
            keys.emplace_back(s.message, s.wParam);
        }
    }
    // WM_CHAR is put ahead of the key-up that was already waiting. Shift is up again by the time
    // '1' goes down, so that key gives '1'.
    std::vector<std::pair<UINT, WPARAM>> const expected = {
        {WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'A'}, {WM_CHAR, 'A'}, {WM_KEYUP, 'A'},
        {WM_KEYUP, VK_SHIFT},   {WM_KEYDOWN, '1'}, {WM_CHAR, '1'}};
    EXPECT_EQ(keys, expected);
    // A negative value means the key is down. '1' was pressed and not let go.
    EXPECT_LT(GetKeyState('1'), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(MessageQueueTest, KeyStateFollowsTheMessagesTaken)
{
    HWND const window = TopLevel();
    Pump();
    Recorder::Get().handlers[WM_LBUTTONDOWN] = [](HWND, WPARAM wParam, LPARAM, LRESULT&)
    {
        // A press made with Shift held reads Shift down, although it was let
        // go before the program got here.
        EXPECT_LT(GetKeyState(VK_SHIFT), 0);
        EXPECT_TRUE(wParam & MK_SHIFT);
        return false;
    };
    emuInjectKey(VK_SHIFT, true);
    emuInjectMouse(window, 5, 5, EmuMouse::LeftDown);
    emuInjectKey(VK_SHIFT, false);
    // The asynchronous state already has Shift up, although the queued press has not been handled.
    EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);
    Recorder::Get().Take();
    Pump();
    EXPECT_EQ(MessagesOf(Recorder::Get().Take(), window, {WM_LBUTTONDOWN}).size(), 1u);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(MessageQueueTest, MouseInputReachesTheDeepestWindowInItsOwnCoordinates)
{
    HWND const top = TopLevel("top", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    // The panel starts at (50, 40) in the top window and the button at (10, 10) in the panel, so
    // the button's corner is at (60, 50) in the top window. The point (65, 55) is then (5, 5)
    // inside the button.
    HWND const panel = Child(top, 1, 50, 40, 100, 100);
    HWND const button = Child(panel, 2, 10, 10, 20, 20, WS_VISIBLE, win32test::recordingDoubleClickClass);
    // Style 0 leaves out WS_VISIBLE. The child covers 60 to 80 both ways in the panel, so the
    // press at (65, 65) falls on it.
    HWND const hidden = Child(panel, 3, 60, 60, 20, 20, 0);
    Pump();
    Recorder::Get().Take();
    ASSERT_TRUE(emuInjectMouse(top, 65, 55, EmuMouse::Move));
    ASSERT_TRUE(emuInjectMouse(top, 65, 55, EmuMouse::LeftDown));
    ASSERT_TRUE(emuInjectMouse(top, 65, 55, EmuMouse::LeftUp));
    ASSERT_TRUE(emuInjectMouse(top, 65, 55, EmuMouse::LeftDown));
    ASSERT_TRUE(emuInjectMouse(panel, 65, 65, EmuMouse::LeftDown));
    Pump();
    std::vector<win32test::Seen> const seen = Recorder::Get().Take();
    std::vector<std::pair<HWND, UINT>> mouse;
    for (auto const& s : seen)
    {
        if (s.message >= WM_MOUSEFIRST && s.message <= WM_MOUSELAST)
        {
            mouse.emplace_back(s.window, s.message);
            if (s.window == button)
            {
                EXPECT_EQ(s.lParam, MAKELPARAM(5, 5));
            }
        }
    }
    // The second press on a class with double clicks is one; the hidden
    // child lets the press through to the panel.
    std::vector<std::pair<HWND, UINT>> const expected = {{button, WM_MOUSEMOVE},
                                                         {button, WM_LBUTTONDOWN},
                                                         {button, WM_LBUTTONUP},
                                                         {button, WM_LBUTTONDBLCLK},
                                                         {panel, WM_LBUTTONDOWN}};
    EXPECT_EQ(mouse, expected);
    (void)hidden;
    POINT cursor{};
    GetCursorPos(&cursor);
    // The screen position adds up the origins: 100 + 50 + 65 = 215 across and 100 + 40 + 65 = 205
    // down.
    EXPECT_EQ(cursor.x, 100 + 50 + 65);
    EXPECT_EQ(cursor.y, 100 + 40 + 65);
}

TEST_F(MessageQueueTest, DispatchRefusesWindowsItCannotReach)
{
    HWND const window = TopLevel();
    Pump();
    PostMessageA(window, WM_USER, 0, 0);
    DestroyWindow(window);
    MSG msg{};
    // The posted message outlives its window and can still be taken; dispatching it is what fails.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
    SetLastError(0);
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    // A filter naming a stale window is an error, not a wait.
    EXPECT_EQ(GetMessageA(&msg, window, 0, 0), -1);
}

TEST_F(MessageQueueTest, PaintComesUntilTheWindowIsValid)
{
    HWND const window = TopLevel();
    MSG msg{};
    // Stops with WM_PAINT taken but not dispatched. An empty queue ends the loop too, and the
    // assertion after it then fails.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_PAINT)
    {
        DispatchMessageA(&msg);
    }
    ASSERT_EQ(msg.message, UINT(WM_PAINT));
    // Not dispatched: the window stays invalid and asks again.
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    // Handling the paint makes the window valid, so no further WM_PAINT is made.
    DispatchMessageA(&msg);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    InvalidateRect(window, nullptr, TRUE);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_TRUE(EqualRect(&update, &client));
    // UpdateWindow paints straight away without the queue, so the update region is gone with no
    // pump in between.
    EXPECT_TRUE(UpdateWindow(window));
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
}

} // namespace
