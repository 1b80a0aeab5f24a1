#include "Brummock/platform/windows/BRWinWindowImp.h"

#include "Brummock/BRMessengerLib/BRMessage.h"
#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/BRWindowManager.h"
#include "Brummock/platform/windows/BRWinControlImp.h"
#include "Brummock/platform/windows/BRWinControlSubclassManager.h"
#include "Brummock/platform/windows/BRWinWindowManagerImp.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

using namespace Brumm;
using namespace Brumm::details;

// Counts the messages a messenger sends.
struct Counter : BRMessenger
{
    explicit Counter(BRMessenger& sender) { ListenTo(&sender); }
    void ReceiveAMessage(BRMessenger*, BRMessage& message) override { ++count[message.GetID()]; }
    std::map<unsigned long, int> count;
};

class BRWinWindows : public testing::Test
{
protected:
    void SetUp() override { BrummWinTest::ResetWindowing(); }
    void TearDown() override { emuResetHooks(); }

    static BRRect Bounds() { return BRRect{100, 200, 250, 450}; }

    static HWND Native(BRWindow& window) { return static_cast<HWND>(window.GetNativeWindow()); }

    static BRWinWindowImp& Imp(BRWindow& window)
    {
        return *dynamic_cast<BRWinWindowImp*>(window.GetImplementation());
    }

    static void Pump() { BrummWinTest::Pump(); }

    static MSG Key(HWND window, UINT message, WPARAM key, LPARAM lParam = 0)
    {
        MSG msg{};
        msg.hwnd = window;
        msg.message = message;
        msg.wParam = key;
        msg.lParam = lParam;
        return msg;
    }
};

TEST_F(BRWinWindows, EachTypeGetsItsStylesAndClass)
{
    struct Case
    {
        BRWindowType type;
        unsigned long attributes;
        bool parent;
        DWORD style;
        DWORD exStyle;
        char const* className;
    };
    Case const cases[] = {
        {kBRDocumentWindow, 8, false, 0x06C80000, 0x300, "BR_documentWindow"},
        {kBRDocumentWindow, 0, false, 0x06C00000, 0x300, "BR_documentWindowNC"},
        {kBRDocumentWindow, 1 | 2 | 4, false, 0x06CF0000, 0x300, "BR_documentWindowNC"},
        {kBRThemedDocumentWindow, 8, false, 0x06C80000, 0x100, "BR_controlWindow"},
        {kBRMovableModalWindow, 8, false, 0x06C00000, 0x1, "BR_modalDialog"},
        {kBRFloatingWindow, 0, false, 0x86C80000, 0x188, "BR_controlWindowNC"},
        {kBRFloatingWindow, 1 | 8, true, 0x86CC0000, 0x180, "BR_controlWindow"},
        {kBRPlainWindow, 8, false, 0x86000000, 0, "BR_controlWindowNC"},
    };
    BRWindow owner(nullptr, kBRDocumentWindow, 8, Bounds(), "owner", nullptr);
    owner.Create();
    for (Case const& c : cases)
    {
        BRWindow window(nullptr, c.type, c.attributes, Bounds(), "w", c.parent ? &owner : nullptr);
        window.Create();
        HWND const native = Native(window);
        ASSERT_NE(native, nullptr) << c.type << "/" << c.attributes;
        DWORD const styleMask = 0xFFFF0000;
        // The system adds the window edge to every framed window itself.
        DWORD const exMask = 0x3FF & ~DWORD(WS_EX_WINDOWEDGE);
        EXPECT_EQ(DWORD(GetWindowLongA(native, GWL_STYLE)) & styleMask, c.style)
            << c.type << "/" << c.attributes;
        EXPECT_EQ(DWORD(GetWindowLongA(native, GWL_EXSTYLE)) & exMask, c.exStyle & exMask)
            << c.type << "/" << c.attributes;
        char name[64] = {};
        GetClassNameA(native, name, sizeof name);
        EXPECT_STREQ(name, c.className) << c.type << "/" << c.attributes;
        EXPECT_EQ(GetWindowLongPtrA(native, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&Imp(window)));
    }
}

