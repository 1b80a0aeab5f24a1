/*
 * Draws with the GDI calls and checks the resulting pixels, mostly on a memory DC that Canvas
 * backs with a DIB section. The same pixel can be read in two ways: GetPixel counts rows from the
 * top and returns red in the low byte, while the raw words hold blue in the low byte and, for a
 * positive height, start with the bottom row. Windows are checked by letting them paint during
 * Pump and grabbing their image. Objects are released after the DC they are selected into, or
 * after another object has taken their place there.
 */
#include "emulation/win32/tests/win32TestSupport.h"

namespace
{

using win32test::Recorder;

class GdiTest : public win32test::UserTest
{
protected:
    // A memory DC drawing into a 32-bit DIB section, rows bottom-up when
    // `height` is positive.
    HDC Canvas(int width, int height, uint32_t** bits)
    {
        // Zeroed so that the image size and colour counts, which may be 0 for BI_RGB, need no
        // values.
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* raw = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
        EXPECT_NE(bitmap, nullptr);
        *bits = static_cast<uint32_t*>(raw);
        HDC const dc = CreateCompatibleDC(nullptr);
        // A new memory DC starts with a 1 by 1 monochrome bitmap; drawing reaches `bits` only once
        // the section is selected. DeleteDC later leaves the bitmap alive.
        SelectObject(dc, bitmap);
        return dc;
    }

    // Bitmap of the latest Canvas call. A second call overwrites the handle, so a test that still
    // needs the first one must copy it beforehand.
    HBITMAP bitmap = nullptr;
};

TEST_F(GdiTest, DibSectionsKeepThePlatformsRowOrder)
{
    uint32_t* bits = nullptr;
    HDC const dc = Canvas(4, 3, &bits);
    EXPECT_EQ(SetPixel(dc, 1, 0, RGB(10, 20, 30)), RGB(10, 20, 30));
    // Bottom-up: the top row is the last in memory.
    EXPECT_EQ(bits[2 * 4 + 1], 0x000A141Eu);
    bits[0] = 0x80FF0000;
    // Word 0 is the left pixel of the bottom row, y = 2. The top byte 0x80 does not show up in the
    // returned colour.
    EXPECT_EQ(GetPixel(dc, 0, 2), RGB(255, 0, 0));
    // x = 4 is one past the last column.
    EXPECT_EQ(GetPixel(dc, 4, 0), CLR_INVALID);

    BITMAP bm{};
    EXPECT_EQ(GetObjectA(bitmap, sizeof(bm), &bm), int(sizeof(bm)));
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmBits, bits);

    uint32_t* topDown = nullptr;
    HDC const other = Canvas(2, -2, &topDown);
    SetPixel(other, 1, 0, RGB(1, 2, 3));
    // A negative height stores the top row first, so (1, 0) is simply word 1.
    EXPECT_EQ(topDown[1], 0x00010203u);
    DeleteDC(dc);
    DeleteDC(other);

    // Sizes no memory can hold, and formats nobody here makes, are refused.
    BITMAPINFO huge{};
    // 2^20 by 2^20 pixels of 4 bytes are 2^42 bytes, which would wrap to 0 in 32-bit arithmetic
    // and look harmless.
    huge.bmiHeader =
        BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 1 << 20, 1 << 20, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // Starts non-null so the check below shows that a refused call clears the pointer.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &huge, DIB_RGB_COLORS, &none, nullptr, 0), nullptr);
    EXPECT_EQ(none, nullptr);
    huge.bmiHeader.biWidth = 4;
    huge.bmiHeader.biHeight = 4;
    // The size is now small, so the depth of 24 bits is the sole reason for the refusal.
    huge.bmiHeader.biBitCount = 24;
    EXPECT_EQ(CreateDIBSection(nullptr, &huge, DIB_RGB_COLORS, &none, nullptr, 0), nullptr);
}

TEST_F(GdiTest, FillRectFillsUpToButNotIncludingBottomAndRight)
{
    uint32_t* bits = nullptr;
    HDC const dc = Canvas(12, 12, &bits);
    HBRUSH const red = CreateSolidBrush(RGB(255, 0, 0));
    RECT const r{0, 0, 5, 10};
    EXPECT_EQ(FillRect(dc, &r, red), 1);
    // The rectangle covers x 0 to 4 and y 0 to 9, which makes (4, 9) its last pixel.
    EXPECT_EQ(GetPixel(dc, 4, 9), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 4, 10), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 5, 0), RGB(0, 0, 0));
    // A system colour index + 1 is a brush too.
    RECT const face{6, 0, 7, 1};
    // The 1 is added because colour index 0 would otherwise be the same as a null brush.
    FillRect(dc, &face, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    EXPECT_EQ(GetPixel(dc, 6, 0), GetSysColor(COLOR_BTNFACE));
    RECT const frame{0, 0, 12, 12};
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetPixel(dc, 11, 11), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 11), RGB(255, 255, 255));
    // The frame is one pixel wide, so the pixel diagonally inside the corner keeps its colour.
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 0, 0));
    EXPECT_TRUE(DeleteObject(red));
    // The handle died with the first call: deleting it again fails, and so does filling with it.
    EXPECT_FALSE(DeleteObject(red));
    EXPECT_EQ(FillRect(dc, &r, red), 0);
    DeleteDC(dc);
}

