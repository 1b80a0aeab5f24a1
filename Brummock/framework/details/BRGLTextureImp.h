#pragma once

#include "Brummock/framework/details/BRGraphicsImps.h"

namespace Brumm
{
namespace details
{

// Rectangle textures through plain OpenGL, for platforms whose bitmaps hand out their pixels.
class BRGLBitmapTextureImp : public BRBitmapOpenGLTextureImp
{
public:
    explicit BRGLBitmapTextureImp(BRBitmapOpenGLTexture* texture) : BRBitmapOpenGLTextureImp(texture) {}

    void NormalisedTexCoord2f(float const& s, long width, float const& t, long height) override;
    // Name 0 when the context cannot be made current or the bitmap has no pixels.
    void SetupTexture(BROpenGLContext* context, BRBitmap* bitmap, unsigned long& textureName) override;
    void SetupForRender() override;
    void CleanupAfterRender() override;

private:
    unsigned long bound = 0;
};

} // namespace details
} // namespace Brumm
