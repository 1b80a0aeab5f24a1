/*
 * Checks how a mouse tracker follows the mouse for a pane by means of the Windows capture.
 * Starting gives the capture to the pane's native window and links the pane's implementation to
 * the tracker; stopping undoes both. Injected mouse input is pumped through the window, and a
 * Heard listener notes the IDs of the messages the tracker sends, so their order can be compared.
 * Further tests end the tracking from outside, by a lost capture or by destroying the tracker or
 * the pane.
 */
#include "Brummock/platform/windows/BRWinMouseTrackerImp.h"

#include "Brummock/BRMessengerLib/BRMessage.h"
#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRMouseTracker.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/BRWinControlImp.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using namespace Brumm;
using namespace Brumm::details;

struct Heard : BRMessenger
{
    // The tests declare the listener after its tracker, so it is destroyed first and the tracker
    // is still there when it goes.
    explicit Heard(BRMessenger& sender) { ListenTo(&sender); }
    void ReceiveAMessage(BRMessenger*, BRMessage& message) override { ids.push_back(message.GetID()); }
    std::vector<unsigned long> ids;
};

class BRWinMouseTracking : public testing::Test
{
protected:
    void SetUp() override
    {
        BrummWinTest::ResetWindowing();
        window = std::make_unique<BRWindow>(nullptr, kBRDocumentWindow, 1 | 8, BRRect{100, 100, 400, 500},
                                            "w", nullptr);
        window->Create();
        native = static_cast<HWND>(window->GetNativeWindow());
        ShowWindow(native, SW_SHOW);
        pane = std::make_unique<BRPane>(BRRect{10, 10, 110, 210}, *window, 0);
    }
    void TearDown() override
    {
        // The pane was built inside the window, so it goes first.
        pane.reset();
        window.reset();
        emuResetHooks();
    }

    void Mouse(int x, int y, EmuMouse action)
    {
        ASSERT_TRUE(emuInjectMouse(native, x, y, action));
        // Pumping at once lets the handlers run before the caller's next check.
        BrummWinTest::Pump();
    }
    BRWinControlImp& PaneImp() { return *dynamic_cast<BRWinControlImp*>(pane->GetImplementation()); }

    std::unique_ptr<BRWindow> window;
    HWND native = nullptr;
    std::unique_ptr<BRPane> pane;
};

TEST_F(BRWinMouseTracking, TheTrackerHearsTheMouseUntilTheButtonIsReleasedOverAnotherWindow)
{
    BRMouseTracker tracker;
    Heard heard(tracker);
    tracker.StartTracking(pane.get());
    ASSERT_TRUE(tracker.AreYouTracking());
    EXPECT_EQ(GetCapture(), static_cast<HWND>(pane->GetNativeControl()));
    EXPECT_EQ(PaneImp().GetMouseTracker(), &tracker);

    Mouse(20, 20, EmuMouse::LeftDown);
    // BRRect holds top, left, bottom and right, so the pane ends at x 210 and the window is 300
    // high. The move to x 250 leaves the pane, and the release at y 480 lies below the window;
    // both arrive only through the capture.
    Mouse(250, 20, EmuMouse::Move);
    // Outside the pane, and outside the window.
    Mouse(390, 480, EmuMouse::LeftUp);
    // In order these come from the start, the press, the move, the release and the stop that the
    // release causes.
    EXPECT_EQ(heard.ids, (std::vector<unsigned long>{27, 29, 31, 30, 28}));
    EXPECT_FALSE(tracker.AreYouTracking());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(PaneImp().GetMouseTracker(), nullptr);
}

TEST_F(BRWinMouseTracking, WithoutStopOnReleaseTrackingGoesOnUntilStopped)
{
    BRMouseTracker tracker;
    tracker.stopWhenReleased = 0;
    Heard heard(tracker);
    tracker.StartTracking(pane.get());
    Mouse(20, 20, EmuMouse::LeftDown);
    Mouse(20, 20, EmuMouse::LeftUp);
    Mouse(30, 30, EmuMouse::Move);
    EXPECT_TRUE(tracker.AreYouTracking());
    tracker.StopTracking();
    // The move is still heard after the release, and 28 comes only with StopTracking.
    EXPECT_EQ(heard.ids, (std::vector<unsigned long>{27, 29, 30, 31, 28}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(BRWinMouseTracking, ACaptureLostToAnotherWindowStopsTrackingAndStaysWithIt)
{
    BRMouseTracker tracker;
    Heard heard(tracker);
    tracker.StartTracking(pane.get());
    BRPane other(BRRect{10, 150, 110, 250}, *window, 0);
    HWND const otherNative = static_cast<HWND>(other.GetNativeControl());
    // Windows tells the old capture window about its loss, which must stop the tracker. Releasing
    // the capture in answer would take it from the new owner.
    SetCapture(otherNative);
    EXPECT_FALSE(tracker.AreYouTracking());
    EXPECT_EQ(heard.ids, (std::vector<unsigned long>{27, 28}));
    EXPECT_EQ(GetCapture(), otherNative) << "the other window keeps the capture it took";
    ReleaseCapture();

    tracker.StartTracking(pane.get());
    // Switching to another program must end the tracking as well.
    emuActivateOtherProgram();
    EXPECT_FALSE(tracker.AreYouTracking());
    EXPECT_EQ(heard.ids.back(), 28u);
}

TEST_F(BRWinMouseTracking, NeitherATrackerNorAControlThatGoesWhileTrackingIsReachedAgain)
{
    {
        // The tracker dies at the end of this scope while still tracking. It must clear the pane's
        // pointer to it, or the clicks below would reach a destroyed object.
        BRMouseTracker tracker;
        tracker.StartTracking(pane.get());
    }
    EXPECT_EQ(PaneImp().GetMouseTracker(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    Mouse(20, 20, EmuMouse::LeftDown);
    Mouse(20, 20, EmuMouse::LeftUp);

    BRMouseTracker tracker;
    Heard heard(tracker);
    tracker.StartTracking(pane.get());
    // Now the control goes first: the tracker announces its stop once, and the later StopTracking
    // adds no second 28.
    pane.reset();
    EXPECT_FALSE(tracker.AreYouTracking());
    EXPECT_EQ(heard.ids, (std::vector<unsigned long>{27, 28}));
    tracker.StopTracking();
    EXPECT_EQ(heard.ids.size(), 2u);
}

TEST_F(BRWinMouseTracking, AControlWithoutAWindowIsNotCaptured)
{
    BRMouseTracker tracker;
    // A null control must leave the tracking off and the capture untouched.
    tracker.StartTracking(nullptr);
    EXPECT_FALSE(tracker.AreYouTracking());
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace
