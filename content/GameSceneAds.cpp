#include "content/GameSceneAds.h"

#include "engine/core/GameObject.h"
#include "play/CameraMove.h"
#include "play/GameController.h"
#include "services/ads/AdIdConfig.h"
#include "services/ads/AdInterstitial.h"
#include "services/ads/AdRewardManager.h"

namespace Content {

void BuildGameSceneAds(Engine::GameObject* controllerObject, GameController* controller, CameraMove* cameraMove) {
    const Ad::AdIdConfig& ids = Ad::AdIdConfig::Instance();
    auto* rewards = controllerObject->AddComponent<AdRewardManager>();
    for (int id = AdRewardManager::PointGetVideo; id <= AdRewardManager::DiamondVideo; ++id) {
        auto slot = std::make_unique<AdReward>();
        if (static_cast<std::size_t>(id) < ids.rewarded.size()) slot->_appId = ids.rewarded[static_cast<std::size_t>(id)];
        slot->spot = id == AdRewardManager::DiamondVideo ? DiamondVideoSpot : RewardedSpot;
        rewards->adRewardList.push_back(std::move(slot));
    }
    auto* interstitial = controllerObject->AddComponent<AdInterstitial>();
    interstitial->_appId = ids.interstitial;
    interstitial->spot = InterstitialSpot;
    controller->adRewardManager = rewards;
    controller->adInterstitial = interstitial;
    if (cameraMove) cameraMove->adInterstitial = interstitial;
}

} // namespace Content
