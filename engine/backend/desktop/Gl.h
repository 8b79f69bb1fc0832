#pragma once
// The GL API the renderers are written against: OpenGL 3.3 core through libepoxy on the desktop, OpenGL ES 3.0
// (WebGL 2) in the web build. The shaders are written once in GLSL 330; GlUtil rewrites their first line for ES.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define TOSSWAY_GLES 1
#else
#include <epoxy/gl.h>
#endif
