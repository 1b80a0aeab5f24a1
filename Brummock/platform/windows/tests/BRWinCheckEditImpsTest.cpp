/*
 * Drives real native check boxes, disclosure triangles and edit fields with clicks, key presses
 * and window messages, then compares the framework's view of each control with the native one. The
 * base fixture supplies the window, the native handles and the clicks; Type and Text add the
 * keyboard and reading back. A MessageCounter attached to a control adds up its change reports,
 * which separates what the user did from what the program set. Edit tests set the focus before
 * they type, because injected keys go to the focused window.
 */
#include "Brummock/platform/windows/BRWinCheckEditImps.h"

#include "Brummock/BRMessengerLib/BRMessage.h"
#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BREditText.h"
#include "Brummock/framework/BRMenu.h"
#include "Brummock/framework/BRSlider.h"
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

// Takes everything but the digit five.
class NoFives : public BREditTextKeyFilter
{
public:
    // True lets the key through and false drops it.
    bool FilterKey(std::string const& typed, BRKeyCode const&) override { return typed != "5"; }
};

class BRWinCheckEdit : public BrummWinTest::ControlsTest
{
protected:
    // Presses and releases the keys of the text, as a user types it.
    static void Type(char const* text)
    {
        for (char const* c = text; *c; ++c)
        {
            // The low byte is the virtual key and the high byte the shift state. The shift state
            // is cut off, so capitals would arrive as small letters; the texts typed here need no
            // shift.
            UINT const key = UINT(VkKeyScanA(*c) & 0xFF);
            emuInjectKey(key, true);
            emuInjectKey(key, false);
        }
        // The injected keys only wait in the queue until the messages are pumped, so without this
        // the field would still hold its old text.
        BrummWinTest::Pump();
    }
    static std::string Text(BRControl& control)
    {
        std::string text;
        control.GetText(text);
        return text;
    }
};

