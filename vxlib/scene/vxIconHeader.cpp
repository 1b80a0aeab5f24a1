/*
 * Decides from the leading bytes of an icon file whether its first image can be decoded within the
 * data it claims. Read takes the 6-byte directory and first 16-byte entry in one go, follows the
 * entry's offset to the image, and accepts it on a PNG signature or by adding up the sizes its
 * bitmap header implies. Failed reads and implausible fields end in false.
 */
#include "vxlib/scene/vxIconHeader.h"

#include "vxlib/scene/vxImageFileIO.h"

#include <cstring>

namespace
{
constexpr uint64_t kDirectoryBytes = 6;
constexpr uint64_t kEntryBytes = 16;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t U32LE(unsigned char const* p)
{
    return uint32_t(vxGetU16LE(p)) | uint32_t(vxGetU16LE(p + 2)) << 16;
}

uint64_t RowBytes(uint64_t width, uint64_t bits)
{
    // Rows are padded to whole 32-bit words: 33 pixels at 1 bit give (33 + 31) / 32 * 4 = 8 bytes.
    return (width * bits + 31) / 32 * 4;
}
} // namespace

bool vxIconHeader::Read(char const* path)
{
    vxImageFileReader file;
    unsigned char directory[kDirectoryBytes + kEntryBytes];
    if (!file.Open(path) || !file.Holds(0, sizeof directory) || !file.Read(directory, sizeof directory))
        return false;
    if (vxGetU16LE(directory) != 0 || vxGetU16LE(directory + 2) != 1 || vxGetU16LE(directory + 4) == 0)
        return false;
    unsigned char const* entry = directory + kDirectoryBytes;
    uint64_t const size = U32LE(entry + 8);
    uint64_t const offset = U32LE(entry + 12);
    if (offset < sizeof directory || !file.Holds(offset, size) || size < sizeof kPngSignature)
        return false;
    unsigned char info[kInfoHeaderBytes];
    if (!file.ReadAt(offset, info, sizeof kPngSignature))
        return false;
    if (std::memcmp(info, kPngSignature, sizeof kPngSignature) == 0)
        return true;
    if (size < kInfoHeaderBytes || !file.ReadAt(offset, info, sizeof info) || U32LE(info) != kInfoHeaderBytes)
        return false;
    int32_t const width = int32_t(U32LE(info + 4));
    int32_t const doubleHeight = int32_t(U32LE(info + 8));
    uint32_t const bits = vxGetU16LE(info + 14);
    uint32_t const compression = U32LE(info + 16);
    uint64_t const coloursUsed = U32LE(info + 32);
    if (width <= 0 || doubleHeight <= 0 || compression != 0)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    // A count of zero means a full palette at 8 bits or fewer, so 4 bits give 16 colours; deeper
    // images count only the entries they declare.
    uint64_t const tableSize = bits <= 8 ? (coloursUsed ? coloursUsed : uint64_t(1) << bits) : coloursUsed;
    if (bits <= 8 && tableSize > (uint64_t(1) << bits))
        return false;
    // The stored height counts the colour rows and the mask rows together.
    uint64_t const height = uint64_t(doubleHeight) / 2;
    // A 32 by 32 image at 8 bits needs 40 + 1024 + (32 + 4) * 32 = 2216 bytes. The sum is taken in
    // 64 bits, which the largest width and height accepted above cannot overflow.
    uint64_t const needed = kInfoHeaderBytes + 4 * tableSize +
                            (RowBytes(uint64_t(width), bits) + RowBytes(uint64_t(width), 1)) * height;
    return height > 0 && needed <= size;
}
