#include "Brummock/platform/windows/BRWinHelpers.h"

#include "emulation/win32_test.h"

#include <gtest/gtest.h>
#include <oleidl.h>

namespace
{

using namespace Brumm;

LPARAM Point(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

WPARAM Wheel(int delta, WORD buttons = 0)
{
    return MAKEWPARAM(buttons, static_cast<WORD>(static_cast<short>(delta)));
}

class BRWinHelpers : public testing::Test
{
protected:
    void SetUp() override
    {
        emuResetHooks();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "BRWinHelpersTest";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "BRWinHelpersTest", "w", WS_POPUP | WS_VISIBLE, 200, 100, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { emuResetHooks(); }

    HWND window = nullptr;
};

TEST_F(BRWinHelpers, WheelWordsGiveDirectionAndWholeNotches)
{
    struct Case
    {
        int delta;
        std::uint32_t direction, amount;
    };
    for (Case const c : {Case{-240, kBRWheelDown, 2}, Case{240, kBRWheelUp, 2}, Case{60, kBRWheelNone, 0},
                         Case{-119, kBRWheelNone, 0}, Case{-121, kBRWheelDown, 1}, Case{120, kBRWheelUp, 1}})
    {
        BRMouseEvent event;
        BRWCreateMouseEvent(window, WM_MOUSEWHEEL, Wheel(c.delta), Point(250, 130), event);
        EXPECT_EQ(event.kind, kBRMouseWheel) << c.delta;
        EXPECT_EQ(event.wheelDirection, c.direction) << c.delta;
        EXPECT_EQ(event.wheelAmount, c.amount) << c.delta;
        EXPECT_EQ(event.wheelAxis, kBRWheelAxisVertical) << c.delta;
        // Wheel positions are on the screen; the local point is the client's.
        EXPECT_EQ(event.globalPoint, (BRPoint{250, 130}));
        EXPECT_EQ(event.localPoint, (BRPoint{50, 30}));
    }
}

TEST_F(BRWinHelpers, MouseMessagesGiveKindButtonsAndBothPoints)
{
    struct Case
    {
        UINT message;
        WPARAM wParam;
        std::uint32_t kind, button, allButtons;
    };
    for (Case const c :
         {Case{WM_RBUTTONDBLCLK, MK_RBUTTON, kBRMouseDoubleClick, 0, 4},
          Case{WM_MOUSEMOVE, MK_LBUTTON, kBRMouseMoved, 0, 1},
          Case{WM_LBUTTONDOWN, MK_LBUTTON | MK_MBUTTON, kBRMouseDown, 1, 3},
          Case{WM_RBUTTONUP, 0, kBRMouseUp, 4, 0}, Case{WM_MBUTTONDOWN, MK_MBUTTON, kBRMouseDown, 2, 2}})
    {
        BRMouseEvent event;
        BRWCreateMouseEvent(window, c.message, c.wParam, Point(10, 20), event);
        EXPECT_EQ(event.kind, c.kind) << c.message;
        EXPECT_EQ(event.button, c.button) << c.message;
        EXPECT_EQ(event.allButtons, c.allButtons) << c.message;
        EXPECT_EQ(event.localPoint, (BRPoint{10, 20}));
        EXPECT_EQ(event.globalPoint, (BRPoint{210, 120}));
    }
    BRMouseEvent outside;
    BRWCreateMouseEvent(window, WM_MOUSEMOVE, 0, Point(-1, -1), outside);
    EXPECT_EQ(outside.localPoint, (BRPoint{-1, -1}));
    BRMouseEvent leave;
    BRWCreateMouseEvent(window, WM_MOUSELEAVE, 0, 0, leave);
    EXPECT_EQ(leave.kind, kBRMouseEventNone);
}

TEST_F(BRWinHelpers, ModifiersComeFromTheKeyboardState)
{
    EXPECT_EQ(BRWGetCurrentModifierKeys(), 0u);
    SetFocus(window);
    emuInjectKey(VK_SHIFT, true);
    emuInjectKey(VK_CONTROL, true);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(BRWGetCurrentModifierKeys(), 5u);

    BRKeyEvent key;
    BRWCreateKeyEvent(window, WM_KEYDOWN, 'A', 0, key);
    EXPECT_EQ(key.kind, kBRKeyDown);
    EXPECT_EQ(key.keyCode, 0x10024u);
    EXPECT_EQ(key.modifiers, 5u);
    BRKeyEvent numpad;
    BRWCreateKeyEvent(window, WM_KEYUP, VK_NUMPAD9, 0, numpad);
    EXPECT_EQ(numpad.kind, kBRKeyUp);
    EXPECT_EQ(numpad.keyCode, 0x10023u);
    BRKeyEvent system;
    BRWCreateKeyEvent(window, WM_SYSKEYDOWN, VK_F4, 0, system);
    EXPECT_EQ(system.kind, kBRKeyEventNone);
}

TEST(BRWinHelperConversions, RectanglesColoursAndDragActions)
{
    BRRect rect{};
    BRWRectFromNative(RECT{70000, -5, 100, 65535}, rect);
    EXPECT_EQ(rect, (BRRect{-5, 4464, 65535 - 65536, 100}));
    RECT native{};
    BRWRectToNative(BRRect{1, 2, 3, 4}, native);
    EXPECT_EQ(native.left, 2);
    EXPECT_EQ(native.top, 1);
    EXPECT_EQ(native.right, 4);
    EXPECT_EQ(native.bottom, 3);

    EXPECT_EQ(BRWColourToNative(BRColour{0x12, 0x34, 0x56, 0x78}), COLORREF(0x563412));

    unsigned long effect = 99;
    BRWConvertDragActionsBR2W(1, effect);
    EXPECT_EQ(effect, 7u);
    BRWConvertDragActionsBR2W(4, effect);
    EXPECT_EQ(effect, static_cast<unsigned long>(DROPEFFECT_MOVE));
    unsigned long actions = 99;
    BRWConvertDragActionsW2BR(7, actions);
    EXPECT_EQ(actions, 14u);
}

TEST(BRWinHelperConversions, TextWideningFillsSizedStorage)
{
    std::vector<wchar_t> wide{L'x'};
    ASSERT_TRUE(BRWStringToWide("Caf\xE9 \x80", wide));
    // The whole text and its terminator are elements of the vector, not writes past its end.
    ASSERT_EQ(wide.size(), 7u);
    EXPECT_EQ(std::wstring(wide.data()), std::wstring({L'C', L'a', L'f', 0x00E9, L' ', 0x20AC}));
    EXPECT_EQ(wide.back(), L'\0');
    EXPECT_FALSE(BRWStringToWide("", wide));
    EXPECT_TRUE(wide.empty());
}

TEST(BRWinHelperConversions, MessageNamesAndHexadecimal)
{
    EXPECT_EQ(BRWToHexString(0), "0x0");
    EXPECT_EQ(BRWToHexString(0xABCDEF), "0xabcdef");
    EXPECT_EQ(BRWGetMessageName(0x401), "0x401");
    EXPECT_EQ(BRWGetMessageName(0x200), "WM_MOUSEFIRST");
    EXPECT_EQ(BRWGetMessageName(WM_MOVING), "WM_MOVING");
    EXPECT_EQ(BRWGetMessageName(0x0112), "WM_SYSCOMMAND");
}

TEST(BRWinHelperConversions, AddressesOpenThroughTheShellWithoutAMainWindow)
{
    emuResetHooks();
    BRWOpenURLInBrowser("https://example.org/help");
    std::vector<EmuShellExecute> const opened = emuTakeShellExecutes();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].owner, nullptr);
    EXPECT_EQ(opened[0].operation, "open");
    EXPECT_EQ(opened[0].file, "https://example.org/help");
    EXPECT_EQ(opened[0].show, SW_SHOWNORMAL);
}

TEST(BRWinHelperConversions, OnlyWebAndMailAddressesReachTheShell)
{
    emuResetHooks();
    for (char const* address : {"C:\\Windows\\System32\\cmd.exe", "calc", "file:///C:/x.bat", "http://",
                                "https://a\" /c evil", "https://a\r\nb", ""})
        BRWOpenURLInBrowser(address);
    EXPECT_TRUE(emuTakeShellExecutes().empty());
    BRWOpenURLInBrowser("HTTPS://example.org");
    BRWOpenURLInBrowser("mailto:help@example.org");
    EXPECT_EQ(emuTakeShellExecutes().size(), 2u);
}

} // namespace
