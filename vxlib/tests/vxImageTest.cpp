#include "vxlib/scene/vxImage.h"

#include "vxImageTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
void SetByte(vxImage& image, int x, int y, int channel, uint8_t v)
{
    image.PixelRaw(x, y)[channel] = v;
}

// Grey 8-bit image, every pixel 0 but (px, py) = 255.
vxImage Impulse(int w, int h, int px, int py)
{
    vxImage image(1, 1);
    image.Init(0, 0, w, h);
    SetByte(image, px, py, 0, 255);
    return image;
}
} // namespace

TEST(vxImageTest, InitSetsFormatAndZeroedPixels)
{
    vxImage image(3, 4);
    ASSERT_EQ(image.Init(5, 7, 4, 3), 1);
    EXPECT_EQ(image.OffsetX(), 5);
    EXPECT_EQ(image.OffsetY(), 7);
    EXPECT_EQ(image.NumChannels(), 3);
    EXPECT_EQ(image.BytesPerChannel(), 4);
    EXPECT_EQ(image.BytesPerPixel(), 12);
    EXPECT_EQ(image.SizeInBytes(), 4u * 3u * 12u);
    for (std::size_t i = 0; i < image.SizeInBytes(); ++i)
        ASSERT_EQ(image.Pixels()[i], 0);

    image.SetValueMultiplierForWriteFile(3.0);
    image.SetValueOffsetForWriteFile(-2.0);
    ASSERT_EQ(image.Init(0, 0, 2, 2, 1, 2, true), 1);
    EXPECT_EQ(image.BytesPerPixel(), 2);
    EXPECT_TRUE(image.IsSigned());
    EXPECT_EQ(image.ValueMultiplierForWriteFile(), 1.0);
    EXPECT_EQ(image.ValueOffsetForWriteFile(), 0.0);

    ASSERT_EQ(image.Init(0, 0, 2, 2, 0, 0), 1) << "zero keeps the stored format";
    EXPECT_EQ(image.BytesPerPixel(), 2);
    EXPECT_FALSE(image.IsSigned());
}

// Reusing keeps the storage whenever the new map fits in it, and every byte of the new map reads zero
// as after Init, though the old one was drawn into.
TEST(vxImageTest, ReuseKeepsStorageThatFitsAndZeroesTheMap)
{
    struct Case
    {
        int x, y, w, h, channels, bytesPerChannel;
        bool kept;
        int bytesPerPixel;
    } const cases[] = {
        {0, 0, 8, 6, 3, 4, true, 12},  {-3, 9, 6, 8, 3, 4, true, 12}, {1, 1, 4, 4, 0, 0, true, 12},
        {2, 2, 5, 5, 1, 4, true, 4},   {0, 0, 9, 6, 3, 4, false, 12}, {0, 0, 8, 6, 4, 4, false, 16},
        {0, 0, 0, 6, 3, 4, false, 12},
    };
    for (Case const& c : cases)
    {
        vxImage image(3, 4);
        ASSERT_EQ(image.Init(0, 0, 8, 6), 1);
        std::memset(image.Pixels(), 0xAB, image.SizeInBytes());
        image.SetValueMultiplierForWriteFile(3.0);
        unsigned char const* before = image.Pixels();
        ASSERT_EQ(image.Reuse(c.x, c.y, c.w, c.h, c.channels, c.bytesPerChannel), 1) << c.w << "x" << c.h;
        // Storage made anew is just large enough; the old may happen to come back from the allocator.
        if (c.kept)
            EXPECT_EQ(image.Pixels(), before) << c.w << "x" << c.h;
        EXPECT_EQ(image.Capacity(), c.kept ? 8u * 6u * 12u : image.SizeInBytes()) << c.w << "x" << c.h;
        EXPECT_EQ(image.OffsetX(), c.x);
        EXPECT_EQ(image.OffsetY(), c.y);
        EXPECT_EQ(image.Width(), c.w);
        EXPECT_EQ(image.Height(), c.h);
        EXPECT_EQ(image.BytesPerPixel(), c.bytesPerPixel);
        EXPECT_EQ(image.ValueMultiplierForWriteFile(), 1.0);
        EXPECT_GE(image.Capacity(), image.SizeInBytes());
        for (std::size_t i = 0; i < image.SizeInBytes(); ++i)
            ASSERT_EQ(image.Pixels()[i], 0) << i;
    }
    // Moved storage goes with its capacity; an empty image has none to reuse.
    vxImage image(3, 4);
    ASSERT_EQ(image.Init(0, 0, 8, 6), 1);
    vxImage moved(std::move(image));
    EXPECT_EQ(moved.Capacity(), 8u * 6u * 12u);
    EXPECT_EQ(image.Capacity(), 0u);
    unsigned char const* kept = moved.Pixels();
    ASSERT_EQ(moved.Reuse(0, 0, 6, 8, 0, 0), 1);
    EXPECT_EQ(moved.Pixels(), kept);
    ASSERT_EQ(image.Reuse(0, 0, 2, 2, 0, 0), 1);
    EXPECT_EQ(image.SizeInBytes(), 2u * 2u * 12u);
    // A map reused before anything was drawn into it is still cleared once drawn into.
    ASSERT_EQ(image.Reuse(0, 0, 2, 2, 0, 0), 1);
    image.PixelRaw(1, 1)[0] = 0xCD;
    ASSERT_EQ(image.Reuse(0, 0, 2, 2, 0, 0), 1);
    for (std::size_t i = 0; i < image.SizeInBytes(); ++i)
        ASSERT_EQ(image.Pixels()[i], 0) << i;
}

