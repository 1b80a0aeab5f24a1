/*
 * Checks how a window's controls are dumped, report changes, nest inside each other and pass keys
 * on. A control joins the window given to its constructor, and SetContainer moves it between the
 * window's top level and other containers, while logs that listen to it collect its messages.
 * Controls made with new belong to their container or window, and those on a test's stack are gone
 * before the window they refer to. Rectangles list top, left, bottom, right.
 */
#include "BRMessageLog.h"

#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRPopupList.h"
#include "Brummock/framework/BRSlider.h"
#include "Brummock/framework/BRWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{

using namespace Brumm;
using BrummTest::MessageLog;

constexpr BRSignature kAbcd{BRFourCharCode("abcd"), 7};

// A window holding headless panes: each keeps its own rectangle, text and visibility.
class BRControlTest : public ::testing::Test
{
protected:
    // The inner scope closes the output stream before the file is read back, so buffered text has
    // reached it by then. A plain function pointer is taken, so only lambdas without captures fit
    // and the window has to come in as an argument.
    std::string DumpOf(void (*dump)(BRWindow&, std::ofstream*))
    {
        std::string const path = testing::TempDir() + "brcontrol_dump.txt";
        {
            std::ofstream out(path);
            dump(*window, &out);
        }
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        std::filesystem::remove(path);
        return text.str();
    }

    // Made anew for each test. As a fixture member it outlives the controls on the test body's
    // stack.
    std::unique_ptr<BRWindow> window =
        std::make_unique<BRWindow>(nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 300, 400}, "w", nullptr);
};

TEST_F(BRControlTest, TheDumpListsEveryControlWithItsChildrenIndented)
{
    auto* outer = new BRPane(BRRect{10, 20, 40, 120}, *window, 0);
    outer->SetSignature(kAbcd);
    auto* inner = new BRPane(BRRect{1, 2, 11, 52}, *window, 0);
    inner->SetText("hello");
    inner->SetContainer(outer);
    new BRControl(*window, 0);
    inner->Bind(kBRBindRight, *outer, kBRBindRight);

    // Sizes follow from the corners: 120 - 20 = 100 wide and 40 - 10 = 30 high. The first
    // signature number is the four characters as one integer, 0x61626364 = 1633837924. The child
    // keeps its rectangle when it moves into the container.
    EXPECT_EQ(
        DumpOf([](BRWindow& w, std::ofstream* out) { w.Dump(out, 0); }),
        "  Control pane ; Bounds (tlbr): 10, 20, 40, 120 w = 100, h = 30 ; Text = \"\" ; Sig = 1633837924, "
        "7\n"
        "    Control pane ; Bounds (tlbr): 1, 2, 11, 52 w = 50, h = 10 ; Text = \"hello\" ; Sig = 0, 0\n"
        "  Control base ; Bounds (tlbr): 0, 0, 0, 0 w = 0, h = 0 ; Text = \"\" ; Sig = 0, 0\n");
    EXPECT_EQ(
        DumpOf(
            [](BRWindow& w, std::ofstream* out) {
                // The inner pane and the bare control both have signature 0, 0. The depth-first
                // search meets the inner pane first, and that is the one with a binding to print.
                w.DumpBindingsFor(w.GetControlByID(BRSignature{0, 0}), out, 0);
            }),
        "  Binding : Control pane ; Bounds (tlbr): 10, 20, 40, 120 w = 100, h = 30 ; Text = \"\" ; Sig = "
        "1633837924, 7\n");
}

