/*
 * Drives a native Windows tab control on behalf of a BRTabs object. Creation fills the control
 * from the parameters, and later calls turn into tab-control messages, with the tab number shifted
 * by one on the way. In the other direction, HandleMessage turns native notifications and scroll
 * messages into calls on the BRTabs object, and passes what it does not consume to
 * BRWinControlImp. Drags reach the same object through a hit test.
 */
#include "Brummock/platform/windows/BRWinTabsImp.h"

#include "Brummock/framework/BRDragObject.h"
#include "Brummock/framework/BRTabs.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/details/BRControlParams.h"
#include "Brummock/platform/windows/BRWinButtonPainters.h"
#include "Brummock/platform/windows/BRWinHelpers.h"
#include "Brummock/platform/windows/BRWinSystemInfo.h"
#include "Brummock/platform/windows/BRWinValueControlImps.h"

#include <commctrl.h>

#include <iostream>
#include <vector>

namespace Brumm::details
{

namespace
{

bool InsertTab(HWND window, WPARAM at, std::string const& label)
{
    // The item structure takes a pointer to writable characters, so the label is copied and given
    // its own terminator. The copy only has to live until SendMessageA returns.
    std::vector<char> text(label.begin(), label.end());
    text.push_back('\0');
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    return SendMessageA(window, TCM_INSERTITEMA, at, reinterpret_cast<LPARAM>(&item)) != -1;
}

// Every second arrow message of the process moves the tab.
bool arrowToggle = true;

} // namespace

BRWinTabsImp::BRWinTabsImp(BRControl* control) : BRWinControlImp(control), painter(new BRWinTabsPainter) {}

// Defined here because the header only declares BRWinTabsPainter, and the unique_ptr needs the
// complete type to delete it.
BRWinTabsImp::~BRWinTabsImp() = default;

void BRWinTabsImp::CreateNativeControl(BRWindow& owner, BRControlParams& params)
{
    // Registers the tab control's window class, without which the creation below would fail.
    InitCommonControls();
    nativeWindow = BRWinCreateNativeChild(owner, params, WC_TABCONTROLA, kBRWinSubclassTabs,
                                          "Tabs control not subclassed", "",
                                          WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP);
    // Parameters of another kind, or without a tab list, leave a control with no tabs.
    auto const* tabs = dynamic_cast<BRTabControlParams const*>(&params);
    if (!nativeWindow || !tabs || !tabs->tabs)
        return;
    WPARAM at = 0;
    for (BRTabContentEntry const& entry : *tabs->tabs)
        InsertTab(nativeWindow, at++, entry.label);
}

long BRWinTabsImp::GetValue()
{
    // The native control answers -1 when no tab is selected, which comes out as 0 here.
    return long(SendMessageA(nativeWindow, TCM_GETCURSEL, 0, 0)) + 1;
}

void BRWinTabsImp::SetValue(long const& value)
{
    SendMessageA(nativeWindow, TCM_SETCURSEL, WPARAM(value - 1), 0);
}

void BRWinTabsImp::SetTabLabel(unsigned char index, std::string const& label)
{
    std::vector<char> text(label.begin(), label.end());
    text.push_back('\0');
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    item.cchTextMax = int(label.size());
    SendMessageA(nativeWindow, TCM_SETITEMA, WPARAM(index) - 1, reinterpret_cast<LPARAM>(&item));
}

bool BRWinTabsImp::AddTab(BRTabContentEntry const& entry, unsigned char index)
{
    LRESULT const count = SendMessageA(nativeWindow, TCM_GETITEMCOUNT, 0, 0);
    // With 3 tabs, index 2 inserts at native position 1, before the present second tab; index 0 or
    // 4 gives position 3, behind the last.
    WPARAM const at = index >= 1 && LRESULT(index) <= count ? WPARAM(index - 1) : WPARAM(count);
    return InsertTab(nativeWindow, at, entry.label);
}

bool BRWinTabsImp::RemoveTab(unsigned char index)
{
    return SendMessageA(nativeWindow, TCM_DELETEITEM, WPARAM(index) - 1, 0) != 0;
}

void BRWinTabsImp::NativeContentRect(BRRect& rect)
{
    RECT client{};
    GetClientRect(nativeWindow, &client);
    // FALSE asks for the display area that belongs to a given window rectangle; TRUE would compute
    // the reverse.
    SendMessageA(nativeWindow, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&client));
    BRWRectFromNative(client, rect);
}

void BRWinTabsImp::GetTabContentRect(BRRect& rect)
{
    NativeContentRect(rect);
    if (BRWinSystemInfo::Get().AreVisualThemesActive())
        rect.left -= 2;
}

