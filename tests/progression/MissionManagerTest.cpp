// Missions in a small play scene: counting only while the type is active, the cup-level and ball goals, the
// fill, the claim against a server of the test's own (accepted, refused, 500, no answer, double tap) and the
// end of the sequence.
#include "progression/MissionManager.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/records/Mission/MissionTblListMpo.h"
#include "net/records/RecordCodec.h"
#include "net/records/StageObje/CupTblListMpo.h"
#include "state/Wallet.h"
#include "tests/net/NetTestSupport.h"
#include "tests/play/PlaySceneFixture.h"

namespace {

using Engine::GameObject;
namespace Mission = TosswayWebAPI::ServerShared::Mission;

// For a CupLevel goal 'subValue' is the cup's number and 'clearValue' the level to reach. Goals
// that count ignore 'subValue' and can leave it 0. 'reward' is paid in memory points.
MissionMst M(int id, MissionType type, int clearValue, int subValue = 0, int reward = 2) {
    return MissionMst(id, static_cast<int>(type), clearValue, subValue, reward, "名前φName", "説明φText");
}

// Encodes the server's reply to a claim, one row per cleared mission. A claim is accepted when its
// own id is among the rows, so an empty list makes a readable answer that still refuses the claim.
std::string ClearedAnswer(std::initializer_list<int> ids) {
    Mission::MissionTblListMpo answer;
    std::vector<std::optional<Mission::MissionTblDataMpo>> rows;
    for (int id : ids) {
        Mission::MissionTblDataMpo r;
        r.mission_id = id;
        rows.emplace_back(r);
    }
    answer.missionDataList = rows;
    return TosswayWebAPI::ServerShared::Encode(answer);
}

class MissionManagerTest : public PlayTest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        Lumo4::Network::WebRequest::SetLockstep(false);
        // Cup 1 at level 1 and a single ball are the starting point that the cup and ball goals
        // below count from.
        PlayTest::OwnCups(1, 1, 1);
        UserData::BallGetList = {BallData(1)};
    }
    void TearDown() override {
        // Ends any request still open and gives it a frame to finish while the scene's objects
        // still exist.
        Lumo4::Network::WebRequest::AbortAll();
        Frames(1);
        PlayFixture::TearDown();
    }

    // The scene with the mission screen's objects wired; the first frame runs the scene start.
    void Build(std::vector<MissionMst> missions) {
        Engine::SceneManager::LoadSceneImmediate("Test"); // a restart: the store stays, the objects go
        // The missions must be in place before the scene is built, and the objects below wired
        // before the frame at the end, since that frame runs the start code that uses them.
        MstData::MissionMsts = std::move(missions);
        scene = PlayTest::BuildPlayScene(3);
        m = scene.missionManager;
        m->gameController = scene.controller;
        m->stageManager = scene.stageManager;
        m->missionDialog = GameObject::Create("MissionDialog");
        m->missionDialog->SetActive(false);
        m->missionCountText = GameObject::Create("Count")->AddComponent<Engine::Text>();
        m->missionNameText = GameObject::Create("Name")->AddComponent<Engine::Text>();
        m->rewardCountText = GameObject::Create("Reward")->AddComponent<Engine::Text>();
        m->progressCountImage = GameObject::Create("Fill")->AddComponent<Engine::Image>();
        m->rewardGetButton = GameObject::Create("RewardGetButton")->AddComponent<Engine::Button>();
        m->dialogActiveButton = GameObject::Create("MissionButton")->AddComponent<Engine::Button>();
        m->clearFlagObje = GameObject::Create("ClearFlag");
        m->communicationFailureDialog = GameObject::Create("FailureDialog");
        m->communicationFailureDialog->SetActive(false);
        Frames(1);
    }
    // The visible button and the flag are checked together, so a test fails if the two ever
    // disagree.
    bool Claimable() const { return m->rewardGetButton->GetGameObject()->GetActiveSelf() && m->isClear; }
    // Points the client at the test server before the claim is sent, and returns once the claim
    // has ended, so 'server' may be a local of the caller. Both addresses are set, so the choice
    // between them does not matter.
    void Claim(NetTest::HttpServer& server) {
        Url url;
        url.webAPI.android = url.webAPI.debug = server.BaseUrl();
        Url::SetInstance(url);
        m->MissionClear();
        WaitForClaim();
    }
    // Runs frames until the claim ends, since its result is handled in the game's loop. The short
    // sleep gives the server's side time to answer, and the ten-second limit turns a claim that
    // hangs into a failure instead of an endless test.
    void WaitForClaim() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m->IsClaiming() && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // A failed ASSERT leaves only this helper, and the calling test goes on to its own checks.
        ASSERT_FALSE(m->IsClaiming()) << "the claim never ended";
        Frames(1);
    }

    PlayTest::PlayScene scene;
    // Belongs to the scene of the latest Build. Each Build unloads the earlier objects, so a
    // pointer copied from 'm' or 'scene' before it must not be used after.
    MissionManager* m = nullptr;
};

