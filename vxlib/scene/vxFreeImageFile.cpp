#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxString.h"
#include "vxlib/scene/vxBmpHeader.h"
#include "vxlib/scene/vxFreeImageLibrary.h"
#include "vxlib/scene/vxIconHeader.h"
#include "vxlib/scene/vxImage.h"
#include "vxlib/scene/vxImageFileIO.h"
#include "vxlib/scene/vxPnmHeader.h"
#include "vxlib/scene/vxTargaHeader.h"
#include "vxlib/scene/vxTiffLayout.h"

#include <cstring>

namespace
{
// Asked for only once ReadFreeImage has found the library.
vxFreeImageApi const& Library()
{
    return *vxFreeImageLibrary();
}

// The formats the system reads through the library; the rest of its plug-ins (camera raw, JPEG 2000,
// WebP ...) are not offered, so that their decoders never see our users' files.
bool OfferedFormat(FREE_IMAGE_FORMAT format)
{
    return format >= FIF_BMP && format <= FIF_HDR;
}

// Formats without a signature for the library to recognise them by; only these are taken by the file's
// name. Any other file whose content is not recognised is not of the format its name claims, and the
// plug-ins do not expect to be handed such files.
bool KnownOnlyByName(FREE_IMAGE_FORMAT format)
{
    return format == FIF_PCD || format == FIF_KOALA || format == FIF_CUT || format == FIF_WBMP ||
           format == FIF_TARGA;
}

bool IsPnm(FREE_IMAGE_FORMAT format)
{
    return format == FIF_PBM || format == FIF_PBMRAW || format == FIF_PGM || format == FIF_PGMRAW ||
           format == FIF_PPM || format == FIF_PPMRAW;
}

// How many bytes of pixels one stored byte can become, for formats that store each pixel or run-length
// code them; 0 where the data may be compressed without bound. The library pads out files that stop
// short, however large the image they claim, so a claim beyond this is a broken or hostile file.
uint64_t MaxExpansion(FREE_IMAGE_FORMAT format)
{
    switch (format)
    {
    case FIF_XPM: // a character a pixel at least, three bytes decoded at most
        return 3;
    case FIF_PCX: // runs of 63 from two bytes
        return 32;
    case FIF_CUT: // runs of up to 128 from two bytes
    case FIF_RAS:
        return 128;
    case FIF_HDR: // runs of 127 from two bytes, three floats from four bytes a pixel
        return 256;
    default:
        return 0;
    }
}

class Bitmap
{
public:
    explicit Bitmap(FIBITMAP* dib_ = nullptr) : dib(dib_) {}
    ~Bitmap()
    {
        if (dib)
            Library().Unload(dib);
    }
    Bitmap(Bitmap const&) = delete;
    Bitmap& operator=(Bitmap const&) = delete;
    void Reset(FIBITMAP* other)
    {
        if (dib)
            Library().Unload(dib);
        dib = other;
    }
    FIBITMAP* get() const { return dib; }

private:
    FIBITMAP* dib;
};

// Palette indices and packed 16-bit colours are not pixel values; the library expands them for us.
// False only when an expansion was needed and failed.
bool Expand(Bitmap& bitmap)
{
    FIBITMAP* const dib = bitmap.get();
    unsigned const bpp = Library().GetBPP(dib);
    FREE_IMAGE_COLOR_TYPE const type = Library().GetColorType(dib);
    if (bpp > 16 || (bpp == 8 && type == FIC_MINISBLACK))
        return true;
    FIBITMAP* expanded;
    if (bpp == 16)
        expanded = Library().ConvertTo24Bits(dib);
    else if (type == FIC_MINISBLACK || type == FIC_MINISWHITE)
        expanded = Library().ConvertToGreyscale(dib);
    else
        expanded =
            Library().IsTransparent(dib) ? Library().ConvertTo32Bits(dib) : Library().ConvertTo24Bits(dib);
    if (!expanded)
        return false;
    bitmap.Reset(expanded);
    return true;
}

void LoadFailed(char const* path)
{
    vxError(vxString("ReadImage: Unable to load image: \n\n") + path);
}

// Refuses, with the reason, what the decoders are known to mishandle; the header is read without pixels
// where the plug-in can, so that the claimed size is refused before anything is decoded.
bool CheckBeforeDecoding(FREE_IMAGE_FORMAT format, char const* path)
{
    vxTiffLayout tiff;
    if (format == FIF_TIFF && (!tiff.Read(path) || !tiff.LibraryCanDecode()))
    {
        vxError(vxString("ReadImage: Unsupported TIFF sample layout.\n\n") + path);
        return false;
    }
    vxPnmHeader pnm;
    uint64_t fileBytes = 0;
    if (IsPnm(format) && !pnm.Read(path, fileBytes))
    {
        LoadFailed(path);
        return false;
    }
    vxTargaHeader targa;
    if (format == FIF_TARGA && (!targa.Read(path, fileBytes) || !targa.Consistent()))
    {
        LoadFailed(path);
        return false;
    }
    if (format == FIF_TARGA && fileBytes < targa.MinimumFileBytes())
    {
        vxError(vxString("ReadImage: File is too short for the image it describes.\n\n") + path);
        return false;
    }
    vxIconHeader icon;
    if (format == FIF_ICO && !icon.Read(path))
    {
        LoadFailed(path);
        return false;
    }
    vxBmpHeader bmp;
    if (format == FIF_BMP && bmp.Read(path, fileBytes) && bmp.Uncompressed() &&
        fileBytes < bmp.MinimumFileBytes())
    {
        vxError(vxString("ReadImage: File is too short for the image it describes.\n\n") + path);
        return false;
    }
    if (!Library().FIFSupportsNoPixels(format))
        return true;
    Bitmap header(Library().Load(format, path, FIF_LOAD_NOPIXELS));
    if (!header.get())
    {
        LoadFailed(path);
        return false;
    }
    uint64_t const w = Library().GetWidth(header.get());
    uint64_t const h = Library().GetHeight(header.get());
    uint64_t const bpp = Library().GetBPP(header.get());
    if (!vxImageFitsReadLimit(w, h, (bpp + 7) / 8))
    {
        vxError(vxString("ReadImage: Image is too large or has no pixels.\n\n") + path);
        return false;
    }
    // Icons are small by nature; their directory has a byte for each side.
    constexpr uint64_t kMaxIconSide = 1024;
    if (format == FIF_ICO && (w > kMaxIconSide || h > kMaxIconSide))
    {
        vxError(vxString("ReadImage: Image is too large or has no pixels.\n\n") + path);
        return false;
    }
    if (IsPnm(format) && (w != pnm.width || h != pnm.height))
    {
        LoadFailed(path);
        return false;
    }
    vxImageFileReader file;
    bool const tooShort =
        IsPnm(format) ? fileBytes < pnm.MinimumFileBytes()
                      : MaxExpansion(format) &&
                            (!file.Open(path) || w * h / 8 * bpp > MaxExpansion(format) * file.Size());
    if (tooShort)
    {
        vxError(vxString("ReadImage: File is too short for the image it describes.\n\n") + path);
        return false;
    }
    return true;
}
} // namespace

