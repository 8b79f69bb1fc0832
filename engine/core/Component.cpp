/*
 * Forwards a component's calls to its game object, to Lifecycle and to RoutineScheduler. The name,
 * tag and transform calls need an attached object, as they don't test for null.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/RoutineScheduler.h"

namespace Engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }
const std::string& Component::GetName() const { return gameObject_->GetName(); }
bool Component::CompareTag(const std::string& tag) const { return gameObject_->CompareTag(tag); }

bool Component::IsActiveAndEnabled() const {
    // enabledCalled_ keeps this false until OnEnable has run, even if the flag and the object are
    // already active.
    return enabled_ && enabledCalled_ && gameObject_ && gameObject_->GetActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the call so that Lifecycle sees the new state.
    enabled_ = enabled;
    Lifecycle::EnabledChanged(*this);
}

RoutineHandle Component::StartCoroutine(Routine routine) { return RoutineScheduler::Start(*this, std::move(routine)); }
void Component::StopCoroutine(RoutineHandle routine) { RoutineScheduler::Stop(routine); }
void Component::StopAllCoroutines() { RoutineScheduler::StopAll(*this); }

} // namespace Engine
