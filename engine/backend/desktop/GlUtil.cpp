/*
 * Turns pairs of GLSL sources into linked GL programs, and saves and restores framebuffer state
 * around code that rebinds it. Both stages go through one compile step, which adapts the source on
 * ES builds, and are then linked. Failures are logged under the caller's label and come back as 0,
 * a name GL never gives a real shader or program. A GL context must be current throughout.
 */
#include "engine/backend/desktop/GlUtil.h"

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"

namespace Engine::GlUtil {
namespace {

GLuint Compile(const char* what, GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
#ifdef TOSSWAY_GLES
    // GLSL ES 3.00 is GLSL 330 with a version line of its own and no default precision in fragment shaders.
    std::string text = source;
    static constexpr std::string_view Desktop = "#version 330 core";
    // Matches only at the very start: a source with a blank line or comment before its version
    // line reaches the ES compiler unchanged.
    if (text.rfind(Desktop, 0) == 0)
        text.replace(0, Desktop.size(),
                     "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;");
    const char* es = text.c_str();
    glShaderSource(shader, 1, &es, nullptr);
#else
    glShaderSource(shader, 1, &source, nullptr);
#endif
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the terminating null and is 0 when there is no log; one zero
        // byte then still makes a valid empty string.
        std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, length, nullptr, text.data());
        Log::Error(std::string("renderer: ") + what + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                   " shader does not compile: " + text.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GLuint BuildProgram(const char* what, const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = Compile(what, GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = Compile(what, GL_FRAGMENT_SHADER, fragmentSource);
    // Checked after both compiles, so one run logs the errors of both stages.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked here; GL frees them with the program, so the caller has
    // just the program to delete.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, length, nullptr, text.data());
        Log::Error(std::string("renderer: ") + what + " program does not link: " + text.data());
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Draw and read bindings are saved separately because they can differ, while binding
// GL_FRAMEBUFFER overwrites both.
FramebufferGuard::FramebufferGuard() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_);
    glGetIntegerv(GL_VIEWPORT, viewport_);
}

FramebufferGuard::~FramebufferGuard() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_));
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
}

} // namespace Engine::GlUtil
