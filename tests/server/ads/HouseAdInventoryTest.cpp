/*
 * Checks house ad inventories from both ends: the inventory found beside the default master path
 * must load and be answered as it was loaded, and faulty JSON must be refused with a message that
 * names the fault. The inventory is called directly, with no server started.
 */
#include "server/ads/HouseAdInventory.h"

#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "server/EmbeddedServer.h"

namespace {

using TosswayServer::HouseAdInventory;

TEST(HouseAdInventoryTest, TheShippedInventoryCoversRoomsBallsAndShopAndIsAnsweredAsLoaded) {
    const auto inventory =
        HouseAdInventory::Load(HouseAdInventory::PathBeside("", TosswayServer::EmbeddedServer::DefaultMasterPath()));
    std::set<std::string> kinds;
    for (const auto& ad : inventory.Ads()) {
        kinds.insert(ad.kind);
        EXPECT_LE(ad.skip, ad.seconds) << ad.id;
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"room", "ball", "shop"}));
    TosswayServer::Form none;
    const auto answer = inventory.GetHouseAdList(none);
    EXPECT_EQ(answer.status, 200);
    const auto j = nlohmann::json::parse(answer.body);
    // Asserted rather than expected, so a size mismatch ends the test before elements are
    // compared.
    ASSERT_EQ(j["ads"].size(), inventory.Ads().size());
    EXPECT_EQ(j["ads"][0]["seconds"], inventory.Ads()[0].seconds);
}

TEST(HouseAdInventoryTest, AnInventoryFileWithAWrongEntryIsRefusedNamingIt) {
    // Each pair holds an inventory text and a fragment the error message must contain. For
    // instance, skip 9 against seconds 5 breaks the same rule the loop over the shipped ads
    // checks.
    const std::pair<const char*, const char*> cases[] = {
        {"[]", "expected"},
        {R"({"ads": [1]})", "entry 0 is not an object"},
        {R"({"ads": [{"id": "a", "kind": "tv", "title": "t", "body": "b", "seconds": 5, "skip": 1}]})", "kind"},
        {R"({"ads": [{"id": "a", "kind": "room", "title": "t", "body": "b", "seconds": 5, "skip": 9}]})", "skip"},
        {R"({"ads": [{"id": "a", "kind": "room", "title": "t", "body": "b", "seconds": 0, "skip": 0}]})", "seconds"},
        {R"({"ads": [{"id": "a", "kind": "room", "body": "b", "seconds": 5, "skip": 1}]})", "title"},
        {R"({"ads": [{"id": "a", "kind": "room", "title": "t", "body": "b", "seconds": 5, "skip": 1,
             "palette": ["red"]}]})", "palette"},
    };
    for (const auto& [json, reason] : cases) {
        SCOPED_TRACE(json);
        try {
            HouseAdInventory::FromJson(json);
            // Reached only when FromJson returns. The failure is recorded without throwing, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
}

} // namespace
