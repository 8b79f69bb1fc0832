#pragma once
// The Game scene's adverts: the rewarded slots (reward ids 0..3) and the interstitial, wired to the controller
// and the camera.

class GameController;
class CameraMove;
namespace Engine {
class GameObject;
}

namespace Content {

// Rule spots: interstitials obey spot 1, the three timed videos spot 2, the diamond video spot 3.
inline constexpr int InterstitialSpot = 1;
inline constexpr int RewardedSpot = 2;
inline constexpr int DiamondVideoSpot = 3;

void BuildGameSceneAds(Engine::GameObject* controllerObject, GameController* controller, CameraMove* cameraMove);

} // namespace Content

namespace Content {
// The dump's "ads" section: the provider, every rewarded slot's outcomes, and the advert on screen.
void RegisterAdDump();
} // namespace Content
