/*
 * Makes, finds, describes and deletes the pens, brushes, fonts, bitmaps and regions that programs
 * hold by handle. A creating call checks its arguments, builds a GdiObject and registers it
 * through AddGdi under the user lock; FindGdi leads from the handle back to the shared object.
 * Stock objects and system colour brushes are built when first asked for, kept in two arrays and
 * marked as stock so that DeleteObject leaves them in place. Bitmap pixels live in a Surface with
 * one 32-bit entry each, even for one-bit bitmaps.
 */
#include "emulation/win32/src/emuGdi.h"
#include "emulation/win32/src/emuHandles.h"
#include "emulation/win32/src/emuInternal.h"

#include <array>
#include <cstring>
#include <limits>

namespace
{

// Guarded by the user lock; made on first use and never freed.
std::array<HGDIOBJ, DC_PEN + 1> stock{};
// Indexed by COLOR_ value; a null entry means that brush has not been asked for yet. Each brush
// keeps the colour that was read when it was made.
std::array<HGDIOBJ, COLOR_MENUBAR + 1> colourBrushes{};

// Allocations are bounded: a bitmap larger than this is refused.
int64_t const maxPixels = int64_t(1) << 28;

// Builds the object only. It has no handle until AddGdi registers it, which lets BrushOf use one
// for a single call and drop it.
emu::GdiPtr Brush(COLORREF colour, UINT style)
{
    auto brush = std::make_shared<emu::GdiObject>();
    brush->type = OBJ_BRUSH;
    brush->style = style;
    brush->colour = colour;
    return brush;
}

emu::GdiPtr Pen(COLORREF colour, UINT style, int width)
{
    auto pen = std::make_shared<emu::GdiObject>();
    pen->type = OBJ_PEN;
    pen->style = style;
    pen->width = width;
    pen->colour = colour;
    return pen;
}

emu::GdiPtr Font(LONG height, LONG weight)
{
    auto font = std::make_shared<emu::GdiObject>();
    font->type = OBJ_FONT;
    font->font.lfHeight = height;
    font->font.lfWeight = weight;
    std::strcpy(font->font.lfFaceName, "MS Sans Serif");
    return font;
}

emu::GdiPtr MakeStock(int index)
{
    switch (index)
    {
    case WHITE_BRUSH:
    case DC_BRUSH:
        return Brush(RGB(255, 255, 255), BS_SOLID);
    case LTGRAY_BRUSH:
        return Brush(RGB(192, 192, 192), BS_SOLID);
    case GRAY_BRUSH:
        return Brush(RGB(128, 128, 128), BS_SOLID);
    case DKGRAY_BRUSH:
        return Brush(RGB(64, 64, 64), BS_SOLID);
    case BLACK_BRUSH:
        return Brush(RGB(0, 0, 0), BS_SOLID);
    case NULL_BRUSH:
        return Brush(0, BS_NULL);
    case WHITE_PEN:
        return Pen(RGB(255, 255, 255), PS_SOLID, 1);
    case BLACK_PEN:
    case DC_PEN:
        return Pen(RGB(0, 0, 0), PS_SOLID, 1);
    case NULL_PEN:
        return Pen(0, PS_NULL, 1);
    case SYSTEM_FONT:
        return Font(16, FW_BOLD);
    case DEFAULT_PALETTE:
    {
        auto palette = std::make_shared<emu::GdiObject>();
        palette->type = 5;
        return palette;
    }
    // Takes every index not named above, so the remaining stock fonts are all this one. Indices
    // that name no object must be refused before they get here.
    default:
        return Font(13, FW_NORMAL);
    }
}

// The product is computed in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and pass. The
// limit itself is allowed, so 16384 by 16384 is accepted.
bool ValidSize(int width, int height)
{
    return width > 0 && height > 0 && int64_t(width) * height <= maxPixels;
}

// Must be called under the user lock. bitCount is what GetObjectA reports to the caller; it does
// not change how the surface stores its pixels.
HBITMAP AddBitmap(emu::SurfacePtr surface, int bitCount)
{
    auto bitmap = std::make_shared<emu::GdiObject>();
    bitmap->type = OBJ_BITMAP;
    bitmap->surface = std::move(surface);
    bitmap->bitCount = bitCount;
    return static_cast<HBITMAP>(emu::AddGdi(bitmap));
}

} // namespace

