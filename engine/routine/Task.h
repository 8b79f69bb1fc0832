#pragma once
// Task<T>: an asynchronous operation as a C++20 coroutine.
//  - It starts eagerly: the body runs in the caller until its first co_await that suspends.
//  - Every continuation resumes on the main thread: leaf completions (TaskCompletionSource) are queued to the
//    frame loop's drain; a task that finishes inside another resumes its awaiter directly.
//  - A failure travels as an exception: `co_await task` rethrows it in the awaiting caller.
//  - The frame owns itself and ends when the body ends, whether or not a Task object still refers to it.
//    Forget() marks a fire-and-forget task: its failure is written to the error log when it happens. A failure
//    that nobody observed is logged when the last Task referring to it goes away, so none is lost.
//  - The frame belongs to TaskScope::Current() at its start and is cancelled with that scope.
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/base/Assert.h"
#include "engine/routine/MainThread.h"
#include "engine/routine/TaskScope.h"

namespace Engine {

// The exception of a task whose scope was cancelled (its scene was unloaded) or whose source was dropped.
class TaskCanceled : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

struct Waiter {
    std::coroutine_handle<> handle;
    TaskScope* scope = nullptr;
};

struct TaskStateBase {
    bool done = false;
    bool observed = false;  // somebody read the outcome
    bool forgotten = false; // fire-and-forget: log a failure at once
    bool reported = false;  // the failure went to the log already
    std::exception_ptr error;
    Waiter* waiter = nullptr; // the one awaiter, if any; it unlinks itself when its frame is destroyed

    virtual ~TaskStateBase();
    void ReportFailureIfUnobserved();
    void Fail(std::exception_ptr e); // done with an error; the caller queues the awaiter's resumption
    // Resumes the awaiter now, with its scope current. Main thread only.
    static void ResumeWaiter(TaskStateBase& state);
};

template <class T>
struct TaskState : TaskStateBase {
    std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

template <class T>
class TaskAwaiter {
public:
    explicit TaskAwaiter(std::shared_ptr<TaskState<T>> state) : state_(std::move(state)) {}
    TaskAwaiter(const TaskAwaiter&) = delete;
    TaskAwaiter& operator=(const TaskAwaiter&) = delete;
    ~TaskAwaiter() {
        if (state_ && state_->waiter == &waiter_) state_->waiter = nullptr;
    }

    bool await_ready() const noexcept { return state_->done; }
    void await_suspend(std::coroutine_handle<> h) {
        ENGINE_ASSERT(state_->waiter == nullptr, "a task can be awaited by one caller at a time");
        waiter_.handle = h;
        waiter_.scope = &TaskScope::Current();
        state_->waiter = &waiter_;
    }
    T await_resume() {
        state_->observed = true;
        if (state_->error) std::rethrow_exception(state_->error);
        if constexpr (!std::is_void_v<T>) return std::move(*state_->value);
    }

private:
    std::shared_ptr<TaskState<T>> state_;
    Waiter waiter_;
};

template <class T, class Derived>
struct TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    TaskScope* scope = nullptr;
    std::uint64_t ticket = 0;

    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Derived> h) noexcept {
            Derived& p = h.promise();
            std::shared_ptr<TaskState<T>> st = std::move(p.state);
            TaskScope* sc = p.scope;
            const std::uint64_t t = p.ticket;
            h.destroy(); // nothing of the frame is touched after this
            if (sc) sc->Unregister(t);
            st->done = true;
            if (st->error && st->forgotten) st->ReportFailureIfUnobserved();
            Waiter* w = st->waiter;
            if (!w) return std::noop_coroutine();
            st->waiter = nullptr;
            TaskScope::SetCurrent(w->scope);
            return w->handle;
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->error = std::current_exception(); }

    void RegisterIn(TaskScope& s) {
        scope = &s;
        ticket = s.Register(std::coroutine_handle<Derived>::from_promise(static_cast<Derived&>(*this)), state);
    }
};

} // namespace detail

