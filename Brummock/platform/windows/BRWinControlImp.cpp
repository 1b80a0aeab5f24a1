#include "Brummock/platform/windows/BRWinControlImp.h"

#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRDragObject.h"
#include "Brummock/framework/BRMouseTracker.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/BRWinDragDrop.h"
#include "Brummock/platform/windows/BRWinHelpers.h"
#include "Brummock/platform/windows/BRWinSystemInfo.h"
#include "Brummock/platform/windows/BRWinWindowImp.h"
#include "Brummock/platform/windows/BRWinWindowManagerImp.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace Brumm::details
{

namespace
{

UINT const boundsFlags = SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOZORDER;

RECT ClientRectOf(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

} // namespace

BRWinControlImp::~BRWinControlImp()
{
    // Tracking for a control that goes has ended; the tracker must not reach it afterwards.
    if (BRMouseTracker* tracker = mouseTracker)
    {
        mouseTracker = nullptr;
        if (tracker->AreYouTracking())
            tracker->StopTracking();
    }
    if (ownFont)
        DeleteObject(ownFont);
    ownFont = nullptr;
    DestroyNativeControl();
    if (tooltipWindow)
        DestroyWindow(tooltipWindow);
    tooltipWindow = nullptr;
}

static BRWinNavigationManager* NavigatorOf(BRWindow* window)
{
    auto* imp = window ? dynamic_cast<BRWinWindowImp*>(window->GetImplementation()) : nullptr;
    return imp ? &imp->GetNavigator() : nullptr;
}

void BRWinControlImp::SetupNativeControl(BRWindow& owner, BRControlParams& params)
{
    CreateNativeControl(owner, params);
    if (nativeWindow)
        if (BRWinWindowManagerImp* manager = BRWinWindowManagerImp::Get())
            manager->AddControl(nativeWindow, GetAbstraction());
    if (BRWinNavigationManager* navigator = NavigatorOf(&owner))
        navigator->AddControl(GetAbstraction());
    SetDefaultFont();
}

void BRWinControlImp::DestroyNativeControl()
{
    DisableDragAndDrop();
    if (nativeWindow)
    {
        if (BRWinWindowManagerImp* manager = BRWinWindowManagerImp::Get())
            manager->RemoveControl(nativeWindow);
        DestroyWindow(nativeWindow);
        nativeWindow = nullptr;
    }
    if (BRControl* control = GetAbstraction())
        if (BRWinNavigationManager* navigator = NavigatorOf(control->GetOwningWindow()))
            navigator->RemoveControl(control);
}

void BRWinControlImp::SetMnemonicFromText(std::string const& label)
{
    mnemonic.clear();
    for (std::size_t i = 0; i + 1 < label.size(); ++i)
    {
        if (label[i] != '&')
            continue;
        if (label[i + 1] == '&')
        {
            ++i;
            continue;
        }
        mnemonic = std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(label[i + 1]))));
        break;
    }
}

bool BRWinControlImp::AreYouFocussed()
{
    return nativeWindow && GetFocus() == nativeWindow;
}

bool BRWinControlImp::AreYouEnabled()
{
    return IsWindowEnabled(nativeWindow) != 0;
}

void BRWinControlImp::Show()
{
    if (!AreYouLatentlyVisible())
        ShowWindow(nativeWindow, SW_SHOW);
}

void BRWinControlImp::Hide()
{
    if (AreYouLatentlyVisible())
        ShowWindow(nativeWindow, SW_HIDE);
}

bool BRWinControlImp::AreYouHidden()
{
    return IsWindowVisible(nativeWindow) == 0;
}

bool BRWinControlImp::AreYouLatentlyVisible()
{
    return (GetWindowLongA(nativeWindow, GWL_STYLE) & WS_VISIBLE) != 0;
}

void BRWinControlImp::Enable()
{
    EnableWindow(nativeWindow, TRUE);
}

void BRWinControlImp::Disable()
{
    EnableWindow(nativeWindow, FALSE);
}

void BRWinControlImp::RequestRedraw()
{
    InvalidateRect(nativeWindow, nullptr, FALSE);
}

void BRWinControlImp::RedrawImmediately()
{
    InvalidateRect(nativeWindow, nullptr, FALSE);
    UpdateWindow(nativeWindow);
}

