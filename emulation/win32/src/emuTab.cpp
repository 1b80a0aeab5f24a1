/*
 * Runs a tab control from a list of tabs and the index of the current one. TabControlProc hands
 * its messages to RunControl together with Paint and Handle, and Handle sends each message to the
 * helper that reads or changes the state. Tab positions are not stored: ItemRect works them out
 * from the text widths, and painting, hit testing and TCM_GETITEMRECT share it, so they agree.
 * Clicks and arrow keys go through Select, which notifies the parent, while TCM_SETCURSEL changes
 * the selection without notifying.
 */
#include "emulation/win32/src/emuControls.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The tab control: one row of tabs over a raised body. A click on another
// tab asks the parent (TCN_SELCHANGING), selects it and tells the parent
// (TCN_SELCHANGE).

namespace
{

// The row of tabs ends where the body's frame begins.
int const rowBottom = 21;
int const firstTab = 2;

struct Tab
{
    std::string text;
    LPARAM param = 0;
    int image = -1;
    DWORD state = 0;
};

// `current` is an index into `tabs`, or -1 when no tab is selected. Code that adds or removes tabs
// must adjust it so that it stays on the same tab.
struct TabState
{
    std::vector<Tab> tabs;
    int current = -1;
};

// WPARAM is unsigned, so an index of -1 arrives as a huge value and this one comparison rejects it
// too. An empty list rejects every index.
bool Valid(TabState const& s, WPARAM index)
{
    return index < s.tabs.size();
}

// The loop has no end test of its own, so the index must be valid. Each tab is its text width plus
// 12, but at least 42. With text widths of 20 and 50, the first tab spans 2 to 44 and the second
// 44 to 106.
RECT ItemRect(HWND hWnd, TabState const& s, size_t index)
{
    int x = firstTab;
    for (size_t i = 0;; ++i)
    {
        int const width = std::max(emu::TextWidthOf(hWnd, s.tabs[i].text) + 12, 42);
        if (i == index)
        {
            return RECT{x, 2, x + width, rowBottom};
        }
        x += width;
    }
}

// PtInRect leaves out the right and bottom edges, so neighbouring tabs never both match: in the
// example above, x = 44 belongs to the second tab.
int HitTest(HWND hWnd, TabState const& s, POINT at)
{
    for (size_t i = 0; i < s.tabs.size(); ++i)
    {
        RECT const item = ItemRect(hWnd, s, i);
        if (PtInRect(&item, at))
        {
            return int(i);
        }
    }
    return -1;
}

void Select(HWND hWnd, TabState& s, int index)
{
    // A click that misses gives -1 and an arrow key can step past either end; both stop here.
    // Choosing the current tab again sends no notifications.
    if (index < 0 || index >= int(s.tabs.size()) || index == s.current)
    {
        return;
    }
    // A nonzero answer from the parent refuses the change, so this must come before the selection
    // moves.
    if (emu::NotifyParent(hWnd, TCN_SELCHANGING))
    {
        return;
    }
    // Set before TCN_SELCHANGE goes out, so that a parent asking for TCM_GETCURSEL in its handler
    // gets the new tab.
    s.current = index;
    InvalidateRect(hWnd, nullptr, TRUE);
    emu::NotifyParent(hWnd, TCN_SELCHANGE);
}

// Shared by insertion and TCM_SETITEMA. Fields outside the mask keep their values, which for a new
// tab are the defaults.
void Apply(Tab& tab, TCITEMA const& item)
{
    if ((item.mask & TCIF_TEXT) && item.pszText)
    {
        tab.text = item.pszText;
    }
    if (item.mask & TCIF_PARAM)
    {
        tab.param = item.lParam;
    }
    if (item.mask & TCIF_IMAGE)
    {
        tab.image = item.iImage;
    }
    if (item.mask & TCIF_STATE)
    {
        // Only bits in the state mask change: state 5 with mask 3 and new bits 2 becomes 4 | 2 =
        // 6.
        tab.state = (tab.state & ~item.dwStateMask) | (item.dwState & item.dwStateMask);
    }
}

LRESULT Insert(HWND hWnd, TabState& s, WPARAM at, TCITEMA const* item)
{
    if (!item || LONG_PTR(at) < 0)
    {
        return -1;
    }
    // An index past the end appends, and the index actually used is returned.
    size_t const index = std::min(size_t(at), s.tabs.size());
    Tab tab;
    Apply(tab, *item);
    s.tabs.insert(s.tabs.begin() + long(index), tab);
    // With nothing selected, tab 0 becomes current. Otherwise a tab inserted at or before the
    // current one pushes it up: inserting at 1 while 2 is current makes it 3. The parent is not
    // notified in either case.
    if (s.current < 0)
    {
        s.current = 0;
    }
    else if (s.current >= int(index))
    {
        ++s.current;
    }
    InvalidateRect(hWnd, nullptr, TRUE);
    return LRESULT(index);
}

LRESULT Read(TabState const& s, WPARAM index, TCITEMA* item)
{
    if (!Valid(s, index) || !item)
    {
        return FALSE;
    }
    Tab const& tab = s.tabs[index];
    if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0)
    {
        // One byte is kept for the terminator: a buffer of 4 receives "Fil" from "Files".
        size_t const count = std::min(tab.text.size(), size_t(item->cchTextMax - 1));
        std::memcpy(item->pszText, tab.text.data(), count);
        item->pszText[count] = '\0';
    }
    if (item->mask & TCIF_PARAM)
    {
        item->lParam = tab.param;
    }
    if (item->mask & TCIF_IMAGE)
    {
        item->iImage = tab.image;
    }
    if (item->mask & TCIF_STATE)
    {
        // The mask is input here: the caller names the state bits it wants and the others come
        // back as 0.
        item->dwState = tab.state & item->dwStateMask;
    }
    return TRUE;
}

