#pragma once
// The main thread's queue of continuations. The frame loop drains it once per frame (after the routines), so
// every task continuation runs on the main thread. Post() is the one entry point that is safe from any thread.
#include <functional>
#include <memory>

namespace Engine {

namespace detail {
struct TaskStateBase;
}

class MainThread {
public:
    static void Post(std::function<void()> action); // any thread
    // Main thread: resume whoever awaits 'state' at the next drain (if the awaiter still exists then).
    static void PostResume(std::shared_ptr<detail::TaskStateBase> state);
    // Runs everything queued, including what the queued actions post meanwhile; returns how many ran.
    static std::size_t Drain();
    static bool HasPending();
};

} // namespace Engine
