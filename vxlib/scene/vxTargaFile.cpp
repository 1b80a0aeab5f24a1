/*
 * Decodes an uncompressed 24-bit Targa file into this image, answering 1 when done and 0 after
 * reporting an error. The header is checked first, then the identification field and colour map
 * are passed over by moving an offset, and the pixel data is held against the file's size. Only
 * then does Init touch the image, so earlier refusals leave it as it was. Rows are read one at a
 * time and turned to the image's own order.
 */
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxString.h"
#include "vxlib/scene/vxImage.h"
#include "vxlib/scene/vxImageFileIO.h"

#include <new>
#include <vector>

namespace
{
constexpr int kHeaderBytes = 18;
constexpr unsigned char kRightToLeft = 0x10;
constexpr unsigned char kTopToBottom = 0x20;
} // namespace

int vxImage::ReadTGA(char const* path)
{
    path = path ? path : "";
    vxString const where(path);
    vxImageFileReader file;
    if (!file.Open(path))
    {
        vxError(vxString("ReadTGA: Unable to open image file") + where);
        return 0;
    }
    unsigned char header[kHeaderBytes];
    if (!file.Read(header, sizeof header))
    {
        vxError(vxString("Error reading TGA header in file ") + where);
        return 0;
    }
    // Byte 2 is the image type and byte 16 the bits per pixel. Run-length and palette files stop
    // here, so the row loop can count on three bytes a pixel.
    if (header[2] != 2 || header[16] != 24)
    {
        vxError(vxString("Unable to read TGA file ") + where +
                "\nThis library only supports Type 2 Targa 24 images (Unmapped/Uncompressed RGB format)");
        return 0;
    }
    uint64_t offset = kHeaderBytes + uint64_t(header[0]);
    if (!file.Holds(0, offset))
    {
        vxError(vxString("Error while attempting to skip TGA Image Identification Field.\nTGA file may be "
                         "invalid.\n") +
                where);
        return 0;
    }
    // Type 2 pixels do not use a map but the file may still carry one: 256 entries of 24 bits add
    // 768 bytes.
    if (header[1] != 0)
    {
        // Entries of 15 bits take two bytes.
        offset += uint64_t(vxGetU16LE(header + 5)) * ((header[7] + 7u) / 8u);
        if (!file.Holds(0, offset))
        {
            vxError(vxString("Error while attempting to skip TGA Color Map in file ") + where +
                    ".\nTGA file may be invalid");
            return 0;
        }
    }
    uint64_t const width = vxGetU16LE(header + 12);
    uint64_t const height = vxGetU16LE(header + 14);
    if (width == 0 || height == 0)
    {
        vxError(vxString("ReadTGA: Image has no pixels (file ") + where + ")");
        return 0;
    }
    // Checked before allocating, so that a short file cannot make us allocate for pixels it lacks.
    if (!file.Holds(offset, width * height * 3) || !file.Seek(offset))
    {
        vxError(vxString("Error reading scanline from TGA file ") + where);
        return 0;
    }
    if (!vxImageFitsReadLimit(width, height, 3))
    {
        vxError(vxString("ReadTGA: Image is too large to read (file ") + where + ")");
        return 0;
    }
    if (!Init(0, 0, int(width), int(height), 3, 1, false))
    {
        vxError(vxString("ReadTGA: Unable to (re)allocate image (file ") + where + ")");
        return 0;
    }
    std::vector<unsigned char> row;
    try
    {
        row.resize(std::size_t(width) * 3);
    }
    catch (std::bad_alloc const&)
    {
        vxError("ReadTGA: Unable to allocate temporary scanline");
        // The image is already allocated, so failures from here on clear it rather than leave rows
        // unfilled.
        Cleanup();
        return 0;
    }
    bool const topFirst = header[17] & kTopToBottom;
    bool const rightFirst = header[17] & kRightToLeft;
    for (int r = 0; r < int(height); ++r)
    {
        if (!file.Read(row.data(), row.size()))
        {
            vxError(vxString("Error reading scanline from TGA file ") + where);
            Cleanup();
            return 0;
        }
        // Scanline 0 is the bottom row: in a top-first file of height 4, file row 0 lands in
        // scanline 3.
        unsigned char* p = ScanlineRaw(topFirst ? int(height) - 1 - r : r);
        for (int x = 0; x < int(width); ++x)
        {
            // Targa stores blue, green, red, which the copies reverse. A right-to-left row of
            // width 4 takes its first pixel from entry 3.
            unsigned char const* s = &row[std::size_t(rightFirst ? int(width) - 1 - x : x) * 3];
            *p++ = s[2];
            *p++ = s[1];
            *p++ = s[0];
        }
    }
    return 1;
}
