#pragma once
// What the Game scene's controller and the play field ask of the layers above them: the shops, the missions, the
// stage select, the tutorial, the idle earnings and the skills' dialogs. A component of the progression layer
// implements it and keeps the references to those managers (progression/GameProgressSteps.h); the scene's content
// puts it beside the controller and wires it as the controller's `progress`. The play field only calls it, at its
// own fixed points of the scene start, the frame and the pause, so the order of the steps stays the controller's,
// and names no class of the layers above.
#include <initializer_list>

#include "data/MissionMst.h"
#include "engine/core/Component.h"
#include "engine/core/DateTime.h"

namespace Engine {
class GameObject;
} // namespace Engine

class GameController;

class GameProgress : public Engine::Component {
public:
    // The references the steps cannot work without, checked once at the controller's scene start before its
    // first step. False: the missing ones were reported and this component is disabled.
    virtual bool CheckWiring() = 0;

    // Scene start, in this order between the controller's own steps.
    virtual void StartSkills(GameController& c) const = 0;       // the skills' dialogs, before the stage
    virtual void StartStageDialogs(GameController& c) const = 0; // level-up, stage select, best rate (after it)
    virtual void StartShops(GameController& c) const = 0;        // idle earnings' cap, the shops and their tabs
    virtual void StartMissions(GameController& c) const = 0;
    virtual void StartTutorial(GameController& c) const = 0; // the tutorial and its first step
    // The idle earnings offered for the time since the game was last closed, by the clock's time.
    virtual void IdleEarningsCheck(GameController& c) const = 0;
    // The same narrowed by the server's time (a return from the background).
    virtual void IdleEarningsServerCheck(GameController& c) const = 0;

    // Frame, in this order between the controller's own steps.
    virtual void UpdateShops(GameController& c) const = 0; // the shops, the level-up, the stage select, the tabs
    // The missions, then (when points were added since the last check: Wallet::levelUpCheclFlag, cleared here)
    // the level-up's point check.
    virtual void UpdateMissions(GameController& c) const = 0;

    // What the play field reports and asks for.
    virtual void MissionValueAdd(GameController& c, std::initializer_list<MissionType> missionTypes,
                                 int value) const = 0;
    virtual void CupLevelledUp(GameController& c) const = 0; // counts toward a cup-level mission
    virtual void TutorialSet(GameController& c, int tutorialId) const = 0;
    virtual void LeaveAloneSet(GameController& c, int objectCount, int payObjectCount) const = 0;
    virtual void ResetStageSelectDialog(GameController& c) const = 0;
    virtual void RedrawBestRateDialog(GameController& c) const = 0;
    virtual void LocalizeReset(GameController& c) const = 0; // the texts the shops and dialogs set in code
    virtual void MemoryPointsChanged(GameController& c) const = 0; // the purchase texts redraw

    // The hourly point-get video's dialog (optional: nothing without it).
    virtual void PointGetVideoStart(GameController& c) const = 0;  // scene start
    virtual void PointGetVideoUpdate(GameController& c) const = 0; // every frame: the offer's timer
    virtual void PointGetVideoDialogActive(GameController& c, double getPoint) const = 0;
    virtual void PointGetVideoReset(GameController& c) const = 0; // the offer taken: the timer starts again
    virtual void PointGetVideoClose(GameController& c) const = 0;
    virtual Engine::DateTime& PointGetVideoLastTime() const = 0; // process-wide; zero: never used

    // The two timed skills (slot: GameController::BoostOffer or AirFlowOffer).
    virtual Engine::GameObject* SkillDialog(GameController& c, int slot) const = 0;
    virtual void SkillVideoReward(GameController& c, int slot) const = 0; // the watched video's grant
    // A timed skill's process-wide clock: the server's stamp of its last free use and the rule that frees it. Both
    // outlive the scene, so a request answered after the scene is gone still keeps the server's stamp.
    struct SkillClock {
        Engine::DateTime* lastUse;
        bool (*isFree)(Engine::DateTime lastUse, Engine::DateTime nowTime);
    };
    virtual SkillClock SkillClockOf(int slot) const = 0;
};
