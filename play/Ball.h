#pragma once
// One ball: the template held in the hand and every pooled copy. Counts bounces while in flight and, on a
// contact with a "CupIn" trigger, has the cup rate the throw and pay for it.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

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
    Engine::Handle<GameController> gameController;
    Engine::Handle<WorldEffectManager> ballEffect; // optional
    Engine::Handle<BallThrow> ballThrow;
    Engine::Handle<StageManager> stageManager;
    Engine::Handle<Engine::MeshRenderer> ballModel; // optional: the model whose look shows the ball kind
    Engine::Handle<Engine::Rigidbody> ballRigid;
    Engine::Handle<Engine::Collider> ballCollider;
    Engine::Handle<Engine::MeshRenderer> ballRenderer; // optional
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

    Engine::Rigidbody* GetBallRigid() const { return ballRigid.Get(); }
    Engine::MeshRenderer* GetBallRenderer() const { return ballRenderer.Get(); }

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
