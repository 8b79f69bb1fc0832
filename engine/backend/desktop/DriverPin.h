#pragma once
// OpenGL drivers (Mesa's DRI drivers among them) keep caches in their own globals and are unloaded when SDL shuts
// video down. Once a driver is unloaded, LeakSanitizer finds those caches unreachable and reports them as leaks of
// an unknown module at exit, where no suppression can name them. In a sanitized build the libraries loaded once a
// context exists stay loaded until the process ends, so the leak check sees the driver's globals; elsewhere this
// does nothing.

namespace Engine::DriverPin {

// Call with a GL context current; cheap and safe to call more than once.
void KeepLoadedLibrariesUntilExit();

} // namespace Engine::DriverPin
