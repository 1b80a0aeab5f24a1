/*
 * Forwards OpenGL calls to a library opened at run time. Each generated gl* function asks
 * BRWinOpenGLFunction for the address of its own name and keeps it in a function-local static, so
 * later calls cost one null test and a jump. The one GLU function takes the same path through
 * GluFunction and a different library. Both lookups get their handle from OpenFirst and never
 * close it, which keeps the stored addresses valid until the process ends. Failures are stored as
 * well: a library or function not found the first time is not looked for again.
 */
#include "Brummock/platform/windows/BRWinGLEntryPoints.h"

#include <dlfcn.h>

#include <initializer_list>

// The application library's OpenGL calls are bound to Mesa's off-screen library when the first is made,
// not when the application library is loaded: a command-line render never draws, and loading Mesa with
// the compiler library it links took some 27 ms and 50 MB of every start. The emulation's WGL loads the
// same library on first use, so both reach one copy.

namespace
{
using GLenum = unsigned int;
using GLbitfield = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLushort = unsigned short;
using GLubyte = unsigned char;
using GLfloat = float;
using GLdouble = double;
using GLvoid = void;

// Returns the handle of the first name that loads, so callers list their preferred name first.
// RTLD_NOW resolves the library's undefined functions during the load, so an unusable candidate
// fails here and the next name is tried, instead of failing in a later call. RTLD_LOCAL keeps its
// symbols out of the global scope, which leaves dlsym on the handle as the way to reach them.
void* OpenFirst(std::initializer_list<char const*> names)
{
    for (char const* name : names)
        if (void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL))
            return library;
    return nullptr;
}

void* GluFunction(char const* name)
{
    // A function-local static is initialised once, even when several threads arrive together, so
    // the names are tried a single time.
    static void* const library = OpenFirst({"libGLU.so.1", "libGLU.so"});
    // The test is needed because dlsym takes a null handle as RTLD_DEFAULT on Linux and would
    // search the whole program instead of answering null.
    return library ? dlsym(library, name) : nullptr;
}
} // namespace

void* Brumm::BRWinOpenGLFunction(char const* name)
{
    static void* const library = OpenFirst({"libOSMesa.so.8", "libOSMesa.so.6", "libOSMesa.so"});
    // With a null handle the default search could find some other definition of the name, so a
    // missing library has to answer null here.
    return library ? dlsym(library, name) : nullptr;
}

// Each entry finds its function once; without the library it does nothing and answers zero.
#define VX_GL_ENTRY(Result, name, parameters, arguments)                                                     \
    extern "C" __attribute__((visibility("hidden"))) Result name parameters                                  \
    {                                                                                                        \
        using Function = Result parameters;                                                                  \
        static Function* const function = reinterpret_cast<Function*>(Brumm::BRWinOpenGLFunction(#name));    \
        if (function)                                                                                        \
            return function arguments;                                                                       \
        return Result();                                                                                     \
    }

// The name is also the string looked up, so it must be spelled exactly as the library exports it,
// and the parameter types must match the library's, since the cast checks nothing. Without the
// function, glGetError answers 0, which is GL_NO_ERROR, and glGenLists answers 0, which is no
// valid list; glGenTextures and glGetIntegerv leave the caller's array as it was.
VX_GL_ENTRY(void, glBegin, (GLenum mode), (mode))
VX_GL_ENTRY(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
VX_GL_ENTRY(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
VX_GL_ENTRY(void, glColor3f, (GLfloat red, GLfloat green, GLfloat blue), (red, green, blue))
VX_GL_ENTRY(void, glColor4f, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),
            (red, green, blue, alpha))
VX_GL_ENTRY(void, glDeleteLists, (GLuint list, GLsizei range), (list, range))
VX_GL_ENTRY(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))
VX_GL_ENTRY(void, glDisable, (GLenum cap), (cap))
VX_GL_ENTRY(void, glEnable, (GLenum cap), (cap))
VX_GL_ENTRY(void, glEnd, (), ())
VX_GL_ENTRY(void, glEndList, (), ())
VX_GL_ENTRY(GLuint, glGenLists, (GLsizei range), (range))
VX_GL_ENTRY(void, glGenTextures, (GLsizei n, GLuint* textures), (n, textures))
VX_GL_ENTRY(GLenum, glGetError, (), ())
VX_GL_ENTRY(void, glGetIntegerv, (GLenum pname, GLint* params), (pname, params))
VX_GL_ENTRY(void, glLineStipple, (GLint factor, GLushort pattern), (factor, pattern))
VX_GL_ENTRY(void, glLineWidth, (GLfloat width), (width))
VX_GL_ENTRY(void, glLoadIdentity, (), ())
VX_GL_ENTRY(void, glMatrixMode, (GLenum mode), (mode))
VX_GL_ENTRY(void, glNewList, (GLuint list, GLenum mode), (list, mode))
VX_GL_ENTRY(void, glOrtho,
            (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near_val,
             GLdouble far_val),
            (left, right, bottom, top, near_val, far_val))
VX_GL_ENTRY(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))
VX_GL_ENTRY(void, glPopAttrib, (), ())
VX_GL_ENTRY(void, glPopMatrix, (), ())
VX_GL_ENTRY(void, glPushAttrib, (GLbitfield mask), (mask))
VX_GL_ENTRY(void, glPushMatrix, (), ())
VX_GL_ENTRY(void, glTexCoord2f, (GLfloat s, GLfloat t), (s, t))
VX_GL_ENTRY(void, glTexImage2D,
            (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
             GLenum format, GLenum type, const GLvoid* pixels),
            (target, level, internalFormat, width, height, border, format, type, pixels))
VX_GL_ENTRY(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))
VX_GL_ENTRY(void, glTranslated, (GLdouble x, GLdouble y, GLdouble z), (x, y, z))
VX_GL_ENTRY(void, glVertex2f, (GLfloat x, GLfloat y), (x, y))
VX_GL_ENTRY(void, glVertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
VX_GL_ENTRY(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

extern "C" __attribute__((visibility("hidden"))) GLubyte const* gluErrorString(GLenum error)
{
    using Function = GLubyte const*(GLenum);
    static Function* const function = reinterpret_cast<Function*>(GluFunction("gluErrorString"));
    // Callers must be ready for null, which is also the answer when the GLU library could not be
    // loaded.
    return function ? function(error) : nullptr;
}
