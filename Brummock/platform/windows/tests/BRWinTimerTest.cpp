/*
 * Tests the two ways a BRTimer fires on Windows. An interval of 0 makes a quick timer, fired by
 * each pass of the shared timer manager; a longer one makes a system timer, fired from a
 * dispatched message. Quick timers join at the next pass, so starting one does not fire it. Time
 * is driven by moving the emulation's clock and then emptying the queue, so no test has to wait. A
 * Watcher counts the firings and can act in the middle of one.
 */
#include "Brummock/platform/windows/BRWinTimerImp.h"

#include "Brummock/BRMessengerLib/BRMessage.h"
#include "Brummock/framework/BREventManager.h"
#include "Brummock/framework/BRSystemTime.h"
#include "Brummock/framework/BRTimer.h"
#include "Brummock/platform/windows/BRWinEventManagerImp.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using namespace Brumm;
using namespace Brumm::details;

// Counts a timer's firings and runs an action at each.
struct Watcher : BRMessenger
{
    explicit Watcher(BRTimer& timer) { ListenTo(&timer); }
    void ReceiveAMessage(BRMessenger*, BRMessage& message) override
    {
        // Other messages from the timer must not count as firings.
        if (message.GetID() != BRTimer::kFiredMessage)
            return;
        ++fired;
        if (onFire)
            onFire();
    }
    int fired = 0;
    std::function<void()> onFire;
};

BRWinTimerManager& Manager()
{
    return *BRWinTimerManager::Instance();
}

BRWinTimerImp* ImpOf(BRTimer& timer)
{
    return dynamic_cast<BRWinTimerImp*>(timer.GetImplementation());
}

