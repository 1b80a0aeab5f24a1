/*
 * Connects portable panel buttons, menu panel buttons and radio buttons to native Windows
 * controls. Messages arrive in HandleMessage, which turns a click into a new value, a redraw and a
 * call to the portable control. The two panel kinds are owner-drawn and keep their value here,
 * while a radio button's state lives in the native control. The menu button's core object holds no
 * selection: it reads the ID that ShowMenu stored in the control implementation. The two size
 * functions at the end measure a mark with its label, once from classic metrics and once from the
 * theme.
 */
#include "Brummock/platform/windows/BRWinButtonImps.h"

#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BRMenu.h"
#include "Brummock/framework/BRMenuManager.h"
#include "Brummock/framework/BRMetrics.h"
#include "Brummock/framework/details/BRControlParams.h"
#include "Brummock/framework/details/BRMenuImps.h"
#include "Brummock/platform/windows/BRWinHelpers.h"
#include "Brummock/platform/windows/BRWinMenuImps.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <vector>

namespace Brumm::details
{

namespace
{

// A copy of the image, replacing the one held.
void HoldImage(std::unique_ptr<BRBitmap>& held, BRBitmap const& image)
{
    // Replacing the pointer destroys the old bitmap, so a pointer taken earlier from GetImage is
    // dead after this.
    held = std::make_unique<BRBitmap>();
    *held = image;
}

// Guards the casts of menu item data to BRWinMenuImp below; both the manager and its
// implementation must exist.
bool MenuManagerHasImplementation()
{
    BRMenuManager* menus = BRSingleton<BRMenuManager>::GetInstance();
    return menus && menus->GetImplementation();
}

} // namespace

void BRWinPanelButtonImp::SetValue(long const& newValue)
{
    // Without a BRPanelButton behind it the call is ignored, as it is for push behaviour. Clicks
    // bypass this method and write the value directly.
    auto* button = dynamic_cast<BRPanelButton*>(GetAbstraction());
    if (!button || button->GetBehaviour() == kBRPanelButtonNormal)
        return;
    value = newValue;
    RequestRedraw();
}

void BRWinPanelButtonImp::SetImage(BRBitmap const& newImage)
{
    HoldImage(image, newImage);
    RequestRedraw();
}

void BRWinPanelButtonImp::SetImageAlignment(BRPanelButtonImageAlignment const&, short const&, short const&)
{
    // The painter reads the alignment and the offsets from the button.
    RequestRedraw();
}

void BRWinPanelButtonImp::CreateNativeControl(BRWindow& owner, BRControlParams& params)
{
    CreateOwnerDrawnButton(owner, params, 0, "Panel button control not subclassed");
}

// Turns a click into a value change followed by Action. Other messages, and clicks with no panel
// button behind them, go to the face handler.
bool BRWinPanelButtonImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT* result)
{
    auto* button = dynamic_cast<BRPanelButton*>(GetAbstraction());
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED || !button)
        return HandleFaceMessage(window, message, wParam, lParam, result);
    switch (button->GetBehaviour())
    {
    case kBRPanelButtonNormal:
        break;
    // Toggling maps 0 to 1 and 1 to 0. Another value, say 2, set through SetValue, stays as it is.
    case kBRPanelButtonToggles:
        if (value == 0 || value == 1)
            value = 1 - value;
        RequestRedraw();
        break;
    // A sticky button goes from 0 to 1 and further clicks leave it there; only SetValue brings it
    // back to 0.
    case kBRPanelButtonSticky:
        if (value == 0)
            value = 1;
        RequestRedraw();
        break;
    default:
        return HandleFaceMessage(window, message, wParam, lParam, result);
    }
    // Runs after the value has changed, so a handler that reads the button sees the new state.
    button->Action();
    return true;
}

void BRWinMenuPanelButtonImp::SetValue(long const& newValue)
{
    // Unlike the panel button, this accepts every value; ShowMenu relies on it to mark the menu as
    // open.
    value = newValue;
    RequestRedraw();
}

