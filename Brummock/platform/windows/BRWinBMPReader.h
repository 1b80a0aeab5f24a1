#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Brumm::details
{

// An image as red, green, blue bytes, rows packed without gaps, the bottom row first.
struct BRWinRGBImage
{
    long width = 0;
    long height = 0;
    std::vector<unsigned char> pixels;
};

// Uncompressed 24-bit Windows bitmap files, read as hostile input: every size and offset is checked
// against the bytes there are, and images are bounded.
class BRWinBMPReader
{
public:
    static constexpr long kMaxSide = 8192;
    static constexpr long long kMaxPixels = 1LL << 24;

    // False, with `out` empty, for anything but a whole uncompressed 24-bit image within the bounds.
    static bool Decode(unsigned char const* data, std::size_t size, BRWinRGBImage& out);
    // Reads the file through the system's file calls (paths in either separator).
    static bool Read(std::string const& path, BRWinRGBImage& out);
};

} // namespace Brumm::details
