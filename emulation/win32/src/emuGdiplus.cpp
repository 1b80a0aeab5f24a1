/*
 * Provides a part of the flat GDI+ interface: 32-bit bitmaps with pixel locking, turning and
 * flipping, conversion to an HBITMAP, and text drawn as boxes. Creating calls register the new
 * object with Keep, later calls test it with Alive or BitmapOf, and deleting calls go through
 * Dispose. The mutex guards the set of live objects and the start-up count but not what the
 * objects contain, so a caller must not delete an object while another thread is using it.
 */
#include "emulation/win32/src/emuGdi.h"
#include "emulation/win32/src/emuInternal.h"

#include <gdiplus.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

// GDI+ objects are pointers, not handles; the live ones are kept in a set so
// that a stale or foreign pointer is refused instead of followed.

struct Gdiplus::GpImage
{
    // Virtual for two reasons: deleting through a GpImage pointer must run the bitmap's
    // destructor, and the dynamic_cast in BitmapOf needs a polymorphic type.
    virtual ~GpImage() = default;
};

struct Gdiplus::GpBitmap : Gdiplus::GpImage
{
    int width = 0;
    int height = 0;
    // Rows `stride` bytes apart from `base`: the caller's memory for a bitmap
    // made on it, else `own`.
    BYTE* base = nullptr;
    // In bytes, and it may be negative, in which case later rows lie lower in memory than `base`.
    INT stride = 0;
    PixelFormat format = PixelFormat32bppARGB;
    // Empty while the bitmap draws on the caller's memory. `base` points into it otherwise, so any
    // change of its size must set `base` again, as Own does.
    std::vector<uint32_t> own;
    bool locked = false;
    // What the caller was given at lock time. Unlocking copies from here, so later edits to the
    // caller's own record have no effect.
    BitmapData lock{};
    Rect lockRect{};
    UINT lockFlags = 0;

    // The row number is widened to a signed type so that a negative stride works: stride -16 and y
    // = 2 give base - 32. The row is not checked against the height.
    uint32_t* Row(int y) { return reinterpret_cast<uint32_t*>(base + ptrdiff_t(y) * stride); }
};

struct Gdiplus::GpGraphics
{
    // Not owned. The bitmap may be disposed of first, which is why GdipDrawString tests it again.
    GpBitmap* bitmap = nullptr;
};

struct Gdiplus::GpFontFamily
{
    std::wstring name;
};

struct Gdiplus::GpFont
{
    REAL pixels = 0;
    bool bold = false;
};

struct Gdiplus::GpBrush
{
    ARGB colour = 0;
};

struct Gdiplus::GpSolidFill : Gdiplus::GpBrush
{
};

struct Gdiplus::GpStringFormat
{
    StringAlignment align = StringAlignmentNear;
    StringAlignment lineAlign = StringAlignmentNear;
};

namespace
{

using namespace Gdiplus;

// Guarded by gdiplusLock: every live object and the start-up count.
std::mutex gdiplusLock;
// Addresses are compared as plain pointers, so a bitmap must have the same address as a GpImage
// and as a GpBitmap. Single inheritance gives that; a second base class could break it.
std::set<void const*> live;
int started = 0;

template <typename T> T* Keep(T* object)
{
    std::lock_guard<std::mutex> guard(gdiplusLock);
    live.insert(object);
    return object;
}

// Null is never alive. Only the address is tested, so a caller that needs a certain kind of image
// must go through BitmapOf.
bool Alive(void const* object)
{
    std::lock_guard<std::mutex> guard(gdiplusLock);
    return object && live.count(object) != 0;
}

template <typename T> Status Dispose(T* object)
{
    {
        std::lock_guard<std::mutex> guard(gdiplusLock);
        // Erasing and testing in one step under the lock means that only one call can win:
        // disposing of the same object twice gives InvalidParameter the second time.
        if (!object || live.erase(object) == 0)
        {
            return InvalidParameter;
        }
    }
    delete object;
    return Ok;
}

GpBitmap* BitmapOf(GpImage* image)
{
    // The test must come before the cast, because dynamic_cast reads the object it is given.
    return Alive(image) ? dynamic_cast<GpBitmap*>(image) : nullptr;
}

// All three formats take 4 bytes a pixel, which the rest of the code counts on when it treats rows
// as uint32_t.
bool Supported(PixelFormat format)
{
    return format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB || format == PixelFormat32bppRGB;
}

// Moves the bitmap to zeroed rows of its own, packed without gaps. The old pixels are not carried
// over, so GdipImageRotateFlip copies them out first.
void Own(GpBitmap& bitmap, int width, int height)
{
    bitmap.width = width;
    bitmap.height = height;
    bitmap.own.assign(size_t(width) * size_t(height), 0);
    // Taken after the assignment, which may have moved the vector's memory.
    bitmap.base = reinterpret_cast<BYTE*>(bitmap.own.data());
    bitmap.stride = width * 4;
}

} // namespace