void BRWinMenuPanelButtonImp::SetImage(BRBitmap const& newImage)
{
    HoldImage(image, newImage);
    RequestRedraw();
}

void BRWinMenuPanelButtonImp::CreateNativeControl(BRWindow& owner, BRControlParams& params)
{
    CreateOwnerDrawnButton(owner, params, 0, "Menu panel button control not subclassed");
}

bool BRWinMenuPanelButtonImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT* result)
{
    switch (message)
    {
    case WM_COMMAND:
        // Menu commands also carry 0 in the high word, which equals BN_CLICKED. The control handle
        // in lParam tells a real click from them.
        if (lParam && HIWORD(wParam) == BN_CLICKED)
        {
            ShowMenu();
            return true;
        }
        break;
    case WM_DRAWITEM:
        if (HandleDrawItem(window, message, wParam, reinterpret_cast<DRAWITEMSTRUCT*>(lParam), result))
            return true;
        break;
    case WM_MEASUREITEM:
        if (HandleMeasureItem(window, message, wParam, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam), result))
            return true;
        break;
    // The painter covers the face in one copy, so letting Windows erase first would only add
    // flicker.
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_THEMECHANGED:
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
        return HandleFaceMessage(window, message, wParam, lParam, result);
    // These arrive because ShowMenu names this window as the popup's owner. The menu is prepared,
    // then the base class still sees the message.
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
        BRWinMenuManagerImp::PrepareMenu(reinterpret_cast<HMENU>(wParam));
        break;
    default:
        break;
    }
    return BRWinControlImp::HandleMessage(window, message, wParam, lParam, result);
}

// One message serves two kinds of item: the button's own face, and the popup's items, since this
// window owns the menu. A menu item with null data draws nothing but still counts as handled.
bool BRWinMenuPanelButtonImp::HandleDrawItem(HWND, UINT, WPARAM, DRAWITEMSTRUCT* item, LRESULT* result)
{
    if (!item)
        return false;
    if (item->CtlType == ODT_BUTTON)
    {
        DrawItem(item);
        *result = 1;
        return true;
    }
    if (item->CtlType == ODT_MENU && MenuManagerHasImplementation())
    {
        if (auto* menu = reinterpret_cast<BRWinMenuImp*>(item->itemData))
            menu->DrawOwnerDrawnItem(*item);
        *result = 1;
        return true;
    }
    return false;
}

bool BRWinMenuPanelButtonImp::HandleMeasureItem(HWND, UINT, WPARAM, MEASUREITEMSTRUCT* item, LRESULT* result)
{
    // Only menu items are measured here; a button item falls through to the base class.
    if (!item || item->CtlType != ODT_MENU || !MenuManagerHasImplementation())
        return false;
    if (auto* menu = reinterpret_cast<BRWinMenuImp*>(item->itemData))
        menu->MeasureOwnerDrawnItem(*item);
    *result = 1;
    return true;
}

