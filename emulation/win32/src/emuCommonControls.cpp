#include "emulation/win32/src/emuUser.h"

#include <commctrl.h>

// The common control classes are registered with the others at first use.

void WINAPI InitCommonControls(void)
{
    emu::RegisterSystemClasses();
}

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce)
{
    if (!picce || picce->dwSize != sizeof(INITCOMMONCONTROLSEX))
    {
        return FALSE;
    }
    emu::RegisterSystemClasses();
    return TRUE;
}
