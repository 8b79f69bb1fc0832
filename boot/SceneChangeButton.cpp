/*
 * Turns a button click into a scene change. The target is read at the click, so a sceneName
 * altered after enabling still counts.
 */
#include "boot/SceneChangeButton.h"

#include <memory>

#include "boot/FadeCanvasGroup.h"
#include "boot/FadeInOut.h"
#include "boot/SceneLoader.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"

void SceneChangeButton::OnEnable() {
    button_ = GetGameObject()->GetComponent<Engine::Button>();
    if (!ENGINE_REQUIRE_FIELDS(button_)) return;
    Engine::Button* button = button_.Get();
    // The id stays set when the object is disabled; without this test, enabling it again would add
    // a second listener and one click would request two changes.
    if (listenerId_ != 0 || button->onClick.GetPersistentEventCount() != 0) return;
    Engine::Handle<SceneChangeButton> self(this);
    listenerId_ = button->onClick.AddListener(Engine::Bind(self, &SceneChangeButton::Change));
    oldSceneName = sceneName;
}

void SceneChangeButton::Change() {
    const std::string_view name = SceneNameToString(sceneName);
    try {
        SceneLoader::ChangeScene(name, std::make_unique<SceneChangeEffect::FadeInOut>());
    } catch (const std::exception&) {
        SceneLoader::ChangeScene(name, std::make_unique<SceneChangeEffect::FadeCanvasGroup>());
    }
}
