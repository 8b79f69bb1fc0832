/*
 * Reads the play dump twice, before any play scene exists and again with a two-cup scene, and
 * compares its sections with exact JSON values. The cup section has no value until a scene
 * provides cups, while the dialog list and the counters answer in both states. Cup 1 is owned at
 * level 2 and cup 2 is not, so the active flag is seen both ways.
 */
#include "progression/PlayDump.h"

#include "tests/play/PlaySceneFixture.h"

namespace {

class PlayDumpTest : public PlayTest::PlayFixture {};

TEST_F(PlayDumpTest, SectionsHaveTheDumpShapeAndSceneSectionsNeedTheirScene) {
    EXPECT_FALSE(PlayDump::Cups().has_value());
    EXPECT_EQ(PlayDump::ActiveDialogs(), nlohmann::ordered_json::array()) << "present in every scene, empty";
    EXPECT_EQ(PlayDump::Counters().size(), 11u);

    PlayTest::OwnCups(1, 2, 1.5f);
    auto scene = PlayTest::BuildPlayScene(2);
    Engine::GameObject::Create("LeaveAloneDialog");
    Engine::GameObject::Create("ClosedDialog")->SetActive(false);
    Engine::GameObject* kept = Engine::GameObject::Create("Overlay");
    Engine::GameObject::Create("KeptDialog", kept);
    // Overlay takes its child KeptDialog along into the persistent scene, which is why KeptDialog
    // is listed last. ClosedDialog is inactive and must not appear.
    Engine::GameObject::DontDestroyOnLoad(kept);
    Frames(1);
    const auto cups = PlayDump::Cups();
    ASSERT_TRUE(cups.has_value());
    ASSERT_EQ(cups->size(), 2u);
    const auto& first = (*cups)[0];
    EXPECT_EQ(first["cupId"], 1);
    EXPECT_EQ(first["active"], true);
    EXPECT_EQ(first["level"], 2);
    EXPECT_EQ(first["isAuto"], true);
    EXPECT_EQ(first["positions"][0]["BestRate"], 1.5f);
    EXPECT_EQ(first["positions"][0]["StarNum"], 4);
    EXPECT_EQ((*cups)[1]["active"], false);
    EXPECT_EQ(PlayDump::ActiveDialogs(), nlohmann::ordered_json::array({"LeaveAloneDialog", "KeptDialog"}))
        << "the active scene's, then the persistent scene's";
    const auto user = PlayDump::UserDataSection();
    EXPECT_EQ(user["CupLevelList"], nlohmann::ordered_json::parse(R"([{"cupId":1,"level":2}])"));
    EXPECT_EQ(user["DecorationObjeGetList"], nlohmann::ordered_json::array({2, 4}));
    EXPECT_EQ(PlayDump::Counters()["IsStart"], true);
}

} // namespace
