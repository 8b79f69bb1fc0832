#pragma once
// A plate that makes a ball bounce higher: the third update after a ball touched it, the ball's vertical speed
// is multiplied by HighJumpRate (by then the physics has turned the bounce around).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class GameObject;
} // namespace Engine

class Ball;
class BallThrow;

class HighJumpPlate final : public Engine::Component {
public:
    struct BallClass {
        Engine::Handle<Ball> collisionBall;
        int frameCounter = 0;
    };

    Engine::Handle<BallThrow> ballThrow; // optional: null until its room is first played (Initialize)
    std::vector<BallClass> collisionBallList;
    float HighJumpRate = 1.5f;

    void Initialize(BallThrow* ballThrow);
    void HighJumpUpdate();
    void IsHighJumpPlateHit(Engine::GameObject* object);

    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnTriggerEnter(Engine::Collider& other) override;
};
