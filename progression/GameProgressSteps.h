#pragma once
// The progression's side of the Game scene's loop: the steps the controller runs at its fixed points, over the
// shops, missions, stage select, tutorial, idle earnings and skills' dialogs wired here. It sits on the
// controller's object and is the controller's `progress`; it keeps no state of its own.
#include "engine/core/Object.h"
#include "play/GameProgress.h"

class AirFlowManager;
class BestRateDialog;
class CoreItemShopManager;
class CupLevelUpManager;
class DiamondItemShopManager;
class LeaveAloneManager;
class MissionManager;
class PointBoostManger;
class PointGetVideoManager;
class StageObjePurchase;
class StageSelectManager;
class TutorialManager;
class UtilityTabManager;

class GameProgressSteps final : public GameProgress {
public:
    Engine::Handle<TutorialManager> tutorialManager;
    Engine::Handle<MissionManager> missionManager;
    Engine::Handle<CoreItemShopManager> coreItemShopManager;
    Engine::Handle<DiamondItemShopManager> diamondItemShopManager;
    Engine::Handle<UtilityTabManager> diamondItemShopTab;
    Engine::Handle<UtilityTabManager> memoryPointItemShopTab;
    Engine::Handle<StageSelectManager> stageSelectManager;
    Engine::Handle<BestRateDialog> bestRateDialog;
    Engine::Handle<CupLevelUpManager> cupLevelUpManager;
    Engine::Handle<StageObjePurchase> stageObjePurchase;
    Engine::Handle<AirFlowManager> airFlowGetVideoDialog;
    Engine::Handle<PointBoostManger> pointBoostVidelDialog;
    Engine::Handle<PointGetVideoManager> pointGetVideoDialog; // optional
    Engine::Handle<LeaveAloneManager> leaveAloneManager;

    // The steps wired as a controller's `progress` (null without a controller or with other steps).
    static GameProgressSteps* Of(const GameController* controller);

    bool CheckWiring() override;
    void StartSkills(GameController& c) const override;
    void StartStageDialogs(GameController& c) const override;
    void StartShops(GameController& c) const override;
    void StartMissions(GameController& c) const override;
    void StartTutorial(GameController& c) const override;
    void IdleEarningsCheck(GameController& c) const override;
    void IdleEarningsServerCheck(GameController& c) const override;
    void UpdateShops(GameController& c) const override;
    void UpdateMissions(GameController& c) const override;
    void MissionValueAdd(GameController& c, std::initializer_list<MissionType> missionTypes, int value) const override;
    void CupLevelledUp(GameController& c) const override;
    void TutorialSet(GameController& c, int tutorialId) const override;
    void LeaveAloneSet(GameController& c, int objectCount, int payObjectCount) const override;
    void ResetStageSelectDialog(GameController& c) const override;
    void RedrawBestRateDialog(GameController& c) const override;
    void LocalizeReset(GameController& c) const override;
    void MemoryPointsChanged(GameController& c) const override;
    void PointGetVideoStart(GameController& c) const override;
    void PointGetVideoUpdate(GameController& c) const override;
    void PointGetVideoDialogActive(GameController& c, double getPoint) const override;
    void PointGetVideoReset(GameController& c) const override;
    void PointGetVideoClose(GameController& c) const override;
    Engine::DateTime& PointGetVideoLastTime() const override;
    Engine::GameObject* SkillDialog(GameController& c, int slot) const override;
    void SkillVideoReward(GameController& c, int slot) const override;
    SkillClock SkillClockOf(int slot) const override;
};
