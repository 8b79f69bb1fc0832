// The missions of assets/server/master.json can all be cleared in order by playing: walking the list, each
// mission asks only for what the player can have at that point, given the memory points of the missions before
// it spent as the server allows (every stage object of the owned rooms, then the next cup, cheapest first).
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

json Master() {
    std::ifstream in(TOSSWAY_SOURCE_DIR "/assets/server/master.json");
    return json::parse(in);
}

// What a player can own with the memory points earned so far.
struct Progress {
    const json& master;
    std::set<int> cups;
    std::set<int> stageObjes;
    int memoryPoint = 0;

    explicit Progress(const json& m) : master(m) {
        memoryPoint = m["newUser"]["memory_point"];
        for (const json& c : m["newUser"]["cups"]) cups.insert(c["cup_id"].get<int>());
    }

    // Spends as the server lets a player: stage objects of the owned rooms, then (all bought) the next cup.
    void Spend() {
        for (bool bought = true; bought;) {
            bought = false;
            for (const json& o : master["stageObjes"]) {
                const int id = o["id"], price = o["price"];
                if (cups.count(o["cup_id"]) && !stageObjes.count(id) && price <= memoryPoint) {
                    stageObjes.insert(id);
                    memoryPoint -= price;
                    bought = true;
                }
            }
            if (!RoomsComplete()) continue;
            for (const json& c : master["cups"]) {
                const int id = c["id"], price = c["price"];
                if (cups.count(id)) continue;
                if (price <= memoryPoint) {
                    cups.insert(id);
                    memoryPoint -= price;
                    bought = true;
                }
                break; // only the next cup is offered
            }
        }
    }
    bool RoomsComplete() const {
        for (const json& o : master["stageObjes"])
            if (cups.count(o["cup_id"]) && !stageObjes.count(o["id"].get<int>())) return false;
        return true;
    }
};

bool HasSkill(const json& master, int skillId) {
    for (const json& s : master["skills"])
        if (s["skill_id"] == skillId) return true;
    return false;
}

TEST(MissionReachabilityTest, EveryMissionAsksOnlyForWhatTheGameOffersAtThatPoint) {
    const json master = Master();
    ASSERT_FALSE(master["missions"].empty());
    Progress p(master);
    int balls = 0;
    for (const json& b : master["balls"])
        if (b["paid"] == 0) ++balls; // balls for game points; the first is owned from the start
    std::set<int> ids;
    for (const json& m : master["missions"]) {
        const int id = m["id"], type = m["type"], goal = m["clear_value"], sub = m["sub_value"];
        SCOPED_TRACE("mission " + std::to_string(id));
        EXPECT_TRUE(ids.insert(id).second) << "ids are unique";
        EXPECT_GT(goal, 0);
        EXPECT_GT(m["reward"].get<int>(), 0);
        p.Spend();
        switch (type) {
        case 0: EXPECT_LE(goal, balls) << "more balls than the game sells"; break;
        case 1: {
            EXPECT_TRUE(p.cups.count(sub)) << "cup " << sub << " cannot be owned yet (" << p.memoryPoint
                                           << " memory points left)";
            bool limitOk = false;
            for (const json& c : master["cups"])
                if (c["id"] == sub) limitOk = goal <= c["level_limit"].get<int>();
            EXPECT_TRUE(limitOk) << "a level past the cup's limit";
            break;
        }
        case 2: EXPECT_TRUE(HasSkill(master, 1) || HasSkill(master, 2)); break;
        case 3: break; // throws are always at hand
        case 4: EXPECT_TRUE(HasSkill(master, 2)) << "no air flow skill"; break;
        case 5: EXPECT_TRUE(HasSkill(master, 1)) << "no point boost skill"; break;
        default: ADD_FAILURE() << "unknown mission type " << type;
        }
        p.memoryPoint += m["reward"].get<int>();
    }
    p.Spend();
    EXPECT_EQ(p.cups.size(), master["cups"].size()) << "the missions pay for every room";
}

} // namespace
