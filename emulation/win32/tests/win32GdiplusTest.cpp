/*
 * Checks GDI+ flat calls against bitmaps with known pixel values, so that results can be compared
 * by number. The fixture starts GDI+ after the base set-up and shuts it down before the base
 * tear-down. One test takes a bitmap over the caller's array through lock, flip, turn, export and
 * disposal. The other draws a short string and reads pixels back through a lock.
 */
#include "emulation/win32/tests/win32TestSupport.h"

#include <gdiplus.h>

namespace
{

class GdiplusTest : public win32test::UserTest
{
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override
    {
        Gdiplus::GdiplusShutdown(token);
        UserTest::TearDown();
    }
    ULONG_PTR token = 0;
};

TEST_F(GdiplusTest, BitmapsOnTheCallersMemoryLockFlipAndExport)
{
    // Two wide and three high with no padding, so a row is 2 * 4 = 8 bytes and the rows hold 1 2,
    // 3 4 and 5 6.
    uint32_t pixels[2 * 3] = {1, 2, 3, 4, 5, 6};
    Gdiplus::GpBitmap* bitmap = nullptr;
    ASSERT_EQ(
        GdipCreateBitmapFromScan0(2, 3, 8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels), &bitmap),
        Gdiplus::Ok);
    Gdiplus::BitmapData data{};
    Gdiplus::Rect const row{0, 1, 2, 1};
    ASSERT_EQ(GdipBitmapLockBits(bitmap, &row, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
                                 PixelFormat32bppARGB, &data),
              Gdiplus::Ok);
    // The lock copies nothing: row 1 starts at element 1 * 2 + 0 = 2 of the caller's own array.
    EXPECT_EQ(data.Scan0, &pixels[2]);
    EXPECT_EQ(data.Stride, 8);
    // A second lock is refused until the first one is undone.
    EXPECT_EQ(GdipBitmapLockBits(bitmap, nullptr, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data),
              Gdiplus::WrongState);
    EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), Gdiplus::Ok);

    // Flipping the rows top to bottom works in the caller's memory.
    ASSERT_EQ(GdipImageRotateFlip(reinterpret_cast<Gdiplus::GpImage*>(bitmap), Gdiplus::RotateNoneFlipY),
              Gdiplus::Ok);
    EXPECT_EQ(pixels[0], 5u);
    EXPECT_EQ(pixels[5], 2u);
    ASSERT_EQ(GdipImageRotateFlip(reinterpret_cast<Gdiplus::GpImage*>(bitmap), Gdiplus::Rotate90FlipNone),
              Gdiplus::Ok);
    UINT width = 0;
    GdipGetImageWidth(reinterpret_cast<Gdiplus::GpImage*>(bitmap), &width);
    // A quarter turn swaps the sides, so 2 by 3 becomes 3 by 2, with the rows 1 3 5 and 2 4 6.
    EXPECT_EQ(width, 3u);

    HBITMAP exported = nullptr;
    ASSERT_EQ(GdipCreateHBITMAPFromBitmap(bitmap, &exported, 0), Gdiplus::Ok);
    // The export reports its pixel address in bmBits. The bottom row 2 4 6 comes first there, so
    // index 3 is the start of the top row.
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(exported, sizeof(bm), &bm), int(sizeof(bm)));
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    // Turned clockwise, the old bottom-left pixel is now the top-left one;
    // the export's rows run bottom-up.
    EXPECT_EQ(static_cast<uint32_t*>(bm.bmBits)[3], 1u);
    EXPECT_EQ(GdipDisposeImage(reinterpret_cast<Gdiplus::GpImage*>(bitmap)), Gdiplus::Ok);
    // A disposed image is recognised and refused, both for a second disposal and for a query.
    EXPECT_EQ(GdipDisposeImage(reinterpret_cast<Gdiplus::GpImage*>(bitmap)), Gdiplus::InvalidParameter);
    EXPECT_EQ(GdipGetImageWidth(reinterpret_cast<Gdiplus::GpImage*>(bitmap), &width),
              Gdiplus::InvalidParameter);
    DeleteObject(exported);
}

TEST_F(GdiplusTest, StringsUseTheBuiltInFont)
{
    Gdiplus::GpBitmap* bitmap = nullptr;
    // With no memory given the bitmap keeps its own pixels, which the checks below expect to start
    // at 0.
    ASSERT_EQ(GdipCreateBitmapFromScan0(40, 20, 0, PixelFormat32bppARGB, nullptr, &bitmap), Gdiplus::Ok);
    Gdiplus::GpImage* image = reinterpret_cast<Gdiplus::GpImage*>(bitmap);
    Gdiplus::GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(image, &graphics), Gdiplus::Ok);
    Gdiplus::GpFontFamily* family = nullptr;
    ASSERT_EQ(GdipCreateFontFamilyFromName(L"Tahoma", nullptr, &family), Gdiplus::Ok);
    Gdiplus::GpFont* font = nullptr;
    ASSERT_EQ(GdipCreateFont(family, 13, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel, &font), Gdiplus::Ok);
    Gdiplus::GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(0xFF112233, &brush);
    Gdiplus::GpStringFormat* format = nullptr;
    GdipCreateStringFormat(0, 0, &format);
    GdipSetStringFormatAlign(format, Gdiplus::StringAlignmentCenter);
    Gdiplus::RectF const box{0, 0, 40, 20};
    ASSERT_EQ(
        GdipDrawString(graphics, L"ab", -1, font, &box, format, reinterpret_cast<Gdiplus::GpBrush*>(brush)),
        Gdiplus::Ok);
    Gdiplus::BitmapData data{};
    ASSERT_EQ(GdipBitmapLockBits(bitmap, nullptr, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data),
              Gdiplus::Ok);
    // Stride counts bytes, so it is divided by 4 to step through 32-bit pixels.
    auto pixel = [&](int x, int y) { return static_cast<uint32_t*>(data.Scan0)[y * data.Stride / 4 + x]; };
    // Two cells of six pixels, centred in forty: the first ink starts at 15.
    EXPECT_EQ(pixel(15, 5), 0xFF112233u);
    // The first cell begins at (40 - 12) / 2 = 14 and its left column stays blank. The second
    // begins at 20 in the same way, so its ink starts at 21.
    EXPECT_EQ(pixel(14, 5), 0u);
    EXPECT_EQ(pixel(20, 5), 0u);
    EXPECT_EQ(pixel(21, 5), 0xFF112233u);
    GdipBitmapUnlockBits(bitmap, &data);
    GdipDeleteStringFormat(format);
    GdipDeleteBrush(reinterpret_cast<Gdiplus::GpBrush*>(brush));
    GdipDeleteFont(font);
    GdipDeleteFontFamily(family);
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(image);
}

} // namespace
