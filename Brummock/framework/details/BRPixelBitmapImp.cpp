/*
 * Implements an in-memory RGBA bitmap that loads TIFF files, sets and fills pixels, blends scaled
 * images and hands its raw buffer to native code. Width, height and the pixel vector belong
 * together: the vector holds width * height * 4 bytes. SetupNativeBitmap and Load change the size,
 * and both end in ResetSize so that the owning BRBitmap agrees. Area drawing first clips its
 * rectangles to the bitmap and then addresses bytes through At. BlitIn relies on premultiplied
 * channels, which UnpremultiplyAlpha gives up by converting the buffer in place.
 */
#include "Brummock/framework/details/BRPixelBitmapImp.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRUtilities.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>

namespace Brumm::details
{

void BRBitmapImp::ResetSize(unsigned long w, unsigned long h)
{
    if (abstraction)
    {
        abstraction->width = w;
        abstraction->height = h;
    }
}

namespace
{

// The sides are checked before the product, so the 64-bit multiplication sees only small numbers.
// 16384 x 4096 is exactly 2^26 pixels and passes; 16384 x 4097 fails although both sides are
// allowed. Zero passes here, and ReadTIFF rejects it separately.
bool SizeAllowed(unsigned long width, unsigned long height)
{
    return width <= BRPixelBitmapImp::kMaxSide && height <= BRPixelBitmapImp::kMaxSide &&
           std::uint64_t(width) * height <= BRPixelBitmapImp::kMaxPixels;
}

// Broken files are answered with false; libtiff's own texts would only clutter the console.
int Quiet(TIFF*, void*, char const*, char const*, va_list)
{
    return 1;
}

std::uint8_t Scale(std::uint32_t value, std::uint32_t alpha)
{
    // Adding 127 rounds to the nearest value instead of down: 3 at alpha 128 is 384 / 255, about
    // 1.5, and (384 + 127) / 255 yields 2.
    return static_cast<std::uint8_t>((value * alpha + 127) / 255);
}

// The rectangle clipped to 0..width and 0..height; false when nothing is left.
bool Clip(BRRect const& rect, unsigned long width, unsigned long height, long& x0, long& y0, long& x1,
          long& y1)
{
    x0 = std::max<long>(rect.left, 0);
    y0 = std::max<long>(rect.top, 0);
    x1 = std::min<long>(rect.right, static_cast<long>(width));
    y1 = std::min<long>(rect.bottom, static_cast<long>(height));
    // Right and bottom are exclusive. Left -5 and right 20 on a width of 10 become 0 and 10; a
    // reversed rectangle, or one wholly outside, fails this test.
    return x0 < x1 && y0 < y1;
}

} // namespace

bool BRPixelBitmapImp::ReadTIFF(std::string const& path, unsigned long& outWidth, unsigned long& outHeight,
                                std::vector<unsigned char>& out)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return false;
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    // A hostile file must not make libtiff itself allocate much beyond the largest image taken.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxPixels * 4 + 65536));
    TIFF* tiff = TIFFOpenExt(path.c_str(), "r", options);
    TIFFOpenOptionsFree(options);
    if (!tiff)
        return false;
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    bool ok = TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w) == 1 &&
              TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h) == 1 && w > 0 && h > 0 && SizeAllowed(w, h);
    std::vector<std::uint32_t> raster;
    if (ok)
    {
        try
        {
            raster.assign(std::size_t(w) * h, 0);
        }
        catch (std::bad_alloc const&)
        {
            ok = false;
        }
    }
    // The final 1 makes libtiff stop at the first decoding error, so a damaged file is refused
    // instead of giving a partly filled image.
    ok = ok && TIFFReadRGBAImageOriented(tiff, w, h, raster.data(), ORIENTATION_TOPLEFT, 1) == 1;
    TIFFClose(tiff);
    if (!ok)
        return false;
    // libtiff hands back associated alpha, the native form.
    out.resize(raster.size() * 4);
    for (std::size_t i = 0; i < raster.size(); ++i)
    {
        std::uint32_t const p = raster[i];
        out[i * 4 + 0] = static_cast<unsigned char>(TIFFGetR(p));
        out[i * 4 + 1] = static_cast<unsigned char>(TIFFGetG(p));
        out[i * 4 + 2] = static_cast<unsigned char>(TIFFGetB(p));
        out[i * 4 + 3] = static_cast<unsigned char>(TIFFGetA(p));
    }
    outWidth = w;
    outHeight = h;
    return true;
}

void BRPixelBitmapImp::SetupNativeBitmap(unsigned long w, unsigned long h)
{
    if (!SizeAllowed(w, h))
        w = h = 0;
    width = w;
    height = h;
    pixels.assign(std::size_t(w) * h * 4, 0);
    // The owner learns of a refused size.
    ResetSize(width, height);
}

bool BRPixelBitmapImp::Load(std::string const& path)
{
    unsigned long w = 0;
    unsigned long h = 0;
    // Reading goes into a local buffer, so a file that is refused leaves the present image and its
    // size as they were.
    std::vector<unsigned char> read;
    if (!ReadTIFF(path, w, h, read))
        return false;
    width = w;
    height = h;
    pixels.swap(read);
    ResetSize(width, height);
    return true;
}

bool BRPixelBitmapImp::GetImageResource(std::string const& path)
{
    return Load(path);
}

