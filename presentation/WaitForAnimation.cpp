/*
 * Remembers the animator's current state name and returns a condition that is polled until that
 * state is over.
 */
#include "presentation/WaitForAnimation.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"

Engine::WaitUntil WaitForAnimation(Engine::Animator* animator, int layerNo) {
    Engine::Handle<Engine::Animator> handle(animator);
    std::string state = animator ? animator->GetCurrentAnimatorStateInfo(layerNo).name : std::string();
    return Engine::WaitUntil([handle, layerNo, state, reported = false]() mutable {
        Engine::Animator* a = handle.Get();
        if (!a) return true;
        if (!a->GetGameObject()->GetActiveInHierarchy()) {
            // The flag lives in the mutable closure, so repeated polling logs the line once.
            if (!reported) Engine::Log::Error("アニメーションが非アクティブ!! " + a->GetGameObject()->GetName());
            reported = true;
            return true;
        }
        const Engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(layerNo);
        // The same state at 0.4 keeps waiting; at 1.0, or under another name, the wait ends.
        return !(info.name == state && info.normalizedTime < 1);
    });
}
