// Skill levels: duration and cost from the master table, the level-up row, and buying a level on the server.
#include <gtest/gtest.h>

#include "data/MstData.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "play/GameController.h"
#include "progression/AirFlowManager.h"
#include "progression/GameProgressSteps.h"
#include "progression/PointBoostManger.h"
#include "progression/SkillLevelUpNode.h"
#include "state/Wallet.h"
#include "tests/play/PlaySceneScreens.h"
#include "tests/progression/ShopTestSupport.h"

namespace {

using Engine::GameObject;
using SkillTblListMpo = TosswayWebAPI::ServerShared::Skill::SkillTblListMpo;
using SkillTblDataMpo = TosswayWebAPI::ServerShared::Skill::SkillTblDataMpo;

// The list in the answer is optional, so it has to be created before records are pushed. An answer
// carries the levels of the skills as the server holds them after the request, which lets a test
// play a raise or a refusal just by choosing the numbers.
SkillTblListMpo SkillAnswer(std::vector<std::pair<int, int>> levels) {
    SkillTblListMpo answer;
    answer.skillTblDataList.emplace();
    for (auto [id, level] : levels) answer.skillTblDataList->push_back(SkillTblDataMpo(id, level));
    return answer;
}

class SkillManagerBaseTest : public ShopTest::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        // second 30, secondRate 5, levelUpPoint 1000, levelUpRate 150, max 3.
        MstData::SkillMsts = {SkillMst(1, 1000, 30, 150, 5, 3), SkillMst(2, 800, 30, 100, 10, 10)};
    }
    // A skill with its use dialog wired (to stand-in pieces): the level and cost tests need no screen.
    template <class Skill>
    Skill* MakeSkill(const char* name) {
        GameObject* o = GameObject::Create(name);
        auto* skill = o->AddComponent<Skill>();
        PlayTest::ScreenPieces pieces(o);
        GameObject* controllerObject = GameObject::Create("GameController");
        controllerObject->SetActive(false); // never awakes: the counters stay as the test set them
        auto* controller = controllerObject->AddComponent<GameController>();
        controller->progress = controllerObject->AddComponent<GameProgressSteps>();
        PlayTest::WireSkillDialog(*skill, pieces, controller, o->AddComponent<DiamondShopManager>());
        return skill;
    }
    // A level-up row together with the skill it controls. Both belong to the scene.
    struct Row {
        PointBoostManger* skill = nullptr;
        SkillLevelUpNode* node = nullptr;
    };
    // Wires the row by hand with the texts and the button these tests read. The skill is
    // initialized before the row because the row's texts show the skill's level, seconds and cost.
    Row MakeRow() {
        GameObject* o = GameObject::Create("PointBoostNode");
        Row r;
        r.skill = MakeSkill<PointBoostManger>("PointBoostDialog");
        r.node = o->AddComponent<SkillLevelUpNode>();
        r.node->skillManager = r.skill;
        r.node->levelText = GameObject::Create("LevelText", o)->AddComponent<Engine::Text>();
        r.node->secontTimeText = GameObject::Create("SecondText", o)->AddComponent<Engine::Text>();
        r.node->usePointText = GameObject::Create("UsePointText", o)->AddComponent<Engine::Text>();
        r.node->levelUpButton = GameObject::Create("LevelUpButton", o)->AddComponent<Engine::Button>();
        r.skill->Initialize();
        r.node->Initialize();
        return r;
    }
};

// The duration adds secondRate for each level above the first: level 3 lasts 30 + 2 * 5 = 40
// seconds. The cost is multiplied by levelUpRate / 100 once for each of those levels: 1000 * 1.5 *
// 1.5 = 2250 at rate 150, and 1000 * 0.5 * 0.5 = 250 at rate 50, so a rate below 100 makes later
// levels cheaper.
TEST_F(SkillManagerBaseTest, DurationAndCostFollowTheLevel) {
    struct Case {
        int levelUpRate, level, second;
        double cost;
    } cases[] = {
        {150, 1, 30, 1000}, {150, 3, 40, 2250}, {100, 4, 45, 1000},
        {50, 3, 40, 250},   {150, 0, 30, 1000}, // below 1: no additions, no factor
    };
    for (const Case& c : cases) {
        // The maximum is 10 here instead of the fixture's 3, so that level 4 lies within the
        // table. A new skill is made on each pass because Initialize works from the tables as they
        // stand at that moment.
        MstData::SkillMsts = {SkillMst(1, 1000, 30, c.levelUpRate, 5, 10)};
        UserData::SkillDataList = {SkillTblDataMpo(1, c.level)};
        PointBoostManger* skill = MakeSkill<PointBoostManger>("Boost");
        skill->Initialize();
        EXPECT_EQ(skill->SkillSecond, c.second) << c.levelUpRate << " level " << c.level;
        EXPECT_DOUBLE_EQ(skill->LevelUpPoint, c.cost) << c.levelUpRate << " level " << c.level;
    }
    // The rate is rounded to single precision before it is applied: 1.1f, not 1.1.
    MstData::SkillMsts = {SkillMst(1, 1000, 30, 110, 5, 10)};
    // Level 2 applies the factor exactly once, so the expected cost shows the single-precision
    // rounding alone.
    UserData::SkillDataList = {SkillTblDataMpo(1, 2)};
    PointBoostManger* skill = MakeSkill<PointBoostManger>("Boost");
    skill->Initialize();
    EXPECT_DOUBLE_EQ(skill->LevelUpPoint, 1000 * static_cast<double>(1.1f));
}