void BRWinControlImp::Move(long dx, long dy)
{
    BRRect const bounds = GetBounds();
    MoveWindow(nativeWindow, int(bounds.left + dx), int(bounds.top + dy), int(bounds.right - bounds.left),
               int(bounds.bottom - bounds.top), TRUE);
}

void BRWinControlImp::MoveTo(long x, long y)
{
    RECT const client = ClientRectOf(nativeWindow);
    MoveWindow(nativeWindow, int(x), int(y), client.right, client.bottom, TRUE);
}

BRRect BRWinControlImp::GetBounds()
{
    BRRect bounds{0, 0, -1, -1};
    GetBounds(bounds);
    return bounds;
}

void BRWinControlImp::GetBounds(BRRect& bounds)
{
    HWND const parent = GetParent(nativeWindow);
    if (!parent)
        return;
    POINT origin{0, 0};
    POINT parentOrigin{0, 0};
    ClientToScreen(nativeWindow, &origin);
    ClientToScreen(parent, &parentOrigin);
    RECT const client = ClientRectOf(nativeWindow);
    bounds.left = origin.x - parentOrigin.x;
    bounds.top = origin.y - parentOrigin.y;
    bounds.right = bounds.left + client.right;
    bounds.bottom = bounds.top + client.bottom;
}

void BRWinControlImp::SetBounds(BRRect const& bounds)
{
    SetBounds(bounds.left, bounds.top, bounds.bottom, bounds.right);
}

void BRWinControlImp::SetBounds(long left, long top, long bottom, long right)
{
    SetWindowPos(nativeWindow, HWND_NOTOPMOST, int(left), int(top), int(right - left), int(bottom - top),
                 boundsFlags);
}

void BRWinControlImp::Resize(long width, long height)
{
    SetWindowPos(nativeWindow, HWND_NOTOPMOST, 0, 0, int(width), int(height), boundsFlags | SWP_NOMOVE);
}

long BRWinControlImp::GetWidth()
{
    return ClientRectOf(nativeWindow).right;
}

void BRWinControlImp::SetWidth(long width)
{
    Resize(width, GetHeight());
}

long BRWinControlImp::GetHeight()
{
    return ClientRectOf(nativeWindow).bottom;
}

void BRWinControlImp::SetHeight(long height)
{
    Resize(GetWidth(), height);
}

bool BRWinControlImp::GetBestSize(BRPoint& size)
{
    return BRWinSystemInfo::Get().AreVisualThemesActive() ? GetThemedBestSize(size)
                                                          : GetClassicBestSize(size);
}

void BRWinControlImp::GetText(std::string& text)
{
    text.clear();
    LRESULT const length = SendMessageA(nativeWindow, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0)
        return;
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    LRESULT const copied = SendMessageA(nativeWindow, WM_GETTEXT, WPARAM(buffer.size()),
                                        reinterpret_cast<LPARAM>(buffer.data()));
    text.assign(buffer.data(),
                static_cast<std::size_t>(std::max<LRESULT>(0, std::min<LRESULT>(copied, length))));
}

