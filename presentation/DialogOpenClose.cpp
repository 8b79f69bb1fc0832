#include "presentation/DialogOpenClose.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Animator.h"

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
    closeFlg = false;
    tapedFlg = false;
    Engine::GameObject* self = GetGameObject();
    frame = Engine::Handle<Engine::GameObject>(self->FindChild("Frame"));
    backFilter = Engine::Handle<Engine::GameObject>(self->FindChild("Back Filter"));
    frameAnim = Engine::Handle<Engine::Animator>(AnimatorOf(frame.Get()));
    backFilterAnim = Engine::Handle<Engine::Animator>(AnimatorOf(backFilter.Get()));
    if (Engine::Animator* a = frameAnim.Get()) {
        a->SetController(FrameOpenController());
        a->speed = fast ? FastSpeed : 1;
    }
    if (Engine::Animator* a = backFilterAnim.Get()) {
        a->SetController(FilterOpenController());
        a->speed = fast ? FastSpeed : 1;
    }
}

void DialogOpenClose::Open() {
    GetGameObject()->SetActive(true);
}

void DialogOpenClose::Close() {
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

void DialogOpenClose::Update() {
    if (!closeFlg) return;
    const float dt = Engine::Time::DeltaTime();
    closeTimer -= dt == 0 ? ZeroFrameTime : dt;
    if (closeTimer < 0) {
        closeFlg = false;
        GetGameObject()->SetActive(false);
    }
}
