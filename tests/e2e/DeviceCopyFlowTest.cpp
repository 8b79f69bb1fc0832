// What a start from the device copies finds (offline, or after a failed upload): the state the online play ended
// with. tossway --headless against its embedded server from a fresh data dir, only swipes and clicks, then the
// same data dir started with --offline; the two dumps must agree.
#include <gtest/gtest.h>

#include "tests/e2e/Harness.h"

namespace {

using nlohmann::json;

// One run on the device; its dump (null when it wrote none).
json Play(const E2E::Device& device, const std::string& script, int frames, const E2E::Options& options = {}) {
    const E2E::GameRun r = device.Play(script, frames, options);
    EXPECT_EQ(r.result.exitCode, 0) << r.result.output;
    return r.dump;
}

TEST(DeviceCopyFlowTest, AnOfflineStartAfterOnlinePlayShowsWhatThePlayEndedWith) {
    const E2E::Device device(E2E::TempDir("device-copy"));
    // Online: five landing throws (better rates, the first mission cleared), then the mission's claim.
    std::string throws;
    int frame = 220;
    for (int i = 0; i < 5; ++i, frame += 200) throws += E2E::SwipeAndCloseTutorial(frame);
    Play(device, throws + "at " + std::to_string(frame) + " quit\n", frame + 10);
    Play(device,
         E2E::Click(200, "Canvas/Footer/MissionButton") + E2E::Click(210, E2E::MissionBody + "RewardGetButton") +
             E2E::Click(240, E2E::MissionBody + "CloseButton") + E2E::At(300, "quit"),
         310);
    const json online = Play(device, "at 250 quit\n", 260);
    ASSERT_FALSE(online.is_null());
    ASSERT_EQ(online["userData"]["MissionClearList"].size(), 1u) << "the claim reached the server";
    ASSERT_GT(online["cups"][0]["positions"][0]["BestRate"].get<double>(), 1.0) << "a throw raised the rate";

    const json offline = Play(device, "at 250 quit\n", 260, {.flags = {"--offline"}});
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
