#pragma once

#include <cstdint>

// The headers of a Windows or OS/2 bitmap, enough to tell how many bytes an uncompressed one must hold.
// The image library pads out a bitmap file that stops short, however large the image it claims.
struct vxBmpHeader
{
    uint64_t dataOffset = 0;
    uint64_t width = 0;
    uint64_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t compression = 0;

    // False when the file does not start with the two headers.
    bool Read(char const* path, uint64_t& fileBytes);
    // Run-length data may skip pixels, so only plain rows bound the file.
    bool Uncompressed() const;
    uint64_t MinimumFileBytes() const;
};
