/*
 * Routes a failed assertion to the installed handler, or logs it and aborts when there is none.
 */
#include "engine/base/Assert.h"

#include <cstdlib>
#include <string>

#include "engine/base/Log.h"

namespace Engine {
namespace {
AssertHandler& Handler() {
    static AssertHandler handler;
    return handler;
}
} // namespace

void SetAssertHandler(AssertHandler handler) { Handler() = std::move(handler); }

void AssertFailed(std::string_view message, std::string_view file, int line) {
    // With a handler installed this returns, and the code after the failed ENGINE_ASSERT goes on
    // running.
    if (Handler()) {
        Handler()(message, file, line);
        return;
    }
    Log::Error("assertion failed: " + std::string(message) + " (" + std::string(file) + ":" + std::to_string(line) +
               ")");
    std::abort();
}

} // namespace Engine
