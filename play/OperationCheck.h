#pragma once
// Reads the primary pointer and turns an upward swipe into a throw: power from the swipe's length against its
// duration, elevation from its vertical length, aim from its sideways length. A finger resting 0.3 s restarts
// the swipe where it rests. After a throw the held ball reloads for throwWaitMax seconds.
//
// Only a swipe throws. A press on the field becomes a swipe once the pointer has travelled SwipeMinTravel of the
// screen height from where the swipe starts (the press, or where the finger last rested); only then do the panels
// slide away. A release before that is a tap: it throws nothing, and while the panels are away after a throw it
// brings them back at once (so does any press during the reload). The measure is in screen pixels against the
// screen's height, so it is the same on every screen size and does not depend on the swipe's speed.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class Camera;
class GameObject;
} // namespace Engine

class BallThrow;

class OperationCheck final : public Engine::Component {
public:
    bool IsOperation = true;
    Engine::Handle<Engine::Camera> mainCamera;
    Engine::Handle<Engine::Camera> canvasCamera; // optional: interface coordinates are its world space at depth 10
    Engine::Handle<BallThrow> ballThrow;
    Engine::Handle<Engine::GameObject> throwPosObje; // the launch point
    Engine::Handle<Engine::GameObject> ballModel;    // optional: the ball under the finger while dragging
    float tapDownResetDistance = 0.5f;
    float tapDownResetTimeMax = 0.3f;
    float tapDownResetTimeCheck = 0;
    bool tapMoveCheck = false;
    Engine::Vector3 tapDownPos{};
    Engine::Vector3 tapUpPos{};
    Engine::Vector3 tapCheckPos{};
    bool isThrow = false;
    Engine::Vector3 throwPos{};
    float yMaxMove = 10;
    float xMaxMove = 5;
    float swipeTime = 0;
    float throwWaitTime = 0;
    float throwWaitMax = 3;
    Engine::Vector3 ballDefaultLocalPos{};
    static constexpr float SwipeMinTravel = 0.04f; // of the screen height (77 px of 1920)
    Engine::Vector2 swipeStartScreenPos{};         // pixels; where the current swipe starts
    bool swipeRecognised = false;                  // the current drag has travelled far enough to be a swipe

    void Initialize();
    void PlayerUpdate();
    void IsOperationChange(bool isOperation);

    // The throw power of a swipe (0.8..1.2): dy is the vertical length already clamped to +-yMaxMove.
    // swipeTime is capped at 0.2 s first; a swipe of exactly 0 s throws at 1.2.
    static float SwipePower(float dy, float yMaxMove, float swipeTime);

private:
    void PlayerTapCheck();
    void Release();
    Engine::Vector3 PointerInterfacePosition() const;
    Engine::Vector2 PointerScreenPosition() const;
    bool TravelledFarEnough() const; // from swipeStartScreenPos to the pointer
};
