#include "Brummock/platform/windows/BRWinPushButtonImp.h"

#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRControlParams.h"
#include "Brummock/platform/windows/BRWinControlSubclassManager.h"
#include "Brummock/platform/windows/BRWinWindowImp.h"

namespace Brumm::details
{

void BRWinPushButtonImp::FakeClick()
{
    SetFocus(nativeWindow);
    SendMessageA(nativeWindow, BM_CLICK, 0, 0);
}

void BRWinPushButtonImp::CreateNativeControl(BRWindow& owner, BRControlParams& params)
{
    HWND const parent = BRWNativeWindowOf(&owner);
    if (!parent)
        return;
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP | BS_OWNERDRAW;
    if (params.visible == 1)
        style |= WS_VISIBLE;
    BRWinControlSubclassManager* subclasses = BRSingleton<BRWinControlSubclassManager>::GetInstance();
    char const* className = "BUTTON";
    if (subclasses->IsRegistered(kBRWinSubclassButton))
        className = subclasses->GetFrameworkClassName(kBRWinSubclassButton);
    else
        BRPrintDebugMessage("Push button control not subclassed", "");
    BRRect const& b = params.bounds;
    nativeWindow = CreateWindowExA(0, className, params.text.c_str(), style, b.left, b.top, b.right - b.left,
                                   b.bottom - b.top, parent, nullptr, nullptr, nullptr);
    SetMnemonicFromText(params.text);
    CreatePainter();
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
    if (painter.HandleMessage(GetAbstraction(), message, lParam, result))
        return true;
    return BRWinControlImp::HandleMessage(window, message, wParam, lParam, result);
}

} // namespace Brumm::details