template <class T = void>
class [[nodiscard]] Task {
public:
    struct promise_type : detail::TaskPromiseBase<T, promise_type> {
        promise_type() { this->RegisterIn(TaskScope::Current()); }
        Task get_return_object() { return Task(this->state); }
        template <class U>
        void return_value(U&& v) {
            this->state->value.emplace(std::forward<U>(v));
        }
    };

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

    bool IsValid() const { return state_ != nullptr; }
    bool IsCompleted() const { return state_ && state_->done; }
    bool IsFaulted() const { return state_ && state_->done && state_->error; }
    std::exception_ptr Exception() const { return state_ ? state_->error : nullptr; }
    // The value of a completed task (tests and polling callers); rethrows its failure. Asserts when not done.
    T Result() const {
        ENGINE_ASSERT(IsCompleted(), "Result() of a task that has not completed");
        state_->observed = true;
        if (state_->error) std::rethrow_exception(state_->error);
        return *state_->value;
    }
    void Forget() {
        if (!state_) return;
        state_->forgotten = true;
        if (state_->done && state_->error) state_->ReportFailureIfUnobserved();
    }

    detail::TaskAwaiter<T> operator co_await() const { return detail::TaskAwaiter<T>(state_); }
    const std::shared_ptr<detail::TaskState<T>>& State() const { return state_; }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

template <>
struct Task<void>::promise_type : detail::TaskPromiseBase<void, Task<void>::promise_type> {
    promise_type() { this->RegisterIn(TaskScope::Current()); }
    Task<void> get_return_object() { return Task<void>(this->state); }
    void return_void() {}
};

template <>
inline void Task<void>::Result() const {
    ENGINE_ASSERT(IsCompleted(), "Result() of a task that has not completed");
    state_->observed = true;
    if (state_->error) std::rethrow_exception(state_->error);
}

// The producer side of a task that some outside event completes (a network answer, a timer, a dialog choice).
// Completion queues the awaiter's resumption to the main thread's drain. Dropping an uncompleted source fails
// its task with TaskCanceled, so no caller waits forever.
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : state_(std::make_shared<detail::TaskState<T>>()) {}
    TaskCompletionSource(TaskCompletionSource&&) noexcept = default;
    TaskCompletionSource& operator=(TaskCompletionSource&& o) noexcept {
        Abandon();
        state_ = std::move(o.state_);
        return *this;
    }
    TaskCompletionSource(const TaskCompletionSource&) = delete;
    TaskCompletionSource& operator=(const TaskCompletionSource&) = delete;
    ~TaskCompletionSource() { Abandon(); }

    Task<T> GetTask() const { return Task<T>(state_); }
    bool IsCompleted() const { return !state_ || state_->done; }

    template <class U = T>
    bool SetResult(U&& v) requires(!std::is_void_v<T>) {
        if (IsCompleted()) return false;
        state_->value.emplace(std::forward<U>(v));
        Finish();
        return true;
    }
    bool SetResult() requires std::is_void_v<T> {
        if (IsCompleted()) return false;
        Finish();
        return true;
    }
    bool SetException(std::exception_ptr e) {
        if (IsCompleted()) return false;
        state_->error = std::move(e);
        Finish();
        return true;
    }

private:
    void Finish() {
        state_->done = true;
        if (state_->error && state_->forgotten) state_->ReportFailureIfUnobserved();
        if (state_->waiter) MainThread::PostResume(state_);
    }
    void Abandon() {
        if (state_ && !state_->done) SetException(std::make_exception_ptr(TaskCanceled("the operation was abandoned")));
    }
    std::shared_ptr<detail::TaskState<T>> state_;
};

// A task that is already complete.
template <class T>
Task<std::decay_t<T>> FromResult(T&& value) {
    auto state = std::make_shared<detail::TaskState<std::decay_t<T>>>();
    state->value.emplace(std::forward<T>(value));
    state->done = true;
    return Task<std::decay_t<T>>(state);
}
inline Task<void> CompletedTask() {
    auto state = std::make_shared<detail::TaskState<void>>();
    state->done = true;
    return Task<void>(state);
}

} // namespace Engine
