#pragma once
// Small OpenGL helpers shared by the desktop renderers: shader compilation with readable errors, and a guard
// that puts the framebuffer bindings and the viewport back. Needs a current GL 3.3 (or ES 3.0) context; main
// thread only.
#include "engine/backend/desktop/Gl.h"

#include <string>

namespace Engine::GlUtil {

// Compiles and links a vertex + fragment program; 0 (with an error line naming 'what') when either fails.
GLuint BuildProgram(const char* what, const char* vertexSource, const char* fragmentSource);

// Remembers the draw and read framebuffer bindings and the viewport when made and restores them when it goes
// out of scope. Every pass that binds a framebuffer of its own (the shadow map, a setup step) keeps one, so
// the caller's target is still bound afterwards whatever that target is: the window or an offscreen frame.
class FramebufferGuard {
public:
    FramebufferGuard();
    ~FramebufferGuard();
    FramebufferGuard(const FramebufferGuard&) = delete;
    FramebufferGuard& operator=(const FramebufferGuard&) = delete;

private:
    GLint draw_ = 0, read_ = 0;
    GLint viewport_[4] = {0, 0, 0, 0};
};

} // namespace Engine::GlUtil
