/*
 * Supplies what the control classes share: their font and text measurements, their style, and the
 * messages they send to their parents. Measuring goes through ControlFont, so sizes match the font
 * that a control draws with when it selects the same one. The notifications are sent
 * synchronously, so the parent has handled them by the time the helper returns.
 */
#include "emulation/win32/src/emuControls.h"

HFONT emu::ControlFont(HWND handle)
{
    {
        // The lock covers only the lookup of the window and its font, and is released before the
        // stock font is fetched.
        Guard guard(UserLock());
        WindowPtr window = FindWindowObject(handle);
        if (window && window->font)
        {
            return window->font;
        }
    }
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

DWORD emu::StyleOf(HWND handle)
{
    return DWORD(GetWindowLongA(handle, GWL_STYLE));
}

void emu::NotifyCommand(HWND control, WORD code)
{
    if (HWND parent = GetParent(control))
    {
        // The control's identifier goes in the low word and the notification code in the high
        // word.
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                     reinterpret_cast<LPARAM>(control));
    }
}

LRESULT emu::NotifyParent(HWND control, UINT code)
{
    HWND const parent = GetParent(control);
    if (!parent)
    {
        return 0;
    }
    // The header may live on the stack because SendMessageA returns only after the parent has
    // finished with it.
    NMHDR header{control, UINT_PTR(GetDlgCtrlID(control)), code};
    return SendMessageA(parent, WM_NOTIFY, WPARAM(header.idFrom), reinterpret_cast<LPARAM>(&header));
}

HBRUSH emu::ParentBrush(HWND control, UINT message, HDC dc, int fallback)
{
    HWND const parent = GetParent(control);
    LRESULT const answer = parent ? SendMessageA(parent, message, reinterpret_cast<WPARAM>(dc),
                                                 reinterpret_cast<LPARAM>(control))
                                  : 0;
    // A small answer is a system colour index plus one, the usual Win32 convention for brushes: 16
    // means index 15, COLOR_BTNFACE. Zero means no answer and selects the fallback; other values
    // are real brush handles.
    if (answer > 0 && answer <= COLOR_MENUBAR + 1)
    {
        return GetSysColorBrush(int(answer - 1));
    }
    return answer ? reinterpret_cast<HBRUSH>(answer) : GetSysColorBrush(fallback);
}

SIZE emu::TextCellOf(HWND handle)
{
    // Used when no device context or metrics can be had, so callers that divide by a height still
    // get a usable size.
    SIZE cell{8, 13};
    if (HDC dc = GetDC(handle))
    {
        HGDIOBJ const old = SelectObject(dc, ControlFont(handle));
        TEXTMETRICA metrics{};
        if (GetTextMetricsA(dc, &metrics))
        {
            cell = SIZE{metrics.tmAveCharWidth, metrics.tmHeight};
        }
        SelectObject(dc, old);
        ReleaseDC(handle, dc);
    }
    return cell;
}

int emu::TextWidthOf(HWND handle, std::string const& text)
{
    int width = 0;
    if (HDC dc = GetDC(handle))
    {
        HGDIOBJ const old = SelectObject(dc, ControlFont(handle));
        SIZE extent{};
        if (GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &extent))
        {
            width = extent.cx;
        }
        // The previous font goes back before the device context is released, so the control's font
        // does not stay selected in it.
        SelectObject(dc, old);
        ReleaseDC(handle, dc);
    }
    return width;
}
