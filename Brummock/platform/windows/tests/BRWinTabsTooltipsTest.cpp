/*
 * Tests the tab control, the tooltips and two test panes on real emulated native controls. Input
 * goes in as mouse events or messages to the native handle, and the result is read both from the
 * portable object and from the native control, since the two must agree. Tooltip tests also move
 * the emulated clock, because a tip set up through BRTooltip appears after the mouse has rested.
 * The fixture supplies the parent window, the message pump and the native handle of a control.
 */
#include "Brummock/platform/windows/BRWinTabsImp.h"

#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BRStaticText.h"
#include "Brummock/framework/BRTabs.h"
#include "Brummock/framework/BRTooltip.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/BRWinTooltipImp.h"
#include "Brummock/platform/windows/nuTestPanes.h"
#include "Brummock/platform/windows/tests/BRWinControlWindowFixture.h"
#include "emulation/win32_test.h"

#include <commctrl.h>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Brumm;
using namespace Brumm::details;

class BRWinTabsAndTips : public BrummWinTest::ControlWindowFixture
{
protected:
    // Reads the labels from the native control itself, so a portable object that is out of step
    // with it is noticed. The buffer holds 31 characters and the closing zero, so test labels must
    // be shorter than that.
    static std::vector<std::string> Labels(HWND tabs)
    {
        std::vector<std::string> labels;
        for (WPARAM i = 0; i < WPARAM(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0)); ++i)
        {
            char text[32] = {};
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof(text);
            SendMessageA(tabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
            labels.emplace_back(text);
        }
        return labels;
    }

    static std::vector<BRTabContentEntry> Entries(std::vector<std::string> const& labels)
    {
        std::vector<BRTabContentEntry> entries;
        for (std::string const& label : labels)
            entries.emplace_back(label);
        return entries;
    }
};

