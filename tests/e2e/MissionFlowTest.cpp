// Missions, the header and the stage select end to end: tossway --headless against its embedded server from a
// fresh data dir, only swipes and clicks; the dump is read back, and a second process on the same data dir must
// find the result on the server.
#include <gtest/gtest.h>

#include "tests/e2e/Headless.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string TutorialClose = "Canvas/Dialogs/TutorialDialog/Body/CloseButton";
const std::string MissionBody = "Canvas/Dialogs/MissionDialog/Body/";

struct GameRun {
    E2E::RunResult result;
    json dump;
    int Counter(const std::string& name) const { return dump["counters"][name].get<int>(); }
    std::string LabelText(const std::string& path) const {
        for (const json& l : dump["ui"]["labels"])
            if (l["path"] == path) return l["text"];
        return "";
    }
    bool ButtonShown(const std::string& path) const {
        for (const json& b : dump["ui"]["buttons"])
            if (b["path"] == path) return true;
        return false;
    }
    int Requests(const std::string& function) const {
        const auto all = dump["server"]["requests"].get<std::vector<std::string>>();
        return static_cast<int>(std::count(all.begin(), all.end(), function));
    }
};

GameRun Play(const fs::path& dir, const std::string& script, int frames) {
    static int n = 0;
    const fs::path scriptFile = dir / ("script" + std::to_string(++n) + ".txt");
    const fs::path dump = dir / ("dump" + std::to_string(n) + ".json");
    E2E::WriteFile(scriptFile, E2E::CloseFirstTutorial(dir / "data") + script);
    GameRun r;
    r.result = E2E::RunGame({"--frames", std::to_string(frames), "--data-dir", (dir / "data").string(), "--script",
                             scriptFile.string(), "--dump-state", dump.string()});
    const std::string text = E2E::ReadFile(dump);
    if (!text.empty()) r.dump = json::parse(text);
    return r;
}

// A medium swipe up the screen from this frame on (1,150 px in 6 frames; the held ball reloads for 3 s after a
// throw, so throws are 200 frames apart), then a click that closes a tutorial
// page if one has opened meanwhile (a page opens on the first affordable level-up and on a cleared mission).
std::string Throw(int frame) {
    const auto at = [frame](int d) { return "at " + std::to_string(frame + d) + " "; };
    return at(0) + "down 540 1500\n" + at(3) + "move 540 1100\n" + at(6) + "up 540 350\n" + at(50) + "click " +
           TutorialClose + "\n";
}

TEST(MissionFlowTest, FiveThrowsClearTheFirstMissionAndItsClaimPaysMemoryPointsKeptOnTheServer) {
    const fs::path dir = E2E::TempDir("mission-first");
    std::string script;
    int frame = 220;
    for (int i = 0; i < 5; ++i, frame += 200) script += Throw(frame);
    GameRun cleared = Play(dir, script, frame + 10);
    ASSERT_EQ(cleared.result.exitCode, 0) << cleared.result.output;
    EXPECT_EQ(cleared.dump["store"]["MissionValueSave"], 5) << cleared.result.output;
    EXPECT_EQ(cleared.dump["store"]["TutorialCheckSave3"], 1) << "the cleared mission showed its page";

    // The claim, by clicks: open the dialog, take the reward, close it.
    GameRun claimed = Play(dir,
                           "at 200 click Canvas/Footer/MissionButton\n"
                           "at 210 click " + MissionBody + "RewardGetButton\n"
                           "at 211 click " + MissionBody + "RewardGetButton\n" // a double tap pays once
                           "at 240 click " + MissionBody + "CloseButton\n"
                           "at 260 click Canvas/Footer/MissionButton\n",
                           300);
    ASSERT_EQ(claimed.result.exitCode, 0) << claimed.result.output;
    EXPECT_EQ(claimed.Counter("MemoryPoint"), 2) << claimed.result.output;
    EXPECT_EQ(claimed.LabelText("Canvas/Header/MemoryPointText"), "2");
    EXPECT_EQ(claimed.Requests("Mission/InsertClearMission"), 1);
    ASSERT_EQ(claimed.dump["userData"]["MissionClearList"].size(), 1u);
    EXPECT_EQ(claimed.dump["store"]["MissionValueSave"], 0) << "the second mission starts from 0";
    EXPECT_EQ(claimed.LabelText(MissionBody + "MissionCard/MissionCountText"), "1 / 3")
        << "the second mission (the mug at Lv.3) is active";
    EXPECT_FALSE(claimed.ButtonShown(MissionBody + "RewardGetButton"));

    // A new process on the same data dir loads the memory points and the cleared list from the server.
    GameRun again = Play(dir, "at 200 click Canvas/Footer/MissionButton\n", 230);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.output;
    EXPECT_EQ(again.Counter("MemoryPoint"), 2);
    EXPECT_EQ(again.LabelText("Canvas/Header/MemoryPointText"), "2");
    EXPECT_EQ(again.dump["userData"]["MissionClearList"].size(), 1u);
    EXPECT_EQ(again.Requests("Mission/InsertClearMission"), 0);
}

} // namespace