Status WINAPI Gdiplus::GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                                      GdiplusStartupOutput* output)
{
    if (!token || !input)
    {
        return InvalidParameter;
    }
    if (input->GdiplusVersion != 1)
    {
        return UnsupportedGdiplusVersion;
    }
    // Filled with null hooks, so the caller finds no functions to call there.
    if (output)
    {
        *output = GdiplusStartupOutput{nullptr, nullptr};
    }
    std::lock_guard<std::mutex> guard(gdiplusLock);
    *token = ULONG_PTR(++started);
    return Ok;
}

void WINAPI Gdiplus::GdiplusShutdown(ULONG_PTR)
{
    std::lock_guard<std::mutex> guard(gdiplusLock);
    // A shutdown without a matching start-up is ignored, which keeps the count from going below 0.
    // The token plays no part.
    if (started > 0)
    {
        --started;
    }
}

GpStatus WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                          GpBitmap** bitmap)
{
    // The stride matters only with the caller's memory. Its sign is free, but it must cover a full
    // row and be a multiple of 4, as rows are read as 32-bit values: width 10 needs 40 or more, or
    // -40 or less.
    if (!bitmap || width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 28) ||
        !Supported(format) || (scan0 && (std::abs(int64_t(stride)) < int64_t(width) * 4 || stride % 4 != 0)))
    {
        return InvalidParameter;
    }
    auto* made = new GpBitmap;
    made->format = format;
    if (scan0)
    {
        // The bitmap draws on the caller's memory, which must outlive it.
        made->width = width;
        made->height = height;
        made->base = scan0;
        made->stride = stride;
    }
    else
    {
        Own(*made, width, height);
    }
    *bitmap = Keep(made);
    return Ok;
}

GpStatus WINAPI GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                                   BitmapData* data)
{
    if (!Alive(bitmap) || !data || !Supported(format))
    {
        return InvalidParameter;
    }
    // One lock at a time, since the bitmap has room to remember only one rectangle and buffer.
    if (bitmap->locked)
    {
        return WrongState;
    }
    Rect const r = rect ? *rect : Rect{0, 0, bitmap->width, bitmap->height};
    if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.X + r.Width > bitmap->width ||
        r.Y + r.Height > bitmap->height)
    {
        return InvalidParameter;
    }
    // With this flag the caller brings the buffer, and it is filled only if reading was asked for.
    // Otherwise the caller gets a pointer into the bitmap itself, and its writes take effect at
    // once.
    if (flags & ImageLockModeUserInputBuf)
    {
        if (!data->Scan0 || std::abs(int64_t(data->Stride)) < int64_t(r.Width) * 4)
        {
            return InvalidParameter;
        }
        if (flags & ImageLockModeRead)
        {
            for (int y = 0; y < r.Height; ++y)
            {
                std::memcpy(static_cast<BYTE*>(data->Scan0) + ptrdiff_t(y) * data->Stride,
                            bitmap->Row(r.Y + y) + r.X, size_t(r.Width) * 4);
            }
        }
    }
    else
    {
        data->Scan0 = bitmap->Row(r.Y) + r.X;
        // The full stride of the bitmap, not the rectangle's width: the caller steps through rows
        // that may be longer than the part it locked.
        data->Stride = bitmap->stride;
    }
    data->Width = UINT(r.Width);
    data->Height = UINT(r.Height);
    data->PixelFormat = format;
    bitmap->locked = true;
    // Kept only after every check has passed, so a refused call leaves the bitmap unlocked and
    // unchanged.
    bitmap->lock = *data;
    bitmap->lockRect = r;
    bitmap->lockFlags = flags;
    return Ok;
}

