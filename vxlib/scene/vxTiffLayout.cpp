/*
 * Picks four integer fields out of a TIFF's first directory, in either byte order and in the
 * classic or the 64-bit form. Read takes the directory's offset from the header, loads the whole
 * entry table at once and stores the first value of each wanted tag. A tag that is absent leaves
 * its field at the value it had, which in a fresh struct is the declared default. LibraryCanDecode
 * then judges those fields, so it means something only after Read has answered true; a failed Read
 * may have set some of them.
 */
#include "vxlib/scene/vxTiffLayout.h"

#include "vxlib/core/vxEndianFields.h"
#include "vxlib/scene/vxImageFileIO.h"

#include <vector>

namespace
{
constexpr uint16_t kBitsPerSample = 258;
constexpr uint16_t kPhotometric = 262;
constexpr uint16_t kSamplesPerPixel = 277;
constexpr uint16_t kPlanarConfig = 284;
// Bounds the entry table to 4096 * 20 = 81920 bytes, whatever count the file claims.
constexpr uint64_t kMaxEntries = 4096;

// Bytes of one value of the integer field types, which the decoder accepts for any integer tag; 0 for
// the other types.
int IntegerSize(uint64_t type)
{
    switch (type)
    {
    case 1: // byte
    case 6: // signed byte
        return 1;
    case 3: // short
    case 8: // signed short
        return 2;
    case 4: // long
    case 9: // signed long
        return 4;
    case 16: // 64-bit, in big files
    case 17:
        return 8;
    default:
        return 0;
    }
}

using Fields = vxEndianFields;
} // namespace

bool vxTiffLayout::Read(char const* path)
{
    vxImageFileReader file;
    unsigned char header[16];
    if (!file.Open(path) || !file.Holds(0, 8) || !file.Read(header, 8))
        return false;
    if (!((header[0] == 'I' && header[1] == 'I') || (header[0] == 'M' && header[1] == 'M')))
        return false;
    bool const bigEndian = header[0] == 'M';
    Fields const h(header, bigEndian);
    uint64_t const magic = h.U(2, 2);
    bool const big = magic == 43;
    if (magic != 42 && !big)
        return false;
    uint64_t ifd = h.U(4, 4);
    if (big)
    {
        // A big file gives its offset size at byte 4, which must be 8, and the directory's offset
        // in the 8 bytes after the classic header.
        if (h.U(4, 2) != 8 || !file.Holds(0, 16) || !file.ReadAt(8, header + 8, 8))
            return false;
        ifd = h.U(8, 8);
    }
    int const countBytes = big ? 8 : 2;
    // An entry is a 2-byte tag, a 2-byte type, a count and a value: 2 + 2 + 4 + 4 = 12, or 2 + 2 +
    // 8 + 8 = 20 in a big file.
    int const entryBytes = big ? 20 : 12;
    int const valueBytes = big ? 8 : 4;
    unsigned char countField[8];
    if (!file.Holds(ifd, uint64_t(countBytes)) || !file.ReadAt(ifd, countField, std::size_t(countBytes)))
        return false;
    uint64_t const count = Fields(countField, bigEndian).U(0, countBytes);
    if (count == 0 || count > kMaxEntries ||
        !file.Holds(ifd + uint64_t(countBytes), count * uint64_t(entryBytes)))
        return false;
    std::vector<unsigned char> entries(std::size_t(count) * std::size_t(entryBytes));
    // Carries on from just past the count, where ReadAt stopped, so no other read may come
    // between.
    if (!file.Read(entries.data(), entries.size()))
        return false;
    Fields const e(entries.data(), bigEndian);
    struct Wanted
    {
        uint64_t tag;
        uint32_t* field;
        bool seen;
    } wanted[] = {{kBitsPerSample, &bitsPerSample, false},
                  {kSamplesPerPixel, &samplesPerPixel, false},
                  {kPhotometric, &photometric, false},
                  {kPlanarConfig, &planarConfig, false}};
    for (std::size_t i = 0; i < count; ++i)
    {
        std::size_t const at = i * std::size_t(entryBytes);
        uint64_t const tag = e.U(at, 2);
        int const size = IntegerSize(e.U(at + 2, 2));
        uint64_t const n = e.U(at + 4, big ? 8 : 4);
        std::size_t const valueAt = at + 4 + std::size_t(big ? 8 : 4);
        Wanted* w = nullptr;
        for (Wanted& candidate : wanted)
            if (candidate.tag == tag)
                w = &candidate;
        // The decoder keeps the first of repeated tags.
        if (!w || w->seen || size == 0 || n == 0)
            continue;
        // Only the first value matters; it is inline when all of them fit in the entry.
        uint64_t value;
        // Three shorts do not fit in a classic entry (4 / 2 = 2), so the value is an offset to
        // them; in a big file (8 / 2 = 4) they are inline. An 8-byte type in a classic file gives
        // 4 / 8 = 0 and so is fetched by offset.
        if (n <= uint64_t(valueBytes / size))
            value = e.U(valueAt, size);
        else
        {
            unsigned char first[8];
            uint64_t const offset = e.U(valueAt, valueBytes);
            if (!file.Holds(offset, uint64_t(size)) || !file.ReadAt(offset, first, std::size_t(size)))
                return false;
            value = Fields(first, bigEndian).U(0, size);
        }
        *w->field = value > UINT32_MAX ? UINT32_MAX : uint32_t(value);
        // Set only once a value is stored, so an entry skipped for its type or zero count does not
        // hide a later one with the same tag.
        w->seen = true;
    }
    return true;
}

bool vxTiffLayout::LibraryCanDecode() const
{
    constexpr uint32_t kPalette = 3;
    // One 4-bit sample per pixel passes when planarConfig is 1; three 4-bit samples are refused.
    if (bitsPerSample < 8 && (samplesPerPixel > 1 || planarConfig != 1))
        return false;
    return !(photometric == kPalette && samplesPerPixel > 1);
}
