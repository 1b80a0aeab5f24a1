/*
 * Checks that tabs keep one pane per tab, that only the active tab's pane is shown and enabled,
 * and that tabs can be added, removed, renamed and filled. Tab numbers start at 1, and numbers
 * outside the range are ignored or refused. Some tests run without a native control, where the
 * content area is the control's own rectangle. The recording test lets the native control decide
 * whether a tab is taken and how large its pane is. A tab strip additionally asks its listeners
 * for menu and tooltip texts.
 */
#include "BRWidgetTestSupport.h"

#include "Brummock/framework/BRTabs.h"

namespace
{

using namespace Brumm;
using BrummTest::ValueLog;

class BRTabsTest : public BrummTest::WidgetTest
{
protected:
    std::vector<BRTabContentEntry> entries{BRTabContentEntry("Camera"), BRTabContentEntry("Light"),
                                           BRTabContentEntry("Atmosphere")};

    // "s" for a shown and enabled pane, "h" for a hidden and disabled one.
    static std::string Panes(BRTabs& tabs)
    {
        // The string holds one letter per tab in tab order. A question mark means that a pane's
        // visibility and its enabled state disagree, so comparing with only s and h checks both.
        std::string states;
        for (unsigned char t = 1; t <= tabs.GetNumTabs(); ++t)
        {
            BRPane* pane = tabs.GetTabPane(t);
            bool const shown = !pane->AreYouHidden() && pane->AreYouEnabled();
            bool const hidden = pane->AreYouHidden() && !pane->AreYouEnabled();
            states += shown ? "s" : hidden ? "h" : "?";
        }
        return states;
    }
};

TEST_F(BRTabsTest, OnlyTheActiveTabsPaneIsShown)
{
    // The control is 200 high and 300 wide, so the widening mentioned below turns the right edge
    // into 303.
    BRTabs tabs(BRRect{0, 0, 200, 300}, entries, window, 0);
    EXPECT_EQ(tabs.GetTypeName(), "tabs");
    ASSERT_EQ(tabs.GetNumTabs(), 3u);
    EXPECT_EQ(tabs.GetTabPane(0), nullptr);
    EXPECT_EQ(tabs.GetTabPane(4), nullptr);
    EXPECT_EQ(tabs.GetTabPane(1)->GetContainer(), &tabs);
    // Without a platform the content is the whole control, widened by 3.
    EXPECT_EQ(tabs.GetTabPane(2)->GetBounds(), (BRRect{0, 0, 200, 303}));

    ValueLog log;
    log.ListenTo(&tabs);
    // The log already listens, so preparing tab 1 for display is seen to send its number as a
    // value, just as a change made by the user would need.
    tabs.PrepareForDisplay(1);
    EXPECT_EQ(Panes(tabs), "shh");
    EXPECT_EQ(log.values, std::vector<long>{1});
    tabs.SetActiveTab(3);
    EXPECT_EQ(Panes(tabs), "hhs");
    EXPECT_EQ(tabs.GetActiveTab(), 3);
    // The log is emptied first, so that the final check proves the three invalid numbers send
    // nothing, besides leaving tab 3 active.
    log.Clear();
    tabs.SetActiveTab(0);
    tabs.SetActiveTab(4);
    tabs.PrepareForDisplay(9);
    EXPECT_EQ(Panes(tabs), "hhs");
    EXPECT_TRUE(log.ids.empty());
}

TEST_F(BRTabsTest, ATabAddedInTheBackgroundStartsHidden)
{
    BRTabs tabs(BRRect{0, 0, 200, 300}, entries, window, 0);
    tabs.PrepareForDisplay(2);
    // The second argument says whether the new tab becomes the active one. With 0 the fourth pane
    // starts hidden and tab 2 stays in front; with 1 the fifth takes over.
    EXPECT_TRUE(tabs.AddTab(BRTabContentEntry("Extra"), 0));
    EXPECT_EQ(Panes(tabs), "hshh");
    EXPECT_TRUE(tabs.AddTab(BRTabContentEntry("Front"), 1));
    EXPECT_EQ(Panes(tabs), "hhhhs");
}

TEST_F(BRTabsTest, RemovingATabShowsItsNeighbour)
{
    BRTabs tabs(BRRect{0, 0, 200, 300}, entries, window, 0);
    tabs.PrepareForDisplay(3);
    EXPECT_FALSE(tabs.RemoveTab(0));
    EXPECT_FALSE(tabs.RemoveTab(4));
    EXPECT_EQ(tabs.GetNumTabs(), 3u);
    EXPECT_TRUE(tabs.RemoveTab(1));
    // Tab 3 was active, yet after tab 1 is removed its neighbour, the former tab 2 and now number
    // 1, is the one shown. Later tabs move down by one number.
    EXPECT_EQ(Panes(tabs), "sh");
    // Removing from the end keeps the number of the remaining tab valid, so the last call can name
    // tab 1.
    EXPECT_TRUE(tabs.RemoveTab(2));
    EXPECT_TRUE(tabs.RemoveTab(1));
    EXPECT_EQ(tabs.GetNumTabs(), 0u);
    EXPECT_FALSE(tabs.RemoveTab(1));
    // There is no tab left to activate, and the call simply has to return.
    tabs.SetActiveTab(1);
}

TEST_F(BRTabsTest, ControlsGoIntoExistingTabsOnly)
{
    BRTabs tabs(BRRect{0, 0, 200, 300}, entries, window, 0);
    BRPane control(BRRect{10, 10, 30, 60}, window, 0);
    // Tab 7 does not exist, so the control must stay without a container instead of landing in
    // some other tab.
    tabs.EmbedControlInTab(&control, 7, 1);
    EXPECT_EQ(control.GetContainer(), nullptr);
    tabs.EmbedControlInTab(&control, 2, 1);
    EXPECT_EQ(control.GetContainer(), tabs.GetTabPane(2));
    // Bound to the pane's right and bottom edges, the control grows with it.
    tabs.GetTabPane(2)->Resize(313, 210);
    // The pane grows from 303 to 313 in width and from 200 to 210 in height. The control's right
    // edge goes from 60 to 70 and its bottom from 30 to 40, while its top and left stay.
    EXPECT_EQ(control.GetBounds(), (BRRect{10, 10, 40, 70}));
}

TEST_F(BRTabsTest, TheNativeTabsAreAskedFirst)
{
    // Must come before the tabs are built, since their constructor passes the labels to the native
    // control.
    Record();
    BRTabs tabs(BRRect{0, 0, 200, 300}, entries, window, 0);
    auto& native = Native(tabs);
    EXPECT_EQ(native.tabs, (std::vector<std::string>{"Camera", "Light", "Atmosphere"}));
    // This native control reports no content area: no panes.
    EXPECT_EQ(tabs.GetNumTabs(), 0u);
    EXPECT_TRUE(native.IsDragAndDropEnabled());

    // From here on the native control has a content area, so the next accepted tab gets a pane.
    // The first three labels still have none.
    native.tabContent = BRRect{24, 0, 200, 300};
    native.refuseTabs = true;
    EXPECT_FALSE(tabs.AddTab(BRTabContentEntry("Refused"), 1));
    // A refused tab must not leave a pane behind, or the panes and the native tabs would no longer
    // match.
    EXPECT_EQ(tabs.GetNumTabs(), 0u);
    native.refuseTabs = false;
    EXPECT_TRUE(tabs.AddTab(BRTabContentEntry("Taken"), 1));
    ASSERT_EQ(tabs.GetNumTabs(), 1u);
    EXPECT_EQ(tabs.GetTabPane(1)->GetBounds(), (BRRect{24, 0, 200, 303}));
    // Clearing the calls leaves only the label changes to compare. The one for tab 9 must not
    // reach the native control at all.
    BrummTest::RecordingPlatform::Get().ClearCalls();
    tabs.SetTabLabel(1, "Renamed");
    tabs.SetTabLabel(9, "Nowhere");
    EXPECT_EQ(native.tabs[0], "Renamed");
    EXPECT_EQ(BrummTest::RecordingPlatform::Get().Calls(),
              std::vector<std::string>{"tabs SetTabLabel 1 Renamed"});
}

TEST_F(BRTabsTest, ATabStripAsksItsListenersForTexts)
{
    BRTabStrip strip(BRRect{0, 0, 200, 300}, entries, window, 0);
    EXPECT_EQ(strip.GetTypeName(), "tabstrip");
    // A strip's pane keeps the right edge of 300 and is not widened as in ordinary tabs.
    EXPECT_EQ(strip.GetTabPane(1)->GetBounds(), (BRRect{0, 0, 200, 300}));
    // Nobody listens yet, so the text stays empty.
    EXPECT_EQ(strip.GetTabMenuItemText(2), "");

    struct Answerer : BRMessenger
    {
        void ReceiveAMessage(BRMessenger*, BRMessage& message) override
        {
            // The request holds the tab number and a pointer to the caller's text. The listener
            // answers by writing through that pointer during the call, and the message id tells a
            // tooltip request, 49, from a menu one.
            auto* request = static_cast<BRTabTextRequest*>(message.GetData());
            *request->text = (message.GetID() == 49 ? "tip " : "menu ") + std::to_string(request->tab);
        }
    } answerer;
    answerer.ListenTo(&strip);
    EXPECT_EQ(strip.GetTabMenuItemText(2), "menu 2");
    EXPECT_EQ(strip.GetTabTooltipText(3), "tip 3");
}

} // namespace