TEST_F(MissionManagerTest, AThrowGoalCountsEveryLaunchOnlyWhileItIsActiveAndSurvivesARestart) {
    Build({M(1, MissionType::UseBoost, 1), M(2, MissionType::ThrowCount, 100)});
    EXPECT_EQ(m->nowMission->id, 1);
    for (int i = 0; i < 7; ++i) scene.ballThrow->ThrowAction({0, 1, 1}, {0, 1, 0}, 1, i % 2 == 0);
    EXPECT_EQ(SaveData::MissionValue(), 0) << "throws while a boost mission is active are dropped";

    // Mission 1 is entered as cleared by hand instead of being claimed, so that MissionSet moves
    // on to mission 2 without a server.
    UserData::MissionClearList = {[] {
        UserData::MissionTblDataMpo r;
        r.mission_id = 1;
        return r;
    }()};
    m->MissionSet();
    ASSERT_EQ(m->nowMission->id, 2);
    for (int i = 0; i < 99; ++i) scene.ballThrow->ThrowAction({0, 1, 1}, {0, 1, 0}, 1, i % 3 == 0); // manual and auto
    Frames(1);
    EXPECT_FALSE(m->isClear);
    EXPECT_EQ(m->missionCountText->text, "99 / 100");
    EXPECT_NEAR(m->progressCountImage->GetFillAmount(), 0.99f, 1e-6);

    // A restart reads the stored counter back.
    Build({M(1, MissionType::UseBoost, 1), M(2, MissionType::ThrowCount, 100)});
    // The list of cleared missions outlives the scene as well, so the restart picks mission 2
    // again and finds its 99 launches. One more makes 100 and meets the goal.
    EXPECT_EQ(m->missionNowValue, 99);
    scene.ballThrow->ThrowAction({0, 1, 1}, {0, 1, 0}, 1, true);
    Frames(1);
    EXPECT_TRUE(Claimable()) << "the hundredth launch clears it";
    EXPECT_TRUE(m->clearFlagObje->GetActiveSelf());
    EXPECT_EQ(SaveData::GetTutorialCheck(3), 1) << "a cleared mission shows tutorial page 3";
}

// One action can be reported under several types in a single call. It counts 1 if the active type
// is among them, not 1 per type, and nothing otherwise: with UseAirFlow active, {UseSkill,
// UseBoost} leaves the counter at 0.
TEST_F(MissionManagerTest, SkillCountsGoToWhicheverListedTypeIsActiveOnce) {
    struct Case {
        MissionType active;
        std::initializer_list<MissionType> given;
        int counted;
    };
    const Case cases[] = {
        {MissionType::UseSkill, {MissionType::UseSkill, MissionType::UseBoost}, 1},
        {MissionType::UseBoost, {MissionType::UseSkill, MissionType::UseBoost}, 1},
        {MissionType::UseAirFlow, {MissionType::UseSkill, MissionType::UseAirFlow}, 1},
        {MissionType::UseAirFlow, {MissionType::UseSkill, MissionType::UseBoost}, 0},
        {MissionType::ThrowCount, {MissionType::UseSkill, MissionType::UseBoost}, 0},
        // A goal the game reads from the owned items is never counted, whatever is given.
        {MissionType::GetBallCount, {MissionType::GetBallCount}, 0},
    };
    for (const Case& c : cases) {
        // The stored counter survives Build, so without this reset a case would start from the
        // count of the one before.
        SaveData::SetMissionValue(0);
        Build({M(1, c.active, 5)});
        scene.controller->MissionValueAdd(c.given, 1);
        EXPECT_EQ(SaveData::MissionValue(), c.counted) << static_cast<int>(c.active);
    }
}

