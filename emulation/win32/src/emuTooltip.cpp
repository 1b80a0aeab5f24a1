/*
 * Runs each tooltip as a small state machine over two indexes into its tool list, pending and
 * shown. Mouse messages reach Relay by TTM_RELAYEVENT or by emu::RelayToTooltips, which finds the
 * watching tooltips in a global list. Relay sets pending and starts the show timer, WM_TIMER
 * passes the pending tool to Show, and the pop timer or another mouse event ends the tip through
 * Pop. Notifications are sent synchronously, so a tool's window can send messages back while a
 * step is still running.
 */
#include "emulation/win32/src/emuControls.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

// The tooltip control. It hears of the mouse over its tools by relayed
// messages, or by watching the tool's window (TTF_SUBCLASS); when the mouse
// rests on a tool for the initial delay the tip pops up below the cursor,
// with a text asked for (TTN_GETDISPINFOA) when the tool has none of its
// own, wrapped at the maximum width when one is set.

namespace
{

UINT_PTR const showTimer = 1;
UINT_PTR const popTimer = 2;

// Window and id together identify a tool. With TTF_IDISHWND the id is itself the handle of the
// window the tip belongs to, while window is still the one that gets the notifications.
struct Tool
{
    UINT flags = 0;
    HWND window = nullptr;
    UINT_PTR id = 0;
    // In client coordinates of window; hit testing ignores it when TTF_IDISHWND is set.
    RECT rect{};
    bool callback = false;
    std::string text;
    LPARAM param = 0;
};

struct TipState
{
    std::vector<Tool> tools;
    bool active = true;
    // Negative means no limit and a single line; zero or more turns on word wrap.
    int maxWidth = -1;
    // Indexes into tools, with -1 for none; removing a tool must adjust both.
    int pending = -1;
    int shown = -1;
    UINT initial = 500;
    UINT autoPop = 5000;
    UINT reshow = 100;
};

// Tooltips with tools that watch their windows; main thread in practice,
// guarded all the same since any thread may dispatch.
std::mutex watchLock;
// The references are weak, so the list does not keep the state of a destroyed tooltip alive.
std::vector<std::pair<HWND, std::weak_ptr<TipState>>> watchers;
// Lets RelayToTooltips return without taking the lock while no tooltip watches anything.
std::atomic<bool> anyWatcher{false};

// Runs for every TTF_SUBCLASS tool added, so an existing entry is kept as it is; a second one
// would relay each mouse message twice.
void Watch(HWND tooltip, std::shared_ptr<TipState> const& state)
{
    std::lock_guard<std::mutex> guard(watchLock);
    for (auto const& entry : watchers)
    {
        if (entry.first == tooltip && entry.second.lock() == state)
        {
            return;
        }
    }
    watchers.emplace_back(tooltip, state);
    anyWatcher = true;
}

void Unwatch(HWND tooltip)
{
    std::lock_guard<std::mutex> guard(watchLock);
    watchers.erase(std::remove_if(watchers.begin(), watchers.end(),
                                  [&](auto const& entry)
                                  { return entry.first == tooltip || entry.second.expired(); }),
                   watchers.end());
    anyWatcher = !watchers.empty();
}

bool IsTool(Tool const& tool, TOOLINFOA const& info)
{
    return tool.window == info.hwnd && tool.id == info.uId;
}

// The first match wins when two tools share window and id; null or unknown gives -1.
int Find(TipState const& s, TOOLINFOA const* info)
{
    if (!info)
    {
        return -1;
    }
    for (size_t i = 0; i < s.tools.size(); ++i)
    {
        if (IsTool(s.tools[i], *info))
        {
            return int(i);
        }
    }
    return -1;
}

// The least size accepted ends just before lParam, so lParam may be read only after a further size
// check, as AddTool does.
bool AcceptedSize(TOOLINFOA const* info)
{
    return info && info->cbSize >= offsetof(TOOLINFOA, lParam);
}

void SetText(Tool& tool, LPCSTR text)
{
    // The callback marker is a special pointer value, not a string, so it must be recognised
    // before the text is copied. A null pointer or a resource number leaves the text empty, and a
    // tool with empty text shows no tip.
    tool.callback = text == LPSTR_TEXTCALLBACKA;
    tool.text = !tool.callback && text && !IS_INTRESOURCE(text) ? text : "";
}

// The tool under a point of `window`'s client area, or -1.
int ToolAt(TipState const& s, HWND window, POINT at)
{
    // Where tools overlap, the one added first wins. A TTF_IDISHWND tool matches its whole window
    // whatever the point is.
    for (size_t i = 0; i < s.tools.size(); ++i)
    {
        Tool const& tool = s.tools[i];
        if (tool.flags & TTF_IDISHWND)
        {
            if (reinterpret_cast<HWND>(tool.id) == window)
            {
                return int(i);
            }
        }
        else if (tool.window == window && PtInRect(&tool.rect, at))
        {
            return int(i);
        }
    }
    return -1;
}

void NotifyTool(HWND tooltip, Tool const& tool, UINT code)
{
    NMHDR header{tooltip, tool.id, code};
    SendMessageA(tool.window, WM_NOTIFY, WPARAM(tool.id), reinterpret_cast<LPARAM>(&header));
}

std::string TextOf(HWND tooltip, Tool const& tool)
{
    if (!tool.callback)
    {
        return tool.text;
    }
    NMTTDISPINFOA info{};
    info.hdr = NMHDR{tooltip, tool.id, TTN_GETDISPINFOA};
    info.uFlags = tool.flags & TTF_IDISHWND;
    info.lParam = tool.param;
    SendMessageA(tool.window, WM_NOTIFY, WPARAM(tool.id), reinterpret_cast<LPARAM>(&info));
    // The answer may come as a pointer or in the structure's own buffer; the pointer wins when it
    // is a real string.
    if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKA && !IS_INTRESOURCE(info.lpszText))
    {
        return info.lpszText;
    }
    // The window may have filled the buffer to its last byte, so the end is forced before it is
    // read as a string.
    info.szText[sizeof(info.szText) - 1] = '\0';
    return info.szText;
}