// Blocks until the menu closes. The order matters: the button shows as on while the menu is open,
// the choice is stored, its command runs, and only then does the value return to 0.
void BRWinMenuPanelButtonImp::ShowMenu()
{
    auto* button = dynamic_cast<BRMenuPanelButton*>(GetAbstraction());
    BRMenu* menu = button ? button->GetMenu() : nullptr;
    BRMenuImp* menuImp = menu ? menu->GetImplementation() : nullptr;
    auto const native = static_cast<HMENU>(menuImp ? menuImp->GetNativeMenu() : nullptr);
    // Leaves before the value changes, so a button without a native menu never flashes as pressed.
    if (!native)
        return;
    button->PrepareMenu();
    SetValue(1);
    RECT client{};
    GetClientRect(nativeWindow, &client);
    // The client area starts at 0,0, so left plus right is its width. For an 80 by 22 button the
    // menu opens at (80, 0) to the right or at (0, 22) below, converted next to the screen
    // coordinates TrackPopupMenu expects.
    POINT anchor = button->GetMenuOrientation() == kBRPanelButtonMenuRight
                       ? POINT{client.left + client.right, client.top}
                       : POINT{client.left, client.bottom};
    ClientToScreen(nativeWindow, &anchor);
    // TPM_RETURNCMD returns the chosen ID instead of sending WM_COMMAND, and 0 when nothing was
    // chosen. Storing it first lets the command's handler ask for the selection; a dismissed menu
    // also clears the previous one.
    selectedID = static_cast<unsigned long>(TrackPopupMenu(native, TPM_RETURNCMD | TPM_RIGHTBUTTON, anchor.x,
                                                           anchor.y, 0, nativeWindow, nullptr));
    // A dismissed menu fires nothing.
    if (selectedID != 0)
        BRSingleton<BRMenuManager>::GetInstance()->HandleCommand(selectedID);
    SetValue(0);
    // Called after a dismissal too, so listeners must check the selected ID.
    button->ValueChanged();
}

BRWinMenuPanelButtonImp* BRWinMenuPanelButtonCoreImp::ControlImp() const
{
    BRMenuPanelButton* button = GetAbstraction();
    // Looked up at each call instead of being cached; null when the button has no implementation
    // or one of another type.
    return button ? dynamic_cast<BRWinMenuPanelButtonImp*>(button->GetImplementation()) : nullptr;
}

BRMenu* BRWinMenuPanelButtonCoreImp::Menu() const
{
    if (menu)
        return menu;
    BRMenuPanelButton* button = GetAbstraction();
    return button ? button->GetMenu() : nullptr;
}

void BRWinMenuPanelButtonCoreImp::SetMenu(BRMenu& newMenu)
{
    // Only the address is kept, so the menu must outlive its use here. The selection is cleared
    // because an ID from the previous menu has no meaning in the new one.
    menu = &newMenu;
    if (BRWinMenuPanelButtonImp* imp = ControlImp())
        imp->SetSelectedID(0);
}

unsigned long BRWinMenuPanelButtonCoreImp::GetMenuValueID()
{
    BRWinMenuPanelButtonImp* imp = ControlImp();
    return imp ? imp->GetSelectedID() : 0;
}

BRCommand BRWinMenuPanelButtonCoreImp::GetMenuValueCommand()
{
    unsigned long const id = GetMenuValueID();
    BRMenu* chosen = Menu();
    // ID 0 means nothing chosen, which gives an empty command.
    if (id == 0 || !chosen)
        return BRCommand();
    return chosen->FindCommandFromID(id, 1);
}

void BRWinMenuPanelButtonCoreImp::SetSelectedItemID(unsigned long const& id)
{
    if (BRWinMenuPanelButtonImp* imp = ControlImp())
        imp->SetSelectedID(id);
}

unsigned long BRWinMenuPanelButtonCoreImp::GetMenuValue()
{
    BRWinMenuPanelButtonImp* imp = ControlImp();
    BRMenu* chosen = Menu();
    if (!imp || !chosen)
        return 0;
    return chosen->FindIndexFromID(imp->GetSelectedID());
}

