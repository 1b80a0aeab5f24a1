/*
 * Tests the Windows bitmap implementation, mostly through the public BRBitmap and partly through
 * the implementation behind it. Imp reaches that implementation and Word reads its raw 32-bit
 * pixels, which makes the storage order visible where GetPixel hides it. Image loading uses TIFF
 * files that the tests write themselves and delete afterwards. The other tests cover filling,
 * alpha, blending, text, dumping to a file and the lifetime of the native bitmap that a read-only
 * bitmap lends out.
 */
#include "Brummock/platform/windows/BRWinBitmapImp.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRFont.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Brumm;
using Brumm::details::BRWinBitmapImp;

namespace
{

BRWinBitmapImp& Imp(BRBitmap& bitmap)
{
    auto* imp = dynamic_cast<BRWinBitmapImp*>(bitmap.GetImplementation());
    EXPECT_NE(imp, nullptr);
    return *imp;
}

// The index counts words in storage order, not from the top left, so the same index can mean a
// different row in a bottom-up bitmap than in a top-down one.
std::uint32_t Word(BRBitmap& bitmap, unsigned long index)
{
    return static_cast<std::uint32_t*>(Imp(bitmap).GetNativeBitmapData())[index];
}

std::string TempPath(char const* name)
{
    // The process id keeps test runs at the same time from overwriting each other's files.
    return "/tmp/brwinbitmap-" + std::to_string(getpid()) + "-" + name;
}

// A 2-wide, 3-high RGB strip TIFF; the pixel at (x, y) has red 10 * x + 100 * y, green 7, blue 200.
std::string WriteRGBTIFF(char const* name, std::uint32_t width = 2, std::uint32_t height = 3)
{
    // The TIFF header: II for little-endian, the magic number 42, then the offset of the tag
    // directory, which follows directly at byte 8.
    std::vector<unsigned char> bytes{'I', 'I', 42, 0, 8, 0, 0, 0};
    auto le = [&bytes](std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    };
    struct Tag
    {
        std::uint16_t id, type;
        std::uint32_t value;
    };
    // Must equal the number of rows in the table below, because both the directory's count and the
    // pixel offset come from it.
    std::uint32_t const tags = 9;
    // Header, tag count, nine entries of 12 bytes and the closing offset: 8 + 2 + 108 + 4 = 122,
    // exactly where the pixel bytes begin.
    std::uint32_t const pixelsAt = 8 + 2 + tags * 12 + 4;
    // Entries are id, type and value, in ascending id order as TIFF requires; type 3 is a 16-bit
    // number and type 4 a 32-bit one. Width and height are only claims: the strip is always 2 * 3
    // * 3 = 18 bytes, whatever size the caller passes.
    std::vector<Tag> const table{{256, 4, width}, {257, 4, height}, {258, 3, 8},
                                 {259, 3, 1},     {262, 3, 2},      {273, 4, pixelsAt},
                                 {277, 3, 3},     {278, 4, height}, {279, 4, 2 * 3 * 3}};
    le(tags, 2);
    for (Tag const& tag : table)
    {
        le(tag.id, 2);
        le(tag.type, 2);
        le(1, 4);
        // A 16-bit value also fills the whole four-byte field; little-endian order puts its
        // meaningful bytes first, where a reader expects them.
        le(tag.value, 4);
    }
    // A zero offset says that no further directory follows.
    le(0, 4);
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < 2; ++x)
            bytes.insert(bytes.end(), {static_cast<unsigned char>(10 * x + 100 * y), 7, 200});
    std::string const path = TempPath(name);
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

} // namespace

TEST(BRWinBitmapImp, ColoursAreWordsOfAlphaRedGreenBlue)
{
    EXPECT_EQ(BRWinBitmapImp::ColourToPixel(BRColour{0x11, 0x22, 0x33, 0x44}), 0x44112233u);
    BRColour back{};
    BRWinBitmapImp::PixelToColour(0x44112233u, back);
    EXPECT_EQ(back, (BRColour{0x11, 0x22, 0x33, 0x44}));
}

