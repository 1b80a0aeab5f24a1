/*
 * Tests free helper functions for rectangles, colours, file names, debug output and floating point
 * checks. Most tests run a table of inputs against expected results and print the input when a
 * case fails. Two of them change state that lasts beyond the test, the platform's path separator
 * and the debug flag, and set it again at the end.
 */
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace
{

using namespace Brumm;

// Takes the edges in the order top, left, bottom, right. The helpers under test partly take x
// before y, so the order matters when reading the numbers.
BRRect R(long top, long left, long bottom, long right)
{
    BRRect r;
    BRRectSet(r, top, left, bottom, right);
    return r;
}

TEST(BRUtilitiesTest, RectangleConstruction)
{
    BRRect r;
    // The arguments are top, left, width, height: bottom is 10 + 40 and right is 20 + 30. The XY
    // form below takes left first, so the same numbers give another rectangle.
    BRRectSetWidthHeight(r, 10, 20, 30, 40);
    EXPECT_EQ(r, R(10, 20, 50, 50));
    BRRectSetXYWidthHeight(r, 10, 20, 30, 40);
    EXPECT_EQ(r, R(20, 10, 60, 40));
    // The first amount acts on left and right, the second on top and bottom. A negative amount
    // grows the rectangle: top 20 becomes 17 and bottom 60 becomes 63.
    BRRectInset(r, 2, -3);
    EXPECT_EQ(r, R(17, 12, 63, 38));

    BRRectSetInvalid(r);
    EXPECT_FALSE(BRIsRectValid(r));
    // Empty rectangles and negative edges still count as valid, so neither may be used as a sign
    // of an invalid one.
    EXPECT_TRUE(BRIsRectValid(R(0, 0, 0, 0)));
    EXPECT_TRUE(BRIsRectValid(R(-1, -1, -1, 0)));
}

TEST(BRUtilitiesTest, IntersectionOverlapAndCentring)
{
    BRRect result;
    // Without an overlap the result collapses to an empty rectangle at the edge of the first one,
    // instead of having its edges crossed.
    BRRectsIntersect(result, R(0, 0, 10, 10), R(20, 20, 30, 30));
    EXPECT_EQ(result, R(10, 10, 10, 10));
    BRRectsIntersect(result, R(0, 0, 10, 10), R(5, -5, 15, 5));
    EXPECT_EQ(result, R(5, 0, 10, 5));

    // A shared corner is enough to intersect, in line with the point test below, where the bottom
    // and right edges belong to the rectangle.
    EXPECT_TRUE(BRDoRectsIntersect(R(0, 0, 10, 10), R(10, 10, 20, 20)));
    EXPECT_FALSE(BRDoRectsIntersect(R(0, 0, 10, 10), R(11, 0, 20, 10)));

    // The spare space of 5 is halved to 2 in whole numbers, so the odd unit ends up at the bottom
    // and right.
    EXPECT_EQ(BRRectsGetCentred(R(0, 0, 10, 10), R(0, 0, 5, 5)), R(2, 2, 7, 7));
    // Larger than the outer rectangle: sticks out evenly.
    EXPECT_EQ(BRRectsGetCentred(R(0, 0, 10, 10), R(0, 0, 20, 14)), R(-5, -2, 15, 12));

    EXPECT_TRUE(BRIsPointInRect(BRPoint(10, 10), R(0, 0, 10, 10)));
    EXPECT_FALSE(BRIsPointInRect(BRPoint(11, 10), R(0, 0, 10, 10)));
    EXPECT_FALSE(BRIsPointInRect(BRPoint(5, 11), R(0, 0, 10, 10)));
}

TEST(BRUtilitiesTest, ColourToHSL)
{
    struct Case
    {
        BRColour colour;
        float hue, saturation, lightness;
    };
    // Hue is in degrees and is not wrapped: for red 255, green 0, blue 128 it is 60 * (0 - 128) /
    // 255 = -30.1176. For the last colour, lightness is (240 + 200) / 510 = 0.8627 and saturation
    // 40 / (510 - 440) = 0.5714. Grey has no hue, so 0 is given.
    Case const cases[] = {
        {{255, 0, 0, 255}, 0.0f, 1.0f, 0.5f},        {{128, 128, 128, 0}, 0.0f, 0.0f, 128.0f / 255.0f},
        {{255, 0, 128, 255}, -30.1176f, 1.0f, 0.5f}, {{0, 255, 0, 255}, 120.0f, 1.0f, 0.5f},
        {{0, 0, 255, 255}, 240.0f, 1.0f, 0.5f},      {{200, 220, 240, 255}, 210.0f, 0.5714f, 0.8627f},
    };
    for (Case const& c : cases)
    {
        float h, s, l;
        BRColourToHSL(c.colour, h, s, l);
        EXPECT_NEAR(h, c.hue, 1e-3) << c.colour;
        EXPECT_NEAR(s, c.saturation, 1e-3) << c.colour;
        EXPECT_NEAR(l, c.lightness, 1e-3) << c.colour;
    }
}

TEST(BRUtilitiesTest, FileNameParts)
{
    struct Case
    {
        char const* path;
        char const* name;
        char const* extension;
        char const* base;
        char const* splitExtension;
    };
    // The name begins after the last separator, but the extension begins after the last dot of the
    // whole path, even if that dot sits in a directory, as in "/v1.2/terrain". Without a dot the
    // base is the entire path.
    Case const cases[] = {
        {"/scenes/alps.kxd", "alps.kxd", "kxd", "/scenes/alps", "kxd"},
        {"/scenes/", "", "", "/scenes/", ""},
        {"alps", "alps", "", "alps", ""},
        {"a.b", "a.b", "b", "a", "b"},
        {"/v1.2/terrain", "terrain", "2/terrain", "/v1", "2/terrain"},
        {"archive.tar.gz", "archive.tar.gz", "gz", "archive.tar", "gz"},
        {"ends.", "ends.", "", "ends", ""},
    };
    for (Case const& c : cases)
    {
        std::string path = c.path, name, extension, base, split;
        BRExtractFileName(path, name);
        BRExtractExtension(path, extension);
        BRSplitFileName(path, base, split);
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
        EXPECT_EQ(base, c.base) << c.path;
        EXPECT_EQ(split, c.splitExtension) << c.path;
    }
}

TEST(BRUtilitiesTest, EveryCharacterOfTheSeparatorCounts)
{
    auto& platform = BrummTest::RecordingPlatform::Get();
    platform.pathSeparator = "\\:";
    std::string name;
    BRExtractFileName("disk:folder\\file.txt", name);
    EXPECT_EQ(name, "file.txt");
    BRExtractFileName("disk:file", name);
    EXPECT_EQ(name, "file");
    // The platform object is shared with the other tests. The checks above are EXPECTs, which do
    // not leave the function on failure, so this line is reached even then.
    platform.pathSeparator = "/";
}

TEST(BRUtilitiesTest, AddExtension)
{
    struct Case
    {
        char const* path;
        char const* extension;
        char const* result;
    };
    // An existing extension is replaced, also when it differs only in case. A bare dot at the end
    // does not count as one, so "scene." keeps its dot and gains ".kxd". An empty extension
    // changes nothing.
    Case const cases[] = {
        {"scene.KXD", "kxd", "scene.kxd"}, {"scene.kxd", "kxd", "scene.kxd"}, {"scene", "kxd", "scene.kxd"},
        {"scene.", "kxd", "scene..kxd"},   {"scene.xml", "kxd", "scene.kxd"}, {"scene", "", "scene"},
    };
    for (Case const& c : cases)
    {
        std::string path = c.path;
        BRAddExtension(path, c.extension);
        EXPECT_EQ(path, c.result) << c.path << " + " << c.extension;
    }
}

TEST(BRUtilitiesTest, CheckFileExists)
{
    std::string const path = testing::TempDir() + "br_exists_probe.txt";
    // A file left by an earlier run that broke off would spoil the first check.
    std::remove(path.c_str());
    EXPECT_FALSE(BRCheckFileExists(path));
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(BRCheckFileExists(path));
    std::remove(path.c_str());
}

TEST(BRUtilitiesTest, DebugMessagesPrintOnlyWhileTheFlagIsOne)
{
    // Only the value 1 turns printing on, so 2 stands for the other nonzero values. A null detail
    // leaves out the second line of the message.
    for (unsigned char flag : {0, 2, 1})
    {
        BRSetDebugFlag(flag);
        testing::internal::CaptureStdout();
        BRPrintDebugMessage("Couldn't get Window Resource", "Unable to get window info from file.");
        BRPrintDebugMessage("plain", nullptr);
        std::string const out = testing::internal::GetCapturedStdout();
        if (flag == 1)
            EXPECT_EQ(out,
                      "DEBUG MSG : Couldn't get Window Resource\n\tDetails : Unable to get window info from "
                      "file.\nDEBUG MSG : plain\n");
        else
            EXPECT_EQ(out, "") << int(flag);
    }
    BRSetDebugFlag(0);
    EXPECT_EQ(BRGetDebugFlag(), 0);
}

TEST(BRUtilitiesTest, FloatingPointTests)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(BRIsNaN(nan));
    EXPECT_FALSE(BRIsNaN(1.0));
    EXPECT_TRUE(BRIsFinite(std::numeric_limits<double>::max()));
    EXPECT_FALSE(BRIsFinite(-inf));
    EXPECT_FALSE(BRIsFinite(nan));
    EXPECT_FALSE(BRCheckFPError(1));
    EXPECT_FALSE(BRCheckAndClearFPError());
}

} // namespace