int vxImage::ReadFreeImage(char const* path)
{
    path = path ? path : "";
    if (!vxFreeImageLibrary())
    {
        vxError(vxString("ReadImage: The image library is not installed.\n\n") + path);
        return 0;
    }
    FREE_IMAGE_FORMAT format = Library().GetFileType(path, 0);
    if (format == FIF_UNKNOWN)
    {
        format = Library().GetFIFFromFilename(path);
        if (!KnownOnlyByName(format))
            format = FIF_UNKNOWN;
    }
    if (format == FIF_UNKNOWN || !OfferedFormat(format) || !Library().FIFSupportsReading(format))
    {
        LoadFailed(path);
        return 0;
    }
    if (!CheckBeforeDecoding(format, path))
        return 0;
    Bitmap bitmap(Library().Load(format, path, 0));
    if (!bitmap.get() || !Library().HasPixels(bitmap.get()))
    {
        LoadFailed(path);
        return 0;
    }
    FREE_IMAGE_TYPE const type = Library().GetImageType(bitmap.get());
    if (type != FIT_BITMAP && type != FIT_FLOAT)
    {
        vxError(vxString("ReadImage: Please convert image to SGI for non-standard bit depths.\n\n") + path);
        return 0;
    }
    if (type == FIT_BITMAP && !Expand(bitmap))
    {
        vxError(vxString("ReadImage: Unable to (re)allocate image (file ") + path + ")");
        return 0;
    }

    unsigned const bpp = Library().GetBPP(bitmap.get());
    int channels = 0;
    int bytes = 1;
    if (type == FIT_FLOAT && bpp == 32)
    {
        channels = 1;
        bytes = 4;
    }
    else if (type == FIT_BITMAP && (bpp == 8 || bpp == 24 || bpp == 32))
        channels = int(bpp / 8);
    if (channels == 0)
    {
        vxError(vxString("ReadImage: Unknown bit depth.\n\n") + path);
        return 0;
    }
    unsigned const w = Library().GetWidth(bitmap.get());
    unsigned const h = Library().GetHeight(bitmap.get());
    if (!vxImageFitsReadLimit(w, h, uint64_t(channels) * bytes))
    {
        vxError(vxString("ReadImage: Image is too large or has no pixels.\n\n") + path);
        return 0;
    }
    if (!Init(0, 0, int(w), int(h), channels, bytes, false))
    {
        vxError(vxString("ReadImage: Unable to (re)allocate image (file ") + path + ")");
        return 0;
    }
    std::size_t const rowBytes = std::size_t(w) * std::size_t(BytesPerPixel());
    for (unsigned r = 0; r < h; ++r)
    {
        unsigned char const* s = Library().GetScanLine(bitmap.get(), int(r));
        unsigned char* d = ScanlineRaw(int(r));
        if (channels < 3)
        {
            std::memcpy(d, s, rowBytes);
            continue;
        }
        for (unsigned x = 0; x < w; ++x, s += channels, d += channels)
        {
            d[0] = s[FI_RGBA_RED];
            d[1] = s[FI_RGBA_GREEN];
            d[2] = s[FI_RGBA_BLUE];
            if (channels == 4)
                d[3] = s[FI_RGBA_ALPHA];
        }
    }
    return 1;
}
