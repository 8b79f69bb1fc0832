/*
 * Folds the CanvasGroups from the root down to an object into one effect, one Combine call per
 * object.
 */
#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace Engine {

CanvasGroup::Effect CanvasGroup::Combine(Effect inherited, const GameObject& object) {
    Effect e = inherited;
    for (const auto& c : object.Components()) {
        const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
        if (!g || !g->GetEnabled()) continue;
        // Drops what was gathered so far, including from earlier groups on this same object.
        if (g->ignoreParentGroups) e = Effect{};
        e.alpha *= Mathf::Clamp01(g->alpha);
        e.interactable = e.interactable && g->interactable;
        e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
    }
    return e;
}

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o; o = o->GetParent()) chain.push_back(o);
    Effect e;
    // Root first, so that a reset discards only what lies above: alphas 0.5 and 0.5 give 0.25, or
    // 0.5 if the lower group ignores its parents.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) e = Combine(e, **it);
    return e;
}

} // namespace Engine
