/*
 * Drives the button controls in an emulated window with injected mouse input and checks their
 * values, the messages they send and what they paint. A MessageCounter attached to a control
 * counts its messages by kind, so a test can tell an action from a change of value. Input and
 * painting take effect as messages are handled, which is why tests that inject the mouse directly
 * pump before they check. Popup menus are answered from a queue filled before the click.
 */
#include "Brummock/platform/windows/BRWinButtonImps.h"

#include "Brummock/BRMessengerLib/BRMessage.h"
#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BRMenu.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace
{

using namespace Brumm;
using namespace Brumm::details;

class BRWinButtons : public BrummWinTest::ControlsTest
{
protected:
    // Turns a system colour into 0xRRGGBB, the form of the grabbed pixels; a COLORREF has red in
    // its lowest byte instead.
    static uint32_t Rgb(int index)
    {
        COLORREF const c = GetSysColor(index);
        return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    }
};

TEST_F(BRWinButtons, PanelButtonsFollowTheirBehaviour)
{
    struct Case
    {
        BRPanelButtonBehaviour behaviour;
        int clicks;
        long value;
    };
    // Two clicks bring a toggle back to 0, a sticky button stays at 1 however often it is clicked,
    // and a normal one reads 0 after each click.
    Case const cases[] = {
        {kBRPanelButtonToggles, 1, 1},
        {kBRPanelButtonToggles, 2, 0},
        {kBRPanelButtonSticky, 3, 1},
        {kBRPanelButtonNormal, 2, 0},
    };
    for (Case const& c : cases)
    {
        BRPanelButton button(BRRect{10, 10, 40, 60}, c.behaviour, "Panel", *window, 0);
        ASSERT_NE(Native(button), nullptr);
        BrummWinTest::MessageCounter counter(button);
        for (int i = 0; i < c.clicks; ++i)
            Click(button);
        EXPECT_EQ(button.GetValue(), c.value) << c.behaviour << " x" << c.clicks;
        EXPECT_EQ(counter.count[kBRControlActionMessage], c.clicks) << c.behaviour;
        // Clicking a panel button reports an action only, even when its value did change.
        EXPECT_EQ(counter.count[BRControl::kValueChangedMessage], 0) << c.behaviour;
    }
    // A push-behaviour button keeps no state, whatever it is told.
    BRPanelButton plain(BRRect{10, 10, 40, 60}, kBRPanelButtonNormal, "Plain", *window, 0);
    plain.SetValue(1, 0);
    EXPECT_EQ(plain.GetValue(), 0);
}

TEST_F(BRWinButtons, ADoubleClickIsTwoPresses)
{
    BRPushButton button(BRRect{10, 10, 30, 90}, "Go", *window, 0);
    BrummWinTest::MessageCounter counter(button);
    HWND const native = Native(button);
    // Both presses are queued before anything is pumped, so they fall close enough together to
    // form a double click. The second press must still count as an action of its own.
    for (int i = 0; i < 2; ++i)
    {
        emuInjectMouse(native, 5, 5, EmuMouse::LeftDown);
        emuInjectMouse(native, 5, 5, EmuMouse::LeftUp);
    }
    BrummWinTest::Pump();
    EXPECT_EQ(counter.count[kBRControlActionMessage], 2);
}

TEST_F(BRWinButtons, OwnerDrawnButtonsAreDrawnByTheirPainterAndEraseOnlyOnce)
{
    BRPushButton button(BRRect{10, 10, 30, 90}, "", *window, 0);
    auto* imp = dynamic_cast<BRWinPushButtonImp*>(button.GetImplementation());
    ASSERT_NE(imp, nullptr);
    ASSERT_NE(imp->GetPainter(), nullptr);
    BrummWinTest::Pump();
    // The painter's raised edge: the highlight runs along the very top (the native look would not).
    EmuImage const image = emuGrabWindow(Native(*window));
    POINT origin{0, 0};
    // The grab covers the whole window, so the button's origin is first converted to the window's
    // coordinates.
    MapWindowPoints(Native(button), Native(*window), &origin, 1);
    EXPECT_EQ(image.At(origin.x + 5, origin.y) & 0xFFFFFF, Rgb(COLOR_BTNHIGHLIGHT));
    // The button is 80 by 20, so (40, 10) is its middle, clear of the raised edge.
    EXPECT_EQ(image.At(origin.x + 40, origin.y + 10) & 0xFFFFFF, Rgb(COLOR_BTNFACE));

    BRPanelButton panel(BRRect{40, 10, 70, 60}, kBRPanelButtonToggles, "P", *window, 0);
    BRMenuPanelButton menuButton(BRRect{40, 70, 70, 120}, "M", nullptr, 0, kBRPanelButtonMenuBelow, *window,
                                 0);
    struct Case
    {
        BRControl* control;
        bool firstHandled;
    };
    // The flag is the expected answer to the first erase message. The panel button leaves that one
    // to the default handling, while the menu button claims even the first.
    for (Case c : {Case{&button, false}, Case{&panel, false}, Case{&menuButton, true}})
    {
        auto* face = dynamic_cast<BRWinControlImp*>(c.control->GetImplementation());
        // A fresh control: creation did not erase it through the framework yet.
        auto* owner = dynamic_cast<BRWinOwnerDrawnButtonImp*>(face);
        ASSERT_NE(owner, nullptr);
        LRESULT result = 0;
        HDC const dc = GetDC(Native(*c.control));
        bool const first = face->HandleMessage(Native(*c.control), WM_ERASEBKGND, WPARAM(dc), 0, &result);
        // The push button was already pumped and painted above, so its first erase may be over;
        // only its later answer is checked.
        if (c.control != &button)
            EXPECT_EQ(first, c.firstHandled);
        result = 0;
        EXPECT_TRUE(face->HandleMessage(Native(*c.control), WM_ERASEBKGND, WPARAM(dc), 0, &result));
        // A nonzero result tells Windows that the background is done, so nothing erases it again
        // under the painted face.
        EXPECT_EQ(result, 1);
        ReleaseDC(Native(*c.control), dc);
    }
}

TEST_F(BRWinButtons, HoveringIsTrackedForThePainter)
{
    BRPushButton button(BRRect{10, 10, 30, 90}, "Go", *window, 0);
    auto* imp = dynamic_cast<BRWinPushButtonImp*>(button.GetImplementation());
    EXPECT_FALSE(imp->IsMouseOver());
    emuInjectMouse(Native(button), 5, 5, EmuMouse::Move);
    BrummWinTest::Pump();
    EXPECT_TRUE(imp->IsMouseOver());
    // (250, 150) lies outside the button, which spans 10 to 90 across and 10 to 30 down. The
    // button learns of this only through a leave message, so the pump must come before the check.
    emuInjectMouse(Native(*window), 250, 150, EmuMouse::Move);
    BrummWinTest::Pump();
    EXPECT_FALSE(imp->IsMouseOver()) << "the leave reached the button";
}

TEST_F(BRWinButtons, AMenuPanelButtonOpensItsMenuAtItsCornerAndReportsTheChoice)
{
    BRMenu menu;
    BRMenuItem first("First", BRCommand(kStandardCommandCode, 95));
    BRMenuItem second("Second", BRCommand(kStandardCommandCode, 96));
    ASSERT_TRUE(menu.AppendAMenuItem(first));
    ASSERT_TRUE(menu.AppendAMenuItem(second));
    for (BRPanelButtonMenuOrientation orientation : {kBRPanelButtonMenuBelow, kBRPanelButtonMenuRight})
    {
        BRMenuPanelButton button(BRRect{10, 20, 40, 80}, "Menu", &menu, 0, orientation, *window, 0);
        BrummWinTest::MessageCounter counter(button);
        // Throws away menus recorded earlier, so the list taken after the click holds this
        // button's menu alone.
        emuTakePopupMenus();
        // The answer has to be queued before the click, because the menu is opened and answered
        // while the click is being handled.
        emuQueuePopupMenuAnswer(second.GetID());
        Click(button);
        std::vector<EmuPopupMenu> const shown = emuTakePopupMenus();
        ASSERT_EQ(shown.size(), 1u);
        // The button is 60 wide and 30 high: a menu to the right opens at its top-right corner,
        // one below at its bottom-left.
        POINT corner = orientation == kBRPanelButtonMenuRight ? POINT{60, 0} : POINT{0, 30};
        // The recorded menu position is in screen coordinates, so the corner is converted before
        // the comparison.
        ClientToScreen(Native(button), &corner);
        EXPECT_EQ(shown[0].x, corner.x) << orientation;
        EXPECT_EQ(shown[0].y, corner.y) << orientation;
        // TPM_RETURNCMD makes the popup call return the chosen item's id instead of sending a
        // command message.
        EXPECT_EQ(shown[0].flags, UINT(TPM_RETURNCMD | TPM_RIGHTBUTTON));
        EXPECT_EQ(button.GetMenuValueID(), second.GetID());
        EXPECT_TRUE(button.GetMenuValueCommand() == BRCommand(kStandardCommandCode, 96));
        auto* core = dynamic_cast<BRWinMenuPanelButtonCoreImp*>(button.GetCoreImplementation());
        ASSERT_NE(core, nullptr);
        // The core counts items from 1, so the second is 2 and 0 is left to mean no choice.
        EXPECT_EQ(core->GetMenuValue(), 2u);
        EXPECT_EQ(button.GetValue(), 0) << "drawn pressed only while open";
        EXPECT_EQ(counter.count[BRControl::kValueChangedMessage], 1);

        // Dismissed: nothing chosen, and the change is still reported.
        Click(button);
        // No answer was queued for this second click, so the menu closes without a choice, and the
        // earlier choice is cleared rather than kept.
        EXPECT_EQ(button.GetMenuValueID(), 0u);
        EXPECT_FALSE(button.GetMenuValueCommand().AreYouValid());
        EXPECT_EQ(core->GetMenuValue(), 0u);
        EXPECT_EQ(counter.count[BRControl::kValueChangedMessage], 2);
    }
}

TEST_F(BRWinButtons, RadioButtonsTurnOnOnceAndMeasureTheirLabel)
{
    // Both buttons are given the same group variable, and turning one on turns the other off.
    unsigned long group = 0;
    BRRadioButton a(BRRect{10, 10, 30, 90}, "A", 1, group, *window, 0);
    BRRadioButton b(BRRect{40, 10, 60, 90}, "", 0, group, *window, 0);
    EXPECT_EQ(a.GetValue(), 1);
    BrummWinTest::MessageCounter counterA(a);
    BrummWinTest::MessageCounter counterB(b);
    Click(a);
    // Clicking a button that is already on changes nothing, so no change is reported.
    EXPECT_EQ(counterA.count[BRControl::kValueChangedMessage], 0) << "already on";
    Click(b);
    EXPECT_EQ(b.GetValue(), 1);
    EXPECT_EQ(a.GetValue(), 0);
    EXPECT_EQ(counterB.count[BRControl::kValueChangedMessage], 1);
    // The native control must agree with the framework's value, since it holds a check state of
    // its own.
    EXPECT_EQ(SendMessageA(Native(b), BM_GETCHECK, 0, 0), BST_CHECKED);
    BRPoint size;
    ASSERT_TRUE(b.GetBestSize(size));
    // The button was created 80 by 20, so 15 by 16 is a measured size and not its bounds handed
    // back.
    EXPECT_EQ(size.x, 15);
    EXPECT_EQ(size.y, 16);
}

} // namespace
