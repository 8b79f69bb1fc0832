// The device store from the outside: a damaged store costs the player only the device copy (a new account is
// registered and plays), while a store the game may not open stops it with a clear error and keeps every byte.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/Headless.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const char* IdKey = "Lumo.User.GenerateId.Key";

json Dump(const fs::path& file) {
    const std::string text = E2E::ReadFile(file);
    return text.empty() ? json() : json::parse(text);
}

std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
    return out;
}

TEST(DeviceStoreTest, ADamagedStoreIsMovedAsideAndTheDeviceRegistersAgainWithANewId) {
    const fs::path dir = E2E::TempDir("store-damaged");
    const fs::path data = dir / "data";
    auto first =
        E2E::RunGame({"--frames", "200", "--data-dir", data.string(), "--dump-state", (dir / "1.json").string()});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string firstId = Dump(dir / "1.json")["store"][IdKey];

    E2E::WriteFile(data / "prefs.sqlite3", std::string(8192, '\x5a'));
    fs::remove(data / "prefs.sqlite3-wal");
    fs::remove(data / "prefs.sqlite3-shm");
    // The same seed as the first run: the account id must not follow it.
    auto again =
        E2E::RunGame({"--frames", "200", "--data-dir", data.string(), "--dump-state", (dir / "2.json").string()});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const json j = Dump(dir / "2.json");
    EXPECT_EQ(j["scene"], "Game");
    ASSERT_TRUE(j["store"].contains(IdKey));
    EXPECT_NE(j["store"][IdKey], firstId);
    EXPECT_EQ(MovedAside(data).size(), 1u);
    EXPECT_EQ(again.output.find("UNIQUE"), std::string::npos) << again.output;
    EXPECT_EQ(again.output.find("error: 500"), std::string::npos) << again.output;
}

// Run as another user when the test runs as root, who may open anything.
TEST(DeviceStoreTest, AStoreTheGameMayNotOpenStopsItWithExitTwoAndIsLeftAsItWas) {
    const fs::path dir = E2E::TempDir("store-denied");
    const fs::path data = dir / "data";
    ASSERT_EQ(E2E::RunGame({"--frames", "200", "--data-dir", data.string()}).exitCode, 0);
    const fs::path file = data / "prefs.sqlite3";
    const std::string before = E2E::ReadFile(file);
    std::vector<std::string> args{"--frames", "60", "--data-dir", data.string(), "--offline"};
    E2E::RunResult r;
    if (::getuid() == 0) {
        ::chmod(dir.c_str(), 0755);
        ::chmod(data.c_str(), 0755);
        r = E2E::RunGameAs("setpriv --reuid=65534 --regid=65534 --clear-groups", args);
    } else {
        ::chmod(file.c_str(), 0400);
        r = E2E::RunGame(args);
        ::chmod(file.c_str(), 0600);
    }
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("cannot open the device store " + file.string()), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Permission denied"), std::string::npos) << r.output;
    EXPECT_TRUE(E2E::ReadFile(file) == before) << "the player's store is untouched";
    EXPECT_TRUE(MovedAside(data).empty());
}

} // namespace
