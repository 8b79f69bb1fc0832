#pragma once
// Reports every scene load but the boot scene's as a screen view named after the scene. Put it on a persistent
// object (the boot's); it listens from Awake until it is destroyed.
#include <string>

#include "engine/core/Component.h"

namespace Lumo {

class GoogleAnalyticsManager final : public Engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

    static void OnSceneLoaded(const std::string& sceneName); // what a scene load does

private:
    int listener_ = -1;
};

} // namespace Lumo
