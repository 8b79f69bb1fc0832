#pragma once
// Interstitial adverts. No advert provider is wired yet: no advert is ever due, so the close action runs at once.
#include <functional>

#include "engine/core/Component.h"

class AdInterstitial final : public Engine::Component {
public:
    void ShowInterstitial(std::function<void()> close, std::function<void()> failure);
};
