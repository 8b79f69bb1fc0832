/*
 * Keeps one live manager in instance_ and matches label fonts to the language. Awake claims the
 * role and subscribes to scene loads; each load sends the labels of the loaded scenes through
 * ChinieseSet, and OnDestroy undoes both steps.
 */
#include "presentation/FontManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "presentation/Language.h"

FontManager* FontManager::Incetance() {
    return instance_.Get();
}

FontManager& FontManager::Ensure() {
    if (FontManager* f = instance_.Get()) return *f;
    Engine::GameObject* o = Engine::GameObject::Create("FontManager");
    Engine::GameObject::DontDestroyOnLoad(o);
    return *o->AddComponent<FontManager>();
}

void FontManager::Awake() {
    // A later manager leaves before subscribing, so its listener id stays 0 and its OnDestroy
    // touches neither the subscription nor instance_.
    if (instance_ && instance_.Get() != this) return; // the first manager keeps the role
    instance_ = Engine::Handle<FontManager>(this);
    // Start waits for the first frame; labels built before it already get the right face.
    if (DefaultFont.empty()) DefaultFont = BuiltInFontName;
    sceneLoadedListener_ = Engine::SceneManager::AddSceneLoadedListener(
        [self = Engine::Handle<FontManager>(this)](Engine::Scene&) {
            if (FontManager* f = self.Get()) f->ForceChangeAllFont();
        });
}

void FontManager::Start() {
    if (DefaultFont.empty()) DefaultFont = BuiltInFontName;
}

void FontManager::OnDestroy() {
    if (sceneLoadedListener_) Engine::SceneManager::RemoveSceneLoadedListener(sceneLoadedListener_);
    sceneLoadedListener_ = 0;
    if (instance_.Get() == this) instance_ = nullptr;
}

void FontManager::ChinieseSet(Engine::Text* label) const {
    if (!label) return;
    // A font that is neither of the two was chosen for that label and must survive a language
    // switch.
    if (label->font != DefaultFont && label->font != customFont) return;
    const std::string& wanted = Language::NowLanguage == Language::LANGUAGE::Chinese ? DefaultFont : customFont;
    if (label->font != wanted) label->font = wanted;
}

void FontManager::ForceChangeAllFont() const {
    for (Engine::Scene* scene : Engine::SceneManager::LoadedScenes()) {
        for (Engine::GameObject* root : scene->GetRootGameObjects())
            for (Engine::Text* label : root->GetComponentsInChildren<Engine::Text>(true)) ChinieseSet(label);
    }
}
