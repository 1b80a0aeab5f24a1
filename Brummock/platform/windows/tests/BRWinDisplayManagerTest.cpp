/*
 * Checks how display ids map to monitors, against a monitor list scripted in the emulation. Id 2
 * stands for the main display, 0 means no display, and lookups by point or rectangle hand out new
 * ids that the caller gives back with DisposeDisplayID. The fixture sets the single screen before
 * and after each test, so a test that adds a monitor leaves nothing behind.
 */
#include "Brummock/platform/windows/BRWinDisplayManagerImp.h"

#include "emulation/win32_test.h"

#include <gtest/gtest.h>

using namespace Brumm;
using Brumm::details::BRWinDisplayManagerImp;

namespace
{

// Each test starts from one 1920x1080 screen with a 40-pixel task bar.
class BRWinDisplayManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { emuSetMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}}); }
    void TearDown() override { emuSetMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}}); }
};

} // namespace

// Ids come from one counter for the whole process; this test relies on being the first to take any.
TEST_F(BRWinDisplayManagerTest, TheMainDisplayIsTwoAndLookupsHandOutFourThenFive)
{
    BRWinDisplayManagerImp displays(nullptr);
    EXPECT_TRUE(displays.IsThisTheMainDisplay(2));
    EXPECT_EQ(displays.GetDisplayForPoint(BRPoint(100, 100)), 4u);
    // The same point gets a fresh id each time, and both ids name the same monitor, which is why 5
    // counts as the main display below.
    EXPECT_EQ(displays.GetDisplayForPoint(BRPoint(100, 100)), 5u);
    EXPECT_TRUE(displays.IsThisTheMainDisplay(5));
    EXPECT_FALSE(displays.IsThisTheMainDisplay(3));
    EXPECT_EQ(displays.GetNumAvailableDisplays(), 1u);
}

TEST_F(BRWinDisplayManagerTest, BoundsAndWorkingBoundsComeFromTheMonitor)
{
    BRWinDisplayManagerImp displays(nullptr);
    BRRect bounds{};
    ASSERT_TRUE(displays.GetDisplayBounds(2, bounds));
    // BRRect runs top, left, bottom, right, so a screen 1920 wide and 1080 high reads {0, 0, 1080,
    // 1920}.
    EXPECT_EQ(bounds, (BRRect{0, 0, 1080, 1920}));
    ASSERT_TRUE(displays.GetDisplayWorkingBounds(2, bounds));
    EXPECT_EQ(bounds, (BRRect{0, 0, 1040, 1920}));
}

TEST_F(BRWinDisplayManagerTest, PointsAndCornersOffEveryMonitorGiveNoDisplay)
{
    BRWinDisplayManagerImp displays(nullptr);
    BRRect bounds{};
    EXPECT_EQ(displays.GetDisplayForPoint(BRPoint(5000, 5000)), 0u);
    EXPECT_FALSE(displays.GetDisplayBounds(0, bounds));
    // Only the top-left corner counts.
    EXPECT_EQ(displays.GetDisplayForRect(BRRect{-50, -50, 500, 500}), 0u);
    // The far corner lies well off the screen, but the corner (10, 10) is on it, and that is
    // enough.
    unsigned long const id = displays.GetDisplayForRect(BRRect{10, 10, 5000, 5000});
    EXPECT_NE(id, 0u);
    displays.DisposeDisplayID(id);
    EXPECT_FALSE(displays.GetDisplayBounds(id, bounds));
}

TEST_F(BRWinDisplayManagerTest, TheMainDisplayOutlivesItsDisposal)
{
    BRWinDisplayManagerImp displays(nullptr);
    // Id 2 is permanent: disposing it has no effect, unlike the looked-up id in the test above.
    displays.DisposeDisplayID(2);
    EXPECT_TRUE(displays.IsThisTheMainDisplay(2));
    BRRect bounds{};
    EXPECT_TRUE(displays.GetDisplayBounds(2, bounds));
}

TEST_F(BRWinDisplayManagerTest, SecondMonitorsAreCountedAndFound)
{
    emuSetMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}},
                    {RECT{1920, 0, 3200, 1024}, RECT{1920, 0, 3200, 1024}}});
    BRWinDisplayManagerImp displays(nullptr);
    EXPECT_EQ(displays.GetNumAvailableDisplays(), 2u);
    unsigned long const right = displays.GetDisplayForPoint(BRPoint(2000, 10));
    EXPECT_FALSE(displays.IsThisTheMainDisplay(right));
    BRRect bounds{};
    ASSERT_TRUE(displays.GetDisplayBounds(right, bounds));
    // RECT{1920, 0, 3200, 1024} with its pairs turned round: top 0, left 1920, bottom 1024, right
    // 3200.
    EXPECT_EQ(bounds, (BRRect{0, 1920, 1024, 3200}));
    displays.DisposeDisplayID(right);
}
