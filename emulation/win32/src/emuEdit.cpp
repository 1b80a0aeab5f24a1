/*
 * Runs a single-line edit control: EditProc fetches the window's EditState and turns each message
 * into a change of text, selection or painted image. After creation, text changes come through
 * Replace, Undo or WM_SETTEXT, and all three end in Changed, which scrolls, stores the window
 * text, repaints and notifies the parent. Moves of the selection go through Select, which clamps
 * them to the text. Offsets count bytes and are shared by the real text and the string Shown
 * returns, because both have the same length. Clipboard and undo keys are sent back to the window
 * as messages, so they run the same code as a request from a program.
 */
#include "emulation/win32/src/emuControls.h"
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

// The standard single-line edit: text with a selection (anchor and caret), typing, the caret keys,
// mouse selection, one level of undo, the clipboard commands and EN_CHANGE after every change of
// the text, painted in the classic style and scrolled so that the caret stays in view.

namespace
{

// Bytes the text may hold until EM_LIMITTEXT sets another limit. Only Replace enforces it;
// WM_SETTEXT may store more.
constexpr size_t defaultLimit = 32767;
// Pixels kept free on each side of the text, which is why width calculations subtract it twice.
constexpr int margin = 1;

// Between messages anchor, caret and scroll must not exceed text.size(), since they are used
// directly as indexes and string offsets.
struct EditState
{
    std::string text;
    // The selection runs from the anchor to the caret, in either order.
    size_t anchor = 0;
    size_t caret = 0;
    // The first character shown.
    size_t scroll = 0;
    size_t limit = defaultLimit;
    // Set by Replace and Undo, cleared by WM_SETTEXT, and readable and writable by the program
    // through EM_GETMODIFY and EM_SETMODIFY.
    bool modified = false;
    // True from a single click until the button is released or the capture is lost; mouse moves
    // extend the selection only meanwhile.
    bool selecting = false;
    // While this is false, the three undo fields below hold nothing usable.
    bool canUndo = false;
    // Text and selection as they were before the last undoable edit or, after an Undo, as they
    // were before that Undo.
    std::string undoText;
    size_t undoAnchor = 0;
    size_t undoCaret = 0;
};

// Read from the window each time, because EM_SETREADONLY changes the style while the control
// lives.
DWORD StyleOf(HWND handle)
{
    return DWORD(GetWindowLongA(handle, GWL_STYLE));
}

size_t SelStart(EditState const& s)
{
    return std::min(s.anchor, s.caret);
}

size_t SelEnd(EditState const& s)
{
    return std::max(s.anchor, s.caret);
}

// What the window shows: asterisks for a password.
std::string Shown(HWND handle, EditState const& s)
{
    // One asterisk per byte keeps offsets valid in both strings. Measuring has to use this string
    // too, as an asterisk's width differs from that of the hidden character.
    if (StyleOf(handle) & ES_PASSWORD)
    {
        return std::string(s.text.size(), '*');
    }
    return s.text;
}

HFONT FontOf(HWND handle)
{
    // A null reply to WM_GETFONT means that the control uses the system font.
    auto const font = reinterpret_cast<HFONT>(SendMessageA(handle, WM_GETFONT, 0, 0));
    return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// Width in pixels of the characters from "from" up to "to", in the font selected into the DC. An
// empty or reversed range gives 0.
int Extent(HDC dc, std::string const& text, size_t from, size_t to)
{
    SIZE size{};
    if (to > from)
    {
        GetTextExtentPoint32A(dc, text.c_str() + from, int(to - from), &size);
    }
    return size.cx;
}

// Holds the window's DC with the control's font selected for the length of a scope, so that
// measured widths match what Paint draws. Copying is deleted because a copy would release the same
// DC twice.
struct MeasuringDc
{
    explicit MeasuringDc(HWND window) : window(window), dc(GetDC(window))
    {
        old = SelectObject(dc, FontOf(window));
    }
    ~MeasuringDc()
    {
        // The old font goes back first, since the DC may not be used after its release.
        SelectObject(dc, old);
        ReleaseDC(window, dc);
    }
    MeasuringDc(MeasuringDc const&) = delete;
    MeasuringDc& operator=(MeasuringDc const&) = delete;

    HWND window;
    HDC dc;
    HGDIOBJ old = nullptr;
};

int ClientWidth(HWND handle)
{
    RECT client{};
    GetClientRect(handle, &client);
    return client.right - client.left;
}

// Scrolls no further than needed: left straight to the caret, or right one character at a time
// until the caret fits. With a client width of 100 the room is 97; with characters 10 wide, scroll
// 0 and caret 12, the widths 120, 110 and 100 are too large and 90 fits, so scroll ends at 3.
void KeepCaretInView(HWND handle, EditState& s)
{
    if (s.caret < s.scroll)
    {
        s.scroll = s.caret;
        return;
    }
    MeasuringDc measure(handle);
    std::string const shown = Shown(handle, s);
    // The extra pixel is for the caret bar that Paint draws after the text. The lower bound of 1
    // covers a window that has no useful width yet.
    int const room = std::max(1, ClientWidth(handle) - 2 * margin - 1);
    // Ends at the latest when scroll reaches the caret, where the extent is 0.
    while (s.scroll < s.caret && Extent(measure.dc, shown, s.scroll, s.caret) > room)
    {
        ++s.scroll;
    }
    s.scroll = std::min(s.scroll, s.text.size());
}

// Call this once text, anchor and caret all have their new values. Scroll is clamped first because
// the text may have become shorter. The text goes straight to DefWindowProcA, since sending
// WM_SETTEXT would re-enter EditProc and reset the selection and undo. The notifications come
// last, so a parent that reads the text while handling them gets the new one.
void Changed(HWND handle, EditState& s)
{
    s.scroll = std::min(s.scroll, s.text.size());
    KeepCaretInView(handle, s);
    // The window text follows, so that WM_GETTEXT and the window tree show it.
    DefWindowProcA(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.text.c_str()));
    InvalidateRect(handle, nullptr, TRUE);
    emu::NotifyCommand(handle, EN_UPDATE);
    emu::NotifyCommand(handle, EN_CHANGE);
}

// Offsets past the end are clamped, so callers may pass any size. An unchanged selection returns
// early and costs no repaint.
void Select(HWND handle, EditState& s, size_t anchor, size_t caret)
{
    anchor = std::min(anchor, s.text.size());
    caret = std::min(caret, s.text.size());
    if (anchor == s.anchor && caret == s.caret)
    {
        return;
    }
    s.anchor = anchor;
    s.caret = caret;
    KeepCaretInView(handle, s);
    InvalidateRect(handle, nullptr, TRUE);
}

// Replaces the selection; the inserted text is cut to the limit. False when nothing changed.
bool Replace(HWND handle, EditState& s, std::string inserted, bool undoable)
{
    // Case conversion works byte by byte and so keeps the length; the limit check below is not
    // affected by it.
    DWORD const style = StyleOf(handle);
    if (style & ES_UPPERCASE)
    {
        // The cast to unsigned char is needed because toupper and tolower are undefined for
        // negative values, which a plain char above 0x7F may have.
        std::transform(inserted.begin(), inserted.end(), inserted.begin(),
                       [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); });
    }
    else if (style & ES_LOWERCASE)
    {
        std::transform(inserted.begin(), inserted.end(), inserted.begin(),
                       [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
    }
    size_t const start = SelStart(s);
    size_t const end = SelEnd(s);
    // What remains once the selection is gone counts against the limit. With 10 characters, 4 of
    // them selected, and a limit of 8, kept is 6, so an insertion of 5 is cut to 2.
    size_t const kept = s.text.size() - (end - start);
    bool full = false;
    if (kept + inserted.size() > s.limit)
    {
        // The text may already be longer than a limit that was lowered later; the subtraction
        // would then wrap around, so nothing is inserted.
        inserted.resize(s.limit > kept ? s.limit - kept : 0);
        full = true;
    }
    // An empty insertion over a selection must still go on, because that is how Delete, Backspace,
    // cut and clear remove text.
    if (start == end && inserted.empty())
    {
        if (full)
        {
            emu::NotifyCommand(handle, EN_MAXTEXT);
        }
        return false;
    }
    if (undoable)
    {
        // Saved before the text is touched. Each undoable edit overwrites the previous one, which
        // gives the single level of undo.
        s.undoText = s.text;
        s.undoAnchor = s.anchor;
        s.undoCaret = s.caret;
        s.canUndo = true;
    }
    s.text.replace(start, end - start, inserted);
    s.anchor = s.caret = start + inserted.size();
    s.modified = true;
    Changed(handle, s);
    if (full)
    {
        // For an insertion that was cut but still changed the text, EN_MAXTEXT follows EN_CHANGE.
        emu::NotifyCommand(handle, EN_MAXTEXT);
    }
    return true;
}

bool ReadOnly(HWND handle)
{
    return (StyleOf(handle) & ES_READONLY) != 0;
}

void Copy(HWND handle, EditState const& s)
{
    size_t const start = SelStart(s);
    size_t const end = SelEnd(s);
    // OpenClipboard is tested last, so the early exits have no clipboard to close. An empty
    // selection leaves the clipboard's content as it is, and password text is not copied.
    if (start == end || (StyleOf(handle) & ES_PASSWORD) || !OpenClipboard(handle))
    {
        return;
    }
    EmptyClipboard();
    // CF_TEXT data ends with a null byte, hence one byte more than the selection.
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, end - start + 1))
    {
        if (auto* bytes = static_cast<char*>(GlobalLock(block)))
        {
            std::memcpy(bytes, s.text.data() + start, end - start);
            bytes[end - start] = '\0';
            GlobalUnlock(block);
            // After success the system owns the block and it must not be freed here; after failure
            // it is still ours.
            if (!SetClipboardData(CF_TEXT, block))
            {
                GlobalFree(block);
            }
        }
        else
        {
            GlobalFree(block);
        }
    }
    CloseClipboard();
}

