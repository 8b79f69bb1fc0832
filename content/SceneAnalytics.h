#pragma once
// The analytics the scenes' content reports: the boot scene's screen view (the scene-load report leaves the
// boot scene out), the scene-load reporter on the boot's persistent object, and a "Click" event for buttons.

namespace Engine {
class GameObject;
}

namespace Content {

// On the Main scene: the GoogleAnalyticsManager on persistentRoot and a GoogleAnalyticsScreen titled "Main".
void AddBootAnalytics(Engine::GameObject* persistentRoot);
// Every button directly below parent reports the event "Click" with its object's name when clicked.
void AddClickEvents(Engine::GameObject* parent);

} // namespace Content
