/*
 * Drives panes, splitter bars and a placard with emulated mouse input and window messages, and
 * checks what reaches the portable classes. The fixture opens one shown window for each test, and
 * the controls under test are built inside it. Small subclasses record the calls they receive, so
 * a test injects input, pumps the messages and then compares the record. Rectangles are given as
 * top, left, bottom, right, while mouse positions are x, y in the client area of the control.
 */
#include "Brummock/platform/windows/BRWinPaneImp.h"

#include "Brummock/BRMessengerLib/BRMessage.h"
#include "Brummock/framework/BRPlacard.h"
#include "Brummock/framework/BRSplitPane.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/BRWinControlSubclassManager.h"
#include "Brummock/platform/windows/BRWinWindowManagerImp.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace
{

using namespace Brumm;
using namespace Brumm::details;

using BarMove = std::tuple<long, long, unsigned char>;

// Records what the bar asks of the split pane it would belong to.
class RecordingBar : public BRSplitterBar
{
public:
    RecordingBar(BRRect const& bounds, BRWindow& window) : BRSplitterBar(bounds, window, 0) {}
    // Only the request is recorded and the bar stays where it is, so client positions in later
    // mouse events are still measured from the same corner.
    void RequestMove(long& dx, long& dy, unsigned char final) override { moves.emplace_back(dx, dy, final); }
    std::vector<BarMove> moves;
};

class BRWinPanes : public testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before the window is made, so no state of an earlier test reaches it.
        // TearDown goes the other way round and destroys the window before it resets the hooks.
        BrummWinTest::ResetWindowing();
        window = std::make_unique<BRWindow>(nullptr, kBRDocumentWindow, 1 | 8, BRRect{100, 100, 400, 500},
                                            "w", nullptr);
        window->Create();
        ShowWindow(static_cast<HWND>(window->GetNativeWindow()), SW_SHOW);
    }
    void TearDown() override
    {
        window.reset();
        emuResetHooks();
    }

    static void Pump() { BrummWinTest::Pump(); }
    static void Mouse(HWND window, int x, int y, EmuMouse action)
    {
        // A failed ASSERT here leaves only this helper, not the test that called it. The pump
        // delivers the message before the caller looks at its effect.
        ASSERT_TRUE(emuInjectMouse(window, x, y, action));
        Pump();
    }

    std::unique_ptr<BRWindow> window;
};

