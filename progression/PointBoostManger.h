#pragma once
// The point boost offer dialog. Only scene-start binding exists: the skill set-up, the dialog layout and the
// reward requests are not built yet.
#include "engine/core/Component.h"

class PointBoostManger final : public Engine::Component {
public:
    static constexpr int BoostSkillId = 1;
    int skillId = 0;

    void Initialize() { skillId = BoostSkillId; }
};