TEST_F(BRWinTabsAndTips, TabsAddAtTheirIndexAndStayInStepWithTheirPanes)
{
    std::vector<BRTabContentEntry> entries = Entries({"A", "B", "C"});
    BRTabs tabs(BRRect{10, 10, 200, 300}, entries, *window, 0);
    HWND const native = Native(tabs);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(Labels(native), (std::vector<std::string>{"A", "B", "C"}));
    auto* imp = dynamic_cast<BRWinTabsImp*>(tabs.GetImplementation());
    ASSERT_NE(imp, nullptr);

    // Positions count from 1, so 1 puts the tab in front. Both 0 and a number past the end, such
    // as 99, append it, which gives First, A, B, C, Last, Beyond.
    EXPECT_TRUE(imp->AddTab(BRTabContentEntry("First"), 1));
    EXPECT_TRUE(imp->AddTab(BRTabContentEntry("Last"), 0));
    EXPECT_TRUE(imp->AddTab(BRTabContentEntry("Beyond"), 99));
    EXPECT_EQ(Labels(native), (std::vector<std::string>{"First", "A", "B", "C", "Last", "Beyond"}));
    // Undoes the three additions: First goes, then Last stands fourth, and once it is gone Beyond
    // has moved up to fourth. That brings the native row back in step with the three panes, which
    // the direct calls did not touch.
    EXPECT_TRUE(imp->RemoveTab(1));
    EXPECT_TRUE(imp->RemoveTab(4));
    EXPECT_TRUE(imp->RemoveTab(4));
    EXPECT_FALSE(imp->RemoveTab(9));

    // Unlike the direct call with the same position, this puts the tab at the end, beside its new
    // pane, and makes it the active one.
    EXPECT_TRUE(tabs.AddTab(BRTabContentEntry("D"), 1)) << "the portable tabs add a pane at the end";
    EXPECT_EQ(Labels(native), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(tabs.GetNumTabs(), 4u);
    EXPECT_EQ(tabs.GetActiveTab(), 4);
    tabs.SetTabLabel(2, "Bee");
    // The portable number 2 is index 1 here, as the vector counts from 0.
    EXPECT_EQ(Labels(native)[1], "Bee");
}

TEST_F(BRWinTabsAndTips, AClickedTabShowsItsPane)
{
    std::vector<BRTabContentEntry> entries = Entries({"One", "Two"});
    BRTabs tabs(BRRect{10, 10, 200, 300}, entries, *window, 0);
    tabs.Show();
    tabs.PrepareForDisplay(1);
    HWND const native = Native(tabs);
    RECT second{};
    // The native message counts from 0, so item 1 is the second tab, which the portable side calls
    // 2.
    ASSERT_TRUE(SendMessageA(native, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
    emuInjectMouse(native, second.left + 3, second.top + 3, EmuMouse::LeftDown);
    emuInjectMouse(native, second.left + 3, second.top + 3, EmuMouse::LeftUp);
    Pump();
    EXPECT_EQ(tabs.GetActiveTab(), 2);
    EXPECT_TRUE(tabs.GetTabPane(1)->AreYouHidden());
    EXPECT_FALSE(tabs.GetTabPane(2)->AreYouHidden());

    BRRect content{};
    tabs.GetTabContentRect(content);
    EXPECT_GT(content.top, second.bottom) << "the panes lie below the tabs";
    // The control runs from 10 to 300, which is 290 wide, and the content loses 8 of that to the
    // borders.
    EXPECT_EQ(content.right - content.left, 290 - 8);
}

TEST_F(BRWinTabsAndTips, ScrollArrowsMoveEverySecondMessageAndNeverScrollTheRow)
{
    std::vector<BRTabContentEntry> entries = Entries({"One", "Two", "Three"});
    BRTabs tabs(BRRect{10, 10, 200, 300}, entries, *window, 0);
    tabs.PrepareForDisplay(1);
    HWND const native = Native(tabs);
    // Sending two messages gives one step whether the first or the second of them is the one that
    // acts, so the result does not depend on earlier tests.
    auto pair = [&](WORD code)
    {
        for (int i = 0; i < 2; ++i)
            SendMessageA(native, WM_HSCROLL, MAKEWPARAM(0, code), 0);
        return int(tabs.GetActiveTab());
    };
    // One of each pair of arrow messages acts, whichever the process saw before.
    EXPECT_EQ(pair(SB_LINEDOWN), 2);
    // A page message also moves by a single tab, from 2 to 3.
    EXPECT_EQ(pair(SB_PAGEDOWN), 3);
    EXPECT_EQ(pair(SB_LINEDOWN), 3) << "never past the last tab";
    EXPECT_EQ(pair(SB_LINEUP), 2);
    EXPECT_EQ(pair(SB_ENDSCROLL), 2) << "no direction, no move";
    // The active tab is 2 at this point, so going to 1 fits a single step back as well as a jump
    // to the first.
    EXPECT_EQ(pair(SB_TOP), 1);
}

TEST_F(BRWinTabsAndTips, ATooltipShowsItsCurrentTextWrappedAtThreeHundredPixels)
{
    BRPane pane(BRRect{10, 10, 200, 300}, *window, 0);
    pane.Show();
    HWND const owner = Native(pane);
    BRTooltip tip;
    // 50 high and 100 wide from the corner of the pane, so the mouse at 10, 10 is inside it and at
    // 150, 150 outside.
    tip.SetHotRect(BRRect{0, 0, 50, 100});
    tip.SetText("Short");
    tip.Display(pane);
    auto* imp = dynamic_cast<BRWinTooltipImp*>(tip.GetImplementation());
    ASSERT_NE(imp, nullptr);
    HWND const first = imp->GetNativeControl();
    ASSERT_NE(first, nullptr);
    BRWinTooltipManager* manager = BRSingleton<BRWinTooltipManager>::GetInstance();
    EXPECT_EQ(manager->FindTooltip(first), &tip);

    // A move into the area followed by 600 milliseconds of rest brings the tip up. The second pump
    // is needed to deliver the timer message that the clock has made due.
    auto rest = [&](int x)
    {
        emuInjectMouse(owner, x, 10, EmuMouse::Move);
        Pump();
        emuAdvanceTime(600);
        Pump();
    };
    rest(10);
    HWND const control = imp->GetNativeControl();
    ASSERT_TRUE(IsWindowVisible(control));
    char text[256] = {};
    GetWindowTextA(control, text, sizeof(text));
    EXPECT_STREQ(text, "Short");
    RECT oneLine{};
    GetWindowRect(control, &oneLine);

    emuInjectMouse(owner, 150, 150, EmuMouse::Move);
    Pump();
    EXPECT_FALSE(IsWindowVisible(control));
    // Two words of 120 characters and a space make 241, which fits the buffer of 256. The space
    // gives the text a place to break.
    std::string const longer(120, 'x');
    tip.SetText(longer + " " + longer);
    rest(20);
    ASSERT_TRUE(IsWindowVisible(control));
    GetWindowTextA(control, text, sizeof(text));
    EXPECT_EQ(std::string(text), longer + " " + longer) << "the new text without adding the tool again";
    RECT wrapped{};
    GetWindowRect(control, &wrapped);
    // The limit of 300 applies to the text, and the window may add 8 for its borders. The greater
    // height shows that the text went onto more lines.
    EXPECT_LE(wrapped.right - wrapped.left, 300 + 8);
    EXPECT_GT(wrapped.bottom - wrapped.top, oneLine.bottom - oneLine.top);

    tip.Hide();
    EXPECT_FALSE(IsWindowVisible(control));

    // Showing the tip for another owner builds a new native control. The old one must be destroyed
    // and also leave the manager's list, or its handle would still lead to this tip.
    tip.Display(*window);
    HWND const second = imp->GetNativeControl();
    EXPECT_NE(second, first);
    EXPECT_FALSE(IsWindow(first)) << "the first control is destroyed";
    EXPECT_FALSE(manager->IsTooltipControl(first));
    EXPECT_TRUE(manager->IsTooltipControl(second));
}

TEST_F(BRWinTabsAndTips, ATooltipOverAControlIsAnsweredByTheControl)
{
    BRStaticText label(BRRect{10, 10, 30, 110}, "label", *window, 0);
    label.Show();
    BRTooltip tip;
    // Covers the whole label, which is 20 high and 100 wide.
    tip.SetHotRect(BRRect{0, 0, 20, 100});
    tip.SetText("About the label");
    tip.Display(label);
    auto* imp = dynamic_cast<BRWinTooltipImp*>(tip.GetImplementation());
    ASSERT_NE(imp, nullptr);
    HWND const control = imp->GetNativeControl();
    emuInjectMouse(Native(label), 5, 5, EmuMouse::Move);
    Pump();
    emuAdvanceTime(600);
    Pump();
    ASSERT_TRUE(IsWindowVisible(control));
    char text[64] = {};
    GetWindowTextA(control, text, sizeof(text));
    EXPECT_STREQ(text, "About the label");
}

TEST_F(BRWinTabsAndTips, ATooltipOverAControlWithoutNativeWindowDoesNothing)
{
    // Create is never called on this window, so it has no native handle to attach a tip to.
    // Display must then make no control, and Hide must cope with there being none.
    BRWindow unopened(nullptr, kBRDocumentWindow, 1, BRRect{10, 10, 100, 100}, "u", nullptr);
    BRTooltip tip;
    tip.Display(unopened);
    auto* imp = dynamic_cast<BRWinTooltipImp*>(tip.GetImplementation());
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(imp->GetNativeControl(), nullptr);
    tip.Hide();
}

TEST_F(BRWinTabsAndTips, TestPanesHaveTheirSizesAndChildren)
{
    // The pane sets its own size, so the 50 by 50 passed in does not show in the result.
    nuNodeBrowserQt browser(BRRect{0, 0, 50, 50}, nullptr, *window);
    EXPECT_EQ(browser.GetWidth(), 294);
    EXPECT_EQ(browser.GetHeight(), 413);
    std::vector<BRControl*> const& children = browser.Children().Controls();
    ASSERT_EQ(children.size(), 4u);
    auto* tabs = dynamic_cast<BRTabs*>(children[0]);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(Labels(Native(*tabs)), (std::vector<std::string>{"Tab 1", "Tab 2"}));
    std::vector<std::string> mnemonics;
    for (BRControl* child : children)
    {
        EXPECT_EQ(child->GetBounds().top, 0);
        EXPECT_EQ(child->GetBounds().left, 0);
        // Gathers the mnemonics in the order of the children and passes over those without one, so
        // two entries are left from four children.
        if (auto* imp = dynamic_cast<BRWinControlImp*>(child->GetImplementation()))
            if (imp->HasMnemonic())
                mnemonics.push_back(imp->GetMnemonic());
    }
    EXPECT_EQ(mnemonics, (std::vector<std::string>{"s", "c"}));
    // Equal limits fix the height of this child at 21.
    EXPECT_EQ(children[1]->GetMaximumHeight(), 21);
    EXPECT_EQ(children[1]->GetMinimumHeight(), 21);

    nuParamViewQt view(BRRect{0, 0, 50, 50}, nullptr, *window);
    EXPECT_EQ(view.GetWidth(), 278);
    EXPECT_EQ(view.GetHeight(), 362);
    EXPECT_TRUE(view.Children().Controls().empty());
}

TEST_F(BRWinTabsAndTips, AControlsOwnTooltipPopsUpAsTheMouseMovesOverIt)
{
    BRPane pane(BRRect{10, 10, 200, 300}, *window, 0);
    pane.Show();
    HWND const native = Native(pane);
    pane.SetTooltip("Hint");
    emuInjectMouse(native, 20, 20, EmuMouse::Move);
    Pump();
    HWND shown = nullptr;
    // The pane gives no access to its tip, so the top-level windows are searched for a visible one
    // of the tooltip class. The clock is not moved before this, as the tip must show without a
    // wait.
    for (HWND candidate = GetTopWindow(nullptr); candidate; candidate = GetWindow(candidate, GW_HWNDNEXT))
    {
        char cls[64] = {};
        GetClassNameA(candidate, cls, sizeof(cls));
        if (std::string(cls) == TOOLTIPS_CLASSA && IsWindowVisible(candidate))
            shown = candidate;
    }
    ASSERT_NE(shown, nullptr) << "the tip shows at once";
    char text[64] = {};
    GetWindowTextA(shown, text, sizeof(text));
    EXPECT_STREQ(text, "Hint");
    pane.SetTooltip("Other");
    // The same handle is read again, so the text must change in the window already shown and not
    // in a new one.
    GetWindowTextA(shown, text, sizeof(text));
    EXPECT_STREQ(text, "Other") << "the shown tip follows its text";
    emuInjectMouse(native, 20, 20, EmuMouse::LeftDown);
    Pump();
    EXPECT_FALSE(IsWindowVisible(shown)) << "a press hides it";
}

} // namespace
