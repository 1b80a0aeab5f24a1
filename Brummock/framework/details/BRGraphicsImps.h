#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRValueTypes.h"
#include "Brummock/framework/details/BRImpBinding.h"

#include <string>
#include <vector>

namespace Brumm
{

class BRBitmap;
class BRBitmapOpenGLTexture;
class BRControl;
class BRDisplayManager;
class BRFont;
class BROpenGLContext;
class BRWindow;

namespace details
{

// 32 bits a pixel: red, green, blue, alpha.
class BRBitmapImp : public BRObject, public BRImpBinding<BRBitmap>
{
public:
    BRBitmapImp() = default;
    explicit BRBitmapImp(BRBitmap* bitmap) : BRImpBinding(bitmap) {}
    ~BRBitmapImp() override;

    using BRObject::operator=;
    BRBitmapImp& operator=(BRBitmapImp const&) { return *this; }

    virtual void SetupNativeBitmap(unsigned long width, unsigned long height) = 0;
    virtual bool GetImageResource(std::string const& path) = 0;
    virtual bool GetImageResourceForOpenGL(std::string const& path) = 0;
    virtual void GetPixel(unsigned long x, unsigned long y, BRColour& colour) const = 0;
    virtual void SetPixel(unsigned long x, unsigned long y, BRColour const& colour) = 0;
    virtual void FillEntireBitmap(BRColour const& colour) = 0;
    virtual void FillRect(BRRect const& rect, BRColour const& colour) = 0;
    virtual void BlitIn(BRBitmap& source, BRRect& sourceRect, BRRect& destinationRect) = 0;
    virtual void UnpremultiplyAlpha() = 0;
    virtual void DrawStringInRect(BRFont& font, BRColour& colour, long alignment, BRRect& rect,
                                  std::string& text) = 0;
    virtual bool MakeReadOnly() = 0;
    virtual bool MakeReadWrite() = 0;
    virtual BRNativeHandle GetNativeBitmap() = 0;
    // Rows of width pixels, 4 bytes each; null without a pixel store.
    virtual void* GetNativeBitmapData() = 0;
    virtual void ReleaseNativeBitmap() = 0;
    virtual void CopyData(BRBitmapImp* source) = 0;
    virtual void Dump(std::string const& label);

protected:
    // Implementations call it whenever the native bitmap changes size.
    void ResetSize(unsigned long width, unsigned long height);
};

class BROpenGLContextImp : public BRObject, public BRImpBinding<BROpenGLContext>
{
public:
    BROpenGLContextImp() = default;
    explicit BROpenGLContextImp(BROpenGLContext* context) : BRImpBinding(context) {}
    ~BROpenGLContextImp() override;

    // Attributes end with 0.
    virtual bool SetupNativeContext(std::vector<unsigned long>& attributes) = 0;
    virtual bool Attach(BRWindow& window) = 0;
    virtual bool Attach(BRControl& control) = 0;
    virtual bool MakeCurrentContext() = 0;
    virtual void SwapBuffers() = 0;
    virtual void SetupViewport(BRControl const& control);
    virtual bool CreateNativeContext(std::vector<unsigned long>& attributes) = 0;
};

class BRBitmapOpenGLTextureImp : public BRImpBinding<BRBitmapOpenGLTexture>
{
public:
    BRBitmapOpenGLTextureImp() = default;
    explicit BRBitmapOpenGLTextureImp(BRBitmapOpenGLTexture* texture) : BRImpBinding(texture) {}
    virtual ~BRBitmapOpenGLTextureImp();

    virtual void NormalisedTexCoord2f(float const& s, long width, float const& t, long height) = 0;
    virtual void SetupTexture(BROpenGLContext* context, BRBitmap* bitmap, unsigned long& textureName) = 0;
    virtual void SetupForRender() = 0;
    virtual void CleanupAfterRender() = 0;
};

// Displays are named by ids the implementation hands out and keeps until DisposeDisplayID.
class BRDisplayManagerImp : public BRImpBinding<BRDisplayManager>
{
public:
    BRDisplayManagerImp() = default;
    explicit BRDisplayManagerImp(BRDisplayManager* manager) : BRImpBinding(manager) {}
    virtual ~BRDisplayManagerImp();

    virtual bool IsThisTheMainDisplay(unsigned long const& id) = 0;
    virtual unsigned long GetNumAvailableDisplays() = 0;
    virtual unsigned long GetDisplayForPoint(BRPoint const& point) = 0;
    virtual unsigned long GetDisplayForRect(BRRect const& rect) = 0;
    virtual bool GetDisplayBounds(unsigned long const& id, BRRect& bounds) = 0;
    // Less the system's bars.
    virtual bool GetDisplayWorkingBounds(unsigned long const& id, BRRect& bounds) = 0;
    virtual void DisposeDisplayID(unsigned long const& id) = 0;
};

} // namespace details
} // namespace Brumm
