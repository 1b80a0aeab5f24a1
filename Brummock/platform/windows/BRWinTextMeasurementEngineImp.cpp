/*
 * Measures text by letting DrawTextA calculate, without drawing, in a memory device context that
 * holds the control's font. It needs a control whose native window already exists; otherwise it
 * returns false.
 */
#include "Brummock/platform/windows/BRWinTextMeasurementEngineImp.h"

#include "Brummock/framework/BRControl.h"

#include <windows.h>

#include <climits>

namespace Brumm::details
{

bool BRWinTextMeasurementEngineImp::MeasureText(BRControl* control, std::string& text, long const& wrapWidth,
                                                BRTextMeasurementFlags&, BRPoint& size)
{
    if (!control)
        return false;
    HWND const window = static_cast<HWND>(control->GetNativeControl());
    HDC const dc = window ? GetDC(window) : nullptr;
    if (!dc)
        return false;
    HDC const memory = CreateCompatibleDC(dc);
    ReleaseDC(window, dc);
    if (!memory)
        return false;
    // The font the control draws with, so the size fits what it shows.
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(window, WM_GETFONT, 0, 0));
    // A window that was never given a font answers null.
    if (!font)
        font = GetStockObject(ANSI_VAR_FONT);
    SelectObject(memory, font);
    // DT_CALCRECT ignores the starting height of 10 and sets the bottom to the height needed.
    RECT r{0, 0, wrapWidth == 0 ? INT_MAX : LONG(wrapWidth), 10};
    bool const measured =
        DrawTextA(memory, text.c_str(), -1, &r, DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK) != 0;
    // On failure size keeps the caller's value.
    if (measured)
        size = BRPoint(r.right, r.bottom);
    DeleteDC(memory);
    return measured;
}

} // namespace Brumm::details