TEST_F(GdiTest, PatternsAndRasterOperations)
{
    uint32_t* bits = nullptr;
    HDC const dc = Canvas(16, 16, &bits);
    // Rows of a CreateBitmap image are padded to 16 bits, so eight pixels take one WORD.
    WORD const checker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    HBITMAP const pattern = CreateBitmap(8, 8, 1, 1, checker);
    HBRUSH const brush = CreatePatternBrush(pattern);
    // The brush keeps its own copy of the pattern, so the bitmap can go before the brush is used.
    DeleteObject(pattern);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    HGDIOBJ const old = SelectObject(dc, brush);
    EXPECT_EQ(old, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(PatBlt(dc, 0, 0, 16, 16, PATCOPY));
    // Bit 1 takes the background colour, bit 0 the text colour.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 0));
    // The pattern repeats every 8 pixels, so (8, 8) equals (0, 0).
    EXPECT_EQ(GetPixel(dc, 8, 8), RGB(255, 255, 255));
    // Inverting twice gives back what was there.
    std::vector<uint32_t> const before(bits, bits + 256);
    PatBlt(dc, 3, 3, 6, 6, PATINVERT);
    // Without this check an operation that did nothing would pass the comparison after the second
    // inversion.
    EXPECT_NE(std::vector<uint32_t>(bits, bits + 256), before);
    PatBlt(dc, 3, 3, 6, 6, PATINVERT);
    EXPECT_EQ(std::vector<uint32_t>(bits, bits + 256), before);
    PatBlt(dc, 0, 0, 2, 1, DSTINVERT);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
    SetLastError(0);
    // SRCCOPY needs a source, and PatBlt has none to offer.
    EXPECT_FALSE(PatBlt(dc, 0, 0, 1, 1, SRCCOPY));
    // A brush must not be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(brush);
    DeleteDC(dc);
}

TEST_F(GdiTest, BlitsCopyAndCombine)
{
    uint32_t* to = nullptr;
    uint32_t* from = nullptr;
    HDC const dst = Canvas(4, 4, &to);
    HBITMAP const dstBitmap = bitmap;
    HDC const src = Canvas(4, 4, &from);
    for (int i = 0; i < 16; ++i)
    {
        // Every pixel carries its own index, so a wrong offset shows up, and a set top byte, so
        // lost alpha does too.
        from[i] = 0x80000000u | uint32_t(i);
    }
    EXPECT_TRUE(BitBlt(dst, 1, 1, 2, 2, src, 0, 2, SRCCOPY));
    // The copy keeps the alpha the source had.
    EXPECT_EQ(to[2 * 4 + 1], from[1 * 4 + 0]);
    EXPECT_EQ(to[1 * 4 + 2], from[0 * 4 + 1]);
    EXPECT_EQ(to[0], 0u);
    BitBlt(dst, 1, 1, 2, 2, src, 0, 2, SRCINVERT);
    // The target already held these pixels, and XOR with equal values gives 0, the top byte
    // included.
    EXPECT_EQ(to[2 * 4 + 1], 0u);
    // A blit within one surface reads before it writes.
    BitBlt(src, 1, 0, 3, 1, src, 0, 0, SRCCOPY);
    EXPECT_EQ(from[4 * 3 + 1], 0x80000000u | 12);
    // Words 12 to 14 move one place right. Copying in place from left to right would smear 12
    // along the row and leave 12 here, not 14.
    EXPECT_EQ(from[4 * 3 + 3], 0x80000000u | 14);
    DeleteDC(src);
    DeleteDC(dst);
    DeleteObject(dstBitmap);
}

TEST_F(GdiTest, AlphaBlendTakesPremultipliedSources)
{
    uint32_t* to = nullptr;
    uint32_t* from = nullptr;
    HDC const dst = Canvas(2, 1, &to);
    HDC const src = Canvas(2, 1, &from);
    to[0] = to[1] = 0x00FFFFFF;
    from[0] = 0x80402000;
    from[1] = 0x00000000;
    // A constant alpha of 255 leaves the per-pixel alpha as the only factor.
    BLENDFUNCTION const blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_TRUE(AlphaBlend(dst, 0, 0, 2, 1, src, 0, 0, 2, 1, blend));
    // Each channel, alpha too: S + D * (255 - Sa) / 255.
    EXPECT_EQ(to[0], 0x80BF9F7Fu);
    EXPECT_EQ(to[1], 0x00FFFFFFu);
    // A source rectangle past the source's edge is refused.
    SetLastError(0);
    // Starting at x = 1 with width 2 would end at 3, while the source is 2 wide.
    EXPECT_FALSE(AlphaBlend(dst, 0, 0, 2, 1, src, 1, 0, 2, 1, blend));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    DeleteDC(src);
    DeleteDC(dst);
}

TEST_F(GdiTest, LinesLeaveOutTheirLastPointAndAlternate)
{
    uint32_t* bits = nullptr;
    HDC const dc = Canvas(10, 3, &bits);
    HPEN const white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    SelectObject(dc, white);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 5, 0);
    EXPECT_EQ(GetPixel(dc, 4, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 5, 0), RGB(0, 0, 0));
    LOGBRUSH const logBrush{BS_SOLID, RGB(255, 255, 255), 0};
    HPEN const alternate = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &logBrush, 0, nullptr);
    ASSERT_NE(alternate, nullptr);
    SelectObject(dc, alternate);
    MoveToEx(dc, 0, 2, nullptr);
    LineTo(dc, 6, 2);
    std::vector<COLORREF> row;
    for (int x = 0; x < 7; ++x)
    {
        row.push_back(GetPixel(dc, x, 2));
    }
    COLORREF const w = RGB(255, 255, 255);
    // Pixels 0, 2 and 4 are lit. Pixel 6 would be next in the pattern, but it is the end point and
    // is left out.
    EXPECT_EQ(row, (std::vector<COLORREF>{w, 0, w, 0, w, 0, 0}));
    // PS_ALTERNATE applies to cosmetic pens only.
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_ALTERNATE, 1, &logBrush, 0, nullptr), nullptr);
    DeleteDC(dc);
    DeleteObject(white);
    DeleteObject(alternate);
}