TEST_F(BRWinCheckEdit, ACheckBoxClickReportsOneChange)
{
    BRCheckBox box(BRRect{10, 10, 30, 120}, "Check", 0, *window, 0);
    ASSERT_NE(Native(box), nullptr);
    BrummWinTest::MessageCounter counter(box);
    Click(box);
    EXPECT_EQ(box.GetValue(), 1);
    // The counter is never reset, so the second click has to bring the total to 2.
    EXPECT_EQ(counter.Changes(), 1);
    Click(box);
    EXPECT_EQ(box.GetValue(), 0);
    EXPECT_EQ(counter.Changes(), 2);
    // Windows does not change a plain check box on its own; the framework did, once a click.
    EXPECT_EQ(GetWindowLongA(Native(box), GWL_STYLE) & BS_TYPEMASK, BS_CHECKBOX);
    // A check box knows only 0 and 1 here: 2 does not switch it on, neither in the framework nor
    // in the native control.
    box.SetValue(2, 0);
    EXPECT_EQ(box.GetValue(), 0);
    EXPECT_EQ(SendMessageA(Native(box), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    BRCheckBox on(BRRect{40, 10, 60, 120}, "On", 1, *window, 0);
    EXPECT_EQ(on.GetValue(), 1);
    BRPoint size;
    ASSERT_TRUE(on.GetBestSize(size));
    SIZE extent{};
    HDC const dc = GetDC(Native(on));
    GetTextExtentPoint32A(dc, "On", 2, &extent);
    ReleaseDC(Native(on), dc);
    // The label as Windows measures it plus 15 pixels in width; the height is 16.
    EXPECT_EQ(size.x, extent.cx + 15);
    EXPECT_EQ(size.y, 16);
}

TEST_F(BRWinCheckEdit, ADisclosureTriangleTogglesWithOneReport)
{
    BRDisclosureTriangle triangle(BRRect{10, 10, 26, 26}, 0, *window, 0);
    ASSERT_NE(Native(triangle), nullptr);
    // An owner-drawn button has no check state of its own in Windows, so the value is the
    // framework's to keep and to redraw.
    EXPECT_EQ(GetWindowLongA(Native(triangle), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    BrummWinTest::MessageCounter counter(triangle);
    Click(triangle);
    EXPECT_EQ(triangle.GetValue(), 1);
    EXPECT_EQ(counter.Changes(), 1);
    Click(triangle);
    EXPECT_EQ(triangle.GetValue(), 0);
    EXPECT_EQ(counter.Changes(), 2);
    // Clears what the clicks left to be repainted, so an update region found below can only come
    // from SetValue.
    ValidateRect(Native(triangle), nullptr);
    triangle.SetValue(1, 0);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(Native(triangle), &update, FALSE)) << "a new value redraws";
    // The program's own change redraws the triangle but is not reported.
    EXPECT_EQ(counter.Changes(), 2);
}

TEST_F(BRWinCheckEdit, TypingIsReportedAndTheProgramsOwnTextIsNot)
{
    BREditText edit(BRRect{10, 10, 34, 150}, "start", *window, 0);
    ASSERT_NE(Native(edit), nullptr);
    BrummWinTest::MessageCounter counter(edit);
    edit.SetText("set");
    EXPECT_EQ(counter.Changes(), 0);
    EXPECT_EQ(Text(edit), "set");
    edit.SetKeyboardFocus();
    // The focus selects the whole text, and a typed letter would replace it. This puts the caret
    // after the three letters of "set".
    SendMessageA(Native(edit), EM_SETSEL, 3, 3);
    Type("x");
    EXPECT_EQ(Text(edit), "setx");
    EXPECT_EQ(counter.Changes(), 1);
}

TEST_F(BRWinCheckEdit, AKeyFilterDropsTheDigitFive)
{
    BREditText edit(BRRect{10, 10, 34, 150}, "", *window, 0);
    edit.SetKeyFilter(new NoFives);
    edit.SetKeyboardFocus();
    Type("152");
    EXPECT_EQ(Text(edit), "12");
    // The standard integer filter: letters go, digits and the clipboard keys stay.
    edit.InstallStandardKeyFilter(kBRPosIntegersFilter);
    Type("a3");
    EXPECT_EQ(Text(edit), "123");
    SendMessageA(Native(edit), EM_SETSEL, 0, -1);
    // 0x03 and 0x16 are the characters that Control+C and Control+V produce. They are no digits,
    // so a filter that judged them as typed text would drop them and the text would stay "123".
    SendMessageA(Native(edit), WM_CHAR, 0x03, 1);
    SendMessageA(Native(edit), EM_SETSEL, 3, 3);
    SendMessageA(Native(edit), WM_CHAR, 0x16, 1);
    EXPECT_EQ(Text(edit), "123123") << "Control+C and Control+V are not typed text";
}

TEST_F(BRWinCheckEdit, TheFocusSelectsEverything)
{
    BREditText edit(BRRect{10, 10, 34, 150}, "all of it", *window, 0);
    edit.SetKeyboardFocus();
    // 99 is neither expected value, so the test also fails if the message writes nothing.
    DWORD start = 99;
    DWORD end = 99;
    SendMessageA(Native(edit), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 9u);
}

TEST_F(BRWinCheckEdit, BoundsGoBackThroughSetBoundsUnchanged)
{
    BRRect const cases[] = {{10, 10, 34, 150}, {50, 20, 71, 80}, {0, 0, 30, 30}};
    for (BRRect const& r : cases)
    {
        BREditText edit(r, "x", *window, 0);
        EXPECT_EQ(edit.GetBounds(), r) << r.ToString();
        // Bounds that grew or shrank by the border on each round trip would have drifted after
        // three.
        for (int i = 0; i < 3; ++i)
            edit.SetBounds(edit.GetBounds());
        EXPECT_EQ(edit.GetBounds(), r) << r.ToString();
        EXPECT_EQ(edit.GetWidth(), r.right - r.left);
        // The field's border lies inside these bounds.
        RECT client{};
        GetClientRect(Native(edit), &client);
        // The client area leaves out the border, so it must be narrower than the bounds; its left
        // side is 0, which makes right its width.
        EXPECT_LT(client.right, r.right - r.left);
    }
    // A tiny field keeps the size asked for while the native one is at least 6 by 6.
    BREditText tiny(BRRect{10, 10, 12, 12}, "", *window, 0);
    tiny.SetBounds(BRRect{10, 10, 12, 12});
    EXPECT_EQ(tiny.GetWidth(), 2);
    EXPECT_EQ(tiny.GetHeight(), 2);
    RECT frame{};
    GetWindowRect(Native(tiny), &frame);
    EXPECT_EQ(frame.right - frame.left, 6);
    EXPECT_EQ(frame.bottom - frame.top, 6);
    // Width and height are limited separately: 40 is used as it is, while 3 becomes 6 in the
    // native window and stays 3 in the framework.
    tiny.Resize(40, 3);
    GetWindowRect(Native(tiny), &frame);
    EXPECT_EQ(frame.right - frame.left, 40);
    EXPECT_EQ(frame.bottom - frame.top, 6);
    EXPECT_EQ(tiny.GetHeight(), 3);
}

// The window gets the menu's WM_COMMAND, and the field that has the focus carries it out.
TEST_F(BRWinCheckEdit, AMenuCutWhileEditingCutsTheSelection)
{
    BRMenu menu;
    BRMenuItem cut("Cut", kCutCommand);
    BRMenuItem paste("Paste", kPasteCommand);
    ASSERT_TRUE(menu.AppendAMenuItem(cut));
    ASSERT_TRUE(menu.AppendAMenuItem(paste));
    BREditText edit(BRRect{10, 10, 34, 150}, "cut here", *window, 0);
    edit.SetKeyboardFocus();
    SendMessageA(Native(edit), EM_SETSEL, 0, 4);
    // The high word is 0 for a choice from a menu and 1, as with the paste below, for an
    // accelerator key. Both have to work.
    SendMessageA(Native(*window), WM_COMMAND, MAKEWPARAM(cut.GetID(), 0), 0);
    // The selection 0 to 4 is "cut " with its space, which comes back at the end when pasted.
    EXPECT_EQ(Text(edit), "here");
    SendMessageA(Native(edit), EM_SETSEL, 4, 4);
    SendMessageA(Native(*window), WM_COMMAND, MAKEWPARAM(paste.GetID(), 1), 0);
    EXPECT_EQ(Text(edit), "herecut ");
    auto* imp = dynamic_cast<BRWinEditTextImp*>(edit.GetImplementation());
    ASSERT_NE(imp, nullptr);
    // False says that the field did not take the command.
    EXPECT_FALSE(imp->HandleEditCommand(kUndoCommand));
}

TEST_F(BRWinCheckEdit, ATextColourPaintsTheText)
{
    BREditText edit(BRRect{10, 10, 34, 150}, "RED RED RED", *window, 0);
    edit.SetTextColour(BRColour{255, 0, 0, 255});
    // Lets the field repaint before the window is grabbed.
    BrummWinTest::Pump();
    EmuImage const image = emuGrabWindow(Native(*window));
    int red = 0;
    for (uint32_t pixel : image.pixels)
        red += (pixel & 0xFFFFFF) == 0xFF0000;
    // A low limit instead of a count, as the number of purely red pixels depends on the font.
    EXPECT_GT(red, 10);
}

} // namespace
