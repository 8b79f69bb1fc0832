/*
 * Attaches the analytics components to scene objects: a manager and a screen view for the boot
 * scene, and click events for the buttons under a parent.
 */
#include "content/SceneAnalytics.h"

#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "services/analytics/GoogleAnalyticsEvent.h"
#include "services/analytics/GoogleAnalyticsManager.h"
#include "services/analytics/GoogleAnalyticsScreen.h"

namespace Content {

void AddBootAnalytics(Engine::GameObject* persistentRoot) {
    persistentRoot->AddComponent<Lumo::GoogleAnalyticsManager>();
    Engine::GameObject* screen = Engine::GameObject::Create("MainScreenView");
    screen->AddComponent<Lumo::GoogleAnalyticsScreen>()->title = "Main";
}

void AddClickEvents(Engine::GameObject* parent) {
    // Only direct children are visited, and names are read now, so buttons must be made and named
    // before the call. A second call on the same parent would add a second listener to each
    // button.
    for (Engine::GameObject* child : parent->GetChildren()) {
        auto* button = child->GetComponent<Engine::Button>();
        if (!button) continue;
        auto* event = child->AddComponent<Lumo::GoogleAnalyticsEvent>();
        event->_description = child->GetName();
        Engine::Handle<Lumo::GoogleAnalyticsEvent> handle(event);
        button->onClick.AddListener(Engine::Bind(handle, &Lumo::GoogleAnalyticsEvent::OnClick));
    }
}

} // namespace Content
