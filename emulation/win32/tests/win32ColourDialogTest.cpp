/*
 * Tests ChooseColorA without a user: an answer is queued first, the call consumes it, and
 * emuTakeColourDialogs then returns a record of each dialog shown and empties the list. The hook's
 * messages are gathered in a global vector, which a test using the hook clears first.
 */
#include "emulation/win32/tests/win32TestSupport.h"

#include <commdlg.h>

namespace
{

using win32test::UserTest;

class Win32ColourDialog : public UserTest
{
protected:
    CHOOSECOLORA Dialog(HWND owner, COLORREF* custom, LPCCHOOKPROC hook)
    {
        CHOOSECOLORA cc{};
        cc.lStructSize = sizeof(cc);
        cc.hwndOwner = owner;
        // Differs from the queued colours, so a test can tell a kept colour from a chosen one.
        cc.rgbResult = RGB(1, 2, 3);
        cc.lpCustColors = custom;
        cc.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR | (hook ? CC_ENABLEHOOK : 0);
        cc.lpfnHook = hook;
        return cc;
    }
};

std::vector<UINT> hookSeen;

// Disables the owner while the dialog is up and enables it again at the end, noting each message
// in order.
UINT_PTR WINAPI DisablingHook(HWND dialog, UINT message, WPARAM, LPARAM)
{
    hookSeen.push_back(message);
    if (message == WM_INITDIALOG)
        EnableWindow(GetWindow(dialog, GW_OWNER), FALSE);
    if (message == WM_DESTROY)
        EnableWindow(GetWindow(dialog, GW_OWNER), TRUE);
    return 0;
}

TEST_F(Win32ColourDialog, TheScriptedAnswerChoosesTheColourAndEditsTheCustomBoxes)
{
    HWND const owner = TopLevel();
    COLORREF custom[16] = {};
    custom[3] = RGB(9, 9, 9);
    // Custom boxes run from 0 to 15; the last pair names 16, one past the array.
    emuQueueColourDialogAnswer({true, RGB(200, 100, 50), {{0, RGB(1, 1, 1)}, {15, RGB(2, 2, 2)}, {16, 7}}});
    hookSeen.clear();
    CHOOSECOLORA cc = Dialog(owner, custom, DisablingHook);
    ASSERT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(200, 100, 50));
    EXPECT_EQ(custom[0], RGB(1, 1, 1));
    EXPECT_EQ(custom[15], RGB(2, 2, 2));
    EXPECT_EQ(custom[3], RGB(9, 9, 9));
    EXPECT_EQ(hookSeen, (std::vector<UINT>{WM_INITDIALOG, WM_DESTROY}));
    EXPECT_TRUE(IsWindowEnabled(owner));

    std::vector<EmuColourDialog> const shown = emuTakeColourDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].owner, owner);
    EXPECT_EQ(shown[0].initial, RGB(1, 2, 3));
    // The record holds the boxes as they were on opening, so box 0 is still 0 there although the
    // caller's array now has the edit.
    EXPECT_EQ(shown[0].customColours[3], RGB(9, 9, 9));
    EXPECT_EQ(shown[0].customColours[0], 0u) << "as the dialog opened";
    EXPECT_TRUE(shown[0].hooked);
    EXPECT_FALSE(shown[0].ownerEnabled) << "the hook disabled it";
}

TEST_F(Win32ColourDialog, CancelledOrUnscriptedDialogsAnswerFalseAndKeepTheColour)
{
    COLORREF custom[16] = {};
    emuQueueColourDialogAnswer({false, RGB(200, 100, 50), {{2, RGB(5, 5, 5)}}});
    CHOOSECOLORA cc = Dialog(nullptr, custom, nullptr);
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
    EXPECT_EQ(custom[2], RGB(5, 5, 5)) << "edited boxes stay edited";

    EXPECT_FALSE(ChooseColorA(&cc)) << "nothing scripted";
    EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
    // The unscripted dialog counts as shown too.
    EXPECT_EQ(emuTakeColourDialogs().size(), 2u);

    CHOOSECOLORA bad = Dialog(nullptr, nullptr, nullptr);
    EXPECT_FALSE(ChooseColorA(&bad)) << "no custom colours";
    // Without a custom colour array the call fails before any dialog is recorded.
    EXPECT_TRUE(emuTakeColourDialogs().empty());
}

} // namespace
