/*
 * Turns injected mouse, key and raw messages into queued input, and answers the cursor and
 * key-state calls. A mouse or key injection first updates nowState, then picks a target window and
 * posts to its thread's queue through Post. NoteInputRetrieved brings seenState up to date from
 * retrieved messages, so GetKeyState lags behind GetAsyncKeyState until the program has read its
 * input. MouseRetrieved sends the activation and cursor-shape messages that go with a retrieved
 * mouse message.
 */
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"
#include "emulation/win32_test.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

// Guarded by the user lock. `now` is the state as input arrives; `seen` as the
// program has taken it from its queue, which is what GetKeyState reports.
BYTE nowState[256];
BYTE seenState[256];
POINT cursor{0, 0};
HCURSOR currentCursor = nullptr;

// The last press, for telling double clicks.
struct Press
{
    HWND window = nullptr;
    UINT button = 0;
    ULONGLONG time = 0;
    POINT at{};
    // Set when that press was itself the second of a double click, so a third quick press counts
    // as a single one.
    bool wasDouble = false;
};
Press lastPress;

// Bit 0x80 means held and bit 0x01 is the toggle. The toggle flips only when the key goes from up
// to down, so repeats while held leave it alone: from 0x00, a press gives 0x81, release 0x01,
// press 0x80, release 0x00.
void SetKey(BYTE* state, UINT vk, bool down)
{
    auto set = [state, down](UINT key)
    {
        if (down)
        {
            if (!(state[key] & 0x80))
            {
                state[key] ^= 0x01;
            }
            state[key] |= 0x80;
        }
        else
        {
            state[key] &= BYTE(~0x80);
        }
    };
    set(vk & 0xFF);
    // The side-specific keys and the generic ones move together.
    switch (vk)
    {
    case VK_SHIFT:
        set(VK_LSHIFT);
        break;
    case VK_CONTROL:
        set(VK_LCONTROL);
        break;
    case VK_MENU:
        set(VK_LMENU);
        break;
    case VK_LSHIFT:
    case VK_RSHIFT:
        set(VK_SHIFT);
        break;
    case VK_LCONTROL:
    case VK_RCONTROL:
        set(VK_CONTROL);
        break;
    case VK_LMENU:
    case VK_RMENU:
        set(VK_MENU);
        break;
    default:
        break;
    }
}

bool Down(BYTE const* state, UINT vk)
{
    return state[vk] & 0x80;
}

WPARAM MouseKeys(BYTE const* state)
{
    WPARAM keys = 0;
    keys |= Down(state, VK_LBUTTON) ? MK_LBUTTON : 0;
    keys |= Down(state, VK_RBUTTON) ? MK_RBUTTON : 0;
    keys |= Down(state, VK_MBUTTON) ? MK_MBUTTON : 0;
    keys |= Down(state, VK_SHIFT) ? MK_SHIFT : 0;
    keys |= Down(state, VK_CONTROL) ? MK_CONTROL : 0;
    return keys;
}

emu::QueuePtr ForegroundQueue()
{
    emu::WindowPtr window = emu::FindWindowObject(emu::GetForegroundWindowLocked());
    return window ? emu::QueueOf(window->thread) : nullptr;
}

// The window of any thread that holds the capture, if one does.
HWND CaptureWindow()
{
    if (emu::QueuePtr queue = ForegroundQueue(); queue && queue->capture)
    {
        return queue->capture;
    }
    return nullptr;
}

// A disabled ancestor disables its children too, so the walk goes up through the parents.
bool Disabled(HWND handle)
{
    for (emu::WindowPtr window = emu::FindWindowObject(handle); window;
         window = emu::FindWindowObject(window->parent))
    {
        if (window->style & WS_DISABLED)
        {
            return true;
        }
    }
    return false;
}

