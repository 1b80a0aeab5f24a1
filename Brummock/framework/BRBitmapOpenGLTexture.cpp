/*
 * Keeps a bitmap, owned or borrowed, together with the OpenGL texture made from it in one context.
 * A texture name belongs to its context, so the texture is deleted before the context pointer
 * changes or is cleared. Changing the context or the bitmap does not upload anything; SetupTexture
 * does, and the Setup methods run the steps in the order context, bitmap, upload. A name of 0
 * means there is no texture, and the render calls then do nothing.
 */
#include "Brummock/framework/BRBitmapOpenGLTexture.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BROpenGLCanvas.h"
#include "Brummock/framework/details/BRGraphicsImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

#include <GL/gl.h>

namespace Brumm
{

BRBitmapOpenGLTexture::BRBitmapOpenGLTexture()
{
    CreateImplementation();
}

BRBitmapOpenGLTexture::BRBitmapOpenGLTexture(BROpenGLContext* c, BRBitmap* b, unsigned char const& copyBitmap)
    : context(c)
{
    SetBitmap(b, copyBitmap);
    CreateImplementation();
    if (context)
        ListenTo(context);
    SetupTexture();
}

BRBitmapOpenGLTexture::~BRBitmapOpenGLTexture()
{
    // Needs the context pointer, so it comes before the pointer is cleared.
    DisposeOfTexture();
    if (context)
        StopListeningTo(context);
    context = nullptr;
    ForgetBitmap();
}

void BRBitmapOpenGLTexture::CreateImplementation()
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp.reset(factory->CreateBitmapOpenGLTextureImp(this));
}

void BRBitmapOpenGLTexture::ForgetBitmap()
{
    if (ownsBitmap)
        delete bitmap;
    bitmap = nullptr;
    ownsBitmap = 0;
}

void BRBitmapOpenGLTexture::SetOpenGLContext(BROpenGLContext* newContext)
{
    if (context)
    {
        StopListeningTo(context);
        DisposeOfTexture();
    }
    context = newContext;
    if (context)
        ListenTo(context);
}

void BRBitmapOpenGLTexture::SetBitmap(BRBitmap* newBitmap, unsigned char const& copyBitmap)
{
    // Copied before the old one goes: the caller may hand back the bitmap held.
    BRBitmap* kept = copyBitmap == 1 && newBitmap ? new BRBitmap(*newBitmap) : newBitmap;
    ForgetBitmap();
    bitmap = kept;
    // A null bitmap is not owned, even when a copy was asked for.
    ownsBitmap = copyBitmap == 1 && newBitmap ? 1 : 0;
}

unsigned char BRBitmapOpenGLTexture::LoadFromResource(std::string const& group, std::string const& name)
{
    BRBitmap loaded;
    // Loaded writable, because UnpremultiplyAlpha does nothing on a read-only bitmap. A
    // premultiplied red of 51 under alpha 51 becomes 255.
    unsigned char const answer = loaded.LoadFromResourceForOpenGL(group, name, 0);
    if (answer == 1)
    {
        loaded.UnpremultiplyAlpha();
        // The copy is needed: the loaded bitmap ends with this method.
        SetBitmap(&loaded, 1);
    }
    return answer;
}

void BRBitmapOpenGLTexture::SetupTexture()
{
    if (!context || !bitmap)
    {
        textureName = 0;
        return;
    }
    // Frees the old texture and sets the name to 0, which it keeps when there is no implementation
    // to upload with.
    DisposeOfTexture();
    if (imp)
        imp->SetupTexture(context, bitmap, textureName);
}

void BRBitmapOpenGLTexture::Setup(BROpenGLContext* newContext, BRBitmap* newBitmap,
                                  unsigned char const& copyBitmap)
{
    SetOpenGLContext(newContext);
    SetBitmap(newBitmap, copyBitmap);
    SetupTexture();
}

void BRBitmapOpenGLTexture::SetupFromResource(BROpenGLContext* newContext, std::string const& group,
                                              std::string const& name)
{
    SetOpenGLContext(newContext);
    // The answer is not passed on; after a failed load the previous bitmap, if any, is uploaded to
    // the new context.
    LoadFromResource(group, name);
    SetupTexture();
}

void BRBitmapOpenGLTexture::DisposeOfTexture()
{
    // glDeleteTextures works on the current context, so this one has to be made current first.
    if (context && textureName != 0 && context->MakeCurrentContext())
    {
        GLuint const name = static_cast<GLuint>(textureName);
        glDeleteTextures(1, &name);
    }
    textureName = 0;
}

void BRBitmapOpenGLTexture::SetupForRender()
{
    if (imp && textureName != 0)
        imp->SetupForRender();
}

void BRBitmapOpenGLTexture::CleanupAfterRender()
{
    if (imp && textureName != 0)
        imp->CleanupAfterRender();
}

void BRBitmapOpenGLTexture::NormalisedTexCoord2f(float const& s, float const& t)
{
    // Both sizes go along because rectangle textures are addressed in pixels, not from 0 to 1.
    if (imp && bitmap)
        imp->NormalisedTexCoord2f(s, static_cast<long>(bitmap->GetWidth()), t,
                                  static_cast<long>(bitmap->GetHeight()));
}

void BRBitmapOpenGLTexture::ReceiveAMessage(BRMessenger* sender, BRMessage& message)
{
    if (context && sender == context && message.GetID() == BROpenGLContext::kContextDestroyedMessage)
    {
        // The texture goes while the pointer is still set; clearing the pointer afterwards keeps
        // the destructor away from the context. The bitmap stays, so a texture can be built again
        // in another context.
        DisposeOfTexture();
        StopListeningTo(context);
        context = nullptr;
        return;
    }
    BRMessenger::ReceiveAMessage(sender, message);
}

} // namespace Brumm
