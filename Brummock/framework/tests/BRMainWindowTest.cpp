/*
 * Checks how a main window lays out its status bar, docks and main pane when it is made, resized
 * and given tool bars, and when status messages expire. Each test makes its window through the
 * fixture, and the fixture ends it through HandleDestroy after the test body. Rectangles are
 * written top, left, bottom, right, so a window of width 800 and height 600 is {0, 0, 600, 800}.
 * The top dock test runs once per window width, and the status bar test moves a simulated clock
 * instead of waiting.
 */
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRPlacard.h"
#include "Brummock/framework/BRToolBar.h"
#include "Brummock/framework/BRWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace Brumm;
using BrummTest::RecordingPlatform;

// A headless main window: its content is the rectangle it was made with; status bar height 25.
class BRMainWindowTest : public ::testing::Test
{
protected:
    // Call this at most once per test: a second call overwrites the pointer, and TearDown would
    // then reach only the newer window.
    BRMainWindow& MakeWindow(std::int32_t width, std::int32_t height)
    {
        window = new BRMainWindow(nullptr, kBRDocumentWindow, kBRWindowResizable, BRRect{0, 0, height, width},
                                  "m");
        window->Create();
        return *window;
    }
    void TearDown() override
    {
        // The pointer stays null in a test that never called MakeWindow.
        if (window)
            window->HandleDestroy();
    }
    BRRect BoundsOf(BRDockLocation location) const { return window->GetDock(location)->GetBounds(); }

    BRMainWindow* window = nullptr;
};

TEST_F(BRMainWindowTest, ResizingMovesTheStatusBarDocksAndMainPane)
{
    BRMainWindow& w = MakeWindow(800, 600);
    // The bar takes the lowest 25 of 600 rows, so it starts at 575. Empty docks have no thickness,
    // which leaves the main pane all the rows above the bar.
    EXPECT_EQ(w.GetStatusBar()->GetBounds(), (BRRect{575, 0, 600, 800}));
    EXPECT_EQ(w.GetStatusBar()->GetMessageText()->GetBounds(), (BRRect{6, 6, 19, 400}));
    EXPECT_EQ(BoundsOf(kBRDockTop), (BRRect{0, 0, 0, 800}));
    EXPECT_EQ(BoundsOf(kBRDockLeft), (BRRect{0, 0, 575, 0}));
    EXPECT_EQ(BoundsOf(kBRDockBottom), (BRRect{575, 0, 575, 800}));
    EXPECT_EQ(BoundsOf(kBRDockRight), (BRRect{0, 800, 575, 800}));
    EXPECT_EQ(w.GetMainPane()->GetBounds(), (BRRect{0, 0, 575, 800}));
    EXPECT_EQ(w.GetControls().Controls().size(), 6u);

    // The last two arguments are changes in height and then width, not a new size: 600 + 100 = 700
    // and 800 + 50 = 850. The message text widens by the full change, 400 + 50 = 450, rather than
    // staying at half the window.
    w.Resizing(0, 0, 100, 50);
    EXPECT_EQ(w.GetStatusBar()->GetBounds(), (BRRect{675, 0, 700, 850}));
    EXPECT_EQ(w.GetStatusBar()->GetMessageText()->GetBounds(), (BRRect{6, 6, 19, 450}));
    EXPECT_EQ(BoundsOf(kBRDockTop), (BRRect{0, 0, 0, 850}));
    EXPECT_EQ(BoundsOf(kBRDockLeft), (BRRect{0, 0, 675, 0}));
    EXPECT_EQ(BoundsOf(kBRDockBottom), (BRRect{675, 0, 675, 850}));
    EXPECT_EQ(BoundsOf(kBRDockRight), (BRRect{0, 850, 675, 850}));
    EXPECT_EQ(w.GetMainPane()->GetBounds(), (BRRect{0, 0, 675, 850}));

    // Changes add to the current size, not the first one: 700 - 300 = 400 and 850 - 250 = 600.
    w.Resizing(0, 0, -300, -250);
    EXPECT_EQ(w.GetStatusBar()->GetBounds(), (BRRect{375, 0, 400, 600}));
    EXPECT_EQ(w.GetMainPane()->GetBounds(), (BRRect{0, 0, 375, 600}));
}

