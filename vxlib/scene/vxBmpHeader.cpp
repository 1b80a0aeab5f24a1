/*
 * Reads just enough of a bitmap's headers to work out how small its file may be. Read fills the
 * fields, and the other two methods mean something only after it has returned true.
 * MinimumFileBytes assumes plain rows, so Uncompressed has to be asked first.
 */
#include "vxlib/scene/vxBmpHeader.h"

#include "vxlib/scene/vxImageFileIO.h"

namespace
{
constexpr int kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;

uint32_t U32LE(unsigned char const* p)
{
    return uint32_t(vxGetU16LE(p)) | uint32_t(vxGetU16LE(p + 2)) << 16;
}

// Widened before negating, so that the lowest int32_t gives 2^31 instead of overflowing. A
// negative height marks rows stored top down.
uint64_t Magnitude(int32_t v)
{
    return v < 0 ? uint64_t(-int64_t(v)) : uint64_t(v);
}
} // namespace

bool vxBmpHeader::Read(char const* path, uint64_t& fileBytes)
{
    vxImageFileReader file;
    unsigned char h[kFileHeaderBytes + kInfoHeaderBytes];
    // The first 26 bytes are enough for the short header; the rest of the longer one is read
    // below.
    if (!file.Open(path) || !file.Holds(0, kFileHeaderBytes + kCoreHeaderBytes) ||
        !file.Read(h, kFileHeaderBytes + kCoreHeaderBytes) || h[0] != 'B' || h[1] != 'M')
        return false;
    fileBytes = file.Size();
    dataOffset = U32LE(h + 10);
    uint32_t const infoBytes = U32LE(h + 14);
    if (infoBytes == kCoreHeaderBytes)
    {
        width = vxGetU16LE(h + 18);
        height = vxGetU16LE(h + 20);
        bitsPerPixel = vxGetU16LE(h + 24);
        compression = 0;
        return true;
    }
    // Longer headers begin with the same 40 bytes, so only shorter ones are refused.
    if (infoBytes < kInfoHeaderBytes || !file.Holds(0, kFileHeaderBytes + kInfoHeaderBytes) ||
        !file.Read(h + kFileHeaderBytes + kCoreHeaderBytes, kInfoHeaderBytes - kCoreHeaderBytes))
        return false;
    width = Magnitude(int32_t(U32LE(h + 18)));
    height = Magnitude(int32_t(U32LE(h + 22)));
    bitsPerPixel = vxGetU16LE(h + 28);
    compression = U32LE(h + 30);
    return true;
}

bool vxBmpHeader::Uncompressed() const
{
    constexpr uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
    return compression == kRgb || compression == kBitFields || compression == kAlphaBitFields;
}

uint64_t vxBmpHeader::MinimumFileBytes() const
{
    // Rows are padded to 32 bits; sizes are at most 2^31 each, so this cannot overflow.
    uint64_t const rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    // For 5 x 2 pixels of 24 bits at offset 54: (120 + 31) / 32 * 4 = 16 bytes a row, 86 in all.
    return dataOffset + rowBytes * height;
}
