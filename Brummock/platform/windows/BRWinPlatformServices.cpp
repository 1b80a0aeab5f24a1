#include "Brummock/platform/windows/BRWinPlatformServices.h"

#include "Brummock/framework/BRControl.h"
#include "Brummock/platform/windows/BRWinHelpers.h"
#include "Brummock/platform/windows/BRWinOpenGLCanvasImp.h"
#include "Brummock/platform/windows/BRWinWindowImp.h"

#include <windows.h>

namespace Brumm::details
{

namespace
{

HWND NativeOf(BRControl* control)
{
    return control ? static_cast<HWND>(control->GetNativeControl()) : nullptr;
}

} // namespace

void BRWinPlatformServices::Beep()
{
    MessageBeep(0xFFFFFFFF);
}

void BRWinPlatformServices::OpenURLInBrowser(std::string const& address)
{
    BRWOpenURLInBrowser(address);
}

// Without a native window there is nothing to convert through: the point stays.
BRPoint BRWinPlatformServices::ControlPointToGlobal(BRControl* control, BRPoint const& point)
{
    HWND const native = NativeOf(control);
    return native ? BRWPointLocalToGlobal(native, point) : point;
}

BRPoint BRWinPlatformServices::WindowPointToGlobal(BRWindow* window, BRPoint const& point)
{
    HWND const native = BRWNativeWindowOf(window);
    return native ? BRWPointLocalToGlobal(native, point) : point;
}

BRPoint BRWinPlatformServices::GlobalPointToControl(BRControl* control, BRPoint const& point)
{
    HWND const native = NativeOf(control);
    return native ? BRWPointGlobalToLocal(native, point) : point;
}

BROpenGLCanvasFocusPainter* BRWinPlatformServices::CreateFocusPainter()
{
    return new BRWinOpenGLCanvasFocusPainter;
}

} // namespace Brumm::details
