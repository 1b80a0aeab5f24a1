/*
 * Checks the Windows menus through the native objects they produce: item texts, accelerator
 * entries, item states and the result of a popup menu. Items are built and appended with the
 * portable classes, then read back with Win32 calls on the native handle, so a test sees what
 * Windows would show. Accelerators live in one table reached through BRWinAcceleratorTable and are
 * found there by command ID.
 */
#include "Brummock/platform/windows/BRWinMenuImps.h"

#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BRMenu.h"
#include "Brummock/framework/details/BRKeyMapper.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using namespace Brumm;
using namespace Brumm::details;

class BRWinMenus : public testing::Test
{
protected:
    void SetUp() override { BrummWinTest::ResetWindowing(); }
    void TearDown() override { emuResetHooks(); }

    static HMENU Native(BRMenu& menu)
    {
        return static_cast<HMENU>(menu.GetImplementation()->GetNativeMenu());
    }

    static std::string Text(HMENU menu, UINT position)
    {
        char text[64] = {};
        GetMenuStringA(menu, position, text, sizeof(text), MF_BYPOSITION);
        return text;
    }

    static BRKeyCode Key(unsigned long virtualKey)
    {
        return BRSingleton<BRKeyMapper>::GetInstance()->Map(virtualKey);
    }

    // The accelerator entry that sends this command, or one with fVirt 0.
    static ACCEL Accelerator(std::uint32_t command)
    {
        HACCEL const table = BRWinAcceleratorTable::Instance()->GetHandle();
        // Called without a buffer, CopyAcceleratorTableA returns the number of entries, which
        // sizes the vector for the second call.
        std::vector<ACCEL> entries(static_cast<size_t>(CopyAcceleratorTableA(table, nullptr, 0)));
        CopyAcceleratorTableA(table, entries.data(), static_cast<int>(entries.size()));
        for (ACCEL const& entry : entries)
            if (entry.cmd == static_cast<WORD>(command))
                return entry;
        return ACCEL{0, 0, 0};
    }
};

TEST_F(BRWinMenus, ItemsShowTheirShortcutsAndRegisterAccelerators)
{
    struct Case
    {
        std::string text;
        unsigned long key;
        BRMenuItem::ShortcutModifiers modifiers;
        std::string shown;
        BYTE flags;
    };
    BRMenu menu;
    // The expected texts fix the modifier rule: 0 still means Ctrl, the bits 4, 2 and 1 together
    // add Alt and Shift, and 8 leaves Ctrl out. The last row has no shortcut, so its flags of 0
    // match the empty entry that Accelerator returns when it finds nothing.
    std::vector<Case> const cases = {
        {"Save", 'S', 0, "Save\tCtrl+S", FVIRTKEY | FCONTROL},
        {"Export", 'S', 4 | 2 | 1, "Export\tCtrl+Alt+Shift+S", FVIRTKEY | FCONTROL | FALT | FSHIFT},
        {"Render", VK_F5, 8, "Render\tF5", FVIRTKEY},
        {"Plain", 0, 0, "Plain", 0},
    };
    std::vector<std::uint32_t> ids;
    for (Case const& c : cases)
    {
        BRMenuItem item(c.text, BRCommand(kStandardCommandCode, 90));
        if (c.key != 0)
            item.SetShortcut(c.key == VK_F5 ? BRKeyCode(0x1004D) : Key(c.key), c.modifiers);
        ASSERT_TRUE(menu.AppendAMenuItem(item));
        // The item ends with this pass of the loop, so its ID is kept for the accelerator lookup
        // below.
        ids.push_back(item.GetID());
    }
    BRMenuItem separator;
    separator.SetSeparator(1);
    menu.AppendAMenuItem(separator);
    ASSERT_EQ(GetMenuItemCount(Native(menu)), 5);
    for (size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_EQ(Text(Native(menu), static_cast<UINT>(i)), cases[i].shown);
        ACCEL const entry = Accelerator(ids[i]);
        EXPECT_EQ(entry.fVirt, cases[i].flags) << cases[i].text;
        if (cases[i].key != 0)
            EXPECT_EQ(entry.key, cases[i].key) << cases[i].text;
    }
}

TEST_F(BRWinMenus, AContextualMenuReturnsTheChoiceAndNothingWhenDismissed)
{
    HWND const owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                       nullptr, nullptr, nullptr);
    SetForegroundWindow(owner);
    BRContextualMenu menu;
    BRMenuItem copy("Copy", BRCommand(kStandardCommandCode, 91));
    ASSERT_TRUE(menu.AppendAMenuItem(copy));
    // No answer is queued yet, so the popup counts as dismissed and Show gives 0.
    EXPECT_EQ(menu.Show(BRPoint(10, 20)), 0u) << "dismissed";
    emuQueuePopupMenuAnswer(copy.GetID());
    EXPECT_EQ(menu.Show(BRPoint(10, 20)), copy.GetID());
    std::vector<EmuPopupMenu> const tracked = emuTakePopupMenus();
    ASSERT_EQ(tracked.size(), 2u);
    EXPECT_EQ(tracked[1].x, 10);
    EXPECT_EQ(tracked[1].y, 20);
    // TPM_RETURNCMD makes the choice the return value and TPM_NONOTIFY suppresses the
    // notifications, so the caller alone acts on it and no WM_COMMAND may be waiting in the queue.
    EXPECT_EQ(tracked[1].flags, UINT(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_NOREMOVE)) << "nothing dispatched";
    DestroyWindow(owner);
}

TEST_F(BRWinMenus, IndexZeroChangesNothingAndPositionsCountFromOne)
{
    BRMenu menu;
    BRMenuItem a("A", BRCommand(kStandardCommandCode, 92));
    BRMenuItem b("B", BRCommand(kStandardCommandCode, 93));
    menu.AppendAMenuItem(a);
    menu.AppendAMenuItem(b);
    BRMenuImp* imp = menu.GetImplementation();
    imp->DisableMenuItem(0);
    imp->CheckMenuItem(0);
    EXPECT_EQ(GetMenuState(Native(menu), 0, MF_BYPOSITION), 0u);
    // The implementation counts from one and Win32 from zero, so item 2 is read back below at
    // position 1.
    imp->DisableMenuItem(2);
    imp->CheckMenuItem(2);
    EXPECT_EQ(GetMenuState(Native(menu), 1, MF_BYPOSITION), UINT(MF_GRAYED | MF_CHECKED));
    EXPECT_FALSE(imp->DeleteAMenuItem(0));
    // Deleting item 1 removes A, and B moves up to native position 0.
    EXPECT_TRUE(imp->DeleteAMenuItem(1));
    EXPECT_EQ(Text(Native(menu), 0), "B");
}

} // namespace
