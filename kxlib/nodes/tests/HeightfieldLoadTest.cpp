/*
 * Tests loading, making and saving heightfields through real files in a scratch folder. The load
 * fixture writes small terrain, SGI and FreeImage files, points a node at them and runs
 * HfOperateTS while capturing what it prints. The save fixture builds on it: a load node makes a
 * new heightfield, a save node takes it as input by name, and the result is read back from disk.
 * Scales, altitudes and corners are checked against values worked out from the inputs.
 */
#include "kxlib/nodes/tests/nuNodesTestSupport.h"

#include "kxlib/heightfile/Terrain2.h"
#include "kxlib/nodes/HeightfieldLoad.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979;

// The writers return the full path of the file they made, ready for Load. Their files hold either
// one value throughout or a plain ramp, so the expected altitude at a point is known without
// reading the file.
class HeightfieldLoadTest : public nuScratchTest
{
protected:
    // A grid of xpts x ypts rising by 1 along x, saved with the given SCAL values.
    std::string WriteTer(char const* name, int xpts, int ypts, float sx, float sy, float sz)
    {
        TERRAIN2 t;
        Terrain_Init(&t);
        EXPECT_EQ(Terrain_Allocate(&t, xpts, ypts), 1);
        // The remainder makes every row the same ramp: with 4 columns, point (3, 2) has index 11
        // and altitude 11 % 4 = 3.
        for (int i = 0; i < xpts * ypts; ++i)
            t.altmap[i] = float(i % xpts);
        t.xscale = sx;
        t.yscale = sy;
        t.zscale = sz;
        std::string const path = Path(name);
        EXPECT_EQ(Terrain_SaveFile(&t, t.altmap, path.c_str()), 1);
        // The file is on disk by now, and Terrain_SaveFile got the samples only as an argument, so
        // they are released here.
        delete[] t.altmap;
        return path;
    }

    // A verbatim one-channel SGI image of 16-bit samples, all of the given value.
    std::string WriteGrey16(char const* name, int w, int h, unsigned value)
    {
        // A header of 512 bytes, then two bytes for each sample: 3 x 2 samples make 524 bytes.
        // Header fields not set below stay zero.
        std::vector<unsigned char> bytes(512 + std::size_t(w) * h * 2, 0);
        // SGI files store the high byte first, whatever the machine: 32768 is written as 0x80,
        // 0x00.
        auto be16 = [&](std::size_t at, unsigned v)
        {
            bytes[at] = static_cast<unsigned char>(v >> 8);
            bytes[at + 1] = static_cast<unsigned char>(v);
        };
        be16(0, 474);
        // In the SGI header a 0 here means uncompressed data, and the 2 that follows is the number
        // of bytes per sample.
        bytes[2] = 0;
        bytes[3] = 2;
        be16(4, 2);
        be16(6, unsigned(w));
        be16(8, unsigned(h));
        be16(10, 1);
        for (int i = 0; i < w * h; ++i)
            be16(512 + std::size_t(i) * 2, value);
        return Write(name, std::string(bytes.begin(), bytes.end()));
    }

    // An image through the image library: 8-bit grey, or 32-bit float, all of one value.
    std::string WriteImage(char const* name, FREE_IMAGE_FORMAT format, bool isFloat, float value)
    {
        FIBITMAP* dib = isFloat ? FreeImage_AllocateT(FIT_FLOAT, 3, 2, 32) : FreeImage_Allocate(3, 2, 8);
        // An 8-bit image stores palette indices. The grey ramp makes index and brightness equal,
        // so sample 100 means grey 100; a float image has no palette.
        if (!isFloat)
        {
            RGBQUAD* palette = FreeImage_GetPalette(dib);
            for (int i = 0; i < 256; ++i)
                palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = BYTE(i);
        }
        for (unsigned y = 0; y < 2; ++y)
        {
            // FreeImage counts rows from the bottom, which makes no difference here since all
            // samples are equal.
            BYTE* row = FreeImage_GetScanLine(dib, int(y));
            for (unsigned x = 0; x < 3; ++x)
                if (isFloat)
                    reinterpret_cast<float*>(row)[x] = value;
                else
                    row[x] = BYTE(value);
        }
        std::string const path = Path(name);
        EXPECT_TRUE(FreeImage_Save(format, dib, path.c_str(), 0));
        FreeImage_Unload(dib);
        return path;
    }

