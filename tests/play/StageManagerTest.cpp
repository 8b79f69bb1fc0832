/*
 * Runs the stage manager and its cups in a hand-built play scene and checks what arrives in the
 * shared state: user data, wallet, save data and the texts on screen. A test normally sets the
 * owned cups, builds the scene, and then runs a frame or calls Initialize so that the managers
 * take that state in. Expected amounts are worked out from the master rows. The debug release has
 * a fixture with a scripted server, because it sends a request as well as changing local data.
 */
#include "play/StageManager.h"

#include "engine/base/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/records/StageObje/ThrowPositionTblListMpo.h"
#include "play/PointGetEffect.h"
#include "state/Wallet.h"
#include "tests/play/PlaySceneFixture.h"
#include "tests/progression/ShopTestSupport.h"

namespace {

using PlayTest::PlayFixture;

class StageManagerTest : public PlayFixture {};

TEST_F(StageManagerTest, CupHaveCheckOffersTheFirstMissingIdTheLastCupToo) {
    struct Case {
        std::vector<int> owned;
        int offered; // 0: none
    };
    // With 1 and 2 owned, cups 3, 4 and 5 are all missing and the lowest, 3, is offered. With all
    // five owned the result is null, which the check below turns into 0.
    for (const Case& c : {Case{{1, 2, 3, 4, 5}, 0}, Case{{1, 2, 3, 4}, 5}, Case{{1, 2}, 3}}) {
        UserData::CupLevelList.clear();
        for (int id : c.owned) UserData::CupLevelList.emplace_back(id, 1);
        auto scene = PlayTest::BuildPlayScene(5);
        // Called directly, without a frame, so only the stage manager's own set-up decides which
        // cups show.
        scene.stageManager->Initialize(scene.controller, scene.ballThrow, scene.cameraMove);
        Cup* offered = scene.stageManager->GetNextReleaseCup();
        EXPECT_EQ(offered ? offered->cupId : 0, c.offered);
        for (Cup* cup : scene.cups) {
            // Works because the owned ids run from 1 without gaps: with two owned, cup 2 passes 2
            // <= 2 and cup 3 does not.
            const bool owned = cup->cupId <= static_cast<int>(c.owned.size());
            EXPECT_EQ(cup->GetActive(), owned) << "cup " << cup->cupId;
            EXPECT_EQ(cup->GetGameObject()->GetActiveSelf(), owned) << "cup " << cup->cupId;
        }
        if (offered) {
            EXPECT_EQ(offered->GetPrice,
                      MstData::CupMsts[static_cast<std::size_t>(c.offered - 1)].price); // offered: initialized, hidden
        }
        // The fixture resets the world only around the whole test, so the loop removes this case's
        // scene itself before the next one is built.
        for (Engine::GameObject* root : Engine::SceneManager::GetActiveScene()->GetRootGameObjects())
            Engine::GameObject::Destroy(root);
        Frames(1);
    }
}

TEST_F(StageManagerTest, MissingMasterRowsRunWithoutACrash) {
    PlayTest::OwnCups(3, 1, 1.5f);
    // Three cups are owned but only two rows remain, so cup 3 is owned without a master row. Cups
    // 1 and 2 keep theirs.
    MstData::CupMsts.resize(2); // fewer cup rows than rooms
    std::erase_if(MstData::ThrowPositionMsts, [](const ThrowPositionMst& r) { return r.CupId == 2; }); // no positions
    auto scene = PlayTest::BuildPlayScene(3);
    Frames(2);
    EXPECT_TRUE(scene.cups[0]->GetActive());
    EXPECT_TRUE(scene.cups[1]->GetActive());
    EXPECT_TRUE(scene.cups[1]->ThrowPositionList().empty());
    EXPECT_FALSE(scene.cups[2]->GetGameObject()->GetActiveSelf()); // no master row: hidden
    // A cup-in at a cup without throw positions pays at the neutral rate and logs.
    Engine::LogCapture log;
    // With no position to look up, the evaluation returns 1, which leaves a payout unchanged when
    // multiplied.
    EXPECT_FLOAT_EQ(scene.cups[1]->ThrowEvaluation(0, 1), 1);
    EXPECT_FALSE(log.errors().empty());
    // Has no expectation of its own; the test only needs the call to return for a position that
    // does not exist.
    scene.stageManager->BestRateTextDraw(2, 1);
}

TEST_F(StageManagerTest, BestRateTextAndMedalFollowTheCurrentPosition) {
    PlayTest::OwnCups(1, 1, 1.25f);
    auto scene = PlayTest::BuildPlayScene(1);
    auto* text = Engine::GameObject::Create("BestRate")->AddComponent<Engine::Text>();
    auto* medal = Engine::GameObject::Create("Medal")->AddComponent<Engine::Image>();
    // The text and the medal are wired before the frame that starts the managers.
    scene.stageManager->bestRateText = text;
    scene.stageManager->medalImage = medal;
    Frames(1);
    // The arguments are the cup's id and the position's id. The rate of 1.25 given to OwnCups
    // shows up in the text.
    scene.stageManager->BestRateTextDraw(1, 1);
    EXPECT_EQ(text->text, "× 1.25");
    EXPECT_EQ(medal->sprite, scene.stageManager->medalSpriteList[4]); // scale 3: any rate >= 1 is 4 stars
    EXPECT_EQ(medal->color, Engine::Color::White());
    // An unknown position falls back to a rate of 1, printed without decimals, and replaces the
    // earlier text.
    scene.stageManager->BestRateTextDraw(1, 7); // no such position
    EXPECT_EQ(text->text, "× 1");
}

TEST_F(StageManagerTest, MemoryPointsAreAddedShownAndStored) {
    PlayTest::OwnCups(1, 1);
    auto scene = PlayTest::BuildPlayScene(1);
    auto* text = Engine::GameObject::Create("MemoryPoint")->AddComponent<Engine::Text>();
    scene.stageManager->memoryPointText = text;
    Frames(1);
    // Both calls add to the balance: 0 + 3 + 2 = 5. The wallet, the text and the save data must
    // all agree afterwards.
    scene.stageManager->MemoryPointAdd(3);
    scene.stageManager->MemoryPointGet(2);
    EXPECT_EQ(Wallet::MemoryPoint, 5);
    EXPECT_EQ(text->text, "5");
    EXPECT_EQ(SaveData::UserMemoryPoint(), 5);
}

TEST_F(StageManagerTest, MemoryPointUseWithoutAccountSpendsNothing) {
    PlayTest::OwnCups(1, 1);
    // Save data and wallet start at the same 9, so a deduction in either one would show.
    SaveData::SetUserMemoryPoint(9);
    Wallet::MemoryPoint = 9;
    auto scene = PlayTest::BuildPlayScene(1);
    Frames(1);
    // The call returns a task whose result is dropped here. The frames after it give the task time
    // to run before the balances are read.
    scene.stageManager->MemoryPointUse(4).Forget();
    Frames(2);
    EXPECT_EQ(Wallet::MemoryPoint, 9);
    EXPECT_EQ(SaveData::UserMemoryPoint(), 9);
}

// The debug panel's release of every room: the device owns them at once, the server is asked for its copy, and
// the log says whether it answered.
class StageManagerDebugReleaseTest : public ShopTest::ShopFixture {};

TEST_F(StageManagerDebugReleaseTest, ReleasesEveryRoomHereAndAsksTheServerForItsCopy) {
    PlayTest::OwnCups(1, 1, 1.0f);
    auto scene = PlayTest::BuildPlayScene(3);
    Frames(1);
    // Makes sure cup 3 starts locked; otherwise the later check that it is active would prove
    // nothing.
    ASSERT_FALSE(scene.cups[2]->GetActive());

    // Each case names the message that must be logged and the one that must not, so success and
    // failure cannot both be reported.
    struct Case {
        const char* name;
        bool answers;
        const char* logged;
        const char* notLogged;
    } cases[] = {
        {"answered", true, "コップと投球位置全解放", "解放の通信失敗"},
        {"failed", false, "解放の通信失敗", "コップと投球位置全解放"},
    };
    // Runs on across the cases because the server's call count is not reset: 1 after the first
    // release, 2 after the second.
    int calls = 0;
    for (const Case& c : cases) {
        if (c.answers)
            Answer("StageObje/DebugAllCupThrowPositionRelease", TosswayWebAPI::ServerShared::StageObje::ThrowPositionTblListMpo{});
        else
            Fail("StageObje/DebugAllCupThrowPositionRelease");
        // A new capture for each case, so that a message from the previous case cannot satisfy
        // this one.
        Engine::LogCapture log;
        scene.stageManager->DebugNewReleaseCup();
        Settle();
        EXPECT_EQ(Calls("StageObje/DebugAllCupThrowPositionRelease"), ++calls) << c.name;
        EXPECT_EQ(server.Requests().back().params.find("generate_id")->second, SaveData::GenerateId()) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
        EXPECT_FALSE(log.Contains(c.notLogged)) << c.name;
        // Checked in the failed case too: the local release does not depend on the server's
        // answer.
        for (Cup* cup : scene.cups) EXPECT_TRUE(cup->GetActive()) << c.name << ": cup " << cup->cupId;
        // One user row for each master row. The second case releases what is already owned, so an
        // equal size also shows that no duplicates are added.
        EXPECT_EQ(UserData::ThrowPositionDataList.size(), MstData::ThrowPositionMsts.size()) << c.name;
    }

    // Without an account nothing is sent, and the log says the release did not reach the server.
    SaveData::SetGenerateId("");
    Engine::LogCapture log;
    scene.stageManager->DebugNewReleaseCup();
    Settle();
    // The count stays at its value from the loop, which shows that no request was sent.
    EXPECT_EQ(Calls("StageObje/DebugAllCupThrowPositionRelease"), calls);
    EXPECT_TRUE(log.Contains("解放の通信失敗"));
}

class CupTest : public PlayFixture {};

TEST_F(CupTest, LevelUpCostIsComputedInSinglePrecisionAndItsFloorIsSpent) {
    PlayTest::OwnCups(2, 1);
    auto scene = PlayTest::BuildPlayScene(2);
    Frames(1);
    Cup* cup = scene.cups[1]; // cup 2: levelUpUseRate 1.3
    // Starts as true so that the following check proves the call wrote false into it.
    bool limit = true;
    EXPECT_DOUBLE_EQ(cup->LevelUpUserPoint(limit), static_cast<double>(10.0f * 1.3f));
    EXPECT_FALSE(limit);
    Wallet::GamePoint = 100;
    // The cost is 10 × 1.3 = 13 at level 1, so 100 points leave 87.
    cup->CupLevelUp(); // 13 points
    EXPECT_EQ(cup->GetThisLevel(), 2);
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 87);
    const double cost = cup->LevelUpUserPoint(limit);
    EXPECT_DOUBLE_EQ(cost, static_cast<double>(10.0f * std::pow(1.3f, 2.0f))); // 16.900002, not 16.9
    // At level 2 the cost is about 16.9 but only the whole 16 is taken, which leaves 71.
    cup->CupLevelUp();
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 87 - 16);
}

