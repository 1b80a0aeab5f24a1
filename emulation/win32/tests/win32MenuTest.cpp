/*
 * Exercises menus, pop-up tracking, accelerator tables and the menu bar. No user is there to
 * click, so a pop-up takes its choice from a queued answer and keys are injected. The tests that
 * look for commands empty the recorder first, let the messages run, and then pick WM_COMMAND out
 * of what the window received. Menu handles are also used after destruction to pin down the error
 * results.
 */
#include "emulation/win32/tests/win32TestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using win32test::Recorder;
using win32test::Seen;

class MenuTest : public win32test::UserTest
{
protected:
    static std::string Text(HMENU menu, UINT position)
    {
        char text[64] = {};
        GetMenuStringA(menu, position, text, sizeof(text), MF_BYPOSITION);
        return text;
    }

    // Takes what the recorder holds and keeps the commands; the other messages taken with them are
    // dropped, so a test that needs those must call Take itself.
    static std::vector<Seen> Commands()
    {
        std::vector<Seen> commands;
        for (Seen const& seen : Recorder::Get().Take())
            if (seen.message == WM_COMMAND)
                commands.push_back(seen);
        return commands;
    }
};

TEST_F(MenuTest, ItemsKeepTextStatesAndSubMenus)
{
    HMENU const menu = CreatePopupMenu();
    HMENU const sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 10, "Save\tCtrl+S"));
    ASSERT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Recent"));
    ASSERT_TRUE(AppendMenuA(sub, MF_STRING | MF_GRAYED, 20, "a.scene"));

    MENUITEMINFOA insert{};
    insert.cbSize = sizeof(insert);
    insert.fMask = MIIM_TYPE | MIIM_ID;
    insert.fType = MFT_STRING;
    insert.dwTypeData = const_cast<char*>("Open");
    insert.wID = 11;
    // TRUE makes 0 a position, so "Open" goes in front and the order becomes Open, Save,
    // separator, Recent at positions 0 to 3.
    ASSERT_TRUE(InsertMenuItemA(menu, 0, TRUE, &insert));

    EXPECT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_EQ(Text(menu, 0), "Open");
    EXPECT_EQ(Text(menu, 1), "Save\tCtrl+S");
    EXPECT_EQ(GetMenuItemID(menu, 1), 10u);
    EXPECT_EQ(GetSubMenu(menu, 3), sub);
    // An item that opens a sub-menu has no command id to report.
    EXPECT_EQ(GetMenuItemID(menu, 3), UINT(-1));
    EXPECT_EQ(GetMenuState(menu, 20, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED))
        << "commands reach sub-menus";

    EnableMenuItem(menu, 1, MF_BYPOSITION | MF_GRAYED);
    CheckMenuItem(menu, 10, MF_BYCOMMAND | MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu, 10, MF_BYCOMMAND), UINT(MF_GRAYED | MF_CHECKED));
    // MF_BYCOMMAND alone carries the enabled state, since MF_ENABLED is 0. It clears the grey and
    // leaves the check mark.
    EnableMenuItem(menu, 10, MF_BYCOMMAND);
    EXPECT_EQ(GetMenuState(menu, 10, MF_BYCOMMAND), UINT(MF_CHECKED));

    MENUITEMINFOA data{};
    data.cbSize = sizeof(data);
    data.fMask = MIIM_DATA | MIIM_BITMAP;
    // The value needs more than 32 bits, so a store that cut it to a DWORD would show up when it
    // is read back.
    data.dwItemData = 0x1234567890ull;
    data.hbmpItem = HBMMENU_CALLBACK;
    ASSERT_TRUE(SetMenuItemInfoA(menu, 10, FALSE, &data));
    MENUITEMINFOA read{};
    read.cbSize = sizeof(read);
    read.fMask = MIIM_DATA | MIIM_BITMAP | MIIM_STRING;
    // Room for four characters and the terminator, so "Save\tCtrl+S" comes back as "Save".
    char buffer[5] = {};
    read.dwTypeData = buffer;
    read.cch = sizeof(buffer);
    ASSERT_TRUE(GetMenuItemInfoA(menu, 1, TRUE, &read));
    EXPECT_EQ(read.dwItemData, 0x1234567890ull);
    EXPECT_EQ(read.hbmpItem, HBMMENU_CALLBACK);
    EXPECT_EQ(std::string(buffer), "Save") << "cut to the buffer";

    MENUINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIM_STYLE | MIM_MENUDATA;
    info.dwStyle = MNS_CHECKORBMP;
    info.dwMenuData = 0xABCDEF012345ull;
    ASSERT_TRUE(SetMenuInfo(menu, &info));
    MENUINFO back{};
    back.cbSize = sizeof(back);
    back.fMask = MIM_MENUDATA;
    ASSERT_TRUE(GetMenuInfo(menu, &back));
    EXPECT_EQ(back.dwMenuData, 0xABCDEF012345ull);

    // Removing keeps the pop-up; deleting destroys it.
    ASSERT_TRUE(RemoveMenu(menu, 3, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub));
    ASSERT_TRUE(AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Recent"));
    ASSERT_TRUE(DeleteMenu(menu, 3, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub));
    // Three items are left, so position 7 does not exist.
    EXPECT_FALSE(RemoveMenu(menu, 7, MF_BYPOSITION));

    ASSERT_TRUE(DestroyMenu(menu));
    // A destroyed handle gives -1 as the count, which tells it apart from an empty menu with 0
    // items.
    EXPECT_EQ(GetMenuItemCount(menu), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_MENU_HANDLE));
    EXPECT_FALSE(AppendMenuA(menu, MF_STRING, 1, "late"));
}

