#pragma once
// The air flow skill (skill 2): every cup draws balls in for SkillSecond. How it is offered and used is
// SkillOfferBase's.
#include "engine/core/DateTime.h"
#include "progression/SkillOfferBase.h"

class AirFlowManager final : public SkillOfferBase {
public:
    // The last free use (process-wide): the boot's user-time answer, then every free use's answer.
    static inline Engine::DateTime AirFlowLastUseTime{};
    static void ResetToBuiltIn() { AirFlowLastUseTime = {}; } // never used

    AirFlowManager();
    void StartAirFlow() { StartFree(); }
    void AirFlowReward(bool useTicket, bool videoCheck) { Reward(useTicket, videoCheck); }
};
