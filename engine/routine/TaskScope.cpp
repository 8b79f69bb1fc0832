#include "engine/routine/TaskScope.h"

#include <vector>

#include "engine/routine/Task.h"

namespace Engine {

TaskScope& TaskScope::Process() {
    static TaskScope scope;
    return scope;
}

TaskScope& TaskScope::Current() { return current_ ? *current_ : Process(); }

void TaskScope::SetCurrent(TaskScope* scope) { current_ = scope; }

std::uint64_t TaskScope::Register(std::coroutine_handle<> frame, std::shared_ptr<detail::TaskStateBase> state) {
    const std::uint64_t ticket = nextTicket_++;
    frames_.emplace(ticket, Entry{frame, std::move(state)});
    return ticket;
}

void TaskScope::Unregister(std::uint64_t ticket) { frames_.erase(ticket); }

void TaskScope::CancelAll() {
    if (cancelling_) return;
    cancelling_ = true;
    // Newest first: a task usually awaits one it started later, so the awaiter goes before the awaited.
    while (!frames_.empty()) {
        std::vector<Entry> entries;
        for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) entries.push_back(it->second);
        frames_.clear();
        for (Entry& e : entries) {
            // The promise's state pointer is dropped with the frame; our copy keeps the state for the awaiter.
            e.frame.destroy();
        }
        for (Entry& e : entries) {
            if (e.state->done) continue;
            e.state->reported = true; // a cancellation is not a failure worth a log line
            e.state->Fail(std::make_exception_ptr(TaskCanceled("the task's scene was unloaded")));
            if (e.state->waiter) MainThread::PostResume(e.state);
        }
    }
    if (current_ == this) current_ = nullptr;
    cancelling_ = false;
}

} // namespace Engine
