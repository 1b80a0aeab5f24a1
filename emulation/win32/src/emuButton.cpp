/*
 * Runs the button window class from one window procedure, with a small ButtonState for each
 * window. Mouse and space bar input first mark the button as held and pressed; Release ends the
 * press, and Clicked then updates the check mark and tells the parent. Painting never happens
 * directly from input: a change invalidates the window, and WM_PAINT later draws from the state
 * and the current style. The button type is read from the style every time, so a changed style
 * counts from the next message on.
 */
#include "emulation/win32/src/emuControls.h"
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"

#include <string>

// The standard button class: push buttons, check boxes, radio buttons, group boxes and owner-drawn
// buttons, painted in the classic style.

namespace
{

struct ButtonState
{
    // The left button or the space bar is held on the button.
    bool down = false;
    // Drawn pressed: held, and the pointer still over the button.
    bool pushed = false;
    // The current press came from the space bar. Such a press takes no capture, so losing the
    // capture must not end it, while losing the focus must.
    bool spaceDown = false;
    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE. BM_SETCHECK forces other values into this
    // range, which the cycling in Clicked relies on.
    WPARAM check = BST_UNCHECKED;
};

DWORD StyleOf(HWND handle)
{
    return DWORD(GetWindowLongA(handle, GWL_STYLE));
}

// The type is a number in the low style bits, not a set of flags, so it has to be compared whole.
DWORD TypeOf(HWND handle)
{
    return StyleOf(handle) & BS_TYPEMASK;
}

bool IsCheckType(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

bool IsRadioType(DWORD type)
{
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

void Redraw(HWND handle)
{
    InvalidateRect(handle, nullptr, TRUE);
}

// Repaints only on a real change, so dragging the pointer about inside a held button does not
// invalidate it on every move.
void SetPushed(HWND handle, ButtonState& state, bool pushed)
{
    if (state.pushed != pushed)
    {
        state.pushed = pushed;
        Redraw(handle);
    }
}

// Finishes a click. Only the automatic types change their own check; for the others the parent
// decides and answers with BM_SETCHECK.
void Clicked(HWND handle, ButtonState& state)
{
    DWORD const type = TypeOf(handle);
    WPARAM const before = state.check;
    if (type == BS_AUTOCHECKBOX)
    {
        state.check = state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    }
    else if (type == BS_AUTO3STATE)
    {
        // Cycles 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
        state.check = (state.check + 1) % 3;
    }
    else if (type == BS_AUTORADIOBUTTON)
    {
        state.check = BST_CHECKED;
    }
    if (state.check != before)
    {
        Redraw(handle);
    }
    // Comes last, so a parent that asks for BM_GETCHECK in its handler gets the new value. The
    // handler may run arbitrary code, so nothing here touches the state afterwards.
    emu::NotifyCommand(handle, BN_CLICKED);
}

// Ends a press by mouse or space bar. A click needs both the caller's consent and a button that
// was still drawn pressed.
void Release(HWND handle, ButtonState& state, bool click)
{
    // Must be read before SetPushed clears it, or no press would ever count as a click.
    bool const wasPushed = state.pushed;
    state.down = false;
    state.spaceDown = false;
    SetPushed(handle, state, false);
    if (GetCapture() == handle)
    {
        // Giving up the capture sends WM_CAPTURECHANGED back to this button at once. Because down
        // is already false, that handler does nothing.
        ReleaseCapture();
    }
    if (click && wasPushed)
    {
        Clicked(handle, state);
    }
}

bool Inside(HWND handle, LPARAM lParam)
{
    RECT client{};
    GetClientRect(handle, &client);
    // The coordinates are signed 16-bit values. While the mouse is captured the pointer may be
    // left of or above the button: a low word of 0xFFFE means -2, and without the cast to short it
    // would read as 65534.
    POINT const at{short(LOWORD(lParam)), short(HIWORD(lParam))};
    return PtInRect(&client, at) != 0;
}

// Double clicks of these reach the parent as such and press nothing.
bool ReportsDoubleClicks(HWND handle)
{
    DWORD const type = TypeOf(handle);
    return type == BS_RADIOBUTTON || type == BS_OWNERDRAW || type == BS_USERBUTTON ||
           (StyleOf(handle) & BS_NOTIFY) != 0;
}

std::string TextOf(HWND handle)
{
    int const length = GetWindowTextLengthA(handle);
    // One extra byte for the terminator, cut off again below. For "OK" the buffer is 3 bytes, 2
    // are copied and the string ends up 2 long; a failed copy gives an empty string.
    std::string text(size_t(length) + 1, '\0');
    int const copied = GetWindowTextA(handle, text.data(), length + 1);
    text.resize(size_t(copied > 0 ? copied : 0));
    return text;
}

// Draws text in the colour already set on the dc when enabled. Disabled text is drawn twice for an
// engraved look: a highlight copy one pixel down and right, then the gray text over it.
void Caption(HDC dc, std::string const& text, RECT area, UINT format, bool enabled)
{
    SetBkMode(dc, TRANSPARENT);
    if (!enabled)
    {
        RECT shadow = area;
        OffsetRect(&shadow, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, text.c_str(), -1, &shadow, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawTextA(dc, text.c_str(), -1, &area, format);
}

// Finds the rectangle the text covers, for the focus ring. DT_CALCRECT measures without drawing,
// and the vertical centring is then done by hand: text 13 high in an area from 0 to 20 gives top 3
// and bottom 16.
RECT TextBox(HDC dc, std::string const& text, RECT area, UINT format)
{
    RECT box = area;
    DrawTextA(dc, text.c_str(), -1, &box, format | DT_CALCRECT);
    int const height = box.bottom - box.top;
    box.top = area.top + (area.bottom - area.top - height) / 2;
    box.bottom = box.top + height;
    return box;
}

void PaintPush(HWND handle, HDC dc, RECT client, ButtonState const& state, bool enabled, bool focus)
{
    FillRect(dc, &client, emu::ParentBrush(handle, WM_CTLCOLORBTN, dc, COLOR_BTNFACE));
    RECT face = client;
    bool const isDefault = TypeOf(handle) == BS_DEFPUSHBUTTON;
    // The black outline takes the outermost pixel, so the face shrinks by one and the edge is
    // drawn inside it.
    if (isDefault || state.pushed)
    {
        FrameRect(dc, &face, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&face, -1, -1);
    }
    if (state.pushed)
    {
        FrameRect(dc, &face, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    else
    {
        DrawEdge(dc, &face, EDGE_RAISED, BF_RECT);
    }
    RECT text = client;
    if (state.pushed)
    {
        // The caption moves with the pressed face; the focus ring below is taken from the client
        // area and stays put.
        OffsetRect(&text, 1, 1);
    }
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    Caption(dc, TextOf(handle), text, DT_SINGLELINE | DT_VCENTER | DT_CENTER, enabled);
    if (focus)
    {
        RECT ring = client;
        InflateRect(&ring, -4, -4);
        DrawFocusRect(dc, &ring);
    }
}

// Side of the square set aside for a check box or radio mark. The radio disc uses 12 of the 13
// pixels.
constexpr int markSize = 13;

void PaintCheckMark(HDC dc, RECT box, WPARAM check, bool enabled, bool pushed)
{
    FillRect(
        dc, &box,
        GetSysColorBrush(pushed || check == BST_INDETERMINATE || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
    // Leaving before the pen is created means there is nothing to restore or delete on this path.
    if (check == BST_UNCHECKED)
    {
        return;
    }
    HPEN const pen =
        CreatePen(PS_SOLID, 0,
                  GetSysColor(check == BST_INDETERMINATE || !enabled ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
    HGDIOBJ const old = SelectObject(dc, pen);
    // A tick three pixels thick: down from the left, then up to the right.
    for (int row = 0; row < 3; ++row)
    {
        // LineTo leaves out its end point. In the first row the tick starts at (3,5), turns at
        // (5,7) and its last pixel is (9,3), relative to the box.
        MoveToEx(dc, box.left + 3, box.top + 5 + row, nullptr);
        LineTo(dc, box.left + 5, box.top + 7 + row);
        LineTo(dc, box.left + 10, box.top + 2 + row);
    }
    // The pen has to leave the dc before it is deleted, since a selected pen must not be
    // destroyed.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void PaintRadioMark(HDC dc, RECT box, WPARAM check, bool enabled, bool pushed)
{
    // A ring of spans: the widths of the upper half of a 12-pixel disc.
    static int const halfWidths[] = {2, 4, 5, 5, 6, 6};
    int const cx = box.left + 6;
    COLORREF const inside = GetSysColor(pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
    COLORREF const rim = GetSysColor(COLOR_BTNSHADOW);
    for (int row = 0; row < 12; ++row)
    {
        // The lower half mirrors the upper: row 7 uses entry 11 - 7 = 4, a half width of 6, so 12
        // pixels are set. Row 0 sets 4.
        int const half = halfWidths[row < 6 ? row : 11 - row];
        int const y = box.top + row;
        for (int x = cx - half; x < cx + half; ++x)
        {
            // The rim is the first and last pixel of each span, plus the whole top and bottom
            // rows, which close the ring.
            bool const edge = x == cx - half || x == cx + half - 1 || row == 0 || row == 11;
            SetPixel(dc, x, y, edge ? rim : inside);
        }
    }
    if (check == BST_CHECKED)
    {
        // A 4 by 4 square in the middle of the disc: rows 4 to 7 of 12, and two columns on either
        // side of cx.
        RECT dot{cx - 2, box.top + 4, cx + 2, box.top + 8};
        FillRect(dc, &dot, GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW));
    }
}

void PaintMarked(HWND handle, HDC dc, RECT client, ButtonState const& state, bool enabled, bool focus)
{
    FillRect(dc, &client, emu::ParentBrush(handle, WM_CTLCOLORSTATIC, dc, COLOR_BTNFACE));
    bool const leftText = (StyleOf(handle) & BS_LEFTTEXT) != 0;
    // Centres the mark vertically: in a client area 20 high, (20 - 13) / 2 = 3, so the box runs
    // from 3 to 16.
    int const top = client.top + (client.bottom - client.top - markSize) / 2;
    RECT box{client.left, top, client.left + markSize, top + markSize};
    RECT text{client.left + markSize + 4, client.top, client.right, client.bottom};
    if (leftText)
    {
        // BS_LEFTTEXT swaps the sides but keeps the 4-pixel gap. The text is still left-aligned in
        // its area, not pushed against the mark.
        box = RECT{client.right - markSize, top, client.right, top + markSize};
        text = RECT{client.left, client.top, client.right - markSize - 4, client.bottom};
    }
    if (IsRadioType(TypeOf(handle)))
    {
        PaintRadioMark(dc, box, state.check, enabled, state.pushed);
    }
    else
    {
        PaintCheckMark(dc, box, state.check, enabled, state.pushed);
    }
    std::string const caption = TextOf(handle);
    UINT const format = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    Caption(dc, caption, text, format, enabled);
    // The ring surrounds the caption and not the whole control, so with no caption there is
    // nothing to surround.
    if (focus && !caption.empty())
    {
        RECT ring = TextBox(dc, caption, text, format);
        InflateRect(&ring, 1, 1);
        DrawFocusRect(dc, &ring);
    }
}

void PaintGroup(HWND handle, HDC dc, RECT client, bool enabled)
{
    FillRect(dc, &client, emu::ParentBrush(handle, WM_CTLCOLORSTATIC, dc, COLOR_BTNFACE));
    std::string const caption = TextOf(handle);
    SIZE extent{};
    GetTextExtentPoint32A(dc, caption.c_str(), int(caption.size()), &extent);
    RECT frame = client;
    // Lowers the top line to the middle of the caption: text 16 high moves it down by 8.
    frame.top += extent.cy / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!caption.empty())
    {
        // Filled after the frame so that it wipes out the line behind the caption. The label is 4
        // pixels wider than the text, and centring leaves about 2 free on each side.
        RECT label{client.left + 8, client.top, client.left + 8 + extent.cx + 4, client.top + extent.cy};
        FillRect(dc, &label, emu::ParentBrush(handle, WM_CTLCOLORSTATIC, dc, COLOR_BTNFACE));
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        Caption(dc, caption, label, DT_SINGLELINE | DT_CENTER, enabled);
    }
}

// An owner-drawn button is drawn by its parent.
void PaintOwnerDrawn(HWND handle, HDC dc, RECT client, ButtonState const& state, bool enabled, bool focus)
{
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = UINT(GetDlgCtrlID(handle));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState =
        (state.pushed ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    item.hwndItem = handle;
    item.hDC = dc;
    item.rcItem = client;
    // SendMessageA returns only after the parent has handled the message, so a record on the stack
    // and the dc of this paint stay valid for as long as they are needed. Without a parent nothing
    // is drawn.
    if (HWND parent = GetParent(handle))
    {
        SendMessageA(parent, WM_DRAWITEM, WPARAM(item.CtlID), reinterpret_cast<LPARAM>(&item));
    }
}

void Paint(HWND handle, ButtonState const& state)
{
    PAINTSTRUCT ps{};
    HDC const dc = BeginPaint(handle, &ps);
    if (!dc)
    {
        return;
    }
    RECT client{};
    GetClientRect(handle, &client);
    bool const enabled = IsWindowEnabled(handle) != 0;
    bool const focus = GetFocus() == handle;
    // Asks through the window's own message, which ButtonProc passes to HandleControlFont. No font
    // means the system font.
    HFONT const font = reinterpret_cast<HFONT>(SendMessageA(handle, WM_GETFONT, 0, 0));
    HGDIOBJ const oldFont = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    DWORD const type = TypeOf(handle);
    if (type == BS_OWNERDRAW)
    {
        PaintOwnerDrawn(handle, dc, client, state, enabled, focus);
    }
    else if (type == BS_GROUPBOX)
    {
        PaintGroup(handle, dc, client, enabled);
    }
    else if (IsCheckType(type) || IsRadioType(type))
    {
        PaintMarked(handle, dc, client, state, enabled, focus);
    }
    else
    {
        // Push buttons and every type not picked out above end up here.
        PaintPush(handle, dc, client, state, enabled, focus);
    }
    // The dc must get its old font back before EndPaint takes it away.
    SelectObject(dc, oldFont);
    EndPaint(handle, &ps);
}

// Tells the dialog manager how to treat the button for keyboard input. The push button answers let
// it move the default button around, and a group box poses as static text.
LRESULT DialogCode(HWND handle)
{
    DWORD const type = TypeOf(handle);
    if (type == BS_DEFPUSHBUTTON)
    {
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    }
    if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW)
    {
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    }
    if (IsRadioType(type))
    {
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    }
    if (type == BS_GROUPBOX)
    {
        return DLGC_STATIC;
    }
    return DLGC_BUTTON;
}

} // namespace

LRESULT CALLBACK emu::ButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT fontResult = 0;
    // Font messages are answered before the state is looked up, so they work without it.
    if (emu::HandleControlFont(hWnd, msg, wParam, lParam, fontResult))
    {
        return fontResult;
    }
    // This shared pointer keeps the state alive until the procedure returns, even if a parent's
    // handler destroys the window during a notification.
    std::shared_ptr<ButtonState> state = emu::ControlState<ButtonState>(hWnd);
    if (!state)
    {
        return 0;
    }
    bool const group = TypeOf(hWnd) == BS_GROUPBOX;
    switch (msg)
    {
    case WM_LBUTTONDBLCLK:
        if (ReportsDoubleClicks(hWnd))
        {
            emu::NotifyCommand(hWnd, BN_DOUBLECLICKED);
            return 0;
        }
        // Other types take the second press of a double click as an ordinary one, so fast clicking
        // gives one click per press.
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (group)
        {
            return 0;
        }
        if (GetFocus() != hWnd)
        {
            SetFocus(hWnd);
        }
        state->down = true;
        SetPushed(hWnd, *state, true);
        // With the capture, moves and the release still arrive when the pointer has left the
        // button.
        SetCapture(hWnd);
        return 0;
    case WM_MOUSEMOVE:
        if (state->down && GetCapture() == hWnd)
        {
            SetPushed(hWnd, *state, Inside(hWnd, lParam));
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->down)
        {
            Release(hWnd, *state, Inside(hWnd, lParam));
        }
        return 0;
    case WM_KEYDOWN:
        // Testing down skips the repeated key messages of a held space bar, and a space pressed
        // while the mouse already holds the button.
        if (wParam == VK_SPACE && !group && !state->down)
        {
            state->down = true;
            state->spaceDown = true;
            SetPushed(hWnd, *state, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && state->spaceDown)
        {
            Release(hWnd, *state, true);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse, so the press is dropped without a click.
        if (state->down && !state->spaceDown)
        {
            state->down = false;
            SetPushed(hWnd, *state, false);
        }
        return 0;
    case WM_SETFOCUS:
        Redraw(hWnd);
        if (StyleOf(hWnd) & BS_NOTIFY)
        {
            emu::NotifyCommand(hWnd, BN_SETFOCUS);
        }
        return 0;
    case WM_KILLFOCUS:
        if (state->spaceDown)
        {
            // The key-up will go to the window that now has the focus, so the press is ended here
            // without a click.
            Release(hWnd, *state, false);
        }
        Redraw(hWnd);
        if (StyleOf(hWnd) & BS_NOTIFY)
        {
            emu::NotifyCommand(hWnd, BN_KILLFOCUS);
        }
        return 0;
    case WM_ENABLE:
        Redraw(hWnd);
        return 0;
    case WM_SETTEXT:
    {
        // The default handler has to store the new text before the repaint reads it.
        LRESULT const done = DefWindowProcA(hWnd, msg, wParam, lParam);
        Redraw(hWnd);
        return done;
    }
    case WM_GETDLGCODE:
        return DialogCode(hWnd);
    case WM_PAINT:
        Paint(hWnd, *state);
        return 0;
    case WM_ERASEBKGND:
        // Painting covers the whole button.
        return 1;
    case BM_CLICK:
        // Replays a mouse click, focus change and notification included. The zero lParam is the
        // point (0,0), which lies inside any client area that is not empty, so Release counts it
        // as a click.
        SendMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageA(hWnd, WM_LBUTTONUP, 0, 0);
        return 0;
    case BM_GETCHECK:
        return LRESULT(state->check);
    case BM_SETCHECK:
    {
        DWORD const type = TypeOf(hWnd);
        // Indeterminate is kept for three-state types only; on a plain check box 2 becomes 1.
        // Anything above 2, such as 7, becomes 1 on every type.
        WPARAM const check = wParam == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE
                                 ? BST_CHECKED
                                 : (wParam > BST_INDETERMINATE ? BST_CHECKED : wParam);
        if (check != state->check && (IsCheckType(type) || IsRadioType(type)))
        {
            state->check = check;
            Redraw(hWnd);
        }
        else
        {
            state->check = check;
        }
        return 0;
    }
    case BM_GETSTATE:
        return LRESULT(state->check | (state->pushed ? BST_PUSHED : 0) |
                       (GetFocus() == hWnd ? BST_FOCUS : 0));
    case BM_SETSTATE:
        // Changes the look alone: down stays as it was, so no click can follow from this.
        SetPushed(hWnd, *state, wParam != 0);
        return 0;
    case BM_SETSTYLE:
    {
        // Replaces the low 16 bits, which hold the button styles, and keeps the window styles
        // above: 0x50010000 with wParam 1 becomes 0x50010001.
        DWORD const style = (StyleOf(hWnd) & ~DWORD(0xFFFF)) | (DWORD(wParam) & 0xFFFF);
        SetWindowLongA(hWnd, GWL_STYLE, LONG(style));
        if (LOWORD(lParam))
        {
            Redraw(hWnd);
        }
        return 0;
    }
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}