TEST_F(GdiTest, ClipsAndSavedStatesNest)
{
    uint32_t* bits = nullptr;
    HDC const dc = Canvas(8, 8, &bits);
    HBRUSH const white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    int const level = SaveDC(dc);
    EXPECT_EQ(level, 1);
    // The clip keeps x and y from 2 to 3, since right and bottom are exclusive.
    EXPECT_EQ(IntersectClipRect(dc, 2, 2, 4, 4), SIMPLEREGION);
    RECT all{0, 0, 8, 8};
    FillRect(dc, &all, white);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 255, 255));
    // Outside the clip there is nothing to read.
    EXPECT_EQ(GetPixel(dc, 1, 2), CLR_INVALID);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 4);
    // -1 restores the most recent save and removes it, so level 1 no longer exists for the next
    // call.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_FALSE(RestoreDC(dc, 1));
    // Readable again and still black, which shows that the clip held back the fill and not just
    // the reading.
    EXPECT_EQ(GetPixel(dc, 1, 2), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 4, 3), RGB(0, 0, 0));
    FillRect(dc, &all, white);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    // A deleted DC is refused by later calls, each with its own failure value.
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_EQ(SelectObject(dc, white), nullptr);
}

TEST_F(GdiTest, ClassicEdgesAndTheFocusFrame)
{
    uint32_t* bits = nullptr;
    HDC const dc = Canvas(10, 10, &bits);
    RECT r{0, 0, 10, 10};
    EXPECT_TRUE(DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST));
    EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_3DLIGHT));
    // Where the light and dark sides meet at a corner, the right and bottom colour wins.
    EXPECT_EQ(GetPixel(dc, 9, 0), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(GetPixel(dc, 0, 9), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(GetPixel(dc, 1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, 8, 8), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(dc, 5, 5), GetSysColor(COLOR_BTNFACE));
    // BF_ADJUST shrinks the rectangle by the two-pixel edge on each side: 0 becomes 2 and 10
    // becomes 8.
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 8);

    RECT focus{1, 1, 6, 4};
    std::vector<uint32_t> const before(bits, bits + 100);
    EXPECT_TRUE(DrawFocusRect(dc, &focus));
    // The frame inverts every other pixel, so 1 and 3 flip while 2 stays; drawing it a second time
    // undoes it.
    EXPECT_EQ(GetPixel(dc, 1, 1), GetSysColor(COLOR_BTNHIGHLIGHT) ^ 0xFFFFFF);
    EXPECT_EQ(GetPixel(dc, 2, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, 3, 1), GetSysColor(COLOR_BTNHIGHLIGHT) ^ 0xFFFFFF);
    DrawFocusRect(dc, &focus);
    EXPECT_EQ(std::vector<uint32_t>(bits, bits + 100), before);
    DeleteDC(dc);
}