TEST_F(BRMainWindowTest, ControlsPutIntoTheMainWindowLandInItsMainPane)
{
    BRMainWindow& w = MakeWindow(400, 300);
    auto* control = new BRControl(w, 0);
    control->SetContainer(&w);
    EXPECT_EQ(control->GetContainer(), w.GetMainPane());
    EXPECT_EQ(w.GetMainPane()->GetContainer(), nullptr);
}

struct Layout
{
    // The second bar's rectangle is relative to the dock, the main pane's to the window.
    std::int32_t width;
    BRRect second;
    long dockHeight;
    BRRect mainPane;
};

class BRTopDockTest : public BRMainWindowTest, public ::testing::WithParamInterface<Layout>
{
};

TEST_P(BRTopDockTest, BarsFillRowsAndTheDockTakesTheirHeight)
{
    Layout const& layout = GetParam();
    BRMainWindow& w = MakeWindow(layout.width, 700);
    // The bars are 78 and 910 wide, 988 together. At 1200 they share a row, as high as the taller
    // bar, 40. At 950 the second starts a new row at 30, so the dock is 30 + 40 = 70. At 600 the
    // second bar is wider than the window by itself and stays in the first row.
    BRRect narrow{0, 0, 30, 78}, wide{0, 0, 40, 910};
    BRToolBar first(narrow, w), second(wide, w);
    w.DockToolBar(&first, kBRDockTop);
    w.DockToolBar(&second, kBRDockTop);
    EXPECT_EQ(first.GetPane()->GetBounds(), (BRRect{0, 0, 30, 78}));
    EXPECT_EQ(second.GetPane()->GetBounds(), layout.second);
    EXPECT_EQ(first.GetPane()->GetContainer(), w.GetDock(kBRDockTop));
    EXPECT_EQ(w.GetDock(kBRDockTop)->GetHeight(), layout.dockHeight);
    EXPECT_EQ(w.GetMainPane()->GetBounds(), layout.mainPane);
    EXPECT_EQ(w.GetDock(kBRDockLeft)->GetBounds().top, layout.dockHeight);
}

INSTANTIATE_TEST_SUITE_P(Widths, BRTopDockTest,
                         ::testing::Values(Layout{1200, BRRect{0, 78, 40, 988}, 40, BRRect{40, 0, 675, 1200}},
                                           Layout{950, BRRect{30, 0, 70, 910}, 70, BRRect{70, 0, 675, 950}},
                                           Layout{600, BRRect{0, 78, 40, 988}, 40, BRRect{40, 0, 675, 600}}));

TEST_F(BRMainWindowTest, TheOtherDocksEmbedBarsButNeitherMoveThemNorGrow)
{
    BRMainWindow& w = MakeWindow(800, 600);
    BRRect bounds{5, 7, 35, 107};
    BRToolBar bar(bounds, w);
    w.DockToolBar(&bar, kBRDockLeft);
    // No dock has this location, so the bar must stay in the left dock where the call before put
    // it.
    w.DockToolBar(&bar, BRDockLocation(9));
    EXPECT_EQ(bar.GetPane()->GetContainer(), w.GetDock(kBRDockLeft));
    EXPECT_EQ(bar.GetPane()->GetBounds(), bounds);
    EXPECT_EQ(BoundsOf(kBRDockLeft), (BRRect{0, 0, 575, 0}));
}

class BRStatusBarTest : public BRMainWindowTest
{
protected:
    std::string Shown() const
    {
        std::string text;
        window->GetStatusBar()->GetMessageText()->GetText(text);
        return text;
    }
    void Advance(std::int64_t ms) { RecordingPlatform::Get().AdvanceClock(ms); }
};

TEST_F(BRStatusBarTest, ADelayedClearWipesOnlyItsOwnMessage)
{
    BRStatusBar* bar = MakeWindow(800, 600).GetStatusBar();
    // The clear due at 3000 passes while "done" is showing, as the clock then stands at 3500.
    bar->SetMessage("rendering", 3000);
    EXPECT_EQ(Shown(), "rendering");
    Advance(1000);
    bar->SetMessage("done");
    Advance(2500);
    EXPECT_EQ(Shown(), "done");

    bar->SetMessage("first", 3000);
    Advance(1000);
    // This clear is due 3000 after the second message: at 2500 the text still stands, at 3100 it
    // is gone, both on screen and in the stored message.
    bar->SetMessage("second", 3000);
    Advance(2500);
    EXPECT_EQ(Shown(), "second");
    Advance(600);
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(bar->GetMessage(), "");
}

} // namespace
