/*
 * Paints a 2 by 1 bitmap through a canvas in a real window of the emulated desktop and checks the
 * grabbed pixels. The canvas is ten times the bitmap's size in each direction, so each source
 * pixel must cover a 10 by 10 square: opaque red on the left, the button face showing through on
 * the right.
 */
#include "Brummock/platform/windows/BRWinBitmapCanvasImp.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRBitmapCanvas.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace Brumm;

TEST(BRWinBitmapCanvas, AnUntransformedBitmapFillsThePaneBlendedOverTheFace)
{
    BrummWinTest::ResetWindowing();
    auto window = std::make_unique<BRWindow>(nullptr, kBRDocumentWindow, 1 | 8, BRRect{100, 100, 300, 400},
                                             "c", nullptr);
    window->Create();
    ShowWindow(static_cast<HWND>(window->GetNativeWindow()), SW_SHOW);
    {
        // Top 5, left 5, bottom 15, right 25: 20 wide and 10 high. The enclosing block destroys
        // the canvas before the window it refers to.
        BRBitmapCanvas canvas(BRRect{5, 5, 15, 25}, *window);
        canvas.Show();
        ASSERT_NE(dynamic_cast<details::BRWinBitmapCanvasImp*>(canvas.GetImplementation()), nullptr);
        BRBitmap bitmap(2, 1, 0);
        bitmap.SetPixel(0, 0, BRColour{255, 0, 0, 255});
        bitmap.SetPixel(1, 0, BRColour{0, 0, 0, 0});
        canvas.SetBitmap(&bitmap);
        HWND const native = static_cast<HWND>(canvas.GetNativeControl());
        InvalidateRect(native, nullptr, TRUE);
        // Paints at once instead of waiting for the message loop, so the grab below sees the new
        // bitmap.
        UpdateWindow(native);
        EmuImage const grab = emuGrabWindow(native);
        ASSERT_EQ(grab.width, 20);
        ASSERT_EQ(grab.height, 10);
        COLORREF const face = GetSysColor(COLOR_BTNFACE);
        // A COLORREF keeps red in its lowest byte, while the grab is compared as 0xRRGGBB, so the
        // channels are reassembled.
        std::uint32_t const facePixel = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
        EXPECT_EQ(grab.At(0, 0) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(grab.At(9, 9) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(grab.At(10, 0) & 0xFFFFFF, facePixel) << "a clear pixel shows the face";
        EXPECT_EQ(grab.At(19, 9) & 0xFFFFFF, facePixel);
        // The bitmap is declared after the canvas and so is destroyed first; it is taken off the
        // canvas before that.
        canvas.SetBitmap(nullptr);
    }
    window.reset();
    emuResetHooks();
}

} // namespace