TEST_F(BRWinWindows, AnUnknownTypeFailsWithABeep)
{
    emuTakeBeeps();
    BRWindow window(nullptr, BRWindowType(9), 8, Bounds(), "w", nullptr);
    EXPECT_FALSE(Imp(window).CreateNativeWindow(BRWindowType(9), 8, Bounds(), "w", nullptr));
    EXPECT_EQ(window.GetNativeWindow(), nullptr);
    EXPECT_EQ(emuTakeBeeps(), (std::vector<UINT>{0xFFFFFFFF}));
}

TEST_F(BRWinWindows, TheContentAreaHasExactlyTheRequestedSize)
{
    for (BRWindowType type : {kBRFloatingWindow, kBRDocumentWindow, kBRMovableModalWindow})
    {
        BRWindow window(nullptr, type, 1 | 8, Bounds(), "w", nullptr);
        window.Create();
        RECT client{};
        GetClientRect(Native(window), &client);
        EXPECT_EQ(client.right, 250) << type;
        EXPECT_EQ(client.bottom, 150) << type;
        BRRect content{};
        Imp(window).GetContentBounds(content);
        EXPECT_EQ(content.right - content.left, 250) << type;
        EXPECT_EQ(content.bottom - content.top, 150) << type;
    }
}

TEST_F(BRWinWindows, TheModifiedMarkerIsAddedOnceAndNeverReturnedWithTheTitle)
{
    BRWindow window(nullptr, kBRDocumentWindow, 8, Bounds(), "Scene", nullptr);
    window.Create();
    BRWinWindowImp& imp = Imp(window);
    char text[64];
    imp.SetContentsModifiedState(1);
    imp.SetContentsModifiedState(1);
    GetWindowTextA(Native(window), text, sizeof text);
    EXPECT_STREQ(text, "Scene *");
    EXPECT_EQ(imp.CopyTitle(), "Scene");
    imp.SetTitle("Planet");
    GetWindowTextA(Native(window), text, sizeof text);
    EXPECT_STREQ(text, "Planet *");
    imp.SetContentsModifiedState(0);
    GetWindowTextA(Native(window), text, sizeof text);
    EXPECT_STREQ(text, "Planet");
    imp.SetTitle("P");
    imp.SetContentsModifiedState(1);
    GetWindowTextA(Native(window), text, sizeof text);
    EXPECT_STREQ(text, "P");
}

TEST_F(BRWinWindows, AWindowClosedFromTheSystemGoesThroughTheFrameworkClose)
{
    auto* window = new BRWindow(nullptr, kBRDocumentWindow, 8, Bounds(), "w", nullptr);
    window->Create();
    HWND const native = Native(*window);
    Counter counter(*window);
    SendMessageA(native, WM_CLOSE, 0, 0);
    EXPECT_EQ(counter.count[BRWindow::kWindowClosingMessage], 1);
    EXPECT_FALSE(IsWindow(native));
}

TEST_F(BRWinWindows, AWindowDestroyedFromOutsideDeletesItselfOnce)
{
    auto* window = new BRWindow(nullptr, kBRDocumentWindow, 8, Bounds(), "w", nullptr);
    window->Create();
    HWND const native = Native(*window);
    Counter counter(*window);
    EXPECT_EQ(BRSingleton<BRWindowManager>::GetInstance()->GetNumWindows(), 1u);
    DestroyWindow(native);
    EXPECT_EQ(counter.count[BRWindow::kWindowClosingMessage], 1);
    EXPECT_FALSE(IsWindow(native));
    EXPECT_EQ(BRSingleton<BRWindowManager>::GetInstance()->GetNumWindows(), 0u);
}

