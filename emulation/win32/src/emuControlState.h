#pragma once

// What the standard control classes share: their state kept with the window, and notifications to
// the parent.

#include "emulation/win32/src/emuUser.h"

#include <memory>

namespace emu
{

// The control's state, made on first use; null for a window that is gone.
template <typename State> std::shared_ptr<State> ControlStateOf(HWND handle)
{
    Guard guard(UserLock());
    WindowPtr window = FindWindowObject(handle);
    if (!window)
    {
        return nullptr;
    }
    if (!window->controlData)
    {
        window->controlData = std::make_shared<State>();
    }
    return std::static_pointer_cast<State>(window->controlData);
}

// WM_COMMAND with the control's id and the code, to its parent.
inline void NotifyParent(HWND handle, WORD code)
{
    if (HWND parent = GetParent(handle))
    {
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(handle), code),
                     reinterpret_cast<LPARAM>(handle));
    }
}

} // namespace emu
