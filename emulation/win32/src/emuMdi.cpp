#include "emulation/win32/src/emuControls.h"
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

// The client area of a workspace: it paints the workspace colour and keeps
// no children of its own.
LRESULT CALLBACK emu::MdiClientProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_ERASEBKGND && wParam)
    {
        RECT client{};
        GetClientRect(hWnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_APPWORKSPACE));
        return 1;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}