TEST_F(BRWinWindows, InteractiveSizingKeepsTheContentWithinTheWindowsLimits)
{
    BRWindow window(nullptr, kBRDocumentWindow, 1 | 8, Bounds(), "w", nullptr);
    window.Create();
    HWND const native = Native(window);
    ShowWindow(native, SW_SHOW);
    window.SetMinimumSize(200, 100);
    window.SetMaximumSize(600, 400);
    RECT client{};
    ASSERT_TRUE(emuDragWindowFrame(native, WMSZ_BOTTOMRIGHT, -100, -100));
    GetClientRect(native, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    ASSERT_TRUE(emuDragWindowFrame(native, WMSZ_BOTTOMRIGHT, 1000, 30, 3));
    GetClientRect(native, &client);
    EXPECT_EQ(client.right, 600);
    EXPECT_EQ(client.bottom, 130);
    EXPECT_FALSE(Imp(window).IsMinimised());
}

TEST_F(BRWinWindows, MinimisingSuspendsBindingsAndKeepsTheNormalFrame)
{
    BRWindow window(nullptr, kBRDocumentWindow, 1 | 2 | 8, Bounds(), "w", nullptr);
    window.Create();
    ShowWindow(Native(window), SW_SHOW);
    RECT const normal = Imp(window).GetSavedFrame();
    ShowWindow(Native(window), SW_MINIMIZE);
    EXPECT_TRUE(Imp(window).IsMinimised());
    EXPECT_TRUE(window.GetBindingManager().IsSuspendAll());
    EXPECT_EQ(Imp(window).GetSavedFrame().left, normal.left);
    EXPECT_EQ(Imp(window).GetSavedFrame().top, normal.top);
    ShowWindow(Native(window), SW_RESTORE);
    EXPECT_FALSE(Imp(window).IsMinimised());
    EXPECT_FALSE(window.GetBindingManager().IsSuspendAll());
}

// A window with three push buttons in creation order.
class BRWinDialogKeys : public BRWinWindows
{
protected:
    void SetUp() override
    {
        BRWinWindows::SetUp();
        window = std::make_unique<BRWindow>(nullptr, kBRMovableModalWindow, 8, Bounds(), "dialog", nullptr);
        window->Create();
        ShowWindow(Native(*window), SW_SHOW);
        first = std::make_unique<BRPushButton>(BRRect{10, 10, 30, 90}, "&First", *window, 0);
        second = std::make_unique<BRPushButton>(BRRect{10, 100, 30, 180}, "Save && &Quit", *window, 0);
        third = std::make_unique<BRPushButton>(BRRect{40, 10, 60, 90}, "Third", *window, 0);
        for (BRPushButton* button : {first.get(), second.get(), third.get()})
            ASSERT_NE(button->GetNativeControl(), nullptr);
    }
    void TearDown() override
    {
        third.reset();
        second.reset();
        first.reset();
        window.reset();
        BRWinWindows::TearDown();
    }

    HWND Focus() const { return GetFocus(); }
    static HWND NativeOf(BRPushButton& button) { return static_cast<HWND>(button.GetNativeControl()); }
    bool Press(WPARAM key, UINT message = WM_KEYDOWN, LPARAM lParam = 0)
    {
        MSG msg = Key(Focus(), message, key, lParam);
        return Imp(*window).PreTranslateMessage(&msg);
    }
    static void HoldShift(bool down)
    {
        emuInjectKey(VK_SHIFT, down);
        Pump();
    }

    std::unique_ptr<BRWindow> window;
    std::unique_ptr<BRPushButton> first, second, third;
};

TEST_F(BRWinDialogKeys, TabWrapsAndShiftTabGoesBack)
{
    SetFocus(NativeOf(*first));
    EXPECT_TRUE(Press(VK_TAB));
    EXPECT_EQ(Focus(), NativeOf(*second));
    EXPECT_TRUE(Press(VK_TAB));
    EXPECT_EQ(Focus(), NativeOf(*third));
    EXPECT_TRUE(Press(VK_TAB));
    EXPECT_EQ(Focus(), NativeOf(*first));
    HoldShift(true);
    EXPECT_TRUE(Press(VK_TAB));
    EXPECT_EQ(Focus(), NativeOf(*third));
    HoldShift(false);
    // Disabled and hidden controls are passed over.
    EnableWindow(NativeOf(*first), FALSE);
    ShowWindow(NativeOf(*second), SW_HIDE);
    SetFocus(NativeOf(*third));
    EXPECT_TRUE(Press(VK_TAB));
    EXPECT_EQ(Focus(), NativeOf(*third));
}

TEST_F(BRWinDialogKeys, ReturnClicksTheDefaultButtonAndTabbingMovesTheDefault)
{
    EXPECT_FALSE(Press(VK_RETURN)) << "no default button yet";
    Counter clicks(*third);
    Counter secondClicks(*second);
    window->SetDefaultButton(third.get());
    SetFocus(NativeOf(*first));
    EXPECT_TRUE(Press(VK_RETURN));
    EXPECT_EQ(clicks.count[kBRControlActionMessage], 1);
    SetFocus(NativeOf(*first));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Press(VK_TAB));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(window->GetDefaultButton(), second.get());
    EXPECT_TRUE(Press(VK_RETURN));
    EXPECT_EQ(secondClicks.count[kBRControlActionMessage], 1);
    EXPECT_FALSE(Press(VK_ESCAPE)) << "no cancel button";
}

