#include "progression/LeaveAloneManager.h"

#include "engine/ui/Image.h"
#include "tests/play/PlaySceneFixture.h"

namespace {

class LeaveAloneManagerTest : public PlayTest::PlayFixture {};

TEST_F(LeaveAloneManagerTest, AbsenceBelowAMinuteOffersNothingAndTheCapLimitsTheRest) {
    Engine::GameObject* o = Engine::GameObject::Create("LeaveAlone");
    auto* manager = o->AddComponent<LeaveAloneManager>();
    manager->leaveAloneDialog = Engine::GameObject::Create("LeaveAloneDialog");
    manager->leaveAloneDialog->SetActive(false);
    manager->rewardTimeImage = Engine::GameObject::Create("Gauge")->AddComponent<Engine::Image>();
    manager->LeaveAloneSet(3, 2);
    EXPECT_EQ(manager->leaveAloneMaxTime, 9300);
    GameController::SecondGamePoint = 2;
    const Engine::DateTime closed(2026, 1, 1, 12, 0, 0);
    SaveData::SetApplicationCloseTime(closed.ToString());

    manager->IsGetCheck(closed.AddSeconds(59));
    EXPECT_FALSE(manager->leaveAloneDialog->GetActiveSelf());
    manager->IsGetCheck(closed.AddSeconds(60));
    EXPECT_TRUE(manager->leaveAloneDialog->GetActiveSelf());
    EXPECT_DOUBLE_EQ(manager->getLeaveAlonePoint, 120);
    manager->IsGetCheck(closed.AddDays(1));
    EXPECT_DOUBLE_EQ(manager->getLeaveAlonePoint, 9300 * 2);
    EXPECT_FLOAT_EQ(manager->rewardTimeImage->GetFillAmount(), 1);

    SaveData::SetApplicationCloseTime("garbage"); // an unreadable stored time offers nothing
    manager->getLeaveAlonePoint = 0;
    manager->IsGetCheck(closed.AddDays(1));
    EXPECT_EQ(manager->getLeaveAlonePoint, 0);
}

class CupLevelUpManagerTest : public PlayTest::PlayFixture {};

TEST_F(CupLevelUpManagerTest, TheQuickTargetIsTheCheapestAffordableCupAndTurnsPositiveWhenPointsGrow) {
    UserData::CupLevelList = {CupLevelMpo(1, 1), CupLevelMpo(3, 1)}; // both cost 10 × 1.1 = 11
    auto scene = PlayTest::BuildPlayScene(3);
    Frames(1);                                             // 1 point: not affordable
    EXPECT_EQ(scene.cupLevelUp->lowCostLevelUpId, -1 * 1); // the earlier cup on equal costs, negated
    GameController::AddGamePoint(20);
    Frames(1); // the level-up check of the frame
    EXPECT_EQ(scene.cupLevelUp->lowCostLevelUpId, 1);
    EXPECT_FALSE(GameController::levelUpCheclFlag);
    scene.cupLevelUp->TapQuickLevelUpButton();
    EXPECT_EQ(scene.cups[0]->GetThisLevel(), 2);
    EXPECT_DOUBLE_EQ(GameController::GamePoint, 21 - 11);
    EXPECT_EQ(scene.cupLevelUp->lowCostLevelUpId, -3); // cup 3 (11) is now cheapest, 10 points are not enough
}

} // namespace
