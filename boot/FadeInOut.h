#pragma once
// A scene-change effect that fades a full-screen image's alpha: up to cover the old scene, down to show the
// new one. The effect object is made from the resource "SceneChangeEffect/FadeInOut" at construction, inactive,
// and destroyed at LoadEnd (or with the effect, when the effect is dropped unused).
#include "boot/ISceneLoadEvent.h"
#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "engine/ui/Image.h"

namespace SceneChangeEffect {

class FadeInOut final : public ISceneLoadEvent {
public:
    // Alpha per frame. 0.05 covers the screen in 20 frames (a third of a second at 60 frames a second): long
    // enough to read as a fade, short next to the loading scene's one-second minimum.
    static constexpr float DefaultSpeed = 0.05f;

    FadeInOut();
    ~FadeInOut() override;
    FadeInOut(const FadeInOut&) = delete;
    FadeInOut& operator=(const FadeInOut&) = delete;

    Engine::Handle<Engine::Image> image;
    float speed = DefaultSpeed;
    Engine::Color color = Engine::Color::Black(); // only its alpha changes

    void LoadFirst() override;
    void LoadStart() override;
    bool LoadEffectOut() override;
    bool LoadEffectIdle() override;
    bool LoadEffectIn() override;
    void LoadEnd() override;

    Engine::GameObject* EffectObject() const { return object_.Get(); } // null once destroyed

private:
    void Apply();
    Engine::Handle<Engine::GameObject> object_;
};

// The resource the effect is made from: a root object with an overlay canvas above every other and a
// full-screen image. Inactive.
Engine::GameObject* BuildFadeInOutResource();

} // namespace SceneChangeEffect
