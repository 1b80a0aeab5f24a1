/*
 * Checks the modal loops of the event manager: nesting, ending out of turn, quitting, and
 * disabling other windows. A modal loop blocks its caller, so a test posts its next steps
 * beforehand through Actions, whose window procedure runs them when the loop dispatches their
 * messages. Loop reaches the one event manager that the tests share, and its modal depth must be
 * back at 0 when a test ends.
 */
#include "Brummock/platform/windows/BRWinEventManagerImp.h"

#include "Brummock/framework/BREventManager.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/BRWindowManager.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace
{

using namespace Brumm;
using namespace Brumm::details;

BRWinEventManagerImp& Loop()
{
    return *dynamic_cast<BRWinEventManagerImp*>(
        BRSingleton<BREventManager>::GetInstance()->GetImplementation());
}

// Runs actions from inside loops: each posted action id runs its function when dispatched.
class Actions
{
public:
    Actions()
    {
        WNDCLASSA wc{};
        wc.lpszClassName = "BRWinLoopActions";
        wc.lpfnWndProc = Proc;
        RegisterClassA(&wc);
        window = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
        // The window procedure has no other way to its object, so only one Actions may exist at a
        // time.
        current = this;
    }
    ~Actions()
    {
        DestroyWindow(window);
        // A window class can be unregistered only when none of its windows is left, so this
        // follows DestroyWindow.
        UnregisterClassA("BRWinLoopActions", nullptr);
        current = nullptr;
    }
    void Post(std::function<void()> action)
    {
        actions[next] = std::move(action);
        // The id travels in wParam: the first action is stored under 1 and posted as 1, and the
        // next gets 2. It is stored before it is posted, so the message always finds it.
        PostMessageA(window, WM_USER, next++, 0);
    }

private:
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
    {
        if (m == WM_USER && current && current->actions.count(wp))
        {
            // The copy is what runs, so the action is free to post others, which adds to the map
            // while it is running.
            auto action = current->actions[wp];
            action();
            return 0;
        }
        return DefWindowProcA(w, m, wp, lp);
    }

    static inline Actions* current = nullptr;
    HWND window = nullptr;
    std::map<WPARAM, std::function<void()>> actions;
    WPARAM next = 1;
};

// A dialog with a native window of its own, as a shown dialog has.
class TestDialog : public BRDialog
{
public:
    TestDialog() : BRDialog(nullptr, nullptr, 0, BRRect{0, 0, 50, 50}, "d")
    {
        // The base constructor has already made an implementation; it is deleted here so that the
        // test one can take its place.
        delete imp;
        auto* test = new BrummWinTest::TestWindowImp(this);
        test->native =
            CreateWindowExA(0, "BUTTON", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        imp = test;
    }
};

class BRWinEventLoop : public testing::Test
{
protected:
    void SetUp() override
    {
        MSG msg;
        // Clears messages left by an earlier test, a quit message among them, which would
        // otherwise act on this test's loops.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
    }
};

TEST_F(BRWinEventLoop, ANestedModalDialogReturnsWhenItEndsAndItsParentGoesOn)
{
    BRDialog outer(nullptr, nullptr, 0, BRRect{0, 0, 50, 50}, "outer");
    BRDialog inner(nullptr, nullptr, 0, BRRect{0, 0, 50, 50}, "inner");
    Actions actions;
    std::vector<std::string> order;
    actions.Post(
        [&]
        {
            // This has to be posted before the inner loop starts, since the call that runs the
            // loop does not return until something inside it ends it.
            actions.Post([&] { Loop().EndModalLoopForDialog(inner); });
            order.push_back("inner shown");
            Loop().RunModalLoopForDialog(inner);
            order.push_back("inner returned");
            // Only the outer loop is left; inside the inner one the depth was 2.
            EXPECT_EQ(Loop().GetModalDepth(), 1u);
            actions.Post([&] { Loop().EndModalLoopForDialog(outer); });
        });
    Loop().RunModalLoopForDialog(outer);
    order.push_back("outer returned");
    EXPECT_EQ(order, (std::vector<std::string>{"inner shown", "inner returned", "outer returned"}));
    EXPECT_EQ(Loop().GetModalDepth(), 0u);
}

TEST_F(BRWinEventLoop, EndingADialogThatIsNotOnTopOrWithNoLoopChangesNothing)
{
    BRDialog outer(nullptr, nullptr, 0, BRRect{0, 0, 50, 50}, "outer");
    BRDialog inner(nullptr, nullptr, 0, BRRect{0, 0, 50, 50}, "inner");
    // No loop is running yet, so there is nothing to end and the depth stays at 0.
    Loop().EndModalLoopForDialog(outer);
    EXPECT_EQ(Loop().GetModalDepth(), 0u);
    Actions actions;
    bool innerEnded = false;
    actions.Post(
        [&]
        {
            actions.Post(
                [&]
                {
                    // The outer one is not on top: refused, so the inner loop goes on.
                    Loop().EndModalLoopForDialog(outer);
                    EXPECT_EQ(Loop().GetModalDepth(), 2u);
                    // Posted from within the inner loop and run by it, which shows that the
                    // refused call left that loop working.
                    actions.Post([&] { Loop().EndModalLoopForDialog(inner); });
                });
            Loop().RunModalLoopForDialog(inner);
            innerEnded = true;
            actions.Post([&] { Loop().EndModalLoopForDialog(outer); });
        });
    Loop().RunModalLoopForDialog(outer);
    EXPECT_TRUE(innerEnded);
}

TEST_F(BRWinEventLoop, QuitInsideAModalLoopEndsItAndReachesTheMainLoop)
{
    BRDialog dialog(nullptr, nullptr, 0, BRRect{0, 0, 50, 50}, "d");
    Actions actions;
    actions.Post([] { PostQuitMessage(3); });
    // Nothing ends this dialog by name; the quit message alone brings the call back.
    Loop().RunModalLoopForDialog(dialog);
    EXPECT_EQ(Loop().GetModalDepth(), 0u);
    MSG msg;
    // PM_NOREMOVE leaves the quit message in the queue, because the main loop started below has to
    // find it there.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    Loop().Run();
    EXPECT_TRUE(Loop().HasSeenQuit());
    // An ended loop returns at once.
    Loop().Run();
}

TEST_F(BRWinEventLoop, AModalLoopDisablesTheOtherWindowsAndEndingItEnablesThem)
{
    BRWindowManager* windows = BRSingleton<BRWindowManager>::GetInstance();
    BrummWinTest::TestWindow other;
    other.testImp->native =
        CreateWindowExA(0, "BUTTON", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    windows->AddWindow(&other);
    TestDialog dialog;
    Actions actions;
    bool disabledInside = false;
    actions.Post(
        [&]
        {
            // The state has to be read from inside the loop, as the window is enabled again by the
            // time the loop returns.
            disabledInside = !IsWindowEnabled(other.testImp->native);
            Loop().EndModalLoopForDialog(dialog);
        });
    Loop().RunModalLoopForDialog(dialog);
    EXPECT_TRUE(disabledInside);
    EXPECT_TRUE(IsWindowEnabled(other.testImp->native));
    // The window is a local of this test, so the manager must not keep a pointer to it.
    windows->RemoveWindow(static_cast<BRWindow const*>(&other));
}

} // namespace
