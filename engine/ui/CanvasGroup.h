#pragma once
// Settings for a whole subtree: its alpha multiplies into everything drawn below it, interactable=false makes
// every button and input field below it non-interactable, blocksRaycasts=false lets the pointer pass through
// every graphic below it. Nested groups combine (alphas multiply) up to a group with ignoreParentGroups.
// A disabled group has no effect.
#include "engine/core/Component.h"

namespace Engine {

class GameObject;

class CanvasGroup final : public Component {
public:
    float alpha = 1; // clamped to 0..1 when used
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined settings of the groups on 'object' and above it.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject& object);
    // Adds this object's groups to the effect inherited from above (the walk of a whole tree).
    static Effect Combine(Effect inherited, const GameObject& object);
};

} // namespace Engine
