#pragma once
// A scene-change effect like FadeInOut, fading a canvas group's alpha instead of an image's colour. Made from
// the resource "SceneChangeEffect/FadeCanvasGroup".
#include "boot/ISceneLoadEvent.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace SceneChangeEffect {

class FadeCanvasGroup final : public ISceneLoadEvent {
public:
    static constexpr float DefaultSpeed = 0.05f; // as FadeInOut

    FadeCanvasGroup();
    ~FadeCanvasGroup() override;
    FadeCanvasGroup(const FadeCanvasGroup&) = delete;
    FadeCanvasGroup& operator=(const FadeCanvasGroup&) = delete;

    Engine::Handle<Engine::CanvasGroup> image;
    float speed = DefaultSpeed;
    float color = 0; // the group's alpha

    void LoadFirst() override;
    void LoadStart() override;
    bool LoadEffectOut() override;
    bool LoadEffectIdle() override;
    bool LoadEffectIn() override;
    void LoadEnd() override;

    Engine::GameObject* EffectObject() const { return object_.Get(); }

private:
    void Apply();
    Engine::Handle<Engine::GameObject> object_;
};

Engine::GameObject* BuildFadeCanvasGroupResource();

} // namespace SceneChangeEffect