TEST_F(MenuTest, APopupMenuIsDismissedUnlessTheScriptChoosesAnEnabledItem)
{
    HWND const owner = TopLevel();
    HMENU const menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 5, "Copy");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 6, "Paste");
    // Let the messages from creating the window arrive and throw them away, so that the counts
    // below start from nothing.
    Pump();
    Recorder::Get().Take();

    // With TPM_RETURNCMD the call returns the chosen id, and 0 stands for no choice.
    UINT const returning = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON;
    EXPECT_EQ(TrackPopupMenu(menu, returning, 40, 50, 0, owner, nullptr), 0) << "dismissed by default";
    emuQueuePopupMenuAnswer(5);
    EXPECT_EQ(TrackPopupMenu(menu, returning, 40, 50, 0, owner, nullptr), 5);
    emuQueuePopupMenuAnswer(6);
    EXPECT_EQ(TrackPopupMenu(menu, returning, 40, 50, 0, owner, nullptr), 0)
        << "a disabled item is not chosen";
    Pump();
    std::vector<Seen> seen = Recorder::Get().Take();
    int prepared = 0;
    for (Seen const& s : seen)
    {
        EXPECT_NE(s.message, UINT(WM_COMMAND)) << "a returned choice is not also sent";
        // The comparison counts as 1 or 0. The three calls above prepare the menu once apiece,
        // including the dismissed one and the one with a disabled choice.
        prepared += s.message == WM_INITMENUPOPUP && s.wParam == reinterpret_cast<WPARAM>(menu);
    }
    EXPECT_EQ(prepared, 3);

    emuQueuePopupMenuAnswer(5);
    // Without TPM_RETURNCMD the return value tells just success, and the choice reaches the owner
    // as WM_COMMAND, so the queue must be pumped before looking.
    EXPECT_TRUE(TrackPopupMenu(menu, TPM_RIGHTBUTTON, 0, 0, 0, owner, nullptr));
    Pump();
    std::vector<Seen> const commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, WPARAM(5));

    std::vector<EmuPopupMenu> const tracked = emuTakePopupMenus();
    // The record holds the four calls in order: dismissed, 5, refused 6, then 5 as a command.
    // Index 1 is therefore the first successful choice.
    ASSERT_EQ(tracked.size(), 4u);
    EXPECT_EQ(tracked[1].chosen, 5u);
    EXPECT_EQ(tracked[1].x, 40);
    EXPECT_EQ(tracked[1].flags, returning);
    DestroyMenu(menu);
}

TEST_F(MenuTest, AcceleratorsTurnMatchingKeysIntoCommands)
{
    HWND const window = TopLevel();
    ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'S', 100},
                       {FVIRTKEY, VK_F5, 101},
                       {FVIRTKEY | FCONTROL | FSHIFT | FALT, 'S', 102}};
    HACCEL const table = CreateAcceleratorTableA(entries, 3);
    ASSERT_NE(table, nullptr);
    // Without a buffer the call gives the number of entries.
    EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 3);
    ACCEL copy[3] = {};
    ASSERT_EQ(CopyAcceleratorTableA(table, copy, 3), 3);
    EXPECT_EQ(copy[2].cmd, 102);
    // Injected keys go to the window with the focus; without it no command would be seen.
    SetFocus(window);
    Pump();
    Recorder::Get().Take();

    // Presses the keys in order and lets them go in reverse, then runs the message loop with the
    // table. Gives the wParam of the command when exactly one came, and 0 for none or several.
    auto press = [&](std::vector<UINT> const& keys)
    {
        for (UINT key : keys)
            emuInjectKey(key, true);
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            emuInjectKey(*it, false);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!TranslateAcceleratorA(window, table, &msg))
                DispatchMessageA(&msg);
        std::vector<Seen> const commands = Commands();
        return commands.size() == 1 ? commands[0].wParam : WPARAM(0);
    };
    // The high word 1 marks a command that came from an accelerator rather than from a menu item.
    EXPECT_EQ(press({VK_CONTROL, 'S'}), MAKEWPARAM(100, 1));
    EXPECT_EQ(press({VK_F5}), MAKEWPARAM(101, 1));
    EXPECT_EQ(press({VK_CONTROL, VK_F5}), WPARAM(0)) << "modifiers must match exactly";
    EXPECT_EQ(press({VK_CONTROL, VK_MENU, VK_SHIFT, 'S'}), MAKEWPARAM(102, 1));
    EXPECT_EQ(press({'S'}), WPARAM(0));

    ASSERT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_FALSE(DestroyAcceleratorTable(table));
    EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 0);
}

TEST_F(MenuTest, AMenuBarTakesItsHeightFromTheClientArea)
{
    HWND const window = TopLevel();
    RECT frame{}, client{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    HMENU const bar = CreateMenu();
    ASSERT_TRUE(SetMenu(window, bar));
    EXPECT_EQ(GetMenu(window), bar);
    RECT frameAfter{}, clientAfter{};
    GetWindowRect(window, &frameAfter);
    GetClientRect(window, &clientAfter);
    EXPECT_EQ(frameAfter.bottom - frameAfter.top, frame.bottom - frame.top);
    // The bar takes 19 pixels off the client height while the outer window keeps its size.
    EXPECT_EQ(clientAfter.bottom, client.bottom - 19);

    HWND const child = Child(window, 3, 0, 0, 10, 10);
    // A child window cannot carry a menu bar.
    EXPECT_FALSE(SetMenu(child, bar));
    DestroyMenu(bar);
}

} // namespace
