/*
 * Checks how vxImage reads image files through FreeImage, which is bound at run time. Fixtures are
 * saved with FreeImage's own writers or put together byte by byte, written to a scratch folder,
 * and read back with ReadFile, which returns 1 or 0. Good files are compared by pixel values and
 * channel layout. Files that are cut short, make false claims or use an unsupported layout must be
 * refused with an exact message, and in the last test also leave the image without pixels.
 */
#include "vxlib/scene/vxFreeImageLibrary.h"
#include "vxlib/scene/vxImage.h"

#include "vxImageTestFiles.h"

#include <FreeImage.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The image library is used here only to make the fixtures, with its own writers.
class vxFreeImageFileTest : public ::testing::Test
{
protected:
    void SetUp() override { FreeImage_Initialise(FALSE); }
    void TearDown() override { FreeImage_DeInitialise(); }

    // Takes over the bitmap and unloads it, so a caller must not touch it afterwards. The check is
    // an EXPECT because GoogleTest's ASSERT macros need a function that returns void.
    std::string Save(FIBITMAP* dib, FREE_IMAGE_FORMAT format, char const* name)
    {
        std::string const path = dir.Path(name);
        EXPECT_TRUE(FreeImage_Save(format, dib, path.c_str(), 0)) << name;
        FreeImage_Unload(dib);
        return path;
    }

    ScratchDir dir;
    MessageCapture messages;
};

void SetRGBA(FIBITMAP* dib, int x, int y, int bytes, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    // The FI_RGBA offsets follow the byte order FreeImage uses on the platform, so callers can
    // give red, green and blue without knowing it. Row 0 is the bottom row of the bitmap.
    BYTE* p = FreeImage_GetScanLine(dib, y) + x * bytes;
    p[FI_RGBA_RED] = r;
    p[FI_RGBA_GREEN] = g;
    p[FI_RGBA_BLUE] = b;
    // With three bytes per pixel, offset 3 is already the first byte of the next pixel, or lies
    // past the last one, so alpha must not be written there.
    if (bytes == 4)
        p[FI_RGBA_ALPHA] = a;
}

// Uncompressed single-strip little-endian TIFF; every field fits its entry.
Bytes Tiff(uint16_t bitsPerSample, uint16_t samplesPerPixel, uint16_t photometric, uint16_t planar,
           uint16_t samplesType = 3)
{
    uint16_t const w = 4, h = 2;
    // Each row is rounded up to whole bytes: 4 pixels of 1 bit take (4 + 7) / 8 = 1 byte, so two
    // rows take 2. With three samples of 8 bits a row is 12 bytes and the data 24.
    std::size_t const data = std::size_t((w * bitsPerSample * samplesPerPixel + 7) / 8) * h * planar;
    Bytes b = {'I', 'I', 42, 0, 0, 0, 0, 0};
    b.resize(8 + data, 0x5A);
    // The directory follows the pixel data. The data size is a multiple of h = 2, so this offset
    // is even, as TIFF requires.
    uint32_t const ifd = uint32_t(b.size());
    // Two bytes are enough for the offset in these tiny files; the upper two stay 0 from the
    // initial header.
    b[4] = uint8_t(ifd);
    b[5] = uint8_t(ifd >> 8);
    struct Entry
    {
        uint16_t tag, type;
        uint32_t value;
    };
    // TIFF wants the entries in ascending order of tag, so a new one has to go in at its place.
    // The 8 given as a value is where the pixel data starts, right behind the header.
    Entry const entries[] = {{256, 3, w},
                             {257, 3, h},
                             {258, 3, bitsPerSample},
                             {259, 3, 1},
                             {262, 3, photometric},
                             {273, 4, 8},
                             {277, samplesType, samplesPerPixel},
                             {278, 3, h},
                             {279, 4, uint32_t(data)},
                             {284, 3, planar}};
    // Appends the n lowest bytes of v, lowest first: put(258, 2) adds 2 and then 1. A short value
    // written with n = 4 therefore sits at the front of its field, where TIFF readers look for it.
    auto put = [&b](uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    put(sizeof entries / sizeof entries[0], 2);
    for (Entry const& e : entries)
    {
        put(e.tag, 2);
        put(e.type, 2);
        // One value for every sample is the rule; the first is all that is kept here.
        put(1, 4);
        put(e.value, 4);
    }
    // A zero offset to the next directory marks this one as the last.
    put(0, 4);
    return b;
}

std::vector<int> Bytes4(vxImage const& image, int x, int y)
{
    // The length follows the image and not the function's name: one value for grey, three for
    // colour, four with alpha. As ints, differing bytes are reported as plain numbers.
    unsigned char const* p = image.PixelRaw(x, y);
    return std::vector<int>(p, p + image.BytesPerPixel());
}
} // namespace

