/*
 * Checks reading of uncompressed 24-bit Targa files by writing small files byte by byte into a
 * scratch directory and loading them with ReadTGA. Each file is a header from TgaHeader joined by
 * Cat to optional skipped fields and pixel data. Good files are judged by their red values in
 * image order, refused ones by a return of 0, the message reported and an image left without
 * pixels.
 */
#include "vxlib/scene/vxImage.h"

#include "vxImageTestFiles.h"

#include <gtest/gtest.h>

namespace
{
// Fields not set here stay zero. Width and height are stored low byte first, so 258 becomes 2, 1.
Bytes TgaHeader(int type, int depth, unsigned width, unsigned height, uint8_t descriptor = 0)
{
    Bytes b(18, 0);
    b[2] = uint8_t(type);
    b[12] = uint8_t(width);
    b[13] = uint8_t(width >> 8);
    b[14] = uint8_t(height);
    b[15] = uint8_t(height >> 8);
    b[16] = uint8_t(depth);
    b[17] = descriptor;
    return b;
}

// 2 x 2 pixels in file order, blue green red: 1, 2, 3, 4 in the red channel.
Bytes Pixels()
{
    return {0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4};
}

// The first argument is a copy, so a header passed in can be used again unchanged.
Bytes Cat(Bytes a, Bytes const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<int> Reds(vxImage const& image)
{
    std::vector<int> reds;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            reds.push_back(image.PixelRaw(x, y)[0]);
    return reds;
}
} // namespace

TEST(vxTargaFileTest, ReadsRowsInTheirOrigin)
{
    ScratchDir dir;
    struct Case
    {
        uint8_t descriptor;
        std::vector<int> reds;
    };
    // The file holds rows 1 2 and 3 4. Descriptor 0x20 swaps the rows, giving 3 4 1 2, and 0x10
    // mirrors each row, giving 2 1 4 3.
    for (Case const& c : {Case{0x00, {1, 2, 3, 4}}, Case{0x20, {3, 4, 1, 2}}, Case{0x10, {2, 1, 4, 3}}})
    {
        std::string const path = dir.Path("a.tga");
        WriteBytes(path, Cat(TgaHeader(2, 24, 2, 2, c.descriptor), Pixels()));
        vxImage image;
        ASSERT_EQ(image.ReadTGA(path.c_str()), 1);
        EXPECT_EQ(Reds(image), c.reds) << int(c.descriptor);
    }
    // Blue, green, red in the file become red, green, blue.
    std::string const path = dir.Path("bgr.tga");
    WriteBytes(path, Cat(TgaHeader(2, 24, 1, 1), {30, 20, 10}));
    vxImage image;
    ASSERT_EQ(image.ReadTGA(path.c_str()), 1);
    EXPECT_EQ(*reinterpret_cast<vxBCol*>(image.PixelRaw(0, 0)), vxBCol(10, 20, 30));
}

TEST(vxTargaFileTest, SkipsIdentificationAndColourMap)
{
    ScratchDir dir;
    Bytes header = TgaHeader(2, 24, 2, 2);
    header[0] = 3;  // identification bytes
    header[1] = 1;  // colour map present
    header[5] = 2;  // two entries
    header[7] = 15; // of 15 bits, two bytes each
    std::string const path = dir.Path("map.tga");
    // Three identification bytes, then 2 entries of 2 bytes make the four 0xEE. Skipping too few
    // or too many would shift the reds.
    WriteBytes(path, Cat(Cat(header, {'a', 'b', 'c', 0xEE, 0xEE, 0xEE, 0xEE}), Pixels()));
    vxImage image;
    ASSERT_EQ(image.ReadTGA(path.c_str()), 1);
    EXPECT_EQ(Reds(image), (std::vector<int>{1, 2, 3, 4}));
}

TEST(vxTargaFileTest, RefusesWhatItCannotRead)
{
    ScratchDir dir;
    Bytes longId = TgaHeader(2, 24, 2, 2);
    longId[0] = 200;
    Bytes longMap = TgaHeader(2, 24, 2, 2);
    longMap[1] = 1;
    // Promises 255 entries of 4 bytes, 1020 in all, but the file ends after the header.
    longMap[5] = 0xFF;
    longMap[7] = 32;
    Bytes shortData = Cat(TgaHeader(2, 24, 2, 2), Pixels());
    // Leaves 11 of the 12 pixel bytes, so the second row is cut short.
    shortData.pop_back();
    struct Case
    {
        char const* name;
        Bytes file;
        char const* message;
    };
    std::vector<Case> const cases = {
        {"header", {0, 0, 2}, "Error reading TGA header in file "},
        {"rle", Cat(TgaHeader(10, 24, 2, 2), Pixels()), "only supports Type 2 Targa 24 images"},
        {"depth32", Cat(TgaHeader(2, 32, 2, 2), Pixels()), "only supports Type 2 Targa 24 images"},
        {"id", longId,
         "Error while attempting to skip TGA Image Identification Field.\nTGA file may be invalid.\n"},
        {"map", longMap, "Error while attempting to skip TGA Color Map in file "},
        {"empty", TgaHeader(2, 24, 0, 5), "no pixels"},
        {"data", shortData, "Error reading scanline from TGA file "},
        {"huge", TgaHeader(2, 24, 65535, 65535), "Error reading scanline from TGA file "},
    };
    for (Case const& c : cases)
    {
        MessageCapture messages;
        std::string const path = dir.Path(std::string(c.name) + ".tga");
        WriteBytes(path, c.file);
        // A new image each time, so pixels found after the refusal could only come from this read.
        vxImage image;
        EXPECT_EQ(image.ReadTGA(path.c_str()), 0) << c.name;
        EXPECT_NE(messages.Last().find(c.message), std::string::npos) << c.name << ": " << messages.Last();
        EXPECT_NE(messages.Last().find(path), std::string::npos) << c.name;
        EXPECT_FALSE(image.HasPixels());
    }
}