GpStatus WINAPI GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data)
{
    if (!Alive(bitmap) || !data)
    {
        return InvalidParameter;
    }
    if (!bitmap->locked)
    {
        return WrongState;
    }
    Rect const& r = bitmap->lockRect;
    // Copying back is needed only for a caller's buffer locked for writing. Changes made to one
    // locked for reading alone are dropped, and a direct lock has nothing to copy.
    if ((bitmap->lockFlags & ImageLockModeUserInputBuf) && (bitmap->lockFlags & ImageLockModeWrite))
    {
        for (int y = 0; y < r.Height; ++y)
        {
            std::memcpy(bitmap->Row(r.Y + y) + r.X,
                        static_cast<BYTE const*>(bitmap->lock.Scan0) + ptrdiff_t(y) * bitmap->lock.Stride,
                        size_t(r.Width) * 4);
        }
    }
    bitmap->locked = false;
    return Ok;
}

GpStatus WINAPI GdipImageRotateFlip(GpImage* image, RotateFlipType rfType)
{
    GpBitmap* bitmap = BitmapOf(image);
    if (!bitmap || rfType < RotateNoneFlipNone || rfType > Rotate270FlipX)
    {
        return InvalidParameter;
    }
    // Turning may replace the rows, which would pull the memory away from under a locked pointer.
    if (bitmap->locked)
    {
        return WrongState;
    }
    int const w = bitmap->width;
    int const h = bitmap->height;
    // All pixels are read from this packed copy, so the rows can be overwritten in any order.
    std::vector<uint32_t> before(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
    {
        std::memcpy(&before[size_t(y) * size_t(w)], bitmap->Row(y), size_t(w) * 4);
    }
    // The low two bits count quarter turns clockwise, and values from RotateNoneFlipX on add a
    // horizontal flip. Value 5 is one turn and a flip.
    int const turns = int(rfType) & 3;
    bool const flipX = rfType >= RotateNoneFlipX;
    bool const swap = turns % 2 == 1;
    int const nw = swap ? h : w;
    int const nh = swap ? w : h;
    // A square bitmap keeps its rows, so the result still shows up in the caller's memory. Any
    // other bitmap that changes shape stops using that memory.
    if (swap && (nw != w || nh != h))
    {
        // New dimensions do not fit the caller's rows: the bitmap takes its own.
        Own(*bitmap, nw, nh);
    }
    for (int y = 0; y < nh; ++y)
    {
        uint32_t* row = bitmap->Row(y);
        for (int x = 0; x < nw; ++x)
        {
            // Where the new pixel came from: undo the turn clockwise, then the flip.
            int sx = 0;
            int sy = 0;
            // For a 3 by 2 bitmap and one turn, the new size is 2 by 3. New pixel (0, 0) comes
            // from sx = 0, sy = 2 - 1 - 0 = 1: the old bottom left becomes the top left.
            switch (turns)
            {
            case 0:
                sx = x;
                sy = y;
                break;
            case 1:
                sx = y;
                sy = h - 1 - x;
                break;
            case 2:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            default:
                sx = w - 1 - y;
                sy = x;
                break;
            }
            if (flipX)
            {
                // The flip follows the turn, along the new rows.
                int const fx = nw - 1 - x;
                // Only the source coordinate that depends on x is worked out again: sx for no turn
                // or a half turn, sy for the others. In the 3 by 2 example, x = 0 gives fx = 1 and
                // sy = 0, so the old top left stays in place.
                switch (turns)
                {
                case 0:
                    sx = fx;
                    break;
                case 1:
                    sy = h - 1 - fx;
                    break;
                case 2:
                    sx = w - 1 - fx;
                    break;
                default:
                    sy = fx;
                    break;
                }
            }
            // The copy still has the old shape, so the index uses the old width w and not nw.
            row[x] = before[size_t(sy) * size_t(w) + size_t(sx)];
        }
    }
    return Ok;
}

GpStatus WINAPI GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbmReturn, ARGB background)
{
    if (!Alive(bitmap) || !hbmReturn)
    {
        return InvalidParameter;
    }
    BITMAPINFO info{};
    // The positive height asks for bottom-up rows, which the loop below has to match by writing
    // row 0 last in memory.
    info.bmiHeader = BITMAPINFOHEADER{
        sizeof(BITMAPINFOHEADER), bitmap->width, bitmap->height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP const made = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!made)
    {
        return OutOfMemory;
    }
    auto* out = static_cast<uint32_t*>(bits);
    unsigned const bgAlpha = background >> 24;
    for (int y = 0; y < bitmap->height; ++y)
    {
        // The DIB section's rows run bottom-up.
        uint32_t* row = out + size_t(bitmap->height - 1 - y) * size_t(bitmap->width);
        uint32_t const* in = bitmap->Row(y);
        for (int x = 0; x < bitmap->width; ++x)
        {
            uint32_t const p = in[x];
            // A background with alpha 0 means no mixing: pixels are copied with their alpha. Any
            // other alpha counts as fully opaque, and the result is opaque too.
            if (bgAlpha == 0)
            {
                row[x] = p;
                continue;
            }
            // An opaque background shows through what is not opaque.
            unsigned const a = p >> 24;
            uint32_t mixed = 0xFF000000;
            for (int shift = 0; shift < 24; shift += 8)
            {
                unsigned const s = (p >> shift) & 0xFF;
                unsigned const b = (background >> shift) & 0xFF;
                // Source 200 with alpha 128 over background 100 gives (25600 + 12700 + 127) / 255
                // = 150. The 127 rounds to the nearest value.
                mixed |= uint32_t((s * a + b * (255 - a) + 127) / 255) << shift;
            }
            row[x] = mixed;
        }
    }
    *hbmReturn = made;
    return Ok;
}

