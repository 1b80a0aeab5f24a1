#include "BRMessageLog.h"
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BRDisplayManager.h"
#include "Brummock/framework/BREventManager.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/BRWindowManager.h"

#include <gtest/gtest.h>

namespace
{

using namespace Brumm;
using BrummTest::MessageLog;

// A window that tells when it goes and can refuse to close.
struct WatchedWindow : BRWindow
{
    WatchedWindow(bool* gone, BRRect const& bounds = BRRect{100, 50, 400, 650})
        : BRWindow(nullptr, kBRDocumentWindow, 0, bounds, "watched", nullptr), gone(gone)
    {
    }
    ~WatchedWindow() override { *gone = true; }
    bool CanClose() override { return closable; }
    void Closing() override { ++closings; }

    bool* gone;
    bool closable = true;
    int closings = 0;
};

// One display whose working area is {20, 0, 1020, 1600}; display 1 finds it under any point.
struct OneDisplay : BRDisplayManager
{
    unsigned long GetDisplayForPoint(BRPoint const&) override { return 4; }
    bool GetDisplayWorkingBounds(unsigned long const& id, BRRect& bounds) override
    {
        if (id != 2 && id != 4)
            return false;
        bounds = BRRect{20, 0, 1020, 1600};
        return true;
    }
    void DisposeDisplayID(unsigned long const& id) override { disposed.push_back(id); }
    std::vector<unsigned long> disposed;
};

template <class T> struct Substitute : BRSingletonInstanceFuncBase
{
    BRObject* Instance() override { return &object; }
    T object;
};

class BRWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousDisplays = BRSingleton<BRDisplayManager>::GetInstanceFunc();
        BRSingleton<BRDisplayManager>::SetInstanceFunc(&displays);
    }
    void TearDown() override { BRSingleton<BRDisplayManager>::SetInstanceFunc(previousDisplays); }

    Substitute<OneDisplay> displays;
    BRSingletonInstanceFuncBase* previousDisplays = nullptr;
    bool gone = false;
};

TEST_F(BRWindowTest, SizeConstraintsKeepTheCornerAndLetTheMaximumWin)
{
    WatchedWindow window(&gone);
    window.SetContentBounds(BRRect{10, 20, 15, 30}, 0);
    EXPECT_EQ(window.GetContentBounds(), (BRRect{10, 20, 15, 30}));

    window.SetMinimumSize(200, 100);
    window.SetMaximumWidth(300);
    BRRect constraints;
    window.GetSizeConstraints(constraints);
    EXPECT_EQ(constraints, (BRRect{100, 200, -1, 300}));
    window.SetContentBounds(BRRect{10, 20, 60, 420}, 0);
    EXPECT_EQ(window.GetContentBounds(), (BRRect{10, 20, 110, 320}));
    window.SetContentBounds(BRRect{10, 20, 60, 420}, 1);
    EXPECT_EQ(window.GetContentBounds(), (BRRect{10, 20, 60, 420}));

    window.SetMaximumSize(150, 50);
    BRRect r{0, 0, 10, 10};
    window.ApplySizeConstraintsToRect(r);
    EXPECT_EQ(r, (BRRect{0, 0, 50, 150}));

    window.SetStructureBounds(BRRect{5, 5, 500, 500}, 1);
    EXPECT_EQ(window.GetContentBounds(), (BRRect{5, 5, 500, 500}));
    window.GetSizeConstraints(constraints);
    EXPECT_EQ(constraints, (BRRect{100, 200, 50, 150}));
    window.SetStructureBounds(BRRect{5, 5, 500, 500}, 0);
    EXPECT_EQ(window.GetContentBounds(), (BRRect{5, 5, 55, 155}));
}

TEST_F(BRWindowTest, PositionCentresPlacesAsAnAlertOrAtTheOrigin)
{
    WatchedWindow window(&gone);
    window.Position(kBRWindowPositionCentred, 0);
    EXPECT_EQ(window.GetContentBounds(), (BRRect{100, 50, 400, 650}));
    window.Position(BRWindowPosition(7), 2);
    EXPECT_EQ(window.GetContentBounds(), (BRRect{0, 0, 300, 600}));
    window.Position(kBRWindowPositionCentred, 2);
    EXPECT_EQ(window.GetContentBounds(), (BRRect{370, 500, 670, 1100}));
    window.Position(kBRWindowPositionAlert, 1);
    EXPECT_EQ(window.GetContentBounds(), (BRRect{270, 500, 570, 1100}));
    EXPECT_EQ(displays.object.disposed, (std::vector<unsigned long>{4}));
    window.Position(kBRWindowPositionCentred, 9);
    EXPECT_EQ(window.GetContentBounds(), (BRRect{270, 500, 570, 1100}));
}

TEST_F(BRWindowTest, PositionWithinDisplayAlignsOrShrinksAWideWindow)
{
    WatchedWindow window(&gone, BRRect{100, -100, 400, 1800});
    unsigned long display = 2;
    window.PositionWithinDisplay(display, 0);
    EXPECT_EQ(window.GetContentBounds(), (BRRect{100, 0, 400, 1900}));
    window.SetContentBounds(BRRect{900, 100, 1200, 2000}, 1);
    window.PositionWithinDisplay(display, 1);
    EXPECT_EQ(window.GetContentBounds(), (BRRect{720, 0, 1020, 1600}));
}

