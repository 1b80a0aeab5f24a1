/*
 * Tests the BUTTON class by sending it messages and injecting mouse input. Each test places child
 * buttons in a popup parent, drives them, and then compares their state, the WM_COMMAND codes and
 * draw requests the parent received, or pixels grabbed from the parent. The recorder is shared and
 * emptied by reading, so tests drain it just before the step they measure. Pump comes before
 * checks that depend on painting or injected input.
 */
#include "emulation/win32/tests/win32TestSupport.h"

namespace
{

using win32test::MessagesOf;
using win32test::Recorder;
using win32test::Seen;

class ButtonTest : public win32test::UserTest
{
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        parent = TopLevel("parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 120);
    }

    HWND Button(DWORD type, char const* text = "Go", int id = 42)
    {
        // The button covers x 10 to 89 and y 10 to 33 of the parent, and the pixel and drag
        // positions in the tests rely on that. For a child window the menu argument carries the
        // control id.
        return CreateWindowExA(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | type, 10, 10, 80, 24, parent,
                               reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
    }

    // Keeps the notification code, the high word of wParam, of each WM_COMMAND sent to the parent.
    // Everything else recorded so far is thrown away, so a second call sees only what came later.
    std::vector<WORD> Notifications()
    {
        std::vector<WORD> codes;
        for (Seen const& s : Recorder::Get().Take())
        {
            if (s.window == parent && s.message == WM_COMMAND)
            {
                codes.push_back(HIWORD(s.wParam));
            }
        }
        return codes;
    }

    static uint32_t Rgb(COLORREF c)
    {
        // A COLORREF has red in its low byte while a grabbed pixel has it in bits 16 to 23. RGB(1,
        // 2, 3) is 0x030201 and becomes 0x010203 here.
        return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    }
    static uint32_t Sys(int index) { return Rgb(GetSysColor(index)); }
    uint32_t Pixel(int x, int y) { return emuGrabWindow(parent).At(x, y) & 0xFFFFFF; }

    HWND parent = nullptr;
};

TEST_F(ButtonTest, ClicksChangeTheCheckAsTheTypeSays)
{
    struct Case
    {
        DWORD type;
        int clicks;
        LRESULT check;
    };
    // The automatic types change by themselves: BS_AUTO3STATE goes through checked and
    // indeterminate back to unchecked, so two clicks end on indeterminate and three on unchecked.
    // A second click leaves an automatic radio button checked. BS_CHECKBOX and BS_RADIOBUTTON only
    // notify and leave the check to the program.
    Case const cases[] = {
        {BS_CHECKBOX, 1, BST_UNCHECKED},      {BS_AUTOCHECKBOX, 1, BST_CHECKED},
        {BS_AUTOCHECKBOX, 2, BST_UNCHECKED},  {BS_AUTO3STATE, 2, BST_INDETERMINATE},
        {BS_AUTO3STATE, 3, BST_UNCHECKED},    {BS_RADIOBUTTON, 1, BST_UNCHECKED},
        {BS_AUTORADIOBUTTON, 2, BST_CHECKED}, {BS_PUSHBUTTON, 1, BST_UNCHECKED},
    };
    for (Case const& c : cases)
    {
        HWND const button = Button(c.type);
        // Drops whatever creating the button recorded.
        Recorder::Get().Take();
        for (int i = 0; i < c.clicks; ++i)
        {
            SendMessageA(button, BM_CLICK, 0, 0);
        }
        EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), c.check) << c.type << " x" << c.clicks;
        // Each click notifies once, even for the types whose check does not move.
        EXPECT_EQ(Notifications(), std::vector<WORD>(size_t(c.clicks), BN_CLICKED)) << c.type;
        DestroyWindow(button);
    }
    // A plain check box keeps what the program sets; only three-state boxes are indeterminate.
    HWND const box = Button(BS_CHECKBOX);
    // Asked for the third state, a two-state box settles on checked instead of ignoring the
    // message.
    SendMessageA(box, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    HWND const three = Button(BS_3STATE);
    SendMessageA(three, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessageA(three, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
}

TEST_F(ButtonTest, AnOwnerDrawnButtonAsksItsParentToDrawIt)
{
    std::vector<DRAWITEMSTRUCT> items;
    Recorder::Get().handlers[WM_DRAWITEM] = [&](HWND, WPARAM wParam, LPARAM lParam, LRESULT& result)
    {
        auto const& item = *reinterpret_cast<DRAWITEMSTRUCT const*>(lParam);
        EXPECT_EQ(wParam, WPARAM(item.CtlID));
        EXPECT_NE(item.hDC, nullptr);
        // Copied, because the structure behind lParam is only good while the message is being
        // handled.
        items.push_back(item);
        result = TRUE;
        return true;
    };
    HWND const button = Button(BS_OWNERDRAW, "Draw", 7);
    Pump();
    // Fatal on failure, since items[0] is read next.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].CtlType, UINT(ODT_BUTTON));
    EXPECT_EQ(items[0].CtlID, 7u);
    EXPECT_EQ(items[0].hwndItem, button);
    EXPECT_EQ(items[0].itemAction, UINT(ODA_DRAWENTIRE));
    EXPECT_EQ(items[0].itemState, 0u);
    // The rectangle is in the button's own coordinates, so its right edge is 80 and not 90.
    EXPECT_EQ(items[0].rcItem.right, 80);
    EXPECT_EQ(items[0].rcItem.bottom, 24);

    // Held: selected and, since a press takes the focus, focused.
    emuInjectMouse(button, 5, 5, EmuMouse::LeftDown);
    Pump();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].itemState, UINT(ODS_SELECTED | ODS_FOCUS));
    // Dragged off the button it looks released, and a release there clicks nothing.
    emuInjectMouse(parent, 150, 100, EmuMouse::Move);
    emuInjectMouse(parent, 150, 100, EmuMouse::LeftUp);
    Pump();
    EXPECT_EQ(items.back().itemState, UINT(ODS_FOCUS));
    EnableWindow(button, FALSE);
    Pump();
    // Only the disabled bit is compared, which leaves the focus bit open.
    EXPECT_EQ(items.back().itemState & ODS_DISABLED, UINT(ODS_DISABLED));
    EXPECT_TRUE(Notifications().empty());
}

TEST_F(ButtonTest, DoubleClicksPressPushButtonsAndAreReportedByOwnerDrawnOnes)
{
    HWND const push = Button(BS_PUSHBUTTON);
    HWND const drawn = Button(BS_OWNERDRAW, "x", 43);
    for (HWND button : {push, drawn})
    {
        Recorder::Get().Take();
        SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        // The second press of a double click arrives as WM_LBUTTONDBLCLK in place of a second
        // WM_LBUTTONDOWN.
        SendMessageA(button, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        // A push button counts the second press as another click. The owner-drawn one reports
        // BN_DOUBLECLICKED instead, and the release that follows adds nothing.
        std::vector<WORD> const expected = button == push ? std::vector<WORD>{BN_CLICKED, BN_CLICKED}
                                                          : std::vector<WORD>{BN_CLICKED, BN_DOUBLECLICKED};
        EXPECT_EQ(Notifications(), expected);
    }
}

TEST_F(ButtonTest, TheSpaceBarClicksTheFocusedButton)
{
    HWND const button = Button(BS_PUSHBUTTON);
    SetFocus(button);
    Recorder::Get().Take();
    SendMessageA(button, WM_KEYDOWN, VK_SPACE, 0);
    // Key down only sinks the button; the click comes with key up.
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), BST_PUSHED | BST_FOCUS);
    SendMessageA(button, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(Notifications(), std::vector<WORD>{BN_CLICKED});
    // Losing the focus while the bar is down lets go without a click.
    SendMessageA(button, WM_KEYDOWN, VK_SPACE, 0);
    SetFocus(parent);
    SendMessageA(button, WM_KEYUP, VK_SPACE, 0);
    EXPECT_TRUE(Notifications().empty());
    // BST_UNCHECKED is 0, so this also shows that neither the pushed nor the focus bit is left.
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), BST_UNCHECKED);
}

