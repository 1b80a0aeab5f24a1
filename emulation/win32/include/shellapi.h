#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C"
{
#endif

#define SE_ERR_NOASSOC 31

    // Nothing is opened here: the request is recorded for tests
    // (emuTakeShellExecutes) and answers success, a value above 32.
    HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                                   LPCSTR lpDirectory, INT nShowCmd);

#ifdef __cplusplus
}
#endif
