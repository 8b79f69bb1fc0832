/*
 * Passes the scene's start, frame step and video requests on to the rewarded slots, which do the
 * work themselves. Empty places in the list are skipped.
 */
#include "services/ads/AdRewardManager.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"

void AdRewardManager::Initialize() {
    for (auto& slot : adRewardList)
        if (slot) slot->Initialize();
}

void AdRewardManager::AdRewardUpdate() {
    for (auto& slot : adRewardList)
        if (slot) slot->AdRewardUpdate();
}

// The sign is tested before the cast, since -1 would turn into a huge index. An empty place also
// gives null, so RewardStart reports it like an id outside the list.
AdReward* AdRewardManager::Slot(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= adRewardList.size()) return nullptr;
    return adRewardList[static_cast<std::size_t>(id)].get();
}

void AdRewardManager::RewardStart(int id, std::function<void()> rewardAction, std::function<void()> startAction,
                                  std::function<void()> closeAction, std::function<void()> failureAction) {
    AdReward* slot = Slot(id);
    if (!slot) {
        Engine::Log::Error("AdRewardManager: no rewarded slot " + std::to_string(id));
        if (failureAction) failureAction();
        return;
    }
    slot->RewardStart(std::move(rewardAction), std::move(startAction), std::move(closeAction),
                      std::move(failureAction));
}