// Show measures and Paint draws with these same flags; if they differed, the text would not fit
// the window sized for it.
UINT Format(HWND tooltip, TipState const& s)
{
    UINT format = s.maxWidth >= 0 ? DT_WORDBREAK : DT_SINGLELINE;
    if (emu::StyleOf(tooltip) & TTS_NOPREFIX)
    {
        format |= DT_NOPREFIX;
    }
    return format;
}

void Pop(HWND tooltip, TipState& s)
{
    KillTimer(tooltip, popTimer);
    if (s.shown < 0)
    {
        return;
    }
    // A copy, because the TTN_POP handler may add or delete tools and so move the vector's
    // elements. Clearing shown before the notification makes a nested Pop return early.
    Tool const tool = s.tools[size_t(s.shown)];
    s.shown = -1;
    ShowWindow(tooltip, SW_HIDE);
    NotifyTool(tooltip, tool, TTN_POP);
}

void Cancel(HWND tooltip, TipState& s)
{
    KillTimer(tooltip, showTimer);
    s.pending = -1;
}

void Show(HWND tooltip, TipState& s, int index)
{
    // The index is -1 when the show timer fires with nothing pending.
    if (index < 0 || index >= int(s.tools.size()) || !s.active)
    {
        return;
    }
    Tool const tool = s.tools[size_t(index)];
    std::string const text = TextOf(tooltip, tool);
    if (text.empty())
    {
        return;
    }
    // With word wrap the right edge is the width to wrap at; on a single line DT_CALCRECT extends
    // it from 0 to the width of the text.
    RECT area{0, 0, s.maxWidth >= 0 ? s.maxWidth : 0, 0};
    if (HDC dc = GetDC(tooltip))
    {
        HGDIOBJ const old = SelectObject(dc, emu::ControlFont(tooltip));
        DrawTextA(dc, text.c_str(), int(text.size()), &area, Format(tooltip, s) | DT_CALCRECT);
        SelectObject(dc, old);
        ReleaseDC(tooltip, dc);
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    SetWindowTextA(tooltip, text.c_str());
    // The added 8 and 6 are the insets Paint uses, 4 at each side and 3 above and below: text of
    // 100 by 13 gets a window of 108 by 19.
    SetWindowPos(tooltip, HWND_TOPMOST, cursor.x, cursor.y + 20, area.right + 8, area.bottom + 6,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(tooltip, nullptr, TRUE);
    // Set before TTN_SHOW goes out, so that a handler sending TTM_POP finds a tip to hide.
    s.shown = index;
    NotifyTool(tooltip, tool, TTN_SHOW);
    SetTimer(tooltip, popTimer, s.autoPop, nullptr);
}

// What the mouse does at a point of `window`'s client area.
void Relay(HWND tooltip, TipState& s, HWND window, UINT msg, LPARAM lParam)
{
    // A button press or any other message that is not a move ends both the wait and the tip.
    if (msg != WM_MOUSEMOVE)
    {
        Cancel(tooltip, s);
        Pop(tooltip, s);
        return;
    }
    // The halves are signed: under mouse capture a point left of or above the client area is
    // negative, and 0xFFFF must become -1.
    POINT const at{short(LOWORD(lParam)), short(HIWORD(lParam))};
    int const tool = ToolAt(s, window, at);
    if (tool < 0 || !s.active)
    {
        Cancel(tooltip, s);
        Pop(tooltip, s);
        return;
    }
    // Further moves over the same tool neither restart the delay nor move the tip.
    if (tool == s.shown || tool == s.pending)
    {
        return;
    }
    // Read before Pop clears shown. Going straight from one tool's tip to another tool uses the
    // reshow delay, by default 100 ms instead of 500.
    bool const wasShown = s.shown >= 0;
    Pop(tooltip, s);
    s.pending = tool;
    SetTimer(tooltip, showTimer, wasShown ? s.reshow : s.initial, nullptr);
}

// TTM_POPUP: the tip of the tool under the cursor, at once.
void PopUp(HWND tooltip, TipState& s)
{
    POINT cursor{};
    GetCursorPos(&cursor);
    for (size_t i = 0; i < s.tools.size(); ++i)
    {
        Tool const& tool = s.tools[i];
        HWND const window = (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.window;
        POINT at = cursor;
        ScreenToClient(window, &at);
        RECT client{};
        GetClientRect(window, &client);
        // Only the tool that hit testing would pick counts, so an overlapped one is passed over.
        // The client test is needed because a TTF_IDISHWND tool matches even points outside its
        // window.
        if (ToolAt(s, window, at) == int(i) && PtInRect(&client, at))
        {
            Cancel(tooltip, s);
            Pop(tooltip, s);
            Show(tooltip, s, int(i));
            return;
        }
    }
}

void Paint(HWND tooltip, HDC dc, TipState const& s)
{
    RECT client{};
    GetClientRect(tooltip, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
    // The text is read back from the window, where Show stored it; at most 1023 characters are
    // drawn.
    char text[1024] = {};
    int const length = GetWindowTextA(tooltip, text, int(sizeof(text)));
    RECT area{4, 3, client.right - 4, client.bottom - 3};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    HGDIOBJ const old = SelectObject(dc, emu::ControlFont(tooltip));
    DrawTextA(dc, text, length, &area, Format(tooltip, s));
    SelectObject(dc, old);
}

LRESULT AddTool(HWND tooltip, std::shared_ptr<TipState> const& state, TOOLINFOA const* info)
{
    if (!AcceptedSize(info))
    {
        return FALSE;
    }
    Tool tool;
    tool.flags = info->uFlags;
    tool.window = info->hwnd;
    tool.id = info->uId;
    tool.rect = info->rect;
    // Callers with the shorter structure have no lParam to read, so theirs counts as 0.
    tool.param = info->cbSize >= offsetof(TOOLINFOA, lpReserved) ? info->lParam : 0;
    SetText(tool, info->lpszText);
    state->tools.push_back(tool);
    if (tool.flags & TTF_SUBCLASS)
    {
        Watch(tooltip, state);
    }
    return TRUE;
}

LRESULT DeleteTool(HWND tooltip, TipState& s, TOOLINFOA const* info)
{
    int const index = AcceptedSize(info) ? Find(s, info) : -1;
    if (index < 0)
    {
        return 0;
    }
    // Pop looks the tool up by index, so it has to run before the erase.
    if (index == s.shown)
    {
        Pop(tooltip, s);
    }
    if (index == s.pending)
    {
        Cancel(tooltip, s);
    }
    s.tools.erase(s.tools.begin() + index);
    // Tools behind the removed one move down by one: with shown at 3, deleting tool 1 makes it 2.
    // An index equal to the removed one is already -1 here.
    s.shown = s.shown > index ? s.shown - 1 : s.shown;
    s.pending = s.pending > index ? s.pending - 1 : s.pending;
    return 0;
}

LRESULT UpdateText(HWND tooltip, TipState& s, TOOLINFOA const* info)
{
    int const index = AcceptedSize(info) ? Find(s, info) : -1;
    if (index < 0)
    {
        return 0;
    }
    SetText(s.tools[size_t(index)], info->lpszText);
    // Showing again measures the new text, resizes the window and restarts the pop timer; the
    // tool's window gets another TTN_SHOW.
    if (index == s.shown)
    {
        Show(tooltip, s, index);
    }
    return 0;
}

LRESULT GetText(TipState const& s, WPARAM size, TOOLINFOA* info)
{
    int const index = AcceptedSize(info) ? Find(s, info) : -1;
    if (index < 0 || !info->lpszText)
    {
        return 0;
    }
    std::string const& text = s.tools[size_t(index)].text;
    // The size includes the terminator, and 0 stands for 80. With size 5, "Hello" is copied as
    // "Hell" and 4 is returned. A callback tool has no stored text and gives an empty string.
    size_t const room = size ? size_t(size) : 80;
    size_t const count = std::min(text.size(), room - 1);
    std::memcpy(info->lpszText, text.data(), count);
    info->lpszText[count] = '\0';
    return LRESULT(count);
}

void SetDelay(TipState& s, WPARAM which, LPARAM lParam)
{
    // The low word is signed, and a negative time counts as 500.
    int const asked = short(LOWORD(lParam));
    UINT const time = asked < 0 ? 500 : UINT(asked);
    switch (which)
    {
    case TTDT_INITIAL:
        s.initial = time;
        break;
    case TTDT_AUTOPOP:
        s.autoPop = time;
        break;
    case TTDT_RESHOW:
        s.reshow = time;
        break;
    // One time sets all three in fixed proportion: 500 gives 500, 5000 and 100, the values a new
    // tooltip starts with.
    default:
        s.initial = time;
        s.autoPop = time * 10;
        s.reshow = time / 5;
        break;
    }
}

LRESULT DelayOf(TipState const& s, WPARAM which)
{
    return which == TTDT_AUTOPOP ? s.autoPop : which == TTDT_RESHOW ? s.reshow : s.initial;
}

} // namespace

void emu::RelayToTooltips(HWND window, UINT msg, WPARAM, LPARAM lParam)
{
    if (!anyWatcher)
    {
        return;
    }
    // Copied out so that the lock is not held during Relay, whose notifications can lead back to
    // Watch or Unwatch and lock the same non-recursive mutex. The shared pointers keep each state
    // alive even if its tooltip is destroyed meanwhile.
    std::vector<std::pair<HWND, std::shared_ptr<TipState>>> live;
    {
        std::lock_guard<std::mutex> guard(watchLock);
        for (auto const& entry : watchers)
        {
            if (std::shared_ptr<TipState> state = entry.second.lock())
            {
                live.emplace_back(entry.first, state);
            }
        }
    }
    for (auto& [tooltip, state] : live)
    {
        // The whole list is checked before relaying, since Relay can cause tools to change. A
        // tooltip hears each message once, however many of its tools watch the window.
        bool watches = false;
        for (Tool const& tool : state->tools)
        {
            HWND const watched = (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.window;
            watches = watches || ((tool.flags & TTF_SUBCLASS) && watched == window);
        }
        if (watches)
        {
            Relay(tooltip, *state, window, msg, lParam);
        }
    }
}

namespace
{

LRESULT Handle(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, std::shared_ptr<TipState> const& state)
{
    using namespace emu;
    TipState& s = *state;
    switch (msg)
    {
    case WM_NCHITTEST:
        // The mouse passes through to the window beneath, so a tip does not take the mouse from
        // its own tool.
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_TIMER:
        // Windows timers repeat until killed, and both of these must act only once.
        KillTimer(hWnd, wParam);
        if (wParam == showTimer)
        {
            int const pending = s.pending;
            s.pending = -1;
            Show(hWnd, s, pending);
        }
        else if (wParam == popTimer)
        {
            Pop(hWnd, s);
        }
        return 0;
    case WM_DESTROY:
        Unwatch(hWnd);
        Cancel(hWnd, s);
        KillTimer(hWnd, popTimer);
        return 0;
    case TTM_ACTIVATE:
        s.active = wParam != 0;
        if (!s.active)
        {
            Cancel(hWnd, s);
            Pop(hWnd, s);
        }
        return 0;
    case TTM_ADDTOOLA:
        return AddTool(hWnd, state, reinterpret_cast<TOOLINFOA const*>(lParam));
    case TTM_DELTOOLA:
        return DeleteTool(hWnd, s, reinterpret_cast<TOOLINFOA const*>(lParam));
    case TTM_NEWTOOLRECTA:
    {
        auto const* info = reinterpret_cast<TOOLINFOA const*>(lParam);
        int const index = AcceptedSize(info) ? Find(s, info) : -1;
        if (index >= 0)
        {
            s.tools[size_t(index)].rect = info->rect;
        }
        return 0;
    }
    case TTM_UPDATETIPTEXTA:
        return UpdateText(hWnd, s, reinterpret_cast<TOOLINFOA const*>(lParam));
    case TTM_GETTEXTA:
        return GetText(s, wParam, reinterpret_cast<TOOLINFOA*>(lParam));
    case TTM_GETTOOLCOUNT:
        return LRESULT(s.tools.size());
    case TTM_GETTOOLINFOA:
    {
        auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
        int const index = AcceptedSize(info) ? Find(s, info) : -1;
        if (index < 0)
        {
            return FALSE;
        }
        Tool const& tool = s.tools[size_t(index)];
        info->uFlags = tool.flags;
        info->rect = tool.rect;
        // Tells only whether the text is asked for by callback; TTM_GETTEXTA gives the stored
        // text.
        info->lpszText = tool.callback ? LPSTR_TEXTCALLBACKA : nullptr;
        return TRUE;
    }
    case TTM_RELAYEVENT:
        if (auto const* relayed = reinterpret_cast<MSG const*>(lParam))
        {
            Relay(hWnd, s, relayed->hwnd, relayed->message, relayed->lParam);
        }
        return 0;
    case TTM_SETMAXTIPWIDTH:
    {
        int const old = s.maxWidth;
        s.maxWidth = int(lParam);
        return old;
    }
    case TTM_GETMAXTIPWIDTH:
        return s.maxWidth;
    case TTM_SETDELAYTIME:
        SetDelay(s, wParam, lParam);
        return 0;
    case TTM_GETDELAYTIME:
        return DelayOf(s, wParam);
    case TTM_POP:
        Cancel(hWnd, s);
        Pop(hWnd, s);
        return 0;
    case TTM_POPUP:
        PopUp(hWnd, s);
        return 0;
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

} // namespace

LRESULT CALLBACK emu::TooltipProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return RunControl<TipState>(hWnd, msg, wParam, lParam, Paint, Handle);
}
