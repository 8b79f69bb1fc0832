// Moving an account to another device, played by clicks against one standalone server: the first device asks
// for a transfer code in the settings, a fresh second device types the player number and the code into the
// settings' transfer dialog and continues the same account, and the first device is then refused and told why.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "tests/e2e/Headless.h"
#include "tests/support/Pattern.h"

#ifdef TOSSWAY_SERVER_EXE
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// tossway-server on a free port of its own, with its database in 'dir'; stopped when it goes.
class StandaloneServer {
public:
    explicit StandaloneServer(const fs::path& dir) {
        int out[2];
        if (::pipe(out) != 0) return;
        const std::string db = "sqlite:" + (dir / "server.sqlite3").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::execl(TOSSWAY_SERVER_EXE, TOSSWAY_SERVER_EXE, "--listen", "127.0.0.1:0", "--db", db.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        const auto colon = line.rfind(':');
        if (line.rfind("listening on ", 0) == 0 && colon != std::string::npos) url_ = "http://127.0.0.1" + line.substr(colon);
    }
    ~StandaloneServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Url() const { return url_; }

private:
    pid_t pid_ = -1;
    std::string url_;
};

struct Played {
    E2E::RunResult result;
    json dump;
};

Played Play(const fs::path& dir, const std::string& name, const std::string& server, const std::string& script,
            int frames) {
    E2E::WriteFile(dir / (name + ".txt"), script);
    Played r;
    r.result = E2E::RunGame({"--data-dir", (dir / name).string(), "--server", server, "--script",
                             (dir / (name + ".txt")).string(), "--frames", std::to_string(frames), "--dump-state",
                             (dir / (name + ".json")).string()});
    r.dump = json::parse(E2E::ReadFile(dir / (name + ".json")), nullptr, false);
    return r;
}

std::string LabelText(const json& dump, const std::string& path) {
    for (const auto& l : dump["ui"]["labels"])
        if (l["path"] == path) return l["text"];
    return "(not shown)";
}

const char* IdKey = "Lumo.User.GenerateId.Key";

TEST(TransferFlowTest, AFreshDeviceContinuesTheAccountAndTheOldOneIsToldItMoved) {
    const fs::path dir = E2E::TempDir("transfer");
    StandaloneServer server(dir);
    ASSERT_FALSE(server.Url().empty()) << "the server did not start";

    // The first device plays a little, then asks for a code in the settings.
    std::string script = "at 400 click Canvas/Dialogs/TutorialDialog/Body/CloseButton\n";
    for (int i = 0; i < 3; ++i) script += E2E::LandingSwipe(450 + 200 * i);
    // The throws bring the next tutorial page up; it is closed first.
    script += "at 1080 click Canvas/Dialogs/TutorialDialog/Body/CloseButton\n"
              "at 1100 click Canvas/Header/SettingButton\n"
              "at 1130 click Canvas/Dialogs/SettingDialog/Frame/TransferCodeButton\n";
    Played first = Play(dir, "first", server.Url(), script, 1400);
    ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
    ASSERT_TRUE(first.dump.is_object());
    ASSERT_EQ(first.dump["scene"], "Game");
    const std::string shown = LabelText(first.dump, "Canvas/Dialogs/TransferCodeDialog/Frame/CodeText");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(shown, m, TestSupport::Pattern("([0-9A-Z]{4}-[0-9A-Z]{4}-[0-9A-Z]{4})"))) << shown;
    const std::string code = m[1];
    ASSERT_TRUE(std::regex_search(shown, m, TestSupport::Pattern("([0-9]{4}) ([0-9]{4}) ([0-9]{3})"))) << shown;
    const std::string number = std::string(m[1]) + std::string(m[2]) + std::string(m[3]);
    const std::string oldId = first.dump["store"][IdKey];

    // A fresh device: its own new account at first, then the transfer dialog of its settings.
    Played second = Play(dir, "second", server.Url(),
                         "at 400 click Canvas/Dialogs/TutorialDialog/Body/CloseButton\n"
                         "at 430 click Canvas/Header/SettingButton\n"
                         "at 460 click Canvas/Dialogs/SettingDialog/Frame/TransferRedeemButton\n"
                         "at 490 click Canvas/Dialogs/TransferRedeemDialog/Frame/NumberInput\n"
                         "at 495 type " + number + "\n"
                         "at 500 click Canvas/Dialogs/TransferRedeemDialog/Frame/CodeInput\n"
                         "at 505 type " + code + "\n"
                         "at 520 click Canvas/Dialogs/TransferRedeemDialog/Frame/RedeemButton\n",
                         1400);
    ASSERT_EQ(second.result.exitCode, 0) << second.result.output;
    ASSERT_TRUE(second.dump.is_object());
    EXPECT_EQ(second.dump["scene"], "Game");
    const std::string newId = second.dump["store"][IdKey];
    EXPECT_NE(newId, oldId);
    EXPECT_EQ(E2E::ReadFile(dir / "second" / "account-id").find(newId), 0u) << "the account-id file has it too";
    EXPECT_EQ(second.dump["store"]["PlayerNumberSave"], number);
    EXPECT_EQ(second.dump["store"]["TutorialCheckSave1"], 1) << "the first page, closed on this device, stays closed";
    for (const auto& b : second.dump["ui"]["buttons"])
        EXPECT_EQ(b["path"].get<std::string>().find("TutorialDialog"), std::string::npos) << "no tutorial over the game";
    for (const char* key : {"CupPlayDataSaveKey", "StageObjePlayDataSaveKey", "DecoObjePlayDataSaveKey",
                            "BallPlayDataSaveKey"})
        EXPECT_EQ(second.dump["store"].value(key, json()), first.dump["store"].value(key, json())) << key;
    // The second device went on earning after it loaded the account: never less than the first device left.
    EXPECT_GE(std::stod(second.dump["store"]["UserGamePointSave"].get<std::string>()),
              std::stod(first.dump["store"]["UserGamePointSave"].get<std::string>()));
    EXPECT_GT(std::stod(first.dump["store"]["UserGamePointSave"].get<std::string>()), 1.0) << "the throws earned";

    // The first device again: refused, and it says why.
    Played again = Play(dir, "first", server.Url(), "", 600);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.output;
    EXPECT_NE(again.result.output.find("410"), std::string::npos) << again.result.output;
    EXPECT_NE(LabelText(again.dump, "Canvas/Dialogs/MovedAwayDialog/Frame/MessageText").find("another device"),
              std::string::npos);
}

} // namespace
#endif
