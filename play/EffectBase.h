#pragma once
// A self-hiding animated interface element: EffectSet shows it and hides it again once the animation playing
// on layer 0 of effectAnimator has finished (at the next frame without an animator). The animator only keeps
// time; the element's own movement and fade over that run are riseBy and fadeFrom.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"

namespace Engine {
class Animator;
class CanvasGroup;
class RectTransform;
} // namespace Engine

class EffectBase : public Engine::Component {
public:
    Engine::Handle<Engine::Animator> effectAnimator;     // optional; on the element or below it
    Engine::Handle<Engine::RectTransform> rectTransform; // optional; the object's own when left null
    Engine::Handle<Engine::CanvasGroup> canvasGroup;     // optional; the object's own when left null
    Engine::Vector2 riseBy{0, 0};                        // canvas units the element travels over one run, easing out
    float fadeFrom = 1; // normalised time of the run at which the fade out starts; 1: no fade

    // Shows the element and starts one run; a call during a run starts the run again from its beginning.
    virtual void EffectSet();

    // A run cut short by hiding a parent ends there: the element would otherwise come back frozen mid-run and
    // never be free for reuse.
    void OnDisable() override;

private:
    Engine::Routine HideAfterAnimation();
    void Pose(float t); // t: normalised time of the run, clamped to 0..1

    bool running_ = false;
    Engine::Vector2 base_{};    // anchored position the run started from
    Engine::Vector2 applied_{}; // offset from base_ that the last pose put on
};