// The node library does not load the image library as it loads, which would take its many decoders into
// every program, but binds to it when a file is read: to the copy this program uses for its fixtures.
TEST(vxFreeImageLibraryTest, IsLoadedWhenAskedForNotWithTheNodeLibrary)
{
    Dl_info info{};
    // Finds the file of the shared object that holds the function, so the test needs no library
    // path of its own.
    ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&vxFreeImageLibrary), &info) && info.dli_fname);
    // RTLD_NOLOAD gives a handle just for an object that is already in the process, so the check
    // cannot load anything itself. The handle still counts as a reference and is closed below.
    void* const nodes = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(nodes, nullptr);
    // A lookup through a handle covers the object and the libraries it depends on. Finding nothing
    // means that the node library is not linked to FreeImage, even though this test program has it
    // loaded.
    EXPECT_EQ(dlsym(nodes, "FreeImage_Load"), nullptr) << info.dli_fname << " loads the image library itself";
    dlclose(nodes);
    vxFreeImageApi const* const api = vxFreeImageLibrary();
    ASSERT_NE(api, nullptr);
    // Equal addresses mean that both sides use one copy of FreeImage. A second copy would have its
    // own state, apart from the one the fixture initialises.
    EXPECT_EQ(api->Load, &FreeImage_Load);
    EXPECT_EQ(vxFreeImageLibrary(), api);
}

