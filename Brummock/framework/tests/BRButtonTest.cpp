/*
 * Checks the button widgets against a recording platform: radio groups, push, check and panel
 * buttons, menu buttons and colour buttons. Each test builds widgets in the fixture's window,
 * calls them as a user or the platform would, and looks at the messages a ValueLog heard and at
 * the calls and settings the native side received. The colour button tests also change
 * process-wide singletons, the metrics and the drag manager, and have to put them back for the
 * tests that follow.
 */
#include "BRWidgetTestSupport.h"

#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BRDragManager.h"
#include "Brummock/framework/BRDragObject.h"
#include "Brummock/framework/BRMenu.h"
#include "Brummock/framework/BRMetrics.h"

namespace
{

using namespace Brumm;
using BrummTest::RecordingPlatform;
using BrummTest::ValueLog;

class BRButtonTest : public BrummTest::WidgetTest
{
};

TEST_F(BRButtonTest, ARadioGroupSpansThePanesOfItsWindow)
{
    // Zero means no group yet: the first radio button built with the variable draws a new number
    // and writes it back, and later ones join it. So a and b share one group, and c, built with
    // the other variable, gets the next number.
    unsigned long group = 0;
    unsigned long other = 0;
    BRPane left(BRRect{0, 0, 100, 100}, window, 0);
    BRPane right(BRRect{0, 100, 100, 200}, window, 0);
    BRPane inner(BRRect{0, 0, 50, 50}, window, 0);
    // Button b ends up two panes deep, in inner within right, while a sits in left. Clearing a
    // from b therefore needs a search of the whole window, not just of sibling widgets.
    inner.SetContainer(&right);
    BRRadioButton a(BRRect{0, 0, 20, 80}, "a", 1, group, window, 0);
    BRRadioButton b(BRRect{20, 0, 40, 80}, "b", 0, group, window, 0);
    BRRadioButton c(BRRect{40, 0, 60, 80}, "c", 1, other, window, 0);
    a.SetContainer(&left);
    b.SetContainer(&inner);
    EXPECT_NE(group, 0u);
    EXPECT_EQ(other, group + 1);
    EXPECT_EQ(a.GetGroup(), group);

    ValueLog heardA, heardB;
    heardA.ListenTo(&a);
    heardB.ListenTo(&b);
    b.SetValue(1, 1);
    EXPECT_EQ(a.GetValue(), 0);
    EXPECT_EQ(b.GetValue(), 1);
    EXPECT_EQ(c.GetValue(), 1);
    // The button switched off by its group stays silent; only the one that was set sends its
    // value.
    EXPECT_TRUE(heardA.ids.empty());
    EXPECT_EQ(heardB.values, std::vector<long>{1});

    // A radio button in another window is not of this group's window.
    BRWindow elsewhere(nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 10, 10}, "e", nullptr);
    // Button d has the same group number but another window. Setting a clears b and leaves d on,
    // so a group is identified by number and window together.
    BRRadioButton d(BRRect{0, 0, 20, 80}, "d", 1, group, elsewhere, 0);
    a.SetValue(1, 0);
    EXPECT_EQ(b.GetValue(), 0);
    EXPECT_EQ(d.GetValue(), 1);
}

TEST_F(BRButtonTest, AGroupVariableThatHoldsANumberJoinsThatGroup)
{
    // The running number moves only when a new group is drawn. A variable that already holds 5 is
    // used as it is, and both it and the counter stay unchanged.
    unsigned long const counter = BRRadioButton::runningGroupID;
    unsigned long group = 5;
    BRRadioButton a(BRRect{0, 0, 20, 80}, "a", 0, group, window, 0);
    EXPECT_EQ(a.GetGroup(), 5u);
    EXPECT_EQ(group, 5u);
    EXPECT_EQ(BRRadioButton::runningGroupID, counter);
}

TEST_F(BRButtonTest, ButtonsSendTheActionWithoutData)
{
    BRPushButton push(BRRect{0, 0, 20, 80}, "OK", window, 0);
    BRPanelButton panel(BRRect{0, 0, 20, 20}, kBRPanelButtonToggles, "", window, 0);
    ValueLog log;
    log.ListenTo(&push);
    log.ListenTo(&panel);
    push.Action();
    panel.Action();
    // Id 2 is the action message. It arrives once per button, in the order of the calls, and with
    // a null data pointer, so listeners can't expect a payload.
    EXPECT_EQ(log.ids, (std::vector<unsigned long>{2, 2}));
    EXPECT_EQ(log.data, (std::vector<void*>{nullptr, nullptr}));
    EXPECT_EQ(push.GetTypeName(), "pushbtn");
    EXPECT_EQ(panel.GetBehaviour(), kBRPanelButtonToggles);
}

