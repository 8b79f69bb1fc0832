#pragma once
// The progression's side of the Game scene's loop: the steps the controller runs at its fixed points, over the
// managers wired on it. One process-wide instance; it keeps no state of its own.
#include "play/GameProgress.h"

class GameProgressSteps final : public GameProgress {
public:
    static const GameProgressSteps& Instance();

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
    void CheckCupSet(MissionManager& missions, int id) const override;
    void TutorialSet(GameController& c, int tutorialId) const override;
    void LeaveAloneSet(GameController& c, int objectCount, int payObjectCount) const override;
    void ResetStageSelectDialog(GameController& c) const override;
    void RedrawBestRateDialog(GameController& c) const override;
    void LocalizeReset(GameController& c) const override;
    void PurchaseTextColorSet(StageObjePurchase& purchase) const override;
    void PointGetVideoStart(GameController& c) const override;
    void PointGetVideoUpdate(GameController& c) const override;
    void PointGetVideoDialogActive(GameController& c, double getPoint) const override;
    void PointGetVideoReset(GameController& c) const override;
    void PointGetVideoClose(GameController& c) const override;
    Engine::DateTime& PointGetVideoLastTime() const override;
    Engine::GameObject* SkillDialog(GameController& c, int slot) const override;
    void SkillVideoReward(GameController& c, int slot) const override;
    Engine::DateTime& SkillLastUseTime(int slot) const override;
    bool SkillIsFree(Engine::DateTime lastUse, Engine::DateTime nowTime) const override;
};
