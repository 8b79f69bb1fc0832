#pragma once
// The point boost skill (skill 1): level, duration and level-up cost come from SkillManagerBase. Using the
// boost (PointBoostManger.cpp): its dialog offers a free use once every 600 s of the server's clock, otherwise a
// rewarded video or a video-skip ticket; the game controller sends the requests and starts the effect
// (automatic earnings doubled for SkillSecond) from the server's answer.
#include "boot/LoadTargets.h"
#include "engine/core/DateTime.h"
#include "progression/SkillManagerBase.h"

class PointBoostManger : public SkillManagerBase {
public:
    static constexpr int BoostSkillId = 1;
    // The last free use (process-wide): the boot's user-time answer, then every free use's answer.
    static inline Engine::DateTime& BoostLastUseTime = LoadTargets::BoostLastUseTime;

    PointBoostManger() { skillId = BoostSkillId; }
    void Initialize() override { SkillManagerBase::Initialize(); }

    void OnEnable() override { CheckTime(); }
    void Update() override { SkillUpdate(); }
    void SkillUpdate() override { CheckTime(); } // every frame while the dialog is open

    void CheckTime();                                  // lays out the free-use or the video group and the count-down
    void ShowVideo();                                  // the video button
    void UseTicket();                                  // the use-ticket button
    void StartBoost();                                 // the free-use button
    void BoostReward(bool useTicket, bool videoCheck); // to the controller, with SkillSecond
    void ShopMove(); // closes the dialog and opens the ticket section of the diamond shop
};