// Reusing without clearing keeps what the storage held, but a map so reused is still cleared in full by
// the next Reuse, however little was written since; storage too small is made anew, zeroed.
TEST(vxImageTest, ReuseUnclearedKeepsTheBytesUntilTheNextReuse)
{
    vxImage image(3, 4);
    ASSERT_EQ(image.Init(0, 0, 8, 6), 1);
    std::memset(image.Pixels(), 0xAB, image.SizeInBytes());
    unsigned char const* before = image.Pixels();
    ASSERT_EQ(image.ReuseUncleared(-2, 5, 6, 8, 0, 0), 1);
    EXPECT_EQ(image.Pixels(), before);
    EXPECT_EQ(image.OffsetX(), -2);
    EXPECT_EQ(image.OffsetY(), 5);
    EXPECT_EQ(image.Width(), 6);
    for (std::size_t i = 0; i < image.SizeInBytes(); ++i)
        ASSERT_EQ(image.Pixels()[i], 0xAB) << i;
    ASSERT_EQ(image.Reuse(0, 0, 8, 6, 0, 0), 1);
    for (std::size_t i = 0; i < image.SizeInBytes(); ++i)
        ASSERT_EQ(image.Pixels()[i], 0) << i;

    // Reused uncleared while still as Init zeroed it, then written through a pixel address only.
    ASSERT_EQ(image.Init(0, 0, 8, 6), 1);
    ASSERT_EQ(image.ReuseUncleared(0, 0, 4, 4, 0, 0), 1);
    for (std::size_t i = 0; i < image.SizeInBytes(); ++i)
        ASSERT_EQ(image.Pixels()[i], 0) << i;
    image.PixelOffset(3, 3)[0] = 0xCD;
    ASSERT_EQ(image.Reuse(0, 0, 4, 4, 0, 0), 1);
    for (std::size_t i = 0; i < image.SizeInBytes(); ++i)
        ASSERT_EQ(image.Pixels()[i], 0) << i;

    ASSERT_EQ(image.ReuseUncleared(0, 0, 9, 6, 0, 0), 1);
    EXPECT_EQ(image.Capacity(), 9u * 6u * 12u);
    for (std::size_t i = 0; i < image.SizeInBytes(); ++i)
        ASSERT_EQ(image.Pixels()[i], 0) << i;
}

