#include "emulation/win32/src/emuInternal.h"

LRESULT WINAPI DefFrameProcA(HWND hWnd, HWND hWndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_SIZE && hWndMDIClient && IsWindow(hWndMDIClient))
    {
        RECT client{};
        GetClientRect(hWnd, &client);
        MoveWindow(hWndMDIClient, 0, 0, client.right, client.bottom, TRUE);
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

LRESULT WINAPI DefMDIChildProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// No window menu, so no system keys to translate.
BOOL WINAPI TranslateMDISysAccel(HWND, LPMSG)
{
    return FALSE;
}