GpStatus WINAPI GdipDisposeImage(GpImage* image)
{
    // Deletes the object and its own rows; memory the caller supplied for the pixels is left to
    // the caller.
    return Dispose(image);
}

GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width)
{
    GpBitmap* bitmap = BitmapOf(image);
    if (!bitmap || !width)
    {
        return InvalidParameter;
    }
    *width = UINT(bitmap->width);
    return Ok;
}

GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height)
{
    GpBitmap* bitmap = BitmapOf(image);
    if (!bitmap || !height)
    {
        return InvalidParameter;
    }
    *height = UINT(bitmap->height);
    return Ok;
}

GpStatus WINAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics)
{
    GpBitmap* bitmap = BitmapOf(image);
    if (!bitmap || !graphics)
    {
        return InvalidParameter;
    }
    auto* made = new GpGraphics;
    // Only the pointer is kept, so the bitmap has to stay alive for as long as the caller wants to
    // draw.
    made->bitmap = bitmap;
    *graphics = Keep(made);
    return Ok;
}

GpStatus WINAPI GdipDeleteGraphics(GpGraphics* graphics)
{
    return Dispose(graphics);
}

GpStatus WINAPI GdipSetTextRenderingHint(GpGraphics* graphics, TextRenderingHint)
{
    // The hint is accepted and dropped, as the boxes drawn for text have no edges to smooth.
    return Alive(graphics) ? Ok : InvalidParameter;
}

GpStatus WINAPI GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection*, GpFontFamily** fontFamily)
{
    if (!name || !fontFamily)
    {
        return InvalidParameter;
    }
    // Every family name gives the one built-in font.
    auto* made = new GpFontFamily;
    made->name = name;
    *fontFamily = Keep(made);
    return Ok;
}

GpStatus WINAPI GdipDeleteFontFamily(GpFontFamily* fontFamily)
{
    return Dispose(fontFamily);
}

GpStatus WINAPI GdipCreateFont(const GpFontFamily* fontFamily, REAL emSize, INT style, Unit unit,
                               GpFont** font)
{
    // Written as !(emSize > 0) so that a NaN size is refused as well. The family must be alive but
    // is not kept, so it may be deleted as soon as the font exists.
    if (!Alive(fontFamily) || !font || !(emSize > 0) || emSize > 1000)
    {
        return InvalidParameter;
    }
    // The size is kept in pixels, so 12 points become 12 * 96 / 72 = 16. Of the style only the
    // bold bit is used.
    auto* made = new GpFont;
    // Points at 96 pixels an inch; world and pixel units are pixels here.
    made->pixels = unit == UnitPoint ? emSize * 96 / 72 : emSize;
    made->bold = style & FontStyleBold;
    *font = Keep(made);
    return Ok;
}

