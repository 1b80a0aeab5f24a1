/*
 * Tests the registry that keeps track of windows, along with the closing, command chain and
 * resizing of the windows themselves. Some tests use a local registry, while those that go through
 * Create and the close command work on the process's singleton and so compare against the count
 * found at the start. CountingWindow stands in for a real window: it counts Show and Hide and lets
 * a test refuse closing.
 */
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BREventManager.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/BRWindowManager.h"

#include <gtest/gtest.h>

namespace
{

using namespace Brumm;
using BrummTest::RecordingPlatform;

struct CountingWindow : BRWindow
{
    CountingWindow(BRWindowType type) : BRWindow(nullptr, type, 0, BRRect{0, 0, 100, 200}, "w", nullptr) {}
    void Show() override { ++shows; }
    void Hide() override { ++hides; }
    bool CanClose() override { return closable; }
    int shows = 0;
    int hides = 0;
    bool closable = true;
};

// A registry of its own, so that the process's singleton stays untouched.
class BRWindowManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { RecordingPlatform::Get().ClearCalls(); }
};

TEST_F(BRWindowManagerTest, FloatingAndMainWindowsAreKeptApart)
{
    BRWindowManager registry;
    CountingWindow floating(kBRFloatingWindow);
    // The main window is given the floating type on purpose: it must still be counted as the main
    // window and not among the floating ones.
    BRMainWindow main(nullptr, kBRFloatingWindow, 0, BRRect{0, 0, 10, 10}, "main");
    registry.AddWindow(&floating);
    registry.AddWindow(&main);
    // A null window is ignored, so the count stays at two. Likewise, an index past the end gives
    // null below.
    registry.AddWindow(static_cast<BRWindow*>(nullptr));
    EXPECT_EQ(registry.GetNumWindows(), 2u);
    EXPECT_EQ(registry.GetNumFloatingWindows(), 1u);
    EXPECT_EQ(registry.GetFloatingWindow(0), &floating);
    EXPECT_EQ(registry.GetBaseMainWindow(), &main);
    EXPECT_EQ(registry.GetWindow(5), nullptr);
    EXPECT_TRUE(RecordingPlatform::Get().WasCalled("WindowAdded"));

    registry.RemoveWindow(static_cast<BRWindow const*>(&main));
    EXPECT_EQ(registry.GetBaseMainWindow(), nullptr);
    // Both windows live on the stack. The registry was declared first and is destroyed last, so
    // they are taken out here to leave it without pointers to dead windows.
    registry.RemoveWindow(static_cast<BRWindow const*>(&floating));
    EXPECT_EQ(registry.GetNumWindows(), 0u);
}

TEST_F(BRWindowManagerTest, TogglingFlipsTheFlagEvenWithoutFloatingWindows)
{
    BRWindowManager registry;
    // Two toggles bring the flag back to shown, so the window added afterwards is hidden by the
    // third toggle and shown by the fourth.
    registry.ToggleFloatingWindows();
    registry.ToggleFloatingWindows();
    EXPECT_TRUE(registry.AreFloatingWindowsShown());

    CountingWindow floating(kBRFloatingWindow);
    registry.AddWindow(&floating);
    registry.ToggleFloatingWindows();
    EXPECT_EQ(floating.hides, 1);
    registry.ToggleFloatingWindows();
    EXPECT_EQ(floating.shows, 1);
    registry.RemoveWindow(static_cast<BRWindow const*>(&floating));
}

TEST_F(BRWindowManagerTest, DestroyingTheRegistryDestroysTheWindowsLeft)
{
    auto registry = std::make_unique<BRWindowManager>();
    for (int i = 0; i < 3; ++i)
        registry->AddWindow(new CountingWindow(kBRDocumentWindow));
    registry->DestroyAllWindows();
    EXPECT_EQ(registry->GetNumWindows(), 0u);
}

TEST_F(BRWindowManagerTest, CreatedWindowsRegisterAndCloseThroughTheCommand)
{
    BRWindowManager* registry = BRSingleton<BRWindowManager>::GetInstance();
    unsigned long const before = registry->GetNumWindows();
    auto* window = new CountingWindow(kBRDocumentWindow);
    window->Create();
    EXPECT_EQ(registry->GetNumWindows(), before + 1);

    window->closable = false;
    // The command asks CanClose first. A refusal leaves the window registered, so the same command
    // can be sent again once closing is allowed.
    window->HandleCommand(kCloseWindowCommand);
    EXPECT_EQ(registry->GetNumWindows(), before + 1);
    window->closable = true;
    window->HandleCommand(kCloseWindowCommand);
    EXPECT_EQ(registry->GetNumWindows(), before);

    auto* main = new BRMainWindow(nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 10, 10}, "main");
    // Creating a main window also makes it known to the application, and closing it clears that
    // entry again.
    main->Create();
    EXPECT_EQ(BRSingleton<BRApplication>::GetInstance()->GetMainWindow(), main);
    main->HandleClose();
    EXPECT_EQ(BRSingleton<BRApplication>::GetInstance()->GetMainWindow(), nullptr);
}

TEST_F(BRWindowManagerTest, WithoutAFocusedWindowTheApplicationTopsTheChain)
{
    BRSingleton<BREventManager>::GetInstance()->SetupCommandChain();
    EXPECT_EQ(gTopCommandChain, BRSingleton<BRApplication>::GetInstance());
}

TEST_F(BRWindowManagerTest, WindowDefaultsKeepSixteenBitsOfTheirConstraints)
{
    CountingWindow window(kBRDocumentWindow);
    EXPECT_EQ(window.GetMinimumWidth(), -1);
    window.SetMinimumWidth(-1);
    EXPECT_EQ(window.GetMinimumWidth(), -1);
    // The cast itself reduces 70000 to 70000 - 65536 = 4464 before the setter sees it.
    window.SetMaximumHeight(static_cast<short>(70000));
    EXPECT_EQ(window.GetMaximumHeight(), 4464);
    EXPECT_TRUE(window.CanClose());
    EXPECT_EQ(window.GetParentWindow(), nullptr);
    EXPECT_EQ(window.GetDefaultButton(), nullptr);
}

TEST_F(BRWindowManagerTest, ControlsFollowTheWindowsContentEdgesUntilEitherDies)
{
    auto window = std::make_unique<CountingWindow>(kBRDocumentWindow);
    // The window owns the controls that sit in it: it deletes the bar, which must not call it back.
    auto* bar = new BRControl(*window, 0);
    bar->SetBounds(BRRect{90, 0, 100, 200});
    // The vertical position follows the window's bottom edge, so top and bottom move together and
    // the height of 10 is kept. The right edge is bound by itself, which lets the bar grow wider.
    bar->BindToOwningWindow(kBRBindVerticalPosition, kBRBindBottom);
    bar->BindToOwningWindow(kBRBindRight, kBRBindRight);
    // The bottom moves by 30 and the right by 40: the bar goes from 90..100 to 120..130 and its
    // right edge from 200 to 240.
    window->Resizing(0, 0, 30, 40);
    EXPECT_EQ(bar->GetBounds(), (BRRect{120, 0, 130, 240}));
    auto* other = new BRControl(*window, 0);
    other->BindToOwningWindow(kBRBindBottom, kBRBindBottom);
    // A control that dies before its window has to take its binding along, or a later resize would
    // reach a deleted object.
    delete other;
    EXPECT_FALSE(window->GetBindingManager().AreYouBinding(other));
    window.reset();
}

} // namespace
