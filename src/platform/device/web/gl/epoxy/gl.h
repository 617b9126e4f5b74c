// The browser build's OpenGL: WebGL2 as OpenGL ES 3.0, from emscripten's own
// headers and library. The device code is written against libepoxy's header
// on the desktop, using only calls that ES 3.0 has too; in the browser build
// this file stands in for it, so the same sources compile. The desktop build
// never sees this folder.
#pragma once

#include <GLES3/gl3.h>
