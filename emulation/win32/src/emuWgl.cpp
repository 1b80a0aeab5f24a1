/*
 * Implements pixel formats and WGL contexts for windows, with a single format, number 1. The calls
 * build on each other: SetPixelFormat marks the window, wglCreateContext refuses a window without
 * that mark, wglMakeCurrent gives the context the window's buffer to render into, and SwapBuffers
 * moves the frame to the surface of the device context. Which context is current is kept per
 * thread, while the library's entry points and the windows are shared under the user lock.
 */
#include "emulation/win32/src/emuGdi.h"
#include "emulation/win32/src/emuHandles.h"
#include "emulation/win32/src/emuInternal.h"

#include <cstring>
#include <dlfcn.h>

// OpenGL renders off-screen through Mesa's OSMesa, loaded on first use so
// that programs which never draw with OpenGL do not load it. Each window has
// one pixel format and a buffer of its client size; SwapBuffers copies that
// into the window's pixels.

namespace
{

using OSMesaContext = void*;
using CreateFn = OSMesaContext (*)(unsigned, int, int, int, OSMesaContext);
using DestroyFn = void (*)(OSMesaContext);
using MakeCurrentFn = unsigned char (*)(OSMesaContext, void*, unsigned, int, int);
using ProcFn = void* (*)(char const*);
using FinishFn = void (*)();

// Blue comes first in memory, one byte a channel. Read as a little-endian uint32_t a pixel is
// 0xAARRGGBB, which agrees with the shifts in TheFormat, so SwapBuffers copies pixels without
// converting them.
unsigned const osmesaBgra = 0x1;
unsigned const glUnsignedByte = 0x1401;

struct Mesa
{
    bool loaded = false;
    CreateFn create = nullptr;
    DestroyFn destroy = nullptr;
    MakeCurrentFn makeCurrent = nullptr;
    ProcFn proc = nullptr;
    FinishFn finish = nullptr;
};

// Guarded by the user lock.
Mesa mesa;

// Returns the entry points, or null when the library or one of the four required functions is
// missing. The attempt is made once: `loaded` is set before it, so a failure is remembered and
// later calls do not search again. Call with the user lock held.
Mesa const* LoadMesa()
{
    if (!mesa.loaded)
    {
        mesa.loaded = true;
        for (char const* name : {"libOSMesa.so.8", "libOSMesa.so.6", "libOSMesa.so"})
        {
            if (void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL))
            {
                mesa.create = reinterpret_cast<CreateFn>(dlsym(library, "OSMesaCreateContextExt"));
                mesa.destroy = reinterpret_cast<DestroyFn>(dlsym(library, "OSMesaDestroyContext"));
                mesa.makeCurrent = reinterpret_cast<MakeCurrentFn>(dlsym(library, "OSMesaMakeCurrent"));
                mesa.proc = reinterpret_cast<ProcFn>(dlsym(library, "OSMesaGetProcAddress"));
                // Optional, unlike the others: SwapBuffers tests it before the call.
                mesa.finish = mesa.proc ? reinterpret_cast<FinishFn>(mesa.proc("glFinish")) : nullptr;
                break;
            }
        }
    }
    return mesa.create && mesa.destroy && mesa.makeCurrent && mesa.proc ? &mesa : nullptr;
}

// Has no destructor, so wglDeleteContext destroys the library's context itself before it drops the
// handle.
struct GlContext
{
    OSMesaContext context = nullptr;
};

// These three change together, and only once a switch has succeeded; a failed wglMakeCurrent
// leaves them as they were. Being thread-local, they are read without the lock.
thread_local HGLRC currentContext = nullptr;
thread_local HDC currentDc = nullptr;
thread_local HWND currentWindow = nullptr;

PIXELFORMATDESCRIPTOR TheFormat()
{
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_DRAW_TO_BITMAP;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cRedBits = pfd.cGreenBits = pfd.cBlueBits = pfd.cAlphaBits = 8;
    pfd.cRedShift = 16;
    pfd.cGreenShift = 8;
    pfd.cAlphaShift = 24;
    pfd.cDepthBits = 24;
    pfd.cStencilBits = 8;
    return pfd;
}

