#pragma once

#include <windows.h>

#include <GL/gl.h>

#include <string>

// A bitmap font for OpenGL views: a 16 x 16 grid of glyphs in one 24-bit bitmap file, glyph
// 16 r + c in column c, row r from the top. Each glyph's list draws it as a quad half a unit wide
// and one high and moves the pen half a unit right. The current context must be the view's.

// Reads "../complat/fontblack.bmp" beside the application folder into names[3] (of four names it
// generates); false, and no names, when the file is missing or no whole 24-bit bitmap.
bool LoadFontTexture(GLuint names[4]);
// The same from any file.
bool LoadFontTextureFromFile(std::string const& path, GLuint names[4]);
// 256 lists, glyph k at base + k, each binding names[3].
void BuildFontLists(GLuint names[4], GLuint& base);
// The lists only; the texture names stay the caller's.
void DeleteFontLists(GLuint base);
