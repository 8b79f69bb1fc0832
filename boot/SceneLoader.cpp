/*
 * Sends scene changes through one loader object, found or made by GetLoader. A busy loader keeps
 * the request in EndAction; a free one starts it at once, or, without an effect, the scene manager
 * loads the scene directly.
 */
#include "boot/SceneLoader.h"

#include "boot/FadeInOut.h"
#include "boot/SceneLoaderThread.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

SceneLoaderThread& SceneLoader::GetLoader() {
    Engine::GameObject* object = nullptr;
    for (Engine::GameObject* root : Engine::SceneManager::Persistent().GetRootGameObjects())
        if (root->GetName() == "SceneLoaderThread" && !root->IsDestroyRequested()) object = root;
    if (object) {
        if (auto* loader = object->GetComponent<SceneLoaderThread>()) return *loader;
    } else {
        object = Engine::GameObject::Create("SceneLoaderThread");
        Engine::GameObject::DontDestroyOnLoad(object);
        object->SetActive(false);
    }
    return *object->AddComponent<SceneLoaderThread>();
}

void SceneLoader::ChangeScene(std::string_view sceneName, std::unique_ptr<ISceneLoadEvent> effect) {
    SceneLoaderThread& loader = GetLoader();
    if (loader.IsActive) {
        Engine::Log::Error("シーンの遷移中に遷移呼び出し");
        // The name is copied, as the view may no longer be valid when the running change ends.
        SceneLoaderThread::EndAction = [name = std::string(sceneName)] {
            ChangeScene(name, std::make_unique<SceneChangeEffect::FadeInOut>());
        };
        return; // the effect that came with this request is dropped with its object
    }
    if (!effect) {
        Engine::SceneManager::LoadScene(sceneName);
        return;
    }
    // Begin runs the first step, LoadStart, before it returns.
    loader.Begin(std::string(sceneName), std::move(effect));
}