emu::SurfacePtr emu::MakeSurface(int width, int height, bool topDown, bool mono)
{
    auto surface = std::make_shared<Surface>();
    surface->width = width;
    surface->height = height;
    surface->topDown = topDown;
    surface->mono = mono;
    // All pixels start as 0. The size must have passed a check such as ValidSize, because a
    // negative number would turn into a huge one in this cast.
    surface->storage.assign(size_t(width) * size_t(height), 0);
    return surface;
}

emu::GdiPtr emu::FindGdi(HGDIOBJ handle)
{
    return FindHandleOf<GdiObject>(HandleKind::GdiObject, handle);
}

HGDIOBJ emu::AddGdi(GdiPtr object)
{
    return reinterpret_cast<HGDIOBJ>(AddHandle(HandleKind::GdiObject, std::move(object)));
}

HGDIOBJ emu::StockLocked(int index)
{
    // The index is not checked here: it must lie between 0 and DC_PEN, and the user lock must be
    // held.
    if (!stock[size_t(index)])
    {
        GdiPtr object = MakeStock(index);
        // The mark is set before the object gets its handle, so DeleteObject can never find it
        // unmarked.
        object->stock = true;
        stock[size_t(index)] = AddGdi(object);
    }
    return stock[size_t(index)];
}

emu::GdiPtr emu::BrushOf(HBRUSH brush)
{
    uintptr_t const value = reinterpret_cast<uintptr_t>(brush);
    // Callers may pass a COLOR_ value plus one in place of a handle: COLOR_WINDOW + 1 is 6 and
    // gives the colour at index 5. The range is tested before the handle lookup, and the brush
    // made here has no handle, so nobody needs to delete it.
    if (value >= 1 && value <= COLOR_MENUBAR + 1)
    {
        return Brush(GetSysColor(int(value - 1)), BS_SOLID);
    }
    GdiPtr object = FindGdi(brush);
    // A handle to another kind of object gives null, so callers can rely on getting a brush.
    return object && object->type == OBJ_BRUSH ? object : nullptr;
}

HGDIOBJ WINAPI GetStockObject(int i)
{
    // Index 9 lies inside the range but has no case in MakeStock, which would answer it with a
    // font.
    if (i < 0 || i > DC_PEN || i == 9)
    {
        return nullptr;
    }
    emu::Guard guard(emu::UserLock());
    return emu::StockLocked(i);
}

HBRUSH WINAPI GetSysColorBrush(int nIndex)
{
    if (nIndex < 0 || nIndex > COLOR_MENUBAR)
    {
        return nullptr;
    }
    emu::Guard guard(emu::UserLock());
    if (!colourBrushes[size_t(nIndex)])
    {
        emu::GdiPtr brush = Brush(GetSysColor(nIndex), BS_SOLID);
        brush->stock = true;
        colourBrushes[size_t(nIndex)] = emu::AddGdi(brush);
    }
    return static_cast<HBRUSH>(colourBrushes[size_t(nIndex)]);
}

BOOL WINAPI DeleteObject(HGDIOBJ ho)
{
    emu::Guard guard(emu::UserLock());
    emu::GdiPtr object = emu::FindGdi(ho);
    if (!object)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Stock objects stay; an object still selected somewhere lives on with
    // that selection, as the DC holds it.
    if (!object->stock)
    {
        // This drops the handle's own reference. For a stock object the call skips it and still
        // reports success.
        emu::RemoveHandle(reinterpret_cast<uintptr_t>(ho));
    }
    return TRUE;
}