bool Post(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
{
    emu::WindowPtr window = emu::FindWindowObject(target);
    emu::QueuePtr queue = window ? emu::QueueOf(window->thread) : nullptr;
    if (!queue)
    {
        return false;
    }
    // Moves pile up into one, as on the platform.
    if (message == WM_MOUSEMOVE && !queue->input.empty())
    {
        MSG& last = queue->input.back();
        // Only the newest entry is merged, and only for the same window and key flags, so a move
        // never jumps across a click and a drag stays apart from a plain move.
        if (last.message == WM_MOUSEMOVE && last.hwnd == target && last.wParam == wParam)
        {
            last.lParam = lParam;
            last.pt = cursor;
            last.time = DWORD(emu::Now());
            return true;
        }
    }
    return emu::PostLocked(*queue, MSG{target, message, wParam, lParam, 0, {}}, true);
}

} // namespace

POINT emu::CursorLocked()
{
    return cursor;
}

void emu::NoteInputRetrieved(MSG const& msg)
{
    switch (msg.message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        SetKey(seenState, UINT(msg.wParam), true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        SetKey(seenState, UINT(msg.wParam), false);
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        // The buttons come from the message's own flags, not from nowState, which may already hold
        // later input. Shift and Ctrl are left to the key messages.
        SetKey(seenState, VK_LBUTTON, msg.wParam & MK_LBUTTON);
        SetKey(seenState, VK_RBUTTON, msg.wParam & MK_RBUTTON);
        SetKey(seenState, VK_MBUTTON, msg.wParam & MK_MBUTTON);
        break;
    default:
        break;
    }
}

// Returns false when the window has no queue, when the program's answer eats the press, or when
// the window is gone after the messages sent here. Messages outside WM_MOUSEFIRST to
// WM_MBUTTONDBLCLK, such as the wheel, pass straight through.
bool emu::MouseRetrieved(MSG const& msg)
{
    if (msg.message < WM_MOUSEFIRST || msg.message > WM_MBUTTONDBLCLK)
    {
        return true;
    }
    bool const press = msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP &&
                       msg.message != WM_RBUTTONUP && msg.message != WM_MBUTTONUP;
    HWND top = nullptr;
    bool inactive = false;
    bool captured = false;
    {
        // The facts are copied out under the lock and the scope ends before the sends, so this
        // guard is not held while they run.
        Guard guard(UserLock());
        WindowPtr window = FindWindowObject(msg.hwnd);
        QueuePtr queue = window ? QueueOf(window->thread) : nullptr;
        if (!queue)
        {
            return false;
        }
        top = TopLevelOf(msg.hwnd);
        inactive = queue->active != top;
        captured = queue->capture != nullptr;
    }
    if (press && inactive)
    {
        LRESULT const answer = Send(msg.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                    MAKELPARAM(HTCLIENT, msg.message));
        // An answer of 0, which is none of the MA_ values, activates as well.
        if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT || answer == 0)
        {
            ActivateWindow(top, WA_CLICKACTIVE);
        }
        if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT)
        {
            return false;
        }
    }
    if (!captured && IsWindow(msg.hwnd))
    {
        Send(msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg.hwnd), MAKELPARAM(HTCLIENT, msg.message));
    }
    // Handling the messages above can destroy the window, so it is checked again.
    return IsWindow(msg.hwnd);
}

void emu::ResetInput()
{
    std::memset(nowState, 0, sizeof(nowState));
    std::memset(seenState, 0, sizeof(seenState));
    cursor = POINT{0, 0};
    currentCursor = nullptr;
    lastPress = Press{};
    ResetDeadKeys();
}