    // Returns the node's own result and, when asked, the text printed during this one call, so a
    // test can tell a silent failure from a reported one.
    long Operate(HeightfieldLoad& node, std::string* printed = nullptr)
    {
        long result = 0;
        std::string const out = nuCaptured([&] { result = node.HfOperateTS(); });
        if (printed)
            *printed = out;
        return result;
    }

    void Load(HeightfieldLoad& node, std::string const& path)
    {
        // Set as the user would, so the node reacts as it does to a file name typed in.
        node.SetParam("filename", vxString(path.c_str()), vxWhoUser);
    }
};

TEST_F(HeightfieldLoadTest, ATerFileKeepsItsSecondScaleAsTheVerticalOne)
{
    HeightfieldLoad node;
    // The three scales differ so that the result shows which one was used: the 99 must not appear,
    // and the 20 serves both as the Y and as the vertical scale. The ending is in capitals, which
    // must not stop the load.
    Load(node, WriteTer("hills.TER", 4, 3, 10.0f, 20.0f, 99.0f));
    ASSERT_EQ(Operate(node), 1);
    EXPECT_EQ(node.HfXPnts(), 4);
    EXPECT_EQ(node.HfYPnts(), 3);
    EXPECT_EQ(node.HfXScale(), 10.0);
    EXPECT_EQ(node.HfYScale(), 20.0);
    EXPECT_EQ(node.HfZScale(), 20.0);
    EXPECT_NEAR(*node.FPixelRaw(3, 2), 3.0f, 0.01f);
    EXPECT_NEAR(node.HfMaxZ(), 3.0f, 0.01f);
}

// Integer samples are stretched so that full scale is altitude 256, while float samples are taken
// as they are. For 8 bits, 255 / 255 * 256 = 256. For 16 bits, 32768 / 65535 * 256 is about
// 128.002, within the tolerance of 0.005.
TEST_F(HeightfieldLoadTest, ImageChannelsGiveAltitudes)
{
    struct Case
    {
        std::string path;
        float altitude;
    } const cases[] = {
        {WriteGrey16("grey16.sgi", 3, 2, 65535), 256.0f},
        {WriteGrey16("half16.sgi", 3, 2, 32768), 128.0f},
        {WriteImage("grey8.png", FIF_PNG, false, 255.0f), 256.0f},
        {WriteImage("float.tif", FIF_TIFF, true, 1234.5f), 1234.5f},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.path);
        HeightfieldLoad node;
        Load(node, c.path);
        ASSERT_EQ(Operate(node), 1);
        EXPECT_EQ(node.HfXPnts(), 3);
        EXPECT_NEAR(*node.FPixelRaw(2, 1), c.altitude, 0.005f);
        // An image carries no scale of its own here, so scaling is off and the spacing stays 1.
        EXPECT_FALSE(node.HfIsScaleEnabled());
        EXPECT_EQ(node.HfXScale(), 1.0);
    }
}

