/*
 * Checks how framework cursors turn into Win32 cursors: by type from the system set, or built from
 * an image. The tests set a cursor through the cursor manager singleton and ask GetCursor what now
 * shows, or take a handle apart with GetIconInfo and read its bitmaps through GDI. The shown
 * cursor outlives a single check, so a test sets a known one before it looks for a change.
 */
#include "Brummock/platform/windows/BRWinCursorImps.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRCursor.h"
#include "Brummock/framework/BRCursorManager.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace Brumm;
using namespace Brumm::details;

class BRWinCursors : public testing::Test
{
protected:
    void SetUp() override { BrummWinTest::ResetWindowing(); }
    void TearDown() override { emuResetHooks(); }

    static BRCursorManager& Manager() { return *BRSingleton<BRCursorManager>::GetInstance(); }
    // GetNativeCursor gives a pointer to the handle, not the handle itself, and null when the
    // cursor has none; both cases end as a plain HCURSOR here.
    static HCURSOR Handle(BRCursor const& cursor)
    {
        auto const* holder = static_cast<HCURSOR const*>(cursor.GetNativeCursor());
        return holder ? *holder : nullptr;
    }
    // A cursor bitmap's pixel as GDI reads it.
    static COLORREF At(HBITMAP bitmap, int x, int y)
    {
        HDC const dc = CreateCompatibleDC(nullptr);
        HGDIOBJ const old = SelectObject(dc, bitmap);
        COLORREF const colour = GetPixel(dc, x, y);
        // The bitmap has to leave the context before the context is deleted, or the caller could
        // not delete the bitmap afterwards.
        SelectObject(dc, old);
        DeleteDC(dc);
        return colour;
    }
};

TEST_F(BRWinCursors, EachTypeShowsItsSystemCursorOrNothing)
{
    struct Case
    {
        BRCursorType type;
        LPCSTR system;
    };
    // A null system entry means that the type must be refused; the bare 42 is expected to behave
    // like the named types that have no system cursor.
    Case const cases[] = {
        {kBRArrowCursor, IDC_ARROW},
        {kBRTextCursor, IDC_IBEAM},
        {kBRCrosshairCursor, IDC_CROSS},
        {kBRResizeUpDownCursor, IDC_SIZENS},
        {kBRResizeLeftRightCursor, IDC_SIZEWE},
        {kBRResizeDiagonalLeftToRightCursor, IDC_SIZENWSE},
        {kBRResizeDiagonalRightToLeftCursor, IDC_SIZENESW},
        {kBRBusyCursor, IDC_WAIT},
        {kBRPointingHandCursor, IDC_HAND},
        {kBROpenHandCursor, nullptr},
        {kBRClosedHandCursor, nullptr},
        {kBRNoCursor, nullptr},
        {kBRCustomCursor, nullptr},
        {42, nullptr},
    };
    // None of the cases uses IDC_NO, so finding it still in place proves that a refused type left
    // the cursor alone.
    HCURSOR const before = LoadCursorA(nullptr, IDC_NO);
    for (Case const& c : cases)
    {
        SetCursor(before);
        BRCursor cursor(c.type);
        EXPECT_EQ(Manager().SetCursor(cursor), c.system ? 1 : 0) << c.type;
        EXPECT_EQ(GetCursor(), c.system ? LoadCursorA(nullptr, c.system) : before) << c.type;
    }
    auto* imp = dynamic_cast<BRWinCursorManagerImp*>(Manager().GetImplementation());
    ASSERT_NE(imp, nullptr);
    EXPECT_FALSE(imp->SetSystemCursor(kBRCustomCursor));
}

TEST_F(BRWinCursors, ACustomCursorShowsItsOpaquePixelsOnly)
{
    BRBitmap image(2, 1, 0);
    image.SetPixel(0, 0, BRColour{255, 0, 0, 255});
    // Green with an alpha of 0: the mask has to hide this pixel, whatever its colour.
    image.SetPixel(1, 0, BRColour{0, 255, 0, 0});
    BRCursor cursor;
    ASSERT_EQ(cursor.CreateFromImage(image, BRPoint(1, 0)), 1);
    HCURSOR const handle = Handle(cursor);
    ASSERT_NE(handle, nullptr);

    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(handle, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 1u);
    EXPECT_EQ(info.yHotspot, 0u);
    EXPECT_EQ(At(info.hbmMask, 0, 0), RGB(0, 0, 0)) << "opaque: the image shows";
    EXPECT_EQ(At(info.hbmMask, 1, 0), RGB(255, 255, 255)) << "transparent: the screen shows";
    EXPECT_EQ(At(info.hbmColor, 0, 0), RGB(255, 0, 0));
    // GetIconInfo makes new bitmaps on each call, and the caller has to delete both.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);

    SetCursor(nullptr);
    EXPECT_EQ(Manager().SetCursor(cursor), 1);
    EXPECT_EQ(GetCursor(), handle);
}

TEST_F(BRWinCursors, CopiesShareOneHandleThatGoesWithTheLast)
{
    BRBitmap image(1, 1, 0);
    image.SetPixel(0, 0, BRColour{0, 0, 255, 255});
    ICONINFO info{};
    HCURSOR handle = nullptr;
    {
        auto original = std::make_unique<BRCursor>();
        ASSERT_EQ(original->CreateFromImage(image, BRPoint(0, 0)), 1);
        handle = Handle(*original);
        BRCursor copy(*original);
        BRCursor assigned;
        assigned = copy;
        EXPECT_EQ(Handle(copy), handle);
        EXPECT_EQ(Handle(assigned), handle);
        // The handle was made by the original, so this shows that it belongs to the holders
        // together and not to its maker.
        original.reset();
        ASSERT_TRUE(GetIconInfo(handle, &info)) << "the copies still hold it";
        DeleteObject(info.hbmMask);
        DeleteObject(info.hbmColor);

        // A new image replaces this cursor's handle only.
        ASSERT_EQ(assigned.CreateFromImage(image, BRPoint(0, 0)), 1);
        EXPECT_NE(Handle(assigned), handle);
        EXPECT_EQ(Handle(copy), handle);
    }
    // By now assigned has a handle of its own, so copy was the last holder and its end destroyed
    // the shared one.
    EXPECT_FALSE(GetIconInfo(handle, &info));
}

TEST_F(BRWinCursors, AnEmptyImageMakesNoCursor)
{
    BRBitmap empty;
    BRCursor cursor;
    EXPECT_EQ(cursor.CreateFromImage(empty, BRPoint(0, 0)), 0);
    EXPECT_EQ(cursor.GetNativeCursor(), nullptr);
    // With no cursor showing, a null result below means that the refused cursor set nothing.
    SetCursor(nullptr);
    EXPECT_EQ(Manager().SetCursor(cursor), 0);
    EXPECT_EQ(GetCursor(), nullptr);
}

} // namespace
