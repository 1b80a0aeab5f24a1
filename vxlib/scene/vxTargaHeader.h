#pragma once

#include <cstdint>

// The 18-byte header of a Targa file, checked for consistency with itself and with the file's size
// before the image library decodes the file: its decoder crashes on headers that promise more than the
// file holds.
struct vxTargaHeader
{
    uint32_t idLength = 0;
    uint32_t colourMapType = 0;
    uint32_t imageType = 0;
    uint32_t colourMapLength = 0;
    uint32_t colourMapBits = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;

    // False when the file is shorter than a header.
    bool Read(char const* path, uint64_t& fileBytes);
    // A known image type with a depth and colour map that fit it.
    bool Consistent() const;
    // The fewest bytes a complete file with this header can have: run-length data at least one packet
    // for every 128 pixels.
    uint64_t MinimumFileBytes() const;
};
