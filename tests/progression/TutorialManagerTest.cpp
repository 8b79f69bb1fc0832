// The tutorial: each page once (also across restarts), browsing that wraps, and the seen-state report with its
// resend at the next start.
#include "progression/TutorialManager.h"

#include "data/UserData.h"
#include "engine/ui/Text.h"
#include "net/records/History/HistorySendCheckMpo.h"
#include "net/records/RecordCodec.h"
#include "presentation/Localization.h"
#include "tests/net/NetTestSupport.h"
#include "tests/play/PlaySceneFixture.h"

#include <functional>

namespace {

using Engine::GameObject;

// The body of a server answer, encoded with the project's records codec. In these tests 1 means
// the report was accepted and 0 that it was refused.
std::string SendSuccess(int value) {
    TosswayWebAPI::ServerShared::History::HistorySendCheckMpo answer;
    answer.sendSuccess = value;
    return TosswayWebAPI::ServerShared::Encode(answer);
}

// Fixture whose Start can be called several times in a test to imitate restarts. The reports go to
// a real local HTTP server, so the tests wait for them in real time with Settle, not by a fixed
// number of frames.
class TutorialManagerTest : public PlayTest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        Lumo4::Network::WebRequest::SetLockstep(false);
        SaveData::SetGenerateId("g1");
    }
    void TearDown() override {
        // Requests still under way are ended and given one more frame before the base fixture
        // takes its own state down.
        Lumo4::Network::WebRequest::AbortAll();
        Frames(1);
        PlayFixture::TearDown();
    }
    // A start of the scene: the store stays, the objects are new, Initialize runs.
    void Start(const std::string& baseUrl) {
        Engine::SceneManager::LoadSceneImmediate("Test");
        Url url;
        // Both addresses get the test server, so the reports arrive there whichever of the two is
        // used.
        url.webAPI.android = url.webAPI.debug = baseUrl;
        // Has to be in place before Initialize, which may already send a report left over from the
        // last start.
        Url::SetInstance(url);
        t = GameObject::Create("TutorialManager")->AddComponent<TutorialManager>();
        t->tutorialDialog = GameObject::Create("TutorialDialog");
        t->tutorialTitleText = GameObject::Create("Title", t->tutorialDialog.Get())->AddComponent<Engine::Text>();
        t->tutorialDesText = GameObject::Create("Des", t->tutorialDialog.Get())->AddComponent<Engine::Text>();
        t->helpDialog = GameObject::Create("HelpDialog");
        t->helpTitleText = GameObject::Create("Title", t->helpDialog.Get())->AddComponent<Engine::Text>();
        t->helpDesText = GameObject::Create("Des", t->helpDialog.Get())->AddComponent<Engine::Text>();
        // One picture per page, in page order: the picture of page 6 is at index 5.
        for (int i = 0; i < 6; ++i) t->helpPictures.push_back(GameObject::Create("Picture", t->helpDialog.Get()));
        // Both dialogs are closed before Initialize, so one found open later was opened by the
        // call under test.
        t->tutorialDialog->SetActive(false);
        t->helpDialog->SetActive(false);
        t->Initialize();
    }
    // Runs frames until the server has received the given number of requests, at most 10 s. The
    // number counts from the server's creation, not from the last call. Running out of time is not
    // a failure here; the caller's own checks have to notice it.
    static void Settle(NetTest::HttpServer& server, std::size_t requests) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (server.Requests().size() < requests && std::chrono::steady_clock::now() < deadline) Frames(1);
        // A request the server has recorded may not have been answered and handled yet, so a few
        // more frames with short pauses let the answer reach the manager.
        for (int i = 0; i < 5; ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    TutorialManager* t = nullptr;
};

