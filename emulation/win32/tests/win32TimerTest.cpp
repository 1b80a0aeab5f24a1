/*
 * Drives timers with the emulated clock, so due times can be asserted to the millisecond without
 * real waiting. Tests move the clock with emuAdvanceTime or let a blocking GetMessageA move it,
 * then see which timer messages come out of the queue. Callback timers report into a shared list,
 * while window timers are seen through the message recorder or the fetched message itself. The
 * performance counter is checked against the same clock.
 */
#include "emulation/win32/tests/win32TestSupport.h"

namespace
{

using win32test::MessagesOf;
using win32test::Recorder;

// Global because a timer callback gets no context pointer. SetUp empties it, so entries never
// carry over between tests.
std::vector<std::pair<UINT_PTR, DWORD>> fired;

void CALLBACK Tick(HWND, UINT message, UINT_PTR id, DWORD time)
{
    EXPECT_EQ(message, UINT(WM_TIMER));
    fired.emplace_back(id, time);
}

class TimerTest : public win32test::UserTest
{
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        fired.clear();
    }
};

TEST_F(TimerTest, ThreadTimersFireThroughDispatchOnceTheClockMoves)
{
    UINT_PTR const first = SetTimer(nullptr, 1, 3000, Tick);
    UINT_PTR const second = SetTimer(nullptr, 1, 100, Tick);
    ASSERT_NE(first, 0u);
    // Without a window the number asked for is not the one given: each call
    // makes a timer of its own.
    EXPECT_NE(first, second);
    // Nothing is due until the clock moves. 99 ms is still one short of the second timer's 100,
    // and one more makes it due.
    EXPECT_EQ(Pump(), 0);
    DWORD const start = GetTickCount();
    emuAdvanceTime(99);
    EXPECT_EQ(Pump(), 0);
    emuAdvanceTime(1);
    EXPECT_EQ(Pump(), 1);
    ASSERT_EQ(fired.size(), 1u);
    // The callback is given the time in GetTickCount terms, here exactly the moment the timer fell
    // due.
    EXPECT_EQ(fired[0], std::make_pair(second, start + 100));
    // Ticks missed while nobody looked give one message.
    emuAdvanceTime(3000);
    // The clock now stands at start + 3100. The 3000 ms timer is due once and the 100 ms timer
    // many times over, yet each yields a single message.
    EXPECT_EQ(Pump(), 2);
    EXPECT_TRUE(KillTimer(nullptr, first));
    SetLastError(0);
    EXPECT_FALSE(KillTimer(nullptr, first));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(TimerTest, WaitingWithOnlyTimersAheadMovesTheClock)
{
    HWND const window = TopLevel();
    Pump();
    // With a window the id asked for is kept, unlike a thread timer's.
    ASSERT_EQ(SetTimer(window, 7, 250, nullptr), 7u);
    DWORD const start = GetTickCount();
    std::vector<DWORD> times;
    MSG msg{};
    // Nothing advances the clock explicitly here: GetMessageA finds no other message and jumps to
    // the next due time, giving 250, 500 and 750.
    while (times.size() < 3 && GetMessageA(&msg, nullptr, 0, 0))
    {
        if (msg.message == WM_TIMER)
        {
            EXPECT_EQ(msg.hwnd, window);
            EXPECT_EQ(msg.wParam, WPARAM(7));
            times.push_back(msg.time - start);
        }
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(times, (std::vector<DWORD>{250, 500, 750}));
    // A timer of a destroyed window is gone with it.
    DestroyWindow(window);
    emuAdvanceTime(1000);
    // 1000 ms would cover four more periods of 250, so an empty queue shows that the timer went
    // with its window.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(TimerTest, ResettingAWindowTimerKeepsOneTimer)
{
    HWND const window = TopLevel();
    Pump();
    SetTimer(window, 3, 1000, nullptr);
    // Intervals below the platform's minimum are raised to it.
    SetTimer(window, 3, 1, nullptr);
    emuAdvanceTime(10);
    Recorder::Get().Take();
    // 10 ms is enough for the second interval but far short of the first one's 1000, so this
    // message shows the interval was replaced.
    EXPECT_EQ(Pump(), 1);
    EXPECT_EQ(MessagesOf(Recorder::Get().Take(), window), std::vector<UINT>{WM_TIMER});
    EXPECT_TRUE(KillTimer(window, 3));
    emuAdvanceTime(100);
    EXPECT_EQ(Pump(), 0);
}

TEST_F(TimerTest, AForgedTimerMessageCallsNothing)
{
    // The message carries a real function pointer in lParam but matches no timer that was set, so
    // dispatch must not call through it.
    MSG msg{nullptr, WM_TIMER, 99, reinterpret_cast<LPARAM>(&Tick), 0, {}};
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    EXPECT_TRUE(fired.empty());
}

TEST_F(TimerTest, PerformanceCounterNeverGoesBackAndFollowsTheClock)
{
    LARGE_INTEGER frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 10000000);
    LARGE_INTEGER a{};
    LARGE_INTEGER b{};
    LARGE_INTEGER c{};
    ASSERT_TRUE(QueryPerformanceCounter(&a));
    ASSERT_TRUE(QueryPerformanceCounter(&b));
    emuAdvanceTime(2000);
    ASSERT_TRUE(QueryPerformanceCounter(&c));
    EXPECT_LE(a.QuadPart, b.QuadPart);
    // 2000 ms at 10,000,000 counts a second is 20,000,000 counts. The comparison is a lower bound,
    // so real time passing as well does no harm.
    EXPECT_GE(c.QuadPart - b.QuadPart, 2000 * frequency.QuadPart / 1000);
    // Resetting the emulation winds GetTickCount back, never the counter.
    emuResetHooks();
    LARGE_INTEGER d{};
    QueryPerformanceCounter(&d);
    EXPECT_GE(d.QuadPart, c.QuadPart);
    emuSetFailure("QueryPerformanceCounter", ERROR_INVALID_FUNCTION);
    EXPECT_FALSE(QueryPerformanceCounter(&d));
}

} // namespace
