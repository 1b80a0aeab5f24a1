/*
 * Shows tooltips in native tooltip controls, in two ways. A framework tooltip gets a new native
 * control for each display, and the manager maps that control's handle to the tooltip so that a
 * TTN_GETDISPINFOA request can be answered with its text. The request is sent to the owner's
 * window, so it reaches the manager through that window's message handling; AnswerTooltip is the
 * route for controls. A control's own tooltip instead keeps a single native control, has its text
 * pushed into it, and learns about the mouse from relayed messages.
 */
#include "Brummock/platform/windows/BRWinTooltipImp.h"

#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRTooltip.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/BRWinControlImp.h"
#include "Brummock/platform/windows/BRWinHelpers.h"

#include <commctrl.h>

#include <vector>

namespace Brumm::details
{

namespace
{

std::uintptr_t Key(HWND native)
{
    return reinterpret_cast<std::uintptr_t>(native);
}

HWND NativeOf(BRTooltip* tooltip)
{
    auto* imp = tooltip ? dynamic_cast<BRWinTooltipImp*>(tooltip->GetImplementation()) : nullptr;
    return imp ? imp->GetNativeControl() : nullptr;
}

struct Registration
{
    // Runs during static initialisation, so the manager singleton has its instance function before
    // ordinary code asks for it. func is static so that the address handed over stays valid after
    // the constructor returns.
    Registration()
    {
        static BRSingletonInstanceFunc<BRWinTooltipManager> func;
        BRSingleton<BRWinTooltipManager>::SetInstanceFunc(&func);
    }
} const registration;

} // namespace

BRWinTooltipImp::~BRWinTooltipImp()
{
    DestroyNativeControl();
}

void BRWinTooltipImp::DestroyNativeControl()
{
    if (!tooltipWindow)
        return;
    // RemoveTooltip finds its map key by asking this object for its native handle, so the entry
    // has to go before tooltipWindow is cleared.
    BRSingleton<BRWinTooltipManager>::GetInstance()->RemoveTooltip(GetAbstraction());
    DestroyWindow(tooltipWindow);
    tooltipWindow = nullptr;
}

void BRWinTooltipImp::Display(BRWindow& window)
{
    if (HWND native = static_cast<HWND>(window.GetNativeWindow()))
        AttachToOwner(native);
}

void BRWinTooltipImp::Display(BRControl& control)
{
    if (HWND native = static_cast<HWND>(control.GetNativeControl()))
        AttachToOwner(native);
}

void BRWinTooltipImp::Hide()
{
    SendMessageA(tooltipWindow, TTM_ACTIVATE, 0, 0);
}

void BRWinTooltipImp::AttachToOwner(HWND owner)
{
    BRTooltip* tooltip = GetAbstraction();
    if (!owner || !tooltip)
        return;
    TOOLINFOA tool{};
    tool.cbSize = sizeof(tool);
    // With TTF_SUBCLASS the control watches the owner's mouse messages itself, so nothing has to
    // be relayed to it.
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(owner);
    BRWRectToNative(tooltip->GetHotRect(), tool.rect);
    tool.lpszText = LPSTR_TEXTCALLBACKA;
    // Comes after the early return, so a call without an owner leaves an earlier control in place.
    DestroyNativeControl();
    tooltipWindow =
        CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
    if (!tooltipWindow)
        return;
    // AddTooltip reads the handle back from this object, so tooltipWindow must be set by now.
    // Registering before the tool is added lets the first text request find its tooltip.
    BRSingleton<BRWinTooltipManager>::GetInstance()->AddTooltip(tooltip);
    SetWindowPos(tooltipWindow, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    SendMessageA(tooltipWindow, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(tooltipWindow, TTM_ACTIVATE, 1, 0);
}

void BRWinTooltipManager::AddTooltip(BRTooltip* tooltip)
{
    if (HWND native = NativeOf(tooltip))
        tooltips[Key(native)] = tooltip;
}

void BRWinTooltipManager::RemoveTooltip(BRTooltip* tooltip)
{
    if (HWND native = NativeOf(tooltip))
        tooltips.erase(Key(native));
}

bool BRWinTooltipManager::IsTooltipControl(HWND native) const
{
    return tooltips.count(Key(native)) != 0;
}

BRTooltip* BRWinTooltipManager::FindTooltip(HWND native) const
{
    auto const found = tooltips.find(Key(native));
    return found == tooltips.end() ? nullptr : found->second;
}

bool BRWinTooltipManager::HandleNotify(HWND, UINT message, WPARAM, NMHDR* header, LRESULT&)
{
    if (message != WM_NOTIFY || !header || header->code != TTN_GETDISPINFOA)
        return false;
    BRTooltip* tooltip = FindTooltip(header->hwndFrom);
    if (!tooltip)
        return false;
    // Setting a maximum width also turns on multi-line display: text wraps at 300 pixels.
    SendMessageA(header->hwndFrom, TTM_SETMAXTIPWIDTH, 0, 300);
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
    // The tooltip keeps the text; the control copies it as it draws.
    info->lpszText = const_cast<char*>(tooltip->GetText().c_str());
    // A null instance marks lpszText as a string pointer, not a string resource.
    info->hinst = nullptr;
    return true;
}

void BRWinControlImp::SetTooltip(std::string const& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    TOOLINFOA tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = nativeWindow;
    tool.uId = reinterpret_cast<UINT_PTR>(nativeWindow);
    tool.lpszText = buffer.data();
    // hwnd and uId identify the tool, and both are filled in the same way on every call, so a
    // later call finds the tool added by the first and replaces its text.
    if (tooltipWindow)
    {
        SendMessageA(tooltipWindow, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
        return;
    }
    tooltipWindow =
        CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nativeWindow, nullptr, nullptr, nullptr);
    if (!tooltipWindow)
        return;
    SetWindowPos(tooltipWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    SendMessageA(tooltipWindow, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(tooltipWindow, TTM_ACTIVATE, TRUE, 0);
}

void BRWinControlImp::RelayToTooltip(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Lets through moves and the presses and releases of the left, right and middle buttons; the
    // two double clicks inside that range are left out.
    if (!tooltipWindow || message < WM_MOUSEMOVE || message > WM_MBUTTONUP || message == WM_LBUTTONDBLCLK ||
        message == WM_RBUTTONDBLCLK)
        return;
    DWORD const position = GetMessagePos();
    // The packed position holds signed 16-bit screen coordinates. The casts to short keep places
    // left of or above the primary monitor negative: 0xFFF6 becomes -10, not 65526.
    MSG relayed{window,
                message,
                wParam,
                lParam,
                DWORD(GetMessageTime()),
                POINT{short(LOWORD(position)), short(HIWORD(position))}};
    SendMessageA(tooltipWindow, TTM_ACTIVATE, TRUE, 0);
    if (!IsWindowVisible(tooltipWindow))
        SendMessageA(tooltipWindow, TTM_POPUP, 0, 0);
    SendMessageA(tooltipWindow, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

bool BRWinControlImp::AnswerTooltip(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    BRWinTooltipManager* tooltips = BRSingleton<BRWinTooltipManager>::GetInstance();
    // The checks run from left to right, so the header is read and the result dereferenced only
    // once both are known to be non-null.
    return header && result && tooltips->IsTooltipControl(header->hwndFrom) &&
           tooltips->HandleNotify(window, message, wParam, header, *result);
}

} // namespace Brumm::details
