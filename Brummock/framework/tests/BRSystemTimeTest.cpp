/*
 * Checks time arithmetic in milliseconds against a platform clock that the tests set and advance
 * themselves, so no test has to wait or depends on the real time.
 */
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRSystemTime.h"

#include <gtest/gtest.h>

namespace
{

using namespace Brumm;
using BrummTest::RecordingPlatform;

TEST(BRSystemTimeTest, AddTimeConvertsEachTimebase)
{
    struct Case
    {
        long amount;
        std::uint32_t timebase;
        std::int64_t expected;
    };
    // Each case starts at 10000 ms. Two minutes add 120000, a negative amount goes back in time,
    // and timebase 7 matches no unit and leaves the time as it was.
    Case const cases[] = {
        {2, kBRTimebaseMinutes, 10000 + 120000}, {5, 7, 10000},
        {-500, kBRTimebaseMilliseconds, 9500},   {3, kBRTimebaseSeconds, 13000},
        {0, kBRTimebaseMilliseconds, 10000},
    };
    for (Case const& c : cases)
    {
        BRSystemTime t;
        t.SetMilliseconds(10000);
        t.AddTime(c.amount, BRTimebase(c.timebase));
        EXPECT_EQ(t.GetMilliseconds(), c.expected) << c.amount << " in timebase " << c.timebase;
    }
}

TEST(BRSystemTimeTest, ReadsThePlatformsClockAndCopiesTheTimeOnly)
{
    RecordingPlatform::Get().SetClock(777);
    BRSystemTime now = BRSystemTime::GetTheCurrentTime();
    EXPECT_EQ(now.GetMilliseconds(), 777);

    BRSystemTime copy(now);
    EXPECT_EQ(copy.GetMilliseconds(), 777);
    EXPECT_NE(copy.GetImplementation(), nullptr);
    // A copy takes over the milliseconds but has an implementation of its own, so the two objects
    // do not share one.
    EXPECT_NE(copy.GetImplementation(), now.GetImplementation());
}

TEST(BRSystemTimeTest, DifferencesDoNotWrapAfterTwentyFiveDays)
{
    // The ll suffix makes the whole product 64 bits wide. Its value, 2592000000, is beyond the
    // 2147483647 a signed 32-bit number can hold, which is passed after about 24.9 days.
    std::int64_t const thirtyDays = 30ll * 24 * 60 * 60 * 1000;
    RecordingPlatform::Get().SetClock(5);
    BRSystemTime start = BRSystemTime::GetTheCurrentTime();
    EXPECT_EQ(start.DeltaTime(start), 0);

    RecordingPlatform::Get().AdvanceClock(thirtyDays);
    BRSystemTime later = BRSystemTime::GetTheCurrentTime();
    // The result is the argument's time minus the object's own, so it is positive when the
    // argument is later.
    EXPECT_EQ(start.DeltaTime(later), thirtyDays);
    EXPECT_EQ(later.DeltaTime(start), -thirtyDays);

    testing::internal::CaptureStdout();
    // The elapsed time runs from start to the platform's present clock, which still stands thirty
    // days further on.
    start.ReportElapsedTime("render");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "render elapsed time = " + std::to_string(thirtyDays) + " msecs\n");
}

} // namespace
