/*
 * Answers the theme calls as a system without visual styles would: queries give FALSE, opening
 * gives a null handle and drawing or closing fails with E_HANDLE.
 */
#include <uxtheme.h>

// No theme opens, so every theme call has no theme to work on.

BOOL WINAPI IsThemeActive(void)
{
    return FALSE;
}

BOOL WINAPI IsAppThemed(void)
{
    return FALSE;
}

HTHEME WINAPI OpenThemeData(HWND, LPCWSTR)
{
    return nullptr;
}

HRESULT WINAPI CloseThemeData(HTHEME)
{
    return E_HANDLE;
}

// The SIZE is left unwritten, so the result must be tested before the size is read.
HRESULT WINAPI GetThemePartSize(HTHEME, HDC, int, int, LPCRECT, THEMESIZE, SIZE*)
{
    return E_HANDLE;
}

HRESULT WINAPI DrawThemeBackground(HTHEME, HDC, int, int, LPCRECT, LPCRECT)
{
    return E_HANDLE;
}

HRESULT WINAPI DrawThemeParentBackground(HWND, HDC, const RECT*)
{
    return E_HANDLE;
}

HRESULT WINAPI DrawThemeText(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, LPCRECT)
{
    return E_HANDLE;
}

BOOL WINAPI IsThemeBackgroundPartiallyTransparent(HTHEME, int, int)
{
    return FALSE;
}

HRESULT WINAPI GetThemeTextExtent(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, LPCRECT, LPRECT)
{
    return E_HANDLE;
}
