#pragma once
// How a timed skill is used, shared by PointBoostManger and AirFlowManager (level, duration and level-up cost
// come from SkillManagerBase): its dialog offers a free use once every 600 s of the server's clock, otherwise a
// rewarded video or a video-skip ticket. The game controller sends the requests and starts the skill's effect
// for SkillSecond from the server's answer. A subclass names its skill, its last free use and the controller's
// two requests for it. Main thread only.
#include "engine/core/DateTime.h"
#include "progression/SkillManagerBase.h"

class GameController;

class SkillOfferBase : public SkillManagerBase {
public:
    void OnEnable() override { CheckTime(); }
    void Update() override { SkillUpdate(); }
    void SkillUpdate() override { CheckTime(); } // every frame while the dialog is open

    void CheckTime(); // lays out the free-use or the video group and the count-down
    void UseTicket(); // the use-ticket button
    void StartFree(); // the free-use button
    void ShopMove();  // closes the dialog and opens the ticket section of the diamond shop
    void ShowVideo(); // the video button: the controller plays this skill's rewarded video
    // The reward request, through the controller with SkillSecond; videoCheck after a watched video.
    void Reward(bool useTicket, bool videoCheck);

protected:
    // The game controller's two calls for one skill.
    struct Requests {
        void (*videoShow)(GameController& controller);
        Engine::Task<void> (*resultCheck)(GameController& controller, bool useTicket, bool videoCheck, int skillSec);
    };
    // lastUseTime: the subclass's process-wide last free use, which outlives every dialog.
    SkillOfferBase(int skillId, Engine::DateTime& lastUseTime, Requests requests);

private:
    Engine::DateTime& lastUseTime_;
    Requests requests_;
};
