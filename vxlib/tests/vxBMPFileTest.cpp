#include "vxlib/scene/vxImage.h"

#include "vxImageTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
Bytes LittleEndian(std::initializer_list<std::pair<uint32_t, int>> fields)
{
    Bytes b;
    for (auto [value, size] : fields)
        for (int i = 0; i < size; ++i)
            b.push_back(uint8_t(value >> (8 * i)));
    return b;
}
} // namespace

TEST(vxBMPFileTest, ThreeByOneHasTheExactLayout)
{
    ScratchDir dir;
    vxBImage image;
    ASSERT_EQ(image.Init(0, 0, 3, 1), 1);
    *image.BPixelRaw(0, 0) = vxBCol(1, 2, 3);
    *image.BPixelRaw(1, 0) = vxBCol(4, 5, 6);
    *image.BPixelRaw(2, 0) = vxBCol(7, 8, 9);
    std::string const path = dir.Path("a.bmp");
    ASSERT_EQ(image.WriteBMP(path.c_str()), 1);

    Bytes expected = {'B', 'M'};
    Bytes const fields = LittleEndian({{66, 4},
                                       {0, 2},
                                       {0, 2},
                                       {54, 4},
                                       {40, 4},
                                       {3, 4},
                                       {1, 4},
                                       {1, 2},
                                       {24, 2},
                                       {0, 4},
                                       {0, 4},
                                       {2835, 4},
                                       {2835, 4},
                                       {0, 4},
                                       {0, 4}});
    expected.insert(expected.end(), fields.begin(), fields.end());
    for (uint8_t v : {3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0})
        expected.push_back(v);
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(dir.EntryCount(), 1u) << "nothing left beside the file";
}

TEST(vxBMPFileTest, RowsArePaddedToFourBytesBottomRowFirst)
{
    ScratchDir dir;
    struct Case
    {
        int width, height;
        std::size_t rowBytes;
    };
    for (Case c : {Case{4, 1, 12}, Case{1, 2, 4}, Case{5, 3, 16}})
    {
        vxBImage image;
        ASSERT_EQ(image.Init(0, 0, c.width, c.height), 1);
        for (int y = 0; y < c.height; ++y)
            *image.BPixelRaw(0, y) = vxBCol(0, 0, 10 + y);
        std::string const path = dir.Path("p.bmp");
        ASSERT_EQ(image.WriteBMP(path.c_str()), 1);
        Bytes const file = ReadBytes(path);
        ASSERT_EQ(file.size(), 54 + c.rowBytes * c.height) << c.width << "x" << c.height;
        EXPECT_EQ(file[2] | file[3] << 8, int(file.size()));
        for (int y = 0; y < c.height; ++y)
            EXPECT_EQ(file[54 + y * c.rowBytes], 10 + y);
    }
}

TEST(vxBMPFileTest, FailedWritesAreReportedAndKeepTheOldFile)
{
    MessageCapture messages;
    ScratchDir dir;
    vxBImage image;
    EXPECT_EQ(image.WriteBMP(dir.Path("x.bmp").c_str()), 0);
    EXPECT_EQ(messages.Last(), "WriteBMP: image is null!");

    ASSERT_EQ(image.Init(0, 0, 2, 2), 1);
    EXPECT_EQ(image.WriteBMP(dir.Path("no/such/folder.bmp").c_str()), 0);
    EXPECT_EQ(messages.Last().rfind(
                  "WriteBMP: Unable to open file!\n\nPossible causes: folder doesn't exist or disk "
                  "full.\n",
                  0),
              0u)
        << messages.Last();

    // The target is a non-empty directory: the data is written, but cannot replace it.
    std::string const target = dir.Path("taken.bmp");
    std::filesystem::create_directories(target + "/inside");
    EXPECT_EQ(image.WriteBMP(target.c_str()), 0);
    EXPECT_NE(messages.Last().find("WriteBMP: Error while writing file " + target), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(target + "/inside"));
    EXPECT_EQ(dir.EntryCount(), 1u) << "the partial file was removed";

    std::string const old = dir.Path("old.bmp");
    WriteBytes(old, {1, 2, 3});
    ASSERT_EQ(image.WriteBMP(old.c_str()), 1);
    EXPECT_EQ(ReadBytes(old).size(), 54u + 2 * 8);
}
