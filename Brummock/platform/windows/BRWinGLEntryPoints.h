#pragma once

namespace Brumm
{

// The OpenGL function of that name in Mesa's off-screen library, which is loaded by the first call that
// asks; null when the library or the function is missing. The application library's own gl* calls are
// bound through it.
void* BRWinOpenGLFunction(char const* name);

} // namespace Brumm