TEST_F(CupTest, LevelUpAtTheLimitOrWithoutPointsOnlyLogs) {
    UserData::CupLevelList = {CupLevelMpo(1, 10)}; // cup 1 is limited to level 10
    auto scene = PlayTest::BuildPlayScene(1);
    Frames(1);
    // More than enough points, so only the level limit can stop this level-up.
    Wallet::GamePoint = 1e9;
    Engine::LogCapture log;
    scene.cups[0]->CupLevelUp();
    EXPECT_TRUE(log.Contains("レベル上限 or null"));
    // Replaced while the scene is running: the cup's level follows the user data list, so the same
    // cup is now back at level 1 and only the missing points stop it.
    UserData::CupLevelList = {CupLevelMpo(1, 1)};
    Wallet::GamePoint = 5;
    scene.cups[0]->CupLevelUp();
    EXPECT_TRUE(log.Contains("足りない"));
    EXPECT_EQ(scene.cups[0]->GetThisLevel(), 1);
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 5);
}

TEST_F(CupTest, LevelUpUnlocksThePositionsOfTheNewLevel) {
    // Level 9 is one below the unlock, so a single level-up crosses it.
    UserData::CupLevelList = {CupLevelMpo(2, 9)}; // cup 2's second position unlocks at level 10
    auto scene = PlayTest::BuildPlayScene(2);
    Frames(1);
    Cup* cup = scene.cups[1];
    ASSERT_EQ(cup->ThrowPositionList().size(), 2u);
    EXPECT_EQ(cup->ThrowPositionList()[1].Unlocked(), 0);
    Wallet::GamePoint = 1e6;
    cup->CupLevelUp();
    EXPECT_EQ(cup->ThrowPositionList()[1].Unlocked(), 1);
    // A newly unlocked position starts with a best rate of 1, the neutral value, not 0.
    EXPECT_FLOAT_EQ(cup->ThrowPositionList()[1].BestRate(), 1);
}

