/*
 * Checks the BMP decoder against small 24-bit images built in memory. Pattern gives the pixels
 * distinct colours, and At reads a decoded pixel back by its position from the top, so a flipped
 * row or swapped channel shows as a mismatch. The refusal test starts from one good file and
 * damages it in a different way for each case. The last test goes through a file on disk.
 */
#include "Brummock/platform/windows/BRWinBMPReader.h"

#include "Brummock/platform/windows/tests/BRWinTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

namespace
{

using namespace Brumm::details;

// Overwrites four bytes in place, lowest byte first as BMP fields are stored; the vector isn't
// grown, so at + 3 must lie inside it.
void Put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

std::vector<unsigned char> BMP(int width, int height, bool topDown, std::uint32_t (*colour)(int, int))
{
    return BrummWinTest::BMP24(width, height, topDown, colour);
}

std::uint32_t Pattern(int x, int y)
{
    // Red follows x and green follows y: (2, 1) gives 0x502807. Coordinates up to 6 fit, since 6 *
    // 40 = 240 still stays within one byte.
    return std::uint32_t(x * 40) << 16 | std::uint32_t(y * 40) << 8 | 7;
}

// Output pixel (x, y), y counted from the top, as 0xRRGGBB.
std::uint32_t At(BRWinRGBImage const& image, int x, int yFromTop)
{
    // Decoded rows run bottom first, so the top row is the last one. In a 3 by 2 image, pixel (1,
    // 0) is in row 1 and starts at byte (1 * 3 + 1) * 3 = 12.
    int const row = int(image.height) - 1 - yFromTop;
    unsigned char const* p =
        &image.pixels[(std::size_t(row) * std::size_t(image.width) + std::size_t(x)) * 3];
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

TEST(BRWinBMPReader, RowsComeBottomFirstInRedGreenBlueWhateverTheFileOrder)
{
    for (bool topDown : {false, true})
    {
        std::vector<unsigned char> const file = BMP(3, 2, topDown, Pattern);
        BRWinRGBImage image;
        ASSERT_TRUE(BRWinBMPReader::Decode(file.data(), file.size(), image)) << topDown;
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        // 3 * 2 pixels of 3 bytes make 18. BMP files pad each row to a multiple of four, here from
        // 9 bytes to 12, and the decoder must drop that padding.
        ASSERT_EQ(image.pixels.size(), 18u) << "packed rows";
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(At(image, x, y), Pattern(x, y)) << topDown << " " << x << ", " << y;
    }
}

TEST(BRWinBMPReader, AnythingButAWholeUncompressedImageWithinBoundsIsRefused)
{
    std::vector<unsigned char> const good = BMP(3, 2, false, Pattern);
    struct Case
    {
        char const* what;
        std::function<void(std::vector<unsigned char>&)> spoil;
    };
    // Offsets are those of the BMP headers: 10 is where the pixels start, 14 the size of the info
    // header, 18 the width, 22 the height, 26 the planes, 28 the bits per pixel and 30 the
    // compression.
    Case const cases[] = {
        {"not a bitmap", [](auto& b) { b[0] = 'X'; }},
        {"cut short", [](auto& b) { b.resize(b.size() - 1); }},
        {"no room for a header", [](auto& b) { b.resize(40); }},
        {"core header", [](auto& b) { Put32(b, 14, 12); }},
        {"header past the end", [](auto& b) { Put32(b, 14, 0x7FFFFFF0); }},
        {"pixels past the end", [](auto& b) { Put32(b, 10, std::uint32_t(b.size() - 4)); }},
        {"pixels inside the header", [](auto& b) { Put32(b, 10, 20); }},
        {"pixel offset wraps", [](auto& b) { Put32(b, 10, 0xFFFFFFFF); }},
        {"32 bits", [](auto& b) { b[28] = 32; }},
        {"8 bits", [](auto& b) { b[28] = 8; }},
        {"two planes", [](auto& b) { b[26] = 2; }},
        {"run-length coded", [](auto& b) { Put32(b, 30, 1); }},
        {"zero width", [](auto& b) { Put32(b, 18, 0); }},
        {"negative width", [](auto& b) { Put32(b, 18, 0xFFFFFFFD); }},
        {"zero height", [](auto& b) { Put32(b, 22, 0); }},
        {"smallest height", [](auto& b) { Put32(b, 22, 0x80000000); }},
        {"too wide", [](auto& b) { Put32(b, 18, 8193); }},
        {"too many pixels", [](auto& b) { Put32(b, 18, 8192), Put32(b, 22, 8192); }},
        {"taller than its pixels", [](auto& b) { Put32(b, 22, 3); }},
    };
    for (Case const& c : cases)
    {
        // Each case damages its own copy, so exactly one fault is tested at a time.
        std::vector<unsigned char> bytes = good;
        c.spoil(bytes);
        BRWinRGBImage image;
        EXPECT_FALSE(BRWinBMPReader::Decode(bytes.data(), bytes.size(), image)) << c.what;
        EXPECT_TRUE(image.pixels.empty()) << c.what;
        EXPECT_EQ(image.width, 0) << c.what;
    }
    BRWinRGBImage image;
    EXPECT_FALSE(BRWinBMPReader::Decode(nullptr, 100, image));
}

TEST(BRWinBMPReader, FilesAreReadWholeAndMissingOnesRefused)
{
    BrummWinTest::ScratchFolder scratch("bmp");
    std::vector<unsigned char> const file = BMP(2, 2, false, Pattern);
    std::string const path = (scratch.path / "image.bmp").string();
    BrummWinTest::WriteBytes(path, file);
    BRWinRGBImage image;
    ASSERT_TRUE(BRWinBMPReader::Read(path, image));
    EXPECT_EQ(At(image, 1, 0), Pattern(1, 0));
    // The image still holds the picture read above, so finding it empty afterwards shows that a
    // failed read clears old pixels.
    EXPECT_FALSE(BRWinBMPReader::Read((scratch.path / "missing.bmp").string(), image));
    EXPECT_TRUE(image.pixels.empty());
}

} // namespace