TEST_F(BRButtonTest, TheNativeButtonsAreMadeWithTheirSettings)
{
    Record();
    BRCheckBox check(BRRect{0, 0, 20, 80}, "Shadows", 1, window, 0);
    EXPECT_EQ(Native(check).kind, "checkbox");
    EXPECT_EQ(Native(check).params.value, 1);
    EXPECT_EQ(check.GetValue(), 1);
    BRPanelButton panel(BRRect{0, 0, 20, 20}, kBRPanelButtonSticky, "Lock", window, 1);
    // The sticky panel button is expected to reach the native side with 2 as its minimum; a panel
    // button has no range of its own to put there.
    EXPECT_EQ(Native(panel).params.minimum, 2);
    EXPECT_EQ(Native(panel).params.text, "Lock");

    panel.SetImageAlignment(kBRImageBottomRight, 2, -3);
    short dx = 0, dy = 0;
    panel.GetImageOffsets(dx, dy);
    EXPECT_EQ(panel.GetImageAlignment(), kBRImageBottomRight);
    EXPECT_EQ(dx, 2);
    EXPECT_EQ(dy, -3);
    // The recorded text holds the alignment number and then both offsets, so a swapped pair or a
    // lost minus sign would fail here.
    EXPECT_TRUE(RecordingPlatform::Get().WasCalled("panelbtn SetImageAlignment 9 2 -3"));
    panel.SetTextPlacement(3);
    EXPECT_EQ(panel.GetTextPlacement(), 3u);
    EXPECT_TRUE(RecordingPlatform::Get().WasCalled("panelbtn SetTextPlacement 3"));
}

TEST_F(BRButtonTest, ThePushButtonsDefaultLookGoesToItsCore)
{
    BRPushButton push(BRRect{0, 0, 20, 80}, "OK", window, 0);
    // The state is read from the native core, because GetDefaultState alone would pass even if
    // nothing were forwarded. The assertion stops the test before a null core is used.
    auto* core = dynamic_cast<BrummTest::RecordingPushButtonCoreImp*>(push.GetCoreImplementation());
    ASSERT_NE(core, nullptr);
    push.SetDefaultState(1);
    EXPECT_EQ(push.GetDefaultState(), 1);
    EXPECT_EQ(core->state, 1);
}

TEST_F(BRButtonTest, AMenuPanelButtonForwardsToItsMenu)
{
    // The menu is allocated without a delete in this test, because the 1 passed after it makes the
    // button its owner. The pointer may be used only until SetMenu replaces the menu.
    auto* menu = new BRMenu;
    BRMenuPanelButton button(BRRect{0, 0, 20, 40}, "View", menu, 1, kBRPanelButtonMenuRight, window, 0);
    EXPECT_TRUE(menu->IsContextual());
    EXPECT_EQ(button.GetMenu(), menu);
    EXPECT_EQ(button.GetMenuOrientation(), kBRPanelButtonMenuRight);
    BRMenuItem front("Front", BRCommand(BRFourCharCode("view"), 1));
    EXPECT_TRUE(button.AppendAMenuItem(front));
    // Checking goes by command and the query by item id; both must find the same item in the menu.
    button.CheckMenuItem(front.GetCommand());
    EXPECT_TRUE(button.IsMenuItemChecked(front.GetID()));

    ValueLog log;
    log.ListenTo(&button);
    // No item has id 0, so nothing is selected and no message goes out.
    button.SetMenuValueByID(0, 1);
    EXPECT_TRUE(log.ids.empty());
    auto* core = dynamic_cast<BrummTest::RecordingMenuPanelButtonCoreImp*>(button.GetCoreImplementation());
    ASSERT_NE(core, nullptr);
    // The core is handed the menu directly before a real item is chosen by its id.
    core->SetMenu(*menu);
    button.SetMenuValueByID(front.GetID(), 1);
    // Id 3 is the value change; choosing a menu item sends this and no action message.
    EXPECT_EQ(log.ids, std::vector<unsigned long>{3});
    EXPECT_EQ(button.GetMenuValueID(), front.GetID());
    EXPECT_EQ(button.GetMenuValueCommand().GetSignature(), front.GetCommand().GetSignature());
    button.PrepareMenu();
    // PrepareMenu announces itself with id 43, which gives listeners the chance to adjust the
    // items before the menu is shown.
    EXPECT_EQ(log.ids.back(), 43u);

    // An owned menu that is replaced goes; the new one is not owned.
    BRMenu kept;
    // The 0 leaves ownership with the test. The menu lives on the stack, so a button that deleted
    // it would destroy it twice.
    button.SetMenu(kept, 0);
    EXPECT_EQ(button.GetMenu(), &kept);
    EXPECT_TRUE(kept.IsContextual());
}

