/*
 * Listens for scene loads between Awake and OnDestroy and sends a screen hit for them. The
 * listener captures nothing, since OnSceneLoaded is static.
 */
#include "services/analytics/GoogleAnalyticsManager.h"

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "services/analytics/GoogleAnalytics.h"

namespace Lumo {

void GoogleAnalyticsManager::Awake() {
    listener_ = Engine::SceneManager::AddSceneLoadedListener([](Engine::Scene& scene) { OnSceneLoaded(scene.GetName()); });
}

void GoogleAnalyticsManager::OnDestroy() {
    // A listener_ of -1 means none is registered, so a repeated call removes nothing.
    if (listener_ >= 0) Engine::SceneManager::RemoveSceneLoadedListener(listener_);
    listener_ = -1;
}

void GoogleAnalyticsManager::OnSceneLoaded(const std::string& sceneName) {
    if (sceneName == "Main") return; // the boot scene
    GoogleAnalytics::LogScreen(sceneName);
    Engine::Log::Debug("Google Analytics送信");
}

} // namespace Lumo
