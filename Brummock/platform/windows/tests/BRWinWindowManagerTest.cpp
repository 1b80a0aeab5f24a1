/*
 * Checks the Win32 side of window management on an emulated Win32: the registered window classes,
 * the procedures that route native messages to framework objects, and the lookups from native
 * handles back to windows and controls. Tests take the shared manager from the fixture; those that
 * need windows create native ones and tie them to test windows through the native handle, the user
 * data or a registration with the manager. The manager and the framework's window list are
 * singletons that outlive a test, so whatever a test adds to them it removes before its stack
 * objects go.
 */
#include "Brummock/platform/windows/BRWinWindowManagerImp.h"

#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRWindowManager.h"
#include "Brummock/platform/windows/BRWinPaneImp.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <gtest/gtest.h>

namespace
{

using namespace Brumm;
using namespace Brumm::details;
using BrummWinTest::TestWindow;

class BRWinWindowManager : public testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before the registration: the other way round it would wipe the classes
        // again and CreateWindowExA would find none of them.
        emuResetHooks();
        manager = BRWinWindowManagerImp::Get();
        ASSERT_NE(manager, nullptr);
        // A reset of the emulation forgets every class; the manager registered its own at start.
        manager->RegisterWindowClasses();
    }
    void TearDown() override { emuResetHooks(); }

    // Gives a window without a parent, whose user data holds no implementation until a test stores
    // one. The one-letter title matters: the message routing test expects a text length of 1.
    static HWND Make(char const* cls, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE)
    {
        return CreateWindowExA(0, cls, "w", style, 10, 10, 200, 150, nullptr, nullptr, nullptr, nullptr);
    }

    BRWinWindowManagerImp* manager = nullptr;
};

TEST_F(BRWinWindowManager, TheEightClassesAreRegisteredWithTheirStylesAndBackgrounds)
{
    struct Row
    {
        char const* name;
        UINT style;
        // Win32 lets this field hold either a brush handle or a system colour index plus one, so
        // both sorts are compared as integers: 16 means index 15, while white is a handle known
        // only at run time.
        INT_PTR background;
        WNDPROC procedure;
    };
    INT_PTR const white = reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    for (Row const& row :
         {Row{"BR_documentWindow", 0x0003, white, BRWinDocumentWindowProc},
          Row{"BR_documentWindowNC", 0x0203, white, BRWinDocumentWindowProc},
          Row{"BR_controlWindow", 0x0003, 16, BRWinDocumentWindowProc},
          Row{"BR_controlWindowNC", 0x0203, 16, BRWinDocumentWindowProc},
          Row{"BR_MDIFrameWindow", 0x0003, 13, BRWinFrameWindowProc},
          Row{"BR_paneControl", 0x0208, 16, BRWinPaneProc}, Row{"BR_openGLCanvas", 0x022B, 16, BRWinPaneProc},
          Row{"BR_modalDialog", 0x0003, 16, BRWinModalDialogProc}})
    {
        WNDCLASSA wc{};
        ASSERT_TRUE(GetClassInfoA(nullptr, row.name, &wc)) << row.name;
        EXPECT_EQ(wc.style, row.style) << row.name;
        EXPECT_EQ(reinterpret_cast<INT_PTR>(wc.hbrBackground), row.background) << row.name;
        EXPECT_EQ(wc.lpfnWndProc, row.procedure) << row.name;
        EXPECT_EQ(wc.cbClsExtra, 0) << row.name;
        // No extra bytes are reserved per window: the document procedure finds its implementation
        // through GWLP_USERDATA and the pane procedure through the control registered with the
        // manager.
        EXPECT_EQ(wc.cbWndExtra, 0) << row.name;
        EXPECT_EQ(wc.hCursor, LoadCursorA(nullptr, IDC_ARROW)) << row.name;
    }
}