TEST_F(BRControlTest, ValueChangedCarriesTheCurrentValueAsALong)
{
    struct ValueProbe : MessageLog
    {
        void ReceiveAMessage(BRMessenger* sender, BRMessage& message) override
        {
            MessageLog::ReceiveAMessage(sender, message);
            // The message data points to a long, so the value is copied during delivery instead of
            // keeping the pointer.
            if (message.GetID() == BRControl::kValueChangedMessage)
                values.push_back(*static_cast<long*>(message.GetData()));
        }
        std::vector<long> values;
    } probe;
    BRControl control(*window, 0);
    probe.ListenTo(&control);
    // The second argument decides whether the message is sent: 7 is set with 0 and so is missing
    // from the values.
    control.SetValue(-42, 1);
    control.SetValue(7, 0);
    control.SetValue(9, 1);
    EXPECT_EQ(probe.values, (std::vector<long>{-42, 9}));

    // Widgets report their value the same way.
    BRSlider slider(BRRect{0, 0, 10, 100}, 0, 10, 4, 0, 0, 0, *window, 0);
    BRPopupList popup(BRRect{0, 0, 10, 100}, {BRPopupListItem("a"), BRPopupListItem("b")}, *window, 0);
    probe.ListenTo(&slider);
    probe.ListenTo(&popup);
    // Action reports the value as it stands, for the slider the 4 given to its constructor.
    slider.Action();
    popup.Action();
    EXPECT_EQ(probe.values, (std::vector<long>{-42, 9, slider.GetValue(), popup.GetValue()}));
    EXPECT_EQ(probe.values[2], 4);
}

TEST_F(BRControlTest, ShowAndHideReportOnlyChangesOfLatentVisibility)
{
    BRPane pane(BRRect{0, 0, 10, 10}, *window, 0);
    MessageLog log;
    log.ListenTo(&pane);
    // The pane starts out shown, so this call is silent, as is the second Hide: four calls give
    // two messages.
    pane.Show();
    pane.Hide();
    pane.Hide();
    pane.Show();
    EXPECT_EQ(log.ids, (std::vector<unsigned long>{BRControl::kHiddenMessage, BRControl::kShownMessage}));
}

TEST_F(BRControlTest, SizeChangesSendTheirMessagesAroundTheBindings)
{
    BRPane pane(BRRect{0, 0, 10, 10}, *window, 0);
    MessageLog log;
    log.ListenTo(&pane);
    // The arguments are left, top, width, height: the bottom is 6 + 30 = 36 and the right 5 + 20 =
    // 25.
    pane.SetBoundsWidthHeight(5, 6, 20, 30);
    EXPECT_EQ(pane.GetBounds(), (BRRect{6, 5, 36, 25}));
    EXPECT_EQ(log.ids, (std::vector<unsigned long>{BRControl::kBoundsChangedMessage}));
    log.Clear();
    // Here the order is left, top, bottom, right, so only the first two numbers swap places in the
    // rectangle.
    pane.SetBounds(1, 2, 3, 4);
    EXPECT_EQ(pane.GetBounds(), (BRRect{2, 1, 3, 4}));
    pane.Resize(20, 20);
    // SetBounds and Resize each send 5 and then 6.
    EXPECT_EQ(log.ids, (std::vector<unsigned long>{5, 6, 5, 6}));
}