TEST(vxImageTest, InitFailuresLeaveTheImageEmpty)
{
    MessageCapture messages;
    vxImage image;
    EXPECT_EQ(image.Init(0, 0, 4, 4, 0, 0), 0);
    EXPECT_EQ(messages.Last(), "vxImage: unable to allocate pixelmap with zero bytes per pixel");

    vxImage big(3, 1);
    ASSERT_EQ(big.Init(1, 1, 8, 8), 1);
    // A size that cannot even be expressed in memory fails without trying.
    EXPECT_EQ(big.Init(0, 0, INT_MAX, INT_MAX, 4, 4), 0);
    EXPECT_EQ(messages.Last(), "vxImage: unable to allocate pixelmap: size 7.04e+13 Mb");
    EXPECT_FALSE(big.HasPixels());
    EXPECT_EQ(big.Width(), 0);
    EXPECT_EQ(big.OffsetX(), 0);

    EXPECT_EQ(big.Init(0, 0, -1, 4), 0);
    EXPECT_FALSE(big.HasPixels());
}

TEST(vxImageTest, AddressesInRawAndFrameCoordinates)
{
    vxImage image(2, 2);
    ASSERT_EQ(image.Init(10, 20, 5, 4), 1);
    unsigned char* base = image.Pixels();
    EXPECT_EQ(image.PixelRaw(2, 3) - base, (2 + 3 * 5) * 4);
    EXPECT_EQ(image.ScanlineRaw(3) - base, 3 * 5 * 4);
    EXPECT_EQ(image.PixelOffset(12, 23), image.PixelRaw(2, 3));
    EXPECT_EQ(image.ScanlineOffset(23) + 12 * 4, image.PixelRaw(2, 3));
}

TEST(vxImageTest, PixelConversionFollowsTheFormat)
{
    struct Case
    {
        int channels, bytes;
        bool isSigned;
        std::vector<uint8_t> pixel; // host order for 2- and 4-byte channels
        vxF4Col expected;
    };
    auto word = [](uint16_t v)
    {
        uint8_t b[2];
        std::memcpy(b, &v, 2);
        return std::vector<uint8_t>{b[0], b[1]};
    };
    auto floats = [](std::initializer_list<float> v)
    {
        std::vector<uint8_t> b(v.size() * 4);
        std::memcpy(b.data(), v.begin(), b.size());
        return b;
    };
    std::vector<Case> cases = {
        {1, 1, false, {255}, {1, 1, 1, 1}},
        {3, 1, false, {0, 51, 255}, {0, 0.2f, 1, 1}},
        {4, 1, false, {255, 0, 0, 51}, {1, 0, 0, 0.2f}},
        {1, 2, false, word(65535), {1, 1, 1, 1}},
        {1,
         2,
         true,
         word(0x8000),
         {-32768 * 1.5259022e-05f, -32768 * 1.5259022e-05f, -32768 * 1.5259022e-05f, 1}},
        {1,
         2,
         false,
         word(0x8000),
         {32768 * 1.5259022e-05f, 32768 * 1.5259022e-05f, 32768 * 1.5259022e-05f, 1}},
        {3, 4, false, floats({-2, 0.5f, 7}), {-2, 0.5f, 7, 1}},
        {4, 4, false, floats({1, 2, 3, 0.25f}), {1, 2, 3, 0.25f}},
        {2, 1, false, {255, 255}, {0, 0, 0, 1}},
    };
    for (Case const& c : cases)
    {
        vxImage image(c.channels, c.bytes);
        ASSERT_EQ(image.Init(0, 0, 1, 1, c.channels, c.bytes, c.isSigned), 1);
        std::memcpy(image.Pixels(), c.pixel.data(), c.pixel.size());
        SCOPED_TRACE(testing::Message() << c.channels << "x" << c.bytes << (c.isSigned ? " signed" : ""));
        vxF4Col const got = image.F4ColFromPixel(image.Pixels());
        EXPECT_FLOAT_EQ(got.r, c.expected.r);
        EXPECT_FLOAT_EQ(got.g, c.expected.g);
        EXPECT_FLOAT_EQ(got.b, c.expected.b);
        EXPECT_FLOAT_EQ(got.a, c.expected.a);
        vxFCol const rgb = image.FColFromPixel(image.Pixels());
        EXPECT_EQ(rgb, vxFCol(got.r, got.g, got.b));
    }
    vxImage half(1, 2);
    half.Init(0, 0, 1, 1, 1, 2, true);
    uint16_t const lowest = 0x8000;
    std::memcpy(half.Pixels(), &lowest, 2);
    EXPECT_NEAR(half.FColFromPixel(half.Pixels()).r, -0.5f, 1e-4f);
}