bool BRPixelBitmapImp::GetImageResourceForOpenGL(std::string const& path)
{
    return Load(path);
}

void BRPixelBitmapImp::GetPixel(unsigned long x, unsigned long y, BRColour& colour) const
{
    if (x >= width || y >= height)
    {
        colour = BRColour{0, 0, 0, 0};
        return;
    }
    unsigned char const* p = At(x, y);
    colour = BRColour{p[0], p[1], p[2], p[3]};
}

void BRPixelBitmapImp::SetPixel(unsigned long x, unsigned long y, BRColour const& colour)
{
    if (x >= width || y >= height)
        return;
    unsigned char* p = At(x, y);
    p[0] = colour.red;
    p[1] = colour.green;
    p[2] = colour.blue;
    p[3] = colour.alpha;
}

void BRPixelBitmapImp::FillEntireBitmap(BRColour const& colour)
{
    // BRRect takes bottom before right, hence height before width.
    FillRect(BRRect{0, 0, static_cast<std::int32_t>(height), static_cast<std::int32_t>(width)}, colour);
}

void BRPixelBitmapImp::FillRect(BRRect const& rect, BRColour const& colour)
{
    long x0, y0, x1, y1;
    if (!Clip(rect, width, height, x0, y0, x1, y1))
        return;
    for (long y = y0; y < y1; ++y)
        for (long x = x0; x < x1; ++x)
            SetPixel(static_cast<unsigned long>(x), static_cast<unsigned long>(y), colour);
}

void BRPixelBitmapImp::BlitIn(BRBitmap& source, BRRect& sourceRect, BRRect& destinationRect)
{
    auto* from = dynamic_cast<BRPixelBitmapImp*>(source.GetImplementation());
    // Blitting a bitmap onto itself is refused, since the loop would read pixels it has already
    // overwritten.
    if (!from || from == this || from->width == 0 || from->height == 0)
        return;
    long sx0, sy0, sx1, sy1;
    if (!Clip(sourceRect, from->width, from->height, sx0, sy0, sx1, sy1))
        return;
    // The unclipped destination size sets the scale, so a destination partly outside the bitmap
    // shows a section of the image, not a squeezed whole.
    long const dw = long(destinationRect.right) - destinationRect.left;
    long const dh = long(destinationRect.bottom) - destinationRect.top;
    if (dw <= 0 || dh <= 0)
        return;
    long dx0, dy0, dx1, dy1;
    if (!Clip(destinationRect, width, height, dx0, dy0, dx1, dy1))
        return;
    long const sw = sx1 - sx0;
    long const sh = sy1 - sy0;
    for (long y = dy0; y < dy1; ++y)
    {
        long const sy = sy0 + (y - destinationRect.top) * sh / dh;
        for (long x = dx0; x < dx1; ++x)
        {
            // With a destination 10 pixels wide and 5 source pixels, offset 3 takes source column
            // 3 * 5 / 10 = 1.
            long const sx = sx0 + (x - destinationRect.left) * sw / dw;
            unsigned char const* s = from->At(static_cast<unsigned long>(sx), static_cast<unsigned long>(sy));
            unsigned char* d = At(static_cast<unsigned long>(x), static_cast<unsigned long>(y));
            // The destination keeps the share that the source leaves open. Source 100 at alpha 128
            // over 200 gives 100 plus 200 * 127 / 255, rounded to 100, so 200. The cap at 255
            // catches a source channel above its own alpha.
            std::uint32_t const keep = 255u - s[3];
            for (int c = 0; c < 4; ++c)
                d[c] = static_cast<unsigned char>(std::min<std::uint32_t>(255u, s[c] + Scale(d[c], keep)));
        }
    }
}

// A channel of 64 at alpha 128 becomes 64 * 255 / 128 = 127. Nothing records the conversion, so a
// second call divides again.
void BRPixelBitmapImp::UnpremultiplyAlpha()
{
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
    {
        std::uint32_t const alpha = pixels[i + 3];
        for (int c = 0; c < 3; ++c)
        {
            // Drawn or read data may hold a channel above its alpha: such a channel saturates.
            std::uint32_t const v = alpha == 0 ? 0 : pixels[i + c] * 255u / alpha;
            pixels[i + c] = static_cast<unsigned char>(std::min<std::uint32_t>(v, 255u));
        }
    }
}

void BRPixelBitmapImp::DrawStringInRect(BRFont&, BRColour&, long, BRRect&, std::string&) {}

BRNativeHandle BRPixelBitmapImp::GetNativeBitmap()
{
    // The pointer stays the bitmap's own, and SetupNativeBitmap or Load can replace the buffer
    // behind it, so it has to be fetched anew after either.
    return pixels.empty() ? nullptr : pixels.data();
}

void* BRPixelBitmapImp::GetNativeBitmapData()
{
    return pixels.empty() ? nullptr : pixels.data();
}

void BRPixelBitmapImp::CopyData(BRBitmapImp* source)
{
    auto* from = dynamic_cast<BRPixelBitmapImp*>(source);
    // Sizes must match, which is why the owner needs no ResetSize; otherwise nothing is copied and
    // the caller is not told.
    if (from && from != this && from->width == width && from->height == height)
        pixels = from->pixels;
}

void BRPixelBitmapImp::Dump(std::string const& label)
{
    BRPrintMessage(label + " : " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
}

} // namespace Brumm::details
