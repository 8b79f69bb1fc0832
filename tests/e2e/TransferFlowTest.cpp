// Moving an account to another device, played by swipes and clicks against one standalone server: the first
// device earns, levels the mug, buys a ball, room 1's stage objects and room 2, then asks for a transfer code in the
// settings; a fresh second device types the player number and the code into the settings' transfer dialog, loses
// the first answer, asks again and continues the same account with everything bought, also after a restart; the
// first device is then refused and told why.
#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <regex>
#include <thread>

#include "tests/e2e/Harness.h"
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

// Between a device and the server: forwards every request; the answer to the first RedeemTransferCode is thrown
// away after the server applied it, and the device gets a 500 instead.
class LosesFirstRedeemAnswer {
public:
    explicit LosesFirstRedeemAnswer(std::string target) : target_(std::move(target)) {
        server_.Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            httplib::Client client(target_);
            httplib::Headers headers;
            if (req.has_header("Idempotency-Key"))
                headers.emplace("Idempotency-Key", req.get_header_value("Idempotency-Key"));
            auto answer = client.Post(req.path, headers, req.body, req.get_header_value("Content-Type"));
            const bool redeem = req.path.find("RedeemTransferCode") != std::string::npos;
            if (!answer || (redeem && redeems++ == 0)) {
                res.status = 500;
                return;
            }
            res.status = answer->status;
            res.set_content(answer->body, answer->get_header_value("Content-Type"));
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LosesFirstRedeemAnswer() {
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::atomic<int> redeems{0};

private:
    std::string target_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

using E2E::At;
using E2E::Click;
using E2E::GameRun;
using E2E::IdKey;
using E2E::TutorialClose;

// A run against this server. Every script here says itself when the first tutorial page is closed: a device
// against a remote server reaches the Game scene when the answers come, not at a fixed frame.
GameRun Play(const E2E::Device& device, const std::string& server, const std::string& script, int frames) {
    return device.Play(script, frames, {.flags = {"--server", server}, .closeFirstTutorial = false});
}

const std::string Redeem = "Canvas/Dialogs/TransferRedeemDialog/Frame/";

// A fresh device's first start, then the transfer dialog of its settings: the player number and the code typed,
// and the request sent at frame 520.
std::string TypeTheCodeAndRedeem(const std::string& number, const std::string& code) {
    return "at 400 click Canvas/Dialogs/TutorialDialog/Body/CloseButton\n"
           "at 430 click Canvas/Header/SettingButton\n"
           "at 460 click Canvas/Dialogs/SettingDialog/Frame/TransferRedeemButton\n"
           "at 490 click " + Redeem + "NumberInput\n"
           "at 495 type " + number + "\n"
           "at 500 click " + Redeem + "CodeInput\n"
           "at 505 type " + code + "\n"
           "at 520 click " + Redeem + "RedeemButton\n";
}

// The code and the player number (digits only) the transfer-code dialog of this run shows.
void ReadTransferCode(const GameRun& run, std::string& code, std::string& number) {
    const std::string shown = run.LabelText("Canvas/Dialogs/TransferCodeDialog/Frame/CodeText");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(shown, m, TestSupport::Pattern("([0-9A-Z]{4}-[0-9A-Z]{4}-[0-9A-Z]{4})"))) << shown;
    code = m[1];
    ASSERT_TRUE(std::regex_search(shown, m, TestSupport::Pattern("([0-9]{4}) ([0-9]{4}) ([0-9]{3})"))) << shown;
    number = std::string(m[1]) + std::string(m[2]) + std::string(m[3]);
}

// What the first device plays before it moves, in three starts: throws and two quick level-ups of the mug (to
// Lv.3), the second ball, ninety throws, then room 1's six stage objects and the second cup, and a throw in room 2.
// The four missions it clears pay the memory points.
std::vector<std::string> EarnAndBuyThroughRoom2() {
    return {Click(199, TutorialClose) + E2E::TwoMissions() + At(2200, "quit"),
            E2E::SecondBallAndNinetyThrows() + At(E2E::NinetyThrowsEnd + 440, "quit"),
            E2E::BuyRoomTwo() + E2E::LandingSwipe(E2E::RoomTwoGo + 100) + At(E2E::RoomTwoGo + 200, "quit")};
}

TEST(TransferFlowTest, AFreshDeviceContinuesTheAccountWithEverythingBoughtAndTheOldOneIsToldItMoved) {
    const fs::path dir = E2E::TempDir("transfer");
    const E2E::Device firstDevice(dir, "first"), secondDevice(dir, "second");
    StandaloneServer server(dir);
    ASSERT_FALSE(server.Url().empty()) << "the server did not start";

    // The first device earns and buys, then asks for a code in the settings.
    int start = 0;
    for (const std::string& script : EarnAndBuyThroughRoom2()) {
        GameRun run = Play(firstDevice, server.Url(), script, 40000);
        ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
        EXPECT_TRUE(run.Misclicks().empty()) << "start " << start << run.result.output;
        ++start;
    }
    GameRun first = Play(firstDevice, server.Url(),
                        "at 200 click Canvas/Header/SettingButton\n"
                        "at 230 click Canvas/Dialogs/SettingDialog/Frame/TransferCodeButton\n",
                        300);
    ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
    ASSERT_TRUE(first.dump.is_object());
    ASSERT_EQ(first.dump["scene"], "Game");
    // What was bought: the mug's levels, the second ball, the six objects and room 2, where the player now is.
    EXPECT_EQ(first.CupLevel(1), 3);
    EXPECT_EQ(first.CupLevel(2), 1);
    EXPECT_EQ(first.dump["userData"]["BallGetList"], json::array({1, 2}));
    EXPECT_EQ(first.dump["userData"]["StageObjeList"], json::array({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(first.dump["counters"]["ChoiseCupId"], 2);
    EXPECT_EQ(first.dump["counters"]["MemoryPoint"], 1);
    std::string code, number;
    ASSERT_NO_FATAL_FAILURE(ReadTransferCode(first, code, number));
    const std::string oldId = first.dump["store"][IdKey];

    // A fresh device: its own new account at first, then the transfer dialog of its settings. The server's first
    // answer is lost on the way; the player reads that the server could not be reached and sends again.
    LosesFirstRedeemAnswer lossy(server.Url());
    GameRun second =
        Play(secondDevice, lossy.Url(), TypeTheCodeAndRedeem(number, code) + Click(560, Redeem + "RedeemButton"), 1400);
    ASSERT_EQ(second.result.exitCode, 0) << second.result.output;
    ASSERT_TRUE(second.dump.is_object());
    EXPECT_EQ(lossy.redeems, 2);
    EXPECT_NE(second.result.output.find("transfer code refused"), std::string::npos) << "the lost answer was seen";
    EXPECT_EQ(second.dump["scene"], "Game");
    const std::string newId = second.dump["store"][IdKey];
    EXPECT_NE(newId, oldId);
    EXPECT_EQ(second.dump["store"].count("TransferPendingIdSave"), 0u) << "adopted";
    EXPECT_FALSE(fs::exists(dir / "second" / "account-id.pending"));
    EXPECT_EQ(E2E::ReadFile(dir / "second" / "account-id").find(newId), 0u) << "the account-id file has it too";
    EXPECT_EQ(second.dump["store"]["PlayerNumberSave"], number);
    EXPECT_EQ(second.dump["store"]["TutorialCheckSave1"], 1) << "the first page, closed on this device, stays closed";
    for (const auto& b : second.dump["ui"]["buttons"])
        EXPECT_EQ(b["path"].get<std::string>().find("TutorialDialog"), std::string::npos) << "no tutorial over the game";

    // The same points, rooms and purchases after the move, and again after a restart of the new device.
    GameRun restarted = Play(secondDevice, server.Url(), "", 300);
    ASSERT_EQ(restarted.result.exitCode, 0) << restarted.result.output;
    for (const GameRun* p : {&second, &restarted}) {
        const json& d = p->dump;
        SCOPED_TRACE(p == &second ? "after the move" : "after a restart");
        EXPECT_EQ(d["store"][IdKey], newId);
        EXPECT_EQ(d["userData"]["CupLevelList"], first.dump["userData"]["CupLevelList"]);
        EXPECT_EQ(d["userData"]["BallGetList"], first.dump["userData"]["BallGetList"]);
        EXPECT_EQ(d["userData"]["StageObjeList"], first.dump["userData"]["StageObjeList"]);
        EXPECT_EQ(d["userData"]["DecorationObjeGetList"], first.dump["userData"]["DecorationObjeGetList"]);
        EXPECT_EQ(d["userData"]["MissionClearList"], first.dump["userData"]["MissionClearList"]);
        EXPECT_EQ(d["counters"]["MemoryPoint"], first.dump["counters"]["MemoryPoint"]);
        EXPECT_EQ(d["cups"], first.dump["cups"]) << "both rooms' cups, their levels, rates and open positions";
        // The points the first device left, plus what the new device earned by itself since it loaded them.
        EXPECT_GE(p->Points(), first.Points());
        EXPECT_LE(p->Points(), first.Points() + 2 * 1400 / 60.0 * d["counters"]["SecondGamePoint"].get<double>() + 1);
    }
    EXPECT_GT(first.Points(), 1.0) << "the throws earned";

    // The first device again: refused, and it says why.
    GameRun again = Play(firstDevice, server.Url(), "", 600);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.output;
    EXPECT_NE(again.result.output.find("410"), std::string::npos) << again.result.output;
    EXPECT_NE(again.LabelText("Canvas/Dialogs/MovedAwayDialog/Frame/MessageText").find("another device"),
              std::string::npos);
}

// The answer is lost and the game is closed before the player sends again: the next start finds the account under
// the id the device kept pending and takes it, without the code.
TEST(TransferFlowTest, ADeviceClosedAfterALostAnswerTakesTheAccountAtItsNextStart) {
    const fs::path dir = E2E::TempDir("transfer-closed");
    const E2E::Device firstDevice(dir, "first"), secondDevice(dir, "second");
    StandaloneServer server(dir);
    ASSERT_FALSE(server.Url().empty()) << "the server did not start";
    std::string script = Click(400, TutorialClose);
    for (int i = 0; i < 3; ++i) script += E2E::LandingSwipe(450 + 200 * i);
    script += Click(1080, TutorialClose) + Click(1100, "Canvas/Header/SettingButton") +
              Click(1130, "Canvas/Dialogs/SettingDialog/Frame/TransferCodeButton");
    GameRun first = Play(firstDevice, server.Url(), script, 1400);
    ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
    std::string code, number;
    ASSERT_NO_FATAL_FAILURE(ReadTransferCode(first, code, number));

    LosesFirstRedeemAnswer lossy(server.Url());
    GameRun lost = Play(secondDevice, lossy.Url(), TypeTheCodeAndRedeem(number, code) + "at 600 quit\n", 700);
    ASSERT_EQ(lost.result.exitCode, 0) << lost.result.output;
    EXPECT_EQ(lossy.redeems, 1);
    EXPECT_NE(lost.LabelText(Redeem + "StatusText").find("could not be reached"), std::string::npos)
        << lost.LabelText(Redeem + "StatusText");
    const std::string pending = lost.dump["store"].value("TransferPendingIdSave", "");
    ASSERT_EQ(pending.size(), 32u) << "kept pending";
    EXPECT_NE(lost.dump["store"][IdKey], pending) << "not taken before the server said so";
    EXPECT_EQ(E2E::ReadFile(dir / "second" / "account-id.pending"), pending + "\n");

    GameRun next = Play(secondDevice, server.Url(), "", 900);
    ASSERT_EQ(next.result.exitCode, 0) << next.result.output;
    EXPECT_EQ(next.dump["scene"], "Game");
    EXPECT_EQ(next.dump["store"][IdKey], pending);
    EXPECT_EQ(next.dump["store"].count("TransferPendingIdSave"), 0u);
    EXPECT_FALSE(fs::exists(dir / "second" / "account-id.pending"));
    EXPECT_EQ(next.dump["store"]["PlayerNumberSave"], number);
    EXPECT_EQ(next.dump["userData"]["CupLevelList"], first.dump["userData"]["CupLevelList"]);
    EXPECT_GE(next.Points(), first.Points());
}

} // namespace
#endif