TEST_F(CupTest, AutomaticIncomeStartsWithTheFirstRatedCupIn) {
    // A best rate of exactly 1 does not count as rated, so isAuto stays false until a better
    // cup-in.
    PlayTest::OwnCups(1, 1, 1.0f); // best rate 1: no income yet
    auto scene = PlayTest::BuildPlayScene(1);
    Frames(1);
    Cup* cup = scene.cups[0];
    EXPECT_FALSE(cup->isAuto);
    // The call returns the rate for this throw and also has a side effect: it raises the stored
    // best rate, which switches the automatic income on.
    EXPECT_FLOAT_EQ(cup->ThrowEvaluation(0, 1.0f), 1.2f);
    EXPECT_TRUE(cup->isAuto);
    EXPECT_DOUBLE_EQ(cup->defaultPoint, MstData::CupMsts[0].basePoint);
    EXPECT_DOUBLE_EQ(cup->getPointValue, GameController::CupInPoint(10, 1.1f, 1, 1, 1.2f));
    // With a single cup, the income per second is that cup's payout divided by its interval.
    EXPECT_DOUBLE_EQ(Wallet::SecondGamePoint, cup->getPointValue / cup->autoTimeMax);
}

TEST_F(CupTest, APayoutComesOnceTheTimerReachesItsIntervalAndTheExcessIsDropped) {
    PlayTest::OwnCups(1, 1, 1.5f);
    auto scene = PlayTest::BuildPlayScene(1);
    Frames(1);
    Cup* cup = scene.cups[0];
    // The best rate of 1.5 is above 1, so the income already runs after the first frame.
    ASSERT_TRUE(cup->isAuto);
    cup->autoTimeMax = 5;
    // 4.9 + 0.2 = 5.1 passes the interval of 5. One payout follows and the timer goes to 0, not to
    // the remaining 0.1.
    cup->autoTimeCheck = 4.9f;
    const double before = Wallet::GamePoint;
    cup->AutoPointGetUpdate(0.2f);
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, before + cup->getPointValue);
    EXPECT_EQ(cup->autoTimeCheck, 0);
    // Boosted frames (twice the time) pay after 2.5 s of real time.
    scene.autoPointGet->BoostDouble(100);
    const double paid = Wallet::GamePoint;
    // At double time, 149 frames make 149 × 2 / 60 = 4.97 s, just short of 5. Two more make 5.03
    // s. Frame 150 would land on 5 exactly, where rounding could go either way, so the test steps
    // across it.
    Frames(149);
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, paid);
    Frames(2);
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, paid + cup->getPointValue);
}

