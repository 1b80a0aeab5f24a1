/*
 * Draws the static control and answers its text, icon and click messages. Handle changes the state
 * and invalidates the window, and Paint later chooses the drawing from the SS_ type bits. Etched
 * lines and filled rectangles finish early; icons and text first get a background brush from the
 * parent.
 */
#include "emulation/win32/src/emuControls.h"

// The static control: a line of text, an icon, a filled rectangle or an
// etched line. With SS_NOTIFY it tells its parent of clicks.

namespace
{

struct StaticState
{
    // Only the handle is kept. The control does not destroy the icon, which stays the program's to
    // free.
    HICON icon = nullptr;
};

// Builds the DrawTextA flags from the style. Types without a case of their own, plain left text
// among them, wrap at words.
UINT TextFormat(DWORD style)
{
    UINT format = DT_EXPANDTABS;
    switch (style & SS_TYPEMASK)
    {
    case SS_CENTER:
        format |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        format |= DT_SINGLELINE;
        break;
    default:
        format |= DT_WORDBREAK;
        break;
    }
    if (style & SS_NOPREFIX)
    {
        format |= DT_NOPREFIX;
    }
    // Has to follow the switch, because it takes back the word break set there: DT_VCENTER works
    // only together with DT_SINGLELINE.
    if (style & SS_CENTERIMAGE)
    {
        format = (format & ~UINT(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
    }
    return format;
}

void DrawIconAt(HDC dc, HICON icon)
{
    ICONINFO info{};
    // GetIconInfo makes new bitmaps on each call, so both must be deleted here or every paint
    // would leak them.
    if (!icon || !GetIconInfo(icon, &info))
    {
        return;
    }
    if (info.hbmColor)
    {
        BITMAP bitmap{};
        GetObjectA(info.hbmColor, sizeof(bitmap), &bitmap);
        HDC const memory = CreateCompatibleDC(dc);
        HGDIOBJ const old = SelectObject(memory, info.hbmColor);
        BitBlt(dc, 0, 0, bitmap.bmWidth, bitmap.bmHeight, memory, 0, 0, SRCCOPY);
        // The bitmap has to be out of the memory DC before it can be deleted.
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(info.hbmColor);
    }
    if (info.hbmMask)
    {
        DeleteObject(info.hbmMask);
    }
}

void Paint(HWND hWnd, HDC dc, StaticState const& state)
{
    DWORD const style = emu::StyleOf(hWnd);
    RECT client{};
    GetClientRect(hWnd, &client);
    DWORD const type = style & SS_TYPEMASK;
    switch (type)
    {
    case SS_ETCHEDHORZ:
        DrawEdge(dc, &client, EDGE_ETCHED, BF_TOP);
        return;
    case SS_ETCHEDVERT:
        DrawEdge(dc, &client, EDGE_ETCHED, BF_LEFT);
        return;
    case SS_ETCHEDFRAME:
        DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT);
        return;
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
    {
        int const colour = type == SS_BLACKRECT  ? COLOR_3DDKSHADOW
                           : type == SS_GRAYRECT ? COLOR_BTNSHADOW
                                                 : COLOR_BTNHIGHLIGHT;
        FillRect(dc, &client, GetSysColorBrush(colour));
        return;
    }
    default:
        break;
    }
    // These defaults are set before the parent is asked, so that its WM_CTLCOLORSTATIC handling
    // can replace them.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    HBRUSH const brush = emu::ParentBrush(hWnd, WM_CTLCOLORSTATIC, dc);
    FillRect(dc, &client, brush);
    if (type == SS_ICON)
    {
        DrawIconAt(dc, state.icon);
        return;
    }
    // Comes after the parent's answer, so disabled text is grey whatever colour the parent chose.
    if (!IsWindowEnabled(hWnd))
    {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    char buffer[1024] = {};
    // Text beyond 1023 characters is not drawn, as the buffer also holds the terminator.
    int const length = GetWindowTextA(hWnd, buffer, int(sizeof(buffer)));
    HGDIOBJ const old = SelectObject(dc, emu::ControlFont(hWnd));
    DrawTextA(dc, buffer, length, &client, TextFormat(style));
    // The caller's DC gets its own font back.
    SelectObject(dc, old);
}

// Returns the previous icon, which lets the program free it once the control has stopped using it.
HICON SwapIcon(HWND hWnd, StaticState& state, HICON icon)
{
    HICON const old = state.icon;
    state.icon = icon;
    InvalidateRect(hWnd, nullptr, TRUE);
    return old;
}

LRESULT Handle(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, std::shared_ptr<StaticState> const& state)
{
    using namespace emu;
    bool const notify = (StyleOf(hWnd) & SS_NOTIFY) != 0;
    switch (msg)
    {
    case WM_SETTEXT:
    {
        // The default procedure stores the text first, so the repaint shows the new one.
        LRESULT const result = DefWindowProcA(hWnd, msg, wParam, lParam);
        InvalidateRect(hWnd, nullptr, TRUE);
        return result;
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_LBUTTONDOWN:
        // The click is used up either way; the style only decides whether the parent hears of it.
        if (notify)
        {
            NotifyCommand(hWnd, STN_CLICKED);
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        if (notify)
        {
            NotifyCommand(hWnd, STN_DBLCLK);
        }
        return 0;
    case WM_ENABLE:
        if (notify)
        {
            NotifyCommand(hWnd, wParam ? STN_ENABLE : STN_DISABLE);
        }
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case STM_SETICON:
        return reinterpret_cast<LRESULT>(SwapIcon(hWnd, *state, reinterpret_cast<HICON>(wParam)));
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(state->icon);
    case STM_SETIMAGE:
        // The icon arrives in lParam here but in wParam for STM_SETICON. Other image kinds change
        // nothing and return 0.
        return wParam == IMAGE_ICON
                   ? reinterpret_cast<LRESULT>(SwapIcon(hWnd, *state, reinterpret_cast<HICON>(lParam)))
                   : 0;
    case STM_GETIMAGE:
        return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(state->icon) : 0;
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

} // namespace

LRESULT CALLBACK emu::StaticProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return RunControl<StaticState>(hWnd, msg, wParam, lParam, Paint, Handle);
}
