#include "engine/routine/Routine.h"

#include <exception>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/routine/ResumeGuard.h"
#include "engine/routine/TaskScope.h"

namespace Engine {
namespace detail {

class WaitList {
public:
    static std::vector<FrameWait*>& Slots() {
        static std::vector<FrameWait*> slots;
        return slots;
    }
    static bool& HasHoles() {
        static bool holes = false;
        return holes;
    }
    static void Add(FrameWait& w) {
        w.slot_ = Slots().size();
        Slots().push_back(&w);
    }
    static void Remove(FrameWait& w) {
        if (w.slot_ == static_cast<std::size_t>(-1)) return;
        Slots()[w.slot_] = nullptr;
        w.slot_ = static_cast<std::size_t>(-1);
        HasHoles() = true;
    }
    static void Step() {
        auto& slots = Slots();
        const std::uint64_t frame = Time::FrameCount() + 1; // index of this frame, counted from 1
        const std::size_t n = slots.size();                 // waits added while stepping start counting next frame
        for (std::size_t i = 0; i < n; ++i) {
            FrameWait* w = slots[i];
            if (!w || w->startFrame_ >= frame) continue;
            if (!w->Ready()) continue;
            w = slots[i]; // Ready() may have stopped routines
            if (!w) continue;
            Remove(*w);
            std::coroutine_handle<> h = w->handle_;
            TaskScope* scope = static_cast<TaskScope*>(w->scope_);
            ResumeGuard guard;
            TaskScope::Use use(scope ? *scope : TaskScope::Process());
            h.resume();
        }
        if (HasHoles()) {
            std::size_t out = 0;
            for (std::size_t r = 0; r < slots.size(); ++r) {
                if (!slots[r]) continue;
                slots[r]->slot_ = out;
                slots[out++] = slots[r];
            }
            slots.resize(out);
            HasHoles() = false;
        }
    }
};

FrameWait::~FrameWait() { WaitList::Remove(*this); }

void FrameWait::await_suspend(std::coroutine_handle<> h) {
    handle_ = h;
    scope_ = &TaskScope::Current();
    // A wait that starts during frame N (counted from 1) is first checked in frame N + 1; one that starts between
    // frames is checked in the next frame.
    startFrame_ = Time::FrameCount() + (Time::InFrame() ? 1 : 0);
    WaitList::Add(*this);
}

int& ResumeGuard::Depth() {
    static int depth = 0;
    return depth;
}

} // namespace detail

void WaitForSeconds::await_suspend(std::coroutine_handle<> h) {
    deadline_ = Time::GetTime() + seconds_;
    FrameWait::await_suspend(h);
}
// Frame times are sums of 1/60; a tolerance far below one frame keeps "at or after" exact.
bool WaitForSeconds::Ready() { return Time::GetTime() + 1e-9 >= deadline_; }

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> h) {
    deadline_ = Time::UnscaledTime() + seconds_;
    FrameWait::await_suspend(h);
}
bool WaitForSecondsRealtime::Ready() { return Time::UnscaledTime() + 1e-9 >= deadline_; }

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("exception in a routine: ") + e.what());
    } catch (...) {
        Log::Error("exception in a routine");
    }
}

void FrameWaits::Step() { detail::WaitList::Step(); }

} // namespace Engine