TEST_F(HeightfieldLoadTest, AWorldFileScalesAndPlacesATifImage)
{
    std::string const image = WriteImage("map.tif", FIF_TIFF, false, 100.0f);
    // One number per line: the first and fourth are the pixel steps in degrees, the fifth is the
    // longitude and the sixth the latitude of the north-west corner.
    Write("map.tfw", "0.001\n0\n0\n-0.002\n10\n60\n");
    HeightfieldLoad node;
    Load(node, image);
    ASSERT_EQ(Operate(node), 1);
    // Length of one degree on a sphere of radius 6378000 m, about 111317 m. A step in longitude
    // shrinks with the cosine of the latitude: 0.001 * 111317 * cos(60 degrees) = 55.66 m, while
    // the step in latitude, 0.002, gives about 222.6 m.
    double const metresPerDegree = kPi / 180.0 * 6378000.0;
    EXPECT_NEAR(node.HfXScale(), 0.001 * metresPerDegree * std::cos(60.0 * kPi / 180.0), 1e-9);
    EXPECT_NEAR(node.HfXScale(), 55.66, 0.01);
    EXPECT_NEAR(node.HfYScale(), 0.002 * metresPerDegree, 1e-9);
    EXPECT_EQ(node.HfZScale(), 1.0);
    EXPECT_TRUE(node.georeference);
    // Corners hold the latitude in x and the longitude in y, the reverse of the order in the world
    // file.
    EXPECT_EQ(node.nwCorner.x, 60.0);
    EXPECT_EQ(node.nwCorner.y, 10.0);
    // Corners lie on the outer points, so 3 columns span 2 steps and 2 rows span 1: the longitude
    // ends at 10.002 and the latitude at 59.998.
    EXPECT_DOUBLE_EQ(node.neCorner.y, 10.0 + 2 * 0.001);
    EXPECT_DOUBLE_EQ(node.seCorner.x, 60.0 - 1 * 0.002);
    vxLatLongCorners corners;
    ASSERT_TRUE(node.HfLatLongCorners(&corners));
    EXPECT_EQ(corners.values[0], 60.0);
    // The corners the file set leave the automatic placing on; the user's own switch it off.
    EXPECT_TRUE(node.autoGeoreferenceFromFile);
    node.SetParam("SW_corner_lat_long", vx2Vector(1.0, 2.0), vxWhoUser);
    EXPECT_FALSE(node.autoGeoreferenceFromFile);
}

TEST_F(HeightfieldLoadTest, OnlyALowerCaseTifEndingLooksForAWorldFile)
{
    // Only the ending is replaced; the ".tif" inside the folder name has to stay.
    EXPECT_EQ(HeightfieldLoad::WorldFilePath("/maps.tif/a.tif"), vxString("/maps.tif/a.tfw"));
    EXPECT_EQ(HeightfieldLoad::WorldFilePath("/maps/a.TIF"), vxString(""));
    EXPECT_EQ(HeightfieldLoad::WorldFilePath("/maps/a.png"), vxString(""));

    std::string const image = WriteImage("upper.TIF", FIF_TIFF, false, 100.0f);
    // A valid world file lies beside the image, so the scale of 1 below shows that it was not
    // looked for.
    Write("upper.tfw", "0.001\n0\n0\n-0.002\n10\n60\n");
    HeightfieldLoad node;
    Load(node, image);
    ASSERT_EQ(Operate(node), 1);
    EXPECT_EQ(node.HfXScale(), 1.0);
}

TEST_F(HeightfieldLoadTest, AWorldFileWithABlankLineIsVoid)
{
    // The first text has a blank third line, the second stops after three lines. Both make the
    // whole world file count for nothing, yet the image itself still loads.
    for (char const* text : {"0.001\n0\n\n-0.002\n10\n60\n", "0.001\n0\n0\n"})
    {
        std::string const image = WriteImage("map.tif", FIF_TIFF, false, 100.0f);
        Write("map.tfw", text);
        HeightfieldLoad node;
        Load(node, image);
        ASSERT_EQ(Operate(node), 1);
        EXPECT_EQ(node.HfXScale(), 1.0);
        EXPECT_FALSE(node.georeference);
    }
}

