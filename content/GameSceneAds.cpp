/*
 * Attaches the advert components to the controller's object when the scene is built, and adds a
 * state-dump section that reads them back later. The two halves share no pointer: the dump looks
 * up the object named "GameController" each time it runs, so renaming that object leaves the slot
 * list empty without an error. The advert on screen comes from the current session, not from the
 * slots.
 */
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
    // Slots are pushed in ascending id order, so a slot's place in adRewardList follows its reward
    // id. A new id must lie inside this range to get a slot.
    for (int id = AdRewardManager::PointGetVideo; id <= AdRewardManager::DiamondVideo; ++id) {
        auto slot = std::make_unique<AdReward>();
        // If fewer ids are configured than there are slots, the remaining slots are still created
        // with their default _appId, so list positions do not shift.
        if (static_cast<std::size_t>(id) < ids.rewarded.size()) slot->_appId = ids.rewarded[static_cast<std::size_t>(id)];
        slot->spot = id == AdRewardManager::DiamondVideo ? DiamondVideoSpot : RewardedSpot;
        rewards->adRewardList.push_back(std::move(slot));
    }
    auto* interstitial = controllerObject->AddComponent<AdInterstitial>();
    interstitial->_appId = ids.interstitial;
    interstitial->spot = InterstitialSpot;
    controller->adRewardManager = rewards;
    controller->adInterstitial = interstitial;
    // The camera is optional here; controllerObject and controller are used without a null check.
    if (cameraMove) cameraMove->adInterstitial = interstitial;
}

} // namespace Content

#include <nlohmann/json.hpp>

#include "engine/core/StateDump.h"
#include "services/ads/HouseAdSession.h"

namespace Content {

void RegisterAdDump() {
    Engine::StateDump::AddSection("ads", []() -> std::optional<nlohmann::ordered_json> {
        nlohmann::ordered_json ads = nlohmann::ordered_json::object();
        ads["provider"] = std::string(Ad::AdProvider::Current().Name());
        nlohmann::ordered_json slots = nlohmann::ordered_json::array();
        if (Engine::GameObject* o = Engine::GameObject::Find("GameController"))
            if (auto* m = o->GetComponent<AdRewardManager>())
                for (const auto& slot : m->adRewardList) {
                    const auto& out = slot->GetOutcomes();
                    slots.push_back({{"spot", slot->spot},
                                     {"loaded", slot->IsLoaded()},
                                     {"rewards", out.rewards},
                                     {"closes", out.closes},
                                     {"failures", out.failures}});
                }
        ads["slots"] = slots;
        // With no current session the "onScreen" key is absent, while "slots" is written even when
        // empty.
        if (const Ad::HouseAdSession* s = Ad::HouseAdSession::Current()) {
            ads["onScreen"] = {{"id", s->advert.id},
                               {"format", s->format == Ad::AdFormat::Rewarded ? "rewarded" : "interstitial"},
                               {"remaining", s->RemainingSeconds()},
                               {"rewardGranted", s->RewardGranted()},
                               {"canClose", s->CanClose()}};
        }
        return ads;
    });
}

} // namespace Content
