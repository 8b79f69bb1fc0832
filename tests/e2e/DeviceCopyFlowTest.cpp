// What a start from the device copies finds (offline, or after a failed upload): the state the online play ended
// with. tossway --headless against its embedded server from a fresh data dir, only swipes and clicks, then the
// same data dir started with --offline; the two dumps must agree.
#include <gtest/gtest.h>

#include "tests/e2e/Headless.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string TutorialClose = "Canvas/Dialogs/TutorialDialog/Body/CloseButton";
const std::string MissionBody = "Canvas/Dialogs/MissionDialog/Body/";

json Play(const fs::path& dir, const std::string& script, int frames, std::vector<std::string> extra = {}) {
    static int n = 0;
    const fs::path scriptFile = dir / ("script" + std::to_string(++n) + ".txt");
    const fs::path dump = dir / ("dump" + std::to_string(n) + ".json");
    E2E::WriteFile(scriptFile, E2E::CloseFirstTutorial(dir / "data") + script);
    std::vector<std::string> args{"--frames", std::to_string(frames), "--data-dir", (dir / "data").string(),
                                  "--script", scriptFile.string(),    "--dump-state", dump.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const E2E::RunResult r = E2E::RunGame(args);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::string text = E2E::ReadFile(dump);
    return text.empty() ? json() : json::parse(text);
}

TEST(DeviceCopyFlowTest, AnOfflineStartAfterOnlinePlayShowsWhatThePlayEndedWith) {
    const fs::path dir = E2E::TempDir("device-copy");
    // Online: five landing throws (better rates, the first mission cleared), then the mission's claim.
    std::string throws;
    int frame = 220;
    for (int i = 0; i < 5; ++i, frame += 200)
        throws += E2E::LandingSwipe(frame) + "at " + std::to_string(frame + 50) + " click " + TutorialClose + "\n";
    Play(dir, throws + "at " + std::to_string(frame) + " quit\n", frame + 10);
    Play(dir,
         "at 200 click Canvas/Footer/MissionButton\n"
         "at 210 click " + MissionBody + "RewardGetButton\n"
         "at 240 click " + MissionBody + "CloseButton\n"
         "at 300 quit\n",
         310);
    const json online = Play(dir, "at 250 quit\n", 260);
    ASSERT_FALSE(online.is_null());
    ASSERT_EQ(online["userData"]["MissionClearList"].size(), 1u) << "the claim reached the server";
    ASSERT_GT(online["cups"][0]["positions"][0]["BestRate"].get<double>(), 1.0) << "a throw raised the rate";

    const json offline = Play(dir, "at 250 quit\n", 260, {"--offline"});
    ASSERT_FALSE(offline.is_null());
    for (const char* list : {"CupLevelList", "ThrowPositionDataList", "SkillDataList", "MissionClearList",
                             "DecorationObjeGetList", "StageObjeList"})
        EXPECT_EQ(offline["userData"][list], online["userData"][list]) << list;
    EXPECT_EQ(offline["cups"][0]["positions"], online["cups"][0]["positions"]) << "rates and locks";
    EXPECT_EQ(offline["cups"][0]["isAuto"], online["cups"][0]["isAuto"]) << "the cup still earns by itself";
    EXPECT_EQ(offline["decorations"]["leaveAloneMaxTime"], online["decorations"]["leaveAloneMaxTime"]);
    EXPECT_EQ(offline["decorations"]["leaveAloneMaxTime"], 7200);
}

} // namespace
