#include "Brummock/platform/windows/BRWinBMPReader.h"

#include <windows.h>

#include <climits>

namespace Brumm::details
{

namespace
{

std::uint32_t U32(unsigned char const* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t U16(unsigned char const* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;

} // namespace

bool BRWinBMPReader::Decode(unsigned char const* data, std::size_t size, BRWinRGBImage& out)
{
    out = BRWinRGBImage{};
    if (!data || size < kFileHeaderSize + kInfoHeaderSize || data[0] != 'B' || data[1] != 'M')
        return false;
    std::uint32_t const pixelOffset = U32(data + 10);
    unsigned char const* info = data + kFileHeaderSize;
    std::uint32_t const infoSize = U32(info);
    // The version 4 and 5 headers begin as the 40-byte one; the 12-byte core header is not taken.
    if (infoSize < kInfoHeaderSize || infoSize > size - kFileHeaderSize)
        return false;
    auto const width = std::int32_t(U32(info + 4));
    auto const rawHeight = std::int32_t(U32(info + 8));
    std::uint16_t const planes = U16(info + 12);
    std::uint16_t const bits = U16(info + 14);
    std::uint32_t const compression = U32(info + 16);
    if (planes != 1 || bits != 24 || compression != 0)
        return false;
    // A negative height stores the top row first; INT32_MIN has no positive form.
    if (rawHeight == INT32_MIN)
        return false;
    bool const topDown = rawHeight < 0;
    long const height = topDown ? -long(rawHeight) : long(rawHeight);
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        (long long)width * height > kMaxPixels)
        return false;
    std::size_t const stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    std::size_t const needed = stride * std::size_t(height);
    if (pixelOffset < kFileHeaderSize + infoSize || pixelOffset > size || size - pixelOffset < needed)
        return false;
    std::size_t const row = std::size_t(width) * 3;
    out.pixels.resize(row * std::size_t(height));
    for (long y = 0; y < height; ++y)
    {
        // Output rows go bottom first whatever order the file keeps.
        long const fileRow = topDown ? height - 1 - y : y;
        unsigned char const* source = data + pixelOffset + stride * std::size_t(fileRow);
        unsigned char* target = out.pixels.data() + row * std::size_t(y);
        for (long x = 0; x < width; ++x)
        {
            target[3 * x] = source[3 * x + 2];
            target[3 * x + 1] = source[3 * x + 1];
            target[3 * x + 2] = source[3 * x];
        }
    }
    out.width = width;
    out.height = height;
    return true;
}

bool BRWinBMPReader::Read(std::string const& path, BRWinRGBImage& out)
{
    out = BRWinRGBImage{};
    HANDLE const file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // The largest file an image within the bounds needs, with room for the largest header; a file
    // that goes on past it is refused before it is all read.
    std::size_t const limit = std::size_t(kMaxPixels) * 3 + std::size_t(kMaxSide) * 3 + 4096;
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    DWORD got = 0;
    bool fits = true;
    while (ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0)
    {
        if (bytes.size() + got > limit)
        {
            fits = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    CloseHandle(file);
    return fits && Decode(bytes.data(), bytes.size(), out);
}

} // namespace Brumm::details
