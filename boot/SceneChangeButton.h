#pragma once
// On a button: a click changes to sceneName with a fade. The handler is added only when the scene set up no
// click handler of its own, and only once however often the object is enabled.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "state/SceneName.h"

class SceneChangeButton final : public Engine::Component {
public:
    SceneName sceneName = SceneName::Title;
    SceneName oldSceneName = SceneName::Title; // the target when the handler was added

    void OnEnable() override;
    // FadeInOut, or FadeCanvasGroup when the first attempt throws.
    void Change();

private:
    Engine::Handle<Engine::Button> button_; // the Button on its object
    int listenerId_ = 0;
};
