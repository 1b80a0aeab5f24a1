#pragma once

#include <cstdint>

// The sample layout of a TIFF file's first image, read straight from its first directory. The image
// library aborts or crashes on some layouts it claims to read; they are refused before it sees them.
struct vxTiffLayout
{
    uint32_t bitsPerSample = 1;
    uint32_t samplesPerPixel = 1;
    uint32_t photometric = 1;
    uint32_t planarConfig = 1;

    // False when the header or the first directory cannot be read.
    bool Read(char const* path);
    // Sub-byte samples only one to a pixel and interleaved; palette images without extra samples.
    bool LibraryCanDecode() const;
};
