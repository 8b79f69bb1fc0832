#pragma once
// Routines: coroutines that a component runs across frames (the scene data's "routine"), and the waits that
// both routines and tasks can co_await:
//   co_await NextFrame{};                   resumes in the next frame's routine step
//   co_await WaitForSeconds{0.5f};          game time (scaled); resumes in the first frame at or after the time
//   co_await WaitForSecondsRealtime{0.5f};  unscaled time
//   co_await WaitUntil{[&] { return ...; }};  checked once per frame, in the routine step
//   co_await WaitWhile{[&] { return ...; }};
//   co_await OtherRoutine();                runs a nested routine to its end
// A routine started with Component::StartCoroutine starts at once (runs until its first wait), belongs to that
// component, and is destroyed when it ends, when it is stopped, or when its object is deactivated or destroyed
// (engine/core/RoutineScheduler.h). Waits unlink themselves when their frame is destroyed, so a stopped routine is
// never resumed. This folder knows nothing of objects or scenes: it stands on engine/base only. Main thread only.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace Engine {

namespace detail {

class WaitList;

// Base of every frame-driven wait: registers in the wait list while suspended.
class FrameWait {
public:
    FrameWait() = default;
    FrameWait(const FrameWait&) = delete;
    FrameWait& operator=(const FrameWait&) = delete;
    ~FrameWait();

    bool await_ready() { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() {}

    virtual bool Ready() = 0; // checked in the routine step of each frame after the one it started in

protected:
    friend class WaitList;
    std::coroutine_handle<> handle_;
    void* scope_ = nullptr; // TaskScope current at suspension
    std::size_t slot_ = static_cast<std::size_t>(-1);
    std::uint64_t startFrame_ = 0;
};

} // namespace detail

struct NextFrame : detail::FrameWait {
    bool Ready() override { return true; }
};

struct WaitForSeconds : detail::FrameWait {
    explicit WaitForSeconds(float seconds) : seconds_(seconds) {}
    void await_suspend(std::coroutine_handle<> h);
    bool Ready() override;

private:
    float seconds_;
    double deadline_ = 0;
};

struct WaitForSecondsRealtime : detail::FrameWait {
    explicit WaitForSecondsRealtime(float seconds) : seconds_(seconds) {}
    void await_suspend(std::coroutine_handle<> h);
    bool Ready() override;

private:
    float seconds_;
    double deadline_ = 0;
};

struct WaitUntil : detail::FrameWait {
    explicit WaitUntil(std::function<bool()> condition) : condition_(std::move(condition)) {}
    bool await_ready() { return condition_(); }
    bool Ready() override { return condition_(); }

private:
    std::function<bool()> condition_;
};

struct WaitWhile : detail::FrameWait {
    explicit WaitWhile(std::function<bool()> condition) : condition_(std::move(condition)) {}
    bool await_ready() { return !condition_(); }
    bool Ready() override { return !condition_(); }

private:
    std::function<bool()> condition_;
};

class [[nodiscard]] Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation; // the routine awaiting this one as a nested routine
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto c = h.promise().continuation) return c;
                return std::noop_coroutine();
            }
            void await_resume() const noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception(); // logged; the routine ends
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool IsDone() const { return !handle_ || handle_.done(); }
    void Resume() {
        if (handle_ && !handle_.done()) handle_.resume();
    }

    // Nested routine: starts it, resumes the awaiting coroutine when it ends.
    struct NestedAwaiter {
        std::coroutine_handle<promise_type> child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const noexcept {}
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter{handle_}; }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// The frame loop's side of the waits above: Step() resumes every suspended wait that is ready. The routines that
// components own are kept by RoutineScheduler (engine/core), which calls it once per frame, after Update.
class FrameWaits {
public:
    static void Step();
};

// Frame-driven waits for tasks too: a task can co_await any of the waits above directly.

} // namespace Engine