GpStatus WINAPI GdipDeleteFont(GpFont* font)
{
    return Dispose(font);
}

GpStatus WINAPI GdipCreateSolidFill(ARGB color, GpSolidFill** brush)
{
    if (!brush)
    {
        return InvalidParameter;
    }
    auto* made = new GpSolidFill;
    made->colour = color;
    *brush = Keep(made);
    return Ok;
}

GpStatus WINAPI GdipDeleteBrush(GpBrush* brush)
{
    return Dispose(brush);
}

GpStatus WINAPI GdipCreateStringFormat(INT, WORD, GpStringFormat** format)
{
    if (!format)
    {
        return InvalidParameter;
    }
    *format = Keep(new GpStringFormat);
    return Ok;
}

GpStatus WINAPI GdipDeleteStringFormat(GpStringFormat* format)
{
    return Dispose(format);
}

GpStatus WINAPI GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align)
{
    if (!Alive(format))
    {
        return InvalidParameter;
    }
    // Stored without a check; GdipDrawString treats a value it does not know as near alignment.
    format->align = align;
    return Ok;
}

GpStatus WINAPI GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align)
{
    if (!Alive(format))
    {
        return InvalidParameter;
    }
    format->lineAlign = align;
    return Ok;
}

// Text comes out as GDI's does: the built-in font's ink boxes, one line.
GpStatus WINAPI GdipDrawString(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font,
                               const RectF* layoutRect, const GpStringFormat* stringFormat,
                               const GpBrush* brush)
{
    if (!Alive(graphics) || !string || !Alive(font) || !layoutRect || !Alive(brush) ||
        (stringFormat && !Alive(stringFormat)))
    {
        return InvalidParameter;
    }
    GpBitmap& bitmap = *graphics->bitmap;
    // The graphics object may have outlived its bitmap, so the pointer is tested before anything
    // is read through it.
    if (!Alive(&bitmap))
    {
        return InvalidParameter;
    }
    // A negative length means the string ends at its terminator. Otherwise exactly that many
    // characters are read.
    size_t const count = length < 0 ? std::wcslen(string) : size_t(length);
    emu::TextCell const cell = emu::CellOf(int(std::lround(font->pixels)), font->bold);
    int const width = int(count) * cell.width;
    StringAlignment const align = stringFormat ? stringFormat->align : StringAlignmentNear;
    StringAlignment const lineAlign = stringFormat ? stringFormat->lineAlign : StringAlignmentNear;
    // Finds where text of size `used` starts within `room`. With start 10, room 100 and used 40,
    // centre gives 40 and far gives 70. Text larger than the room makes `spare` negative, so it
    // starts before the rectangle unless the alignment is near.
    auto place = [](REAL start, REAL room, int used, StringAlignment how)
    {
        REAL const spare = room - REAL(used);
        return int(std::lround(how == StringAlignmentCenter ? start + spare / 2
                               : how == StringAlignmentFar  ? start + spare
                                                            : start));
    };
    int const left = place(layoutRect->X, layoutRect->Width, width, align);
    int const top = place(layoutRect->Y, layoutRect->Height, cell.height, lineAlign);
    for (size_t i = 0; i < count; ++i)
    {
        // Spaces and control characters draw nothing but still take up a cell, because positions
        // come from the index i.
        if (string[i] <= L' ')
        {
            continue;
        }
        // The box leaves a column free on each side: in a cell 8 wide it covers columns 1 to 6.
        // Cells of 1 or 2 columns keep just their first, so narrow text does not vanish.
        int const x0 = left + int(i) * cell.width + (cell.width > 2 ? 1 : 0);
        int const x1 = left + int(i) * cell.width + std::max(1, cell.width - 1);
        for (int y = top + cell.inkTop; y < top + cell.ascent; ++y)
        {
            // Drawing is clipped to the bitmap here and in the loop below, not to the layout
            // rectangle, which only sets the position.
            if (y < 0 || y >= bitmap.height)
            {
                continue;
            }
            uint32_t* row = bitmap.Row(y);
            for (int x = std::max(x0, 0); x < std::min(x1, bitmap.width); ++x)
            {
                // The brush's colour replaces the pixel, alpha included; nothing is blended.
                row[x] = brush->colour;
            }
        }
    }
    return Ok;
}
