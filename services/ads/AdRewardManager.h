#pragma once
// Rewarded video adverts. Only the entry points the game controller calls exist; no advert provider is wired
// yet, so RewardStart shows nothing and never grants the reward: it runs the close action at once, logged.
#include <functional>

#include "engine/core/Component.h"

class AdRewardManager final : public Engine::Component {
public:
    void Initialize() {}
    void AdRewardUpdate() {}
    // slot 0: point-get video, 1: point boost, 2: air flow.
    void RewardStart(int slot, std::function<void()> reward, std::function<void()> start, std::function<void()> close);
};
