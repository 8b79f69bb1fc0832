#pragma once
// The air flow skill (skill 2): level, duration and level-up cost come from SkillManagerBase. Using the air
// flow (AirFlowManager.cpp): its dialog offers a free use once every 600 s of the server's clock, otherwise a
// rewarded video or a video-skip ticket; the game controller sends the requests and starts the effect (every
// cup draws balls in for SkillSecond) from the server's answer.
#include "boot/LoadTargets.h"
#include "engine/core/DateTime.h"
#include "progression/SkillManagerBase.h"

class AirFlowManager : public SkillManagerBase {
public:
    static constexpr int AirFlowSkillId = 2;
    // The last free use (process-wide): the boot's user-time answer, then every free use's answer.
    static inline Engine::DateTime& AirFlowLastUseTime = LoadTargets::AirFlowLastUseTime;

    AirFlowManager() { skillId = AirFlowSkillId; }
    void Initialize() override { SkillManagerBase::Initialize(); }

    void OnEnable() override { CheckTime(); }
    void Update() override { SkillUpdate(); }
    void SkillUpdate() override { CheckTime(); } // every frame while the dialog is open

    void CheckTime();                                    // lays out the free-use or the video group and the count-down
    void ShowVideo();                                    // the video button
    void UseTicket();                                    // the use-ticket button
    void StartAirFlow();                                 // the free-use button
    void AirFlowReward(bool useTicket, bool videoCheck); // to the controller, with SkillSecond
    void ShopMove(); // closes the dialog and opens the ticket section of the diamond shop
};