// Loads one file in four ways, display or OpenGL and writable or read-only. GetPixel must give the
// same answers each time, while the raw storage differs in row order.
TEST(BRWinBitmapImp, TheTopLeftPixelIsTheLastRowOfAnOrdinaryBitmapAndTheFirstOfAnOpenGLOne)
{
    std::string const path = WriteRGBTIFF("rgb.tif");
    for (bool forOpenGL : {false, true})
    {
        for (unsigned char readOnly : {0, 1})
        {
            SCOPED_TRACE(std::string(forOpenGL ? "OpenGL" : "display") + (readOnly ? " read-only" : ""));
            BRBitmap bitmap(readOnly);
            BRWinBitmapImp& imp = Imp(bitmap);
            ASSERT_TRUE(forOpenGL ? imp.GetImageResourceForOpenGL(path) : imp.GetImageResource(path));
            EXPECT_EQ(bitmap.GetWidth(), 2u);
            EXPECT_EQ(bitmap.GetHeight(), 3u);
            BRColour colour{};
            bitmap.GetPixel(0, 0, colour);
            EXPECT_EQ(colour, (BRColour{0, 7, 200, 255}));
            bitmap.GetPixel(1, 2, colour);
            // Column 1 of the bottom row: red is 10 * 1 + 100 * 2 = 210, and the file has no
            // alpha, so the pixel is opaque.
            EXPECT_EQ(colour, (BRColour{210, 7, 200, 255}));
            // The top-left pixel is word 0 when rows run top down. Bottom up, two rows of two
            // pixels come before it, so it is word 4. Its value is alpha 0xFF, red 0, green 7 and
            // blue 200, which is 0xC8.
            EXPECT_EQ(Word(bitmap, forOpenGL ? 0 : 4), 0xFF0007C8u);
            EXPECT_EQ(imp.IsTopDown(), forOpenGL);
        }
    }
    std::remove(path.c_str());
}

TEST(BRWinBitmapImp, UnreadableAndOversizedImagesAreRefused)
{
    std::string const missing = TempPath("missing.tif");
    // The header claims 100000 by 100000, ten billion pixels and more than 32 bits can count, over
    // 18 bytes of data.
    std::string const huge = WriteRGBTIFF("huge.tif", 100000, 100000);
    BRBitmap bitmap(0);
    EXPECT_FALSE(Imp(bitmap).GetImageResource(missing));
    EXPECT_FALSE(Imp(bitmap).GetImageResource(huge));
    EXPECT_EQ(bitmap.GetWidth(), 0u);
    // A refused load must leave the bitmap empty, without a size or a native bitmap.
    EXPECT_EQ(bitmap.GetNativeBitmap(), nullptr);
    std::remove(huge.c_str());
}

TEST(BRWinBitmapImp, FillRectFillsEveryRowUpToItsBottom)
{
    BRBitmap bitmap(4, 20, 0);
    bitmap.FillEntireBitmap(BRColour{0, 0, 0, 0});
    // Top 0, left 1, bottom 10, right 3. The bottom and right edges are exclusive, so rows 0 to 9
    // and columns 1 and 2 turn red.
    bitmap.FillRect(BRRect{0, 1, 10, 3}, BRColour{255, 0, 0, 255});
    for (unsigned long y = 0; y < 20; ++y)
        for (unsigned long x = 0; x < 4; ++x)
        {
            BRColour colour{};
            bitmap.GetPixel(x, y, colour);
            bool const inside = y < 10 && x >= 1 && x < 3;
            EXPECT_EQ(colour.red, inside ? 255 : 0) << x << ", " << y;
        }
    // Beyond the bitmap nothing is touched and nothing fails.
    bitmap.FillRect(BRRect{-5, -5, 100, 100}, BRColour{1, 2, 3, 4});
    BRColour corner{};
    bitmap.GetPixel(3, 19, corner);
    EXPECT_EQ(corner, (BRColour{1, 2, 3, 4}));
}