TEST_F(HeightfieldLoadTest, AFailedLoadStaysFailedUntilTheFileChanges)
{
    ASSERT_TRUE(nuTestRegisterClasses());
    HeightfieldLoad node;
    Load(node, Path("missing.ter"));
    std::string printed;
    EXPECT_EQ(Operate(node, &printed), 0);
    EXPECT_NE(printed.find(" : Cannot locate file " + Path("missing.ter")), std::string::npos) << printed;
    // The second run fails without a message: the node remembers the failure instead of reporting
    // the same file again on each request.
    EXPECT_EQ(Operate(node, &printed), 0);
    EXPECT_EQ(printed, "");
    // A new file name clears the remembered failure.
    Load(node, WriteTer("found.ter", 2, 2, 30.0f, 30.0f, 30.0f));
    EXPECT_EQ(Operate(node), 1);
    EXPECT_EQ(node.HfXPnts(), 2);
}

TEST_F(HeightfieldLoadTest, ReadingAndMakingExcludeEachOther)
{
    HeightfieldLoad node;
    // Each switch turns the other off, so the test sets them in turn and looks at the one it did
    // not touch.
    node.SetParam("new_heightfield", static_cast<unsigned char>(1), vxWhoUser);
    EXPECT_FALSE(node.readFromFile);
    node.SetParam("read_from_file", static_cast<unsigned char>(1), vxWhoUser);
    EXPECT_FALSE(node.newHeightfield);
}

TEST_F(HeightfieldLoadTest, ANewHeightfieldIsMadeAgainForANewSize)
{
    HeightfieldLoad node;
    node.SetParam("new_heightfield", static_cast<unsigned char>(1), vxWhoUser);
    // The size of 21.4 gives 21 points. Points stand at both ends, so 11 points over 100 m are 10
    // steps of 10 m, and 21 points over 400 m are 20 steps of 20 m.
    node.SetParam("size_in_pixels", vx2Vector(11.0, 21.4), vxWhoUser);
    node.SetParam("size_in_metres", vx2Vector(100.0, 400.0), vxWhoUser);
    ASSERT_EQ(Operate(node), 1);
    EXPECT_EQ(node.HfXPnts(), 11);
    EXPECT_EQ(node.HfYPnts(), 21);
    EXPECT_EQ(node.HfXScale(), 10.0);
    EXPECT_EQ(node.HfYScale(), 20.0);
    // The vertical scale is the geometric mean of the other two: sqrt(10 * 20), about 14.14.
    EXPECT_DOUBLE_EQ(node.HfZScale(), std::sqrt(200.0));
    // A change of size alone must make the heightfield anew: 200 m over the same 10 steps gives 20
    // m.
    node.SetParam("size_in_metres", vx2Vector(200.0, 400.0), vxWhoUser);
    ASSERT_EQ(Operate(node), 1);
    EXPECT_EQ(node.HfXScale(), 20.0);
}

// The sizes are, in turn, one that holds no whole point, a negative one, one of 1e12 points, and
// one that is not a number. The last matters because comparisons such as "less than 1" are false
// for NaN, so a plain lower limit would let it through.
TEST_F(HeightfieldLoadTest, ANewHeightfieldOfNoPointsIsRefused)
{
    for (vx2Vector size :
         {vx2Vector(0.4, 10.0), vx2Vector(10.0, -3.0), vx2Vector(1e6, 1e6), vx2Vector(std::nan(""), 10.0)})
    {
        HeightfieldLoad node;
        node.SetParam("new_heightfield", static_cast<unsigned char>(1), vxWhoUser);
        node.SetParam("size_in_pixels", size, vxWhoUser);
        std::string printed;
        EXPECT_EQ(Operate(node, &printed), 0);
        EXPECT_NE(printed.find("A new heightfield needs"), std::string::npos);
        // A refused size must leave no pixels behind, not just return 0.
        EXPECT_FALSE(node.HasPixels());
    }
}

