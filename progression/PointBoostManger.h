#pragma once
// The point boost skill (skill 1): automatic earnings doubled for SkillSecond. How it is offered and used is
// SkillOfferBase's.
#include "engine/core/DateTime.h"
#include "progression/SkillOfferBase.h"

class PointBoostManger final : public SkillOfferBase {
public:
    // The last free use (process-wide): the boot's user-time answer, then every free use's answer.
    static inline Engine::DateTime BoostLastUseTime{};
    static void ResetToBuiltIn() { BoostLastUseTime = {}; } // never used

    PointBoostManger();
    void StartBoost() { StartFree(); }
    void BoostReward(bool useTicket, bool videoCheck) { Reward(useTicket, videoCheck); }
};
