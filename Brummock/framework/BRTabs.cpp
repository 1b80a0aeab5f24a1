/*
 * Keeps a list of panes in step with the tabs of a native control, the pane at index i belonging
 * to tab i + 1. Setup creates the native control first, because the panes take their size from its
 * content area. A tab change goes to the native control, and Action then reads the active tab back
 * and swaps two panes, while PrepareForDisplay sets every pane. Action does nothing while
 * activeTab is 0, so PrepareForDisplay must have chosen a tab first. The strip variant reuses all
 * this with its own implementation and pane width.
 */
#include "Brummock/framework/BRTabs.h"

#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRControlImp.h"
#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRWidgetParams.h"

#include <algorithm>

namespace Brumm
{

BRTabs::BRTabs(BRRect const& bounds, std::vector<BRTabContentEntry>& entries, BRWindow& window,
               unsigned char s)
    : BRControl(window, s)
{
    typeName = "tabs";
    CreateImplementation();
    SetupTabs(bounds, entries);
}

// Makes no implementation and no panes: while this base constructor runs, virtual calls would
// reach the BRTabs versions. The subclass constructor calls CreateImplementation and SetupTabs
// itself, when its own overrides are in effect.
BRTabs::BRTabs(BRWindow& window, unsigned char s) : BRControl(window, s)
{
    typeName = "tabs";
}

void BRTabs::SetupTabs(BRRect const& bounds, std::vector<BRTabContentEntry>& entries)
{
    details::BRTabControlParams params;
    static_cast<details::BRControlParams&>(params) = details::WidgetParams(bounds, small);
    params.tabs = &entries;
    SetupNativeControl(params);
    // Limited before the cast, since a plain cast would wrap: 300 entries would become 44 instead
    // of 255.
    CreateTabPanes(static_cast<unsigned char>(std::min<std::size_t>(entries.size(), 255)));
    EnableDragAndDrop(1);
}

void BRTabs::CreateImplementation()
{
    if (!imp)
        if (auto* factory = details::BRPlatformFactory::Instance())
            imp = factory->CreateTabsControlImp(this);
}

void BRTabs::GetTabContentRect(BRRect& rect)
{
    if (imp)
    {
        // Marked invalid first, so that if the implementation leaves the rectangle unset,
        // MakePanes sees it and creates nothing.
        BRRectSetInvalid(rect);
        imp->GetTabContentRect(rect);
    }
    else
        BRRectSet(rect, 0, 0, GetHeight(), GetWidth());
}

void BRTabs::CreateTabPanes(unsigned char count)
{
    MakePanes(count, 3);
}

// Appends up to count panes, all with the same rectangle, its right edge moved out by widen
// pixels: 200 becomes 203 for plain tabs and stays 200 for a strip. The total stops at 255 because
// tab numbers are unsigned char.
void BRTabs::MakePanes(unsigned char count, long widen)
{
    BRRect rect;
    GetTabContentRect(rect);
    if (!BRIsRectValid(rect) || !owningWindow)
        return;
    rect.right = static_cast<std::int32_t>(rect.right + widen);
    for (unsigned char i = 0; i < count && panes.size() < 255; ++i)
    {
        auto* pane = new BRPane(rect, *owningWindow, 0);
        pane->SetContainer(this);
        // Both far edges follow the tab control, so a pane grows and shrinks with it.
        pane->Bind(kBRBindRight, *this, kBRBindRight);
        pane->Bind(kBRBindBottom, *this, kBRBindBottom);
        panes.push_back(pane);
    }
}

unsigned char BRTabs::NativeActiveTab()
{
    long const tab = imp ? imp->GetActiveTab() : GetValue();
    // Clamping keeps an out-of-range value from wrapping into some other tab's number: 300 becomes
    // 255, not 44, and a negative value becomes 0.
    return static_cast<unsigned char>(std::clamp<long>(tab, 0, 255));
}

unsigned char BRTabs::GetActiveTab()
{
    return NativeActiveTab();
}

void BRTabs::SetTabLabel(unsigned char tab, std::string const& label)
{
    if (IsTab(tab) && imp)
        imp->SetTabLabel(tab, label);
}

BRPane* BRTabs::GetTabPane(unsigned char tab) const
{
    return IsTab(tab) ? panes[tab - 1] : nullptr;
}

void BRTabs::PrepareForDisplay(unsigned char tab)
{
    // 0 is let through on purpose: no index matches it in the loop below, so every pane ends up
    // hidden and disabled.
    if (tab != 0 && !IsTab(tab))
        return;
    SetValue(tab, 1);
    activeTab = tab;
    for (std::size_t i = 0; i < panes.size(); ++i)
        if (i + 1 == tab)
        {
            panes[i]->Enable();
            panes[i]->Show();
        }
        else
        {
            panes[i]->Hide();
            panes[i]->Disable();
        }
}

void BRTabs::SetActiveTab(unsigned char tab)
{
    if (!IsTab(tab))
        return;
    SetValue(tab, 1);
    // Action reads the tab back from the native control, so the panes follow what that control
    // reports rather than the number asked for.
    Action();
}

void BRTabs::Action()
{
    if (activeTab == 0)
        return;
    unsigned char const native = NativeActiveTab();
    // Nothing is hidden or shown again when the active tab is reported a second time.
    if (native == activeTab)
        return;
    if (BRPane* old = GetTabPane(activeTab))
    {
        // Focus is taken away before the pane is hidden, so that keyboard input does not stay with
        // a control the user can no longer see.
        if (BRControl* focussed = owningWindow ? owningWindow->GetFocussedControl() : nullptr)
            if (old->DoYouContainThisControl(focussed))
                focussed->ClearKeyboardFocus();
        old->Hide();
        old->Disable();
    }
    // A native value of 0 has no pane: the old one stays hidden, none is shown, and later calls
    // return at the top until PrepareForDisplay picks a tab.
    activeTab = native;
    if (BRPane* shown = GetTabPane(activeTab))
    {
        shown->Enable();
        shown->Show();
    }
}

bool BRTabs::AddTab(BRTabContentEntry const& entry, unsigned char activate)
{
    // The new tab goes at the end, so with three panes it is number 4.
    if (panes.size() >= 255 || (imp && !imp->AddTab(entry, static_cast<unsigned char>(panes.size() + 1))))
        return false;
    std::size_t const before = panes.size();
    CreateTabPanes(1);
    if (panes.size() == before)
        return false;
    // Only the value 1 activates the new tab. Otherwise the current tab is applied again, which
    // hides and disables the pane just made.
    PrepareForDisplay(activate == 1 ? static_cast<unsigned char>(panes.size()) : activeTab);
    return true;
}

// Later tabs move down by one number. The tab before the removed one is then shown: removing 3 of
// 4 shows 2, and removing 1 shows the new 1.
bool BRTabs::RemoveTab(unsigned char tab)
{
    if (!IsTab(tab) || (imp && !imp->RemoveTab(tab)))
        return false;
    BRPane* pane = panes[tab - 1];
    // Taken out of the list before deletion, so the list never holds a dangling pointer.
    panes.erase(panes.begin() + (tab - 1));
    delete pane;
    if (panes.empty())
    {
        activeTab = 0;
        return true;
    }
    // Every remaining pane is set, whichever was shown before.
    PrepareForDisplay(static_cast<unsigned char>(std::min<std::size_t>(std::max(tab - 1, 1), panes.size())));
    return true;
}

void BRTabs::EmbedControlInTab(BRControl* control, unsigned char tab, unsigned char bindRightBottom)
{
    BRPane* pane = GetTabPane(tab);
    // With an unknown tab or a null control nothing happens; the control keeps its present
    // container.
    if (!pane || !control)
        return;
    control->SetContainer(pane);
    if (bindRightBottom == 1)
    {
        control->Bind(kBRBindRight, *pane, kBRBindRight);
        control->Bind(kBRBindBottom, *pane, kBRBindBottom);
    }
}

void BRTabs::EmbedControlInTabAdjustingOrigin(BRControl* control, unsigned char tab,
                                              unsigned char bindRightBottom)
{
    BRPane* pane = GetTabPane(tab);
    if (!pane || !control)
        return;
    control->SetContainerAdjustingOrigin(pane);
    if (bindRightBottom == 1)
    {
        control->Bind(kBRBindRight, *pane, kBRBindRight);
        control->Bind(kBRBindBottom, *pane, kBRBindBottom);
    }
}

BRTabStrip::BRTabStrip(BRRect const& bounds, std::vector<BRTabContentEntry>& entries, BRWindow& window,
                       unsigned char s)
    : BRTabs(window, s)
{
    typeName = "tabstrip";
    CreateImplementation();
    SetupTabs(bounds, entries);
}

void BRTabStrip::CreateImplementation()
{
    // Replaces an implementation instead of keeping it, so it has to run before SetupTabs sets up
    // the native control.
    delete imp;
    imp = nullptr;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateTabStripControlImp(this);
}

void BRTabStrip::CreateTabPanes(unsigned char count)
{
    MakePanes(count, 0);
}

std::string BRTabStrip::AskForText(unsigned long message, unsigned long tab)
{
    std::string text;
    // The request points to a local string, so a listener must write its answer while the message
    // is being sent and must not keep the pointer.
    BRTabTextRequest request{tab, &text};
    SendAMessage(message, &request);
    return text;
}

std::string BRTabStrip::GetTabMenuItemText(unsigned long tab)
{
    return AskForText(kTabMenuItemMessage, tab);
}

std::string BRTabStrip::GetTabTooltipText(unsigned long tab)
{
    return AskForText(kTabTooltipMessage, tab);
}

} // namespace Brumm