TEST(BRWinBitmapImp, UnpremultiplyDividesByAlphaAndLeavesClearPixels)
{
    BRBitmap bitmap(3, 1, 0);
    bitmap.SetPixel(0, 0, BRColour{64, 32, 0, 128});
    bitmap.SetPixel(1, 0, BRColour{9, 9, 9, 0});
    bitmap.SetPixel(2, 0, BRColour{200, 10, 0, 100});
    bitmap.UnpremultiplyAlpha();
    BRColour colour{};
    bitmap.GetPixel(0, 0, colour);
    // Each channel becomes channel * 255 / alpha, rounded down: 64 * 255 / 128 is 127.5 and gives
    // 127, and 32 gives 63.
    EXPECT_EQ(colour, (BRColour{127, 63, 0, 128}));
    bitmap.GetPixel(1, 0, colour);
    // With alpha 0 there is nothing to divide by, so the colour stays as it was.
    EXPECT_EQ(colour, (BRColour{9, 9, 9, 0}));
    // A channel above its alpha saturates instead of wrapping.
    bitmap.GetPixel(2, 0, colour);
    // 200 * 255 / 100 would be 510, which doesn't fit a byte and is held at 255; 10 gives 25.
    EXPECT_EQ(colour, (BRColour{255, 25, 0, 100}));
}

// Follows one bitmap through its states. Made read-only, it gives up its native bitmap and keeps
// the pixels in parked memory. The first GetNativeBitmap creates a DIB, later calls share it, and
// the last matching release destroys it. Each call therefore needs its own ReleaseNativeBitmap.
TEST(BRWinBitmapImp, ReadOnlyBitmapsRefuseWritesAndLendOneDIBToEveryHolder)
{
    BRBitmap bitmap(2, 2, 0);
    bitmap.FillEntireBitmap(BRColour{1, 2, 3, 4});
    ASSERT_EQ(bitmap.MakeReadOnly(), 1);
    BRWinBitmapImp& imp = Imp(bitmap);
    EXPECT_FALSE(imp.HasNativeBitmap());
    void* const parked = imp.GetNativeBitmapData();
    ASSERT_NE(parked, nullptr);
    // A write to a read-only bitmap is dropped without an error, as the unchanged colour below
    // shows.
    bitmap.SetPixel(0, 0, BRColour{9, 9, 9, 9});
    BRColour colour{};
    bitmap.GetPixel(0, 0, colour);
    EXPECT_EQ(colour, (BRColour{1, 2, 3, 4}));

    BRNativeHandle const first = bitmap.GetNativeBitmap();
    ASSERT_NE(first, nullptr);
    // While the DIB is lent out, the data pointer refers to another block than the parked one, so
    // a pointer fetched earlier must not be taken for the current one.
    EXPECT_NE(imp.GetNativeBitmapData(), parked);
    BRNativeHandle const second = bitmap.GetNativeBitmap();
    EXPECT_EQ(second, first);
    bitmap.ReleaseNativeBitmap();
    // The first holder still draws with it.
    BITMAP info{};
    EXPECT_EQ(GetObjectA(static_cast<HBITMAP>(first), sizeof(info), &info), int(sizeof(info)));
    bitmap.ReleaseNativeBitmap();
    // GetObjectA returns the structure's size for a live bitmap and 0 once the handle is deleted,
    // which shows that the second release was the last.
    EXPECT_EQ(GetObjectA(static_cast<HBITMAP>(first), sizeof(info), &info), 0);
    // The same address as before lending: the parked block outlived the DIB.
    EXPECT_EQ(imp.GetNativeBitmapData(), parked);

    ASSERT_EQ(bitmap.MakeReadWrite(), 1);
    EXPECT_TRUE(imp.HasNativeBitmap());
    bitmap.GetPixel(1, 1, colour);
    EXPECT_EQ(colour, (BRColour{1, 2, 3, 4}));
}

TEST(BRWinBitmapImp, CopiesCarryThePixels)
{
    BRBitmap original(2, 2, 0);
    original.FillEntireBitmap(BRColour{5, 6, 7, 8});
    BRBitmap copy(original);
    BRColour colour{};
    copy.GetPixel(1, 0, colour);
    EXPECT_EQ(colour, (BRColour{5, 6, 7, 8}));
    // Different handles show that the copy has pixels of its own.
    EXPECT_NE(copy.GetNativeBitmap(), original.GetNativeBitmap());
}