TEST_F(SkillManagerBaseTest, MissingRecordsKeepTheStartingValues) {
    // With no saved level the skill counts as level 1 and still takes its 30 seconds from its own
    // master record, the one with id 2.
    UserData::SkillDataList.clear();
    AirFlowManager* air = MakeSkill<AirFlowManager>("Air");
    air->Initialize();
    EXPECT_EQ(air->skillId, 2);
    EXPECT_EQ(air->NowLevel, 1);
    EXPECT_EQ(air->SkillSecond, 30);

    // Without a master record there is nothing to derive from: seconds and cost stay 0 and
    // skillMst stays empty, while the level is still 1.
    MstData::SkillMsts.clear();
    PointBoostManger* boost = MakeSkill<PointBoostManger>("Boost");
    boost->Initialize();
    EXPECT_EQ(boost->NowLevel, 1);
    EXPECT_EQ(boost->SkillSecond, 0);
    EXPECT_EQ(boost->LevelUpPoint, 0);
    EXPECT_FALSE(boost->skillMst);
}

TEST_F(SkillManagerBaseTest, RowAtTheMaximumShowsMaxAndStaysDisabled) {
    UserData::SkillDataList = {SkillTblDataMpo(1, 3)};
    // Far more points than any cost here, so only the maximum level can be what keeps the button
    // disabled and the request unsent.
    Wallet::GamePoint = 1e9;
    Row r = MakeRow();
    EXPECT_EQ(r.node->levelText->text, "Lv.MAX");
    EXPECT_EQ(r.node->usePointText->text, "-----");
    EXPECT_EQ(r.node->secontTimeText->text, "40");
    r.node->DataCheckUpdate();
    EXPECT_FALSE(r.node->levelUpButton->interactable) << "the per-frame check leaves a maxed row alone";
    r.node->LevelUp();
    Settle();
    EXPECT_EQ(Calls("Skill/UpdateSkillTbl"), 0);
}

TEST_F(SkillManagerBaseTest, LevelUpIsPaidOnlyAfterTheServerRaisedTheLevelAndOnlyOnce) {
    UserData::SkillDataList = {SkillTblDataMpo(1, 1), SkillTblDataMpo(2, 1)};
    // One point short of the 1000 that level 2 costs, which tests the limit from just below.
    Wallet::GamePoint = 999;
    Row r = MakeRow();
    EXPECT_EQ(r.node->levelText->text, "Lv.1");
    r.node->DataCheckUpdate();
    EXPECT_FALSE(r.node->levelUpButton->interactable);
    r.node->LevelUp(); // not affordable: nothing is sent
    Wallet::GamePoint = 2500;
    r.node->DataCheckUpdate();
    EXPECT_TRUE(r.node->levelUpButton->interactable) << "usable as soon as the points cover the cost";

    // The 50 ms delay keeps the first request open while the second tap arrives. The answer lists
    // both skills, and the saved list must still have two entries afterwards.
    Answer("Skill/UpdateSkillTbl", SkillAnswer({{1, 2}, {2, 1}}), 50);
    r.node->LevelUp();
    r.node->LevelUp(); // a second tap while the first is in flight
    Settle();
    EXPECT_EQ(Calls("Skill/UpdateSkillTbl"), 1);
    // 2500 - 1000 = 1500, paid a single time despite two taps. The next level costs 1000 * 1.5 =
    // 1500, so the balance just covers it and the attempts below are not stopped for lack of
    // points.
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 1500);
    EXPECT_EQ(r.skill->NowLevel, 2);
    EXPECT_EQ(r.node->levelText->text, "Lv.2");
    EXPECT_EQ(r.node->usePointText->text, "1.5A");
    EXPECT_EQ(UserData::SkillDataList.size(), 2u);

    // Refused (the level stays), failed (500) or never answered: nothing is paid, the level stays.
    Answer("Skill/UpdateSkillTbl", SkillAnswer({{1, 2}, {2, 1}}));
    // The answer still says level 2, which the skill already has. A successful reply alone is
    // therefore not enough: payment depends on the level having gone up.
    r.node->LevelUp();
    Settle();
    Fail("Skill/UpdateSkillTbl");
    r.node->LevelUp();
    Settle();
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 1500);
    EXPECT_EQ(r.skill->NowLevel, 2);
    EXPECT_EQ(r.node->levelText->text, "Lv.2");
}

} // namespace
