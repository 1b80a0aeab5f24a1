/*
 * Turns a bitmap of glyphs into an OpenGL texture and compiles one display list per character
 * code. Load the texture first, because BuildFontLists binds names[3]; text is then drawn by
 * calling the lists at base plus the character code.
 */
#include "Brummock/platform/windows/BRWinTextureFont.h"

#include "Brummock/platform/windows/BRWinBMPReader.h"
#include "vxlib/core/vxString.h"
#include "vxlib/core/vxSystem.h"

bool LoadFontTextureFromFile(std::string const& path, GLuint names[4])
{
    Brumm::details::BRWinRGBImage image;
    if (!Brumm::details::BRWinBMPReader::Read(path, image))
        return false;
    glGenTextures(4, names);
    glBindTexture(GL_TEXTURE_2D, names[3]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minifying filter needs mipmaps, and none are supplied here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // Rows come packed; OpenGL would otherwise expect each to start on four bytes.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, GLsizei(image.width), GLsizei(image.height), 0, GL_RGB,
                 GL_UNSIGNED_BYTE, image.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return true;
}

bool LoadFontTexture(GLuint names[4])
{
    return LoadFontTextureFromFile(std::string(vxAppPath.chars) + "../complat/fontblack.bmp", names);
}

void BuildFontLists(GLuint names[4], GLuint& base)
{
    base = glGenLists(256);
    // Binds once, now, and not inside the lists, so names[3] must also be bound when they are
    // called.
    glBindTexture(GL_TEXTURE_2D, names[3]);
    for (GLuint k = 0; k < 256; ++k)
    {
        float const u = float(k % 16) / 16.0f;
        float const v = 1.0f - float(k / 16) / 16.0f;
        glNewList(base + k, GL_COMPILE);
        glBegin(GL_QUADS);
        // For k = 65, column 1 and row 4 give u = 0.0625 and v = 0.75. The quad takes only the
        // middle half of the cell's width, from u + 1/64 to u + 3/64.
        glTexCoord2f(u + 1.0f / 64.0f, v - 1.0f / 16.0f);
        glVertex3f(0.25f, 0.0f, 0.0f);
        glTexCoord2f(u + 3.0f / 64.0f, v - 1.0f / 16.0f);
        glVertex3f(0.75f, 0.0f, 0.0f);
        glTexCoord2f(u + 3.0f / 64.0f, v);
        glVertex3f(0.75f, 1.0f, 0.0f);
        glTexCoord2f(u + 1.0f / 64.0f, v);
        glVertex3f(0.25f, 1.0f, 0.0f);
        glEnd();
        // Part of the list, so the move stays in the current matrix and places the next glyph.
        glTranslated(0.5, 0.0, 0.0);
        glEndList();
    }
}

void DeleteFontLists(GLuint base)
{
    glDeleteLists(base, 256);
}
