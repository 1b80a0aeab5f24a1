/*
 * Tests the monitor, cursor and icon calls of the emulated Win32 layer. Monitor handles are
 * gathered through an enumeration callback and then looked up by point, rectangle and window,
 * first on the default list and then on one the test sets. Cursors and icons are loaded or built,
 * destroyed and asked for again. Handles from one step feed the next, so the order of calls within
 * a test matters.
 */
#include "emulation/win32/tests/win32TestSupport.h"

namespace
{

class MonitorCursorTest : public win32test::UserTest
{
};

// The LPARAM carries the address of the caller's vector. Returning TRUE keeps the enumeration
// going, so every monitor is gathered and not just the first.
BOOL CALLBACK Collect(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    reinterpret_cast<std::vector<HMONITOR>*>(data)->push_back(monitor);
    return TRUE;
}

TEST_F(MonitorCursorTest, MonitorsComeFromTheConfiguredList)
{
    std::vector<HMONITOR> found;
    EXPECT_TRUE(EnumDisplayMonitors(nullptr, nullptr, Collect, reinterpret_cast<LPARAM>(&found)));
    ASSERT_EQ(found.size(), 1u);
    MONITORINFO info{sizeof(info), {}, {}, 0};
    ASSERT_TRUE(GetMonitorInfoA(found[0], &info));
    EXPECT_EQ(info.rcMonitor.right, 1920);
    EXPECT_EQ(info.rcWork.bottom, 1040);
    EXPECT_EQ(info.dwFlags, DWORD(MONITORINFOF_PRIMARY));

    emuSetMonitors({{RECT{0, 0, 1000, 800}, RECT{0, 0, 1000, 760}},
                    {RECT{1000, 0, 2000, 600}, RECT{1000, 0, 2000, 600}}});
    // The old handles went with the old list.
    EXPECT_FALSE(GetMonitorInfoA(found[0], &info));
    found.clear();
    EnumDisplayMonitors(nullptr, nullptr, Collect, reinterpret_cast<LPARAM>(&found));
    ASSERT_EQ(found.size(), 2u);
    // The second monitor covers x 1000 to 1999 and y 0 to 599, as right and bottom edges are
    // exclusive. The point (1500, 700) is on neither monitor, about 100 rows below the second and
    // 500 columns right of the first, so the three flags give three different answers.
    EXPECT_EQ(MonitorFromPoint(POINT{1500, 10}, MONITOR_DEFAULTTONULL), found[1]);
    EXPECT_EQ(MonitorFromPoint(POINT{1500, 700}, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromPoint(POINT{1500, 700}, MONITOR_DEFAULTTONEAREST), found[1]);
    EXPECT_EQ(MonitorFromPoint(POINT{1500, 700}, MONITOR_DEFAULTTOPRIMARY), found[0]);
    // 100 columns of this rectangle lie on the first monitor and 300 on the second, over the same
    // rows, so the larger overlap picks the second.
    RECT const across{900, 0, 1300, 100};
    EXPECT_EQ(MonitorFromRect(&across, MONITOR_DEFAULTTONULL), found[1]);
    MONITORINFOEXA ex{};
    // The size is how the call tells this record from the plain MONITORINFO; only the larger one
    // has room for the device name.
    ex.cbSize = sizeof(ex);
    ASSERT_TRUE(GetMonitorInfoA(found[1], reinterpret_cast<LPMONITORINFO>(&ex)));
    EXPECT_STREQ(ex.szDevice, "\\\\.\\DISPLAY2");
    EXPECT_EQ(ex.dwFlags, 0u);
    HWND const window = TopLevel("w", WS_POPUP | WS_VISIBLE, 1100, 100, 50, 50);
    EXPECT_EQ(MonitorFromWindow(window, MONITOR_DEFAULTTONULL), found[1]);
}

TEST_F(MonitorCursorTest, CustomCursorsLiveUntilDestroyed)
{
    HCURSOR const arrow =
        static_cast<HCURSOR>(LoadImageA(nullptr, IDC_ARROW, IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
    EXPECT_EQ(arrow, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_NE(LoadCursorA(nullptr, IDC_HAND), arrow);
    EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(uintptr_t(0x400000)), "Mine"), nullptr);
    // System cursors are shared: destroying one leaves it.
    EXPECT_TRUE(DestroyCursor(arrow));
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);

    HBITMAP const mask = CreateBitmap(16, 16, 1, 1, nullptr);
    HBITMAP const colour = CreateBitmap(16, 16, 1, 32, nullptr);
    // FALSE asks for a cursor and not an icon, which is what makes the hotspot (3, 4) count.
    ICONINFO info{FALSE, 3, 4, mask, colour};
    HCURSOR const custom = CreateIconIndirect(&info);
    ASSERT_NE(custom, nullptr);
    // The cursor holds copies of both bitmaps, so it must still answer in full once these are
    // gone.
    DeleteObject(mask);
    DeleteObject(colour);
    ICONINFO back{};
    ASSERT_TRUE(GetIconInfo(custom, &back));
    EXPECT_EQ(back.xHotspot, 3u);
    EXPECT_EQ(back.yHotspot, 4u);
    BITMAP bm{};
    EXPECT_EQ(GetObjectA(back.hbmColor, sizeof(bm), &bm), int(sizeof(bm)));
    EXPECT_EQ(bm.bmWidth, 16);
    // GetIconInfo makes new bitmaps that belong to the caller, so they are deleted here.
    DeleteObject(back.hbmMask);
    DeleteObject(back.hbmColor);
    EXPECT_EQ(SetCursor(custom), nullptr);
    EXPECT_EQ(GetCursor(), custom);
    EXPECT_TRUE(DestroyCursor(custom));
    SetLastError(0);
    EXPECT_FALSE(DestroyCursor(custom));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_CURSOR_HANDLE));
    EXPECT_FALSE(GetIconInfo(custom, &back));
}

TEST_F(MonitorCursorTest, ProgramIconsAreFoundByNameAndShared)
{
    SetLastError(0);
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), "APPICON"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    emuAddIconResource("APPICON");
    HICON const icon = LoadIconA(GetModuleHandleA(nullptr), "APPICON");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, "APPICON"), icon);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(LoadIconA(nullptr, "APPICON"), icon);
    HWND const window = TopLevel();
    EXPECT_EQ(SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_BIG, 0)), icon);
    // The reset drops the added icon names, so the lookup that worked above fails again.
    emuResetHooks();
    EXPECT_EQ(LoadIconA(nullptr, "APPICON"), nullptr);
}

} // namespace