TEST_F(BRControlTest, ContainersOwnTheirChildrenAndSearchDepthFirst)
{
    auto* first = new BRPane(BRRect{0, 0, 100, 100}, *window, 0);
    auto* middle = new BRPane(BRRect{0, 0, 50, 50}, *window, 0);
    auto* deep = new BRPane(BRRect{0, 0, 10, 10}, *window, 0);
    auto* later = new BRControl(*window, 0);
    deep->SetSignature(kAbcd);
    later->SetSignature(kAbcd);
    middle->SetContainer(first);
    deep->SetContainer(middle);
    // Two controls share this signature. The search goes down through first and middle before it
    // reaches later, so deep is found.
    EXPECT_EQ(window->GetControlByID(kAbcd), deep);
    EXPECT_TRUE(window->IsThisYours(deep));
    EXPECT_TRUE(first->DoYouContainThisControl(deep));
    EXPECT_EQ(window->GetControls().Controls().size(), 2u);

    // A container cannot move into its own descendant, nor a control into another window's.
    first->SetContainer(deep);
    EXPECT_EQ(first->GetContainer(), nullptr);
    BRWindow other(nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 10, 10}, "other", nullptr);
    auto* foreign = new BRPane(BRRect{0, 0, 10, 10}, other, 0);
    later->SetContainer(foreign);
    EXPECT_EQ(later->GetContainer(), nullptr);

    // Moving to the window puts the control at the top level, where its container reads as null.
    deep->SetContainer(window.get());
    EXPECT_EQ(deep->GetContainer(), nullptr);
    EXPECT_FALSE(first->DoYouContainThisControl(deep));
    EXPECT_EQ(window->GetControls().Controls().size(), 3u);

    MessageLog log;
    log.ListenTo(middle);
    log.ListenTo(first);
    // Deleting first takes middle along, hence two messages, but spares deep, which has moved out.
    // The window's list now holds later ahead of deep, so later wins the search below.
    delete first;
    EXPECT_EQ(log.ids,
              (std::vector<unsigned long>{BRControl::kDestroyedMessage, BRControl::kDestroyedMessage}));
    EXPECT_EQ(window->GetControls().Controls().size(), 2u);
    EXPECT_EQ(window->GetControlByID(kAbcd), later);
}

TEST_F(BRControlTest, AContainersMinimumCoversItsChildrenButItsMaximumIsItsOwn)
{
    auto* box = new BRPane(BRRect{0, 0, 100, 100}, *window, 0);
    for (BRPoint need : {BRPoint(120, 40), BRPoint(80, 60)})
    {
        auto* child = new BRControl(*window, 0);
        child->SetMinimumSize(need);
        child->SetMaximumSize(BRPoint(10, 10));
        child->SetContainer(box);
    }
    BRPoint p;
    // The minimum is taken for each axis over the children: 120 from the first and 60 from the
    // second. Their maximum of 10 by 10 is not passed up.
    box->GetMinimumSize(p);
    EXPECT_EQ(p, BRPoint(120, 60));
    box->GetMaximumSize(p);
    EXPECT_EQ(p, BRPoint(32000, 32000));
    // Fixing the width sets the box's own limits, but the child's 120 still counts, so the minimum
    // can end up above the maximum.
    box->MakeWidthFixed(70);
    EXPECT_EQ(box->GetWidth(), 70);
    EXPECT_EQ(box->GetMaximumWidth(), 70);
    EXPECT_EQ(box->GetMinimumWidth(), 120);
}

TEST_F(BRControlTest, KeysNobodyTakesTravelUpTheContainersToTheWindow)
{
    struct Taker : BRPane
    {
        using BRPane::BRPane;
        // The comma counts the call first and then returns take, so refused keys are counted too.
        bool KeyDown(BRKeyEvent&) override { return ++downs, take; }
        int downs = 0;
        bool take = false;
    };
    auto* outer = new Taker(BRRect{0, 0, 100, 100}, *window, 0);
    auto* inner = new Taker(BRRect{0, 0, 10, 10}, *window, 0);
    inner->SetContainer(outer);
    MessageLog windowLog;
    windowLog.ListenTo(window.get());
    BRKeyEvent key;
    key.kind = kBRKeyDown;
    // The key goes to inner, then outer, and reaches the window as a message because both refuse
    // it. Once outer takes it, the window hears nothing.
    EXPECT_FALSE(inner->ProcessKeyEvent(key));
    EXPECT_EQ(inner->downs + outer->downs, 2);
    EXPECT_EQ(windowLog.ids, (std::vector<unsigned long>{BRWindow::kKeyMessage}));
    outer->take = true;
    windowLog.Clear();
    EXPECT_TRUE(inner->ProcessKeyEvent(key));
    EXPECT_TRUE(windowLog.ids.empty());
}

} // namespace
