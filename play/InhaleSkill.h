#pragma once
// The air flow of one cup: while SkillOnFlag is set, balls entering its trigger are caught, made kinematic and
// spiralled into the hole, then dropped into the cup under physics. Updated by its cup while the cup is owned.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "play/InhaleBall.h"

namespace Engine {
class GameObject;
} // namespace Engine

class BallThrow;
class Cup;

class InhaleSkill final : public Engine::Component {
public:
    Engine::Handle<BallThrow> ballThrow; // optional; without it no ball is caught
    Engine::Vector3 localHoleCenter{};
    float inhaleDefaultPower = 1;
    float inhaleAddPower = 0.1f;
    float radiusDownPower = 0.1f;
    float yPosDownPower = 0.1f;
    std::vector<InhaleBall> inhaleBallBallList;
    Engine::Handle<Cup> cup; // its owner, given by Initialize
    std::vector<Engine::Handle<Engine::GameObject>> setCheckBallList; // the balls inside, kept by the skill itself
    float SkillTime = 0;
    bool SkillOnFlag = false;

    void Initialize(Cup* cup);
    void InhaleUpdate();

    void OnTriggerEnter(Engine::Collider& other) override;

private:
    void Step(InhaleBall& caught);
};