SHORT WINAPI GetKeyState(int nVirtKey)
{
    emu::Guard guard(emu::UserLock());
    BYTE const state = seenState[nVirtKey & 0xFF];
    return SHORT(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

SHORT WINAPI GetAsyncKeyState(int vKey)
{
    emu::Guard guard(emu::UserLock());
    return SHORT((nowState[vKey & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL WINAPI GetKeyboardState(PBYTE lpKeyState)
{
    if (emu::InjectedFailure("GetKeyboardState"))
    {
        return FALSE;
    }
    if (!lpKeyState)
    {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    emu::Guard guard(emu::UserLock());
    std::memcpy(lpKeyState, seenState, sizeof(seenState));
    return TRUE;
}

BOOL WINAPI GetCursorPos(LPPOINT lpPoint)
{
    if (emu::InjectedFailure("GetCursorPos"))
    {
        return FALSE;
    }
    if (!lpPoint)
    {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    emu::Guard guard(emu::UserLock());
    *lpPoint = cursor;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y)
{
    emu::Guard guard(emu::UserLock());
    RECT const screen = emu::ScreenRect();
    // The right and bottom edges are exclusive: with a right edge of 800 an X of 5000 becomes 799.
    // No WM_MOUSEMOVE is posted.
    cursor = POINT{std::clamp(X, int(screen.left), int(screen.right) - 1),
                   std::clamp(Y, int(screen.top), int(screen.bottom) - 1)};
    return TRUE;
}

UINT WINAPI GetDoubleClickTime(void)
{
    return 500;
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor)
{
    emu::Guard guard(emu::UserLock());
    HCURSOR const old = currentCursor;
    currentCursor = hCursor;
    return old;
}

HCURSOR WINAPI GetCursor(void)
{
    emu::Guard guard(emu::UserLock());
    return currentCursor;
}

// Coordinates are relative to the client area of `window`, or to the screen if it is null.
// `window` only sets that origin; the receiver is chosen below and may be another window.
bool emuInjectMouse(HWND window, int x, int y, EmuMouse action, int wheelDelta)
{
    emu::Guard guard(emu::UserLock());
    POINT screen{x, y};
    if (window)
    {
        emu::WindowPtr object = emu::FindWindowObject(window);
        if (!object)
        {
            return false;
        }
        POINT const origin = emu::ClientOriginOnScreen(*object);
        screen.x += origin.x;
        screen.y += origin.y;
    }
    // Cursor and button state change before a target is looked for, so they stay changed even when
    // the call returns false further down.
    cursor = screen;
    UINT button = 0;
    bool down = false;
    switch (action)
    {
    case EmuMouse::LeftDown:
    case EmuMouse::LeftUp:
        button = VK_LBUTTON;
        break;
    case EmuMouse::RightDown:
    case EmuMouse::RightUp:
        button = VK_RBUTTON;
        break;
    case EmuMouse::MiddleDown:
    case EmuMouse::MiddleUp:
        button = VK_MBUTTON;
        break;
    default:
        break;
    }
    down = action == EmuMouse::LeftDown || action == EmuMouse::RightDown || action == EmuMouse::MiddleDown;
    if (button)
    {
        SetKey(nowState, button, down);
    }
    for (DWORD thread : emu::QueueThreads())
    {
        if (emu::QueuePtr queue = emu::QueueOf(thread))
        {
            emu::TrackMouseMoveLocked(*queue, screen);
        }
    }
    // Taken after SetKey, so a press carries its own button flag and a release does not.
    WPARAM const keys = MouseKeys(nowState);
    if (action == EmuMouse::Wheel)
    {
        emu::QueuePtr queue = ForegroundQueue();
        // The wheel goes to the focus window, or else the active one, wherever the pointer is, and
        // carries screen coordinates. A delta of -120 travels as 0xFF88 in the high word.
        HWND const target = queue ? (queue->focus ? queue->focus : queue->active) : nullptr;
        if (!target || Disabled(target))
        {
            return false;
        }
        return Post(target, WM_MOUSEWHEEL, MAKEWPARAM(WORD(keys), WORD(SHORT(wheelDelta))),
                    MAKELPARAM(WORD(SHORT(screen.x)), WORD(SHORT(screen.y))));
    }
    // A capture window takes the mouse without the disabled and client-area tests, so its client
    // coordinates can be negative.
    HWND target = CaptureWindow();
    if (!target)
    {
        target = emu::WindowAtLocked(screen);
        if (!target || Disabled(target))
        {
            return false;
        }
        // Presses on a window's frame are not modelled: only its client area
        // takes the mouse.
        emu::WindowPtr object = emu::FindWindowObject(target);
        POINT const origin = emu::ClientOriginOnScreen(*object);
        RECT const client{origin.x, origin.y, origin.x + object->client.right - object->client.left,
                          origin.y + object->client.bottom - object->client.top};
        if (!PtInRect(&client, screen))
        {
            return false;
        }
    }
    emu::WindowPtr object = emu::FindWindowObject(target);
    POINT const origin = emu::ClientOriginOnScreen(*object);
    LPARAM const where = MAKELPARAM(WORD(SHORT(screen.x - origin.x)), WORD(SHORT(screen.y - origin.y)));
    UINT message = WM_MOUSEMOVE;
    if (button)
    {
        UINT const base = button == VK_LBUTTON   ? WM_LBUTTONDOWN
                          : button == VK_RBUTTON ? WM_RBUTTONDOWN
                                                 : WM_MBUTTONDOWN;
        // The messages of a button are consecutive: WM_LBUTTONDOWN is 0x0201, the release 0x0202
        // and the double click 0x0203, hence base + 1 here and base + 2 below.
        message = down ? base : base + 1;
        if (down)
        {
            ULONGLONG const now = emu::Now();
            int const slackX = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
            int const slackY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
            // Besides the same window and button, a double click needs a class with CS_DBLCLKS, at
            // most 500 ms since the last press, and a distance within half the system's
            // double-click size on each axis.
            bool const isDouble = (object->cls && (object->cls->style & CS_DBLCLKS)) &&
                                  lastPress.window == target && lastPress.button == button &&
                                  !lastPress.wasDouble && now - lastPress.time <= GetDoubleClickTime() &&
                                  std::abs(screen.x - lastPress.at.x) <= slackX &&
                                  std::abs(screen.y - lastPress.at.y) <= slackY;
            if (isDouble)
            {
                message = base + 2;
            }
            lastPress = Press{target, button, now, screen, isDouble};
        }
    }
    return Post(target, message, keys, where);
}

bool emuInjectKey(UINT virtualKey, bool down)
{
    emu::Guard guard(emu::UserLock());
    // Read before SetKey overwrites it, because bit 30 of lParam reports the earlier state.
    bool const wasDown = Down(nowState, virtualKey & 0xFF);
    SetKey(nowState, virtualKey, down);
    emu::QueuePtr queue = ForegroundQueue();
    if (!queue)
    {
        return false;
    }
    HWND target = queue->focus;
    bool const alt = Down(nowState, VK_MENU);
    // Alt makes a key a system key, but Ctrl with Alt gives ordinary key messages. VK_MENU is
    // named separately because on its release `alt` is already false.
    bool system = (alt && !Down(nowState, VK_CONTROL)) || virtualKey == VK_F10 || virtualKey == VK_MENU;
    if (!target)
    {
        // With the focus nowhere, keys go to the active window as system keys.
        target = queue->active;
        system = true;
    }
    if (!target)
    {
        return false;
    }
    UINT const scan = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
    // The platform's key layout: repeat count 1, scan code from bit 16, extended key in bit 24,
    // Alt in 29, previously down in 30, release in 31. With scan code 0x1E, a first press gives
    // 0x001E0001 and its release 0xC01E0001.
    LPARAM lParam = 1 | LPARAM(scan & 0xFF) << 16;
    lParam |= emu::IsExtendedKey(virtualKey) ? LPARAM(1) << 24 : 0;
    lParam |= alt ? LPARAM(1) << 29 : 0;
    lParam |= (wasDown || !down) ? LPARAM(1) << 30 : 0;
    lParam |= !down ? LPARAM(1) << 31 : 0;
    UINT const message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    return Post(target, message, virtualKey, LPARAM(DWORD(lParam)));
}

// Leaves nowState and the cursor alone, though key and button messages still change seenState once
// NoteInputRetrieved is given them. A WM_MOUSEMOVE can merge with the last one queued.
bool emuInjectMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    emu::Guard guard(emu::UserLock());
    return Post(window, message, wParam, lParam);
}
