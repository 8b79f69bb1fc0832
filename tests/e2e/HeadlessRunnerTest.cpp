#include <gtest/gtest.h>

#include "tests/e2e/Headless.h"

namespace {

namespace fs = std::filesystem;

// The whole game from a fresh data dir: boot, registration with the embedded server, loading, and play with a
// throw, a pause, a clock jump and a resume.
TEST(HeadlessRunnerTest, SameScriptAndDataDirGiveByteIdenticalDumps) {
    const fs::path dir = E2E::TempDir("determinism");
    E2E::WriteFile(dir / "script.txt", "# a throw in the Game scene, a pause, a clock jump and a resume\n"
                                       "at 160 down 540 1500\nat 163 move 540 1100\nat 166 up 540 350\n"
                                       "at 300 pause\nat 301 advance 3600\nat 302 resume\n");
    // Both runs start from the same data dir contents: one earlier run's.
    fs::create_directories(dir / "seed");
    ASSERT_EQ(E2E::RunGame({"--frames", "200", "--data-dir", (dir / "seed").string()}).exitCode, 0);
    std::string dumps[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path data = dir / ("data" + std::to_string(i));
        fs::copy(dir / "seed", data, fs::copy_options::recursive);
        const fs::path dump = dir / ("dump" + std::to_string(i) + ".json");
        auto r = E2E::RunGame({"--script", (dir / "script.txt").string(), "--frames", "420", "--seed", "7",
                               "--data-dir", data.string(), "--dump-state", dump.string()});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        dumps[i] = E2E::ReadFile(dump);
    }
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
    const auto j = nlohmann::json::parse(dumps[0]);
    EXPECT_EQ(j["frame"], 420);
    EXPECT_EQ(j["scene"], "Game");
    EXPECT_TRUE(j["store"].is_object());
    EXPECT_TRUE(j.contains("counters"));
    EXPECT_FALSE(j["server"]["requests"].empty()) << "the run talked to the embedded server";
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