TEST_F(BRWinDialogKeys, AnAltMnemonicClicksItsButton)
{
    auto& imp = *dynamic_cast<BRWinControlImp*>(second->GetImplementation());
    EXPECT_EQ(imp.GetMnemonic(), "q");
    Counter clicks(*second);
    LPARAM const alt = LPARAM(1) << 29;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Press('Q', WM_SYSKEYDOWN, alt));
    EXPECT_FALSE(Press('Z', WM_SYSKEYDOWN, alt));
    std::string const printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(clicks.count[kBRControlActionMessage], 1);
    EXPECT_NE(printed.find("Mnemonic = Q"), std::string::npos) << printed;
    EXPECT_FALSE(Press('Q', WM_SYSKEYDOWN, 0)) << "without the Alt context bit";
}

TEST_F(BRWinDialogKeys, ADisabledMnemonicBeepsAndStillConsumesTheKey)
{
    Counter clicks(*second);
    EnableWindow(NativeOf(*second), FALSE);
    emuTakeBeeps();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Press('Q', WM_SYSKEYDOWN, LPARAM(1) << 29));
    std::string const printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Mnemonic = Q"), std::string::npos) << printed;
    EXPECT_EQ(clicks.count[kBRControlActionMessage], 0);
    EXPECT_EQ(emuTakeBeeps(), (std::vector<UINT>{0xFFFFFFFF}));
}

TEST_F(BRWinDialogKeys, WithNothingElseNavigableTheFocusStays)
{
    EnableWindow(NativeOf(*first), FALSE);
    EnableWindow(NativeOf(*third), FALSE);
    SetFocus(NativeOf(*second));
    EXPECT_TRUE(Press(VK_TAB));
    EXPECT_EQ(Focus(), NativeOf(*second));
    EnableWindow(NativeOf(*second), FALSE);
    SetFocus(Native(*window));
    EXPECT_TRUE(Press(VK_TAB));
    EXPECT_EQ(Focus(), Native(*window));
}