TEST_F(BRWinWindowManager, TheDocumentProcedureHandsMessagesToTheImplementationInTheUserData)
{
    HWND const native = Make(kBRWinDocumentWindowClass);
    ASSERT_NE(native, nullptr);
    TestWindow window;
    window.testImp->native = native;
    // Before the implementation has stored itself, messages go straight to the default procedure.
    EXPECT_EQ(SendMessageA(native, WM_USER + 9, 0, 0), 0);
    EXPECT_TRUE(window.testImp->handled.empty());

    // The cast to the base class comes before the cast to an integer, so the stored number is the
    // address of the BRWinWindowImp part, which can differ from that of the derived object.
    SetWindowLongPtrA(native, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(static_cast<BRWinWindowImp*>(window.testImp)));
    window.testImp->claimed.insert(WM_USER + 9);
    // The default procedure gave 0 for this same message above, so 77 can only have come from the
    // implementation.
    EXPECT_EQ(SendMessageA(native, WM_USER + 9, 0, 0), 77);
    // Not claimed: the default procedure answers (the window's text length here).
    EXPECT_EQ(SendMessageA(native, WM_GETTEXTLENGTH, 0, 0), 1);
    EXPECT_EQ(window.testImp->handled, (std::vector<UINT>{WM_USER + 9, WM_GETTEXTLENGTH}));
    // Cleared before the destruction, or the destroy messages would reach the implementation. A
    // framework window deletes itself then, as the next test shows, and this one lives on the
    // stack.
    SetWindowLongPtrA(native, GWLP_USERDATA, 0);
    DestroyWindow(native);
}

TEST_F(BRWinWindowManager, AWindowDestroyedByTheSystemTellsItsFrameworkWindow)
{
    HWND const native = Make(kBRWinDocumentWindowClass);
    // Allocated with new and not deleted here, since it deletes itself inside DestroyWindow; the
    // pointer must not be used after that call.
    auto* window = new TestWindow;
    window->testImp->native = native;
    SetWindowLongPtrA(native, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(static_cast<BRWinWindowImp*>(window->testImp)));
    struct Listener : BRMessenger
    {
        void ReceiveAMessage(BRMessenger*, BRMessage& message) override { ids.push_back(message.GetID()); }
        std::vector<unsigned long> ids;
    } listener;
    listener.ListenTo(window);
    // The framework window deletes itself on its native window's destruction.
    DestroyWindow(native);
    // Comparing the whole list also proves that the message came just once and that the listener
    // got no other.
    EXPECT_EQ(listener.ids, (std::vector<unsigned long>{BRWindow::kWindowClosingMessage}));
}

TEST_F(BRWinWindowManager, WindowsAreFoundFromTheirNativeWindowsUntilRemoved)
{
    HWND const native = Make(kBRWinDocumentWindowClass);
    TestWindow window;
    window.testImp->native = native;
    manager->WindowAdded(&window);
    EXPECT_EQ(manager->FindWindowForNativeWindow(native), &window);
    manager->WindowRemoved(&window);
    EXPECT_EQ(manager->FindWindowForNativeWindow(native), nullptr);
    EXPECT_EQ(manager->FindWindowForNativeWindow(nullptr), nullptr);
}

TEST_F(BRWinWindowManager, EnablingAllButOneWindowLeavesThatOneAndNeedsANativeWindow)
{
    BRWindowManager* windows = BRSingleton<BRWindowManager>::GetInstance();
    TestWindow first;
    TestWindow second;
    TestWindow without;
    first.testImp->native = Make(kBRWinDocumentWindowClass);
    second.testImp->native = Make(kBRWinDocumentWindowClass);
    windows->AddWindow(&first);
    windows->AddWindow(&second);
    windows->AddWindow(&without);

    // With a window that has no native handle as the exception, the call does nothing; were it to
    // go on, first and second would both come out disabled.
    manager->EnableAllWindowsExcept(&without, false);
    EXPECT_TRUE(IsWindowEnabled(first.testImp->native));
    EXPECT_TRUE(IsWindowEnabled(second.testImp->native));

    manager->EnableAllWindowsExcept(&first, false);
    EXPECT_TRUE(IsWindowEnabled(first.testImp->native));
    EXPECT_FALSE(IsWindowEnabled(second.testImp->native));
    manager->EnableAllWindowsExcept(&first, true);
    EXPECT_TRUE(IsWindowEnabled(second.testImp->native));
    windows->RemoveWindow(static_cast<BRWindow const*>(&first));
    windows->RemoveWindow(static_cast<BRWindow const*>(&second));
    windows->RemoveWindow(static_cast<BRWindow const*>(&without));
}

