// The game's dump sections as the headless runner writes them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessRunner.h"
#include "engine/core/StateDump.h"

namespace {

using Engine::StateDump::AddSection;

// The sections are shared by the whole process, so they are cleared before each test, against
// leftovers, and after it, so that none of its callbacks stays registered.
class StateDumpTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::StateDump::ClearSections(); }
    void TearDown() override { Engine::StateDump::ClearSections(); }

    // An ordered_json keeps its keys as inserted, so this list shows the order in which the dump
    // was written.
    static std::vector<std::string> Keys(const nlohmann::ordered_json& dump) {
        std::vector<std::string> keys;
        for (const auto& item : dump.items()) keys.push_back(item.key());
        return keys;
    }
};

TEST_F(StateDumpTest, SectionsStandBetweenTheFrameAndTheEngineSectionsInTheOrderAddedAndAnEmptyOneIsLeftOut) {
    // Added ahead of "alpha" so that sorting by name would show up as a wrong order.
    AddSection("zeta", [] { return std::optional<nlohmann::ordered_json>(1); });
    AddSection("absent", [] { return std::optional<nlohmann::ordered_json>(); });
    // nlohmann reads a list of string-first pairs as an object, here with b before a.
    AddSection("alpha", [] { return std::optional<nlohmann::ordered_json>({{"b", 2}, {"a", 1}}); });

    const nlohmann::ordered_json dump = Engine::HeadlessRunner::BuildDump();
    EXPECT_EQ(Keys(dump), (std::vector<std::string>{"scene", "frame", "zeta", "alpha", "ui", "store", "log"}));
    EXPECT_EQ(dump["alpha"].dump(), R"({"b":2,"a":1})") << "a section's own order is kept";

    Engine::StateDump::ClearSections();
    EXPECT_EQ(Keys(Engine::HeadlessRunner::BuildDump()),
              (std::vector<std::string>{"scene", "frame", "ui", "store", "log"}));
}

} // namespace
