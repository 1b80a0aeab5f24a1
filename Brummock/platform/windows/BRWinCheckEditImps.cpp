#include "Brummock/platform/windows/BRWinCheckEditImps.h"

#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BREditText.h"
#include "Brummock/framework/details/BRControlParams.h"
#include "Brummock/framework/details/BRKeyMapper.h"
#include "Brummock/platform/windows/BRWinButtonImps.h"
#include "Brummock/platform/windows/BRWinHelpers.h"
#include "Brummock/platform/windows/BRWinSystemInfo.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>

namespace Brumm::details
{

namespace
{

constexpr long minimumEditSide = 6;

bool IsClick(UINT message, WPARAM wParam)
{
    return message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED;
}

} // namespace

long BRWinCheckBoxImp::GetValue()
{
    return SendMessageA(nativeWindow, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void BRWinCheckBoxImp::SetValue(long const& value)
{
    SendMessageA(nativeWindow, BM_SETCHECK, WPARAM(value == 0 || value == 1 ? value : 0), 0);
}

void BRWinCheckBoxImp::CreateNativeControl(BRWindow& owner, BRControlParams& params)
{
    nativeWindow = BRWinCreateControlWindow(owner, params, kBRWinSubclassButton, "BUTTON",
                                            "Checkbox control not subclassed", WS_TABSTOP | BS_CHECKBOX);
    if (params.value == 0 || params.value == 1)
        SendMessageA(nativeWindow, BM_SETCHECK, WPARAM(params.value), 0);
}

bool BRWinCheckBoxImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (!IsClick(message, wParam))
        return BRWinControlImp::HandleMessage(window, message, wParam, lParam, result);
    // Setting the value with a report is the one report of the click.
    if (BRControl* control = GetAbstraction())
    {
        long const value = GetValue();
        control->SetValue(value == 0 ? 1 : 0, 1);
    }
    return true;
}

bool BRWinCheckBoxImp::GetClassicBestSize(BRPoint& size)
{
    return BRWinMarkedButtonClassicSize(GetAbstraction(), nativeWindow, -9991, -9992, size);
}

bool BRWinCheckBoxImp::GetThemedBestSize(BRPoint& size)
{
    return BRWinMarkedButtonThemedSize(GetAbstraction(), nativeWindow, BP_CHECKBOX, CBS_CHECKEDNORMAL, size);
}

void BRWinDisclosureTriangleImp::SetValue(long const& newValue)
{
    value = newValue;
    RequestRedraw();
}

void BRWinDisclosureTriangleImp::CreateNativeControl(BRWindow& owner, BRControlParams& params)
{
    nativeWindow =
        BRWinCreateControlWindow(owner, params, kBRWinSubclassButton, "BUTTON",
                                 "Disclosure triangle control not subclassed", WS_TABSTOP | BS_OWNERDRAW);
    value = params.value == 1 ? 1 : 0;
    CreatePainter();
    SetMnemonicFromText(params.text);
}

bool BRWinDisclosureTriangleImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT* result)
{
    if (IsClick(message, wParam))
    {
        if (value == 0 || value == 1)
            value = 1 - value;
        if (BRControl* control = GetAbstraction())
            control->SetValue(value, 1);
        return true;
    }
    if (message == WM_ERASEBKGND)
    {
        *result = 1;
        return true;
    }
    if (painter.HandleMessage(GetAbstraction(), message, lParam, result))
        return true;
    return BRWinControlImp::HandleMessage(window, message, wParam, lParam, result);
}

BRWinEditTextImp::~BRWinEditTextImp()
{
    width = 0;
    height = 0;
}

void BRWinEditTextImp::CreateNativeControl(BRWindow& owner, BRControlParams& params)
{
    DWORD style = WS_TABSTOP | ES_AUTOHSCROLL;
    if (!BRWinSystemInfo::Get().IsComCtl32Version6OrLater())
        style |= WS_BORDER;
    nativeWindow = BRWinCreateControlWindow(owner, params, kBRWinSubclassEdit, "EDIT",
                                            "Edit control not subclassed", style, WS_EX_CLIENTEDGE);
    width = params.bounds.right - params.bounds.left;
    height = params.bounds.bottom - params.bounds.top;
}

void BRWinEditTextImp::GetBounds(BRRect& bounds)
{
    HWND const parent = GetParent(nativeWindow);
    RECT frame{};
    if (!parent || !GetWindowRect(nativeWindow, &frame))
        return;
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&frame), 2);
    bounds = BRRect{frame.top, frame.left, frame.bottom, frame.right};
}