TEST_F(ButtonTest, ButtonsPaintInTheClassicStyle)
{
    // With no label, the sample at (50, 20) can only hit the face.
    HWND const push = Button(BS_PUSHBUTTON, "");
    Pump();
    // The raised edge: highlight inside the top left, shadows at the bottom right, face inside.
    EXPECT_EQ(Pixel(11, 11), Sys(COLOR_BTNHIGHLIGHT));
    // The outermost bottom right pixel; (88, 32) is one step further in.
    EXPECT_EQ(Pixel(89, 33), Sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(Pixel(88, 32), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(50, 20), Sys(COLOR_BTNFACE));
    // Shows the pressed look without a mouse press or a click.
    SendMessageA(push, BM_SETSTATE, TRUE, 0);
    Pump();
    EXPECT_EQ(Pixel(10, 10), 0u) << "pressed: a black frame";
    EXPECT_EQ(Pixel(11, 11), Sys(COLOR_BTNSHADOW));
    DestroyWindow(push);

    // A check box: a window-coloured box at the left, ticked when checked; text to its right.
    HWND const box = Button(BS_CHECKBOX, "Check");
    Pump();
    // Counts pixels of one colour in the 13 by 13 box, grabbing afresh on each call. The box is
    // centred in the 24-pixel height: (24 - 13) / 2 gives 5, so its top is at 10 + 5 = 15.
    auto countInBox = [&](uint32_t colour)
    {
        EmuImage const image = emuGrabWindow(parent);
        int count = 0;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 13; ++x)
                count += (image.At(10 + x, 15 + y) & 0xFFFFFF) == colour;
        return count;
    };
    EXPECT_EQ(countInBox(Sys(COLOR_WINDOWTEXT)), 0);
    EXPECT_GT(countInBox(Sys(COLOR_WINDOW)), 50);
    SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
    Pump();
    EXPECT_GT(countInBox(Sys(COLOR_WINDOWTEXT)), 10);
    EmuImage const image = emuGrabWindow(parent);
    int text = 0;
    // The box ends at x 22, so starting at 27 counts label pixels and no tick.
    for (int y = 10; y < 34; ++y)
        for (int x = 27; x < 90; ++x)
            text += (image.At(x, y) & 0xFFFFFF) == Sys(COLOR_BTNTEXT);
    EXPECT_GT(text, 10) << "the label";
}

} // namespace