TEST_F(MissionManagerTest, ACupLevelGoalFollowsItsOwnCupAndShowsZeroWhileItIsNotOwned) {
    Build({M(1, MissionType::CupLevel, 3, 1), M(2, MissionType::CupLevel, 2, 2)});
    Frames(1);
    EXPECT_EQ(m->missionCountText->text, "1 / 3");
    UserData::CupLevelList[0].level = 3;
    // Assigning a new vector releases the old entries, so a pointer or reference kept to cup 1's
    // old entry would dangle. The goal has to find the cup again in the new list to see level 3.
    UserData::CupLevelList = std::vector<CupLevelMpo>(UserData::CupLevelList); // a purchase replaces the list
    Frames(1);
    EXPECT_TRUE(m->isClear);

    // The next mission's cup 2 is not owned: 0, even though cup 1 (bound before) is at level 3.
    UserData::MissionClearList.push_back({});
    UserData::MissionClearList.back().mission_id = 1;
    // No claim ran to close mission 1, so its leftovers are cleared by hand. -1 is a value no goal
    // here can show, so mission 2's 0 differs from it.
    m->isClear = false;
    m->missionOldValue = -1;
    m->MissionSet();
    Frames(1);
    EXPECT_EQ(m->missionCountText->text, "0 / 2");
    EXPECT_FALSE(m->isClear);
    // Cup 2 enters the list at level 2, which is exactly what mission 2 asks for.
    UserData::CupLevelList.emplace_back(2, 2); // bought, then levelled
    m->CheckCupSet(0);                          // what every cup level-up calls
    Frames(1);
    EXPECT_TRUE(m->isClear);
}

// Five balls against a goal of two would fill 5 / 2 = 2.5, and the image is held at 1 while the
// text keeps the true count. The goal is met from the owned balls as soon as the scene starts,
// with no counting call.
TEST_F(MissionManagerTest, TheFillNeverPassesFullAndABallGoalReadsTheOwnedBalls) {
    UserData::BallGetList = {BallData(1), BallData(2), BallData(3), BallData(4), BallData(5)};
    Build({M(1, MissionType::GetBallCount, 2)});
    EXPECT_EQ(m->missionCountText->text, "5 / 2");
    EXPECT_FLOAT_EQ(m->progressCountImage->GetFillAmount(), 1);
    EXPECT_TRUE(Claimable());
}

TEST_F(MissionManagerTest, AnAcceptedClaimPaysOnceAndMovesOnTheLastHidesTheButton) {
    SaveData::SetGenerateId("g1");
    Build({M(1, MissionType::ThrowCount, 1, 0, 4), M(2, MissionType::UseBoost, 1, 0, 6)});
    scene.ballThrow->ThrowAction({0, 1, 1}, {0, 1, 0}, 1, false);
    Frames(1);
    ASSERT_TRUE(Claimable());
    NetTest::HttpServer server;
    server.SetReply({200, ClearedAnswer({1}), 30});
    Url url;
    url.webAPI.android = url.webAPI.debug = server.BaseUrl();
    Url::SetInstance(url);
    // Claim is not used here because it waits for the first claim to end, and the second tap has
    // to come before that.
    m->MissionClear();
    m->MissionClear(); // a double tap while the first claim travels
    WaitForClaim();
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(Wallet::MemoryPoint, 4);
    // The reward must reach both the wallet in memory and the saved balance.
    EXPECT_EQ(SaveData::UserMemoryPoint(), 4);
    EXPECT_EQ(m->nowMission->id, 2);
    // The counter is shared by successive missions, so it returns to 0 on moving on. Otherwise the
    // throw that cleared mission 1 would already complete the boost goal of 1.
    EXPECT_EQ(SaveData::MissionValue(), 0);
    EXPECT_FALSE(Claimable());
    EXPECT_FALSE(m->clearFlagObje->GetActiveSelf());
    m->MissionClear(); // nothing to claim now
    Frames(2);
    EXPECT_EQ(server.Requests().size(), 1u);

    scene.controller->MissionValueAdd({MissionType::UseSkill, MissionType::UseBoost}, 1);
    Frames(1);
    // The answer names both missions cleared so far. Mission 2's reward of 6 is added to the
    // earlier 4, which makes 10.
    server.SetReply({200, ClearedAnswer({1, 2}), 0});
    Claim(server);
    EXPECT_EQ(Wallet::MemoryPoint, 10);
    EXPECT_FALSE(m->nowMission.has_value());
    EXPECT_FALSE(m->dialogActiveButton->GetGameObject()->GetActiveSelf()) << "no mission left";
}

