#pragma once

// The emulated Win32 interface: only what the system calls, implemented on
// POSIX without a display. Test hooks live in emulation/win32_test.h.

#include <winbase.h>
#include <windef.h>
#include <winerror.h>
#include <wingdi.h>
#include <winnt.h>
#include <winuser.h>

#ifdef __cplusplus
#include <ole2.h>
#endif
