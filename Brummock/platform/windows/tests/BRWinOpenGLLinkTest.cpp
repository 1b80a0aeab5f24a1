/*
 * Checks that the application library does not bind OpenGL itself and that its calls reach Mesa's
 * off-screen library and draw. The first test looks glClear up twice, once through the loaded
 * application library and once through Brumm::BRWinOpenGLFunction, and asks which library the
 * found address lies in. The second makes a window and a context, clears to green through pointers
 * fetched in the same way, and reads a pixel back.
 */
#include "Brummock/platform/windows/BRWinGLEntryPoints.h"
#include "Brummock/platform/windows/BRWinMain.h"
#include "emulation/win32_test.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

// Mesa keeps a few small allocations of its own to the end of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libOSMesa.so\n";
}

namespace
{

// What the application library and the libraries it needs give for a name, as a call bound at load
// would find it.
void* ApplicationLibrarySymbol(char const* name)
{
    Dl_info info{};
    // The address of a function known to lie in the application library leads dladdr to the file
    // it was loaded from, so no path is written here.
    if (!dladdr(reinterpret_cast<void*>(&Brumm::BRWSplitCommandLine), &info) || !info.dli_fname)
        return nullptr;
    // RTLD_NOLOAD gives a handle only for a library already in the process, so the lookup can't
    // load anything itself. The handle counts as a reference, which dlclose gives back.
    void* library = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    void* symbol = dlsym(library, name);
    dlclose(library);
    return symbol;
}

TEST(BRWinOpenGLLink, TheApplicationLibrarysGlCallsReachMesasOffScreenLibrary)
{
    EXPECT_EQ(ApplicationLibrarySymbol("glClear"), nullptr) << "the application library loads OpenGL itself";
    void* const clear = Brumm::BRWinOpenGLFunction("glClear");
    ASSERT_NE(clear, nullptr);
    Dl_info info{};
    ASSERT_TRUE(dladdr(clear, &info));
    EXPECT_NE(std::string(info.dli_fname).find("libOSMesa"), std::string::npos) << info.dli_fname;
    EXPECT_EQ(dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD), nullptr) << "the GLX library is loaded";
}

TEST(BRWinOpenGLLink, ThoseCallsDrawIntoTheCurrentWindowContext)
{
    emuResetHooks();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.style = CS_OWNDC;
    wc.lpszClassName = "BRWinGLTest";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND const window = CreateWindowExA(0, "BRWinGLTest", "gl", WS_POPUP | WS_VISIBLE, 0, 0, 8, 4, nullptr,
                                        nullptr, nullptr, nullptr);
    HDC const dc = GetDC(window);
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
    HGLRC const context = wglCreateContext(dc);
    if (!context)
        GTEST_SKIP() << "no off-screen OpenGL on this machine";
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    auto const clearColor =
        reinterpret_cast<void (*)(float, float, float, float)>(Brumm::BRWinOpenGLFunction("glClearColor"));
    auto const clear = reinterpret_cast<void (*)(unsigned)>(Brumm::BRWinOpenGLFunction("glClear"));
    ASSERT_TRUE(clearColor && clear);
    clearColor(0, 1, 0, 1);
    clear(0x4000);
    // The format asked for double buffering, so the cleared colour is looked for in the window
    // only after the swap.
    EXPECT_TRUE(SwapBuffers(dc));
    // The mask drops the top byte. Green 1 with red and blue 0 reads as 0x00FF00, and the point 3,
    // 2 lies inside the 8 by 4 window.
    EXPECT_EQ(emuGrabWindow(window).At(3, 2) & 0xFFFFFF, 0x00FF00u);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
    ReleaseDC(window, dc);
    emuResetHooks();
}

} // namespace
