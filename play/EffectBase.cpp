#include "play/EffectBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

void EffectBase::EffectSet() {
    Engine::GameObject* object = GetGameObject();
    if (!rectTransform) rectTransform = object->GetComponent<Engine::RectTransform>();
    if (!canvasGroup) canvasGroup = object->GetComponent<Engine::CanvasGroup>();
    if (rectTransform) {
        // A caller that placed the element keeps its place; otherwise a restart begins where the last one did.
        const Engine::Vector2 p = rectTransform->anchoredPosition;
        const bool untouched = running_ && p.x == base_.x + applied_.x && p.y == base_.y + applied_.y;
        base_ = untouched ? base_ : p;
    }
    // Showing it again restarts its animator, which forgets its state when its object goes inactive.
    if (object->GetActiveSelf()) object->SetActive(false);
    running_ = false;
    Pose(0);
    object->SetActive(true);
    if (!object->GetActiveInHierarchy()) {
        // Under a hidden parent no run can happen; an element left shown would never be free again.
        object->SetActive(false);
        return;
    }
    running_ = true;
    StartCoroutine(HideAfterAnimation());
}

void EffectBase::OnDisable() {
    if (!running_) return;
    running_ = false;
    Pose(0);
    GetGameObject()->SetActive(false);
}

void EffectBase::Pose(float t) {
    t = Engine::Mathf::Clamp01(t);
    const float eased = 1 - (1 - t) * (1 - t);
    applied_ = {riseBy.x * eased, riseBy.y * eased};
    if (rectTransform) rectTransform->anchoredPosition = {base_.x + applied_.x, base_.y + applied_.y};
    if (canvasGroup && fadeFrom < 1) canvasGroup->alpha = 1 - Engine::Mathf::Clamp01((t - fadeFrom) / (1 - fadeFrom));
}

Engine::Routine EffectBase::HideAfterAnimation() {
    // One frame first: the animator restarts its default state when the element is shown.
    co_await Engine::NextFrame{};
    const Engine::Handle<Engine::Animator> animator(effectAnimator);
    while (animator && !animator->IsFinished(0)) {
        Pose(animator->GetCurrentAnimatorStateInfo(0).normalizedTime);
        co_await Engine::NextFrame{};
    }
    // Back to the resting pose, so a hidden element is ready for its next run.
    Pose(0);
    running_ = false;
    GetGameObject()->SetActive(false);
}
