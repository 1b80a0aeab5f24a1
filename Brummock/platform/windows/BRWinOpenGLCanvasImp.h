#pragma once

#include "Brummock/framework/BRColourPicker.h"
#include "Brummock/framework/details/BRGraphicsImps.h"
#include "Brummock/platform/windows/BRWinPaneImp.h"

#include <vector>

namespace Brumm::details
{

// A WGL context bound to one control's window; the window gets the one pixel format a context needs.
class BRWinOpenGLContextImp : public BROpenGLContextImp
{
public:
    explicit BRWinOpenGLContextImp(BROpenGLContext* context) : BROpenGLContextImp(context) {}
    ~BRWinOpenGLContextImp() override;

    bool SetupNativeContext(std::vector<unsigned long>& attributes) override;
    bool Attach(BRControl& control) override;
    // A context draws into a control, never into a whole window.
    bool Attach(BRWindow& window) override;
    bool MakeCurrentContext() override;
    void SwapBuffers() override;
    void SetupViewport(BRControl const&) override {}
    bool CreateNativeContext(std::vector<unsigned long>& attributes) override;
    virtual bool CreateNativeContext(std::vector<unsigned long>& attributes, BRControl& control);

    HGLRC GetNativeContext() const { return context; }

private:
    HWND Window() const;

    BRControl* control = nullptr;
    HGLRC context = nullptr;
    std::vector<unsigned long> attributes;
};

// The canvas's own child window; its painting is the portable canvas's draw cycle.
class BRWinOpenGLCanvasImp : public BRWinPaneImp
{
public:
    explicit BRWinOpenGLCanvasImp(BRControl* control) : BRWinPaneImp(control) {}

    void CreateNativeControl(BRWindow& owner, BRControlParams& params) override;
    // The background is never erased: OpenGL covers it.
    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void NotifyGainedFocus() override;
    virtual void Paint();
};

// Uploads a bitmap's blue, green, red, alpha words as a 2D texture; its first memory row is t = 0.
class BRWinBitmapOpenGLTextureImp : public BRBitmapOpenGLTextureImp
{
public:
    explicit BRWinBitmapOpenGLTextureImp(BRBitmapOpenGLTexture* texture) : BRBitmapOpenGLTextureImp(texture)
    {
    }

    void NormalisedTexCoord2f(float const& s, long width, float const& t, long height) override;
    void SetupTexture(BROpenGLContext* context, BRBitmap* bitmap, unsigned long& textureName) override;
    void SetupForRender() override;
    void CleanupAfterRender() override;
};

// A white two-pixel dashed frame two pixels inside the canvas, with a black one-pixel line inside it.
class BRWinOpenGLCanvasFocusPainter : public BROpenGLCanvasFocusPainter
{
public:
    void Paint(BRRect const& bounds) override;
};

} // namespace Brumm::details
