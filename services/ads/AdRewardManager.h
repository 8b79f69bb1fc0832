#pragma once
// The rewarded-video slots of the Game scene. The slot index is the reward id callers pass:
//   0 point-get video (and the memory-point reward)   1 point boost (and the doubling of points)
//   2 air flow                                        3 diamond video
//
// How a caller starts a rewarded video and learns the outcome:
//
//   gameController->adRewardManager->RewardStart(AdRewardManager::DiamondVideo,
//       /*reward*/  [] { ... the player watched to the end: ask the server for the grant ... },
//       /*start*/   [] { ... just before the video shows: mute, overlay ... },
//       /*close*/   [] { ... the video closed, with or without the reward: unmute, hide the overlay ... },
//       /*failure*/ [] { ... no video at all: refused by the advert rules, no fill, no network ... });
//
// One of these outcomes follows a request: start, then reward (only when watched to the end), then close; or
// failure alone (refused, no fill, no network); or, when the advert fails after its start, start, close,
// failure. So a close always pairs a start, and failure means no reward came. Callbacks run on the main thread, in a later frame than the request, never from inside RewardStart
// except failure for a request the rules refuse. Any callback may be null. A second request on a slot before
// its video shows replaces the first's callbacks (the first gets none). The reward callback is only the
// advert's word: the grant itself still comes from the server's answer.
//
// The rules come from the process's Lumo4::Ad::AdManager (AdManager::Current(), set by the boot; without one
// every request is refused). Tests: AdManager::SetCurrent(&manager) and Ad::AdProvider::SetCurrent(
// std::make_unique<Ad::InstantAdProvider>(options)) before Initialize.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "services/ads/AdReward.h"

class AdRewardManager final : public Engine::Component {
public:
    enum RewardId { PointGetVideo = 0, BoostVideo = 1, AirFlowVideo = 2, DiamondVideo = 3 };

    std::vector<std::unique_ptr<AdReward>> adRewardList; // filled by the Game scene's content

    void Initialize();     // every slot, in list order (the game controller's scene start)
    void AdRewardUpdate(); // every slot's per-frame step (the game controller, every frame)
    // An id outside the list is a fault of the caller: an error line, and failure runs.
    void RewardStart(int id, std::function<void()> rewardAction, std::function<void()> startAction,
                     std::function<void()> closeAction, std::function<void()> failureAction = nullptr);

    AdReward* Slot(int id); // null outside the list
};
