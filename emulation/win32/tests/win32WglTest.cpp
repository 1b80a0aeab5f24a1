/*
 * Takes a window through the whole OpenGL sequence: choose and set a pixel format, create a
 * context, make it current, draw, swap, and compare the window's pixels. The order matters, since
 * a context cannot be created before the device context has a pixel format. Where no context can
 * be created the test is skipped, not failed.
 */
#include "emulation/win32/tests/win32TestSupport.h"

// Mesa keeps a few small allocations of its own to the end of the process;
// the leak checker is told they are the library's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libOSMesa.so\n";
}

namespace
{

class WglTest : public win32test::UserTest
{
};

TEST_F(WglTest, ContextsRenderIntoTheWindowOnSwap)
{
    HWND const window = TopLevel("gl", WS_POPUP | WS_VISIBLE, 0, 0, 16, 8);
    Pump();
    HDC const dc = GetDC(window);
    SetLastError(0);
    EXPECT_EQ(wglCreateContext(dc), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PIXEL_FORMAT));
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    int const format = ChoosePixelFormat(dc, &pfd);
    ASSERT_EQ(format, 1);
    ASSERT_TRUE(SetPixelFormat(dc, format, &pfd));
    EXPECT_EQ(GetPixelFormat(dc), 1);
    // A different format is refused once one has been set.
    EXPECT_FALSE(SetPixelFormat(dc, 2, &pfd));
    HGLRC const context = wglCreateContext(dc);
    // The pixel format checks above have already run at this point; only the rendering part is
    // skipped.
    if (!context)
    {
        GTEST_SKIP() << "no off-screen OpenGL on this machine";
    }
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_EQ(wglGetCurrentContext(), context);
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    using Scissor = void (*)(int, int, int, int);
    using Enable = void (*)(unsigned);
    // The OpenGL functions are looked up at run time, so the test does not link against an OpenGL
    // library.
    auto const clearColor = reinterpret_cast<ClearColor>(wglGetProcAddress("glClearColor"));
    auto const clear = reinterpret_cast<Clear>(wglGetProcAddress("glClear"));
    auto const scissor = reinterpret_cast<Scissor>(wglGetProcAddress("glScissor"));
    auto const enable = reinterpret_cast<Enable>(wglGetProcAddress("glEnable"));
    ASSERT_TRUE(clearColor && clear && scissor && enable);
    clearColor(1, 0, 0, 1);
    clear(0x4000);
    // The bottom row in OpenGL's terms is the window's last row.
    enable(0x0C11);
    // The first clear filled all 16 by 8 pixels with red. With the scissor on, the second one
    // turns only a strip one pixel high blue.
    scissor(0, 0, 16, 1);
    clearColor(0, 0, 1, 1);
    clear(0x4000);
    EXPECT_TRUE(SwapBuffers(dc));
    EmuImage const image = emuGrabWindow(window);
    // The mask drops the top byte, leaving red, green and blue. Row 0 is still red and row 7 is
    // blue, so the image was flipped into the window's top-down order.
    EXPECT_EQ(image.At(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.At(15, 7) & 0xFFFFFF, 0x0000FFu);
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_TRUE(wglDeleteContext(context));
    // The handle is dead after the first delete, so a second one reports failure.
    EXPECT_FALSE(wglDeleteContext(context));
    ReleaseDC(window, dc);
}

} // namespace
