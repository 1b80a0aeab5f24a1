#pragma once

#include <cstdint>

// The header of a portable bitmap, greymap or pixmap (P1 to P6), read by our own rules. The image
// library's parser overflows on numbers that do not fit and pads files that stop short; both are refused
// before it sees them.
struct vxPnmHeader
{
    int kind = 0; // 1 to 6, the digit after the 'P'
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t maxValue = 1;
    uint64_t dataOffset = 0;

    // False when the file does not start with a well-formed header of sensible numbers.
    bool Read(char const* path, uint64_t& fileBytes);
    // The fewest bytes a complete file with this header can have.
    uint64_t MinimumFileBytes() const;
};
