#include "services/ads/AdRewardManager.h"

#include "engine/core/Log.h"

void AdRewardManager::RewardStart(int slot, std::function<void()>, std::function<void()>, std::function<void()> close) {
    Engine::Log::Error("no rewarded advert provider: slot " + std::to_string(slot) + " shows nothing, no reward");
    if (close) close();
}
