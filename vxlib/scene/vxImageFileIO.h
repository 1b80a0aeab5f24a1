#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "vxlib/core/vxSafeFile.h"
#include "vxlib/core/vxString.h"

// Readers refuse images whose pixels would take more than this, whatever the file claims.
inline constexpr uint64_t vxImageReadLimitBytes = uint64_t(1) << 30;

bool vxImageFitsReadLimit(uint64_t width, uint64_t height, uint64_t bytesPerPixel);

// The pattern with its first integer conversion filled from *frame, or the pattern itself without a frame.
vxString vxImageFilePath(char const* pattern, long const* frame);

inline uint16_t vxGetU16BE(unsigned char const* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}
inline uint32_t vxGetU32BE(unsigned char const* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline uint16_t vxGetU16LE(unsigned char const* p)
{
    return uint16_t(p[1] << 8 | p[0]);
}
inline unsigned char* vxPutU16BE(unsigned char* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
    return p + 2;
}
inline unsigned char* vxPutU32BE(unsigned char* p, uint32_t v)
{
    return vxPutU16BE(vxPutU16BE(p, uint16_t(v >> 16)), uint16_t(v));
}
inline unsigned char* vxPutU16LE(unsigned char* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    return p + 2;
}
inline unsigned char* vxPutU32LE(unsigned char* p, uint32_t v)
{
    return vxPutU16LE(vxPutU16LE(p, uint16_t(v)), uint16_t(v >> 16));
}

// A file opened for reading whose size is known, so that every claimed offset and length can be checked
// against it before anything is allocated or read.
class vxImageFileReader
{
public:
    vxImageFileReader() = default;
    ~vxImageFileReader();
    vxImageFileReader(vxImageFileReader const&) = delete;
    vxImageFileReader& operator=(vxImageFileReader const&) = delete;

    // False when the file cannot be opened or its size cannot be found.
    bool Open(char const* path);
    uint64_t Size() const { return size; }
    // True when [offset, offset + length) lies inside the file.
    bool Holds(uint64_t offset, uint64_t length) const { return offset <= size && length <= size - offset; }
    bool Seek(uint64_t offset);
    // False on a short read.
    bool Read(void* buffer, std::size_t length);
    bool ReadAt(uint64_t offset, void* buffer, std::size_t length)
    {
        return Seek(offset) && Read(buffer, length);
    }

private:
    std::FILE* file = nullptr;
    uint64_t size = 0;
};

// Writes through vxSafeFileWriter: a failed write leaves the old file as it was, links are followed, and
// pipes and devices are written in place.
class vxImageFileWriter
{
public:
    vxImageFileWriter() = default;
    ~vxImageFileWriter();
    vxImageFileWriter(vxImageFileWriter const&) = delete;
    vxImageFileWriter& operator=(vxImageFileWriter const&) = delete;

    bool Open(char const* path);
    // Failures are remembered; Commit reports them.
    void Write(void const* data, std::size_t length);
    bool Commit();
    // The system's text for the first failure.
    char const* ErrorText() const { return error.c_str(); }

private:
    void Fail(int code);

    vxSafeFileWriter safe;
    std::FILE* file = nullptr;
    std::string error;
    bool failed = false;
};
