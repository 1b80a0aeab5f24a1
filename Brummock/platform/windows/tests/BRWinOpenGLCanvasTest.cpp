/*
 * Checks the OpenGL canvas on Windows: its native window, the binding of a context, painting, the
 * focus frame and textures. The fixture shows a window with a 100 by 50 canvas, but binding the
 * context is left to Attach, which the drawing tests call first and skip themselves if it fails.
 * Drawing goes through HandleDraw and SwapBuffers or through WM_PAINT, and is judged by a draw
 * counter, by pixels grabbed from the native window or by texels read back from OpenGL.
 */
#include "Brummock/platform/windows/BRWinOpenGLCanvasImp.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRBitmapOpenGLTexture.h"
#include "Brummock/framework/BROpenGLCanvas.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace Brumm;
using namespace Brumm::details;

// Clears to a dark blue and counts its draws.
class BlueCanvas : public BROpenGLCanvas
{
public:
    BlueCanvas(BRRect const& bounds, BRWindow& window) : BROpenGLCanvas(bounds, {0}, window) {}
    void Draw() override
    {
        ++draws;
        glClearColor(0, 0, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    int draws = 0;
};

class BRWinOpenGL : public testing::Test
{
protected:
    void SetUp() override
    {
        BrummWinTest::ResetWindowing();
        window = std::make_unique<BRWindow>(nullptr, kBRDocumentWindow, 1 | 8, BRRect{100, 100, 300, 400},
                                            "gl", nullptr);
        window->Create();
        ShowWindow(static_cast<HWND>(window->GetNativeWindow()), SW_SHOW);
        // The order is top, left, bottom, right: 120 - 20 gives the width of 100 and 60 - 10 the
        // height of 50.
        canvas = std::make_unique<BlueCanvas>(BRRect{10, 20, 60, 120}, *window);
        canvas->Show();
    }
    void TearDown() override
    {
        // The canvas goes before the window that holds it.
        canvas.reset();
        window.reset();
        emuResetHooks();
    }

    HWND Native() const { return static_cast<HWND>(canvas->GetNativeControl()); }
    BRWinOpenGLContextImp* Context() const
    {
        return dynamic_cast<BRWinOpenGLContextImp*>(canvas->GetContext()->GetImplementation());
    }
    // The canvas's context bound to its own window, or a skip on a machine without Mesa.
    bool Attach()
    {
        if (!canvas->GetContext()->Attach(*canvas))
            return false;
        return Context()->GetNativeContext() != nullptr;
    }

    std::unique_ptr<BRWindow> window;
    std::unique_ptr<BlueCanvas> canvas;
};

TEST_F(BRWinOpenGL, TheCanvasHasAWindowOfItsOwnClassAndAContextThatCannotBindToAWindow)
{
    ASSERT_NE(Native(), nullptr);
    char name[64] = {};
    GetClassNameA(Native(), name, sizeof(name));
    EXPECT_STREQ(name, "BR_openGLCanvas");
    RECT client{};
    GetClientRect(Native(), &client);
    EXPECT_EQ(client.right, 100);
    EXPECT_EQ(client.bottom, 50);
    ASSERT_NE(Context(), nullptr);
    // The framework window is not a canvas, so the attempt is refused, no native context comes
    // into being, and MakeCurrent has nothing to select.
    EXPECT_EQ(canvas->GetContext()->Attach(*window), 0);
    EXPECT_EQ(Context()->GetNativeContext(), nullptr);
    EXPECT_EQ(canvas->MakeCurrent(), 0);
}

TEST_F(BRWinOpenGL, OneWindowTakesOnePixelFormat)
{
    if (!Attach())
        GTEST_SKIP() << "no off-screen OpenGL here";
    // Windows lets the pixel format of a window be set once, and the canvas's own context has
    // already used that chance.
    BROpenGLContext second;
    EXPECT_EQ(second.Attach(*canvas), 0);
    EXPECT_EQ(dynamic_cast<BRWinOpenGLContextImp*>(second.GetImplementation())->GetNativeContext(), nullptr);
}

TEST_F(BRWinOpenGL, EraseIsRefusedAndPaintingDrawsOnlyWithAnUpdate)
{
    if (!Attach())
        GTEST_SKIP() << "no off-screen OpenGL here";
    LRESULT const erased = SendMessageA(Native(), WM_ERASEBKGND, 0, 0);
    // A nonzero answer tells Windows that the background is dealt with, so it does not paint over
    // the OpenGL picture.
    EXPECT_EQ(erased, 1);
    // With the update region emptied, the WM_PAINT sent by hand has nothing to paint and must not
    // call Draw.
    ValidateRect(Native(), nullptr);
    SendMessageA(Native(), WM_PAINT, 0, 0);
    EXPECT_EQ(canvas->draws, 0);
    InvalidateRect(Native(), nullptr, FALSE);
    // UpdateWindow sends WM_PAINT directly, so the count can be checked without pumping messages.
    // The region must be empty afterwards, or Windows would go on asking for a repaint.
    UpdateWindow(Native());
    EXPECT_EQ(canvas->draws, 1);
    EXPECT_EQ(GetUpdateRect(Native(), nullptr, FALSE), FALSE);
}

TEST_F(BRWinOpenGL, TheFocusFrameReadsBackFromTheWindowGrab)
{
    if (!Attach())
        GTEST_SKIP() << "no off-screen OpenGL here";
    // Rows of the grab run top-down; this takes OpenGL's y, counted from the bottom.
    auto rgb = [this](int x, int glY)
    {
        EmuImage const grab = emuGrabWindow(Native());
        // OpenGL's row 0 is row 49 of the grab. A grab of the wrong size gives 0xDEAD, which
        // equals none of the expected colours. The mask drops the top byte, so the clear colour's
        // blue of 0.5 reads as 0x000080.
        return grab.width == 100 && grab.height == 50 ? grab.At(x, 49 - glY) & 0xFFFFFF : 0xDEADu;
    };
    // Accepting the focus is not having it, so this first picture must be plain blue.
    canvas->SetAcceptsFocus(1);
    canvas->HandleDraw();
    canvas->SwapBuffers();
    EXPECT_EQ(rgb(98, 25), 0x000080u) << "no frame without the focus";

    canvas->SetKeyboardFocus();
    ASSERT_TRUE(canvas->AreYouFocussed());
    canvas->HandleDraw();
    canvas->SwapBuffers();
    struct Expected
    {
        int x, y;
        std::uint32_t colour;
        char const* what;
    };
    std::uint32_t const white = 0xFFFFFF, black = 0, blue = 0x000080;
    // The outermost pixels stay blue, and white lines lie inside with black beside them. The
    // dashes are out of step between the edges: x 4 is white at the bottom but a gap at the top.
    Expected const table[] = {
        {50, 25, blue, "inside"},      {0, 0, blue, "outside"},        {99, 49, blue, "outside"},
        {4, 2, white, "bottom dash"},  {6, 2, blue, "bottom gap"},     {4, 1, black, "bottom black"},
        {2, 48, white, "top dash"},    {2, 47, white, "top dash"},     {4, 48, blue, "top gap"},
        {2, 25, white, "left edge"},   {1, 25, black, "left black"},   {97, 25, white, "right edge"},
        {98, 25, white, "right edge"}, {96, 25, black, "right black"},
    };
    for (Expected const& e : table)
        EXPECT_EQ(rgb(e.x, e.y), e.colour) << e.what << " at " << e.x << ", " << e.y;
}

TEST_F(BRWinOpenGL, BitmapsBecomeTexturesAndTexturesWithoutPixelsGetNoName)
{
    if (!Attach())
        GTEST_SKIP() << "no off-screen OpenGL here";
    // The gl calls below act on whichever context is current, so this has to come first.
    ASSERT_EQ(canvas->MakeCurrent(), 1);
    BRBitmap bitmap(2, 2, 0);
    bitmap.FillEntireBitmap(BRColour{255, 0, 0, 255});
    BRBitmapOpenGLTexture texture(canvas->GetContext(), &bitmap, 0);
    texture.SetupTexture();
    EXPECT_NE(texture.GetTextureName(), 0u);
    GLint width = 0;
    // The queries that follow read the bound texture, so the texture must be set up for rendering
    // before them.
    texture.SetupForRender();
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 2);
    // Four texels of four bytes each. A red of 255 in byte 0 and a blue of 0 in byte 2 show that
    // the two channels are not swapped.
    unsigned char texel[16] = {};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    EXPECT_EQ(texel[0], 255);
    EXPECT_EQ(texel[2], 0);
    texture.CleanupAfterRender();
    texture.DisposeOfTexture();

    BRWinBitmapOpenGLTextureImp imp(nullptr);
    BRBitmap empty(0);
    // Starting from 7 shows that SetupTexture itself writes the 0 for a bitmap without pixels.
    unsigned long name = 7;
    imp.SetupTexture(canvas->GetContext(), &empty, name);
    EXPECT_EQ(name, 0u);
}

} // namespace
