#pragma once
// Slides the interface panels out while the player aims and throws, and back in TimeLag seconds after the
// last release or when the camera mode ends.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class RectTransform;
} // namespace Engine

class CameraMove;

class ThrowScreenModeManager final : public Engine::Component {
public:
    enum class State { none = 0, open = 1, close = 2 };

    Engine::Handle<Engine::RectTransform> sideUIParent;
    Engine::Handle<Engine::RectTransform> footerUIParent;
    Engine::Handle<Engine::RectTransform> rightUIParent; // optional
    Engine::Handle<CameraMove> cameraMove;
    State state = State::none;
    float throwModeTimer = -1; // -1: no slide running
    static constexpr float ThrowModeUITime = 0.3f;
    Engine::Vector3 footerDefaultPos{}, sideDefaultPos{}, moveButtoDefaultPos{};
    Engine::Vector3 footerDisappearPos{}, sideDisappearPos{}, moveButtonDisappearPos{};
    float timeLagTimer = -1; // -1 while a press is in progress
    static constexpr float TimeLag = 5;

    void Initialize();
    void SetUp(int flag); // 1 hides the panels, 0 shows them
    void ThrowScreenModeUpdate();
    void BallTapReleased() { timeLagTimer = 0; }
    void ShowNow(); // panels that are away or going slide back at once; shown panels stay as they are

private:
    void Place(float t); // 0: the state's start pose, 1: its end pose
};