void BRWinTabStripImp::GetTabContentRect(BRRect& rect)
{
    // Starts from the unadjusted rectangle, not from the base class's GetTabContentRect, so the
    // themed shift of 2 is not added to the 4 below.
    NativeContentRect(rect);
    rect.top -= 1;
    rect.left -= 4;
    rect.right += 4;
    rect.bottom += 4;
}

bool BRWinTabsImp::HandleScrollArrows(HWND window, WPARAM wParam, LRESULT* result)
{
    auto* tabs = dynamic_cast<BRTabs*>(GetAbstraction());
    // False here and for unknown codes leaves the result unset and lets HandleMessage pass the
    // message to the base class.
    if (window != nativeWindow || !tabs)
        return false;
    WORD const code = HIWORD(wParam);
    BRPrintMessage("Tabs HSCROLL " + std::to_string(code));
    bool const previous = code == SB_LINEUP || code == SB_PAGEUP || code == SB_TOP;
    bool const next = code == SB_LINEDOWN || code == SB_PAGEDOWN || code == SB_BOTTOM;
    if (!previous && !next)
        return false;
    *result = 0;
    // With a single tab there is nowhere to go; the message is consumed and the toggle keeps its
    // state.
    if (tabs->GetNumTabs() == 1)
        return true;
    // The toggle starts true, so the first message moves the tab, the second is swallowed and the
    // third moves again. It flips even when the active tab is already at the end and nothing
    // moved. All tab controls share it.
    if (arrowToggle)
    {
        unsigned char const active = tabs->GetActiveTab();
        if (previous && active > 1)
            tabs->SetActiveTab(static_cast<unsigned char>(active - 1));
        else if (next && active < tabs->GetNumTabs())
            tabs->SetActiveTab(static_cast<unsigned char>(active + 1));
    }
    arrowToggle = !arrowToggle;
    return true;
}

bool BRWinTabsImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* tabs = dynamic_cast<BRTabs*>(GetAbstraction());
    switch (message)
    {
    case WM_PAINT:
    {
        RECT update{};
        // With visual styles on, the native control paints itself through the base class. The same
        // path serves when there is no painter, no BRTabs object or nothing to update.
        if (BRWinSystemInfo::Get().AreVisualThemesActive() || !tabs || !painter ||
            !GetUpdateRect(nativeWindow, &update, FALSE))
            break;
        painter->Paint(*tabs);
        *result = 0;
        return true;
    }
    // Claims the background as erased, so the system does not clear it before painting.
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_NOTIFY:
    {
        auto const* header = reinterpret_cast<NMHDR const*>(lParam);
        if (!header)
        {
            *result = 0;
            return false;
        }
        // Arrives after the native selection has changed, so Action already finds the new tab
        // through GetValue. The control does not send it for TCM_SETCURSEL, so SetValue does not
        // lead here.
        if (header->code == TCN_SELCHANGE)
        {
            if (tabs)
                tabs->Action();
            *result = 0;
            return true;
        }
        break;
    }
    case WM_HSCROLL:
        if (HandleScrollArrows(window, wParam, result))
            return true;
        break;
    default:
        break;
    }
    return BRWinControlImp::HandleMessage(window, message, wParam, lParam, result);
}

bool BRWinTabsImp::SelectTabAtPoint(BRDragDropEvent& event)
{
    TCHITTESTINFO hit{};
    hit.pt = POINT{LONG(event.localPoint.x), LONG(event.localPoint.y)};
    LRESULT const index = SendMessageA(nativeWindow, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    auto* tabs = dynamic_cast<BRTabs*>(GetAbstraction());
    // The hit test fills in the flags and returns the native index, or -1 when the point is on no
    // tab.
    if (hit.flags == TCHT_NOWHERE || index == -1 || !tabs)
        return false;
    // Native index 2 becomes tab 3.
    tabs->SetActiveTab(static_cast<unsigned char>((index + 1) % 256));
    return true;
}

void BRWinTabsImp::DragEntered(BRDragDropEvent& event)
{
    BRPrintMessage("Drag entered tab");
    BRWinControlImp::DragEntered(event);
    // Set after the base class call, so this value stands. Entering is accepted wherever the
    // pointer is; from then on DragWithin accepts only over a tab.
    event.accepted = 1;
    SelectTabAtPoint(event);
}

void BRWinTabsImp::DragWithin(BRDragDropEvent& event)
{
    BRWinControlImp::DragWithin(event);
    event.accepted = SelectTabAtPoint(event) ? 1 : 0;
}

} // namespace Brumm::details
