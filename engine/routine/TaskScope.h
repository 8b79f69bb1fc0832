#pragma once
// A TaskScope owns the coroutine frames of the tasks started inside it. Each scene has one, so the tasks that
// a scene's objects start end with that scene: cancelling a scope destroys every frame still running (their
// awaiters are unlinked first, so nothing resumes a destroyed frame) and fails them with TaskCanceled; a caller
// outside the scope that awaits one of them is resumed with that exception at the next drain.
// Main thread only.
#include <coroutine>
#include <cstdint>
#include <map>
#include <memory>

namespace Engine {

namespace detail {
struct TaskStateBase;
}

class TaskScope {
public:
    TaskScope() = default;
    ~TaskScope() { CancelAll(); }
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;

    void CancelAll();
    std::size_t RunningCount() const { return frames_.size(); }

    static TaskScope& Process();              // the scope of tasks started outside any scene
    static TaskScope& Current();              // where a task started now registers
    static void SetCurrent(TaskScope* scope); // null: Process()

    // Makes 'scope' current for the lifetime of this object.
    class Use {
    public:
        explicit Use(TaskScope& scope) : previous_(current_) { current_ = &scope; }
        ~Use() { current_ = previous_; }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        TaskScope* previous_;
    };

    // Internal: a task frame registers at its start and unregisters when it ends.
    std::uint64_t Register(std::coroutine_handle<> frame, std::shared_ptr<detail::TaskStateBase> state);
    void Unregister(std::uint64_t ticket);

private:
    struct Entry {
        std::coroutine_handle<> frame;
        std::shared_ptr<detail::TaskStateBase> state;
    };
    std::map<std::uint64_t, Entry> frames_; // ordered by start, so cancellation order is repeatable
    bool cancelling_ = false;
    static inline std::uint64_t nextTicket_ = 1;
    static inline TaskScope* current_ = nullptr;
};

} // namespace Engine
