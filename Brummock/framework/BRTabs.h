#pragma once

#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/details/BRControlParams.h"

#include <string>
#include <vector>

namespace Brumm
{

// What a tab strip asks its listeners with messages 49 and 50; a listener writes into *text.
struct BRTabTextRequest
{
    unsigned long tab;
    std::string* text;
};

// A row of labelled tabs over a content area, one pane per tab; only the active tab's pane is
// shown and enabled. Tab numbers count from 1; numbers outside the tabs are ignored.
class BRTabs : public BRControl
{
public:
    BRTabs(BRRect const& bounds, std::vector<BRTabContentEntry>& entries, BRWindow& window,
           unsigned char small);

    // The platform calls it when the user clicks a tab: the panes follow the native active tab.
    void Action() override;
    void CreateImplementation() override;
    virtual bool AddTab(BRTabContentEntry const& entry, unsigned char activate);
    // The native tab goes first; only when the platform removed it does the pane go too.
    virtual bool RemoveTab(unsigned char tab);
    virtual void CreateTabPanes(unsigned char count);

    // As the native control sees it.
    unsigned char GetActiveTab();
    // Below the tabs, in the control's coordinates; without a platform the whole control.
    void GetTabContentRect(BRRect& rect);
    void SetActiveTab(unsigned char tab);
    void SetTabLabel(unsigned char tab, std::string const& label);
    BRPane* GetTabPane(unsigned char tab) const;
    unsigned long GetNumTabs() const { return static_cast<unsigned long>(panes.size()); }
    // Shows that tab's pane and hides the others; 0 hides them all.
    void PrepareForDisplay(unsigned char tab);
    void EmbedControlInTab(BRControl* control, unsigned char tab, unsigned char bindRightBottom);
    // The control keeps its place on the screen.
    void EmbedControlInTabAdjustingOrigin(BRControl* control, unsigned char tab,
                                          unsigned char bindRightBottom);

protected:
    // For subclasses, which make their own implementation.
    BRTabs(BRWindow& window, unsigned char small);
    void SetupTabs(BRRect const& bounds, std::vector<BRTabContentEntry>& entries);
    void MakePanes(unsigned char count, long widen);
    unsigned char NativeActiveTab();
    bool IsTab(unsigned char tab) const { return tab >= 1 && tab <= panes.size(); }

    // Children of the control, which deletes them.
    std::vector<BRPane*> panes;
    unsigned char activeTab = 0;
};

// Tabs drawn as a strip that may not all fit: the platform offers the others in a menu and asks the
// listeners for texts (49 tooltips, 50 menu items).
class BRTabStrip : public BRTabs
{
public:
    static constexpr unsigned long kTabTooltipMessage = 49;
    static constexpr unsigned long kTabMenuItemMessage = 50;

    BRTabStrip(BRRect const& bounds, std::vector<BRTabContentEntry>& entries, BRWindow& window,
               unsigned char small);

    void CreateImplementation() override;
    void CreateTabPanes(unsigned char count) override;
    // Empty when nobody answers.
    std::string GetTabMenuItemText(unsigned long tab);
    std::string GetTabTooltipText(unsigned long tab);

private:
    std::string AskForText(unsigned long message, unsigned long tab);
};

} // namespace Brumm
