#pragma once
// Small OpenGL helpers shared by the desktop renderers: shader compilation with readable errors. Needs a
// current GL 3.3 context; main thread only.
#include "engine/backend/desktop/Gl.h"

#include <string>

namespace Engine::GlUtil {

// Compiles and links a vertex + fragment program; 0 (with an error line naming 'what') when either fails.
GLuint BuildProgram(const char* what, const char* vertexSource, const char* fragmentSource);

} // namespace Engine::GlUtil
