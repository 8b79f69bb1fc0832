#pragma once
// The ball pool, the throw force and the ball point rate. The pool starts with defaultBallCount balls; a new
// one is made only when every ball is in flight. Balls that fall out of the world are dropped from the pool.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {
class Camera;
class Collider;
class GameObject;
class InputField;
} // namespace Engine

class AutoPointGet;
class Ball;
class GameController;

class BallThrow final : public Engine::Component {
public:
    static constexpr float FallOutHeight = -5;

    Engine::Handle<GameController> gameController;
    Engine::Handle<AutoPointGet> ballAutoThrow;
    Engine::Handle<Ball> ballOriginal; // the template, also the ball held in the hand
    // Optional builder of a pool ball (an object carrying a Ball with its body, collider and renderer). Empty:
    // pool balls are copies of ballOriginal (same look, body settings and sphere).
    Engine::Prefab ballPrefab;
    Engine::Handle<Engine::GameObject> ballListParent; // optional: pooled balls go under it
    int defaultBallCount = 30;
    std::vector<Engine::Handle<Ball>> BallCloneList; // a destroyed ball resolves to null and is dropped
    Engine::Handle<Engine::Camera> mainCamera;
    int SetBallId = 1;
    float defaultThrowPower = 5;
    Engine::ForceMode forceMode = Engine::ForceMode::VelocityChange;
    float ballThrowPower = 1;
    double pointRate = 1;
    bool IsThrow = true;
    Engine::Handle<Engine::InputField> powerChangeInputField; // debug, optional

    void Initialize();
    void BallSet(int ballId);
    void BallThrowPowerChange(int ballId);
    void HaveBallPointRateCheck();
    static double OwnedBallPointRate(); // the product of the owned balls' point rates (UserData, MstData)
    void BallThrowUpdate();
    void ThrowForceCheck(float swipePercent, float xMove, Engine::Vector3 throwPos, float throwPower);
    void ThrowAction(Engine::Vector3 throwForce, Engine::Vector3 throwPos, int setBallId, bool autoThrow);
    Ball* BallIns();
    Ball* GetHitBall(const Engine::GameObject* object) const; // null when it is no pool ball
    Ball* GetHitBall(const Engine::Collider& collider) const;
    void SetBallThrowScreen(int throwMode);
    void BallTapReleased();
    void ShowThrowScreenPanels(); // a tap on the field: panels that are away come back now
    bool GetCameraMode() const;
    void PowerChangeInputField(); // debug: defaultThrowPower from the input field when it parses

    // The throw force for a swipe (elevation clamped to -30..45 degrees), before the pool is touched.
    Engine::Vector3 ThrowForce(float swipePercent, float xMove, float throwPower) const;

    AutoPointGet* GetBallAutoThrow() const;
    Ball* GetBallOriginal() const;
    double PointRate() const { return pointRate; }
};
