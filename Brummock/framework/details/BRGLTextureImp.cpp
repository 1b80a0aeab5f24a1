/*
 * Uploads a bitmap into an OpenGL rectangle texture and sets the drawing state for it.
 * SetupTexture must succeed first, because SetupForRender binds the name it remembered; texture
 * coordinates are given between SetupForRender and CleanupAfterRender.
 */
#include "Brummock/framework/details/BRGLTextureImp.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BROpenGLCanvas.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace Brumm::details
{

void BRGLBitmapTextureImp::NormalisedTexCoord2f(float const& s, long width, float const& t, long height)
{
    // Rectangle textures are addressed in texels, not from 0 to 1: s = 0.5 with width 200 becomes
    // 100.
    glTexCoord2f(s * float(width), t * float(height));
}

void BRGLBitmapTextureImp::SetupTexture(BROpenGLContext* context, BRBitmap* bitmap,
                                        unsigned long& textureName)
{
    // Cleared first, so that every early return leaves name 0.
    textureName = 0;
    bound = 0;
    if (!context || !bitmap || !bitmap->GetImplementation() || !context->MakeCurrentContext())
        return;
    void const* pixels = bitmap->GetImplementation()->GetNativeBitmapData();
    if (!pixels || bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0)
        return;
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0)
        return;
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, name);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // RGBA rows are multiples of 4 bytes, so this alignment adds no padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA8, static_cast<GLsizei>(bitmap->GetWidth()),
                 static_cast<GLsizei>(bitmap->GetHeight()), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    bound = name;
    textureName = name;
}

void BRGLBitmapTextureImp::SetupForRender()
{
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, static_cast<GLuint>(bound));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void BRGLBitmapTextureImp::CleanupAfterRender()
{
    // Blending stays on; only the texture target is switched off.
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
}

} // namespace Brumm::details
