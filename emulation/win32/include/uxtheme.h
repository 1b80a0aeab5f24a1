/*
 * Declares the theme calls so that code able to draw both themed and classic controls still
 * builds. A caller opens a theme for a window and class list, passes the handle to the measuring
 * and drawing calls, and closes it last.
 */
#pragma once

// Visual styles, which are off here: no theme is active and none opens.

#include <windows.h>

typedef HANDLE HTHEME;

typedef enum THEMESIZE
{
    // Selects what GetThemePartSize reports: the minimum size, the natural size, or the size used
    // when drawing into prc.
    TS_MIN = 0,
    TS_TRUE = 1,
    TS_DRAW = 2
} THEMESIZE;

extern "C"
{
    BOOL WINAPI IsThemeActive(void);
    BOOL WINAPI IsAppThemed(void);
    // Test the result for null and take the classic drawing path then.
    HTHEME WINAPI OpenThemeData(HWND hwnd, LPCWSTR pszClassList);
    HRESULT WINAPI CloseThemeData(HTHEME hTheme);
    HRESULT WINAPI GetThemePartSize(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCRECT prc,
                                    THEMESIZE eSize, SIZE* psz);
    HRESULT WINAPI DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCRECT pRect,
                                       LPCRECT pClipRect);
    HRESULT WINAPI DrawThemeParentBackground(HWND hwnd, HDC hdc, const RECT* prc);
    HRESULT WINAPI DrawThemeText(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCWSTR pszText,
                                 int cchText, DWORD dwTextFlags, DWORD dwTextFlags2, LPCRECT pRect);
    BOOL WINAPI IsThemeBackgroundPartiallyTransparent(HTHEME hTheme, int iPartId, int iStateId);
    HRESULT WINAPI GetThemeTextExtent(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCWSTR pszText,
                                      int cchCharCount, DWORD dwTextFlags, LPCRECT pBoundingRect,
                                      LPRECT pExtentRect);
}
