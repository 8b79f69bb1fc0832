#pragma once
// The air flow skill (skill 2): level, duration and level-up cost come from SkillManagerBase. Using the air
// flow (its dialog, free use, video, ticket) builds on this class.
#include "progression/SkillManagerBase.h"

class AirFlowManager : public SkillManagerBase {
public:
    static constexpr int AirFlowSkillId = 2;

    AirFlowManager() { skillId = AirFlowSkillId; }
    void Initialize() override { SkillManagerBase::Initialize(); }
};