TEST_F(TutorialManagerTest, APageIsShownOnlyTheFirstTimeAlsoAfterARestart) {
    NetTest::HttpServer server;
    server.SetReply({200, SendSuccess(1), 0});
    Start(server.BaseUrl());
    t->TutorialOpenOnly(2);
    EXPECT_TRUE(t->tutorialDialog->GetActiveSelf());
    // Each page has two neighbouring texts, title first: page 1 ends with 119, page 2 uses 120 and
    // 121, and page 6 starts at 128.
    EXPECT_EQ(t->tutorialTitleText->text, Localization::GetText("120"));
    EXPECT_EQ(t->tutorialDesText->text, Localization::GetText("121"));
    // Two empty strings would also be equal, so this makes sure the comparisons above saw real
    // text.
    EXPECT_FALSE(t->tutorialTitleText->text.empty());
    t->TutorialDialogClose();
    t->TutorialOpenOnly(2);
    EXPECT_FALSE(t->tutorialDialog->GetActiveSelf());
    Settle(server, 1);
    ASSERT_EQ(server.Requests().size(), 1u) << "one report per newly seen page";
    // One flag per page in page order, so page 2 sets the second.
    EXPECT_EQ(server.Requests()[0].params.find("clearValue")->second, "0,1,0,0,0,0");

    Start(server.BaseUrl());
    t->TutorialOpenOnly(2);
    EXPECT_FALSE(t->tutorialDialog->GetActiveSelf());
    // Page 1 is still unseen. Its report carries the whole state, page 2 from before the restart
    // included, not just the new page.
    t->TutorialOpenOnly(1);
    EXPECT_TRUE(t->tutorialDialog->GetActiveSelf());
    Settle(server, 2);
    EXPECT_EQ(server.Requests().back().params.find("clearValue")->second, "1,1,0,0,0,0");
}

TEST_F(TutorialManagerTest, HelpBrowsingWrapsAtBothEndsAndSetsNoSeenFlag) {
    // No server is started for this test: browsing sets no flag, so it has nothing to report.
    Start("http://127.0.0.1:9");
    t->TurorialOpenAll(1);
    EXPECT_TRUE(t->helpDialog->GetActiveSelf());
    EXPECT_FALSE(t->tutorialDialog->GetActiveSelf());
    // Back from page 1 goes to page 6, and the next step forward returns to page 1.
    t->BackTutorial();
    EXPECT_EQ(t->nowTutorialId, 6);
    EXPECT_EQ(t->helpTitleText->text, Localization::GetText("128"));
    EXPECT_TRUE(t->helpPictures[5]->GetActiveSelf());
    EXPECT_FALSE(t->helpPictures[0]->GetActiveSelf());
    t->NextTutorial();
    EXPECT_EQ(t->nowTutorialId, 1);
    EXPECT_EQ(t->helpDesText->text, Localization::GetText("119"));
    for (int i = 0; i < 3; ++i) t->NextTutorial();
    EXPECT_EQ(t->nowTutorialId, 4);
    // Pages 1, 6, 2, 3 and 4 have been on screen by now, yet every flag is still 0.
    for (const TutorialMst& m : MstData::TutorialMsts) EXPECT_EQ(SaveData::GetTutorialCheck(m.tutorialId), 0);
    t->TutorialClose();
    EXPECT_FALSE(t->helpDialog->GetActiveSelf());
}

