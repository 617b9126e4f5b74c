// The browser build's OpenGL: WebGL2 as OpenGL ES 3.0, from emscripten's own
// headers and library. The device code is written against libepoxy's header
// on the desktop; in the browser build this file stands in for it, so the same
// sources compile, and supplies the one desktop call ES 3.0 spells otherwise.
// The desktop build never sees this folder.
#pragma once

#include <GLES3/gl3.h>

/// Desktop GL's single-buffer form; ES 3.0 has only the list form.
inline void glDrawBuffer(GLenum buffer) { glDrawBuffers(1, &buffer); }