TEST_F(BRButtonTest, AMenuPanelButtonWithoutAMenuDoesNothing)
{
    // With a null menu, changes and queries return false, deleting all items is harmless, and
    // setting a value sends nothing.
    BRMenuPanelButton button(BRRect{0, 0, 20, 40}, "View", nullptr, 0, kBRPanelButtonMenuBelow, window, 0);
    BRMenuItem item;
    EXPECT_FALSE(button.AppendAMenuItem(item));
    EXPECT_FALSE(button.DeleteAMenuItem(1L));
    EXPECT_FALSE(button.IsMenuItemChecked(item.GetID()));
    button.DeleteAllMenuItems();
    ValueLog log;
    log.ListenTo(&button);
    button.SetMenuValueByID(item.GetID(), 1);
    EXPECT_TRUE(log.ids.empty());
}

} // namespace

namespace
{

using namespace Brumm;
using BrummTest::ValueLog;

// Keeps what each drag carried instead of running it.
struct CapturingDragManager : BRDragManager
{
    // Copies text, bytes and allowed actions during the call, since the drag object belongs to the
    // caller. The buffer is sized by GetDataSize before CopyData writes into it, so the order of
    // those two lines matters. Returning 0 without tracking the mouse lets the test run without
    // user input.
    long StartDrag(BRDragStartInfo const&, BRDragObject& object) override
    {
        object.CopyStandardText(text);
        bytes.assign(object.GetDataSize(BRColourButton::kColourDragType), 0);
        object.CopyData(BRColourButton::kColourDragType, bytes.data());
        allowed = object.allowedActions;
        ++drags;
        return 0;
    }
    std::string text;
    std::vector<unsigned char> bytes;
    unsigned long allowed = 0;
    int drags = 0;
};

class BRColourButtonTest : public BrummTest::WidgetTest
{
protected:
    // The inset lives in a process-wide metrics object. Setting it back to 0 keeps one test's
    // inset from shrinking the swatches of the next.
    void TearDown() override
    {
        BRSingleton<BRMetrics>::GetInstance()->AddMetric(BRColourButton::kSwatchInsetMetric, 0);
        WidgetTest::TearDown();
    }
    // Returns 0 when the button has no image to copy, so a missing swatch can't be mistaken for
    // one of the expected widths.
    static unsigned long SwatchWidth(BRColourButton& button)
    {
        BRBitmap swatch;
        return button.CopyImage(swatch, kBRPanelButtonImageNormal) ? swatch.GetWidth() : 0;
    }
};

TEST_F(BRColourButtonTest, TheSwatchKeepsItsInsetWhenThereIsRoom)
{
    BRColourButton button(BRRect{0, 0, 10, 10}, window, 0);
    EXPECT_EQ(button.GetTypeName(), "colourbtn");
    EXPECT_EQ(button.GetColour(), (BRColour{0, 0, 0, 255}));
    EXPECT_EQ(SwatchWidth(button), 10u);
    BRSingleton<BRMetrics>::GetInstance()->AddMetric(BRColourButton::kSwatchInsetMetric, 4);
    button.SetBounds(BRRect{0, 0, 10, 10});
    // An inset of 4 on both sides leaves 10 - 2 * 4 = 2 pixels.
    EXPECT_EQ(SwatchWidth(button), 2u);
    BRSingleton<BRMetrics>::GetInstance()->AddMetric(BRColourButton::kSwatchInsetMetric, 5);
    button.SetColour(BRColour{9, 9, 9, 255}, 0);
    // An inset of 5 would leave 10 - 2 * 5 = 0 pixels, so it is dropped and the swatch fills the
    // full width again.
    EXPECT_EQ(SwatchWidth(button), 10u);
    BRBitmap swatch;
    // The image for the pressed state is asked for as well, and must carry the new colour.
    button.CopyImage(swatch, kBRPanelButtonImageOn);
    BRColour pixel{};
    swatch.GetPixel(3, 3, pixel);
    EXPECT_EQ(pixel, (BRColour{9, 9, 9, 255}));
}

TEST_F(BRColourButtonTest, ACancelledPickerOnlySendsTheAction)
{
    BRColourButton button(BRRect{0, 0, 10, 10}, window, 0);
    button.SetColour(BRColour{1, 2, 3, 4}, 0);
    ValueLog log;
    log.ListenTo(&button);
    button.Action();
    // Only the action is heard. A value change, id 3, would tell listeners of a new colour
    // although the old one still stands.
    EXPECT_EQ(log.ids, std::vector<unsigned long>{2});
    EXPECT_EQ(button.GetColour(), (BRColour{1, 2, 3, 4}));
}

TEST_F(BRColourButtonTest, ADraggedColourCarriesItsBytesAndItsText)
{
    // The current factory is saved before the capturing one is installed, so that it can be
    // restored below.
    BRSingletonInstanceFuncBase* previous = BRSingleton<BRDragManager>::GetInstanceFunc();
    BRSingletonInstanceFunc<CapturingDragManager> capturing;
    BRSingleton<BRDragManager>::SetInstanceFunc(&capturing);
    BRColourButton button(BRRect{0, 0, 10, 10}, window, 0);
    button.SetColour(BRColour{255, 0, 0, 255}, 0);
    BRDragStartInfo info;
    button.DragShouldStart(info);
    // The cast holds only while the capturing factory is installed, so the instance is fetched
    // before the old factory returns.
    auto* drags = static_cast<CapturingDragManager*>(BRSingleton<BRDragManager>::GetInstance());
    // Restored ahead of the assertion, which leaves the function when it fails; the singleton
    // would otherwise keep a pointer to the local factory.
    BRSingleton<BRDragManager>::SetInstanceFunc(previous);
    ASSERT_EQ(drags->drags, 1);
    // The colour travels as four raw bytes in the order red, green, blue, alpha; the text form is
    // there for targets that know only text.
    EXPECT_EQ(drags->bytes, (std::vector<unsigned char>{255, 0, 0, 255}));
    EXPECT_EQ(drags->text, "rgba: 255, 0, 0, 255");
    EXPECT_EQ(drags->allowed, kBRDragActionCopy);
}

TEST_F(BRColourButtonTest, OnlyAFourByteColourIsTakenFromADrop)
{
    BRColourButton button(BRRect{0, 0, 10, 10}, window, 0);
    ValueLog log;
    log.ListenTo(&button);

    BRDragDropEvent text;
    text.dragObject.AddStandardText("plain");
    button.DragEntered(text);
    // Plain text has no data of the colour type, so the drag is refused on entry.
    EXPECT_EQ(text.accepted, 0);

    BRDragDropEvent wrong;
    unsigned char const three[3] = {1, 2, 3};
    wrong.dragObject.AddData(BRColourButton::kColourDragType, three, 3);
    button.DragEntered(wrong);
    // Entry looks at the type alone and accepts; the length of 3 is caught only at the drop. The
    // highlight is taken away there too, even though the colour stays opaque black.
    EXPECT_EQ(wrong.accepted, 1);
    EXPECT_TRUE(button.HasDragHighlight());
    button.DragDropped(wrong);
    EXPECT_FALSE(button.HasDragHighlight());
    EXPECT_EQ(button.GetColour(), (BRColour{0, 0, 0, 255}));

    BRDragDropEvent right;
    unsigned char const four[4] = {10, 20, 30, 40};
    right.dragObject.AddData(BRColourButton::kColourDragType, four, 4);
    // Acceptance is decided again while the drag moves, so a drag first seen here is accepted
    // without a DragEntered before it.
    button.DragWithin(right);
    EXPECT_EQ(right.accepted, 1);
    // Empties the log so that the ids checked at the end come from the drop alone.
    log.Clear();
    button.DragDropped(right);
    EXPECT_EQ(button.GetColour(), (BRColour{10, 20, 30, 40}));
    EXPECT_EQ(right.dragObject.GetDragActionsPerformed(), kBRDragActionCopy);
    // The drop message first, then the value change.
    EXPECT_EQ(log.ids, (std::vector<unsigned long>{40, 3}));
}

} // namespace
