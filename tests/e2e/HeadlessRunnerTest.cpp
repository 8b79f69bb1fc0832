#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/e2e/Harness.h"

namespace {

namespace fs = std::filesystem;

// The whole game from one data dir: loading, and play with a throw, a pause, an hour away and a resume, then the
// quit with its uploads. Sixteen runs side by side (a loaded machine) must all write the same bytes.
TEST(HeadlessRunnerTest, SameScriptAndDataDirGiveByteIdenticalDumpsEvenSixteenAtOnce) {
    const fs::path dir = E2E::TempDir("determinism");
    E2E::WriteFile(dir / "script.txt", "# a throw in the Game scene, a pause, a clock jump and a resume\n" +
                                           E2E::LandingSwipe(160) +
                                           "at 300 pause\nat 301 advance 3600\nat 302 resume\n"
                                           "# more than ten seconds after the pause's upload: the quit uploads too\n"
                                           "at 1000 quit\n");
    // Every run starts from the same data dir contents: one earlier run's.
    fs::create_directories(dir / "seed");
    ASSERT_EQ(E2E::RunGame({"--frames", "200", "--data-dir", (dir / "seed").string()}).exitCode, 0);
    constexpr int Runs = 16;
    std::vector<E2E::RunResult> results(Runs);
    std::vector<std::thread> threads;
    for (int i = 0; i < Runs; ++i) {
        const fs::path data = dir / ("data" + std::to_string(i));
        fs::copy(dir / "seed", data, fs::copy_options::recursive);
        threads.emplace_back([&, i, data] {
            results[i] =
                E2E::RunGame({"--script", (dir / "script.txt").string(), "--seed", "7", "--data-dir", data.string(),
                              "--dump-state", (dir / ("dump" + std::to_string(i) + ".json")).string()});
        });
    }
    for (auto& t : threads) t.join();
    std::vector<std::string> dumps;
    for (int i = 0; i < Runs; ++i) {
        ASSERT_EQ(results[i].exitCode, 0) << results[i].output;
        dumps.push_back(E2E::ReadFile(dir / ("dump" + std::to_string(i) + ".json")));
    }
    ASSERT_FALSE(dumps[0].empty());
    for (int i = 1; i < Runs; ++i) EXPECT_EQ(dumps[0], dumps[i]) << "run " << i;

    const auto j = nlohmann::json::parse(dumps[0]);
    EXPECT_EQ(j["frame"], 1000);
    EXPECT_EQ(j["scene"], "Game");
    EXPECT_TRUE(j["store"].is_object());
    EXPECT_TRUE(j.contains("counters"));
    // The hour away counted: the idle-earnings offer is open, beside the first start's tutorial page.
    EXPECT_EQ(j["activeDialogs"], nlohmann::json::array({"LeaveAloneDialog", "TutorialDialog"}));
    // The quit save's uploads were answered before the dump.
    const auto requests = j["server"]["requests"].get<std::vector<std::string>>();
    ASSERT_GE(requests.size(), 4u);
    const std::vector<std::string> last(requests.end() - 4, requests.end());
    EXPECT_EQ(last,
              (std::vector<std::string>{"StageObje/UpdateCupTbl", "User/UpdateUserTimeData",
                                        "StageObje/UpdateAllThrowPosition", "UserProperty/UpdateUserPropertyData"}));
    EXPECT_EQ(j["store"]["IsApplicationCloseSendSave"], 1) << "the game-out stamp came back";
    // The interface as shown: the open dialog's button by the path a script clicks.
    bool close = false;
    for (const auto& b : j["ui"]["buttons"])
        close = close || b["path"] == "Canvas/Dialogs/LeaveAloneDialog/Body/CloseButton";
    EXPECT_TRUE(close) << j["ui"].dump();
    EXPECT_FALSE(j["ui"]["labels"].empty());
}

// The README names this script and promises what it does: a throw that lands, the shop opened and closed, an
// hour away that brings the idle-earnings offer.
TEST(HeadlessRunnerTest, TheReadmeDemoScriptPlaysAsTheReadmeSays) {
    const std::string script = std::string(TOSSWAY_SOURCE_DIR) + "/docs/demo.txt";
    EXPECT_NE(E2E::ReadFile(std::string(TOSSWAY_SOURCE_DIR) + "/README.md").find("--script docs/demo.txt"),
              std::string::npos);
    const fs::path dir = E2E::TempDir("demo");
    auto r = E2E::RunGame({"--script", script, "--seed", "3", "--data-dir", (dir / "data").string(), "--dump-state",
                           (dir / "dump.json").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto j = nlohmann::json::parse(E2E::ReadFile(dir / "dump.json"));
    EXPECT_EQ(j["frame"], 900);
    EXPECT_EQ(j["log"]["errors"], 0) << r.output;
    EXPECT_GT(j["counters"]["GamePoint"].get<double>(), 1.0) << "the throw landed";
    EXPECT_EQ(j["activeDialogs"], nlohmann::json::array({"LeaveAloneDialog"}));
}

TEST(HeadlessRunnerTest, QuitLineEndsTheRunAndSavesTheStore) {
    const fs::path dir = E2E::TempDir("quit");
    E2E::WriteFile(dir / "script.txt", "at 150 quit\n");
    auto r =
        E2E::RunGame({"--scene", "Demo", "--offline", "--script", (dir / "script.txt").string(), "--frames", "1000",
                      "--data-dir", (dir / "data").string(), "--dump-state", (dir / "dump.json").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto j = nlohmann::json::parse(E2E::ReadFile(dir / "dump.json"));
    EXPECT_EQ(j["frame"], 150);
    EXPECT_EQ(j["store"]["DemoThrows"], 2);
}

TEST(HeadlessRunnerTest, BadFlagsAndScriptLinesExitWithTwoAndNameTheProblem) {
    const fs::path dir = E2E::TempDir("bad");
    E2E::WriteFile(dir / "bad.txt", "at 1 pause\n\nat 5 jump 1 2\n");
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    } cases[] = {
        {{"--frames", "many"}, "--frames"},
        {{"--frames", "-5"}, "--frames"},
        {{"--frames", "0"}, "--frames"},
        {{"--log", (dir / "no-such-dir" / "log.txt").string()}, "--log"},
        {{"--install-referrer", "garbage"}, "--install-referrer"},
        {{"--install-referrer", "utm_source=desk,soon,1600000100"}, "--install-referrer"},
        {{"--no-such-flag"}, "--no-such-flag"},
        {{"--clock", "yesterday"}, "--clock"},
        {{"--screen", "1080"}, "--screen"},
        {{"--scene", "Nowhere", "--data-dir", (dir / "d").string()}, "Nowhere"},
        {{"--script", (dir / "bad.txt").string()}, "bad.txt:3"},
        {{"--script", (dir / "missing.txt").string()}, "missing.txt"},
    };
    for (const auto& c : cases) {
        auto r = E2E::RunGame(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.mentions << "\n" << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << r.output;
    }
}

} // namespace
