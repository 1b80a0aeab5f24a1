#include "Brummock/platform/windows/BRWinPushButtonImp.h"

#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRControlParams.h"
#include "Brummock/platform/windows/BRWinWindowImp.h"

namespace Brumm::details
{

HWND BRWinCreateControlWindow(BRWindow& owner, BRControlParams const& params, BRWinSubclass row,
                              char const* standardClass, char const* debugMessage, DWORD style, DWORD exStyle)
{
    HWND const parent = BRWNativeWindowOf(&owner);
    if (!parent)
        return nullptr;
    style |= WS_CHILD | WS_CLIPSIBLINGS;
    if (params.visible == 1)
        style |= WS_VISIBLE;
    BRWinControlSubclassManager* subclasses = BRSingleton<BRWinControlSubclassManager>::GetInstance();
    char const* className = standardClass;
    if (subclasses->IsRegistered(row))
        className = subclasses->GetFrameworkClassName(row);
    else
        BRPrintDebugMessage(debugMessage, "");
    BRRect const& b = params.bounds;
    return CreateWindowExA(exStyle, className, params.text.c_str(), style, int(b.left), int(b.top),
                           int(b.right - b.left), int(b.bottom - b.top), parent, nullptr, nullptr, nullptr);
}

void BRWinOwnerDrawnButtonImp::FakeClick()
{
    SetFocus(nativeWindow);
    SendMessageA(nativeWindow, BM_CLICK, 0, 0);
}

void BRWinOwnerDrawnButtonImp::CreateOwnerDrawnButton(BRWindow& owner, BRControlParams& params, DWORD style,
                                                      char const* debugMessage)
{
    nativeWindow = BRWinCreateControlWindow(owner, params, kBRWinSubclassButton, "BUTTON", debugMessage,
                                            style | WS_TABSTOP | BS_OWNERDRAW);
    CreatePainter();
    SetMnemonicFromText(params.text);
}

bool BRWinOwnerDrawnButtonImp::HandleFaceMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                 LRESULT* result)
{
    BRControl* control = GetAbstraction();
    switch (message)
    {
    case WM_DRAWITEM:
    case WM_THEMECHANGED:
        return painter.HandleMessage(control, message, lParam, result);
    case WM_ERASEBKGND:
        // The standard procedure erases once; after that the painter covers the whole button.
        if (firstErase)
        {
            firstErase = 0;
            return BRWinControlImp::HandleMessage(window, message, wParam, lParam, result);
        }
        *result = 1;
        return true;
    case WM_MOUSEMOVE:
        if (!mouseOver)
        {
            mouseOver = 1;
            // The leave that clears the flag again.
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, 0};
            TrackMouseEvent(&track);
            if (control)
                control->RequestRedraw();
        }
        return BRWinControlImp::HandleMessage(window, message, wParam, lParam, result);
    case WM_MOUSELEAVE:
        mouseOver = 0;
        if (control)
            control->RequestRedraw();
        return BRWinControlImp::HandleMessage(window, message, wParam, lParam, result);
    default:
        return BRWinControlImp::HandleMessage(window, message, wParam, lParam, result);
    }
}

void BRWinPushButtonImp::SetImage(BRBitmap const& newImage)
{
    image = newImage;
    RequestRedraw();
}

void BRWinPushButtonImp::CreateNativeControl(BRWindow& owner, BRControlParams& params)
{
    CreateOwnerDrawnButton(owner, params, WS_CLIPCHILDREN, "Push button control not subclassed");
}

bool BRWinPushButtonImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT* result)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
    {
        if (BRControl* control = GetAbstraction())
            control->Action();
        return true;
    }
    return HandleFaceMessage(window, message, wParam, lParam, result);
}

} // namespace Brumm::details