void BRWinControlImp::SetText(std::string const& text)
{
    SendMessageA(nativeWindow, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void BRWinControlImp::SetAcceptsFocus(unsigned char const& accepts)
{
    LONG style = GetWindowLongA(nativeWindow, GWL_STYLE);
    style = accepts == 1 ? (style | WS_TABSTOP) : (style & ~LONG(WS_TABSTOP));
    SetWindowLongA(nativeWindow, GWL_STYLE, style);
}

void BRWinControlImp::SetDefaultFont()
{
    auto const font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    SendMessageA(nativeWindow, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void BRWinControlImp::SetFontType(BRControlFontType type)
{
    if (ownFont)
        DeleteObject(ownFont);
    ownFont = nullptr;
    auto const stock = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    if (!stock)
        return;
    HFONT font = stock;
    if (type != 1)
    {
        LOGFONTA description{};
        if (GetObjectA(stock, sizeof(description), &description) == 0)
            return;
        if (type == 2 || type == 4)
            description.lfWeight = FW_BOLD;
        ownFont = CreateFontIndirectA(&description);
        font = ownFont;
    }
    SendMessageA(nativeWindow, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void BRWinControlImp::SetFontAlignment(unsigned long alignment)
{
    if (alignment != 2 && alignment != 3)
        return;
    std::string text;
    GetText(text);
    // The old alignment goes: right after centred is right, not both.
    LONG const style = (GetWindowLongA(nativeWindow, GWL_STYLE) & ~LONG(3)) | (alignment == 2 ? 1 : 2);
    SetWindowLongA(nativeWindow, GWL_STYLE, style);
    SetText(text);
}

void BRWinControlImp::SetKeyboardFocus()
{
    SetFocus(nativeWindow);
}

void BRWinControlImp::ClearKeyboardFocus()
{
    SetFocus(nullptr);
}

void BRWinControlImp::EnableDragAndDrop(unsigned char on)
{
    if ((on != 0) == (dragEnabled != 0))
        return;
    if (on && nativeWindow)
    {
        dragEnabled = 1;
        dropSource = new BRWinCOMDropSource;
        dropTarget = new BRWinCOMDropTarget(this, nativeWindow);
        HRESULT const registered = RegisterDragDrop(nativeWindow, dropTarget);
        if (registered == S_OK || registered == DRAGDROP_E_ALREADYREGISTERED)
            return;
    }
    DisableDragAndDrop();
}

void BRWinControlImp::DisableDragAndDrop()
{
    if (nativeWindow && dropTarget)
        RevokeDragDrop(nativeWindow);
    if (dropSource)
        dropSource->Release();
    if (dropTarget)
        dropTarget->Release();
    dropSource = nullptr;
    dropTarget = nullptr;
    dragEnabled = 0;
}

bool BRWinControlImp::HasDragMoved(LPARAM point) const
{
    long const dx = long(static_cast<short>(LOWORD(point))) - pressPoint.x;
    long const dy = long(static_cast<short>(HIWORD(point))) - pressPoint.y;
    return std::labs(dx) > 10 || std::labs(dy) > 10;
}

void BRWinControlImp::BeginDrag()
{
    BRControl* control = GetAbstraction();
    if (!dragEnabled || !dropSource || !control)
        return;
    BRDragStartInfo start;
    start.platformEvent = dropSource;
    control->DragShouldStart(start);
}

void BRWinControlImp::BringToFront()
{
    BringWindowToTop(nativeWindow);
}

void BRWinControlImp::SetContainer(BRWindow* window)
{
    SetParent(nativeWindow, BRWNativeWindowOf(window));
}

void BRWinControlImp::SetContainer(BRControl* container)
{
    SetParent(nativeWindow, container ? static_cast<HWND>(container->GetNativeControl()) : nullptr);
}

void BRWinControlImp::DragEntered(BRDragDropEvent& event)
{
    if (BRControl* control = GetAbstraction())
        control->DragEntered(event);
}

void BRWinControlImp::DragWithin(BRDragDropEvent& event)
{
    if (BRControl* control = GetAbstraction())
        control->DragWithin(event);
}

void BRWinControlImp::DragExited(BRDragDropEvent& event)
{
    if (BRControl* control = GetAbstraction())
        control->DragExited(event);
}

void BRWinControlImp::DragDropped(BRDragDropEvent& event)
{
    if (BRControl* control = GetAbstraction())
        control->DragDropped(event);
}

bool BRWinControlImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    RelayToTooltip(window, message, wParam, lParam);
    if (message == WM_LBUTTONDOWN)
    {
        leftButtonDown = 1;
        pressPoint = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    }
    else if (message == WM_LBUTTONUP)
        leftButtonDown = 0;
    else if (message == WM_MOUSEMOVE && dragEnabled && leftButtonDown && HasDragMoved(lParam))
    {
        leftButtonDown = 0;
        BeginDrag();
    }
    if (message == WM_NOTIFY && lParam)
    {
        if (reinterpret_cast<NMHDR const*>(lParam)->code == 0)
        {
            if (BRControl* control = GetAbstraction())
                control->Action();
            return true;
        }
        return AnswerTooltip(window, message, wParam, lParam, result);
    }
    return false;
}

} // namespace Brumm::details
