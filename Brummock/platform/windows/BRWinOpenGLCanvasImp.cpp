#include "Brummock/platform/windows/BRWinOpenGLCanvasImp.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRBitmapOpenGLTexture.h"
#include "Brummock/framework/BROpenGLCanvas.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/BRWinWindowManagerImp.h"

#include <GL/gl.h>

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

namespace Brumm::details
{

BRWinOpenGLContextImp::~BRWinOpenGLContextImp()
{
    if (context)
    {
        if (wglGetCurrentContext() == context)
            wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
    }
    context = nullptr;
    control = nullptr;
    attributes.clear();
}

HWND BRWinOpenGLContextImp::Window() const
{
    return control ? static_cast<HWND>(control->GetNativeControl()) : nullptr;
}

bool BRWinOpenGLContextImp::SetupNativeContext(std::vector<unsigned long>& list)
{
    attributes = list;
    return true;
}

bool BRWinOpenGLContextImp::Attach(BRControl& target)
{
    control = &target;
    return CreateNativeContext(attributes, target);
}

bool BRWinOpenGLContextImp::Attach(BRWindow&)
{
    return false;
}

bool BRWinOpenGLContextImp::CreateNativeContext(std::vector<unsigned long>&)
{
    return false;
}

bool BRWinOpenGLContextImp::CreateNativeContext(std::vector<unsigned long>& list, BRControl& target)
{
    HWND const window = static_cast<HWND>(target.GetNativeControl());
    if (!window || list.empty())
        return false;
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof(descriptor);
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 24;
    descriptor.cDepthBits = 32;
    descriptor.iLayerType = PFD_MAIN_PLANE;
    HDC const dc = GetDC(window);
    if (!dc)
        return false;
    bool const set = SetPixelFormat(dc, ChoosePixelFormat(dc, &descriptor), &descriptor) != FALSE;
    if (set)
    {
        if (context)
            wglDeleteContext(context);
        context = wglCreateContext(dc);
    }
    ReleaseDC(window, dc);
    return set;
}

bool BRWinOpenGLContextImp::MakeCurrentContext()
{
    HWND const window = Window();
    if (!window || !context)
        return false;
    HDC const dc = GetDC(window);
    bool const current = wglMakeCurrent(dc, context) != FALSE;
    ReleaseDC(window, dc);
    return current;
}

void BRWinOpenGLContextImp::SwapBuffers()
{
    HWND const window = Window();
    if (!window || !context)
        return;
    HDC const dc = GetDC(window);
    ::SwapBuffers(dc);
    ReleaseDC(window, dc);
}

void BRWinOpenGLCanvasImp::CreateNativeControl(BRWindow& owner, BRControlParams& params)
{
    CreatePaneWindow(owner, params, kBRWinOpenGLCanvasClass);
}

bool BRWinOpenGLCanvasImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         LRESULT* result)
{
    if (window == nativeWindow && message == WM_ERASEBKGND)
    {
        *result = 1;
        return true;
    }
    if (window == nativeWindow && message == WM_PAINT && GetUpdateRect(window, nullptr, FALSE))
        Paint();
    return BRWinPaneImp::HandleMessage(window, message, wParam, lParam, result);
}

void BRWinOpenGLCanvasImp::Paint()
{
    PAINTSTRUCT paint{};
    BeginPaint(nativeWindow, &paint);
    EndPaint(nativeWindow, &paint);
    if (auto* canvas = dynamic_cast<BROpenGLCanvas*>(GetAbstraction()))
        canvas->HandleDraw();
}

void BRWinOpenGLCanvasImp::NotifyGainedFocus()
{
    if (auto* canvas = dynamic_cast<BROpenGLCanvas*>(GetAbstraction()))
        canvas->GainedFocus();
}

void BRWinBitmapOpenGLTextureImp::NormalisedTexCoord2f(float const& s, long, float const& t, long)
{
    glTexCoord2f(s, t);
}

void BRWinBitmapOpenGLTextureImp::SetupTexture(BROpenGLContext* context, BRBitmap* bitmap,
                                               unsigned long& name)
{
    name = 0;
    if (!bitmap || !bitmap->GetImplementation())
        return;
    void* const pixels = bitmap->GetImplementation()->GetNativeBitmapData();
    if (!pixels)
    {
        BRLogMessage("BRWinBitmapOpenGLTextureImp::SetupTexture NULL bitmap data");
        return;
    }
    if (context)
        context->MakeCurrentContext();
    GLint const width = GLint(bitmap->GetWidth());
    GLint const height = GLint(bitmap->GetHeight());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLuint made = 0;
    glGenTextures(1, &made);
    glBindTexture(GL_TEXTURE_2D, made);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    name = made;
}

void BRWinBitmapOpenGLTextureImp::SetupForRender()
{
    glEnable(GL_TEXTURE_2D);
    BRCheckOpenGLError();
    glBindTexture(GL_TEXTURE_2D, GLuint(GetAbstraction() ? GetAbstraction()->GetTextureName() : 0));
    BRCheckOpenGLError();
}

void BRWinBitmapOpenGLTextureImp::CleanupAfterRender()
{
    glDisable(GL_TEXTURE_2D);
}

void BRWinOpenGLCanvasFocusPainter::Paint(BRRect const& bounds)
{
    float const w = float(bounds.right - bounds.left);
    float const h = float(bounds.bottom - bounds.top);
    auto loop = [](float const(&points)[8][2])
    {
        glBegin(GL_LINES);
        for (auto const& p : points)
            glVertex3f(p[0], p[1], 0);
        glEnd();
    };
    glDisable(GL_LINE_SMOOTH);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(2, 0xAAAA);
    glLineWidth(2);
    glColor3f(1, 1, 1);
    loop({{2, 2}, {w - 2, 2}, {w - 2, 2}, {w - 2, h - 2}, {w - 2, h - 2}, {2, h - 2}, {2, h - 2}, {2, 2}});
    glLineWidth(1);
    glColor3f(0, 0, 0);
    loop({{2, 2}, {w - 2, 2}, {w - 3, 2}, {w - 3, h - 2}, {w - 2, h - 3}, {2, h - 3}, {2, h - 2}, {2, 2}});
}

} // namespace Brumm::details
