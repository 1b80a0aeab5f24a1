/*
 * Checks that vxImage picks its file reader and writer from the name, and that a path to be read
 * first gets its frame number and then passes the resource hook. Unreadable input shows by its
 * error message which reader ran, and the first bytes of the output show which writer ran.
 * ScratchDir holds the files, while MessageCapture records the errors and installs the hook that
 * reading depends on.
 */
#include "vxlib/scene/vxImage.h"

#include "vxImageTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Global because the hook is a plain function and cannot carry state; set it before
// RedirectingLocator is called.
std::string foundPath;

bool RedirectingLocator(vxString* path)
{
    *path = foundPath.c_str();
    return true;
}

bool RefusingLocator(vxString*)
{
    return false;
}
} // namespace

TEST(vxImageFileTest, ReaderIsChosenByTheLastThreeCharacters)
{
    ScratchDir dir;
    struct Case
    {
        char const* name;
        char const* message;
    };
    // The last three characters of a.rgba are gba and those of a.bw are .bw, and both must reach
    // the SGI reader. The name ab has fewer than three and must fall through to the general
    // reader. Upper and lower case count the same.
    Case const cases[] = {
        {"grid.IMG", "Unable to read MOLA file "},      {"a.rgba", "ReadSGI: File is not an SGI image"},
        {"a.RGB", "ReadSGI: File is not an SGI image"}, {"a.bw", "ReadSGI: File is not an SGI image"},
        {"a.Sgi", "ReadSGI: File is not an SGI image"}, {"a.png", "ReadImage: Unable to load image: "},
        {"a.tga", "ReadImage: Unable to load image: "}, {"ab", "ReadImage: Unable to load image: "},
    };
    for (Case const& c : cases)
    {
        MessageCapture messages;
        std::string const path = dir.Path(c.name);
        WriteBytes(path, Bytes(40, 'x'));
        vxImage image;
        EXPECT_EQ(image.ReadFile(path.c_str()), 0);
        // A backward search from position 0 can match only at the start, so this is a prefix test
        // and the text after the prefix is free.
        EXPECT_EQ(messages.Last().rfind(c.message, 0), 0u) << c.name << ": " << messages.Last();
    }
}

TEST(vxImageFileTest, PathsComeFromTheFrameAndTheResourceHook)
{
    ScratchDir dir;
    vxBImage image;
    ASSERT_EQ(image.Init(0, 0, 2, 1), 1);
    *image.BPixelRaw(1, 0) = vxBCol(5, 6, 7);
    long frame = 7;
    ASSERT_EQ(image.WriteFile(dir.Path("f%03d.sgi").c_str(), &frame), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.Path("f007.sgi")));

    {
        MessageCapture messages;
        vxImage back;
        ASSERT_EQ(back.ReadFile(dir.Path("f%03d.sgi").c_str(), &frame), 1) << messages.Last();
        EXPECT_EQ(back.PixelRaw(1, 0)[2], 7);
    }
    {
        // No hook is installed here, so the read fails although the file exists.
        MessageCapture messages(false);
        vxImage back;
        EXPECT_EQ(back.ReadFile(dir.Path("f007.sgi").c_str()), 0);
        EXPECT_EQ(messages.Last(), "vxImage : Cannot locate file " + dir.Path("f007.sgi"));
        vxCallBackLoadUserResource = RefusingLocator;
        EXPECT_EQ(back.ReadFile(dir.Path("f007.sgi").c_str()), 0);
        EXPECT_EQ(messages.Last(), "vxImage : Cannot locate file " + dir.Path("f007.sgi"));
        // The hook may find the file elsewhere; the reader then follows the found name.
        foundPath = dir.Path("f007.sgi");
        vxCallBackLoadUserResource = RedirectingLocator;
        EXPECT_EQ(back.ReadFile("elsewhere/moved.png"), 1);
        EXPECT_EQ(back.Width(), 2);
    }
}

TEST(vxImageFileTest, WriterIsChosenByTheExtension)
{
    MessageCapture messages;
    ScratchDir dir;
    vxBImage image;
    EXPECT_EQ(image.WriteFile(dir.Path("empty.bmp").c_str()), 0);
    ASSERT_EQ(image.Init(0, 0, 3, 1), 1);
    struct Case
    {
        char const* name;
        int result;
        Bytes start;
    };
    // Names without a known extension get SGI, whose files start with 01 DA. The whole extension
    // counts, so bmpx is not BMP.
    Case const cases[] = {
        {"a.BMP", 1, {'B', 'M'}},    {"a.sgi", 1, {0x01, 0xDA}}, {"noext", 1, {0x01, 0xDA}},
        {"a.bmpx", 1, {0x01, 0xDA}}, {"a.TIF", -1, {}},          {"a.Tiff", -1, {}},
    };
    for (Case const& c : cases)
    {
        // TIFF goes to a writer class, registered or not; nothing here writes the file itself.
        int const result = image.WriteFile(dir.Path(c.name).c_str());
        if (c.result >= 0)
        {
            EXPECT_EQ(result, c.result) << c.name;
        }
        Bytes const file = ReadBytes(dir.Path(c.name));
        // A missing file reads as empty, so min keeps the range inside it and the comparison
        // fails. With an empty start, as for TIFF, it holds whatever the file has.
        EXPECT_EQ(Bytes(file.begin(), file.begin() + std::min(file.size(), c.start.size())), c.start)
            << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path("empty.bmp")));

    // Float images go to the EXR writer class only, which nothing registers here.
    vxFImage colour;
    vxFloatMap heights;
    EXPECT_EQ(colour.WriteFile(dir.Path("c.exr").c_str()), 0);
    ASSERT_EQ(colour.Init(0, 0, 2, 2), 1);
    ASSERT_EQ(heights.Init(0, 0, 2, 2), 1);
    EXPECT_EQ(colour.WriteFile(dir.Path("c.exr").c_str()), 0);
    EXPECT_EQ(heights.WriteFile(dir.Path("h.exr").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("c.exr")));
}