TEST(BRWinBitmapImp, BlitInBlendsThePremultipliedSourceOverTheTarget)
{
    BRBitmap target(4, 4, 0);
    target.FillEntireBitmap(BRColour{0, 0, 200, 255});
    BRBitmap source(2, 2, 0);
    source.FillEntireBitmap(BRColour{128, 0, 0, 128});
    BRRect from{0, 0, 2, 2};
    BRRect to{1, 1, 3, 3};
    target.BlitIn(source, from, to);
    BRColour colour{};
    target.GetPixel(1, 1, colour);
    // Premultiplied blending adds the source to the target scaled by 255 - alpha. Red is 128 + 0,
    // and blue is 200 * 127 / 255, about 99.6, hence the tolerance of 1.
    EXPECT_EQ(colour.red, 128);
    EXPECT_NEAR(colour.blue, 100, 1);
    // The blit covers rows and columns 1 and 2 only, so this corner keeps the target's colour.
    target.GetPixel(0, 0, colour);
    EXPECT_EQ(colour, (BRColour{0, 0, 200, 255}));
}

TEST(BRWinBitmapImp, DumpWritesABottomUpBMP)
{
    BRBitmap bitmap(2, 3, 0);
    bitmap.FillEntireBitmap(BRColour{0, 0, 0, 0});
    bitmap.SetPixel(0, 0, BRColour{0x11, 0x22, 0x33, 0x44});
    std::string const path = TempPath("dump.bmp");
    bitmap.Dump(path);
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> const bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    std::remove(path.c_str());
    // 14 bytes of file header and 40 of info header, then 2 * 3 pixels of 4 bytes; the total, 78,
    // also appears in the header's size field.
    ASSERT_EQ(bytes.size(), 54u + 24u);
    std::vector<unsigned char> const header{
        'B', 'M', 78, 0, 0,    0,    0, 0, 0,    0,    54, 0, 0, 0, // file header
        40,  0,   0,  0, 2,    0,    0, 0, 3,    0,    0,  0, 1, 0,
        32,  0,   0,  0, 0,    0, // size, width, height, planes, bits
        0,   0,   0,  0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0,  0, 0, 0,
        0,   0,   0,  0, 0,    0};
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 54), header);
    // Bottom row first: the top-left pixel starts the last row.
    std::vector<unsigned char> const topLeft{0x33, 0x22, 0x11, 0x44};
    // Two rows of 8 bytes precede the top one, so its first pixel is at 54 + 16, stored as blue,
    // green, red, alpha.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 54 + 16, bytes.begin() + 54 + 20), topLeft);
}

TEST(BRWinBitmapImp, StringsAreCentredForAlignmentTwoAndLeftOtherwise)
{
    // Draws the text in white on a clear bitmap and returns the first and last columns with ink,
    // or -1 for both when nothing was drawn.
    auto inkColumns = [](long alignment)
    {
        BRBitmap bitmap(60, 20, 0);
        bitmap.FillEntireBitmap(BRColour{0, 0, 0, 0});
        BRFont font("Tahoma", 13, BRFontStyle{});
        BRColour white{255, 255, 255, 255};
        BRRect rect{0, 0, 20, 60};
        std::string text = "ab";
        bitmap.DrawStringInRect(font, white, alignment, rect, text);
        long first = -1;
        long last = -1;
        for (unsigned long x = 0; x < 60; ++x)
            for (unsigned long y = 0; y < 20; ++y)
            {
                BRColour colour{};
                bitmap.GetPixel(x, y, colour);
                // Only full red counts as ink, so partly covered pixels at the edges of the
                // letters are left out.
                if (colour.red == 255)
                {
                    if (first < 0)
                        first = long(x);
                    last = long(x);
                }
            }
        return std::make_pair(first, last);
    };
    auto const left = inkColumns(0);
    ASSERT_GE(left.first, 0);
    EXPECT_LE(left.first, 1);
    EXPECT_EQ(inkColumns(4), left);
    auto const centred = inkColumns(2);
    // In 60 columns the left margin is first and the right margin is 59 - last. Centred text makes
    // them equal, give or take the odd column that can't be split.
    EXPECT_NEAR(centred.first, 59 - centred.second, 1);
}