// Dispatches what is waiting, as a loop does; the clock may be moved first.
void Pump(DWORD advance = 0)
{
    // The clock moves before the queue is read, so timers that fall due are dispatched in this
    // same call.
    if (advance)
        emuAdvanceTime(advance);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

TEST(BRWinTimer, IntervalsInEachTimeBase)
{
    EXPECT_EQ(BRWinTimerImp::Milliseconds(250, kBRTimebaseMilliseconds), 250u);
    EXPECT_EQ(BRWinTimerImp::Milliseconds(3, kBRTimebaseSeconds), 3000u);
    EXPECT_EQ(BRWinTimerImp::Milliseconds(1, kBRTimebaseMinutes), 60000u);
    // A base that is none of the three above gives 0.
    EXPECT_EQ(BRWinTimerImp::Milliseconds(5, BRTimebase(9)), 0u);
    // 71583 minutes would wrap 32 bits to a period of seconds.
    EXPECT_EQ(BRWinTimerImp::Milliseconds(71583, kBRTimebaseMinutes), 0x7FFFFFFFu);
}

TEST(BRWinTimer, AQuickTimerStartedInFiredFiresOnTheNextPass)
{
    BRTimer first;
    BRTimer second;
    Watcher firstWatch(first);
    Watcher secondWatch(second);
    firstWatch.onFire = [&]
    {
        // The first timer fires again on the second pass; without this check it would restart the
        // second one each time.
        if (!second.IsRunning())
            second.Start(0, kBRTimebaseMilliseconds, 0);
    };
    first.Start(0, kBRTimebaseMilliseconds, 0);
    EXPECT_EQ(firstWatch.fired, 0);

    EXPECT_TRUE(Manager().FireQuickTimers());
    EXPECT_EQ(firstWatch.fired, 1);
    // Started while the pass was under way, so it has to wait for the next one.
    EXPECT_EQ(secondWatch.fired, 0);
    EXPECT_TRUE(second.IsRunning());

    EXPECT_TRUE(Manager().FireQuickTimers());
    EXPECT_EQ(firstWatch.fired, 2);
    EXPECT_EQ(secondWatch.fired, 1);
    EXPECT_TRUE(second.HasFired());

    first.Stop();
    second.Stop();
    // With both stopped the pass has nothing left to fire, and says so.
    EXPECT_FALSE(Manager().FireQuickTimers());
}

TEST(BRWinTimer, TheEventLoopFiresQuickTimersWhenTheQueueIsEmpty)
{
    auto* loop =
        dynamic_cast<BRWinEventManagerImp*>(BRSingleton<BREventManager>::GetInstance()->GetImplementation());
    ASSERT_NE(loop, nullptr);
    // Leaves the message posted below as the only one waiting, so that the count of ProcessEvents
    // calls is exact.
    Pump();
    BRTimer timer;
    Watcher watch(timer);
    timer.Start(0, kBRTimebaseMilliseconds, 1);
    PostThreadMessageA(GetCurrentThreadId(), WM_USER + 5, 0, 0);
    loop->ProcessEvents();
    EXPECT_EQ(watch.fired, 0) << "a waiting message is handled first";
    // The queue is empty now, so this call and the next each make one pass.
    loop->ProcessEvents();
    loop->ProcessEvents();
    // The fire-once flag does not stop a quick timer.
    EXPECT_EQ(watch.fired, 2);
    timer.Stop();
}

TEST(BRWinTimer, AQuickTimerDestroyedDuringAPassIsNotFiredInIt)
{
    auto one = std::make_unique<BRTimer>();
    auto two = std::make_unique<BRTimer>();
    // The pass walks the timers in address order: the killer is the one it reaches first.
    std::unique_ptr<BRTimer>& killer = one.get() < two.get() ? one : two;
    std::unique_ptr<BRTimer>& doomed = one.get() < two.get() ? two : one;
    Watcher killerWatch(*killer);
    Watcher doomedWatch(*doomed);
    // Destroys a timer the running pass has yet to reach; the pass must not follow the old
    // pointer.
    killerWatch.onFire = [&] { doomed.reset(); };
    killer->Start(0, kBRTimebaseMilliseconds, 0);
    doomed->Start(0, kBRTimebaseMilliseconds, 0);
    Manager().FireQuickTimers();
    EXPECT_EQ(killerWatch.fired, 1);
    EXPECT_EQ(doomedWatch.fired, 0);
    killer->Stop();
    EXPECT_FALSE(Manager().FireQuickTimers());
}

TEST(BRWinTimer, ATimerDestroyedBeforeTheNextPassIsNeverAdded)
{
    auto timer = std::make_unique<BRTimer>();
    timer->Start(0, kBRTimebaseMilliseconds, 0);
    // The start is still waiting for a pass, so the destructor has to withdraw it or the next pass
    // would meet a dead timer.
    timer.reset();
    EXPECT_FALSE(Manager().FireQuickTimers());
}

TEST(BRWinTimer, DumpCountsQuickTimersAddedAndRemoved)
{
    // Settles starts and stops left over from earlier tests before the first dump is taken.
    Manager().FireQuickTimers();
    testing::internal::CaptureStdout();
    Manager().Dump();
    std::string const before = testing::internal::GetCapturedStdout();
    BRTimer a;
    BRTimer b;
    a.Start(0, kBRTimebaseMilliseconds, 0);
    b.Start(0, kBRTimebaseMilliseconds, 0);
    Manager().FireQuickTimers();
    a.Stop();
    testing::internal::CaptureStdout();
    Manager().Dump();
    std::string const after = testing::internal::GetCapturedStdout();
    EXPECT_NE(after.find("Dumping Win Timer Manager..."), std::string::npos);
    // Timer a still counts here although it is stopped: it is already among those removed, but its
    // entry has not yet gone.
    EXPECT_NE(after.find("Num QTs = 2"), std::string::npos) << after;
    b.Stop();
    Manager().FireQuickTimers();
    // The counts grow by exactly what this test did: two added, one removed (b's removal comes after).
    auto count = [](std::string const& text, char const* label)
    {
        std::size_t const at = text.find(label);
        // A missing label gives -1 in both texts, so the difference is 0 and the checks below
        // fail.
        return at == std::string::npos ? -1L : std::stol(text.substr(at + std::string(label).size()));
    };
    EXPECT_EQ(count(after, "QTs added = ") - count(before, "QTs added = "), 2);
    EXPECT_EQ(count(after, "QTs removed = ") - count(before, "QTs removed = "), 1);
}

TEST(BRWinTimer, AFireOnceSystemTimerFiresOnceAndLeavesTheMap)
{
    Pump();
    BRTimer timer;
    Watcher watch(timer);
    timer.Start(2, kBRTimebaseSeconds, 1);
    // Kept, because the timer's own id is back at 0 once it has fired.
    UINT_PTR const id = ImpOf(timer)->GetTimerID();
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(Manager().HasTimerID(id));
    // One millisecond short of the 2000; the next step reaches it exactly.
    Pump(1999);
    EXPECT_EQ(watch.fired, 0);
    Pump(1);
    EXPECT_EQ(watch.fired, 1);
    EXPECT_FALSE(Manager().HasTimerID(id));
    EXPECT_EQ(ImpOf(timer)->GetTimerID(), 0u);
    // More than two further periods, enough to show a timer that was still running.
    Pump(5000);
    EXPECT_EQ(watch.fired, 1);
}

TEST(BRWinTimer, APausedFireOnceTimerIsSilentAndStoppedAtItsFirstTick)
{
    Pump();
    BRTimer timer;
    Watcher watch(timer);
    timer.Start(100, kBRTimebaseMilliseconds, 1);
    UINT_PTR const id = ImpOf(timer)->GetTimerID();
    timer.Pause();
    // The tick still comes due: no firing is sent, yet the fire-once timer leaves the map.
    Pump(100);
    EXPECT_EQ(watch.fired, 0);
    EXPECT_FALSE(Manager().HasTimerID(id));
}

TEST(BRWinTimer, ARepeatingSystemTimerFiresEachPeriodUntilStopped)
{
    Pump();
    BRTimer timer;
    Watcher watch(timer);
    timer.Start(50, kBRTimebaseMilliseconds, 0);
    // One period at a time, since Windows does not queue a timer message for every period missed.
    for (int i = 0; i < 3; ++i)
        Pump(50);
    EXPECT_EQ(watch.fired, 3);
    timer.Stop();
    Pump(50);
    EXPECT_EQ(watch.fired, 3);
}

TEST(BRWinSystemTime, FollowsThePerformanceCounterAndNeverGoesBack)
{
    BRWinSystemTimeImp clock;
    std::uint64_t const first = clock.GetTheCurrentTime();
    emuAdvanceTime(1500);
    std::uint64_t const second = clock.GetTheCurrentTime();
    // At least 1500, not exactly, as the clock may run on between two readings.
    EXPECT_GE(second, first + 1500);
    EXPECT_GE(clock.GetTheCurrentTime(), second);
}

} // namespace