TEST_F(CupTest, ACupInAtACupThatIsNotChosenPaysWithoutFeedback) {
    PlayTest::OwnCups(2, 1, 1.5f);
    auto scene = PlayTest::BuildPlayScene(2);
    // Counts how often a cup asks for its effect; the template is set on both cups, so either one
    // could raise it.
    int built = 0;
    for (Cup* cup : scene.cups)
        cup->pointGetEffectOriginal = [&built](Engine::GameObject* parent) {
            ++built;
            Engine::GameObject* o = Engine::GameObject::Create("PointText", parent);
            auto* effect = o->AddComponent<PointGetEffect>();
            effect->pointValueText = o->AddComponent<Engine::Text>();
            effect->boundCountText = Engine::GameObject::Create("Bounds", o)->AddComponent<Engine::Text>();
            return o;
        };
    Frames(1);
    ASSERT_EQ(GameController::ChoiseCupId, 1);
    scene.cups[1]->GetPoint(50, 2);
    EXPECT_EQ(built, 0);
    // The wallet holds 1 point before the first cup-in. The 50 are added although the cup is not
    // the chosen one and no effect is built.
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 1 + 50);
    // The same call on the chosen cup does build an effect, so the choice of cup makes the
    // difference and not the arguments.
    scene.cups[0]->GetPoint(50, 2);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(scene.controller->worldEffectManager->cupEffectList.size(), 0u); // no template: nothing shown
}

} // namespace