TEST_F(BRWinDialogKeys, TheNavigatorForgetsADestroyedControl)
{
    BRWinNavigationManager& navigator = Imp(*window).GetNavigator();
    EXPECT_EQ(navigator.GetTabOrder().size(), 3u);
    second.reset();
    EXPECT_EQ(navigator.GetTabOrder().size(), 2u);
    testing::internal::CaptureStdout();
    navigator.Dump();
    std::string const dump = testing::internal::GetCapturedStdout();
    EXPECT_NE(dump.find("2 tab controls"), std::string::npos) << dump;
    EXPECT_NE(dump.find("1 mnemonics"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Mnemonic = f, control = "), std::string::npos) << dump;
}

TEST_F(BRWinDialogKeys, TheControlBaseSpeaksWin32)
{
    BRControlImp& imp = *third->GetImplementation();
    HWND const native = NativeOf(*third);
    EXPECT_EQ(imp.GetBounds(), (BRRect{40, 10, 60, 90}));
    imp.SetBounds(5, 6, 26, 86);
    EXPECT_EQ(imp.GetBounds(), (BRRect{6, 5, 26, 86}));
    EXPECT_EQ(imp.GetWidth(), 81);
    EXPECT_EQ(imp.GetHeight(), 20);
    imp.Move(10, 1);
    EXPECT_EQ(imp.GetBounds(), (BRRect{7, 15, 27, 96}));
    std::string text;
    imp.GetText(text);
    EXPECT_EQ(text, "Third");
    imp.SetText("Renamed");
    imp.GetText(text);
    EXPECT_EQ(text, "Renamed");

    imp.SetFontAlignment(2);
    imp.SetFontAlignment(3);
    EXPECT_EQ(GetWindowLongA(native, GWL_STYLE) & 3, 2) << "right replaces centred";
    imp.SetFontAlignment(7);
    EXPECT_EQ(GetWindowLongA(native, GWL_STYLE) & 3, 2);

    imp.SetAcceptsFocus(0);
    EXPECT_EQ(GetWindowLongA(native, GWL_STYLE) & WS_TABSTOP, 0);
    imp.SetAcceptsFocus(1);
    EXPECT_NE(GetWindowLongA(native, GWL_STYLE) & WS_TABSTOP, 0);
    imp.Hide();
    EXPECT_TRUE(imp.AreYouHidden());
    EXPECT_FALSE(imp.AreYouLatentlyVisible());
    imp.Show();
    EXPECT_TRUE(imp.AreYouLatentlyVisible());
    imp.Disable();
    EXPECT_FALSE(imp.AreYouEnabled());
    imp.Enable();
    imp.SetKeyboardFocus();
    EXPECT_TRUE(imp.AreYouFocussed());
    EXPECT_EQ(window->GetFocussedControl(), third.get());
}

TEST_F(BRWinDialogKeys, FontTypesLeaveOneFontOfTheirOwn)
{
    BRControlImp& imp = *first->GetImplementation();
    HWND const native = NativeOf(*first);
    imp.SetFontType(3);
    auto const firstFont = reinterpret_cast<HFONT>(SendMessageA(native, WM_GETFONT, 0, 0));
    imp.SetFontType(3);
    auto const secondFont = reinterpret_cast<HFONT>(SendMessageA(native, WM_GETFONT, 0, 0));
    ASSERT_NE(secondFont, nullptr);
    EXPECT_EQ(GetObjectType(firstFont), 0u) << "the first one is gone";
    EXPECT_EQ(GetObjectType(secondFont), DWORD(OBJ_FONT));
    imp.SetFontType(2);
    LOGFONTA bold{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(native, WM_GETFONT, 0, 0)), sizeof bold, &bold);
    EXPECT_EQ(bold.lfWeight, FW_BOLD);
    imp.SetFontType(1);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(native, WM_GETFONT, 0, 0)),
              GetStockObject(ANSI_VAR_FONT));
}

TEST(BRWinMnemonics, TheCharacterAfterTheFirstSingleAmpersand)
{
    struct Case
    {
        char const* label;
        char const* mnemonic;
    };
    for (Case const c : {Case{"Save && &Quit", "q"}, Case{"Fish &&Chips", ""}, Case{"Colour&", ""},
                         Case{"&&", ""}, Case{"&Open", "o"}, Case{"a&b&c", "b"}, Case{"", ""}})
    {
        BRWinControlImp imp;
        imp.SetMnemonicFromText(c.label);
        EXPECT_EQ(imp.GetMnemonic(), c.mnemonic) << c.label;
        EXPECT_EQ(imp.HasMnemonic(), *c.mnemonic != '\0') << c.label;
    }
}

} // namespace