TEST_F(TutorialManagerTest, ARefusedReportIsResentAtTheNextStartAndOneThatNeverArrivedIsNot) {
    {
        NetTest::HttpServer refusing;
        // The refusal is in the answer's content, not in the HTTP status, which is 200. Only such
        // an answer sets the failure flag.
        refusing.SetReply({200, SendSuccess(0), 0});
        Start(refusing.BaseUrl());
        t->TutorialOpenOnly(1);
        Settle(refusing, 1);
        EXPECT_EQ(SaveData::TutorialSendFailure(), 1);
    }
    NetTest::HttpServer accepting;
    accepting.SetReply({200, SendSuccess(1), 0});
    // No page is opened after this start, so the request that arrives is the resend made by
    // Initialize, with the flags read from the store.
    Start(accepting.BaseUrl());
    Settle(accepting, 1);
    ASSERT_EQ(accepting.Requests().size(), 1u) << "the refused report goes again at the start";
    EXPECT_EQ(accepting.Requests()[0].params.find("clearValue")->second, "1,0,0,0,0,0");
    EXPECT_EQ(SaveData::TutorialSendFailure(), 0);

    // A report that fails on the way (HTTP 500) leaves the flag as it was: nothing is resent next time.
    accepting.SetReply({500, "down", 0});
    // The server counts this request although it answers 500, so Settle can wait for a second one.
    t->TutorialOpenOnly(3);
    Settle(accepting, 2);
    EXPECT_EQ(SaveData::TutorialSendFailure(), 0);
    accepting.SetReply({200, SendSuccess(1), 0});
    Start(accepting.BaseUrl());
    // A request that should not come cannot be waited for, so at least 100 ms pass in which a
    // wrong resend would show up.
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The resend and the report for page 3; the last start added none.
    EXPECT_EQ(accepting.Requests().size(), 2u);
}

} // namespace

namespace {

// What the account's lists imply the player has seen; the flags already set stay, nothing is ever cleared.
TEST_F(TutorialManagerTest, TheAccountsProgressMarksThePagesItsMomentsShowedAsSeen) {
    struct Case {
        const char* name;
        std::function<void()> progress;
        std::string seen; // ClearValue afterwards
    };
    // Each row is applied to a new player's data. Page 1 is set by any progress in the table, page
    // 2 by a mug level of 3 or 10, page 3 by the claimed mission, page 4 by level 10 and page 5 by
    // the second ball. Buying room 2 at level 1 sets no more than page 1.
    const Case cases[] = {
        {"a new account", [] {}, "0,0,0,0,0,0"},
        {"a rated throw", [] { UserData::ThrowPositionDataList = {{1, 1.257f}}; }, "1,0,0,0,0,0"},
        {"the mug at Lv.3 and a claimed mission",
         [] {
             UserData::CupLevelList = {{1, 3}};
             UserData::MissionClearList = {TosswayWebAPI::ServerShared::Mission::MissionTblDataMpo{}};
         },
         "1,1,1,0,0,0"},
        {"the mug at Lv.10 opened position 2", [] { UserData::CupLevelList = {{1, 10}}; }, "1,1,0,1,0,0"},
        {"a second ball", [] { UserData::BallGetList = {BallData(1), BallData(2)}; }, "1,0,0,0,1,0"},
        {"room 2 bought", [] { UserData::CupLevelList = {{1, 1}, {2, 1}}; }, "1,0,0,0,0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The account lists and the saved flags outlive a row, so both are put back before the
        // next. The flags need clearing by hand because marking never clears one.
        UserData::ResetToStart();
        UserData::SetNewPlayerItems();
        for (const TutorialMst& m : MstData::TutorialMsts) SaveData::SetTutorialCheck(m.tutorialId, 0);
        SaveData::SetTutorialSendFailure(0);
        c.progress();
        const int marked = TutorialManager::MarkSeenFromProgress();
        EXPECT_EQ(TutorialManager::ClearValue(), c.seen);
        // The failure flag doubles as the request to report: once set, the next start sends the
        // new state. The return value is the number of pages newly marked, so a new account leaves
        // the flag at 0.
        EXPECT_EQ(SaveData::TutorialSendFailure(), marked > 0 ? 1 : 0) << "a new state is reported";
        EXPECT_EQ(TutorialManager::MarkSeenFromProgress(), 0) << "twice sets nothing";
    }
    // No row above sets page 6, so finding it set after the call proves that marking left it
    // alone.
    SaveData::SetTutorialCheck(6, 1);
    UserData::ResetToStart();
    UserData::SetNewPlayerItems();
    TutorialManager::MarkSeenFromProgress();
    EXPECT_EQ(SaveData::GetTutorialCheck(6), 1) << "a seen page stays seen";
}

} // namespace
