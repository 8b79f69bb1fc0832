#include "engine/core/RoutineScheduler.h"

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/routine/ResumeGuard.h"
#include "engine/routine/TaskScope.h"

namespace Engine {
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
    FrameWaits::Step();
    Reap();
}

void RoutineScheduler::Shutdown() {
    std::vector<Entry> entries;
    entries.swap(Sched().entries);
    entries.clear();
}

} // namespace Engine
