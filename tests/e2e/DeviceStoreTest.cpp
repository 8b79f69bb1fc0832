// The device store from the outside: a damaged store costs the player at most the rows on its damaged pages (the
// account id is kept beside it), while a store the game may not open stops it with a clear error and keeps every
// byte.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/Harness.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using E2E::IdKey;

std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
    return out;
}

int Accounts(const fs::path& db) {
    const std::string out = E2E::RunCommand("sqlite3 '" + db.string() + "' 'SELECT count(*) FROM users'");
    return std::atoi(out.c_str());
}

// Whatever happens to the store, the account survives: its id lives in a file of its own too, and the rows that
// can still be read are kept. The device never registers a second account over the first.
struct Damage {
    const char* name;
    void (*apply)(std::string& bytes);
};

const Damage Damages[] = {
    {"one bad page",
     [](std::string& b) {
         for (size_t i = 4096; i < std::min<size_t>(b.size(), 8192); ++i) b[i] = char(0x5a ^ i);
     }},
    {"random bytes",
     [](std::string& b) {
         for (size_t i = 0; i < b.size(); ++i) b[i] = char((i * 2654435761u) >> 13);
     }},
    {"truncated", [](std::string& b) { b.resize(b.size() / 3); }},
    {"emptied", [](std::string& b) { b.clear(); }},
    {"header only", [](std::string& b) { b.resize(100); }},
};

TEST(DeviceStoreTest, ADamagedStoreKeepsTheAccountAndWhatCouldBeRead) {
    for (const Damage& damage : Damages) {
        SCOPED_TRACE(damage.name);
        const fs::path dir = E2E::TempDir(std::string("store-damaged-") + std::to_string(&damage - Damages));
        const E2E::Device device(dir);
        const fs::path data = device.Data();
        const E2E::GameRun first = device.Run(200);
        ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
        const std::string firstId = first.dump["store"][IdKey];
        ASSERT_FALSE(firstId.empty());
        struct stat st {};
        ASSERT_EQ(::stat((data / "account-id").c_str(), &st), 0) << "the id's own file";
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        std::string bytes = E2E::ReadFile(data / "prefs.sqlite3");
        damage.apply(bytes);
        E2E::WriteFile(data / "prefs.sqlite3", bytes);
        fs::remove(data / "prefs.sqlite3-wal");
        fs::remove(data / "prefs.sqlite3-shm");
        const E2E::GameRun again = device.Run(200);
        ASSERT_EQ(again.result.exitCode, 0) << again.result.output;
        const json& j = again.dump;
        EXPECT_EQ(j["scene"], "Game");
        EXPECT_EQ(j["store"][IdKey], firstId) << "the same account";
        EXPECT_EQ(Accounts(data / "server.sqlite3"), 1) << "no second account was registered";
        // The player is told what was kept and what was not.
        const bool told = std::find(j["activeDialogs"].begin(), j["activeDialogs"].end(), "StoreRecoveryDialog") !=
                          j["activeDialogs"].end();
        EXPECT_TRUE(told) << j["activeDialogs"];
        std::string message;
        for (const json& l : j["ui"]["labels"])
            if (l["path"] == "Canvas/Dialogs/StoreRecoveryDialog/Frame/MessageText") message = l["text"];
        EXPECT_NE(message.find("account"), std::string::npos) << message;
        EXPECT_FALSE(again.Logged("error: 500")) << again.result.output;
    }
}

// Run as another user when the test runs as root, who may open anything.
TEST(DeviceStoreTest, AStoreTheGameMayNotOpenStopsItWithExitTwoAndIsLeftAsItWas) {
    const fs::path dir = E2E::TempDir("store-denied");
    const E2E::Device device(dir);
    const fs::path data = device.Data();
    ASSERT_EQ(device.Run(200).result.exitCode, 0);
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

// A store lost beyond salvage after the player got somewhere: the account comes back from its file, and the
// tutorial pages that its progress shows were seen are not shown again over the game (page 1 at the start, 2 and 3
// after the level-up and the mission); the state is reported to the server's history again.
TEST(DeviceStoreTest, ALostStoreDoesNotReplayTheTutorialOfAnAccountWithProgress) {
    const E2E::Device device(E2E::TempDir("store-tutorial"));
    const fs::path data = device.Data();
    const E2E::GameRun first = device.Play(E2E::FirstMissionAndLevelUp() + E2E::At(2100, "quit"), 2200);
    ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
    const json& played = first.dump;
    ASSERT_EQ(played["userData"]["MissionClearList"], json::array({1})) << first.result.output;

    E2E::WriteFile(data / "prefs.sqlite3", ""); // emptied: nothing to salvage
    fs::remove(data / "prefs.sqlite3-wal");
    fs::remove(data / "prefs.sqlite3-shm");
    const E2E::GameRun again = device.Run(300);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.output;
    const json& j = again.dump;
    EXPECT_EQ(j["store"][IdKey], played["store"][IdKey]) << "the same account";
    EXPECT_EQ(j["userData"]["CupLevelList"], played["userData"]["CupLevelList"]);
    for (const char* key : {"TutorialCheckSave1", "TutorialCheckSave2", "TutorialCheckSave3"})
        EXPECT_EQ(j["store"].value(key, 0), 1) << key;
    EXPECT_EQ(std::find(j["activeDialogs"].begin(), j["activeDialogs"].end(), "TutorialDialog"),
              j["activeDialogs"].end())
        << j["activeDialogs"];
    EXPECT_EQ(j["store"].value("TutorialSendFailureSave", -1), 0) << "the state reached the server's history";
    const auto requests = j["server"]["requests"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(requests.begin(), requests.end(), "History/TutorialClear"), requests.end());
}

} // namespace