// Whatever goes wrong, the outcome must be the same: no points, the same mission, the failure
// dialog shown, and a button that can be pressed again for another try.
TEST_F(MissionManagerTest, ARefusedFailedOrUnansweredClaimPaysNothingAndStaysClaimable) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        // When true, the claim goes to a port with no listener, and 'status' and 'body' play no
        // part.
        bool unreachable;
    };
    const Case cases[] = {
        {"refused (the answer lacks the mission)", 200, ClearedAnswer({}), false},
        {"HTTP 500", 500, "boom", false},
        {"not a record", 200, "\xc0", false},
        {"no server", 0, "", true},
    };
    for (const Case& c : cases) {
        SaveData::SetGenerateId("g1");
        // Build keeps the stored counter, and an unpaid claim does not clear it. Without the reset
        // the goal of 1 could already be met before this case's throw.
        SaveData::SetMissionValue(0);
        Build({M(1, MissionType::ThrowCount, 1, 0, 4)});
        scene.ballThrow->ThrowAction({0, 1, 1}, {0, 1, 0}, 1, false);
        Frames(1);
        NetTest::HttpServer server;
        server.SetReply({c.status, c.body, 0});
        if (c.unreachable) {
            Url url;
            // Set by hand because Claim would point the client at the running server.
            url.webAPI.android = url.webAPI.debug = "http://127.0.0.1:" + std::to_string(NetTest::UnusedPort());
            Url::SetInstance(url);
            m->MissionClear();
            WaitForClaim();
        } else {
            Claim(server);
        }
        EXPECT_EQ(Wallet::MemoryPoint, 0) << c.what;
        EXPECT_TRUE(Claimable()) << c.what;
        EXPECT_TRUE(m->rewardGetButton->interactable) << c.what;
        EXPECT_TRUE(m->communicationFailureDialog->GetActiveSelf()) << c.what;
        EXPECT_EQ(m->nowMission->id, 1) << c.what;
    }
}

// No id is set with SetGenerateId, so the claim stops on the device: the server sees no request,
// yet the player gets the failure dialog and keeps the cleared mission.
TEST_F(MissionManagerTest, WithoutAnAccountTheClaimNeverLeavesTheDevice) {
    Build({M(1, MissionType::ThrowCount, 1)});
    scene.ballThrow->ThrowAction({0, 1, 1}, {0, 1, 0}, 1, false);
    Frames(1);
    NetTest::HttpServer server;
    Claim(server);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(m->communicationFailureDialog->GetActiveSelf());
    EXPECT_TRUE(Claimable());
}

TEST_F(MissionManagerTest, ACupLevelClaimSendsTheLevelsFirst) {
    SaveData::SetGenerateId("g1");
    // The goal of level 1 is already met by the cup owned at the start, so there is nothing to
    // play before the claim.
    Build({M(1, MissionType::CupLevel, 1, 1, 2)});
    NetTest::HttpServer server;
    // Each path gets its own reply because the two requests expect different records. A single
    // shared reply could not serve both.
    server.SetReplyFor("/Android/StageObje/UpdateCupTbl",
                       {200, TosswayWebAPI::ServerShared::Encode(TosswayWebAPI::ServerShared::StageObje::CupTblListMpo{}), 0});
    server.SetReplyFor("/Android/Mission/InsertClearMission", {200, ClearedAnswer({1}), 0});
    Claim(server);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/Android/StageObje/UpdateCupTbl");
    // The whole cup list travels as one string, here "1_1" for cup 1 at level 1. It has to arrive
    // before the claim, so the order of the two requests is checked as well as their number.
    EXPECT_EQ(requests[0].params.find("cupTblMpoStr")->second, "1_1");
    EXPECT_EQ(requests[1].path, "/Android/Mission/InsertClearMission");
    EXPECT_EQ(requests[1].params.find("mission_id")->second, "1");
    EXPECT_EQ(Wallet::MemoryPoint, 2);
}

} // namespace
