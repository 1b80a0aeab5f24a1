/*
 * Checks bitmaps from TIFF file to drawn canvas. Helpers write small TIFF files into the resource
 * folder of the recording platform, and the tests load them through BRBitmap and BRBitmapList,
 * counting file reads to see the cache of the resource manager at work. Other tests build bitmaps
 * in memory and compare single pixels after fills, copies, blits and alpha arithmetic. The last
 * part drives BRBitmapCanvas and BRPicture with such bitmaps. The read counters and the cache are
 * shared state that outlives a test, so counts are compared with a starting value and names are
 * chosen per test.
 */
#include "BRRecordingImps.h"
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRResourceManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{

using namespace Brumm;

// Appends the low 16 bits, low byte first; the casts drop everything above. 0x0102 becomes the
// bytes 02 01.
void Put16(std::vector<unsigned char>& out, std::uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

// Low half first, then high half, which together with Put16 gives four little-endian bytes:
// 0x01020304 becomes 04 03 02 01.
void Put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// An uncompressed little-endian RGBA TIFF with associated alpha; width and height as claimed, the
// pixels as given (they may be fewer than claimed).
std::vector<unsigned char> MakeTIFF(std::uint32_t width, std::uint32_t height,
                                    std::vector<unsigned char> const& rgba)
{
    // The TIFF header: "II" announces little-endian, 42 is the format's magic number, and the
    // directory offset follows at byte 4.
    std::vector<unsigned char> out{'I', 'I', 42, 0};
    std::uint32_t const dataOffset = 8;
    // The file is laid out as header, pixels, bit depths, directory. With the 16 bytes of
    // kTwoByTwo the bit depths start at 8 + 16 = 24 and the directory at 32. The offsets follow
    // the pixels really given, not the size claimed, so a false size still yields a well-formed
    // directory.
    std::uint32_t const bitsOffset = dataOffset + static_cast<std::uint32_t>(rgba.size());
    std::uint32_t const ifdOffset = bitsOffset + 8;
    Put32(out, ifdOffset);
    out.insert(out.end(), rgba.begin(), rgba.end());
    // Four 16-bit depths take 8 bytes, too many for the 4-byte value field of an entry, so entry
    // 258 holds their offset instead.
    for (int i = 0; i < 4; ++i)
        Put16(out, 8);
    struct Entry
    {
        std::uint16_t tag, type;
        std::uint32_t count, value;
    };
    // TIFF wants the entries in ascending tag order. Type 3 is a 16-bit and type 4 a 32-bit value.
    // The strip size in 279 comes from the claimed dimensions and wraps in 32 bits: for 100000 by
    // 100000 it becomes 1345294336.
    std::vector<Entry> const entries{{256, 4, 1, width}, {257, 4, 1, height}, {258, 3, 4, bitsOffset},
                                     {259, 3, 1, 1},     {262, 3, 1, 2},      {273, 4, 1, dataOffset},
                                     {277, 3, 1, 4},     {278, 4, 1, height}, {279, 4, 1, width * height * 4},
                                     {284, 3, 1, 1},     {338, 3, 1, 1}};
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    for (Entry const& e : entries)
    {
        Put16(out, e.tag);
        Put16(out, e.type);
        Put32(out, e.count);
        // A single 16-bit value occupies the first two bytes of the value field; the zeros pad the
        // entry to its fixed 12 bytes.
        if (e.type == 3 && e.count == 1)
        {
            Put16(out, e.value);
            Put16(out, 0);
        }
        else
            Put32(out, e.value);
    }
    // A next-directory offset of zero ends the chain, so the file holds one image.
    Put32(out, 0);
    return out;
}

// Four RGBA pixels, row by row from the top: opaque red, half transparent green, opaque blue, and
// one with four different components so that swapped channels would show. No colour component
// exceeds its alpha, as premultiplied pixels require.
std::vector<unsigned char> const kTwoByTwo{255, 0, 0, 255, 0, 128, 0, 128, 0, 0, 255, 255, 10, 20, 30, 40};

// Stores the bytes where a load by group and name looks for them, replacing an earlier file of
// that name. The stream is a temporary, so it is flushed and closed by the end of the statement
// and a load may follow at once.
void WriteResource(std::string const& group, std::string const& name, std::vector<unsigned char> const& bytes)
{
    std::string const folder = BrummTest::RecordingPlatform::ResourceBase() + group + ".brr/Generic/";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + name + ".tif", std::ios::binary)
        .write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The odd starting colour makes a GetPixel that writes nothing visible: the tests for outside
// pixels expect all zeros, not 1, 2, 3, 4.
BRColour Pixel(BRBitmap const& bitmap, unsigned long x, unsigned long y)
{
    BRColour c{1, 2, 3, 4};
    bitmap.GetPixel(x, y, c);
    return c;
}

TEST(BRBitmapTest, AResourceIsReadOnceAndCachedApartPerKindOfLoad)
{
    WriteResource("bitmaps", "square", MakeTIFF(2, 2, kTwoByTwo));
    using Counter = BrummTest::CountingBitmapImp;
    // The counters are static and other tests load files too, so only the difference from here on
    // means anything.
    int const reads = Counter::reads;
    int const openGLReads = Counter::openGLReads;

    BRBitmap first;
    ASSERT_EQ(first.LoadFromResource("bitmaps", "square", 0), 1);
    EXPECT_EQ(first.GetWidth(), 2u);
    EXPECT_EQ(first.GetHeight(), 2u);
    EXPECT_EQ(Pixel(first, 1, 0), (BRColour{0, 128, 0, 128}));
    EXPECT_EQ(Pixel(first, 1, 1), (BRColour{10, 20, 30, 40}));
    EXPECT_NE(first.GetResourcePath().find("square.tif"), std::string::npos);

    BRBitmap second;
    ASSERT_EQ(second.LoadFromResource("bitmaps", "square", 0), 1);
    EXPECT_EQ(Counter::reads, reads + 1) << "the second load reads the file again";
    EXPECT_EQ(Pixel(second, 0, 1), (BRColour{0, 0, 255, 255}));
    // Independent copies.
    second.SetPixel(0, 0, BRColour{9, 9, 9, 9});
    EXPECT_EQ(Pixel(first, 0, 0), (BRColour{255, 0, 0, 255}));

    BRBitmap readOnly;
    ASSERT_EQ(readOnly.LoadFromResource("bitmaps", "square", 1), 1);
    // The same file is read a second time, because a read-only load does not share the entry of
    // the writable one.
    EXPECT_EQ(Counter::reads, reads + 2);
    EXPECT_TRUE(readOnly.IsReadOnly());
    BRBitmap forOpenGL;
    ASSERT_EQ(forOpenGL.LoadFromResourceForOpenGL("bitmaps", "square", 0), 1);
    EXPECT_TRUE(forOpenGL.IsLoadedForOpenGL());
    // Loading for OpenGL has its own counter, and the plain count stays at two further reads, as
    // checked below.
    EXPECT_EQ(Counter::openGLReads, openGLReads + 1);
    // Repeating both kinds of load now finds an entry for each, so neither counter moves.
    ASSERT_EQ(readOnly.LoadFromResource("bitmaps", "square", 1), 1);
    ASSERT_EQ(forOpenGL.LoadFromResourceForOpenGL("bitmaps", "square", 0), 1);
    EXPECT_EQ(Counter::reads, reads + 2);
    EXPECT_EQ(Counter::openGLReads, openGLReads + 1);

    BRBitmap missing;
    EXPECT_EQ(missing.LoadFromResource("bitmaps", "absent", 0), 0);
}

TEST(BRBitmapTest, TheCacheKeepsTheFirstBitmapOfAKey)
{
    BRResourceManager* resources = BRResourceManager::Instance();
    BRBitmap a(1, 1, 0);
    a.SetPixel(0, 0, BRColour{1, 1, 1, 1});
    BRBitmap b(1, 1, 0);
    b.SetPixel(0, 0, BRColour{2, 2, 2, 2});
    resources->AddBitmapToCache("/nowhere/key.tif", a);
    resources->AddBitmapToCache("/nowhere/key.tif", b);
    BRBitmap out;
    // The two flags are part of the lookup. The entry was stored from a writable bitmap, so asking
    // for a read-only one misses, and the output bitmap stays empty.
    EXPECT_FALSE(resources->GetBitmapFromCache("/nowhere/key.tif", out, 1, 0));
    EXPECT_EQ(out.GetWidth(), 0u);
    ASSERT_TRUE(resources->GetBitmapFromCache("/nowhere/key.tif", out, 0, 0));
    // The second add under the same key neither replaced the entry nor failed loudly; bitmap a
    // still answers.
    EXPECT_EQ(Pixel(out, 0, 0), (BRColour{1, 1, 1, 1}));
}

TEST(BRBitmapTest, HostileFilesAreRefusedWithoutHugeAllocations)
{
    std::vector<unsigned char> const good = MakeTIFF(2, 2, kTwoByTwo);
    struct Case
    {
        char const* name;
        std::vector<unsigned char> bytes;
    };
    // Thirty bytes cover the header, the 16 pixel bytes and 6 of the 8 depth bytes. The directory
    // offset still says 32, which is past the end.
    std::vector<unsigned char> truncated(good.begin(), good.begin() + 30);
    std::vector<unsigned char> badIFD = good;
    // Bytes 4 and 5 are the low half of the directory offset. It changes from 32 to 0xFFF0 =
    // 65520, while the file has only 170 bytes.
    badIFD[4] = 0xF0;
    badIFD[5] = 0xFF;
    // The cases fail at different points: no header, an offset cut to three bytes, a directory out
    // of reach, and sizes the data can't back. 16384 by 8193 is one row more than 2^27 pixels, and
    // 64 by 64 claims 16384 bytes of pixels where 16 exist.
    std::vector<Case> const cases{
        {"empty", {}},
        {"garbage", {'I', 'I', 42, 0, 1, 2, 3}},
        {"truncated", truncated},
        {"ifd outside", badIFD},
        {"huge", MakeTIFF(100000, 100000, kTwoByTwo)},
        {"too many pixels", MakeTIFF(16384, 8193, kTwoByTwo)},
        {"zero wide", MakeTIFF(0, 2, kTwoByTwo)},
        {"pixels missing", MakeTIFF(64, 64, kTwoByTwo)},
    };
    for (Case const& c : cases)
    {
        WriteResource("hostile", c.name, c.bytes);
        // Starting from a 3 by 3 bitmap shows that a refused load leaves the old contents in place
        // instead of emptying the bitmap.
        BRBitmap bitmap(3, 3, 0);
        EXPECT_EQ(bitmap.LoadFromResource("hostile", c.name, 0), 0) << c.name;
        EXPECT_EQ(bitmap.GetWidth(), 3u) << c.name;
    }
}

TEST(BRBitmapTest, PixelsOutsideAndReadOnlyBitmaps)
{
    BRBitmap empty;
    EXPECT_EQ(empty.GetWidth(), 0u);
    EXPECT_EQ(Pixel(empty, 0, 0), (BRColour{0, 0, 0, 0}));

    // The third argument makes the bitmap read-only, so the SetPixel below has no effect until
    // MakeReadWrite is called.
    BRBitmap bitmap(4, 3, 1);
    bitmap.SetPixel(1, 1, BRColour{5, 5, 5, 5});
    EXPECT_EQ(Pixel(bitmap, 1, 1), (BRColour{0, 0, 0, 0}));
    EXPECT_EQ(bitmap.MakeReadWrite(), 1);
    bitmap.SetPixel(1, 1, BRColour{5, 5, 5, 5});
    EXPECT_EQ(Pixel(bitmap, 1, 1), (BRColour{5, 5, 5, 5}));
    // Valid x values run from 0 to 3 here; reading column 4 gives transparent black.
    EXPECT_EQ(Pixel(bitmap, 4, 0), (BRColour{0, 0, 0, 0}));

    // A BRRect lists top, left, bottom, right. This one starts at row 1, column 2 and is clipped
    // to the 4 by 3 bitmap, so (2, 1) and (3, 2) change while (1, 1), left of it, keeps its 5s.
    bitmap.FillRect(BRRect{1, 2, 10, 10}, BRColour{7, 7, 7, 7});
    EXPECT_EQ(Pixel(bitmap, 2, 1), (BRColour{7, 7, 7, 7}));
    EXPECT_EQ(Pixel(bitmap, 3, 2), (BRColour{7, 7, 7, 7}));
    EXPECT_EQ(Pixel(bitmap, 1, 1), (BRColour{5, 5, 5, 5}));
    bitmap.FillRect(BRRect{0, 0, 1, 1}, BRColour{8, 8, 8, 8});
    EXPECT_EQ(Pixel(bitmap, 0, 0), (BRColour{8, 8, 8, 8}));
    EXPECT_EQ(Pixel(bitmap, 1, 0), (BRColour{0, 0, 0, 0})) << "the right column stays";
    EXPECT_EQ(Pixel(bitmap, 0, 1), (BRColour{0, 0, 0, 0})) << "the bottom row stays";

    // Copy construction and assignment are separate paths, so both are checked, the second on a
    // bitmap that was empty before.
    BRBitmap copy(bitmap);
    BRBitmap assigned;
    assigned = bitmap;
    EXPECT_EQ(Pixel(copy, 3, 2), (BRColour{7, 7, 7, 7}));
    EXPECT_EQ(Pixel(assigned, 0, 0), (BRColour{8, 8, 8, 8}));
    EXPECT_EQ(assigned.GetWidth(), 4u);
}

TEST(BRBitmapTest, AnOversizedBitmapIsEmpty)
{
    // Ten thousand million pixels are refused by leaving the bitmap 0 by 0. Width and height must
    // both drop to zero, or later pixel calls would take (5, 5) for a valid position.
    BRBitmap huge(100000, 100000, 0);
    EXPECT_EQ(huge.GetWidth(), 0u);
    EXPECT_EQ(huge.GetHeight(), 0u);
    huge.SetPixel(5, 5, BRColour{1, 1, 1, 1});
    EXPECT_EQ(Pixel(huge, 5, 5), (BRColour{0, 0, 0, 0}));
}

TEST(BRBitmapTest, UnpremultiplyDividesAndSaturates)
{
    BRBitmap bitmap(4, 1, 0);
    bitmap.SetPixel(0, 0, BRColour{64, 32, 16, 128});
    bitmap.SetPixel(1, 0, BRColour{200, 100, 255, 100});
    bitmap.SetPixel(2, 0, BRColour{9, 9, 9, 0});
    bitmap.SetPixel(3, 0, BRColour{255, 255, 255, 255});
    bitmap.UnpremultiplyAlpha();
    // Each colour becomes colour * 255 / alpha, rounded down: 64 * 255 / 128 = 127.5 gives 127.
    // Alpha itself stays.
    EXPECT_EQ(Pixel(bitmap, 0, 0), (BRColour{127, 63, 31, 128}));
    // 200 * 255 / 100 = 510 is capped at 255; without the cap the byte would wrap.
    EXPECT_EQ(Pixel(bitmap, 1, 0), (BRColour{255, 255, 255, 100}));
    // Alpha 0 can't be divided by, so the pixel becomes fully zero.
    EXPECT_EQ(Pixel(bitmap, 2, 0), (BRColour{0, 0, 0, 0}));
    EXPECT_EQ(Pixel(bitmap, 3, 0), (BRColour{255, 255, 255, 255}));
}

TEST(BRBitmapTest, BlitScalesAndCompositesOver)
{
    BRBitmap source(1, 1, 0);
    source.SetPixel(0, 0, BRColour{0, 0, 128, 128});
    BRBitmap target(4, 4, 0);
    target.FillEntireBitmap(BRColour{200, 0, 0, 255});
    BRRect from{0, 0, 1, 1};
    // One source pixel is stretched over columns and rows 1 and 2; the right and bottom edges at 3
    // are excluded, which is why (3, 3) keeps the background.
    BRRect to{1, 1, 3, 3};
    target.BlitIn(source, from, to);
    EXPECT_EQ(Pixel(target, 0, 0), (BRColour{200, 0, 0, 255}));
    // Premultiplied source-over: red is 200 * (255 - 128) / 255 = 99.6, rounded to 100; blue is
    // the source's 128 added to 0; alpha is 128 + 127 = 255.
    EXPECT_EQ(Pixel(target, 1, 2), (BRColour{100, 0, 128, 255}));
    EXPECT_EQ(Pixel(target, 3, 3), (BRColour{200, 0, 0, 255}));

    BRBitmap inverse(2, 1, 0);
    BRBitmap mask(1, 1, 0);
    mask.SetPixel(0, 0, BRColour{0, 0, 0, 100});
    inverse.CopyInverseAlpha(mask, 1.0f);
    // 255 - 100 * 1.0 = 155. The mask is one pixel wide, so the second column is not touched.
    EXPECT_EQ(Pixel(inverse, 0, 0).alpha, 155);
    EXPECT_EQ(Pixel(inverse, 1, 0).alpha, 0);
    inverse.CopyInverseAlpha(mask, 3.0f);
    // With factor 3 the result is 255 - 300 = -45, which wraps to 211 as a byte instead of
    // stopping at 0.
    EXPECT_EQ(Pixel(inverse, 0, 0).alpha, static_cast<std::uint8_t>(255 - 300));
}

TEST(BRBitmapTest, TheListKeepsOneCopyPerId)
{
    BRBitmapList list;
    BRBitmap out(5, 5, 0);
    // An unknown id returns 0 and leaves the output bitmap alone.
    EXPECT_EQ(list.GetImage(3, out), 0);
    EXPECT_EQ(out.GetWidth(), 5u);
    list.SetImage(3, BRBitmap(1, 1, 0));
    // Setting an id again replaces its image, unlike the cache, which keeps the first.
    list.SetImage(3, BRBitmap(2, 2, 0));
    EXPECT_EQ(list.DoYouHaveThisImage(3), 1);
    EXPECT_EQ(list.DoYouHaveThisImage(4), 0);
    EXPECT_EQ(list.GetImage(3, out), 1);
    EXPECT_EQ(out.GetWidth(), 2u);
    WriteResource("bitmaps", "listed", MakeTIFF(2, 2, kTwoByTwo));
    EXPECT_EQ(list.LoadFromResource("bitmaps", "listed", 8, 0), 1);
    EXPECT_EQ(list.LoadFromResource("bitmaps", "nothing", 9, 0), 0);
    // A failed load must not leave an empty entry behind under its id.
    EXPECT_EQ(list.DoYouHaveThisImage(9), 0);
}

} // namespace

#include "Brummock/framework/BRBitmapCanvas.h"
#include "Brummock/framework/BRWindow.h"

namespace
{

// Counts action messages only, so other messages from the picture can't disturb the numbers.
class MessageCounter : public BRMessenger
{
public:
    void ReceiveAMessage(BRMessenger*, BRMessage& message) override
    {
        if (message.GetID() == BRPicture::kActionMessage)
            ++actions;
    }
    int actions = 0;
};

TEST(BRBitmapCanvasTest, DrawsThePartAskedForWhereAskedOverTheFace)
{
    BRWindow window(nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 100, 100}, "", nullptr);
    BRBitmapCanvas canvas(BRRect{0, 0, 4, 4}, window);
    EXPECT_EQ(canvas.GetTypeName(), "bitmapcanvas");
    EXPECT_EQ(*canvas.GetSourceRect(), BRBitmapCanvas::kDefaultTransformRect);
    EXPECT_EQ(canvas.GetHighQualityScaling(), 1);
    BRBitmap target(4, 4, 0);
    // With no bitmap set there is nothing to draw, and DrawInto reports that with false.
    EXPECT_FALSE(canvas.DrawInto(target, BRColour{1, 1, 1, 255}));

    BRBitmap image(2, 1, 0);
    image.SetPixel(0, 0, BRColour{255, 0, 0, 255});
    image.SetPixel(1, 0, BRColour{0, 255, 0, 255});
    canvas.SetBitmap(&image);
    ASSERT_TRUE(canvas.DrawInto(target, BRColour{1, 1, 1, 255}));
    // The default rectangles stretch the whole 2 by 1 image over the 4 by 4 face, so columns 0 and
    // 1 are red, columns 2 and 3 green.
    EXPECT_EQ(Pixel(target, 0, 3), (BRColour{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(target, 3, 0), (BRColour{0, 255, 0, 255}));

    // The source rectangle picks column 1, the green pixel, and the destination is the single
    // pixel (1, 1). The rest of the face shows the colour passed to DrawInto.
    canvas.SetBitmapTransform(BRRect{0, 1, 1, 2}, BRRect{1, 1, 2, 2}, 1);
    target.FillEntireBitmap(BRColour{9, 9, 9, 255});
    ASSERT_TRUE(canvas.DrawInto(target, BRColour{1, 1, 1, 255}));
    EXPECT_EQ(Pixel(target, 1, 1), (BRColour{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(target, 0, 0), (BRColour{1, 1, 1, 255}));
    // Drawing over skips filling the face, so what the target held before, the 9s, stays around
    // the image.
    canvas.SetDrawOver(1);
    target.FillEntireBitmap(BRColour{9, 9, 9, 255});
    ASSERT_TRUE(canvas.DrawInto(target, BRColour{1, 1, 1, 255}));
    EXPECT_EQ(Pixel(target, 0, 0), (BRColour{9, 9, 9, 255}));
}

TEST(BRBitmapCanvasTest, APictureActsOnAPlainClickAndOwnsItsCopy)
{
    BRWindow window(nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 100, 100}, "", nullptr);
    BRPicture picture(BRRect{0, 0, 10, 10}, window);
    EXPECT_EQ(picture.GetTypeName(), "picture");
    MessageCounter counter;
    counter.ListenTo(&picture);
    BRMouseEvent click;
    click.kind = kBRMouseUp;
    click.button = kBRLeftButton;
    // The same click is sent three times: with Shift, plain, and with the right button. Only the
    // plain left one adds to the count.
    click.modifiers = kBRShiftKey;
    picture.MouseUp(click);
    EXPECT_EQ(counter.actions, 0);
    click.modifiers = 0;
    picture.MouseUp(click);
    EXPECT_EQ(counter.actions, 1);
    click.button = kBRRightButton;
    picture.MouseUp(click);
    EXPECT_EQ(counter.actions, 1);

    {
        // The image dies at the end of this block, so the checks after it pass only if the picture
        // holds its own copy.
        BRBitmap image(3, 3, 0);
        EXPECT_EQ(picture.SetImage(&image), 1);
    }
    ASSERT_NE(picture.GetBitmap(), nullptr);
    EXPECT_EQ(picture.GetBitmap()->GetWidth(), 3u);
    // Handing the picture its own bitmap must not free the source before it is copied.
    EXPECT_EQ(picture.SetImage(picture.GetBitmap()), 1);
    EXPECT_EQ(picture.GetBitmap()->GetWidth(), 3u);
    // Null is a valid argument that removes the image and still counts as success.
    EXPECT_EQ(picture.SetImage(nullptr), 1);
    EXPECT_EQ(picture.GetBitmap(), nullptr);
    EXPECT_EQ(picture.SetImage("bitmaps", "absent"), 0);
}

} // namespace
