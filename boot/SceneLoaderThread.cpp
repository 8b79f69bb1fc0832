#include "boot/SceneLoaderThread.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

void SceneLoaderThread::Begin(std::string name, std::unique_ptr<ISceneLoadEvent> effect) {
    sceneBuildIndex = 0;
    sceneName = std::move(name);
    iSceneLoadEvent = std::move(effect);
    update = [this] { Step(); };
    IsActive = true;
    GetGameObject()->SetActive(true);
    mode = 0;
    update();
}

void SceneLoaderThread::Update() {
    if (IsActive && update) update();
}

void SceneLoaderThread::Step() {
    ISceneLoadEvent& effect = *iSceneLoadEvent;
    switch (mode) {
    case 0:
        effect.LoadStart();
        mode = 1;
        break;
    case 1:
        if (effect.LoadEffectOut()) {
            // The engine has no build index; an empty name falls back to the boot scene, index 0.
            Engine::SceneManager::LoadScene(sceneName.empty() ? std::string("Main") : sceneName);
            mode = 2;
        }
        break;
    case 2:
        if (effect.LoadEffectIdle()) mode = 3;
        break;
    case 3:
        if (effect.LoadEffectIn()) mode = 4;
        break;
    case 4:
        effect.LoadEnd();
        End();
        break;
    }
}

void SceneLoaderThread::End() {
    sceneBuildIndex = 0;
    mode = 0;
    sceneName.clear();
    iSceneLoadEvent.reset();
    GetGameObject()->SetActive(false);
    IsActive = false;
    // Moved out first: the action may start a change that sets a new EndAction.
    if (auto action = std::move(EndAction)) {
        EndAction = nullptr;
        action();
    }
}