TEST_F(BRWindowTest, CloseSendsFourteenUnlessVetoedAndDeletesTheWindow)
{
    auto* window = new WatchedWindow(&gone);
    window->Create();
    MessageLog log;
    log.ListenTo(window);
    window->closable = false;
    window->HandleClose();
    EXPECT_FALSE(gone);
    EXPECT_EQ(log.Count(BRWindow::kWindowClosingMessage), 0);
    window->closable = true;
    window->HandleCommand(kCloseWindowCommand);
    EXPECT_TRUE(gone);
    EXPECT_EQ(log.ids, (std::vector<unsigned long>{BRWindow::kWindowClosingMessage}));

    gone = false;
    window = new WatchedWindow(&gone);
    window->HandleDestroy();
    EXPECT_TRUE(gone);
}

TEST_F(BRWindowTest, AListenerClosingTheWindowAgainDoesNotDeleteItTwice)
{
    struct Reentrant : MessageLog
    {
        void ReceiveAMessage(BRMessenger* sender, BRMessage& message) override
        {
            MessageLog::ReceiveAMessage(sender, message);
            if (message.GetID() == BRWindow::kWindowClosingMessage)
                static_cast<BRWindow*>(static_cast<BRCommander*>(sender))->HandleClose();
        }
    } log;
    auto* window = new WatchedWindow(&gone);
    log.ListenTo(window);
    window->HandleClose();
    EXPECT_TRUE(gone);
    EXPECT_EQ(log.Count(BRWindow::kWindowClosingMessage), 1);
}

TEST_F(BRWindowTest, TheDefaultButtonIsMarkedAndForgottenWhenItGoes)
{
    WatchedWindow window(&gone);
    auto* ok = new BRPushButton(BRRect{0, 0, 20, 80}, "OK", window, 0);
    auto* other = new BRPushButton(BRRect{0, 100, 20, 180}, "Other", window, 0);
    window.SetDefaultButton(ok);
    window.SetDefaultButton(nullptr);
    EXPECT_EQ(window.GetDefaultButton(), ok);
    EXPECT_EQ(ok->GetDefaultState(), 1);
    window.SetDefaultButton(other);
    EXPECT_EQ(ok->GetDefaultState(), 0);
    EXPECT_EQ(other->GetDefaultState(), 1);
    window.SetCancelButton(other);
    delete other;
    EXPECT_EQ(window.GetDefaultButton(), nullptr);
    EXPECT_EQ(window.GetCancelButton(), nullptr);
}

// A dialog that closes itself from inside its modal loop.
struct ClosingLoop : BREventManager
{
    void RunModalLoopForDialog(BRDialog const& dialog) override
    {
        ++loops;
        const_cast<BRDialog&>(dialog).HandleClose();
        goneInsideLoop = *watch;
    }
    void EndModalLoopForDialog(BRDialog const&) override { ++ends; }
    int loops = 0;
    int ends = 0;
    bool* watch = nullptr;
    bool goneInsideLoop = true;
};

struct WatchedDialog : BRDialog
{
    explicit WatchedDialog(bool* g) : BRDialog(nullptr, nullptr, 0, BRRect{0, 0, 100, 100}, "dialog"), gone(g)
    {
    }
    ~WatchedDialog() override { *gone = true; }
    bool* gone;
};

TEST_F(BRWindowTest, ADialogClosedInItsModalLoopGoesOnlyOnceShowReturned)
{
    Substitute<ClosingLoop> loop;
    BRSingletonInstanceFuncBase* previous = BRSingleton<BREventManager>::GetInstanceFunc();
    BRSingleton<BREventManager>::SetInstanceFunc(&loop);
    loop.object.watch = &gone;
    auto* dialog = new WatchedDialog(&gone);
    EXPECT_EQ(dialog->GetWindowType(), kBRMovableModalWindow);
    dialog->Show();
    BRSingleton<BREventManager>::SetInstanceFunc(previous);
    EXPECT_EQ(loop.object.loops, 1);
    EXPECT_EQ(loop.object.ends, 1);
    EXPECT_FALSE(loop.object.goneInsideLoop);
    EXPECT_TRUE(gone);
}

struct CountedMain : BRMainWindow
{
    CountedMain() : BRMainWindow(nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 600, 800}, "main") {}
    void Closing() override
    {
        ++closings;
        BRMainWindow::Closing();
    }
    static inline int closings = 0;
};

TEST_F(BRWindowTest, ClosingTheMainWindowQuitsButAPlatformDestroyDoesNot)
{
    auto* main = new CountedMain;
    EXPECT_EQ(BRSingleton<BRWindowManager>::GetInstance()->GetBaseMainWindow(), main);
    CountedMain::closings = 0;
    main->HandleDestroy();
    EXPECT_EQ(CountedMain::closings, 0);
    EXPECT_EQ(BRSingleton<BRWindowManager>::GetInstance()->GetBaseMainWindow(), nullptr);
    main = new CountedMain;
    main->HandleClose();
    EXPECT_EQ(CountedMain::closings, 1);
}

} // namespace
