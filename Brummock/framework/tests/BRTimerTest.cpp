/*
 * Drives BRTimer with a fake clock so that its ticks can be compared as exact times in
 * milliseconds. A test starts a timer, a TickListener stores the clock's reading at each tick, and
 * After turns offsets from the starting time of 1000 into the readings to expect. The clock
 * belongs to a shared platform object, so SetUp puts it back to 1000 before each test.
 */
#include "BRRecordingPlatform.h"

#include "Brummock/BRMessengerLib/BRMessageRouter.h"
#include "Brummock/framework/BRTimer.h"

#include <gtest/gtest.h>

namespace
{

using namespace Brumm;
using BrummTest::RecordingPlatform;

// Notes the fake clock at each message 4 of the timer it listens to.
struct TickListener : BRMessenger
{
    explicit TickListener(BRTimer& timer)
    {
        BRMessageRouter<TickListener> router(this, &TickListener::Tick);
        ListenTo(&timer, BRTimer::kFiredMessage, router);
    }
    void Tick(BRMessenger*, BRMessage& message)
    {
        EXPECT_EQ(message.GetData(), nullptr);
        ticks.push_back(RecordingPlatform::Get().Now());
    }
    std::vector<std::int64_t> ticks;
};

class BRTimerTest : public ::testing::Test
{
protected:
    void SetUp() override { RecordingPlatform::Get().SetClock(1000); }
    std::vector<std::int64_t> After(std::initializer_list<std::int64_t> offsets)
    {
        std::vector<std::int64_t> times;
        for (std::int64_t o : offsets)
            times.push_back(1000 + o);
        return times;
    }
};

TEST_F(BRTimerTest, ATimerStartedAt100msFiresEvery100msOnTheClock)
{
    BRTimer timer;
    TickListener listener(timer);
    timer.Start(100, kBRTimebaseMilliseconds, 0);
    EXPECT_TRUE(timer.IsRunning());

    RecordingPlatform::Get().AdvanceClock(99);
    EXPECT_TRUE(listener.ticks.empty());
    // The two advances make 350 ms, so this one alone covers three ticks. They are noted at their
    // own due times, 1100, 1200 and 1300, not at 1350 where the advance ends.
    RecordingPlatform::Get().AdvanceClock(251);
    EXPECT_EQ(listener.ticks, After({100, 200, 300}));
    EXPECT_TRUE(timer.HasFired());
    EXPECT_TRUE(timer.IsRunning());
}

TEST_F(BRTimerTest, AOneShotTimerFiresOnceAndStopsRunning)
{
    BRTimer timer;
    TickListener listener(timer);
    timer.Start(300, kBRTimebaseMilliseconds, 1);
    RecordingPlatform::Get().AdvanceClock(1000);
    EXPECT_EQ(listener.ticks, After({300}));
    EXPECT_FALSE(timer.IsRunning());
}

TEST_F(BRTimerTest, APausedTimerIsSilentUntilResumed)
{
    BRTimer timer;
    TickListener listener(timer);
    timer.Start(2, kBRTimebaseSeconds, 0);
    timer.Pause();
    EXPECT_FALSE(timer.IsRunning());
    RecordingPlatform::Get().AdvanceClock(4000);
    EXPECT_TRUE(listener.ticks.empty());
    // The pause came at the moment of the start, so the full 2 s are still to run. Resumed at
    // 5000, the timer fires at 7000, which is offset 6000.
    timer.Resume();
    RecordingPlatform::Get().AdvanceClock(2000);
    EXPECT_EQ(listener.ticks, After({6000}));
}

TEST_F(BRTimerTest, StartingARunningTimerRestartsItWithTheNewValues)
{
    BRTimer timer;
    TickListener listener(timer);
    timer.Start(100, kBRTimebaseMilliseconds, 0);
    RecordingPlatform::Get().AdvanceClock(50);
    // The restart at 1050 drops the tick that was due at 1100. One minute later is 61050, offset
    // 60050.
    timer.Start(1, kBRTimebaseMinutes, 1);
    EXPECT_EQ(timer.GetInterval(), 1u);
    EXPECT_EQ(timer.GetTimebase(), kBRTimebaseMinutes);
    RecordingPlatform::Get().AdvanceClock(120000);
    EXPECT_EQ(listener.ticks, After({60050}));

    // The one-shot has already ended, yet a new interval sets the timer going again, now
    // repeating: 1000 ms add two ticks to the one before.
    timer.ChangeInterval(500, kBRTimebaseMilliseconds, 0);
    RecordingPlatform::Get().AdvanceClock(1000);
    EXPECT_EQ(listener.ticks.size(), 3u);
}

TEST_F(BRTimerTest, StopClearsEverythingAndSilencesTheTimer)
{
    BRTimer timer;
    TickListener listener(timer);
    timer.Start(100, kBRTimebaseMilliseconds, 1);
    timer.Stop();
    EXPECT_EQ(timer.GetInterval(), 0u);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_FALSE(timer.IsOneShot());
    RecordingPlatform::Get().AdvanceClock(1000);
    EXPECT_TRUE(listener.ticks.empty());
}

TEST_F(BRTimerTest, AQuickTimerFiresOnEveryPassOfTheLoop)
{
    BRTimer timer;
    TickListener listener(timer);
    // With interval 0 the ticks come from passes of the loop, so the clock need not move.
    timer.Start(0, kBRTimebaseMilliseconds, 0);
    RecordingPlatform::Get().RunLoopPass();
    RecordingPlatform::Get().RunLoopPass();
    EXPECT_EQ(listener.ticks.size(), 2u);
}

TEST_F(BRTimerTest, AnIntervalBeyond32BitsIsHeldAtTheLargest)
{
    BRTimer timer;
    // Cutting the value to its low 32 bits would leave an interval of 5.
    timer.Start(0x1'0000'0005ul, kBRTimebaseMilliseconds, 0);
    EXPECT_EQ(timer.GetInterval(), 0xFFFFFFFFu);
}

} // namespace
