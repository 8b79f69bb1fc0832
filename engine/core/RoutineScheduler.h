#pragma once
// The routines that components run (Component::StartCoroutine). Each belongs to its component: it is stopped
// when the component's object is deactivated or destroyed, and dropped at the next step once the component no
// longer exists. A routine starts at once, with its object's scene as the current task scope, so the tasks its
// first run starts end with that scene. Main thread only.
#include <cstddef>

#include "engine/routine/Routine.h"

namespace Engine {

class Component;

// Owns the running routines. The frame loop calls Step() once per frame, after Update.
class RoutineScheduler {
public:
    static RoutineHandle Start(Component& owner, Routine routine);
    static void Stop(RoutineHandle routine);
    static void StopAll(const Component& owner);
    static bool IsRunning(RoutineHandle routine);
    static std::size_t RunningCount();
    static void Step();     // resumes the waits that are ready, then drops ended and orphaned routines
    static void Shutdown(); // destroys every routine (end of the process)
};

} // namespace Engine
