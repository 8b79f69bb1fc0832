/*
 * Turns a scene enumerator into its name and starts a faded change.
 */
#include "boot/SceneChange.h"

#include <memory>

#include "boot/FadeInOut.h"
#include "boot/SceneLoader.h"

void SceneChange::FadeInOut(SceneName sceneName) {
    SceneLoader::ChangeScene(SceneNameToString(sceneName), std::make_unique<SceneChangeEffect::FadeInOut>());
}
