#pragma once
// One ball: the template held in the hand and every pooled copy. Counts bounces while in flight and, on a
// contact with a "CupIn" trigger, has the cup rate the throw and pay for it.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {
class Collider;
class GameObject;
class MeshRenderer;
} // namespace Engine

class BallThrow;
class GameController;
class StageManager;
class WorldEffectManager;

class Ball final : public Engine::Component {
public:
    GameController* gameController = nullptr;
    WorldEffectManager* ballEffect = nullptr; // optional
    BallThrow* ballThrow = nullptr;
    StageManager* stageManager = nullptr;
    Engine::MeshRenderer* ballModel = nullptr; // optional: the model whose look shows the ball kind
    Engine::Rigidbody* ballRigid = nullptr;
    Engine::Collider* ballCollider = nullptr;
    Engine::MeshRenderer* ballRenderer = nullptr; // optional
    float ballmoveTimeMax = 5;
    Engine::Vector3 hideLocalPosition{0, -1.5f, 0};
    std::function<float(float)> waitCurve; // reload motion over 0..1; empty: linear
    bool cupIn = false;
    bool IsMove = false;
    float BallMoveTime = 0;
    int boundCount = 0;
    Engine::Vector3 throwForce{};
    Engine::Vector3 throwPos{};
    int ballId = 1;
    float moveTimeRate = 1;
    bool autoThrow = false;

    void MoveStart(Engine::Vector3 force, Engine::Vector3 position, Engine::ForceMode forceMode, int ballId,
                   bool autoThrow);
    void BallStop();
    void BallUpdate();
    void BallIns(Engine::MeshRenderer* templateRenderer);
    void BallSet(int ballId);
    void BallWaitSet(float value);

    Engine::Rigidbody* GetBallRigid() const { return ballRigid; }
    Engine::MeshRenderer* GetBallRenderer() const { return ballRenderer; }

    void Start() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnTriggerEnter(Engine::Collider& other) override;

    // The look of a ball kind (the model catalogue's ball textures); content may replace it.
    static inline std::function<void(Engine::MeshRenderer&, int ballId)> ApplyBallLook;

private:
    bool WiringChecked();

private:
    void PointAdd(Engine::GameObject& hit);
};
