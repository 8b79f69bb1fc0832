#include "engine/routine/Routine.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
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

namespace {

struct Entry {
    std::uint64_t id;
    Handle<Component> owner;
    Routine routine;
    bool stopped = false;
};

struct SchedulerState {
    std::vector<Entry> entries;
    std::uint64_t nextId = 1;
};

SchedulerState& Sched() {
    static SchedulerState state;
    return state;
}

// A routine may stop itself or its owner's object while it runs; its frame is then destroyed at the next
// reap instead of under its own feet.
void Reap() {
    auto& entries = Sched().entries;
    std::vector<Routine> dying;
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->stopped || it->routine.IsDone() || !it->owner) {
            dying.push_back(std::move(it->routine));
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    dying.clear(); // destroying frames may stop other routines: the list is already consistent
}

void StopWhere(auto&& pred) {
    auto& entries = Sched().entries;
    if (detail::ResumeGuard::Depth() > 0) {
        for (auto& e : entries)
            if (pred(e)) e.stopped = true;
        return;
    }
    std::vector<Routine> dying;
    for (auto it = entries.begin(); it != entries.end();) {
        if (pred(*it)) {
            dying.push_back(std::move(it->routine));
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    SchedulerState& s = Sched();
    const std::uint64_t id = s.nextId++;
    s.entries.push_back(Entry{id, Handle<Component>(&owner), std::move(routine)});
    // The entry may move while the routine runs (it can start other routines): resume through a local handle.
    Routine* r = &s.entries.back().routine;
    Routine local = std::move(*r);
    {
        detail::ResumeGuard guard;
        Scene* scene = owner.GetGameObject() ? owner.GetGameObject()->GetScene() : nullptr;
        TaskScope::Use use(scene ? scene->Tasks() : TaskScope::Process());
        local.Resume();
    }
    for (auto& e : s.entries)
        if (e.id == id) {
            e.routine = std::move(local);
            return RoutineHandle{id};
        }
    return RoutineHandle{id}; // stopped meanwhile; 'local' is destroyed here, outside any resume
}

void RoutineScheduler::Stop(RoutineHandle routine) {
    StopWhere([&](const Entry& e) { return e.id == routine.id; });
}

void RoutineScheduler::StopAll(const Component& owner) {
    const ObjectId id = owner.GetInstanceId();
    StopWhere([&](const Entry& e) { return e.owner.Id() == id; });
}

bool RoutineScheduler::IsRunning(RoutineHandle routine) {
    for (const auto& e : Sched().entries)
        if (e.id == routine.id) return !e.stopped && !e.routine.IsDone();
    return false;
}

std::size_t RoutineScheduler::RunningCount() {
    std::size_t n = 0;
    for (const auto& e : Sched().entries)
        if (!e.stopped && !e.routine.IsDone()) ++n;
    return n;
}

void RoutineScheduler::Step() {
    Reap();
    detail::WaitList::Step();
    Reap();
}

void RoutineScheduler::Shutdown() {
    std::vector<Entry> entries;
    entries.swap(Sched().entries);
    entries.clear();
}

} // namespace Engine
