#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"

#include <memory>
#include <string>

namespace Brumm
{

class BRBitmap;
class BROpenGLContext;

namespace details
{
class BRBitmapOpenGLTextureImp;
}

// A bitmap as a rectangle texture of one context. Forgets the texture when the context goes
// (message 48).
class BRBitmapOpenGLTexture : public BRMessenger
{
public:
    BRBitmapOpenGLTexture();
    // With copyBitmap 1 the texture keeps a copy of the bitmap, else the caller's.
    BRBitmapOpenGLTexture(BROpenGLContext* context, BRBitmap* bitmap, unsigned char const& copyBitmap);
    BRBitmapOpenGLTexture(BRBitmapOpenGLTexture const&) = delete;
    BRBitmapOpenGLTexture& operator=(BRBitmapOpenGLTexture const&) = delete;
    ~BRBitmapOpenGLTexture() override;

    virtual void CreateImplementation();

    // Disposes of the texture of the old context.
    void SetOpenGLContext(BROpenGLContext* newContext);
    // The texture is not rebuilt.
    void SetBitmap(BRBitmap* newBitmap, unsigned char const& copyBitmap);
    // Straight colour, as textures need.
    unsigned char LoadFromResource(std::string const& group, std::string const& name);
    // Name 0 without a context or a bitmap, or when the upload failed.
    void SetupTexture();
    void Setup(BROpenGLContext* newContext, BRBitmap* newBitmap, unsigned char const& copyBitmap);
    // A failed load keeps the previous bitmap.
    void SetupFromResource(BROpenGLContext* newContext, std::string const& group, std::string const& name);
    void DisposeOfTexture();
    void SetupForRender();
    void CleanupAfterRender();
    // s and t from 0 to 1 across the bitmap.
    void NormalisedTexCoord2f(float const& s, float const& t);

    void ReceiveAMessage(BRMessenger* sender, BRMessage& message) override;

    unsigned long GetTextureName() const { return textureName; }
    BROpenGLContext* GetContext() const { return context; }
    BRBitmap* GetBitmap() const { return bitmap; }

private:
    void ForgetBitmap();

    std::unique_ptr<details::BRBitmapOpenGLTextureImp> imp;
    BROpenGLContext* context = nullptr;
    unsigned char ownsBitmap = 0;
    BRBitmap* bitmap = nullptr;
    unsigned long textureName = 0;
};

} // namespace Brumm
