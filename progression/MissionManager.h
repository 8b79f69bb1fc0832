#pragma once
// Missions: a fixed sequence of goals, one active at a time (the first master entry, in table order, that the
// player has not cleared). Progress is the number of owned balls, the level of the mission's cup, or the
// counter kept in the device store (throws, skills, boosts, air flows) that only counts while a mission of
// its type is active and is reset by a claim. A reached goal shows the clear mark and the reward button; the
// claim is recorded on the server first and then pays memory points, and the next mission becomes active.
//
// The game controller calls Initialize at scene start, MissionUpdate every frame and MissionValueAdd for the
// throws; the skill code calls MissionValueAdd through the controller, every cup level-up CheckCupSet(0).
#include <initializer_list>
#include <optional>
#include <string>

#include "data/MissionMst.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Task.h"

namespace Engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace Engine

class CupLevelMpo;
class GameController;
class StageManager;

class MissionManager final : public Engine::Component {
public:
    // Scene references: required (checked in Initialize) unless marked optional.
    Engine::Handle<GameController> gameController;
    Engine::Handle<StageManager> stageManager;
    Engine::Handle<Engine::GameObject> missionDialog;
    Engine::Handle<Engine::GameObject> moveMemoryPointEffect; // optional; its Animator's first layer times it
    Engine::Handle<Engine::Text> missionNameText;
    Engine::Handle<Engine::Text> missionDesText;
    Engine::Handle<Engine::Text> missionCountText;
    Engine::Handle<Engine::Text> rewardCountText;
    Engine::Handle<Engine::Image> progressCountImage; // filled image: progress against the goal, 0..1
    Engine::Handle<Engine::Button> rewardGetButton;
    Engine::Handle<Engine::Button> dialogActiveButton;
    Engine::Handle<Engine::GameObject> clearFlagObje;
    Engine::Handle<Engine::GameObject> communicationFailureDialog;
    Engine::Handle<Engine::Text> missionGetCheck; // optional; debug listing of every mission

    std::optional<MissionMst> nowMission; // a copy: the master table may be replaced while it is active
    int missionOldValue = -1;             // last progress drawn; -1 forces a redraw
    int nowMissionType = -1;              // -1 while no mission is active
    int missionNowValue = 0;              // copy of the stored counter
    bool isClear = false;                 // goal reached, reward not yet claimed
    int checkMemoryPoint = 0;             // memory points when the dialog was opened

    void Initialize();
    void MissionUpdate();
    void MissionValueAdd(MissionType missionType, int value);
    // Adds value once when any of the listed types is the active one.
    void MissionValueAdd(std::initializer_list<MissionType> missionTypeList, int value);
    // Binds the cup a CupLevel mission follows; 0 keeps the bound cup (every cup level-up calls it so).
    void CheckCupSet(int id);
    void MissionSet();
    void ClearCheck();
    void MissionClear(); // the reward button
    void MissionDialogOpen();
    void MissionDialogClose();

    // The progress value of the active mission now (0 without one).
    int ProgressValue() const;
    // The record of the bound cup in the user's cup list now; null while the player does not own it.
    CupLevelMpo* cupLevelMpo() const;
    int BoundCupId() const { return boundCupId_; }
    bool IsClaiming() const { return claiming_; }

private:
    Engine::Task<void> MissionClearSend(int missionId);
    void SuccessStep();
    void FailureStep();
    void ShowClaim(bool shown);
    void Redraw(int value);
    void DrawTexts();
    Engine::Routine MoveMemoryPointEffect();

    int boundCupId_ = 0;    // 0: no cup bound
    bool claiming_ = false; // a claim is on its way to the server: a second tap does nothing
};
