#pragma once
// A trigger volume that pushes the balls inside it by a velocity change once per frame. With a limited effect
// the push fades linearly to nothing over windEffectTime; with the unreal updraft it also cancels, at the exit,
// an upward speed the ball gained inside.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

class BallThrow;

class WindArea final : public Engine::Component {
public:
    struct WindAreaClass {
        Engine::Handle<Engine::Rigidbody> hitRigid;
        float moveTimeCouner = 0;
        Engine::Vector3 prevVelocity{};
    };

    Engine::Handle<BallThrow> ballThrow; // optional: null until its room is first played (Initialize)
    Engine::Vector3 windVelocity{};
    float windEffectTime = 1;
    bool limitedWindEffect = false;
    bool useUnrealUpdraft = false;
    std::vector<WindAreaClass> hitRigidList; // a ball that enters twice has two entries

    void Initialize(BallThrow* ballThrow);
    void WindAreaUpdate();
    void SetUnrealWind(bool active);

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    Engine::Rigidbody* BallRigidOf(Engine::Collider& other) const; // null unless a pool ball with a body
};
