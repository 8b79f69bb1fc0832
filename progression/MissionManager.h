#pragma once
// Missions. Only the entry points the play field calls exist; mission progress, clearing and rewards are not
// built yet, so counts given to MissionValueAdd are dropped.
#include "data/MissionMst.h"
#include "engine/core/Component.h"

class MissionManager final : public Engine::Component {
public:
    void Initialize() {}
    void MissionUpdate() {}
    void MissionValueAdd(MissionType /*missionType*/, int /*value*/) {}
    void CheckCupSet(int /*value*/) {}
};
