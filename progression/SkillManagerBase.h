#pragma once
// What every timed skill shares: its level from the player's server data, the duration and the level-up cost
// from the skill master table, and buying the next level with game points, recorded on the server first.
// PointBoostManger (skill 1) and AirFlowManager (skill 2) derive from it through SkillOfferBase, which adds how
// a skill is used.
//
// Subclasses override the three hooks: OnEnable (empty here), Initialize (call this one first) and SkillUpdate
// (the per-frame hook, empty here). Main thread only.
#include <functional>
#include <optional>

#include "data/SkillMst.h"
#include "engine/core/Component.h"
#include "engine/routine/Task.h"

namespace Engine {
class GameObject;
class Text;
} // namespace Engine

class DiamondShopManager;
class GameController;

class SkillManagerBase : public Engine::Component {
public:
    int skillId = 1; // set by the subclass
    int NowLevel = 1;
    int SkillSecond = 0;     // duration at NowLevel, seconds
    double LevelUpPoint = 0; // cost of the next level
    bool LevelMax = false;
    std::optional<SkillMst> skillMst; // a copy of the master entry; empty when the table has no entry

    // Scene fields; the use dialog's controls are the subclasses' concern.
    Engine::Handle<GameController> gameController;
    Engine::Handle<Engine::GameObject> myDialog;
    Engine::Handle<DiamondShopManager> shopManger;
    Engine::Handle<Engine::GameObject> videoCheckButtonParent;
    Engine::Handle<Engine::GameObject> useServisButtonParent;
    Engine::Handle<Engine::GameObject> shopMoveButton;
    Engine::Handle<Engine::GameObject> useTicketButton;
    Engine::Handle<Engine::Text> ticketValueText;
    Engine::Handle<Engine::Text> timeCountText;
    Engine::Handle<Engine::Text> levelText; // optional
    Engine::Handle<Engine::Text> secondTimeText;

    virtual void Initialize(); // SkillSet, then SkillDataSet when a master entry was found
    virtual void SkillUpdate() {}

    void SkillSet();     // level from UserData::SkillDataList, master entry from MstData::SkillMsts
    void SkillDataSet(); // SkillSecond, LevelUpPoint, LevelMax and the two texts
    int GetSkillSecond() const;
    double GetLevelUpPoint() const;
    static int SkillSecondOf(const SkillMst& mst, int level);      // the run length at that level
    static double LevelUpPointOf(const SkillMst& mst, int level);  // the price of the level after it

    // One level up on the server; the answer's list replaces the player's skill list. successAction runs only
    // when the answer holds a higher level than before (a refused level-up is a failure: nothing may be paid
    // for it). Either callback may be empty. A failure logs "スキルのレベルアップ失敗" and runs filerAction.
    Engine::Task<void> SkillLevelUp(std::function<void()> successAction, std::function<void()> filerAction);
    bool IsLevelUpRequesting() const { return levelUpRequesting_; }

private:
    bool levelUpRequesting_ = false;
};