TEST(vxImageTest, SmoothLookupWeightsAroundAPixel)
{
    // Half a pixel below a pixel's index lands exactly on it.
    vxImage image = Impulse(5, 5, 2, 2);
    struct Case
    {
        double x, y;
        float expected;
    };
    Case const cases[] = {
        {1.5, 1.5, 0.25f},    {0.5, 1.5, 0.125f},  {2.5, 1.5, 0.125f},  {1.5, 0.5, 0.125f},
        {1.5, 2.5, 0.125f},   {0.5, 0.5, 0.0625f}, {2.5, 2.5, 0.0625f}, {-0.5, 1.5, 0.0f},
        {1.0, 1.5, 0.21875f}, // d = 0.5 and 1.5 along x: 0.4375 * 0.5
    };
    for (Case const& c : cases)
    {
        vxFCol const v = image.FColLookupSmooth(c.x, c.y, 0, 0);
        EXPECT_FLOAT_EQ(v.r, c.expected) << c.x << ", " << c.y;
        EXPECT_EQ(v.r, v.b);
    }
}

TEST(vxImageTest, SmoothLookupClampsOrWrapsAtTheBorder)
{
    vxImage corner = Impulse(4, 3, 0, 0);
    // Clamped: the pixel also stands in for its missing neighbours to the left and below.
    EXPECT_FLOAT_EQ(corner.FColLookupSmooth(-0.5, -0.5, 0, 0).r, 0.75f * 0.75f);
    // Wrapped: the missing neighbours come from the far side, which is empty.
    EXPECT_FLOAT_EQ(corner.FColLookupSmooth(-0.5, -0.5, 1, 1).r, 0.25f);
    EXPECT_FLOAT_EQ(corner.FColLookupSmooth(2.5, -0.5, 1, 1).r, 0.125f) << "column 3 wraps onto column 0";
    EXPECT_FLOAT_EQ(corner.FColLookupSmooth(-0.5, 1.5, 0, 1).r, 0.75f * 0.25f) << "row 3 wraps onto row 0";
    // Several image widths away still wraps onto the same pixel.
    EXPECT_FLOAT_EQ(corner.FColLookupSmooth(-0.5 + 4 * 1000, -0.5 - 3 * 1000, 1, 1).r, 0.25f);
    // Far outside without wrapping is the edge pixel, and no coordinate escapes the image.
    EXPECT_FLOAT_EQ(corner.FColLookupSmooth(-1e300, -1e300, 0, 0).r, 1.0f);
    float const far = corner.FColLookupSmooth(1e300, -1e300, 1, 1).r;
    EXPECT_TRUE(far >= 0.0f && far <= 1.0f) << far;
    vxFCol const nan = corner.FColLookupSmooth(std::numeric_limits<double>::quiet_NaN(), 0.0, 1, 0);
    EXPECT_EQ(nan.r, 0.0f);
}