// Null for an unknown device context, for one without a window and for one whose window has been
// freed. Call with the user lock held.
emu::WindowPtr WindowOfDc(HDC hdc)
{
    emu::DcPtr dc = emu::FindDc(hdc);
    return dc && dc->window ? emu::FindWindowObject(dc->window) : nullptr;
}

} // namespace

// Zero has two meanings here: bad arguments set the last error, while a request for something
// other than RGBA with OpenGL support leaves it untouched. Depth, colour and the other wishes are
// not compared.
int WINAPI ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd)
{
    emu::Guard guard(emu::UserLock());
    if (!emu::FindDc(hdc) || !ppfd)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return (ppfd->dwFlags & PFD_SUPPORT_OPENGL) && ppfd->iPixelType == PFD_TYPE_RGBA ? 1 : 0;
}

// The result is the highest format number, so a caller may pass a null descriptor just to learn
// how many there are; the format number and size are checked only when there is a descriptor to
// fill.
int WINAPI DescribePixelFormat(HDC hdc, int iPixelFormat, UINT nBytes, LPPIXELFORMATDESCRIPTOR ppfd)
{
    emu::Guard guard(emu::UserLock());
    if (!emu::FindDc(hdc) || (ppfd && (iPixelFormat != 1 || nBytes < sizeof(PIXELFORMATDESCRIPTOR))))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (ppfd)
    {
        *ppfd = TheFormat();
    }
    return 1;
}

int WINAPI GetPixelFormat(HDC hdc)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = WindowOfDc(hdc);
    if (!window || !window->pixelFormat)
    {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return 0;
    }
    return window->pixelFormat;
}

// Setting format 1 again succeeds and changes nothing. The caller's descriptor is ignored, as the
// number alone decides.
BOOL WINAPI SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR*)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = WindowOfDc(hdc);
    // One format, set once for the life of the window.
    if (!window || format != 1 || (window->pixelFormat && window->pixelFormat != format))
    {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    window->pixelFormat = format;
    return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC hdc)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = WindowOfDc(hdc);
    if (!window || !window->pixelFormat)
    {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return nullptr;
    }
    Mesa const* gl = LoadMesa();
    // Depth 24 and stencil 8 match what TheFormat reports; there is no accumulation buffer and no
    // sharing. The context has no drawing buffer until wglMakeCurrent supplies one.
    OSMesaContext const context = gl ? gl->create(osmesaBgra, 24, 8, 0, nullptr) : nullptr;
    if (!context)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto made = std::make_shared<GlContext>();
    made->context = context;
    return reinterpret_cast<HGLRC>(emu::AddHandle(emu::HandleKind::GlContext, made));
}

BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC hglrc)
{
    emu::Guard guard(emu::UserLock());
    Mesa const* gl = LoadMesa();
    // A null context releases the current one. This succeeds even without the library, when there
    // is nothing to unbind.
    if (!hglrc)
    {
        if (gl)
        {
            gl->makeCurrent(nullptr, nullptr, 0, 0, 0);
        }
        currentContext = nullptr;
        currentDc = nullptr;
        currentWindow = nullptr;
        return TRUE;
    }
    auto context = emu::FindHandleOf<GlContext>(emu::HandleKind::GlContext, hglrc);
    emu::WindowPtr window = WindowOfDc(hdc);
    if (!context || !gl)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!window || !window->pixelFormat)
    {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    // At least one pixel each way, so that a window with an empty client area still has a buffer
    // to bind.
    int const width = std::max<int>(1, window->client.right - window->client.left);
    int const height = std::max<int>(1, window->client.bottom - window->client.top);
    size_t const size = size_t(width) * size_t(height);
    // The buffer is kept while its pixel count fits, so switching contexts does not lose the
    // frame. After a resize from 640x480 to 800x600 the count goes from 307200 to 480000 and a
    // zeroed buffer replaces it; only a new wglMakeCurrent does this.
    if (!window->glBuffer || window->glBuffer->size() != size)
    {
        window->glBuffer = std::make_shared<std::vector<uint32_t>>(size, 0);
    }
    if (!gl->makeCurrent(context->context, window->glBuffer->data(), glUnsignedByte, width, height))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    currentContext = hglrc;
    currentDc = hdc;
    currentWindow = window->handle;
    return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC hglrc)
{
    emu::Guard guard(emu::UserLock());
    auto context = emu::FindHandleOf<GlContext>(emu::HandleKind::GlContext, hglrc);
    Mesa const* gl = LoadMesa();
    if (!context || !gl)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Unbound first, so that this thread is not left with a destroyed context as its current one.
    if (currentContext == hglrc)
    {
        gl->makeCurrent(nullptr, nullptr, 0, 0, 0);
        currentContext = nullptr;
        currentDc = nullptr;
        currentWindow = nullptr;
    }
    gl->destroy(context->context);
    emu::RemoveHandle(reinterpret_cast<uintptr_t>(hglrc));
    return TRUE;
}

HGLRC WINAPI wglGetCurrentContext(void)
{
    return currentContext;
}

HDC WINAPI wglGetCurrentDC(void)
{
    return currentDc;
}

BOOL WINAPI wglShareLists(HGLRC, HGLRC)
{
    // Off-screen contexts share only when made together, which WGL does not
    // ask for: the platform's answer for contexts that cannot share.
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// Works without a current context, and loads the library if this is the first use of OpenGL. A
// null name gives null without setting the last error.
PROC WINAPI wglGetProcAddress(LPCSTR lpszProc)
{
    if (!lpszProc)
    {
        return nullptr;
    }
    emu::Guard guard(emu::UserLock());
    Mesa const* gl = LoadMesa();
    return gl ? reinterpret_cast<PROC>(gl->proc(lpszProc)) : nullptr;
}

BOOL WINAPI SwapBuffers(HDC hdc)
{
    emu::Guard guard(emu::UserLock());
    emu::DcPtr dc = emu::FindDc(hdc);
    emu::WindowPtr window = WindowOfDc(hdc);
    if (!dc || !window || !window->pixelFormat)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Completes pending drawing before the buffer is read. The context to finish is the calling
    // thread's, so this applies only when that thread is drawing into this very window.
    if (currentWindow == window->handle && mesa.finish)
    {
        mesa.finish();
    }
    // No context has been made current on the window yet, so there is no frame to show; that still
    // counts as success.
    if (!window->glBuffer)
    {
        return TRUE;
    }
    int const width = std::max<int>(1, window->client.right - window->client.left);
    int const height = std::max<int>(1, window->client.bottom - window->client.top);
    // A different count means that the client area was resized after the buffer was made. The
    // frame is skipped, since a larger area would read past the buffer's end; frames show again
    // once wglMakeCurrent has replaced it.
    if (window->glBuffer->size() != size_t(width) * size_t(height))
    {
        return TRUE;
    }
    // OpenGL's rows run upwards; the window's downwards.
    emu::Surface& surface = *dc->surface;
    RECT const area = emu::DrawableLocked(*dc);
    for (int y = 0; y < height; ++y)
    {
        int const sy = dc->origin.y + y;
        // With a height of 480, window row 0 reads buffer row 479 and row 479 reads row 0.
        uint32_t const* in = window->glBuffer->data() + size_t(height - 1 - y) * size_t(width);
        for (int x = 0; x < width; ++x)
        {
            int const sx = dc->origin.x + x;
            // Clips to the drawable area in surface coordinates, after the origin of the device
            // context is added, so that a partly covered or off-surface window writes only its own
            // pixels.
            if (sx >= area.left && sx < area.right && sy >= area.top && sy < area.bottom)
            {
                surface.Row(sy)[sx] = in[x];
            }
        }
    }
    return TRUE;
}