DWORD WINAPI GetObjectType(HGDIOBJ h)
{
    emu::Guard guard(emu::UserLock());
    // Graphics objects and device contexts are looked up separately, so a handle is tried as one
    // and then as the other.
    if (emu::GdiPtr object = emu::FindGdi(h))
    {
        return object->type;
    }
    if (emu::DcPtr dc = emu::FindDc(static_cast<HDC>(h)))
    {
        return dc->memory ? OBJ_MEMDC : OBJ_DC;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv)
{
    emu::Guard guard(emu::UserLock());
    emu::GdiPtr object = emu::FindGdi(h);
    if (!object)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Shared by all record types below. A null buffer asks for the size needed, and a buffer that
    // is too small gets nothing at all instead of part of the record.
    auto answer = [&](auto const& record)
    {
        if (!pv)
        {
            return int(sizeof(record));
        }
        if (c < int(sizeof(record)))
        {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(pv, &record, sizeof(record));
        return int(sizeof(record));
    };
    switch (object->type)
    {
    case OBJ_BITMAP:
    {
        emu::Surface const& s = *object->surface;
        // One-bit rows are reported as padded to 16 bits: width 17 gives (17 + 15) / 16 = 2 words,
        // so 4 bytes. At 32 bits the same width gives 68.
        LONG const rowBytes = object->bitCount == 1 ? ((s.width + 15) / 16) * 2 : s.width * 4;
        BITMAP bm{0, s.width, s.height, rowBytes, 1, WORD(object->bitCount), object->bits};
        return answer(bm);
    }
    case OBJ_PEN:
    {
        // The record keeps a pen's width in the x of a point; y carries nothing.
        LOGPEN pen{object->style, POINT{object->width, 0}, object->colour};
        return answer(pen);
    }
    case OBJ_BRUSH:
    {
        LOGBRUSH brush{object->style, object->colour, 0};
        return answer(brush);
    }
    case OBJ_FONT:
        return answer(object->font);
    default:
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
}

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color)
{
    if (iStyle < PS_SOLID || iStyle > PS_INSIDEFRAME)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    emu::Guard guard(emu::UserLock());
    // A width of 0 or less becomes 1, so LineTo always has at least one pixel to stamp.
    return static_cast<HPEN>(emu::AddGdi(Pen(color, UINT(iStyle), std::max(cWidth, 1))));
}

HPEN WINAPI ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD, const DWORD*)
{
    // The same number also carries the pen's type and other flags, which must be masked off before
    // the style is compared.
    UINT const style = iPenStyle & PS_STYLE_MASK;
    // The alternating pen is cosmetic only, one pixel wide.
    bool const cosmetic = (iPenStyle & PS_TYPE_MASK) == PS_COSMETIC;
    // PS_USERSTYLE is refused because the caller's array of dash lengths is never read.
    if (!plbrush || style > PS_ALTERNATE || style == PS_USERSTYLE || (style == PS_ALTERNATE && !cosmetic) ||
        (cosmetic && cWidth != 1))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    emu::Guard guard(emu::UserLock());
    // The width is capped while still unsigned; a very large one would turn negative as an int.
    // The cap also bounds LineTo, which stamps width times width pixels at each step.
    return static_cast<HPEN>(emu::AddGdi(Pen(plbrush->lbColor, style, int(std::min<DWORD>(cWidth, 1024)))));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    emu::Guard guard(emu::UserLock());
    return static_cast<HBRUSH>(emu::AddGdi(Brush(color & 0xFFFFFF, BS_SOLID)));
}

HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm)
{
    emu::Guard guard(emu::UserLock());
    emu::GdiPtr bitmap = emu::FindGdi(hbm);
    if (!bitmap || bitmap->type != OBJ_BITMAP)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The colour is only a filler: Pattern reads the surface as long as the brush has one.
    emu::GdiPtr brush = Brush(0, BS_PATTERN);
    // The brush keeps a copy: the bitmap may be deleted at once.
    brush->surface = std::make_shared<emu::Surface>(*bitmap->surface);
    return static_cast<HBRUSH>(emu::AddGdi(brush));
}

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits)
{
    if (!ValidSize(nWidth, nHeight) || nPlanes != 1 || (nBitCount != 1 && nBitCount != 32))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool const mono = nBitCount == 1;
    emu::SurfacePtr surface = emu::MakeSurface(nWidth, nHeight, true, mono);
    // Without initial bits the bitmap stays all 0, as MakeSurface left it.
    if (lpBits)
    {
        auto const* bytes = static_cast<BYTE const*>(lpBits);
        // Rows of a device-dependent bitmap are padded to 16 bits.
        size_t const rowBytes = mono ? size_t((nWidth + 15) / 16) * 2 : size_t(nWidth) * 4;
        for (int y = 0; y < nHeight; ++y)
        {
            uint32_t* row = surface->Row(y);
            BYTE const* in = bytes + size_t(y) * rowBytes;
            for (int x = 0; x < nWidth; ++x)
            {
                if (mono)
                {
                    // The leftmost pixel is the highest bit of its byte: x = 0 reads bit 7 of byte
                    // 0, and x = 9 reads bit 6 of byte 1.
                    row[x] = (in[x / 8] >> (7 - x % 8)) & 1;
                }
                else
                {
                    // Copied as bytes because the caller's memory need not be aligned for 32-bit
                    // reads.
                    std::memcpy(&row[x], in + size_t(x) * 4, 4);
                }
            }
        }
    }
    // The lock is needed only from here on; until it has a handle, the surface is known to this
    // call alone.
    emu::Guard guard(emu::UserLock());
    return AddBitmap(surface, int(nBitCount));
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC, int cx, int cy)
{
    if (!ValidSize(cx, cy))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    emu::Guard guard(emu::UserLock());
    // The DC is ignored: the result is a 32-bit colour bitmap whatever is passed.
    return AddBitmap(emu::MakeSurface(cx, cy, true, false), 32);
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE, DWORD)
{
    // Cleared before any check, so a failed call leaves the caller with null and not an old
    // pointer.
    if (ppvBits)
    {
        *ppvBits = nullptr;
    }
    if (!pbmi || usage != DIB_RGB_COLORS)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    BITMAPINFOHEADER const& h = pbmi->bmiHeader;
    // Only what the system makes: 32 bits a pixel, uncompressed.
    int const height = h.biHeight == std::numeric_limits<LONG>::min() ? 0 : std::abs(h.biHeight);
    // The smallest LONG has no positive counterpart; it was turned into 0 above so that ValidSize
    // refuses it here.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biBitCount != 32 ||
        (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) || !ValidSize(h.biWidth, height))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A negative height in the header means rows run from the top down: -480 gives 480 rows with
    // topDown set.
    emu::SurfacePtr surface = emu::MakeSurface(h.biWidth, height, h.biHeight < 0, false);
    emu::Guard guard(emu::UserLock());
    HBITMAP const handle = AddBitmap(surface, 32);
    emu::GdiPtr bitmap = emu::FindGdi(handle);
    // The caller writes straight into the surface's storage, so drawing and direct access see the
    // same pixels. The storage must never be resized after this, or the pointer would dangle.
    bitmap->bits = surface->storage.data();
    if (ppvBits)
    {
        *ppvBits = bitmap->bits;
    }
    return handle;
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf)
{
    if (!lplf)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto font = std::make_shared<emu::GdiObject>();
    font->type = OBJ_FONT;
    font->font = *lplf;
    // The caller's name may fill the whole array, so the last byte is forced to end it.
    font->font.lfFaceName[LF_FACESIZE - 1] = '\0';
    emu::Guard guard(emu::UserLock());
    return static_cast<HFONT>(emu::AddGdi(font));
}

HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2)
{
    auto region = std::make_shared<emu::GdiObject>();
    region->type = OBJ_REGION;
    // The corners may come in any order; (10, 10, 0, 0) is kept as (0, 0, 10, 10).
    region->rect = RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    emu::Guard guard(emu::UserLock());
    return static_cast<HRGN>(emu::AddGdi(region));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect)
{
    if (!lprect)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}