TEST_F(vxFreeImageFileTest, ColourPngComesBackInRedGreenBlueOrder)
{
    FIBITMAP* dib = FreeImage_Allocate(2, 2, 24);
    SetRGBA(dib, 0, 0, 3, 10, 20, 30);
    SetRGBA(dib, 1, 0, 3, 200, 100, 50);
    SetRGBA(dib, 0, 1, 3, 1, 2, 3);
    std::string const path = Save(dib, FIF_PNG, "rgb.png");
    vxImage image;
    ASSERT_EQ(image.ReadFile(path.c_str(), nullptr), 1) << messages.Last();
    EXPECT_EQ(image.NumChannels(), 3);
    EXPECT_EQ(image.BytesPerChannel(), 1);
    EXPECT_EQ(Bytes4(image, 0, 0), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(Bytes4(image, 1, 0), (std::vector<int>{200, 100, 50}));
    EXPECT_EQ(Bytes4(image, 0, 1), (std::vector<int>{1, 2, 3})) << "the library's bottom row is row 0";
}

TEST_F(vxFreeImageFileTest, AlphaGreyAndPaletteImages)
{
    FIBITMAP* rgba = FreeImage_Allocate(1, 1, 32);
    SetRGBA(rgba, 0, 0, 4, 10, 20, 30, 40);
    std::string const alpha = Save(rgba, FIF_PNG, "rgba.png");

    FIBITMAP* grey = FreeImage_Allocate(2, 1, 8);
    RGBQUAD* ramp = FreeImage_GetPalette(grey);
    for (int i = 0; i < 256; ++i)
        ramp[i].rgbRed = ramp[i].rgbGreen = ramp[i].rgbBlue = BYTE(i);
    FreeImage_GetScanLine(grey, 0)[1] = 77;
    std::string const greyPath = Save(grey, FIF_PNG, "grey.png");

    FIBITMAP* indexed = FreeImage_Allocate(2, 1, 8);
    RGBQUAD* palette = FreeImage_GetPalette(indexed);
    for (int i = 0; i < 256; ++i)
    {
        // Red follows the index and green runs against it, so entry 3 is 3, 252, 9. An index taken
        // for a grey level would come back as a single 3 instead.
        palette[i].rgbRed = BYTE(i);
        palette[i].rgbGreen = BYTE(255 - i);
        palette[i].rgbBlue = 9;
    }
    FreeImage_GetScanLine(indexed, 0)[0] = 3;
    std::string const indexedPath = Save(indexed, FIF_GIF, "indexed.gif");

    vxImage image;
    ASSERT_EQ(image.ReadFile(alpha.c_str()), 1) << messages.Last();
    EXPECT_EQ(Bytes4(image, 0, 0), (std::vector<int>{10, 20, 30, 40}));
    // A byte is scaled by 1/255 to a float, which puts an alpha of 40 at about 0.157.
    EXPECT_FLOAT_EQ(image.F4ColFromPixel(image.PixelRaw(0, 0)).a, 40 * 0.003921569f);

    // The same image object is read into again, so each read has to replace the former channel
    // count: four, then one, then three.
    ASSERT_EQ(image.ReadFile(greyPath.c_str()), 1) << messages.Last();
    EXPECT_EQ(image.NumChannels(), 1);
    EXPECT_EQ(Bytes4(image, 1, 0), (std::vector<int>{77}));

    // Palette indices are looked up, not taken for grey levels.
    ASSERT_EQ(image.ReadFile(indexedPath.c_str()), 1) << messages.Last();
    EXPECT_EQ(image.NumChannels(), 3);
    EXPECT_EQ(Bytes4(image, 0, 0), (std::vector<int>{3, 252, 9}));
}

TEST_F(vxFreeImageFileTest, TargaAndBmpFilesOfEveryLength)
{
    struct Case
    {
        FREE_IMAGE_FORMAT format;
        int flags;
        char const* name;
    };
    for (Case const& c :
         {Case{FIF_TARGA, 0, "t.tga"}, Case{FIF_TARGA, TARGA_SAVE_RLE, "rle.tga"}, Case{FIF_BMP, 0, "b.bmp"}})
    {
        FIBITMAP* dib = FreeImage_Allocate(200, 3, 24);
        // A row of one colour shrinks to a few runs, which leaves the run-length file far below
        // the 200 * 3 * 3 = 1800 bytes of its pixels. The test on file length must not refuse it
        // for that.
        for (int x = 0; x < 200; ++x)
            SetRGBA(dib, x, 1, 3, 9, 8, 7);
        // The last pixel of the last row, so the data has to be decoded to its very end.
        SetRGBA(dib, 199, 2, 3, 1, 2, 3);
        std::string const path = dir.Path(c.name);
        ASSERT_TRUE(FreeImage_Save(c.format, dib, path.c_str(), c.flags));
        FreeImage_Unload(dib);
        vxImage image;
        ASSERT_EQ(image.ReadFile(path.c_str()), 1) << c.name << ": " << messages.Last();
        EXPECT_EQ(Bytes4(image, 0, 0), (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(Bytes4(image, 100, 1), (std::vector<int>{9, 8, 7}));
        EXPECT_EQ(Bytes4(image, 199, 2), (std::vector<int>{1, 2, 3}));
    }
}

TEST_F(vxFreeImageFileTest, IconImagesMustFitTheirEntry)
{
    // A 2 x 2 icon of 24 bits: directory, one entry, the bitmap header, two colour rows and two mask rows.
    auto icon = [](uint32_t claimedSize)
    {
        // The directory takes 6 bytes and its entry 16, which gives the 22 written as the offset
        // of the bitmap.
        Bytes b = {0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 24, 0};
        for (uint32_t v : {claimedSize, 22u})
            for (int i = 0; i < 4; ++i)
                b.push_back(uint8_t(v >> (8 * i)));
        Bytes const info = {40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 24, 0};
        b.insert(b.end(), info.begin(), info.end());
        // Pads the bitmap header to its full 40 bytes. The 4 in it is the height of colour and
        // mask rows together, twice the 2 rows of the picture.
        b.resize(22 + 40, 0);
        // Colours are stored blue first, with the bottom row first, and a row of 6 bytes is padded
        // to 8. So 30, 20, 10 is read as 10, 20, 30.
        Bytes const rows = {30, 20, 10, 3, 2, 1, 0, 0, 6, 5, 4, 9, 8, 7, 0, 0};
        b.insert(b.end(), rows.begin(), rows.end());
        b.resize(b.size() + 8, 0);
        return b;
    };
    std::string const good = dir.Path("good.ico");
    // 40 bytes of header, 16 of colour and 8 of mask make 64, the smallest claim that covers the
    // whole picture.
    WriteBytes(good, icon(64));
    vxImage image;
    ASSERT_EQ(image.ReadFile(good.c_str()), 1) << messages.Last();
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(image.Height(), 2);
    // The library may add an alpha channel from the mask; the colours are what matter.
    auto rgb = [&image](int x, int y)
    {
        std::vector<int> p = Bytes4(image, x, y);
        p.resize(3);
        return p;
    };
    EXPECT_EQ(rgb(0, 0), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(rgb(1, 1), (std::vector<int>{7, 8, 9}));

    std::string const cut = dir.Path("cut.ico");
    // The file is as long as the good one; just the entry's claim is 4 bytes too small, and that
    // alone must get it refused.
    WriteBytes(cut, icon(60));
    EXPECT_EQ(image.ReadFile(cut.c_str()), 0);
    EXPECT_EQ(messages.Last(), "ReadImage: Unable to load image: \n\n" + cut);
}

TEST_F(vxFreeImageFileTest, CompletePnmIsRead)
{
    std::string const path = dir.Path("two.pgm");
    // The two samples end the file with nothing to spare, so this is the shortest length that
    // still counts as complete. Neither may be zero, because the string is built from a literal
    // and would stop there.
    std::string const text = "P5\n2 1\n255\n\x05\x07";
    WriteBytes(path, Bytes(text.begin(), text.end()));
    vxImage image;
    ASSERT_EQ(image.ReadFile(path.c_str()), 1) << messages.Last();
    EXPECT_EQ(image.NumChannels(), 1);
    EXPECT_EQ(Bytes4(image, 0, 0), (std::vector<int>{5}));
    EXPECT_EQ(Bytes4(image, 1, 0), (std::vector<int>{7}));
}

TEST_F(vxFreeImageFileTest, TiffLayoutsTheLibraryCannotDecodeAreRefused)
{
    struct Case
    {
        uint16_t bits, samples, photometric, planar;
        int result;
        // Stands last so that a case can leave it out; the final case sets it to 1 to give the
        // number of samples as a byte.
        uint16_t samplesType = 3;
    };
    // The refused ones abort or crash the library's decoder; a count may come as a byte.
    Case const cases[] = {
        {8, 1, 1, 1, 1}, {8, 3, 2, 1, 1}, {1, 1, 1, 1, 1}, {16, 2, 1, 2, 1},
        {1, 8, 1, 1, 0}, {4, 1, 1, 2, 0}, {8, 2, 3, 1, 0}, {1, 32, 1, 1, 0, 1},
    };
    for (Case const& c : cases)
    {
        std::string const path = dir.Path("layout.tif");
        // The cases share one file name, and each write replaces the layout before it.
        WriteBytes(path, Tiff(c.bits, c.samples, c.photometric, c.planar, c.samplesType));
        vxImage image;
        EXPECT_EQ(image.ReadFile(path.c_str()), c.result)
            << c.bits << " bits x " << c.samples << ", photometric " << c.photometric << ", planar "
            << c.planar << ": " << messages.Last();
        if (c.result == 0)
        {
            EXPECT_EQ(messages.Last(), "ReadImage: Unsupported TIFF sample layout.\n\n" + path);
        }
    }
}

TEST_F(vxFreeImageFileTest, FloatImagesKeepTheirValues)
{
    FIBITMAP* dib = FreeImage_AllocateT(FIT_FLOAT, 2, 1, 32);
    // Both values are exact in binary and lie outside 0 to 1, so the comparisons need no tolerance
    // and would show any clamping or scaling.
    float const values[2] = {-1.5f, 1234.25f};
    std::memcpy(FreeImage_GetScanLine(dib, 0), values, sizeof values);
    std::string const path = Save(dib, FIF_TIFF, "heights.tif");
    vxImage image;
    ASSERT_EQ(image.ReadFile(path.c_str()), 1) << messages.Last();
    EXPECT_EQ(image.NumChannels(), 1);
    EXPECT_EQ(image.BytesPerChannel(), 4);
    // The single channel is handed out as a grey colour: green here and red below both carry the
    // stored height.
    EXPECT_EQ(image.FColFromPixel(image.PixelRaw(1, 0)).g, 1234.25f);
    EXPECT_EQ(image.FColFromPixel(image.PixelRaw(0, 0)).r, -1.5f);
}

TEST_F(vxFreeImageFileTest, RefusesOtherTypesAndBrokenFiles)
{
    // This and the next file are sound and were written by FreeImage itself. They are refused for
    // their type, not for damage.
    std::string const wide = Save(FreeImage_AllocateT(FIT_UINT16, 2, 2), FIF_PNG, "wide.png");
    std::string const pfm = Save(FreeImage_AllocateT(FIT_FLOAT, 2, 2), FIF_PFM, "map.pfm");
    std::string const garbage = dir.Path("garbage.png");
    WriteBytes(garbage, Bytes(100, 0x5A));
    FIBITMAP* dib = FreeImage_Allocate(64, 64, 24);
    std::string const whole = Save(dib, FIF_PNG, "whole.png");
    Bytes truncated = ReadBytes(whole);
    truncated.resize(truncated.size() / 2);
    std::string const cut = dir.Path("cut.png");
    WriteBytes(cut, truncated);

    // Formats that store every pixel must hold them all.
    std::string const shortPnm = dir.Path("short.ppm");
    // Claims 3000 * 2000 * 3 = 18,000,000 bytes of pixels, and none follow the header.
    std::string const header = "P6\n3000 2000\n255\n";
    WriteBytes(shortPnm, Bytes(header.begin(), header.end()));
    std::string const hugePnm = dir.Path("huge.pbm");
    // The width does not fit in 32 bits. The expected message is the general load failure and not
    // the one about a short file.
    std::string const overflow = "P4\n99999999999 1\n\xFF";
    WriteBytes(hugePnm, Bytes(overflow.begin(), overflow.end()));
    // Run-length grey Targa claiming 30000 x 20000 pixels from a few runs.
    Bytes runs = {0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x30, 0x75, 0x20, 0x4E, 8, 0};
    // A Targa run covers at most 128 pixels, so 600 million of them need over 4.6 million runs;
    // this file has 20. Compressed data thus has a least length too.
    for (int i = 0; i < 20; ++i)
        runs.insert(runs.end(), {0xFF, 0x40});
    std::string const shortTga = dir.Path("short.tga");
    WriteBytes(shortTga, runs);
    // The identification field runs past the end of the file.
    std::string const cutTga = dir.Path("cut.tga");
    WriteBytes(cutTga, {0xF9, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 0, 3, 0, 24, 0x3A, 0x55, 0x55});
    // A plain bitmap cut short, and an icon claiming 385 million rows.
    std::string const bmpPath = dir.Path("cut.bmp");
    {
        FIBITMAP* b = FreeImage_Allocate(64, 64, 24);
        FreeImage_Save(FIF_BMP, b, bmpPath.c_str(), 0);
        FreeImage_Unload(b);
        Bytes cutBmp = ReadBytes(bmpPath);
        // A row is 64 * 3 = 192 bytes, so a little over half a row is missing. The header stays
        // intact, and the loss can be seen only by comparing the file's length with the size it
        // states.
        cutBmp.resize(cutBmp.size() - 100);
        WriteBytes(bmpPath, cutBmp);
    }
    std::string const icon = dir.Path("tall.ico");
    WriteBytes(icon, {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0xFF, 0x2D, 0, 0, 3, 1,    0,
                      2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0,    0,    0, 0, 0, 0xFF, 0x2D});
    // Not a texture, whatever its name says.
    std::string const fakeDds = dir.Path("fake.dds");
    WriteBytes(fakeDds, Bytes(200, 0xFF));

    struct Case
    {
        std::string path;
        std::string message;
    };
    for (Case const& c :
         {Case{wide, "ReadImage: Please convert image to SGI for non-standard bit depths.\n\n" + wide},
          Case{pfm, "ReadImage: Unable to load image: \n\n" + pfm},
          Case{garbage, "ReadImage: Unable to load image: \n\n" + garbage},
          Case{cut, "ReadImage: Unable to load image: \n\n" + cut},
          Case{shortPnm, "ReadImage: File is too short for the image it describes.\n\n" + shortPnm},
          Case{hugePnm, "ReadImage: Unable to load image: \n\n" + hugePnm},
          Case{shortTga, "ReadImage: File is too short for the image it describes.\n\n" + shortTga},
          Case{cutTga, "ReadImage: File is too short for the image it describes.\n\n" + cutTga},
          Case{bmpPath, "ReadImage: File is too short for the image it describes.\n\n" + bmpPath},
          Case{icon, "ReadImage: Unable to load image: \n\n" + icon},
          Case{fakeDds, "ReadImage: Unable to load image: \n\n" + fakeDds}})
    {
        vxImage image;
        EXPECT_EQ(image.ReadFile(c.path.c_str()), 0) << c.path;
        EXPECT_EQ(messages.Last(), c.message);
        // The image is new for each case, so this shows that a failed read does not leave a
        // half-filled picture behind.
        EXPECT_FALSE(image.HasPixels());
    }
}
