/*
 * Serves the Win32 calls that read and write a window's stored values and its text. The four
 * GetWindowLong and SetWindowLong entry points funnel into GetValue and SetValue, where `wide`
 * separates the pointer-sized forms from the 32-bit ones, and both check the index through
 * ReadValue. Window objects are touched under the user lock, while messages are sent outside its
 * scope. Text calls go to the window procedure as messages, except that reading from another
 * thread's window copies the stored string.
 */
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace
{

// A window value: `wide` for the pointer-sized forms. False with the error
// set when the index names nothing of that width.
bool ReadValue(emu::Window const& window, int index, bool wide, LONG_PTR& value)
{
    // Cases that return accept both widths. Cases that break fall through to the width check after
    // the switch, which turns a 32-bit caller away.
    switch (index)
    {
    case GWL_STYLE:
        // Passing through LONG sign-extends the 32 bits, so a style with WS_POPUP (0x80000000)
        // comes back as a negative LONG_PTR.
        value = LONG(window.style);
        return true;
    case GWL_EXSTYLE:
        value = LONG(window.exStyle);
        return true;
    case GWLP_USERDATA:
        value = wide ? window.userData : LONG(window.userData);
        return true;
    case GWLP_ID:
        value = wide ? window.id : LONG(window.id);
        return true;
    case GWLP_WNDPROC:
        value = reinterpret_cast<LONG_PTR>(window.proc);
        break;
    case GWLP_HINSTANCE:
        value = reinterpret_cast<LONG_PTR>(window.instance);
        break;
    case GWLP_HWNDPARENT:
        // A window with no parent answers with its owner, which may be null.
        value = reinterpret_cast<LONG_PTR>(window.parent ? window.parent : window.owner);
        break;
    default:
    {
        size_t const size = wide ? sizeof(LONG_PTR) : sizeof(LONG);
        // The sign is tested first because the cast would turn a negative index into a huge one.
        // The whole value must fit: with 8 extra bytes, a 32-bit read is accepted at 0 to 4 and a
        // 64-bit one only at 0.
        if (index < 0 || size_t(index) + size > window.extra.size())
        {
            SetLastError(ERROR_INVALID_INDEX);
            return false;
        }
        if (wide)
        {
            // Copied bytewise, since the index need not be aligned for the type.
            std::memcpy(&value, window.extra.data() + index, size);
        }
        else
        {
            LONG narrow = 0;
            std::memcpy(&narrow, window.extra.data() + index, size);
            value = narrow;
        }
        return true;
    }
    }
    // The pointer-sized slots have no 32-bit form on 64-bit Windows.
    if (!wide)
    {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    return true;
}

LONG_PTR GetValue(HWND handle, int index, bool wide)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::CheckWindow(handle);
    LONG_PTR value = 0;
    if (!window || !ReadValue(*window, index, wide, value))
    {
        return 0;
    }
    return value;
}

LONG_PTR SetValue(HWND handle, int index, LONG_PTR value, bool wide)
{
    LONG_PTR old = 0;
    {
        emu::Guard guard(emu::UserLock());
        emu::WindowPtr window = emu::CheckWindow(handle);
        // This read fetches the value to return and also proves the index good for this width, so
        // the default case below can write the extra bytes without a range check of its own.
        if (!window || !ReadValue(*window, index, wide, old))
        {
            return 0;
        }
        if (emu::IsDesktop(handle))
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        switch (index)
        {
        case GWL_STYLE:
        case GWL_EXSTYLE:
            break;
        case GWLP_USERDATA:
            window->userData = value;
            // Clearing the error lets a caller tell a previous value of 0 from a failure, which
            // returns 0 as well.
            SetLastError(ERROR_SUCCESS);
            return old;
        case GWLP_ID:
            window->id = value;
            SetLastError(ERROR_SUCCESS);
            return old;
        case GWLP_WNDPROC:
            window->proc = reinterpret_cast<WNDPROC>(value);
            SetLastError(ERROR_SUCCESS);
            return old;
        case GWLP_HINSTANCE:
            window->instance = reinterpret_cast<HINSTANCE>(value);
            SetLastError(ERROR_SUCCESS);
            return old;
        case GWLP_HWNDPARENT:
            // A child keeps its parent and the call still succeeds; only a window without one gets
            // a new owner here.
            if (!window->parent)
            {
                window->owner = emu::TopLevelOf(reinterpret_cast<HWND>(value));
            }
            SetLastError(ERROR_SUCCESS);
            return old;
        default:
            std::memcpy(window->extra.data() + index, &value, wide ? sizeof(LONG_PTR) : sizeof(LONG));
            SetLastError(ERROR_SUCCESS);
            return old;
        }
    }
    // Styles: the window hears of the change before and after.
    STYLESTRUCT change{DWORD(old), DWORD(value)};
    // The handler receives a pointer to `change` and may rewrite styleNew. What is stored below
    // comes from there, not from the caller's value.
    emu::Send(handle, WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&change));
    {
        emu::Guard guard(emu::UserLock());
        // Looked up again, because a handler may have destroyed the window while the lock was
        // released.
        emu::WindowPtr window = emu::CheckWindow(handle);
        if (!window)
        {
            return 0;
        }
        if (index == GWL_STYLE)
        {
            window->style = change.styleNew;
        }
        else
        {
            // Topmost is a place in the z-order, which only SetWindowPos moves.
            window->exStyle = (change.styleNew & ~DWORD(WS_EX_TOPMOST)) | (window->exStyle & WS_EX_TOPMOST);
        }
    }
    emu::Send(handle, WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&change));
    SetLastError(ERROR_SUCCESS);
    return old;
}

} // namespace

LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex)
{
    return LONG(GetValue(hWnd, nIndex, false));
}

LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong)
{
    return LONG(SetValue(hWnd, nIndex, dwNewLong, false));
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex)
{
    return GetValue(hWnd, nIndex, true);
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    return SetValue(hWnd, nIndex, dwNewLong, true);
}

namespace
{

// Windows of other threads answer from the stored text rather than a message,
// so that asking never waits on a thread that is not pumping.
bool OtherThread(HWND handle, std::string* text)
{
    // False covers a missing window as well as one of the calling thread; callers then go on to
    // send a message.
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::FindWindowObject(handle);
    if (!window || window->thread == emu::CurrentThread())
    {
        return false;
    }
    *text = window->text;
    return true;
}

} // namespace

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    if (!lpString || nMaxCount <= 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Terminated early so that a bad handle leaves an empty string behind.
    lpString[0] = '\0';
    if (!IsWindow(hWnd))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::string text;
    if (OtherThread(hWnd, &text))
    {
        // One byte is kept for the terminator: with nMaxCount 4, "Hello" is stored as "Hel" and 3
        // is returned.
        size_t const count = std::min(text.size(), size_t(nMaxCount - 1));
        std::memcpy(lpString, text.data(), count);
        lpString[count] = '\0';
        return int(count);
    }
    return int(emu::Send(hWnd, WM_GETTEXT, WPARAM(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int WINAPI GetWindowTextLengthA(HWND hWnd)
{
    if (!IsWindow(hWnd))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::string text;
    if (OtherThread(hWnd, &text))
    {
        return int(text.size());
    }
    return int(emu::Send(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString)
{
    // Unlike the two reads, setting text sends the message whichever thread owns the window.
    if (!IsWindow(hWnd))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return BOOL(emu::Send(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)));
}
