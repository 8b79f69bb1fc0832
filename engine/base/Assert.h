#pragma once
// Programmer mistakes (reparenting an object under its own child, a stale pool index) are assertions with a
// message. The handler is replaceable so a test can observe an assertion instead of aborting.
#include <functional>
#include <string_view>

namespace Engine {

using AssertHandler = std::function<void(std::string_view message, std::string_view file, int line)>;
void SetAssertHandler(AssertHandler handler); // null restores the default (log, then abort)
void AssertFailed(std::string_view message, std::string_view file, int line);

} // namespace Engine

#define ENGINE_ASSERT(cond, message)                                                                                   \
    do {                                                                                                               \
        if (!(cond)) ::Engine::AssertFailed(message, __FILE__, __LINE__);                                              \
    } while (0)