BRRect BRWinEditTextImp::GetBounds()
{
    BRRect bounds{0, 0, -1, -1};
    GetBounds(bounds);
    return bounds;
}

void BRWinEditTextImp::SetBounds(BRRect const& bounds)
{
    width = bounds.right - bounds.left;
    height = bounds.bottom - bounds.top;
    BRWinControlImp::SetBounds(bounds.left, bounds.top, bounds.top + std::max(height, minimumEditSide),
                               bounds.left + std::max(width, minimumEditSide));
}

void BRWinEditTextImp::SetBounds(long left, long top, long bottom, long right)
{
    SetBounds(BRRect{static_cast<std::int32_t>(top), static_cast<std::int32_t>(left),
                     static_cast<std::int32_t>(bottom), static_cast<std::int32_t>(right)});
}

void BRWinEditTextImp::ApplySize()
{
    BRWinControlImp::Resize(std::max(width, minimumEditSide), std::max(height, minimumEditSide));
}

void BRWinEditTextImp::Resize(long newWidth, long newHeight)
{
    width = newWidth;
    height = newHeight;
    ApplySize();
}

void BRWinEditTextImp::SetWidth(long newWidth)
{
    width = newWidth;
    ApplySize();
}

void BRWinEditTextImp::SetHeight(long newHeight)
{
    height = newHeight;
    ApplySize();
}

void BRWinEditTextImp::SetText(std::string const& text)
{
    settingText = 1;
    BRWinControlImp::SetText(text);
    settingText = 0;
}

void BRWinEditTextImp::SetTextColour(BRColour const& colour)
{
    hasTextColour = true;
    textColour = colour;
    InvalidateRect(nativeWindow, nullptr, FALSE);
}

bool BRWinEditTextImp::ColourEdit(HDC dc, LPARAM, HBRUSH& brush)
{
    if (!hasTextColour)
        return false;
    SetTextColor(dc, BRWColourToNative(textColour));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    brush = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    return true;
}

bool BRWinEditTextImp::FilterCharacter(char character, LPARAM)
{
    auto* edit = dynamic_cast<BREditText*>(GetAbstraction());
    if (!edit)
        return true;
    SHORT const scan = VkKeyScanA(character);
    BRKeyMapper* keys = BRSingleton<BRKeyMapper>::GetInstance();
    BRKeyCode const code = keys->Map(static_cast<unsigned long>(scan & 0xFF));
    return edit->FilterKey(std::string(1, character), code);
}

bool BRWinEditTextImp::HandleEditCommand(BRCommand const& command)
{
    struct Edit
    {
        BRCommand const& command;
        UINT message;
    };
    Edit const edits[] = {{kCutCommand, WM_CUT},
                          {kCopyCommand, WM_COPY},
                          {kPasteCommand, WM_PASTE},
                          {kDeleteCommand, WM_CLEAR}};
    for (Edit const& e : edits)
    {
        if (command == e.command)
        {
            SendMessageA(nativeWindow, e.message, 0, 0);
            return true;
        }
    }
    return false;
}

bool BRWinEditTextImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* edit = dynamic_cast<BREditText*>(GetAbstraction());
    bool const filtering = edit && edit->GetKeyFilter();
    switch (message)
    {
    case WM_COMMAND:
        if (HIWORD(wParam) != EN_CHANGE)
            break;
        // A text the program sets is no change the user made.
        if (!settingText && edit)
            edit->ValueChanged();
        return true;
    case WM_CTLCOLOREDIT:
    {
        HBRUSH brush = nullptr;
        if (!ColourEdit(reinterpret_cast<HDC>(wParam), lParam, brush))
            break;
        *result = reinterpret_cast<LRESULT>(brush);
        return true;
    }
    case WM_KEYDOWN:
    {
        if (!filtering)
            break;
        BRKeyMapper* keys = BRSingleton<BRKeyMapper>::GetInstance();
        BRKeyCode const code = keys->Map(static_cast<unsigned long>(wParam));
        if (edit->FilterKey(keys->GetStringForKey(code), code))
            return false;
        *result = 0;
        return true;
    }
    case WM_CHAR:
        // Control characters are commands (copy, paste, undo), never text: no filter decides on them.
        if (!filtering || static_cast<unsigned char>(wParam) < 0x20)
            break;
        if (FilterCharacter(static_cast<char>(wParam), lParam))
            return false;
        *result = 0;
        return true;
    case WM_SETFOCUS:
        SendMessageA(nativeWindow, EM_SETSEL, 0, -1);
        break;
    default:
        break;
    }
    return BRWinControlImp::HandleMessage(window, message, wParam, lParam, result);
}

} // namespace Brumm::details
