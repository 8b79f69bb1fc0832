// Our own advert provider end to end: tossway --headless --ads house against its embedded server, the free
// diamonds of the diamond shop taken through a house advert by clicks alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/Harness.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The shop opens with its tutorial page over it the first time: closed first.
const char* OpenShop =
    "at 200 click Canvas/Footer/DiamondShopButton\nat 204 click Canvas/Dialogs/TutorialDialog/Body/CloseButton\n";
const char* AskForVideo =
    "at 240 click Canvas/Dialogs/DiamondShopDialog/Body/ShopParent/Viewport/Content/DiamondShop/AdDiamondButton\n";

// One headless run on the device with this advert provider; its dump (an empty object when it wrote none).
json Play(const E2E::Device& device, const std::string& script, int frames, const std::string& ads = "house") {
    const E2E::GameRun r = device.Play(script, frames, {.flags = {"--ads", ads}});
    EXPECT_EQ(r.result.exitCode, 0) << r.result.output;
    return r.dump.is_null() ? json::object() : r.dump;
}

int Count(const json& dump, const std::string& request) {
    const auto requests = dump["server"]["requests"].get<std::vector<std::string>>();
    return static_cast<int>(std::count(requests.begin(), requests.end(), request));
}

const json& DiamondSlot(const json& dump) { return dump["ads"]["slots"][3]; }

TEST(HouseAdEndToEndTest, AWatchedHouseAdvertGrantsTheFreeDiamondsOnceAndTheServerKeepsThem) {
    const fs::path dir = E2E::TempDir("house-ad");
    // The advert lasts at most 15 s (900 frames); the player closes it well after the end.
    const E2E::Device watchedDevice(dir, "watched");
    const json watched = Play(
        watchedDevice, std::string(OpenShop) + AskForVideo + "at 1250 click HouseAd/HouseAdCanvas/CloseButton\n", 1300);
    const json early =
        Play(E2E::Device(dir, "early"),
             std::string(OpenShop) + AskForVideo + "at 400 click HouseAd/HouseAdCanvas/CloseButton\n", 1300);

    EXPECT_EQ(watched["ads"]["provider"], "house");
    EXPECT_GE(Count(watched, "Ad/GetHouseAdList"), 5) << "every slot loads its advert from the server";
    EXPECT_EQ(DiamondSlot(watched)["rewards"], 1);
    EXPECT_EQ(DiamondSlot(watched)["closes"], 1);
    EXPECT_EQ(Count(watched, "Shop/AdDiamondGet"), 1);
    EXPECT_FALSE(watched["ads"].contains("onScreen"));

    EXPECT_EQ(DiamondSlot(early)["rewards"], 0) << "closed before the end of the count-down";
    EXPECT_EQ(DiamondSlot(early)["closes"], 1);
    EXPECT_EQ(Count(early, "Shop/AdDiamondGet"), 0);
    const int before = early["counters"]["Diamond"];
    EXPECT_EQ(watched["counters"]["Diamond"].get<int>(), before + 10) << "the server's grant, once";

    // A second process on the same data dir finds the diamonds on the server.
    const json again = Play(watchedDevice, "at 1 move 540 960\n", 200);
    EXPECT_EQ(again["counters"]["Diamond"], watched["counters"]["Diamond"]);
}

TEST(HouseAdEndToEndTest, WhileShownTheAdvertCountsDownAndARewardedOneCanBeLeftEarly) {
    const fs::path dir = E2E::TempDir("house-ad-showing");
    const json showing = Play(E2E::Device(dir, "showing"), std::string(OpenShop) + AskForVideo, 540);
    ASSERT_TRUE(showing["ads"].contains("onScreen"));
    const json& ad = showing["ads"]["onScreen"];
    EXPECT_EQ(ad["format"], "rewarded");
    EXPECT_FALSE(ad["rewardGranted"]);
    EXPECT_TRUE(ad["canClose"]);
    EXPECT_GE(ad["remaining"].get<int>(), 5) << "300 frames in: 5 of at least 10 s have passed";
    EXPECT_EQ(DiamondSlot(showing)["rewards"], 0);
    bool closeShown = false;
    for (const auto& b : showing["ui"]["buttons"]) closeShown |= b["path"] == "HouseAd/HouseAdCanvas/CloseButton";
    EXPECT_TRUE(closeShown);
}

TEST(HouseAdEndToEndTest, AFailedLoadRunsTheCallersFailurePathAndAnUnknownProviderIsRefused) {
    const fs::path dir = E2E::TempDir("house-ad-fail");
    const json failed = Play(E2E::Device(dir, "fail"), std::string(OpenShop) + AskForVideo, 400, "fail");
    EXPECT_EQ(failed["ads"]["provider"], "fail");
    EXPECT_EQ(DiamondSlot(failed)["failures"], 1);
    EXPECT_EQ(DiamondSlot(failed)["rewards"], 0);
    EXPECT_FALSE(failed["ads"].contains("onScreen"));
    EXPECT_EQ(Count(failed, "Shop/AdDiamondGet"), 0);
    EXPECT_EQ(failed["scene"], "Game");

    const auto bad = E2E::RunGame({"--ads", "someone-elses", "--frames", "1"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--ads"), std::string::npos);
}

} // namespace