// Adds a source and a save node under one root. Chain must run before the input is needed; the
// last test leaves it out on purpose to save without one.
class HeightfieldSaveTest : public HeightfieldLoadTest
{
protected:
    // A new heightfield of the given spacing and a save node whose input it is.
    void Chain(double xs, double ys)
    {
        source = static_cast<HeightfieldLoad*>(root.CreateChildLean("heightfield_load"));
        ASSERT_NE(source, nullptr);
        source->SetParam("new_heightfield", static_cast<unsigned char>(1), vxWhoUser);
        source->SetParam("size_in_pixels", vx2Vector(3.0, 5.0), vxWhoUser);
        // The grid of 3 x 5 points has 2 steps across and 4 down, so these sizes give exactly the
        // spacing asked for: Chain(10, 40) makes 20 m by 160 m.
        source->SetParam("size_in_metres", vx2Vector(2 * xs, 4 * ys), vxWhoUser);
        save.Init(&root, 0);
        // The input is linked by name, so the source has to exist first and save must belong to
        // the same root.
        save.SetParam("input_node", source->Name(), vxWhoUser);
    }

    TERRAIN2 ReadBack(std::string const& path)
    {
        TERRAIN2 t;
        Terrain_Init(&t);
        EXPECT_EQ(Terrain_OpenFile(&t, t.altmap, path.c_str(), 0), 1);
        return t;
    }

    // Declared before save, so it is destroyed after the node initialised with it.
    vxBase root;
    HeightfieldLoad* source = nullptr;
    HeightfieldSave save;
};

TEST_F(HeightfieldSaveTest, EqualScalesAreSavedWithoutANotice)
{
    // The vertical scale is then sqrt(30 * 30) = 30, so all three are equal and there is nothing
    // to warn about.
    Chain(30.0, 30.0);
    std::string const path = Path("out.tif");
    save.SetParam("filename", vxString(path.c_str()), vxWhoUser);
    long saved = 0;
    std::string const printed = nuCaptured([&] { saved = save.HfOperateTS(); });
    ASSERT_EQ(saved, 1);
    EXPECT_EQ(printed.find("are not equal"), std::string::npos);
    TERRAIN2 const t = ReadBack(path);
    EXPECT_EQ(t.xpts, 3);
    EXPECT_EQ(t.ypts, 5);
    EXPECT_EQ(t.xscale, 30.0f);
    EXPECT_EQ(t.zscale, 30.0f);
}

TEST_F(HeightfieldSaveTest, UnequalScalesAreSavedWithANotice)
{
    // The vertical scale becomes sqrt(10 * 40) = 20, so all three differ and each must come back
    // in its own place.
    Chain(10.0, 40.0);
    std::string const path = Path("out.ter");
    save.SetParam("filename", vxString(path.c_str()), vxWhoUser);
    long saved = 0;
    std::string const printed = nuCaptured([&] { saved = save.HfOperateTS(); });
    // The notice is only a message; the file is still written.
    ASSERT_EQ(saved, 1);
    EXPECT_NE(printed.find("The X, Y and Z scaling are not equal in this heightfield.\n\nOlder versions"),
              std::string::npos);
    TERRAIN2 const t = ReadBack(path);
    EXPECT_EQ(t.xscale, 10.0f);
    EXPECT_EQ(t.yscale, 40.0f);
    EXPECT_EQ(t.zscale, 20.0f);
}

TEST_F(HeightfieldSaveTest, WithoutAnInputNothingIsSaved)
{
    std::string const path = Path("out.ter");
    save.SetParam("filename", vxString(path.c_str()), vxWhoUser);
    // Starts at 1 so that the 0 checked below can only come from the call.
    long saved = 1;
    std::string const printed = nuCaptured([&] { saved = save.HfOperateTS(); });
    EXPECT_EQ(saved, 0);
    EXPECT_NE(printed.find("Cannot save heightfield. No input is connected to the HeightfieldSave node!"),
              std::string::npos);
    // The refusal has to come before the file is created, or an empty one would be left at the
    // path.
    EXPECT_FALSE(std::filesystem::exists(path));
}
} // namespace
