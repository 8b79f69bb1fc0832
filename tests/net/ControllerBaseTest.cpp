/*
 * Checks how a controller makes its address: the base, then /Android/, then its name with the word
 * Controller taken out. The address is put together when the controller is built and kept in url,
 * and FunctionUrl adds a slash and the function name to it. The last test takes its base from the
 * shared Url instance, the others pass a fixed one.
 */
#include "net/ControllerBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/Url.h"
#include "net/controllers/AdController.h"
#include "net/controllers/BallController.h"
#include "net/controllers/GeneralController.h"
#include "net/controllers/HistoryController.h"
#include "net/controllers/InstallReferrerController.h"
#include "net/controllers/MissionController.h"
#include "net/controllers/MstDataController.h"
#include "net/controllers/ShopController.h"
#include "net/controllers/SkillController.h"
#include "net/controllers/StageObjeController.h"
#include "net/controllers/UserController.h"
#include "net/controllers/UserPropertyController.h"

namespace {

TEST(ControllerBaseTest, EachControllerPostsToItsArea) {
    const std::string base = "https://h.example/api";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {WebAPI::UserController(base).url, "User"},
        {WebAPI::UserPropertyController(base).url, "UserProperty"},
        {WebAPI::GeneralController(base).url, "General"},
        {WebAPI::MstDataController(base).url, "MstData"},
        {WebAPI::StageObjeController(base).url, "StageObje"},
        {WebAPI::BallController(base).url, "Ball"},
        {WebAPI::SkillController(base).url, "Skill"},
        {WebAPI::MissionController(base).url, "Mission"},
        {WebAPI::ShopController(base).url, "Shop"},
        {WebAPI::HistoryController(base).url, "History"},
        {WebAPI::AdController(base).url, "Ad"},
        {WebAPI::InstallReferrerController(base).url, "InstallReferrer"},
    };
    for (const auto& [url, area] : cases) EXPECT_EQ(url, base + "/Android/" + area);
    EXPECT_EQ(WebAPI::HistoryController(base).FunctionUrl("GetVideoSkipTicket"),
              base + "/Android/History/GetVideoSkipTicket");
}

TEST(ControllerBaseTest, EveryOccurrenceOfControllerIsRemoved) {
    // Both occurrences go, at the start and at the end, which leaves Foo; a name without the word
    // stays whole.
    EXPECT_EQ(Lumo4::Network::ControllerBase("b", "ControllerFooController").url, "b/Android/Foo");
    EXPECT_EQ(Lumo4::Network::ControllerBase("b", "Plain").url, "b/Android/Plain");
}

TEST(ControllerBaseTest, DebugModeAppliesToControllersBuiltAfterwards) {
    Url url;
    url.webAPI.android = "http://live";
    url.webAPI.debug = "http://debug";
    Url::SetInstance(url);
    const WebAPI::UserController before(Url::WebAPI());
    // The change goes through Instance() because WebAPI() reads the shared object; the controller
    // built earlier keeps its address.
    Url::Instance().debugMode = true;
    const WebAPI::UserController after(Url::WebAPI());
    EXPECT_EQ(before.url, "http://live/Android/User");
    EXPECT_EQ(after.url, "http://debug/Android/User");
    // No fixture cleans up here, so the test drops the shared instance itself, or later tests in
    // the process could read these addresses.
    Url::ResetInstance();
}

} // namespace