// The clipboard's text up to its first line break: a single line takes one line.
std::string ClipboardLine(HWND handle)
{
    std::string line;
    if (!OpenClipboard(handle))
    {
        return line;
    }
    if (HANDLE block = GetClipboardData(CF_TEXT))
    {
        if (auto const* bytes = static_cast<char const*>(GlobalLock(block)))
        {
            // The block's size bounds the scan in case the terminator is missing. A clipboard
            // holding "one", a line break and "two" yields "one".
            size_t const size = GlobalSize(block);
            size_t length = 0;
            while (length < size && bytes[length] != '\0' && bytes[length] != '\r' && bytes[length] != '\n')
            {
                ++length;
            }
            line.assign(bytes, length);
            // Only unlocked, not freed: the block belongs to the clipboard.
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return line;
}

// Swapping instead of copying makes a second undo a redo: after "abc" became "abcd", the first
// call shows "abc" and the next one "abcd" again. That is why canUndo stays true.
void Undo(HWND handle, EditState& s)
{
    if (!s.canUndo)
    {
        return;
    }
    std::swap(s.text, s.undoText);
    std::swap(s.anchor, s.undoAnchor);
    std::swap(s.caret, s.undoCaret);
    s.anchor = std::min(s.anchor, s.text.size());
    s.caret = std::min(s.caret, s.text.size());
    s.modified = true;
    Changed(handle, s);
}

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Skips separators and then the word before them, so it stops at the start of a word. In "one two"
// it goes from 7 to 4 and from 4 to 0.
size_t WordLeft(std::string const& text, size_t at)
{
    while (at > 0 && !IsWordChar(text[at - 1]))
    {
        --at;
    }
    while (at > 0 && IsWordChar(text[at - 1]))
    {
        --at;
    }
    return at;
}

// Skips the rest of the word and then the gap, so it stops at the start of the next word. In "one
// two" it goes from 0 to 4 and from 4 to 7.
size_t WordRight(std::string const& text, size_t at)
{
    while (at < text.size() && IsWordChar(text[at]))
    {
        ++at;
    }
    while (at < text.size() && !IsWordChar(text[at]))
    {
        ++at;
    }
    return at;
}

// Centre and right alignment apply only while the whole text fits; scrolled or overlong text
// starts at the margin. With a client width of 100 and text 40 wide, free is 58: centred text
// starts at 30, right-aligned text at 58, which leaves one pixel for the caret.
int TextLeft(HWND handle, HDC dc, EditState const& s)
{
    DWORD const align = StyleOf(handle) & (ES_CENTER | ES_RIGHT);
    if (align == ES_LEFT || s.scroll > 0)
    {
        return margin;
    }
    std::string const shown = Shown(handle, s);
    int const free = ClientWidth(handle) - 2 * margin - Extent(dc, shown, 0, shown.size());
    if (free <= 0)
    {
        return margin;
    }
    return margin + (align == ES_CENTER ? free / 2 : free - 1);
}

// The character boundary nearest to a point of the client area.
size_t HitTest(HWND handle, EditState const& s, int x)
{
    MeasuringDc measure(handle);
    std::string const shown = Shown(handle, s);
    int const left = TextLeft(handle, measure.dc, s);
    // Starts at the first visible character, so positions scrolled out on the left cannot be hit.
    // The comparison below is strict, so a tie keeps the earlier boundary: with characters 10 wide
    // and left at 1, x = 16 gives boundary 1 and x = 17 gives boundary 2.
    size_t best = s.scroll;
    int bestDistance = std::abs(x - left);
    for (size_t i = s.scroll + 1; i <= shown.size(); ++i)
    {
        int const distance = std::abs(x - (left + Extent(measure.dc, shown, s.scroll, i)));
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

bool Shift()
{
    // GetKeyState sets the high bit of its short result while the key is down, which makes it
    // negative.
    return GetKeyState(VK_SHIFT) < 0;
}

bool Control()
{
    return GetKeyState(VK_CONTROL) < 0;
}

// With Shift the anchor stays and the selection grows or shrinks; without it both ends move and
// the selection collapses.
void MoveCaret(HWND handle, EditState& s, size_t to)
{
    Select(handle, s, Shift() ? s.anchor : to, to);
}

// Handles the keys that produce no character; typed text and Control+letter arrive through WM_CHAR
// in Character.
void KeyDown(HWND handle, EditState& s, WPARAM key)
{
    size_t const size = s.text.size();
    bool const hasSelection = s.anchor != s.caret;
    switch (key)
    {
    case VK_LEFT:
        // Without Shift, an arrow first collapses an existing selection to the side it points to
        // instead of moving by a character.
        if (!Shift() && hasSelection)
        {
            Select(handle, s, SelStart(s), SelStart(s));
        }
        else
        {
            // Offsets are unsigned, so stepping left from 0 must be caught before the subtraction.
            MoveCaret(handle, s, Control() ? WordLeft(s.text, s.caret) : (s.caret > 0 ? s.caret - 1 : 0));
        }
        break;
    case VK_RIGHT:
        if (!Shift() && hasSelection)
        {
            Select(handle, s, SelEnd(s), SelEnd(s));
        }
        else
        {
            MoveCaret(handle, s, Control() ? WordRight(s.text, s.caret) : std::min(size, s.caret + 1));
        }
        break;
    case VK_HOME:
        MoveCaret(handle, s, 0);
        break;
    case VK_END:
        MoveCaret(handle, s, size);
        break;
    case VK_DELETE:
        if (ReadOnly(handle))
        {
            break;
        }
        if (Shift())
        {
            SendMessageA(handle, WM_CUT, 0, 0);
            break;
        }
        if (!hasSelection && s.caret < size)
        {
            // With nothing selected, the next character is selected so that Replace removes it. At
            // the end of the text the selection stays empty, and Replace returns without a change
            // or a notification.
            s.anchor = s.caret + 1;
        }
        Replace(handle, s, std::string(), true);
        break;
    case VK_INSERT:
        if (Control())
        {
            SendMessageA(handle, WM_COPY, 0, 0);
        }
        else if (Shift())
        {
            SendMessageA(handle, WM_PASTE, 0, 0);
        }
        break;
    default:
        break;
    }
}

// Control+letter arrives as the letter's place in the alphabet: C is 3, V is 0x16, X is 0x18 and Z
// is 0x1A.
void Character(HWND handle, EditState& s, char c)
{
    switch (c)
    {
    case 0x01: // Control+A
        Select(handle, s, 0, s.text.size());
        return;
    case 0x03:
        SendMessageA(handle, WM_COPY, 0, 0);
        return;
    case 0x16:
        SendMessageA(handle, WM_PASTE, 0, 0);
        return;
    case 0x18:
        SendMessageA(handle, WM_CUT, 0, 0);
        return;
    case 0x1A:
        SendMessageA(handle, WM_UNDO, 0, 0);
        return;
    case '\b':
        if (ReadOnly(handle))
        {
            MessageBeep(0);
            return;
        }
        // Selects the character before the caret for Replace to remove; at the start of the text
        // there is none and nothing happens.
        if (s.anchor == s.caret && s.caret > 0)
        {
            s.anchor = s.caret - 1;
        }
        Replace(handle, s, std::string(), true);
        return;
    default:
        break;
    }
    // Other control codes, such as Enter, Tab and Escape, must not get into the text. The cast
    // keeps bytes above 0x7F from looking negative and being dropped here.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
    {
        return;
    }
    // The digit check covers typed characters; WM_PASTE and EM_REPLACESEL reach Replace without
    // it.
    if (ReadOnly(handle) || ((StyleOf(handle) & ES_NUMBER) && !std::isdigit(static_cast<unsigned char>(c))))
    {
        MessageBeep(0);
        return;
    }
    Replace(handle, s, std::string(1, c), true);
}

// Paints in layers: background, the whole visible text, then either the highlighted selection or
// the caret on top.
void Paint(HWND handle, EditState const& s)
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
    HGDIOBJ const oldFont = SelectObject(dc, FontOf(handle));
    // A disabled or read-only control takes the colours and the parent message of a static
    // control.
    bool const plain = !enabled || ReadOnly(handle);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SetBkColor(dc, GetSysColor(plain ? COLOR_BTNFACE : COLOR_WINDOW));
    // The default colours are already in the DC when it is handed over; setting them afterwards
    // would overwrite colours chosen during that call.
    FillRect(dc, &client,
             emu::ParentBrush(handle, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, dc,
                              plain ? COLOR_BTNFACE : COLOR_WINDOW));
    std::string const shown = Shown(handle, s);
    int const left = TextLeft(handle, dc, s);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // Centres the line vertically; a font taller than the window starts at the top edge instead of
    // above it.
    int const top = std::max(0, (client.bottom - client.top - int(metrics.tmHeight)) / 2);
    SetBkMode(dc, TRANSPARENT);
    size_t const from = std::min(s.scroll, shown.size());
    TextOutA(dc, left, top, shown.c_str() + from, int(shown.size() - from));
    // Only the visible part of the selection is drawn: with scroll 5 and a selection from 2 to 8,
    // the band covers 5 to 8.
    size_t const start = std::max(SelStart(s), from);
    size_t const end = SelEnd(s);
    if ((focus || (StyleOf(handle) & ES_NOHIDESEL)) && end > start)
    {
        int const x = left + Extent(dc, shown, from, start);
        RECT band{x, top, x + Extent(dc, shown, start, end), top + int(metrics.tmHeight)};
        FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        TextOutA(dc, x, top, shown.c_str() + start, int(end - start));
    }
    else if (focus && s.caret >= from)
    {
        // The caret is a bar one pixel wide, drawn only with the focus and when no visible
        // character is highlighted.
        int const x = left + Extent(dc, shown, from, s.caret);
        RECT caret{x, top, x + 1, top + int(metrics.tmHeight)};
        FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    SelectObject(dc, oldFont);
    EndPaint(handle, &ps);
}

} // namespace

LRESULT CALLBACK emu::EditProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT fontResult = 0;
    if (emu::HandleControlFont(hWnd, msg, wParam, lParam, fontResult))
    {
        return fontResult;
    }
    // This local shared_ptr keeps the state alive until the message is done, even if a
    // notification makes the parent destroy the window.
    std::shared_ptr<EditState> state = emu::ControlState<EditState>(hWnd);
    if (!state)
    {
        return 0;
    }
    EditState& s = *state;
    switch (msg)
    {
    case WM_CREATE:
    {
        char buffer[1] = {};
        int const length = GetWindowTextLengthA(hWnd);
        // One byte more for the terminator that GetWindowTextA writes; the resize below drops it
        // again. Changed is not called, so creation sends no EN_CHANGE.
        std::string text(size_t(length) + 1, '\0');
        int const copied = GetWindowTextA(hWnd, length > 0 ? text.data() : buffer, length + 1);
        text.resize(size_t(std::max(copied, 0)));
        s.text = text;
        return 0;
    }
    case WM_SETTEXT:
    {
        s.text = lParam ? reinterpret_cast<char const*>(lParam) : "";
        // The offsets belong to the old text and must be reset before Changed measures the new
        // one. The saved undo text is dropped for the same reason.
        s.anchor = s.caret = s.scroll = 0;
        s.modified = false;
        s.canUndo = false;
        Changed(hWnd, s);
        return TRUE;
    }
    case WM_CHAR:
        Character(hWnd, s, char(wParam));
        return 0;
    case WM_KEYDOWN:
        KeyDown(hWnd, s, wParam);
        return 0;
    case WM_GETDLGCODE:
        // Tells the dialog manager to leave arrow keys and characters to the control, and that it
        // understands EM_SETSEL.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    {
        if (GetFocus() != hWnd)
        {
            SetFocus(hWnd);
        }
        size_t const at = HitTest(hWnd, s, short(LOWORD(lParam)));
        if (msg == WM_LBUTTONDBLCLK)
        {
            // Grows from the clicked boundary over word characters in both directions: in "one
            // two" a hit at 5 selects 4 to 7. Between two separators the selection is empty.
            size_t start = at;
            while (start > 0 && IsWordChar(s.text[start - 1]))
            {
                --start;
            }
            size_t end = at;
            while (end < s.text.size() && IsWordChar(s.text[end]))
            {
                ++end;
            }
            Select(hWnd, s, start, end);
            return 0;
        }
        Select(hWnd, s, (wParam & MK_SHIFT) ? s.anchor : at, at);
        s.selecting = true;
        // With the capture, the drag goes on outside the window and the button's release still
        // arrives here.
        SetCapture(hWnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s.selecting && GetCapture() == hWnd)
        {
            // The cast to short keeps the sign: a drag 5 pixels left of the window arrives as
            // 65531 and has to be read as -5, or HitTest would choose the far end of the text.
            Select(hWnd, s, s.anchor, HitTest(hWnd, s, short(LOWORD(lParam))));
        }
        return 0;
    case WM_LBUTTONUP:
        if (s.selecting)
        {
            s.selecting = false;
            if (GetCapture() == hWnd)
            {
                ReleaseCapture();
            }
        }
        return 0;
    case WM_CAPTURECHANGED:
        // When the capture is lost the button's release may never arrive, so the drag ends here.
        s.selecting = false;
        return 0;
    case WM_SETFOCUS:
        // The caret and, without ES_NOHIDESEL, the highlight depend on the focus, so both focus
        // messages repaint.
        InvalidateRect(hWnd, nullptr, TRUE);
        emu::NotifyCommand(hWnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(hWnd, nullptr, TRUE);
        emu::NotifyCommand(hWnd, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case WM_SIZE:
        KeepCaretInView(hWnd, s);
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        Paint(hWnd, s);
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself; claiming the erase as done avoids flicker.
        return 1;
    case EM_GETSEL:
    {
        auto const start = DWORD(SelStart(s));
        auto const end = DWORD(SelEnd(s));
        if (wParam)
        {
            *reinterpret_cast<DWORD*>(wParam) = start;
        }
        if (lParam)
        {
            *reinterpret_cast<DWORD*>(lParam) = end;
        }
        // The result packs both offsets into 16 bits each, so a selection from 3 to 7 returns
        // 0x00070003. If either does not fit the result is -1, and the caller needs the pointers.
        return start > 0xFFFF || end > 0xFFFF ? -1 : LRESULT(MAKELONG(start, end));
    }
    case EM_SETSEL:
    {
        auto const start = int(wParam);
        auto const end = int(lParam);
        // A start of -1 removes the selection and leaves the caret where it is.
        if (start == -1)
        {
            Select(hWnd, s, s.caret, s.caret);
            return 0;
        }
        // A negative end stands for the end of the text, so 0 and -1 select everything. Select
        // clamps values that are too large.
        size_t const to = end < 0 ? s.text.size() : size_t(end);
        Select(hWnd, s, size_t(std::max(0, start)), to);
        return 0;
    }
    case EM_REPLACESEL:
        // ES_READONLY is not checked here, so a program can still change a read-only control.
        Replace(hWnd, s, lParam ? reinterpret_cast<char const*>(lParam) : "", wParam != 0);
        return 0;
    case EM_LIMITTEXT:
        // Zero asks for the largest limit. Text already longer than the new limit is not cut.
        s.limit = wParam ? size_t(wParam) : size_t(0x7FFFFFFE);
        return 0;
    case EM_GETLIMITTEXT:
        return LRESULT(s.limit);
    case EM_GETMODIFY:
        return s.modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        s.modified = wParam != 0;
        return 0;
    case EM_CANUNDO:
        return s.canUndo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
        Undo(hWnd, s);
        // Undo leaves canUndo as it was, so this also tells whether there was anything to undo.
        return s.canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
        s.canUndo = false;
        return 0;
    case EM_SETREADONLY:
    {
        DWORD const style = wParam ? (StyleOf(hWnd) | ES_READONLY) : (StyleOf(hWnd) & ~DWORD(ES_READONLY));
        SetWindowLongA(hWnd, GWL_STYLE, LONG(style));
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    }
    case WM_COPY:
        Copy(hWnd, s);
        return 0;
    case WM_CUT:
        if (!ReadOnly(hWnd) && s.anchor != s.caret)
        {
            Copy(hWnd, s);
            Replace(hWnd, s, std::string(), true);
        }
        return 0;
    case WM_CLEAR:
        if (!ReadOnly(hWnd))
        {
            Replace(hWnd, s, std::string(), true);
        }
        return 0;
    case WM_PASTE:
        if (!ReadOnly(hWnd))
        {
            // The clipboard is read and closed again before Replace sends its notifications, so a
            // parent handling them can open it.
            Replace(hWnd, s, ClipboardLine(hWnd), true);
        }
        return 0;
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}