TEST(vxImageTest, SmoothLookupOfAConstantIsTheConstant)
{
    vxImage image(4, 4);
    ASSERT_EQ(image.Init(0, 0, 3, 3), 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
        {
            float const v[4] = {0.5f, 2.0f, -1.0f, 0.75f};
            std::memcpy(image.PixelRaw(x, y), v, sizeof v);
        }
    for (double x : {-3.3, 0.0, 0.37, 1.9, 2.999})
    {
        vxF4Col const c = image.F4ColLookupSmooth(x, 0.61, 1, 0);
        EXPECT_NEAR(c.r, 0.5f, 1e-6f);
        EXPECT_NEAR(c.g, 2.0f, 1e-6f);
        EXPECT_NEAR(c.b, -1.0f, 1e-6f);
        EXPECT_NEAR(c.a, 0.75f, 1e-6f);
    }
    vxImage empty;
    EXPECT_EQ(empty.FColLookupSmooth(1, 1, 0, 0), vxFCol(0.0f));
}

TEST(vxImageTest, FillsAndRectanglesInFrameCoordinates)
{
    vxBImage image;
    ASSERT_EQ(image.Init(10, 100, 4, 3), 1);
    image.Fill(vxBCol(1, 2, 3));
    image.FillRectangleOffset(11, 101, 13, 102, vxBCol(9, 9, 9));
    // Reaching past the window is clipped to it.
    image.FillRectangleOffset(-1000, 102, 1000, 2000, vxBCol(7, 7, 7));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
        {
            vxBCol const expected = y == 2                           ? vxBCol(7, 7, 7)
                                    : (y == 1 && (x == 1 || x == 2)) ? vxBCol(9, 9, 9)
                                                                     : vxBCol(1, 2, 3);
            EXPECT_EQ(*image.BPixelRaw(x, y), expected) << x << ", " << y;
        }
    EXPECT_EQ(image.BPixelOffset(12, 101), image.BPixelRaw(2, 1));
    // Black clears just the rectangle, as any other colour fills it.
    image.FillRectangleOffset(12, 99, 20, 101, vxBCol(0, 0, 0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(*image.BPixelRaw(x, y) == vxBCol(0, 0, 0), y == 0 && x >= 2) << x << ", " << y;

    vxFloatMap map;
    ASSERT_EQ(map.Init(0, 0, 2, 2), 1);
    map.Fill(4.5f);
    map.FillRectangleOffset(1, 1, 2, 2, -1.0f);
    EXPECT_EQ(*map.FPixelRaw(0, 0), 4.5f);
    EXPECT_EQ(*map.FPixelRaw(1, 1), -1.0f);
    map.Fill(-0.0f);
    EXPECT_TRUE(std::signbit(*map.FPixelRaw(0, 0)));

    // A byte image re-initialised as something else is not filled with a colour of the wrong size.
    ASSERT_EQ(image.Init(0, 0, 2, 2, 4, 4), 1);
    image.Fill(vxBCol(255, 255, 255));
    EXPECT_EQ(image.Pixels()[0], 0);
}

// A fresh map is known to be zero, so a black fill of it does nothing; whatever was written since,
// through any address the map hands out, a black fill must clear again.
TEST(vxImageTest, BlackFillClearsWhatWasWrittenThroughAnyAddress)
{
    struct Case
    {
        char const* how;
        void (*write)(vxBImage& image);
    };
    Case const cases[] = {
        {"Pixels", [](vxBImage& image) { image.Pixels()[4] = 9; }},
        {"PixelRaw", [](vxBImage& image) { image.PixelRaw(1, 1)[0] = 9; }},
        {"ScanlineRaw", [](vxBImage& image) { image.ScanlineRaw(0)[2] = 9; }},
        {"PixelOffset", [](vxBImage& image) { image.PixelOffset(6, 6)[1] = 9; }},
        {"BScanlineOffset", [](vxBImage& image) { image.BScanlineOffset(5)[5] = vxBCol(9, 9, 9); }},
        {"moved",
         [](vxBImage& image)
         {
             vxBImage other;
             other.Init(4, 5, 3, 2);
             *other.BPixelRaw(0, 1) = vxBCol(9, 0, 0);
             image = std::move(other);
         }},
        {"kept",
         [](vxBImage& image)
         {
             image.BPixelRaw(2, 0)->green = 9;
             vxBImage moved(std::move(image));
             image = std::move(moved);
         }},
    };
    for (Case const& c : cases)
    {
        vxBImage image;
        ASSERT_EQ(image.Init(4, 5, 3, 2), 1);
        c.write(image);
        ASSERT_EQ(image.Width(), 3) << c.how;
        // Read without asking for writable pixels, which would itself count as a write.
        unsigned char const* const bytes = std::as_const(image).Pixels();
        EXPECT_TRUE(std::any_of(bytes, bytes + image.SizeInBytes(), [](unsigned char b) { return b != 0; }))
            << c.how;
        image.Fill(vxBCol(0, 0, 0));
        for (std::size_t i = 0; i < image.SizeInBytes(); ++i)
            EXPECT_EQ(bytes[i], 0) << c.how << ", byte " << i;
    }
}

TEST(vxImageTest, MeanColour)
{
    vxFImage image;
    EXPECT_EQ(image.MeanCol(), vxFCol(0.0f));
    ASSERT_EQ(image.Init(0, 0, 2, 2), 1);
    image.Fill(vxFCol(1, 2, 3));
    *image.FPixelRaw(1, 1) = vxFCol(5, -2, 7);
    EXPECT_EQ(image.MeanCol(), vxFCol(2, 1, 4));
}

// Maps of a megabyte and more have storage of their own: each is zeroed however the one before it was
// written, lives beside others without overlapping them, and goes whole, by a move or by the image.
TEST(vxImageTest, LargeMapsAreZeroedAndKeepToTheirStorage)
{
    struct Case
    {
        int w, h;
    } const cases[] = {{1024, 256 - 1}, {1024, 256}, {1023, 513}, {1025, 1025}, {2048, 1536}};
    for (Case const& c : cases)
    {
        vxFloatMap first;
        vxFloatMap second;
        for (int round = 0; round < 2; ++round)
        {
            ASSERT_EQ(first.Init(0, 0, c.w, c.h), 1);
            ASSERT_EQ(second.Init(0, 0, c.h, c.w), 1);
            for (vxFloatMap* map : {&first, &second})
            {
                unsigned char const* bytes = map->Pixels();
                ASSERT_TRUE(
                    std::all_of(bytes, bytes + map->SizeInBytes(), [](unsigned char b) { return b == 0; }))
                    << c.w << "x" << c.h << " round " << round;
            }
            first.Fill(1.0f);
            second.Fill(2.0f);
        }
        vxFloatMap taken(std::move(first));
        second = std::move(taken);
        ASSERT_EQ(second.Width(), c.w);
        EXPECT_EQ(*second.FPixelRaw(c.w - 1, c.h - 1), 1.0f);
        ASSERT_EQ(second.Reuse(0, 0, c.w, c.h / 2, 0, 0), 1);
        EXPECT_EQ(*second.FPixelRaw(c.w - 1, c.h / 2 - 1), 0.0f);
        second.Fill(3.0f);
        first.Cleanup();
    }
}

TEST(vxImageTest, MoveHandsOverThePixels)
{
    vxFloatMap a;
    ASSERT_EQ(a.Init(3, 4, 2, 2), 1);
    a.Fill(2.0f);
    vxImage b(std::move(a));
    EXPECT_FALSE(a.HasPixels());
    EXPECT_EQ(a.Width(), 0);
    ASSERT_TRUE(b.HasPixels());
    EXPECT_EQ(b.OffsetX(), 3);
    EXPECT_EQ(b.FColFromPixel(b.PixelRaw(1, 1)).g, 2.0f);
}

TEST(vxImageTest, ImageListsCarryTheirSettings)
{
    vxFImage f0, f1;
    vxFImageList none;
    EXPECT_EQ(none.count, 0);
    vxFImageList two(&f0, 1.5, &f1, 0.25);
    EXPECT_EQ(two.count, 2);
    EXPECT_EQ(two.images[1], &f1);
    EXPECT_EQ(two.exposure[0], 1.5);
    EXPECT_EQ(two.exposure[1], 0.25);
    EXPECT_EQ(vxFImageList(&f0, 3.0).count, 1);

    vxBImage b0, b1;
    vxBImageList one(&b0);
    EXPECT_EQ(one.count, 1);
    EXPECT_EQ(one.multiplier[0], 1.0);
    EXPECT_EQ(one.softClip[0], 0.0);
    EXPECT_EQ(one.contrast[0], 1.0);
    EXPECT_EQ(one.gamma[0], 2.2);
    vxBImageList pair(&b0, 1.0, &b1, 1.8);
    EXPECT_EQ(pair.count, 2);
    EXPECT_EQ(pair.images[1], &b1);
    EXPECT_EQ(pair.gamma[0], 1.0);
    EXPECT_EQ(pair.gamma[1], 1.8);
    EXPECT_EQ(pair.contrast[1], 1.0);
}
