/*
 * Declares the GDI and WGL part of the interface: drawing objects, device contexts, bitmaps, text
 * and OpenGL contexts. Drawing goes through a device context: create an object, select it, draw,
 * select the previous object back, then delete the new one. For OpenGL the order is
 * ChoosePixelFormat, SetPixelFormat, wglCreateContext, wglMakeCurrent, and SwapBuffers after a
 * frame.
 */
#pragma once

#include <windef.h>

#ifdef __cplusplus
extern "C"
{
#endif

// Red lands in the low byte: RGB(0x12, 0x34, 0x56) gives 0x00563412. The BYTE casts drop higher
// bits, so 256 becomes 0 instead of spilling into the next channel.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
// For 0x00563412 the WORD cast leaves 0x3412, and the shift brings down 0x34.
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// Raster operations.
#define SRCCOPY (DWORD)0x00CC0020
// Bits 16 to 23 are a truth table over pattern 0xF0, source 0xCC and destination 0xAA. SRCPAINT is
// 0xCC | 0xAA = 0xEE, SRCAND is 0xCC & 0xAA = 0x88.
#define SRCPAINT (DWORD)0x00EE0086
#define SRCAND (DWORD)0x008800C6
#define SRCINVERT (DWORD)0x00660046
#define SRCERASE (DWORD)0x00440328
#define NOTSRCCOPY (DWORD)0x00330008
#define NOTSRCERASE (DWORD)0x001100A6
#define MERGEPAINT (DWORD)0x00BB0226
// PATCOPY, PATINVERT, DSTINVERT, BLACKNESS and WHITENESS do not depend on a source, which makes
// them fit for PatBlt; PATPAINT does read one.
#define PATCOPY (DWORD)0x00F00021
#define PATPAINT (DWORD)0x00FB0A09
#define PATINVERT (DWORD)0x005A0049
#define DSTINVERT (DWORD)0x00550009
#define BLACKNESS (DWORD)0x00000042
#define WHITENESS (DWORD)0x00FF0062

// A mode less one is the truth table over pen 1100 and destination 1010 in binary: R2_XORPEN is 7,
// and 6 is 0110, their exclusive or.
#define R2_BLACK 1
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_COPYPEN 13
#define R2_WHITE 16

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
// ExtCreatePen takes style and type in one value: PS_GEOMETRIC | PS_DASH is 0x00010001, and the
// two masks split it again.
#define PS_STYLE_MASK 0x0000000F
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3

#define TRANSPARENT 1
#define OPAQUE 2
// RGB leaves the top byte zero, so a colour built with it cannot equal this failure value.
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL
#define HGDI_ERROR ((HANDLE)(LONG_PTR)-1)

#define ERROR 0
// An empty region is a valid result, distinct from ERROR, so compare with ERROR and not with
// NULLREGION to detect failure.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_REGION 8
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11

#define BI_RGB 0L
// Three DWORD channel masks then stand where the colour table would begin.
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0

#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define LF_FACESIZE 32

    // Blue comes first, the reverse of COLORREF, so a COLORREF cannot be copied over this record:
    // pure red is 0x000000FF there but the bytes 00 00 FF 00 here.
    typedef struct tagRGBQUAD
    {
        BYTE rgbBlue;
        BYTE rgbGreen;
        BYTE rgbRed;
        BYTE rgbReserved;
    } RGBQUAD;

    typedef struct tagBITMAPINFOHEADER
    {
        DWORD biSize;
        LONG biWidth;
        // A positive height means the bottom row is stored first, a negative one the top row.
        LONG biHeight;
        WORD biPlanes;
        // Rows of a DIB are padded to four bytes: 3 pixels of 24 bits take 9 bytes, stored as 12.
        WORD biBitCount;
        DWORD biCompression;
        DWORD biSizeImage;
        LONG biXPelsPerMeter;
        LONG biYPelsPerMeter;
        DWORD biClrUsed;
        DWORD biClrImportant;
    } BITMAPINFOHEADER, *LPBITMAPINFOHEADER, *PBITMAPINFOHEADER;

    typedef struct tagBITMAPINFO
    {
        BITMAPINFOHEADER bmiHeader;
        // Stands for a table of variable length; with 256 colours, allocate 40 + 256 * 4 = 1064
        // bytes rather than sizeof(BITMAPINFO).
        RGBQUAD bmiColors[1];
    } BITMAPINFO, *LPBITMAPINFO, *PBITMAPINFO;

    typedef struct tagBITMAP
    {
        LONG bmType;
        LONG bmWidth;
        LONG bmHeight;
        LONG bmWidthBytes;
        WORD bmPlanes;
        WORD bmBitsPixel;
        LPVOID bmBits;
    } BITMAP, *PBITMAP, *LPBITMAP;

    typedef struct tagLOGBRUSH
    {
        UINT lbStyle;
        COLORREF lbColor;
        ULONG_PTR lbHatch;
    } LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

    typedef struct tagLOGPEN
    {
        UINT lopnStyle;
        // Only x holds the width; y is ignored.
        POINT lopnWidth;
        COLORREF lopnColor;
    } LOGPEN, *PLOGPEN, *LPLOGPEN;

    typedef struct tagLOGFONTA
    {
        // A negative value asks for a character height, a positive one for a cell height that
        // includes internal leading.
        LONG lfHeight;
        LONG lfWidth;
        // In tenths of a degree, so 900 is a quarter turn.
        LONG lfEscapement;
        LONG lfOrientation;
        LONG lfWeight;
        BYTE lfItalic;
        BYTE lfUnderline;
        BYTE lfStrikeOut;
        BYTE lfCharSet;
        BYTE lfOutPrecision;
        BYTE lfClipPrecision;
        BYTE lfQuality;
        BYTE lfPitchAndFamily;
        // Holds 31 characters and the terminator.
        CHAR lfFaceName[LF_FACESIZE];
    } LOGFONTA, *PLOGFONTA, *LPLOGFONTA;

    typedef struct tagTEXTMETRICA
    {
        LONG tmHeight;
        LONG tmAscent;
        LONG tmDescent;
        // Already part of tmHeight, which is ascent plus descent; external leading is added
        // between lines on top of it.
        LONG tmInternalLeading;
        LONG tmExternalLeading;
        LONG tmAveCharWidth;
        LONG tmMaxCharWidth;
        LONG tmWeight;
        LONG tmOverhang;
        LONG tmDigitizedAspectX;
        LONG tmDigitizedAspectY;
        BYTE tmFirstChar;
        BYTE tmLastChar;
        BYTE tmDefaultChar;
        BYTE tmBreakChar;
        BYTE tmItalic;
        BYTE tmUnderlined;
        BYTE tmStruckOut;
        BYTE tmPitchAndFamily;
        BYTE tmCharSet;
    } TEXTMETRICA, *PTEXTMETRICA, *LPTEXTMETRICA;

    typedef struct _BLENDFUNCTION
    {
        BYTE BlendOp;
        BYTE BlendFlags;
        BYTE SourceConstantAlpha;
        // With AC_SRC_ALPHA the source colours must already be multiplied by their alpha.
        BYTE AlphaFormat;
    } BLENDFUNCTION, *PBLENDFUNCTION;

    HGDIOBJ WINAPI GetStockObject(int i);
    // Select an object out of its device context before deleting it.
    BOOL WINAPI DeleteObject(HGDIOBJ ho);
    // Returns the object it displaced; keep that to restore the context afterwards. For a region
    // the result is a region type instead.
    HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
    int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv);
    DWORD WINAPI GetObjectType(HGDIOBJ h);
    HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);

    HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color);
    HPEN WINAPI ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle,
                             const DWORD* pstyle);
    HBRUSH WINAPI CreateSolidBrush(COLORREF color);
    HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm);
    HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
    HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy);
    // ppvBits receives the address of the pixels. They belong to the bitmap, so the pointer is
    // dead once the bitmap is deleted.
    HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                                    HANDLE hSection, DWORD offset);
    HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf);
    HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2);
    HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect);

    HDC WINAPI CreateCompatibleDC(HDC hdc);
    BOOL WINAPI DeleteDC(HDC hdc);
    int WINAPI SaveDC(HDC hdc);
    // A positive number names a level returned by SaveDC; a negative one counts back, -1 being the
    // latest save.
    BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC);
    COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
    COLORREF WINAPI GetTextColor(HDC hdc);
    COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
    COLORREF WINAPI GetBkColor(HDC hdc);
    int WINAPI SetBkMode(HDC hdc, int mode);
    int WINAPI SetROP2(HDC hdc, int rop2);
    int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
    int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn);
    int WINAPI GetClipBox(HDC hdc, LPRECT lprect);
    BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
    BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint);

    COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
    COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
    BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
    BOOL WINAPI LineTo(HDC hdc, int x, int y);
    // The right and bottom edges are exclusive: 0, 0, 10, 10 covers pixels 0 to 9.
    BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
    BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
    BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
    BOOL WINAPI AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                           int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn);

