#include "Brummock/platform/windows/BRWinBitmapImp.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRFont.h"
#include "Brummock/framework/details/BRPixelBitmapImp.h"
#include "Brummock/platform/windows/BRWinHelpers.h"

#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Brumm::details
{

namespace
{

bool SizeAllowed(unsigned long width, unsigned long height)
{
    return width > 0 && height > 0 && width <= BRPixelBitmapImp::kMaxSide &&
           height <= BRPixelBitmapImp::kMaxSide &&
           std::uint64_t(width) * height <= BRPixelBitmapImp::kMaxPixels;
}

void PutLE(std::FILE* file, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        std::fputc(int((value >> (8 * i)) & 0xFF), file);
}

} // namespace

BRWinBitmapImp::~BRWinBitmapImp()
{
    DeleteDib();
}

bool BRWinBitmapImp::ReadOnly() const
{
    return abstraction && abstraction->IsReadOnly();
}

unsigned long BRWinBitmapImp::Width() const
{
    return dibWidth;
}

unsigned long BRWinBitmapImp::Height() const
{
    return dibHeight;
}

std::uint32_t* BRWinBitmapImp::Row(std::uint32_t* base, unsigned long y) const
{
    return base + std::size_t(topDown ? y : dibHeight - 1 - y) * dibWidth;
}

void BRWinBitmapImp::DeleteDib()
{
    if (dib)
        DeleteObject(dib);
    dib = nullptr;
    pixels = nullptr;
    lent = 0;
}

void BRWinBitmapImp::SetupNativeBitmap(unsigned long width, unsigned long height)
{
    DeleteDib();
    if (!SizeAllowed(width, height))
    {
        dibWidth = dibHeight = 0;
        saved.clear();
        hasSaved = false;
        return;
    }
    // A parked buffer of another size cannot be copied into the new DIB.
    if (ReadOnly() && (!hasSaved || dibWidth != width || dibHeight != height))
    {
        saved.assign(std::size_t(width) * height, 0);
        hasSaved = true;
    }
    dibWidth = width;
    dibHeight = height;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = LONG(width);
    info.bmiHeader.biHeight = LONG(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels = dib ? static_cast<std::uint32_t*>(bits) : nullptr;
    if (!pixels)
        DeleteDib();
    else if (ReadOnly() && hasSaved)
        std::memcpy(pixels, saved.data(), saved.size() * 4);
}

bool BRWinBitmapImp::Load(std::string const& path, bool forOpenGL)
{
    // The framework's reader bounds the size before anything is allocated and keeps libtiff quiet.
    unsigned long width = 0;
    unsigned long height = 0;
    std::vector<unsigned char> rgba;
    if (!BRPixelBitmapImp::ReadTIFF(path, width, height, rgba))
        return false;
    SetupNativeBitmap(width, height);
    ResetSize(width, height);
    std::uint32_t* destination = ReadOnly() && hasSaved ? saved.data() : pixels;
    bool const done = destination != nullptr;
    if (done)
    {
        topDown = forOpenGL ? 1 : 0;
        // The reader gives the top row first.
        for (unsigned long y = 0; y < height; ++y)
        {
            std::uint32_t* row = Row(destination, y);
            unsigned char const* from = rgba.data() + std::size_t(y) * width * 4;
            for (unsigned long x = 0; x < width; ++x, from += 4)
                row[x] = ColourToPixel(BRColour{from[0], from[1], from[2], from[3]});
        }
        if (destination != pixels && pixels)
            std::memcpy(pixels, destination, std::size_t(width) * height * 4);
    }
    ReleaseNativeBitmap();
    return done;
}

bool BRWinBitmapImp::GetImageResource(std::string const& path)
{
    return Load(path, false);
}

bool BRWinBitmapImp::GetImageResourceForOpenGL(std::string const& path)
{
    return Load(path, true);
}

void BRWinBitmapImp::GetPixel(unsigned long x, unsigned long y, BRColour& colour) const
{
    std::uint32_t* base = pixels ? pixels : (hasSaved ? const_cast<std::uint32_t*>(saved.data()) : nullptr);
    if (!base || x >= dibWidth || y >= dibHeight)
        return;
    PixelToColour(Row(base, y)[x], colour);
}

void BRWinBitmapImp::SetPixel(unsigned long x, unsigned long y, BRColour const& colour)
{
    if (!Writable() || x >= dibWidth || y >= dibHeight)
        return;
    Row(pixels, y)[x] = ColourToPixel(colour);
}

void BRWinBitmapImp::FillEntireBitmap(BRColour const& colour)
{
    if (!Writable())
        return;
    std::fill(pixels, pixels + std::size_t(dibWidth) * dibHeight, ColourToPixel(colour));
}

void BRWinBitmapImp::FillRect(BRRect const& rect, BRColour const& colour)
{
    if (!Writable())
        return;
    long const left = std::max<long>(rect.left, 0);
    long const right = std::min<long>(rect.right, long(dibWidth));
    long const top = std::max<long>(rect.top, 0);
    long const bottom = std::min<long>(rect.bottom, long(dibHeight));
    std::uint32_t const word = ColourToPixel(colour);
    for (long y = top; y < bottom; ++y)
    {
        std::uint32_t* row = Row(pixels, static_cast<unsigned long>(y));
        for (long x = left; x < right; ++x)
            row[x] = word;
    }
}

void BRWinBitmapImp::BlitIn(BRBitmap& source, BRRect& sourceRect, BRRect& destinationRect)
{
    if (!Writable())
        return;
    HBITMAP from = static_cast<HBITMAP>(source.GetNativeBitmap());
    if (!from)
        return;
    HDC screen = GetDC(nullptr);
    HDC target = CreateCompatibleDC(screen);
    HDC origin = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (target && origin)
    {
        HGDIOBJ const oldTarget = SelectObject(target, dib);
        HGDIOBJ const oldOrigin = SelectObject(origin, from);
        BLENDFUNCTION const blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(target, destinationRect.left, destinationRect.top,
                   destinationRect.right - destinationRect.left, destinationRect.bottom - destinationRect.top,
                   origin, sourceRect.left, sourceRect.top, sourceRect.right - sourceRect.left,
                   sourceRect.bottom - sourceRect.top, blend);
        SelectObject(origin, oldOrigin);
        SelectObject(target, oldTarget);
    }
    if (origin)
        DeleteDC(origin);
    if (target)
        DeleteDC(target);
    source.ReleaseNativeBitmap();
}

void BRWinBitmapImp::UnpremultiplyAlpha()
{
    if (!Writable())
        return;
    for (std::size_t i = 0, n = std::size_t(dibWidth) * dibHeight; i < n; ++i)
    {
        std::uint32_t const p = pixels[i];
        std::uint32_t const a = p >> 24;
        if (a == 0)
            continue;
        auto channel = [a](std::uint32_t c) { return std::min<std::uint32_t>(c * 255 / a, 255); };
        pixels[i] = (a << 24) | (channel((p >> 16) & 0xFF) << 16) | (channel((p >> 8) & 0xFF) << 8) |
                    channel(p & 0xFF);
    }
}

void BRWinBitmapImp::DrawStringInRect(BRFont& font, BRColour& colour, long alignment, BRRect& rect,
                                      std::string& text)
{
    if (!Writable())
        return;
    std::vector<wchar_t> wideText;
    std::vector<wchar_t> wideName;
    if (!BRWStringToWide(text, wideText) || !BRWStringToWide(font.GetName(), wideName) ||
        wideText.size() < 2 || wideName.size() < 2)
        return;
    using namespace Gdiplus;
    // GDI+ draws straight on the DIB's memory, rows turned as GDI shows them.
    GpBitmap* canvas = nullptr;
    INT const stride = INT(dibWidth * 4);
    BYTE* const topRow = reinterpret_cast<BYTE*>(pixels) + std::size_t(dibHeight - 1) * std::size_t(stride);
    if (GdipCreateBitmapFromScan0(INT(dibWidth), INT(dibHeight), topDown ? stride : -stride,
                                  PixelFormat32bppPARGB, topDown ? reinterpret_cast<BYTE*>(pixels) : topRow,
                                  &canvas) != Ok)
        return;
    REAL const emSize = std::fabs(REAL(font.GetSize()) * 72.0f * (1.0f / 96.0f) + 0.5f);
    GpFontFamily* family = nullptr;
    GpFont* gpFont = nullptr;
    GpSolidFill* brush = nullptr;
    GpStringFormat* format = nullptr;
    GpGraphics* graphics = nullptr;
    GdipCreateFontFamilyFromName(wideName.data(), nullptr, &family);
    if (family)
        GdipCreateFont(family, emSize, FontStyleRegular, UnitPoint, &gpFont);
    GdipCreateSolidFill(
        ARGB(colour.alpha) << 24 | ARGB(colour.red) << 16 | ARGB(colour.green) << 8 | colour.blue, &brush);
    GdipCreateStringFormat(0, 0, &format);
    if (format && alignment >= 1 && alignment <= 3)
        GdipSetStringFormatAlign(format, alignment == 1   ? StringAlignmentNear
                                         : alignment == 2 ? StringAlignmentCenter
                                                          : StringAlignmentFar);
    GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(canvas), &graphics);
    if (graphics && gpFont && brush && format)
    {
        RectF const layout{REAL(rect.left), REAL(rect.top), REAL(rect.right - rect.left),
                           REAL(rect.bottom - rect.top)};
        GdipSetTextRenderingHint(graphics, TextRenderingHintAntiAliasGridFit);
        GdipDrawString(graphics, wideText.data(), -1, gpFont, &layout, format,
                       reinterpret_cast<GpBrush*>(brush));
    }
    if (graphics)
        GdipDeleteGraphics(graphics);
    if (format)
        GdipDeleteStringFormat(format);
    if (brush)
        GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
    if (gpFont)
        GdipDeleteFont(gpFont);
    if (family)
        GdipDeleteFontFamily(family);
    GdipDisposeImage(reinterpret_cast<GpImage*>(canvas));
}

bool BRWinBitmapImp::MakeReadOnly()
{
    saved.assign(std::size_t(dibWidth) * dibHeight, 0);
    hasSaved = true;
    if (pixels)
        std::memcpy(saved.data(), pixels, saved.size() * 4);
    // A holder still drawing with the DIB keeps it until it gives it back.
    if (lent == 0)
        DeleteDib();
    return true;
}

bool BRWinBitmapImp::MakeReadWrite()
{
    unsigned long const lentBefore = lent;
    HBITMAP const kept = lent ? dib : nullptr;
    if (!kept)
        SetupNativeBitmap(dibWidth, dibHeight);
    if (pixels && hasSaved && saved.size() == std::size_t(dibWidth) * dibHeight)
        std::memcpy(pixels, saved.data(), saved.size() * 4);
    saved.clear();
    saved.shrink_to_fit();
    hasSaved = false;
    lent = kept ? lentBefore : 0;
    return HasNativeBitmap();
}

BRNativeHandle BRWinBitmapImp::GetNativeBitmap()
{
    if (ReadOnly() || !dib)
    {
        // A read-only bitmap lent twice shares one temporary DIB.
        if (!(ReadOnly() && dib && lent > 0))
            SetupNativeBitmap(dibWidth, dibHeight);
        if (ReadOnly() && dib)
            ++lent;
    }
    return dib;
}

void* BRWinBitmapImp::GetNativeBitmapData()
{
    if (pixels)
        return pixels;
    return hasSaved ? saved.data() : nullptr;
}

void BRWinBitmapImp::ReleaseNativeBitmap()
{
    if (!ReadOnly())
        return;
    if (lent > 1)
    {
        --lent;
        return;
    }
    DeleteDib();
}

void BRWinBitmapImp::CopyData(BRBitmapImp* source)
{
    auto* from = dynamic_cast<BRWinBitmapImp*>(source);
    if (!from)
        return;
    std::size_t const count = std::size_t(from->dibWidth) * from->dibHeight;
    std::size_t const room = std::size_t(dibWidth) * dibHeight;
    if (count == room)
    {
        if (from->pixels && pixels)
            std::memcpy(pixels, from->pixels, count * 4);
        if (from->hasSaved && hasSaved && from->saved.size() == saved.size())
            saved = from->saved;
    }
    topDown = from->topDown;
}

BRWinBitmapImp& BRWinBitmapImp::operator=(BRWinBitmapImp const& other)
{
    if (this == &other)
        return *this;
    std::size_t const count = std::size_t(dibWidth) * dibHeight;
    if (pixels && other.pixels && count == std::size_t(other.dibWidth) * other.dibHeight)
        std::memcpy(pixels, other.pixels, count * 4);
    else
        pixels = dib ? pixels : nullptr;
    if (hasSaved && other.hasSaved && saved.size() == other.saved.size())
        saved = other.saved;
    else
    {
        saved.clear();
        hasSaved = false;
    }
    topDown = other.topDown;
    return *this;
}

void BRWinBitmapImp::Dump(std::string const& path)
{
    if (!pixels)
        return;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::uint32_t const bytes = std::uint32_t(dibWidth * dibHeight * 4);
    std::fputc('B', file);
    std::fputc('M', file);
    PutLE(file, 54 + bytes, 4);
    PutLE(file, 0, 4);
    PutLE(file, 54, 4);
    std::uint32_t const info[][2] = {{40, 4},
                                     {std::uint32_t(dibWidth), 4},
                                     {std::uint32_t(dibHeight), 4},
                                     {1, 2},
                                     {32, 2},
                                     {BI_RGB, 4},
                                     {0, 4},
                                     {2835, 4},
                                     {2835, 4},
                                     {0, 4},
                                     {0, 4}};
    for (auto const& field : info)
        PutLE(file, field[0], int(field[1]));
    std::fwrite(pixels, 4, std::size_t(dibWidth) * dibHeight, file);
    std::fclose(file);
}

std::uint32_t BRWinBitmapImp::ColourToPixel(BRColour const& colour)
{
    return std::uint32_t(colour.alpha) << 24 | std::uint32_t(colour.red) << 16 |
           std::uint32_t(colour.green) << 8 | colour.blue;
}

void BRWinBitmapImp::PixelToColour(std::uint32_t pixel, BRColour& colour)
{
    colour.red = std::uint8_t(pixel >> 16);
    colour.green = std::uint8_t(pixel >> 8);
    colour.blue = std::uint8_t(pixel);
    colour.alpha = std::uint8_t(pixel >> 24);
}

} // namespace Brumm::details