long BRWinRadioButtonImp::GetValue()
{
    return SendMessageA(nativeWindow, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void BRWinRadioButtonImp::SetValue(long const& value)
{
    // Values other than 0 and 1 leave the native check mark unchanged.
    if (value == 0 || value == 1)
        SendMessageA(nativeWindow, BM_SETCHECK, value == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
}

void BRWinRadioButtonImp::FakeClick()
{
    SetFocus(nativeWindow);
    // BM_CLICK makes Windows send the usual BN_CLICKED notification, so a simulated click takes
    // the same path as a real one.
    SendMessageA(nativeWindow, BM_CLICK, 0, 0);
}

void BRWinRadioButtonImp::CreateNativeControl(BRWindow& owner, BRControlParams& params)
{
    // BS_RADIOBUTTON, unlike the automatic style, does not check itself on a click; HandleMessage
    // has to do it. The window must exist before SetValue, which sends it a message.
    nativeWindow = BRWinCreateControlWindow(owner, params, kBRWinSubclassButton, "BUTTON",
                                            "Radio button control not subclassed",
                                            WS_CLIPCHILDREN | WS_TABSTOP | BS_RADIOBUTTON);
    SetValue(params.value);
    SetMnemonicFromText(params.text);
}

bool BRWinRadioButtonImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT* result)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
    {
        BRControl* control = GetAbstraction();
        // Goes through the portable control, not this class's SetValue, so the rest of the group
        // is updated. Clicking a button that is already on changes nothing but is still handled.
        if (control && GetValue() != 1)
            control->SetValue(1, 1);
        return true;
    }
    return BRWinControlImp::HandleMessage(window, message, wParam, lParam, result);
}

bool BRWinRadioButtonImp::GetClassicBestSize(BRPoint& size)
{
    return BRWinMarkedButtonClassicSize(GetAbstraction(), nativeWindow, -9993, -9994, size);
}

bool BRWinRadioButtonImp::GetThemedBestSize(BRPoint& size)
{
    return BRWinMarkedButtonThemedSize(GetAbstraction(), nativeWindow, BP_RADIOBUTTON, RBS_CHECKEDNORMAL,
                                       size);
}

bool BRWinMarkedButtonClassicSize(BRControl* control, HWND window, metric::BRMetricKey smallKey,
                                  metric::BRMetricKey normalKey, BRPoint& size)
{
    HDC const dc = GetDC(window);
    if (!dc)
        return false;
    std::string text;
    if (control)
        control->GetText(text);
    SIZE extent{};
    bool const measured = GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &extent) != 0;
    if (measured)
    {
        // The label's width plus 15 pixels: a 60-pixel label gives 75. The height comes from the
        // metrics, not from the text.
        size.x = extent.cx + 15;
        bool const small = control && control->IsSmall();
        size.y = BRSingleton<BRMetrics>::GetInstance()->GetMetric(small ? smallKey : normalKey, 16);
    }
    ReleaseDC(window, dc);
    return measured;
}

// Measures with the theme's own part and font. On false, size may already hold the mark's size, so
// use it only when the result is true.
bool BRWinMarkedButtonThemedSize(BRControl* control, HWND window, int part, int state, BRPoint& size)
{
    HTHEME const theme = OpenThemeData(window, L"Button");
    if (!theme)
        return false;
    HDC const dc = GetDC(window);
    if (!dc)
    {
        CloseThemeData(theme);
        return false;
    }
    SIZE partSize{};
    if (GetThemePartSize(theme, dc, part, state, nullptr, TS_DRAW, &partSize) == S_OK)
    {
        size.x = partSize.cx;
        size.y = partSize.cy;
    }
    std::string text;
    if (control)
        control->GetText(text);
    std::vector<wchar_t> wide;
    bool ok = BRWStringToWide(text, wide);
    RECT extent{};
    // The length of -1 relies on the converted text ending in a null character.
    if (ok)
        ok = GetThemeTextExtent(theme, dc, part, state, wide.data(), -1, DT_SINGLELINE | DT_VCENTER, nullptr,
                                &extent) == S_OK;
    if (ok)
    {
        // With a 13 by 13 mark and a 60 by 15 label the result is 13 + 60 + 2 = 75 wide and 15
        // high.
        size.x += extent.right - extent.left + 2;
        size.y = std::max<long>(size.y, extent.bottom - extent.top);
    }
    // Reached on success and failure alike, so neither the theme handle nor the device context
    // leaks.
    CloseThemeData(theme);
    ReleaseDC(window, dc);
    return ok;
}

} // namespace Brumm::details
