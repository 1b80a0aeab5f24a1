/*
 * Declares a C-style drawing interface in which callers hold opaque pointers, results come back
 * through out parameters and the returned status tells whether they are valid. GdiplusStartup
 * comes first and yields the token that GdiplusShutdown takes last. In between, a bitmap gives a
 * graphics context, and text is drawn on it with a font, a brush and a string format, each
 * released by its own delete call.
 */
#pragma once

// The GDI+ flat interface, as far as the system uses it: start-up, bitmaps
// over 32-bit pixels, and text drawn through the emulation's one font.

#include <windows.h>

namespace Gdiplus
{

typedef float REAL;
typedef DWORD ARGB;
typedef INT PixelFormat;

// Only Ok is zero, so a nonzero status means failure.
enum Status
{
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20
};

#define PixelFormat32bppRGB 0x00022009
#define PixelFormat32bppARGB 0x0026200A
// Colours are stored already multiplied by alpha: white at alpha 128 is 0x80808080 here but
// 0x80FFFFFF in PixelFormat32bppARGB.
#define PixelFormat32bppPARGB 0x000E200B

enum ImageLockMode
{
    ImageLockModeRead = 0x0001,
    ImageLockModeWrite = 0x0002,
    ImageLockModeUserInputBuf = 0x0004
};

enum RotateFlipType
{
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
    // The same value as Rotate180FlipX (6), since turning by 180 degrees and mirroring left to
    // right equals mirroring top to bottom. A switch cannot list both names as cases.
    RotateNoneFlipY = Rotate180FlipX,
    Rotate180FlipY = RotateNoneFlipX
};

enum StringAlignment
{
    StringAlignmentNear = 0,
    StringAlignmentCenter = 1,
    StringAlignmentFar = 2
};

enum TextRenderingHint
{
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5
};

enum Unit
{
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3
};

enum FontStyle
{
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    // The styles are bits: bold 1 | italic 2 = 3.
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8
};

struct Rect
{
    INT X;
    INT Y;
    INT Width;
    INT Height;
};

struct RectF
{
    REAL X;
    REAL Y;
    REAL Width;
    REAL Height;
};

struct BitmapData
{
    UINT Width;
    UINT Height;
    // Bytes from one row to the next, negative for bottom-up images. Row y starts at Scan0 + y *
    // Stride; a tightly packed row of 100 32-bit pixels gives 400.
    INT Stride;
    // The qualified name is needed because the member has the same name as the type.
    Gdiplus::PixelFormat PixelFormat;
    void* Scan0;
    UINT_PTR Reserved;
};

typedef void(WINAPI* DebugEventProc)(INT level, CHAR* message);

struct GdiplusStartupInput
{
    UINT32 GdiplusVersion;
    DebugEventProc DebugEventCallback;
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;

    // The defaults give version 1 with no callback and nothing suppressed, so a
    // default-constructed object is ready to pass to GdiplusStartup.
    GdiplusStartupInput(DebugEventProc debugEventCallback = nullptr, BOOL suppressBackgroundThread = FALSE,
                        BOOL suppressExternalCodecs = FALSE)
        : GdiplusVersion(1), DebugEventCallback(debugEventCallback),
          SuppressBackgroundThread(suppressBackgroundThread), SuppressExternalCodecs(suppressExternalCodecs)
    {
    }
};

struct GdiplusStartupOutput
{
    void* NotificationHook;
    void* NotificationUnhook;
};

Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                             GdiplusStartupOutput* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);

// Left incomplete, so callers can only hold pointers. Nothing here relates GpBitmap to GpImage or
// GpSolidFill to GpBrush, so passing one for the other needs a cast.
struct GpImage;
struct GpBitmap;
struct GpGraphics;
struct GpFontFamily;
struct GpFontCollection;
struct GpFont;
struct GpBrush;
struct GpSolidFill;
struct GpStringFormat;

typedef Status GpStatus;
typedef Rect GpRect;
typedef RectF GpRectF;

} // namespace Gdiplus

// The functions sit in the global namespace with C linkage. The using directive lets their
// signatures name the types unqualified, but it also reaches every includer, where names such as
// Rect and Status may become ambiguous.
extern "C"
{
    using namespace Gdiplus;

    // Pixels passed in scan0 stay the caller's and must outlive the bitmap; with a null scan0 the
    // bitmap has its own memory.
    GpStatus WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                              BYTE* scan0, GpBitmap** bitmap);
    // Each successful lock needs a GdipBitmapUnlockBits with the same BitmapData, after which
    // Scan0 is no longer valid.
    GpStatus WINAPI GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                                       BitmapData* lockedBitmapData);
    GpStatus WINAPI GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* lockedBitmapData);
    GpStatus WINAPI GdipImageRotateFlip(GpImage* image, RotateFlipType rfType);
    // The resulting HBITMAP belongs to the caller, who frees it with DeleteObject.
    GpStatus WINAPI GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbmReturn, ARGB background);
    GpStatus WINAPI GdipDisposeImage(GpImage* image);
    GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width);
    GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height);

    GpStatus WINAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
    GpStatus WINAPI GdipDeleteGraphics(GpGraphics* graphics);
    GpStatus WINAPI GdipSetTextRenderingHint(GpGraphics* graphics, TextRenderingHint mode);
    GpStatus WINAPI GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* fontCollection,
                                                 GpFontFamily** fontFamily);
    GpStatus WINAPI GdipDeleteFontFamily(GpFontFamily* fontFamily);
    GpStatus WINAPI GdipCreateFont(const GpFontFamily* fontFamily, REAL emSize, INT style, Unit unit,
                                   GpFont** font);
    GpStatus WINAPI GdipDeleteFont(GpFont* font);
    GpStatus WINAPI GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
    GpStatus WINAPI GdipDeleteBrush(GpBrush* brush);
    GpStatus WINAPI GdipCreateStringFormat(INT formatAttributes, WORD language, GpStringFormat** format);
    GpStatus WINAPI GdipDeleteStringFormat(GpStringFormat* format);
    GpStatus WINAPI GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align);
    GpStatus WINAPI GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align);
    // A length of -1 means the string ends at its terminating zero.
    GpStatus WINAPI GdipDrawString(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font,
                                   const RectF* layoutRect, const GpStringFormat* stringFormat,
                                   const GpBrush* brush);
}
