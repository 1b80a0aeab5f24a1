/*
 * Judges a Targa file by its header alone, without decoding pixels. Read fills the fields and the
 * file's size, Consistent refuses combinations the format does not have, and MinimumFileBytes
 * gives the bound to hold against that size. A failed Read changes neither the fields nor
 * fileBytes, and a fresh header's zero width is refused by Consistent.
 */
#include "vxlib/scene/vxTargaHeader.h"

#include "vxlib/scene/vxImageFileIO.h"

namespace
{
constexpr uint64_t kHeaderBytes = 18;
constexpr uint64_t kMaxRun = 128;

bool OneOf(uint32_t v, std::initializer_list<uint32_t> values)
{
    for (uint32_t w : values)
        if (v == w)
            return true;
    return false;
}
} // namespace

bool vxTargaHeader::Read(char const* path, uint64_t& fileBytes)
{
    vxImageFileReader file;
    unsigned char h[kHeaderBytes];
    if (!file.Open(path) || !file.Read(h, sizeof h))
        return false;
    fileBytes = file.Size();
    idLength = h[0];
    colourMapType = h[1];
    imageType = h[2];
    colourMapLength = vxGetU16LE(h + 5);
    colourMapBits = h[7];
    width = vxGetU16LE(h + 12);
    height = vxGetU16LE(h + 14);
    depth = h[16];
    return true;
}

bool vxTargaHeader::Consistent() const
{
    if (width == 0 || height == 0 || colourMapType > 1)
        return false;
    if (colourMapType == 1 && !OneOf(colourMapBits, {15, 16, 24, 32}))
        return false;
    // Types 9, 10 and 11 are the run-length forms of 1, 2 and 3.
    switch (imageType)
    {
    case 1:
    case 9:
        return colourMapType == 1 && OneOf(depth, {8, 16});
    case 2:
    case 10:
        return OneOf(depth, {15, 16, 24, 32});
    case 3:
    case 11:
        return OneOf(depth, {8, 16});
    default:
        return false;
    }
}

uint64_t vxTargaHeader::MinimumFileBytes() const
{
    uint64_t const pixelBytes = (depth + 7) / 8;
    uint64_t const pixels = uint64_t(width) * height;
    uint64_t const offset =
        kHeaderBytes + idLength + (colourMapType ? uint64_t(colourMapLength) * ((colourMapBits + 7) / 8) : 0);
    // A packet is one count byte and at least one pixel: 300 pixels of 24 bits need 3 packets of 4
    // bytes, so 12 bytes against 900 uncompressed.
    uint64_t const data =
        imageType >= 9 ? (pixels + kMaxRun - 1) / kMaxRun * (1 + pixelBytes) : pixels * pixelBytes;
    return offset + data;
}
