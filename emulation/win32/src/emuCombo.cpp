/*
 * Implements the window procedure of the combo box, with Paint and Handle run over a ComboState
 * kept for each window. Handle turns messages into changes of that state, mostly through small
 * helpers that also invalidate the window. Choices made by key go through Choose and are reported
 * to the parent, while selections set by message change the state silently. Opening and closing
 * are reported in both cases. Sizing passes through WM_WINDOWPOSCHANGING, which separates the open
 * height from the height the window really gets.
 */
#include "emulation/win32/src/emuControls.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

// The combo box, as a drop-down list. Its window keeps the closed height;
// the height it is given is that of the open list, which the box remembers.

namespace
{

struct Item
{
    std::string text;
    LRESULT data = 0;
};

struct ComboState
{
    std::vector<Item> items;
    // Index into items, or -1 for no selection. Insert and Delete shift it so that it keeps
    // pointing at the same item.
    int current = -1;
    bool dropped = false;
    // Height of the box with its list open, as last requested by a size change; the window itself
    // is never given it.
    int dropHeight = 0;
};

int ItemHeight(HWND hWnd)
{
    // With the fallback text height of 13 a row is 15 high, and the closed box 21.
    return int(emu::TextCellOf(hWnd).cy) + 2;
}

int ClosedHeight(HWND hWnd)
{
    return ItemHeight(hWnd) + 6;
}

// Also rejects "no selection": -1 converted to the unsigned WPARAM is larger than any item count.
bool Valid(ComboState const& state, WPARAM index)
{
    return index < state.items.size();
}

// Does nothing when the list is already in the wanted state, so the parent gets no repeated
// notifications.
void Drop(HWND hWnd, ComboState& state, bool open)
{
    if (state.dropped == open)
    {
        return;
    }
    if (open)
    {
        // Sent before the list counts as open, which lets the parent fill it at the last moment.
        // CBN_CLOSEUP below is sent after the state has changed.
        emu::NotifyCommand(hWnd, CBN_DROPDOWN);
    }
    state.dropped = open;
    InvalidateRect(hWnd, nullptr, TRUE);
    if (!open)
    {
        emu::NotifyCommand(hWnd, CBN_CLOSEUP);
    }
}

// A choice of the user's: the parent hears of it when it changes something.
void Choose(HWND hWnd, ComboState& state, int index)
{
    if (state.items.empty())
    {
        return;
    }
    // Out-of-range steps stop at the ends: with three items, asking for 3 from item 2 gives 2
    // again, which is no change and sends nothing.
    index = std::clamp(index, 0, int(state.items.size()) - 1);
    if (index == state.current)
    {
        return;
    }
    state.current = index;
    InvalidateRect(hWnd, nullptr, TRUE);
    emu::NotifyCommand(hWnd, CBN_SELCHANGE);
}

// Tells the parent how the list ended, then closes it, so CBN_SELENDOK or CBN_SELENDCANCEL always
// precedes CBN_CLOSEUP. The selection itself is the same either way.
void Close(HWND hWnd, ComboState& state, WORD how)
{
    if (state.dropped)
    {
        emu::NotifyCommand(hWnd, how);
        Drop(hWnd, state, false);
    }
}

// An index of -1 means "add": at the end, or at the sorted place with CBS_SORT. Any other index is
// taken literally, even in a sorted box. Returns the new item's index, or CB_ERR when it lies
// beyond the end.
LRESULT Insert(HWND hWnd, ComboState& state, WPARAM at, LPARAM text)
{
    std::string const value = text ? reinterpret_cast<char const*>(text) : "";
    size_t index = at;
    if (at == WPARAM(-1))
    {
        index = state.items.size();
        if (emu::StyleOf(hWnd) & CBS_SORT)
        {
            // Finds the first item that sorts after the new text, so equal texts keep their order
            // of arrival: adding "pear" to "apple", "Pear" gives index 2.
            index = size_t(std::find_if(state.items.begin(), state.items.end(),
                                        [&](Item const& item)
                                        { return strcasecmp(item.text.c_str(), value.c_str()) > 0; }) -
                           state.items.begin());
        }
    }
    if (index > state.items.size())
    {
        return CB_ERR;
    }
    state.items.insert(state.items.begin() + long(index), Item{value, 0});
    // An insertion at or before the selected item pushes it down: with item 1 selected, inserting
    // at 0 makes it 2. A selection of -1 is below every index and stays.
    if (state.current >= int(index))
    {
        ++state.current;
    }
    InvalidateRect(hWnd, nullptr, TRUE);
    return LRESULT(index);
}

LRESULT Delete(HWND hWnd, ComboState& state, WPARAM index)
{
    if (!Valid(state, index))
    {
        return CB_ERR;
    }
    state.items.erase(state.items.begin() + long(index));
    // Deleting the selected item leaves nothing selected; deleting one above it moves the index
    // down by one to follow the item.
    if (state.current == int(index))
    {
        state.current = -1;
    }
    else if (state.current > int(index))
    {
        --state.current;
    }
    InvalidateRect(hWnd, nullptr, TRUE);
    return LRESULT(state.items.size());
}

// The size includes the terminator but the returned count does not: "Orange" with a size of 5
// gives "Oran" and returns 4.
LRESULT CopyText(std::string const& text, WPARAM size, LPSTR buffer)
{
    if (!buffer || size == 0)
    {
        return 0;
    }
    size_t const count = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return LRESULT(count);
}

LRESULT FindExact(ComboState const& state, WPARAM after, LPARAM text)
{
    if (!text || state.items.empty())
    {
        return CB_ERR;
    }
    size_t const count = state.items.size();
    // The search begins after the given item and wraps round to include it last. With three items,
    // 1 gives the order 2, 0, 1. An index that is out of range, such as -1, starts at the top.
    size_t const start = after < count ? after + 1 : 0;
    for (size_t i = 0; i < count; ++i)
    {
        size_t const index = (start + i) % count;
        if (strcasecmp(state.items[index].text.c_str(), reinterpret_cast<char const*>(text)) == 0)
        {
            return LRESULT(index);
        }
    }
    return CB_ERR;
}

void Paint(HWND hWnd, HDC dc, ComboState const& state)
{
    RECT client{};
    GetClientRect(hWnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    RECT frame = client;
    DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    int const buttonWidth = GetSystemMetrics(SM_CXVSCROLL);
    // In a box narrower than the button, the button is cut to the frame and the text field becomes
    // empty.
    RECT button{std::max(frame.left, frame.right - buttonWidth), frame.top, frame.right, frame.bottom};
    RECT field{frame.left, frame.top, button.left, frame.bottom};
    // The highlight is shown only while the box has the focus and its list is closed.
    bool const focussed = GetFocus() == hWnd && !state.dropped;
    FillRect(dc, &field, GetSysColorBrush(focussed ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (Valid(state, WPARAM(state.current)))
    {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(!IsWindowEnabled(hWnd) ? COLOR_GRAYTEXT
                                     : focussed             ? COLOR_HIGHLIGHTTEXT
                                                            : COLOR_WINDOWTEXT));
        HGDIOBJ const old = SelectObject(dc, emu::ControlFont(hWnd));
        RECT text = field;
        text.left += 2;
        std::string const& label = state.items[size_t(state.current)].text;
        DrawTextA(dc, label.c_str(), int(label.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SelectObject(dc, old);
    }
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &button, state.dropped ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // The arrow: three rows narrowing downwards.
    int const cx = (button.left + button.right) / 2;
    int const cy = (button.top + button.bottom) / 2 - 1;
    for (int row = 0; row < 3; ++row)
    {
        // Each row loses a pixel at both ends, so the widths are 7, 5 and 3.
        RECT line{cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1};
        FillRect(dc, &line, GetSysColorBrush(COLOR_BTNTEXT));
    }
}

void Created(HWND hWnd, ComboState& state, CREATESTRUCTA const* cs)
{
    state.dropHeight = cs ? cs->cy : 0;
    RECT frame{};
    GetWindowRect(hWnd, &frame);
    // Sizing the window to its open height sends it WM_WINDOWPOSCHANGING, where the height is
    // remembered and cut down to the closed one.
    SetWindowPos(hWnd, nullptr, 0, 0, frame.right - frame.left, state.dropHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool HandleKey(HWND hWnd, ComboState& state, WPARAM key)
{
    // Rows to move for a page key, at least 1: an open height of 120 with rows of 15 gives 120 /
    // 15 - 1 = 7.
    int const page = std::max(1, state.dropHeight / std::max(1, ItemHeight(hWnd)) - 1);
    switch (key)
    {
    case VK_F4:
        if (state.dropped)
        {
            Close(hWnd, state, CBN_SELENDOK);
        }
        else
        {
            Drop(hWnd, state, true);
        }
        return true;
    case VK_UP:
    case VK_LEFT:
        Choose(hWnd, state, state.current < 0 ? 0 : state.current - 1);
        return true;
    case VK_DOWN:
    case VK_RIGHT:
        // With nothing selected, -1 + 1 picks the first item.
        Choose(hWnd, state, state.current + 1);
        return true;
    case VK_PRIOR:
        Choose(hWnd, state, state.current - page);
        return true;
    case VK_NEXT:
        Choose(hWnd, state, state.current + page);
        return true;
    case VK_HOME:
        Choose(hWnd, state, 0);
        return true;
    case VK_END:
        Choose(hWnd, state, int(state.items.size()) - 1);
        return true;
    case VK_RETURN:
        Close(hWnd, state, CBN_SELENDOK);
        return true;
    case VK_ESCAPE:
        Close(hWnd, state, CBN_SELENDCANCEL);
        return true;
    default:
        return false;
    }
}

LRESULT Handle(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, std::shared_ptr<ComboState> const& state)
{
    using namespace emu;
    switch (msg)
    {
    case WM_CREATE:
        Created(hWnd, *state, reinterpret_cast<CREATESTRUCTA const*>(lParam));
        return 0;
    case WM_WINDOWPOSCHANGING:
        // A move without a size change carries no meaningful height, so SWP_NOSIZE must leave
        // dropHeight alone.
        if (auto* pos = reinterpret_cast<WINDOWPOS*>(lParam); pos && !(pos->flags & SWP_NOSIZE))
        {
            state->dropHeight = pos->cy;
            pos->cy = ClosedHeight(hWnd);
        }
        return 0;
    case WM_GETTEXTLENGTH:
        return Valid(*state, WPARAM(state->current))
                   ? LRESULT(state->items[size_t(state->current)].text.size())
                   : 0;
    case WM_GETTEXT:
        return CopyText(Valid(*state, WPARAM(state->current)) ? state->items[size_t(state->current)].text
                                                              : "",
                        wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_SETTEXT:
    {
        // Setting the text selects the item with that text, ignoring case. Without a match the
        // selection stays and CB_ERR is returned.
        LRESULT const found = FindExact(*state, WPARAM(-1), lParam);
        if (found == CB_ERR)
        {
            return CB_ERR;
        }
        state->current = int(found);
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    }
    case WM_GETDLGCODE:
        // While the list is open the box claims every key, so that Return and Escape close the
        // list rather than reach the dialog's own buttons.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (state->dropped ? DLGC_WANTMESSAGE : 0);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (GetFocus() != hWnd)
        {
            // The focus is taken before the list opens, so the parent hears CBN_SETFOCUS ahead of
            // CBN_DROPDOWN.
            SetFocus(hWnd);
        }
        if (state->dropped)
        {
            Close(hWnd, *state, CBN_SELENDOK);
        }
        else
        {
            Drop(hWnd, *state, true);
        }
        return 0;
    case WM_KEYDOWN:
        if (HandleKey(hWnd, *state, wParam))
        {
            return 0;
        }
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    case WM_SETFOCUS:
        InvalidateRect(hWnd, nullptr, TRUE);
        NotifyCommand(hWnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // An open list is cancelled first, so its closing notifications arrive before
        // CBN_KILLFOCUS.
        Close(hWnd, *state, CBN_SELENDCANCEL);
        InvalidateRect(hWnd, nullptr, TRUE);
        NotifyCommand(hWnd, CBN_KILLFOCUS);
        return 0;
    case CB_ADDSTRING:
        return Insert(hWnd, *state, WPARAM(-1), lParam);
    case CB_INSERTSTRING:
        // -1 is replaced by the item count here because Insert would take it as a request for the
        // sorted place; this message appends instead.
        return Insert(hWnd, *state, wParam == WPARAM(-1) ? state->items.size() : wParam, lParam);
    case CB_DELETESTRING:
        return Delete(hWnd, *state, wParam);
    case CB_RESETCONTENT:
        state->items.clear();
        state->current = -1;
        InvalidateRect(hWnd, nullptr, TRUE);
        return CB_OKAY;
    case CB_GETCOUNT:
        return LRESULT(state->items.size());
    case CB_GETCURSEL:
        return state->current;
    case CB_SETCURSEL:
        // Any invalid index, -1 included, clears the selection, and the return value is then
        // CB_ERR.
        state->current = Valid(*state, wParam) ? int(wParam) : -1;
        InvalidateRect(hWnd, nullptr, TRUE);
        return state->current < 0 ? CB_ERR : state->current;
    case CB_GETLBTEXT:
        if (!Valid(*state, wParam) || !lParam)
        {
            return CB_ERR;
        }
        std::strcpy(reinterpret_cast<char*>(lParam), state->items[wParam].text.c_str());
        return LRESULT(state->items[wParam].text.size());
    case CB_GETLBTEXTLEN:
        return Valid(*state, wParam) ? LRESULT(state->items[wParam].text.size()) : CB_ERR;
    case CB_FINDSTRINGEXACT:
        return FindExact(*state, wParam, lParam);
    case CB_GETITEMDATA:
        return Valid(*state, wParam) ? state->items[wParam].data : CB_ERR;
    case CB_SETITEMDATA:
        if (!Valid(*state, wParam))
        {
            return CB_ERR;
        }
        state->items[wParam].data = lParam;
        return TRUE;
    case CB_SHOWDROPDOWN:
        Drop(hWnd, *state, wParam != 0);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return state->dropped ? TRUE : FALSE;
    case CB_GETITEMHEIGHT:
        return ItemHeight(hWnd);
    case CB_GETDROPPEDCONTROLRECT:
    {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect)
        {
            return CB_ERR;
        }
        GetWindowRect(hWnd, rect);
        // The window is only as tall as the closed box, so the bottom is worked out from the
        // remembered height: a top of 100 and an open height of 120 give 220. It is never less
        // than the closed height.
        rect->bottom = rect->top + std::max(LONG(state->dropHeight), rect->bottom - rect->top);
        return CB_OKAY;
    }
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

} // namespace

LRESULT CALLBACK emu::ComboBoxProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Runs first so that the new font is already in effect when the height is computed below.
    LRESULT const result = RunControl<ComboState>(hWnd, msg, wParam, lParam, Paint, Handle);
    if (msg == WM_SETFONT)
    {
        // The closed height follows the font.
        RECT frame{};
        GetWindowRect(hWnd, &frame);
        if (std::shared_ptr<ComboState> state = ControlState<ComboState>(hWnd))
        {
            // The open height is passed, not the current frame's, because WM_WINDOWPOSCHANGING
            // stores whatever it receives as the open height.
            SetWindowPos(hWnd, nullptr, 0, 0, frame.right - frame.left, state->dropHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return result;
}