TEST_F(GdiTest, WindowsPaintIntoTheirTopLevelsPixels)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = win32test::RecordingProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "Painted";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND const top = CreateWindowExA(0, "Painted", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr,
                                     nullptr, nullptr);
    // The child is 50 wide at x = 10 in a parent of 40, so its last 20 columns lie outside.
    HWND const child = CreateWindowExA(0, "Painted", "", WS_CHILD | WS_VISIBLE, 10, 5, 50, 10, top, nullptr,
                                       nullptr, nullptr);
    Recorder::Get().handlers[WM_PAINT] = [child](HWND window, WPARAM, LPARAM, LRESULT&)
    {
        if (window != child)
        {
            // Leaves the parent's WM_PAINT to the normal handling, so it keeps its background
            // colour.
            return false;
        }
        PAINTSTRUCT ps;
        HDC const dc = BeginPaint(window, &ps);
        // Larger than the child on purpose, so that the clipping and not the rectangle limits the
        // fill.
        RECT const all{0, 0, 100, 100};
        HBRUSH const black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        FillRect(dc, &all, black);
        EndPaint(window, &ps);
        return true;
    };
    Pump();
    EmuImage const image = emuGrabWindow(top);
    ASSERT_EQ(image.width, 40);
    ASSERT_EQ(image.height, 30);
    EXPECT_EQ(image.At(0, 0), 0x00D4D0C8u);
    EXPECT_EQ(image.At(10, 5), 0u);
    // The child cannot paint beyond its parent's client area or its own.
    EXPECT_EQ(image.At(39, 10), 0u);
    EXPECT_EQ(image.At(9, 5), 0x00D4D0C8u);
    // The child covers y 5 to 14, so row 15 belongs to the parent again.
    EXPECT_EQ(image.At(10, 15), 0x00D4D0C8u);
    EmuImage const inner = emuGrabWindow(child);
    // Grabbing the child gives its full width, not the 30 columns visible in the parent.
    EXPECT_EQ(inner.width, 50);
    EXPECT_EQ(inner.At(0, 0), 0u);
    // No update region may remain after painting, or the window would be asked to paint again.
    EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
}

TEST_F(GdiTest, TextHasFixedMetrics)
{
    uint32_t* bits = nullptr;
    HDC const dc = Canvas(60, 20, &bits);
    SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, "abcd", 4, &size));
    // Each character is 6 wide, so four take 24; the bold font uses 7, which gives 28 below.
    EXPECT_EQ(size.cx, 24);
    EXPECT_EQ(size.cy, 13);
    LOGFONTA bold{};
    bold.lfHeight = 13;
    bold.lfWeight = FW_BOLD;
    HFONT const font = CreateFontIndirectA(&bold);
    HGDIOBJ const old = SelectObject(dc, font);
    GetTextExtentPoint32A(dc, "abcd", 4, &size);
    EXPECT_EQ(size.cx, 28);
    SelectObject(dc, old);

    RECT calc{0, 0, 0, 0};
    EXPECT_EQ(DrawTextA(dc, "Save && &Quit", -1, &calc, DT_CALCRECT | DT_SINGLELINE), 13);
    // "&&" prints one ampersand and the single "&" prints nothing, leaving the 11 characters of
    // "Save & Quit".
    EXPECT_EQ(calc.right, 11 * 6);
    RECT lines{0, 0, 100, 0};
    // The return value is the height, 2 * 13 = 26, and the width is that of the longest line, 3 *
    // 6 = 18.
    EXPECT_EQ(DrawTextA(dc, "one\ntwo", -1, &lines, DT_CALCRECT), 26);
    EXPECT_EQ(lines.right, 18);

    // Characters are ink boxes in the text colour; the mnemonic is underlined.
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    RECT box{0, 0, 60, 20};
    DrawTextA(dc, "&ab", -1, &box, DT_SINGLELINE | DT_LEFT | DT_TOP);
    EXPECT_EQ(GetPixel(dc, 1, 5), RGB(255, 255, 255));
    // Column 0 is the gap beside the ink box; at y = 11 the underline fills it, but stops before
    // the second character at x = 6.
    EXPECT_EQ(GetPixel(dc, 0, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 0, 11), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 6, 11), RGB(0, 0, 0));
    DeleteDC(dc);
    DeleteObject(font);
}

} // namespace
