/*
 * Writes big-endian 16-bit height grids into a scratch directory, loads them with ReadMOLA and
 * compares the resulting image with the numbers written. The cases cover row order and sign, the
 * dimensions derived from the file's byte count, and the 0 result with its message when a load
 * fails. Heights are read back from the raw pixel bytes, so the comparisons are exact.
 */
#include "vxlib/scene/vxImage.h"

#include "vxImageTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{
// Copies the two bytes out with memcpy, which needs no alignment of the pixel pointer. The image
// must hold one 16-bit channel in host byte order.
int16_t Sample(vxImage const& image, int x, int y)
{
    int16_t v;
    std::memcpy(&v, image.PixelRaw(x, y), 2);
    return v;
}
} // namespace

TEST(vxMOLAFileTest, FirstFileRowIsTheTopImageRow)
{
    ScratchDir dir;
    int const w = 1440, h = 720;
    Bytes file(std::size_t(w) * h * 2);
    // Sample (x, file row r) = r * 40 - x, big-endian; it reaches negative heights.
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            PutBE16(file, (std::size_t(r) * w + x) * 2, uint16_t(int16_t(r * 40 - x)));
    std::string const path = dir.Path("megt.img");
    WriteBytes(path, file);

    vxImage image;
    ASSERT_EQ(image.ReadMOLA(path.c_str()), 1);
    ASSERT_EQ(image.Width(), w);
    ASSERT_EQ(image.Height(), h);
    EXPECT_EQ(image.NumChannels(), 1);
    EXPECT_EQ(image.BytesPerChannel(), 2);
    EXPECT_TRUE(image.IsSigned());
    // File row r lands in image row h - 1 - r: sample (5, 1) is 40 - 5 = 35 and is found at y =
    // 718.
    for (auto [x, r] : {std::pair{0, 0}, {1, 0}, {1439, 0}, {5, 1}, {700, 360}, {1439, 719}})
        EXPECT_EQ(Sample(image, x, h - 1 - r), int16_t(r * 40 - x)) << x << ", file row " << r;
    // Pixel (1439, 719) comes from file row 0 and holds -1439, so the sign must survive the
    // conversion to float as well.
    EXPECT_LT(image.FColFromPixel(image.PixelRaw(1439, 719)).r, 0.0f);
}

TEST(vxMOLAFileTest, SizeGivesTheResolution)
{
    ScratchDir dir;
    struct Case
    {
        uint64_t bytes;
        int width, height;
    };
    // Each size is width * height * 2 bytes, as in 2880 * 1440 * 2 = 8294400. The last two share a
    // width, so the height has to follow from the size too.
    for (Case c : {Case{8294400, 2880, 1440}, Case{33177600, 5760, 2880}, Case{129761280, 11520, 5632},
                   Case{132710400, 11520, 5760}})
    {
        // Sparse files: only the first sample of the first row is written.
        std::string const path = dir.Path("grid.img");
        WriteBytes(path, {0x7F, 0xFF});
        std::filesystem::resize_file(path, c.bytes);
        vxImage image;
        ASSERT_EQ(image.ReadMOLA(path.c_str()), 1) << c.bytes;
        EXPECT_EQ(image.Width(), c.width);
        EXPECT_EQ(image.Height(), c.height);
        EXPECT_EQ(Sample(image, 0, c.height - 1), 32767);
        EXPECT_EQ(Sample(image, 0, 0), 0);
    }
}

TEST(vxMOLAFileTest, RefusesUnknownSizes)
{
    MessageCapture messages;
    ScratchDir dir;
    std::string const path = dir.Path("odd.img");
    // One byte short of 1440 * 720 * 2 = 2073600, so a size that nearly matches is refused.
    WriteBytes(path, Bytes(2073599));
    vxImage image;
    EXPECT_EQ(image.ReadMOLA(path.c_str()), 0);
    EXPECT_EQ(messages.Last(),
              "Unable to read MOLA file " + path + "\nUnknown file size from which to determine dimensions");
    EXPECT_EQ(image.ReadMOLA(dir.Path("none.img").c_str()), 0);
    EXPECT_EQ(messages.Last(), "ReadMOLA: Unable to open image file" + dir.Path("none.img"));
}
