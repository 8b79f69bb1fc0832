#pragma once
// The point boost skill (skill 1): level, duration and level-up cost come from SkillManagerBase. Using the
// boost (its dialog, free use, video, ticket) builds on this class.
#include "progression/SkillManagerBase.h"

class PointBoostManger : public SkillManagerBase {
public:
    static constexpr int BoostSkillId = 1;

    PointBoostManger() { skillId = BoostSkillId; }
    void Initialize() override { SkillManagerBase::Initialize(); }
};
