/*
 * Checks the shipped master.json from two sides: that it loads and its tables add up to a playable
 * game, and that the loader rejects damaged copies of it with a useful message. The refusal test
 * edits the shipped text in memory and passes it to Parse, so its edits rely on that file's
 * layout.
 */
#include "server/master/MasterData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace {

using TosswayServer::MasterData;

// Returns the raw text instead of a MasterData, so a test can change the JSON before it is
// checked.
std::string ShippedText() {
    std::ifstream in(TOSSWAY_SOURCE_DIR "/assets/server/master.json");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(MasterDataTest, ShippedMasterIsAPlayableGame) {
    const MasterData m = MasterData::Load(TOSSWAY_SOURCE_DIR "/assets/server/master.json");
    EXPECT_EQ(m.balls.size(), 12u);
    EXPECT_GE(m.missions.size(), 20u);
    std::set<int> types;
    for (const auto& mission : m.missions) types.insert(mission.type);
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(m.skills.size(), 2u);
    std::set<int> timeTickets, videoOffers;
    // Tickets of type 1 go into the first set and those of every other type into the second; the
    // conditional picks the set that insert is called on.
    for (const auto& t : m.tickets) (t.ticket_type == 1 ? timeTickets : videoOffers).insert(t.ticket_id);
    EXPECT_EQ(timeTickets, (std::set<int>{1, 2, 3}));
    EXPECT_FALSE(videoOffers.empty());
    for (const auto& cup : m.cups) {
        bool hasFirstPosition = false;
        // The or-assignment keeps an earlier match, so one position with unlock_level 1 anywhere
        // in the table is enough for the cup.
        for (const auto& p : m.throwPositions) hasFirstPosition |= p.cup_id == cup.id && p.unlock_level == 1;
        EXPECT_TRUE(hasFirstPosition) << "cup " << cup.id << " has no position open at level 1";
    }
    // Missions pay enough memory points to buy every stage object and every cup.
    long long needed = 0, paid = 0;
    // Adds up prices and rewards over the whole list only; whether the points arrive early enough
    // along the way is not looked at here.
    for (const auto& o : m.stageObjes) needed += o.price;
    for (const auto& c : m.cups) needed += c.price;
    for (const auto& mission : m.missions) paid += mission.reward;
    EXPECT_GE(paid, needed);
    EXPECT_FALSE(m.encoded.gameMst.empty());
}

TEST(MasterDataTest, RefusesInconsistentTablesWithTheReason) {
    // Each case makes one edit and names a fragment of the expected message. Erasing index 2
    // removes the third advert parameter, hence the 3 in its message.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        const char* message;
    } cases[] = {
        {"cup ids with a gap", [](nlohmann::json& j) { j["cups"][1]["id"] = 7; }, "without gaps"},
        {"object of an unknown cup", [](nlohmann::json& j) { j["stageObjes"][0]["cup_id"] = 99; }, "unknown cup"},
        {"unknown mission type", [](nlohmann::json& j) { j["missions"][0]["type"] = 6; }, "unknown type"},
        {"missing advert interval", [](nlohmann::json& j) { j["general"]["adParameters"].erase(2); },
         "advert parameter 3"},
        {"price as a number", [](nlohmann::json& j) { j["balls"][1]["point_price"] = 100; }, "not a text"},
        {"negative starting diamonds", [](nlohmann::json& j) { j["newUser"]["diamond"] = -1; }, "negative"},
    };
    for (const auto& c : cases) {
        // Parsed afresh for each case, so one edit cannot carry over and cause the next refusal.
        auto j = nlohmann::json::parse(ShippedText());
        c.edit(j);
        try {
            MasterData::Parse(j.dump(), "test.json");
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
            // The message must begin with the source name given to Parse, so a reader knows which
            // file to mend.
            EXPECT_EQ(std::string(e.what()).rfind("test.json", 0), 0u) << e.what();
        }
    }
    // The JSON library's own exceptions do not derive from std::runtime_error, so a syntax error
    // has to reach the caller translated.
    EXPECT_THROW(MasterData::Parse("{", "broken.json"), std::runtime_error);
    EXPECT_THROW(MasterData::Load("/nonexistent/master.json"), std::runtime_error);
}

} // namespace