TEST_F(BRWinWindowManager, FloatingWindowsWithoutAParentGoTopmostOncePerChange)
{
    BRWindowManager* windows = BRSingleton<BRWindowManager>::GetInstance();
    TestWindow owner;
    TestWindow floating(kBRFloatingWindow);
    TestWindow child(kBRFloatingWindow, &owner);
    floating.testImp->native = Make(kBRWinControlWindowClass);
    child.testImp->native = Make(kBRWinControlWindowClass);
    windows->AddWindow(&floating);
    windows->AddWindow(&child);
    ASSERT_EQ(windows->GetNumFloatingWindows(), 2u);
    auto topmost = [](HWND window) { return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };

    // Activations earlier in the process may have left the state on.
    bool on = false;
    // An off call first puts the remembered state at a known value, so that the on call below is a
    // real change whatever ran before.
    manager->SetFloatingWindowsOnTop(on);
    on = true;
    manager->SetFloatingWindowsOnTop(on);
    EXPECT_TRUE(topmost(floating.testImp->native));
    // The child was made with an owner, which keeps it out of the topmost change although it
    // counts as a floating window too.
    EXPECT_FALSE(topmost(child.testImp->native));
    // The same state again makes no calls: a window dropped by hand stays dropped.
    SetWindowPos(floating.testImp->native, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    manager->SetFloatingWindowsOnTop(on);
    EXPECT_FALSE(topmost(floating.testImp->native));
    // Only a change of state acts, so going off and on again is what brings the window back to the
    // top.
    on = false;
    manager->SetFloatingWindowsOnTop(on);
    on = true;
    manager->SetFloatingWindowsOnTop(on);
    EXPECT_TRUE(topmost(floating.testImp->native));
    on = false;
    manager->SetFloatingWindowsOnTop(on);
    EXPECT_FALSE(topmost(floating.testImp->native));
    windows->RemoveWindow(static_cast<BRWindow const*>(&floating));
    windows->RemoveWindow(static_cast<BRWindow const*>(&child));
}

TEST_F(BRWinWindowManager, TheTitlebarIconGoesOnlyToWindowsAddedAfterItIsSet)
{
    // The icon comes from the program's module, which the application implementation knows.
    BrummWinTest::Application().CreateImplementation();
    HWND const before = Make(kBRWinDocumentWindowClass);
    HWND const after = Make(kBRWinDocumentWindowClass);
    TestWindow first;
    TestWindow second;
    first.testImp->native = before;
    second.testImp->native = after;
    manager->WindowAdded(&first);
    EXPECT_EQ(SendMessageA(before, WM_GETICON, ICON_BIG, 0), 0);
    emuAddIconResource("VELLMARK");
    manager->SetDefaultWindowTitlebarIcon("VELLMARK");
    manager->WindowAdded(&second);
    EXPECT_NE(SendMessageA(after, WM_GETICON, ICON_BIG, 0), 0);
    // Setting the default does not reach back to windows already added; WindowAdded is what hands
    // the icon out.
    EXPECT_EQ(SendMessageA(before, WM_GETICON, ICON_BIG, 0), 0);
    manager->WindowRemoved(&first);
    manager->WindowRemoved(&second);
    manager->SetDefaultWindowTitlebarIcon("");
}

// A pane implementation that handles everything without setting a result.
class QuietPane : public BRWinPaneImp
{
public:
    using BRWinPaneImp::BRWinPaneImp;
    // Leaves the result pointer alone even when it returns true, which is the case the pane
    // procedure has to cover with a value of its own.
    bool HandleMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT*) override
    {
        return message == WM_USER + 3;
    }
};

class PaneControl : public BRControl
{
public:
    PaneControl()
    {
        // Whatever the base constructor put in imp is deleted before the pointer is replaced, or
        // it would leak.
        delete imp;
        imp = new QuietPane(this);
    }
};

TEST_F(BRWinWindowManager, ThePaneProcedureAnswersOneForAMessageHandledWithoutAResult)
{
    HWND const native = CreateWindowExA(0, kBRWinPaneControlClass, "", WS_POPUP, 0, 0, 50, 50, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(SendMessageA(native, WM_USER + 3, 0, 0), 0) << "no control registered yet";
    PaneControl control;
    manager->AddControl(native, &control);
    EXPECT_EQ(manager->FindControlForNativeWindow(native), &control);
    EXPECT_EQ(SendMessageA(native, WM_USER + 3, 0, 0), 1);
    EXPECT_EQ(SendMessageA(native, WM_USER + 4, 0, 0), 0);
    // Taken out before the native window is destroyed, so the destroy messages no longer find a
    // control.
    manager->RemoveControl(native);
    EXPECT_EQ(manager->FindControlForNativeWindow(native), nullptr);
    DestroyWindow(native);
}

} // namespace
