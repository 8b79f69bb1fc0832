/*
 * Moves caught balls along a shrinking spiral by writing their positions, and gives them back to
 * the physics near the centre. The trigger callback only queues objects; the next InhaleUpdate
 * turns the pool's balls among them into caught entries, which take their first step one update
 * later. The same update runs down the skill's timer.
 */
#include "play/InhaleSkill.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "engine/physics/Collider.h"
#include "play/Ball.h"
#include "play/BallThrow.h"
#include "play/Cup.h"

void InhaleSkill::Initialize(Cup* owner) {
    inhaleBallBallList.clear();
    cup = owner;
    ENGINE_REQUIRE_FIELDS(cup);
}

void InhaleSkill::OnTriggerEnter(Engine::Collider& other) {
    if (SkillOnFlag) setCheckBallList.emplace_back(other.GetGameObject());
}

void InhaleSkill::InhaleUpdate() {
    for (std::size_t i = inhaleBallBallList.size(); i-- > 0;) {
        InhaleBall& caught = inhaleBallBallList[i];
        Ball* ball = caught.ball.Get();
        if (!ball) {
            inhaleBallBallList.erase(inhaleBallBallList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The radius is the one the previous Step left, and the flag holds the release back until
        // a Step has measured a real distance.
        if (caught.radius <= 0.1f && caught.diffelenceCheck) {
            if (Engine::Rigidbody* rigid = ball->GetBallRigid()) rigid->SetIsKinematic(false);
            inhaleBallBallList.erase(inhaleBallBallList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        Step(caught);
    }

    for (std::size_t i = setCheckBallList.size(); i-- > 0;) {
        Engine::GameObject* object = setCheckBallList[i].Get();
        // A ball that enters again while caught must not get a second entry, or two spirals would
        // write its position in one update.
        const bool already =
            object && std::any_of(inhaleBallBallList.begin(), inhaleBallBallList.end(), [object](const InhaleBall& c) {
                const Ball* b = c.ball.Get();
                return b && b->GetGameObject() == object;
            });
        if (object && !already && ballThrow) {
            if (Ball* ball = ballThrow->GetHitBall(object)) {
                if (Engine::Rigidbody* rigid = ball->GetBallRigid()) rigid->SetIsKinematic(true);
                InhaleBall caught(ball);
                caught.suckedSpeed = inhaleDefaultPower;
                caught.radius = 10;
                inhaleBallBallList.push_back(caught);
            }
        }
        setCheckBallList.erase(setCheckBallList.begin() + static_cast<std::ptrdiff_t>(i));
    }

    if (SkillTime > 0) {
        SkillTime -= Engine::Time::DeltaTime();
        if (SkillTime <= 0) cup->InhaleSkillEnd();
    }
}

void InhaleSkill::Step(InhaleBall& caught) {
    Ball* ball = caught.ball.Get();
    Engine::Transform& t = ball->GetTransform();
    const Engine::Vector3 centre = GetTransform().GetPosition() + localHoleCenter;
    const Engine::Vector3 p = t.GetPosition();
    const float dx = p.x - centre.x;
    const float dz = p.z - centre.z;
    // The shrink is per update, not per second: with the default 0.1, a ball 2 units out goes to
    // 1.9 whatever the frame time.
    caught.radius = std::max(0.0f, std::sqrt(dx * dx + dz * dz) - radiusDownPower);
    if (!caught.diffelenceCheck) {
        // atan2(dx, dz) pairs with sin for x and cos for z below, so the first step, at time 0,
        // keeps the ball's bearing.
        caught.startRadian = std::atan2(dx, dz);
        caught.diffelenceCheck = true;
    }
    const float angle = caught.moveTimeCheck * caught.suckedSpeed + caught.startRadian;
    const float y = p.y > centre.y ? p.y - yPosDownPower : centre.y;
    t.SetPosition({centre.x + caught.radius * std::sin(angle), y, centre.z + caught.radius * std::cos(angle)});
    caught.moveTimeCheck += Engine::Time::DeltaTime();
    caught.suckedSpeed += inhaleAddPower;
}