LRESULT Delete(HWND hWnd, TabState& s, WPARAM index)
{
    if (!Valid(s, index))
    {
        return FALSE;
    }
    s.tabs.erase(s.tabs.begin() + long(index));
    // Deleting the current tab leaves none selected. Deleting an earlier one moves the index down,
    // so current 2 becomes 1 when tab 0 goes.
    if (s.current == int(index))
    {
        s.current = -1;
    }
    else if (s.current > int(index))
    {
        --s.current;
    }
    InvalidateRect(hWnd, nullptr, TRUE);
    return TRUE;
}

// Between the control's window area and the display area below the tabs.
void Adjust(BOOL larger, RECT* rect)
{
    if (!rect)
    {
        return;
    }
    // One formula serves both directions. A window area of (0, 0, 200, 100) gives the display area
    // (4, 24, 196, 96), and `larger` turns that back into the first.
    int const sign = larger ? -1 : 1;
    rect->left += sign * 4;
    rect->top += sign * (rowBottom + 3);
    rect->right -= sign * 4;
    rect->bottom -= sign * 4;
}

void Paint(HWND hWnd, HDC dc, TabState const& s)
{
    RECT client{};
    GetClientRect(hWnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    RECT body{0, rowBottom, client.right, client.bottom};
    DrawEdge(dc, &body, EDGE_RAISED, BF_RECT);
    HGDIOBJ const old = SelectObject(dc, emu::ControlFont(hWnd));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (size_t i = 0; i < s.tabs.size(); ++i)
    {
        RECT item = ItemRect(hWnd, s, i);
        bool const selected = int(i) == s.current;
        // The current tab is drawn larger and reaches 2 pixels below the row. Its fill covers the
        // body's top edge there, so the body has to be drawn before the tabs.
        if (selected)
        {
            InflateRect(&item, 2, 0);
            item.top -= 2;
            item.bottom += 2;
            FillRect(dc, &item, GetSysColorBrush(COLOR_BTNFACE));
        }
        // The bottom edge is left out so that the tab opens into the body.
        DrawEdge(dc, &item, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        DrawTextA(dc, s.tabs[i].text.c_str(), int(s.tabs[i].text.size()), &item,
                  DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        if (selected && GetFocus() == hWnd)
        {
            InflateRect(&item, -3, -3);
            DrawFocusRect(dc, &item);
        }
    }
    SelectObject(dc, old);
}

LRESULT Handle(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, std::shared_ptr<TabState> const& state)
{
    using namespace emu;
    TabState& s = *state;
    switch (msg)
    {
    // Asks the dialog's keyboard handling to leave the arrow keys to this control; WM_KEYDOWN
    // below needs them.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    {
        if (!(StyleOf(hWnd) & TCS_FOCUSNEVER))
        {
            SetFocus(hWnd);
        }
        // The casts to short keep the sign, so 0xFFFF becomes -1 and not 65535.
        POINT const at{short(LOWORD(lParam)), short(HIWORD(lParam))};
        Select(hWnd, s, HitTest(hWnd, s, at));
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_LEFT || wParam == VK_RIGHT)
        {
            // With no current tab, right selects tab 0, while left gives -2, which Select ignores.
            Select(hWnd, s, s.current + (wParam == VK_LEFT ? -1 : 1));
            return 0;
        }
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    // The focus rectangle is drawn only while the control has the focus, so both changes need a
    // repaint.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case WM_HSCROLL:
        // Every tab is in the one row; there is nothing to scroll.
        return 0;
    case TCM_GETITEMCOUNT:
        return LRESULT(s.tabs.size());
    case TCM_INSERTITEMA:
        return Insert(hWnd, s, wParam, reinterpret_cast<TCITEMA const*>(lParam));
    case TCM_GETITEMA:
        return Read(s, wParam, reinterpret_cast<TCITEMA*>(lParam));
    case TCM_SETITEMA:
        if (!Valid(s, wParam) || !lParam)
        {
            return FALSE;
        }
        Apply(s.tabs[wParam], *reinterpret_cast<TCITEMA const*>(lParam));
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    case TCM_DELETEITEM:
        return Delete(hWnd, s, wParam);
    case TCM_DELETEALLITEMS:
        s.tabs.clear();
        s.current = -1;
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    case TCM_GETITEMRECT:
        if (!Valid(s, wParam) || !lParam)
        {
            return FALSE;
        }
        *reinterpret_cast<RECT*>(lParam) = ItemRect(hWnd, s, wParam);
        return TRUE;
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS:
        return s.current;
    case TCM_SETCURSEL:
    {
        if (!Valid(s, wParam))
        {
            return -1;
        }
        // The previous index is returned, so -1 can also mean that nothing was selected before.
        int const old = s.current;
        s.current = int(wParam);
        InvalidateRect(hWnd, nullptr, TRUE);
        return old;
    }
    case TCM_HITTEST:
    {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!info)
        {
            return -1;
        }
        int const hit = HitTest(hWnd, s, info->pt);
        info->flags = hit < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
        return hit;
    }
    case TCM_ADJUSTRECT:
        Adjust(BOOL(wParam), reinterpret_cast<RECT*>(lParam));
        return 0;
    case TCM_GETROWCOUNT:
        return 1;
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

} // namespace

LRESULT CALLBACK emu::TabControlProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return RunControl<TabState>(hWnd, msg, wParam, lParam, Paint, Handle);
}
