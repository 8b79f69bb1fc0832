// Points the player earned never go back at the next start: tossway --headless from a fresh data dir against its
// embedded server, then a new process on the same data dir.
#include <gtest/gtest.h>

#include "tests/e2e/Headless.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct GameRun {
    E2E::RunResult result;
    json dump;
    double Points() const { return dump["counters"]["GamePoint"].get<double>(); }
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

// A pause uploads the play data; a cup-in follows, and the quit 3 s after that pause is inside the upload
// interval, so nothing more is sent: the points of that cup-in are the device's alone.
TEST(ProgressKeptFlowTest, PointsEarnedAfterTheLastUploadAreKeptAtTheNextStart) {
    const fs::path dir = E2E::TempDir("progress-kept");
    GameRun played = Play(dir, "at 210 pause\nat 212 resume\n" + E2E::LandingSwipe(220) + "at 400 quit\n", 500);
    ASSERT_EQ(played.result.exitCode, 0) << played.result.output;
    ASSERT_GT(played.Points(), 1.0) << "the throw landed";
    EXPECT_EQ(played.dump["store"]["CommunicationErrorSaveKey"], 1) << "the device is ahead of the server";

    GameRun again = Play(dir, "", 200);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.output;
    EXPECT_GE(again.Points(), played.Points());
    // The quit of this run uploaded everything: the server leads again, and a third start agrees with it.
    EXPECT_EQ(again.dump["store"]["CommunicationErrorSaveKey"], 0);
    GameRun third = Play(dir, "", 200);
    EXPECT_GE(third.Points(), played.Points());
    EXPECT_EQ(third.dump["log"]["errors"], 0) << third.result.output;
}

} // namespace
