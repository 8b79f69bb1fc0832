/*
 * Runs a dialog through opening, closing and deactivation. Activating the root leads to OnEnable,
 * which clears the closing flags, finds the two children and gives their animators the open
 * controllers. Close swaps in the close controllers and starts closeTimer; Update counts it down
 * and deactivates the root. The animators hold only a named state and its progress: ApplyMotion
 * turns these into the scale and alpha that are seen, so the state names here and there must
 * match.
 */
#include "presentation/DialogOpenClose.h"

#include <algorithm>
#include <optional>

#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"

namespace {

struct SharedControllers {
    std::shared_ptr<const Engine::AnimatorController> frameOpen, filterOpen, frameClose, filterClose;
};

std::shared_ptr<const Engine::AnimatorController> OneState(const char* name, float seconds) {
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->name = name;
    controller->State(name, seconds);
    return controller;
}

const SharedControllers& Controllers() {
    // Built on the first call and then shared. The close states last CloseSeconds to match
    // closeTimer; at FastSpeed they take 0.5 / 1.5 = 1/3 s, which is FastCloseSeconds.
    static const SharedControllers shared{
        OneState("Animation/DialogFrameOpenAnimation", 0.25f),
        OneState("Animation/DialogFilterOpenAnimation", 0.25f),
        OneState("Animation/DialogFrameCloseAnimation", DialogOpenClose::CloseSeconds),
        OneState("Animation/DialogFilterCloseAnimation", DialogOpenClose::CloseSeconds),
    };
    return shared;
}

Engine::Animator* AnimatorOf(Engine::GameObject* o) {
    if (!o) return nullptr;
    Engine::Animator* a = o->GetComponent<Engine::Animator>();
    return a ? a : o->AddComponent<Engine::Animator>();
}

Engine::CanvasGroup* GroupOf(Engine::GameObject* o) {
    if (!o) return nullptr;
    Engine::CanvasGroup* g = o->GetComponent<Engine::CanvasGroup>();
    return g ? g : o->AddComponent<Engine::CanvasGroup>();
}

// How far the animator is into showing its dialog: 0 hidden, 1 fully shown; nothing without a dialog state.
std::optional<float> Shown(const Engine::Animator* a, const char* opening, const char* closing) {
    if (!a) return std::nullopt;
    const Engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    const float t = std::clamp(info.normalizedTime, 0.0f, 1.0f);
    // Halfway through, t = 0.5 gives 0.75: an opening frame stands at 0.85 + 0.15 * 0.75 = 0.9625
    // of its size, a closing one, with 0.25 still shown, at 0.8875.
    const float eased = 1 - (1 - t) * (1 - t); // quick at first, settling at the end
    if (info.IsName(opening)) return eased;
    if (info.IsName(closing)) return 1 - eased;
    return std::nullopt;
}

} // namespace

std::shared_ptr<const Engine::AnimatorController> DialogOpenClose::FrameOpenController() {
    return Controllers().frameOpen;
}
std::shared_ptr<const Engine::AnimatorController> DialogOpenClose::FilterOpenController() {
    return Controllers().filterOpen;
}
std::shared_ptr<const Engine::AnimatorController> DialogOpenClose::FrameCloseController() {
    return Controllers().frameClose;
}
std::shared_ptr<const Engine::AnimatorController> DialogOpenClose::FilterCloseController() {
    return Controllers().filterClose;
}

void DialogOpenClose::OnEnable() {
    // tapedFlg stays set after a finished close, so without this reset a reopened dialog would
    // ignore Close.
    closeFlg = false;
    tapedFlg = false;
    Engine::GameObject* self = GetGameObject();
    // The children by their usual names; a dialog whose panel is named otherwise keeps the one it was wired with.
    if (Engine::GameObject* o = self->FindChild("Frame")) frame = Engine::Handle<Engine::GameObject>(o);
    if (Engine::GameObject* o = self->FindChild("Back Filter")) backFilter = Engine::Handle<Engine::GameObject>(o);
    frameAnim = Engine::Handle<Engine::Animator>(AnimatorOf(frame.Get()));
    backFilterAnim = Engine::Handle<Engine::Animator>(AnimatorOf(backFilter.Get()));
    if (Engine::Animator* a = frameAnim.Get()) {
        a->SetController(FrameOpenController());
        // Close keeps this speed but picks its timer from fast again, so fast has to be set before
        // the dialog opens and left alone until it has closed.
        a->speed = fast ? FastSpeed : 1;
    }
    if (Engine::Animator* a = backFilterAnim.Get()) {
        a->SetController(FilterOpenController());
        a->speed = fast ? FastSpeed : 1;
    }
    // Sets the pose at once instead of waiting for the first Update.
    ApplyMotion();
}

void DialogOpenClose::Open() {
    GetGameObject()->SetActive(true);
}

void DialogOpenClose::Close() {
    // Returning here also keeps a repeated call from restarting the timer and the animation.
    if (tapedFlg) return;
    if (!GetGameObject()->GetActiveInHierarchy()) return; // nothing to close
    if (Engine::GameObject* o = frame.Get()) o->SetActive(true);
    if (Engine::GameObject* o = backFilter.Get()) o->SetActive(true);
    if (Engine::Animator* a = frameAnim.Get()) a->SetController(FrameCloseController());
    if (Engine::Animator* a = backFilterAnim.Get()) a->SetController(FilterCloseController());
    closeFlg = true;
    tapedFlg = true;
    closeTimer = fast ? FastCloseSeconds : CloseSeconds;
}

void DialogOpenClose::ApplyMotion() {
    if (const auto shown = Shown(frameAnim.Get(), "Animation/DialogFrameOpenAnimation",
                                 "Animation/DialogFrameCloseAnimation")) {
        Engine::GameObject* o = frame.Get();
        const float scale = OpenScale + (1 - OpenScale) * *shown;
        o->GetTransform().SetLocalScale({scale, scale, 1});
        if (Engine::CanvasGroup* g = GroupOf(o)) g->alpha = *shown;
    }
    if (const auto shown = Shown(backFilterAnim.Get(), "Animation/DialogFilterOpenAnimation",
                                 "Animation/DialogFilterCloseAnimation"))
        if (Engine::CanvasGroup* g = GroupOf(backFilter.Get())) g->alpha = *shown;
}

void DialogOpenClose::Update() {
    ApplyMotion();
    if (!closeFlg) return;
    const float dt = Engine::Time::DeltaTime();
    // With a paused clock dt stays 0 and the dialog would never go away; counting 0.015 s instead
    // ends a 0.5 s close on the 34th such update.
    closeTimer -= dt == 0 ? ZeroFrameTime : dt;
    if (closeTimer < 0) {
        closeFlg = false;
        GetGameObject()->SetActive(false);
    }
}
