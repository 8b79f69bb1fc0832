#pragma once
// The air flow offer dialog. Only scene-start binding exists: the skill set-up, the dialog layout and the
// reward requests are not built yet.
#include "engine/core/Component.h"

class AirFlowManager final : public Engine::Component {
public:
    static constexpr int AirFlowSkillId = 2;
    int skillId = 0;

    void Initialize() { skillId = AirFlowSkillId; }
};