#define PFD_TYPE_RGBA 0
#define PFD_TYPE_COLORINDEX 1
#define PFD_MAIN_PLANE 0
#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_STEREO 0x00000002
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_DRAW_TO_BITMAP 0x00000008
#define PFD_SUPPORT_GDI 0x00000010
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_GENERIC_FORMAT 0x00000040

    typedef struct tagPIXELFORMATDESCRIPTOR
    {
        // The caller sets this to sizeof(PIXELFORMATDESCRIPTOR), which is 2 + 2 + 4 + 20 + 12 =
        // 40.
        WORD nSize;
        WORD nVersion;
        DWORD dwFlags;
        BYTE iPixelType;
        BYTE cColorBits;
        BYTE cRedBits;
        BYTE cRedShift;
        BYTE cGreenBits;
        BYTE cGreenShift;
        BYTE cBlueBits;
        BYTE cBlueShift;
        BYTE cAlphaBits;
        BYTE cAlphaShift;
        BYTE cAccumBits;
        BYTE cAccumRedBits;
        BYTE cAccumGreenBits;
        BYTE cAccumBlueBits;
        BYTE cAccumAlphaBits;
        BYTE cDepthBits;
        BYTE cStencilBits;
        BYTE cAuxBuffers;
        BYTE iLayerType;
        BYTE bReserved;
        DWORD dwLayerMask;
        DWORD dwVisibleMask;
        DWORD dwDamageMask;
    } PIXELFORMATDESCRIPTOR, *PPIXELFORMATDESCRIPTOR, *LPPIXELFORMATDESCRIPTOR;

    // As FARPROC: the form without a result, which callers cast to their own.
    typedef void(WINAPI* PROC)(void);

    // Formats are numbered from 1, and 0 reports failure.
    int WINAPI ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd);
    int WINAPI DescribePixelFormat(HDC hdc, int iPixelFormat, UINT nBytes, LPPIXELFORMATDESCRIPTOR ppfd);
    int WINAPI GetPixelFormat(HDC hdc);
    BOOL WINAPI SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* ppfd);
    BOOL WINAPI SwapBuffers(HDC hdc);
    HGLRC WINAPI wglCreateContext(HDC hdc);
    BOOL WINAPI wglDeleteContext(HGLRC hglrc);
    // The current context belongs to the calling thread; a null hglrc leaves the thread without
    // one.
    BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC hglrc);
    HGLRC WINAPI wglGetCurrentContext(void);
    HDC WINAPI wglGetCurrentDC(void);
    BOOL WINAPI wglShareLists(HGLRC hglrc1, HGLRC hglrc2);
    PROC WINAPI wglGetProcAddress(LPCSTR lpszProc);

    // c gives the length, so the text needs no terminator.
    BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
    BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm);
    BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);

#ifdef __cplusplus
}
#endif