TEST_F(BRWinPanes, ANonLiveSplitterDragEndsWithOneFinalMove)
{
    // A vertical bar: taller than wide, so it moves left and right.
    RecordingBar bar(BRRect{0, 150, 300, 156}, *window);
    // With live moves off, the steps of the drag are held back and the release sends their sum:
    // from 3, 40 to 33, 45 is 30 across and 5 down, with the final flag set.
    bar.SetLive(0);
    auto const native = static_cast<HWND>(bar.GetNativeControl());
    ASSERT_NE(native, nullptr);
    Mouse(native, 3, 40, EmuMouse::LeftDown);
    EXPECT_EQ(GetCapture(), native);
    Mouse(native, 13, 42, EmuMouse::Move);
    Mouse(native, 33, 45, EmuMouse::Move);
    EXPECT_TRUE(bar.moves.empty()) << "the panes wait for the end of the drag";
    Mouse(native, 33, 45, EmuMouse::LeftUp);
    EXPECT_EQ(bar.moves, (std::vector<BarMove>{BarMove{30, 5, 1}}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(BRWinPanes, ALiveSplitterMovesWithEachStepAndSendsNoFinalMove)
{
    // The bar is left live, as it is built. Each move then reports the distance from the one
    // before: 3 to 13 gives 10, then 13 to 10 gives -3 with 1 down. The release adds nothing,
    // since the panes are already in place.
    RecordingBar bar(BRRect{0, 150, 300, 156}, *window);
    auto const native = static_cast<HWND>(bar.GetNativeControl());
    Mouse(native, 3, 40, EmuMouse::LeftDown);
    Mouse(native, 13, 40, EmuMouse::Move);
    Mouse(native, 10, 41, EmuMouse::Move);
    Mouse(native, 10, 41, EmuMouse::LeftUp);
    EXPECT_EQ(bar.moves, (std::vector<BarMove>{BarMove{10, 0, 0}, BarMove{-3, 1, 0}}));
}

TEST_F(BRWinPanes, ADragEndedByALostCaptureStillMovesThePanesOnce)
{
    // This bar is 6 high and 400 wide, so it lies across the window and moves up and down.
    RecordingBar bar(BRRect{100, 0, 106, 400}, *window);
    bar.SetLive(0);
    auto const native = static_cast<HWND>(bar.GetNativeControl());
    Mouse(native, 50, 3, EmuMouse::LeftDown);
    Mouse(native, 52, 20, EmuMouse::Move);
    // Another program coming to the front takes the mouse capture away without a button release.
    // The drag must end there with the distance so far, from 50, 3 to 52, 20, and the later move
    // must not count as part of it.
    emuActivateOtherProgram();
    Pump();
    EXPECT_EQ(bar.moves, (std::vector<BarMove>{BarMove{2, 17, 1}}));
    Mouse(native, 60, 30, EmuMouse::Move);
    EXPECT_EQ(bar.moves.size(), 1u);
}

TEST_F(BRWinPanes, AControlWithItsOwnCursorAnswersTheCursorQuestion)
{
    RecordingBar bar(BRRect{0, 150, 300, 156}, *window);
    BRPane plain(BRRect{0, 0, 100, 100}, *window, 0);
    HWND const native = static_cast<HWND>(window->GetNativeWindow());
    ASSERT_TRUE(bar.HasAutoCursor());
    // The bar's own cursor answers, so the class cursor is not set but the bar's; a plain pane leaves
    // it to the default handling, which sets the class cursor.
    SetCursor(nullptr);
    // The message goes to the window, with the control under the mouse as its parameter. The
    // result 1 says that it was handled, which stops the default handling from setting the class
    // cursor.
    EXPECT_EQ(SendMessageA(native, WM_SETCURSOR, reinterpret_cast<WPARAM>(bar.GetNativeControl()), HTCLIENT),
              1);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZEWE)) << "a vertical bar resizes left and right";
    SendMessageA(native, WM_SETCURSOR, reinterpret_cast<WPARAM>(plain.GetNativeControl()), HTCLIENT);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

// A pane that takes the focus on a press and records what reaches it.
class FocusPane : public BRPane
{
public:
    FocusPane(BRRect const& bounds, BRWindow& window) : BRPane(bounds, window, 0) {}
    void GainedFocus() override { ++focusGained; }
    void MouseDown(BRMouseEvent&) override { ++presses; }
    int focusGained = 0;
    int presses = 0;
};

TEST_F(BRWinPanes, APressGivesTheFocusOnlyToAPaneThatAcceptsIt)
{
    FocusPane pane(BRRect{10, 10, 110, 210}, *window);
    auto const native = static_cast<HWND>(pane.GetNativeControl());
    ASSERT_NE(native, nullptr);
    pane.SetAcceptsFocus(0);
    Mouse(native, 5, 5, EmuMouse::LeftDown);
    Mouse(native, 5, 5, EmuMouse::LeftUp);
    // Refusing the focus does not swallow the press: the pane still gets its MouseDown, which is
    // why presses stands at 2 after the second press.
    EXPECT_NE(GetFocus(), native);
    EXPECT_EQ(pane.focusGained, 0);
    pane.SetAcceptsFocus(1);
    // Not a double click.
    emuAdvanceTime(2000);
    Mouse(native, 5, 5, EmuMouse::LeftDown);
    EXPECT_EQ(GetFocus(), native);
    EXPECT_EQ(pane.focusGained, 1);
    EXPECT_EQ(pane.presses, 2);
}

TEST_F(BRWinPanes, ThePlacardPaintsItsEdgesDuringTheErase)
{
    BRPlacard placard(BRRect{20, 20, 40, 120}, *window, 0);
    auto const native = static_cast<HWND>(placard.GetNativeControl());
    ASSERT_NE(native, nullptr);
    // Forces the pending paint now, so the grabbed image holds the drawn placard.
    UpdateWindow(native);
    EmuImage const image = emuGrabWindow(native);
    ASSERT_EQ(image.width, 100);
    ASSERT_EQ(image.height, 20);
    // A COLORREF keeps red in its lowest byte, while the image has red in the highest of its
    // three. Red 1, green 2, blue 3 is 0x030201 as a COLORREF and 0x010203 here.
    auto pixel = [](int colour)
    {
        COLORREF const c = GetSysColor(colour);
        return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    };
    EXPECT_EQ(image.At(50, 0) & 0xFFFFFF, pixel(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(image.At(50, 10) & 0xFFFFFF, pixel(COLOR_BTNFACE));
    // The last pixel of the 100 by 20 image, where the right and bottom edges meet.
    EXPECT_EQ(image.At(99, 19) & 0xFFFFFF, pixel(COLOR_BTNSHADOW));
}

TEST_F(BRWinPanes, PortablePointConversionsAndTheBeepGoThroughTheSystem)
{
    FocusPane pane(BRRect{10, 20, 110, 220}, *window);
    BRPoint local{5, 7};
    BRPoint const global = BRPointLocalToGlobal(&pane, local);
    POINT expected{5, 7};
    ClientToScreen(static_cast<HWND>(pane.GetNativeControl()), &expected);
    EXPECT_EQ(global, (BRPoint{expected.x, expected.y}));
    BRPoint back = global;
    // Going back must give the starting point 5, 7 again, so the two conversions are exact
    // opposites.
    EXPECT_EQ(BRPointGlobalToLocal(&pane, back), local);
    BRPoint windowLocal{0, 0};
    POINT origin{0, 0};
    ClientToScreen(static_cast<HWND>(window->GetNativeWindow()), &origin);
    EXPECT_EQ(BRPointLocalToGlobal(window.get(), windowLocal), (BRPoint{origin.x, origin.y}));
    // Empties the record of beeps, so that the next call returns just the one made by BRBeep.
    emuTakeBeeps();
    BRBeep();
    EXPECT_EQ(emuTakeBeeps(), (std::vector<UINT>{0xFFFFFFFF}));
}

} // namespace
