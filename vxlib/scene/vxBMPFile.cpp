/*
 * Writes an image as an uncompressed 24-bit BMP. The pixel layout and the file size are checked
 * before the writer is opened. The header goes out first, then one padded row at a time, and
 * success is reported only once Commit succeeds; each failure goes to vxError and returns 0.
 */
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxString.h"
#include "vxlib/scene/vxImage.h"
#include "vxlib/scene/vxImageFileIO.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kHeaderBytes = 14 + 40;
constexpr int32_t kPixelsPerMetre = 2835; // 72 dots per inch
} // namespace

int vxBImage::WriteBMP(char const* path)
{
    path = path ? path : "";
    vxOutMsg(vxString("WriteBMP: attempting to write file ") + path);
    if (!HasPixels())
    {
        vxError("WriteBMP: image is null!");
        return 0;
    }
    if (NumChannels() != 3 || BytesPerChannel() != 1)
    {
        vxError("WriteBMP: image is not 3 channels of 8 bits");
        return 0;
    }
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives
    // 16.
    std::size_t const rowBytes = (std::size_t(Width()) * 3 + 3) & ~std::size_t(3);
    // Summed in 64 bits because the header's size field holds only 32; a larger total would wrap
    // there.
    uint64_t const fileBytes = kHeaderBytes + uint64_t(Height()) * rowBytes;
    if (fileBytes > UINT32_MAX)
    {
        vxError(vxString("WriteBMP: image is too large for a BMP file: ") + path);
        return 0;
    }
    vxImageFileWriter out;
    if (!out.Open(path))
    {
        vxError(vxString(
                    "WriteBMP: Unable to open file!\n\nPossible causes: folder doesn't exist or disk full.") +
                "\n" + out.ErrorText());
        return 0;
    }
    unsigned char header[kHeaderBytes] = {};
    unsigned char* p = header;
    *p++ = 'B';
    *p++ = 'M';
    p = vxPutU32LE(p, uint32_t(fileBytes));
    p = vxPutU32LE(p, 0); // two reserved words
    p = vxPutU32LE(p, kHeaderBytes);
    p = vxPutU32LE(p, 40);
    p = vxPutU32LE(p, uint32_t(Width()));
    p = vxPutU32LE(p, uint32_t(Height()));
    p = vxPutU16LE(p, 1);  // planes
    p = vxPutU16LE(p, 24); // bits per pixel
    p = vxPutU32LE(p, 0);  // no compression
    p = vxPutU32LE(p, 0);  // image size, optional without compression
    p = vxPutU32LE(p, uint32_t(kPixelsPerMetre));
    p = vxPutU32LE(p, uint32_t(kPixelsPerMetre));
    // Colours used and important colours stay zero.
    out.Write(header, sizeof header);

    // One buffer serves every row; the loop does not touch the padding at its end, which stays
    // zero.
    std::vector<unsigned char> row(rowBytes, 0);
    // A positive height in the header means bottom row first, so scanline 0 becomes the bottom of
    // the picture.
    for (int y = 0; y < Height(); ++y)
    {
        unsigned char const* s = ScanlineRaw(y);
        for (int x = 0; x < Width(); ++x, s += 3)
        {
            // BMP stores blue, green, red, so the first and third bytes trade places.
            row[std::size_t(x) * 3] = s[2];
            row[std::size_t(x) * 3 + 1] = s[1];
            row[std::size_t(x) * 3 + 2] = s[0];
        }
        out.Write(row.data(), row.size());
    }
    if (!out.Commit())
    {
        vxError(vxString("WriteBMP: Error while writing file ") + path + ": " + out.ErrorText());
        return 0;
    }
    vxOutMsg("WriteBMP successful");
    return 1;
}
