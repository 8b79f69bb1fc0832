// The boot from process start to play: tossway --headless against its embedded server, or offline, or a
// misbehaving server of the test's own.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "tests/e2e/Harness.h"

namespace {

namespace fs = std::filesystem;
using E2E::GameRun;
using E2E::IdKey;
using nlohmann::json;

TEST(BootFlowTest, FirstStartWithTheServerRegistersLoadsEverythingAndPlays) {
    const E2E::Device device(E2E::TempDir("boot-first"));
    GameRun r = device.Run(200);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    EXPECT_EQ(r.dump["scene"], "Game");
    // Must be an ASSERT: [] on a missing key of this non-const dump would insert null, and
    // get<std::string>() would then throw.
    ASSERT_TRUE(r.dump["store"].contains(IdKey));
    EXPECT_EQ(r.dump["store"][IdKey].get<std::string>().size(), 32u);
    for (const char* f : {"User/Register", "MstData/GetGameMst", "User/GetUserData", "Shop/GetTicketMst",
                          "General/GetGeneral", "User/GetUserTimeData", "Ad/GetAdList"})
        EXPECT_GT(r.Requests(f), 0) << f;
    // The masters are the server's (assets/server/master.json), and the new account's state is loaded.
    const json& boot = r.dump["boot"];
    EXPECT_EQ(boot["masters"]["CupMsts"], 5);
    EXPECT_EQ(boot["masters"]["TimeTicketMsts"], 6);
    EXPECT_EQ(boot["masters"]["firstCup"]["nameStr"], "マグカップφMugφ马克杯");
    EXPECT_EQ(boot["account"]["CupLevelList"], 1);
    EXPECT_EQ(boot["account"]["IsTimeCommunicationSuccess"], true);
    EXPECT_EQ(r.dump["store"]["MstLocalSaveFlagKey"], 1);
    const int load = r.Frame("Load"), game = r.Frame("Game");
    ASSERT_GT(load, 0);
    // Frames count as 60 to the second here, so a gap of 60 between the two scenes is one second.
    EXPECT_GE(game - load, 60) << "the Load scene is shown for at least one second";

    // Same device, so the same data dir: the id stored by the first process has to carry this one
    // to the Game scene without registering.
    GameRun again = device.Run(200);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.output;
    EXPECT_EQ(again.Requests("User/Register"), 0) << "the stored id is used";
    EXPECT_EQ(again.dump["store"][IdKey], r.dump["store"][IdKey]);
    EXPECT_EQ(again.dump["scene"], "Game");
}

// Three processes share one data dir. The two offline runs differ in length to bracket the moment
// the failure dialog opens, and the online run shows that the failed starts left nothing behind
// that blocks registration.
TEST(BootFlowTest, FirstStartOfflineStopsAtTheFailureDialogAndALaterStartRegisters) {
    const E2E::Device device(E2E::TempDir("boot-offline-first"));
    // 300 frames are five seconds for the whole run, so the time spent in Load is still under five
    // seconds when the dump is taken. The next run's 480 frames go well past it.
    GameRun off = device.Run(60 * 5, {.flags = {"--offline"}});
    ASSERT_EQ(off.result.exitCode, 0) << off.result.output;
    EXPECT_EQ(off.dump["scene"], "Load");
    EXPECT_FALSE(off.dump["store"].contains(IdKey));
    EXPECT_TRUE(off.Logged("通信エラー : Mstローカルで設定"));
    EXPECT_EQ(off.dump["boot"]["load"]["communicationFailureDialogOpenFlag"], true);
    EXPECT_EQ(off.dump["boot"]["load"]["failureDialogOpen"], false) << "not before five seconds in Load";

    GameRun later = device.Run(60 * 8, {.flags = {"--offline"}});
    EXPECT_EQ(later.dump["boot"]["load"]["failureDialogOpen"], true);
    EXPECT_EQ(later.dump["activeDialogs"], json::array({"CommunicationFailureDialog"}));
    // Compared with an empty array on purpose: a dump without the key would give null, which is
    // not equal to [].
    EXPECT_EQ(off.dump["activeDialogs"], json::array()) << "present before any dialog opens";
    EXPECT_EQ(later.dump["scene"], "Load");

    GameRun online = device.Run(200);
    ASSERT_EQ(online.result.exitCode, 0) << online.result.output;
    EXPECT_GT(online.Requests("User/Register"), 0);
    EXPECT_EQ(online.dump["scene"], "Game");
}

TEST(BootFlowTest, ReturningOfflineStartPlaysOnTheDeviceCopies) {
    const E2E::Device device(E2E::TempDir("boot-offline-return"));
    // This online start is what fills the device copies that the offline run reads; without it the
    // boot would stop in Load.
    ASSERT_EQ(device.Run(200).dump["scene"], "Game");
    GameRun off = device.Run(200, {.flags = {"--offline"}});
    ASSERT_EQ(off.result.exitCode, 0) << off.result.output;
    EXPECT_EQ(off.dump["scene"], "Game");
    const json& boot = off.dump["boot"];
    EXPECT_EQ(boot["masters"]["CupMsts"], 5) << "from the device copy";
    EXPECT_EQ(boot["masters"]["firstCup"]["nameStr"], "マグカップφMugφ马克杯");
    // Unlike the cups, the time tickets are not filled in from the device when offline, so zero is
    // the expected count and not a failed load.
    EXPECT_EQ(boot["masters"]["TimeTicketMsts"], 0);
    EXPECT_EQ(boot["account"]["IsTimeCommunicationSuccess"], false);
    EXPECT_EQ(boot["account"]["CupLevelList"], 1);
    EXPECT_TRUE(off.Logged("時間の取得失敗"));
    EXPECT_TRUE(off.Logged("通信エラー : セーブデータをローカルからロード"));
}

// The device holds play data the server has not confirmed (an upload failed, or its answer never came): the
// device's lists and points are played, while diamonds and tickets, which only the server's answers change,
// still come from the server.
TEST(BootFlowTest, ADeviceAheadOfTheServerKeepsItsListsAndPointsAndTakesTheServersDiamonds) {
    const E2E::Device device(E2E::TempDir("boot-comm-error"));
    const GameRun first = device.Run(200);
    ASSERT_EQ(first.dump["scene"], "Game");
    // Puts the device ahead by writing its store directly between two runs. '1_3' is read back
    // below as cup 1 at level 3, and 1.23450000E004 as 12345 points.
    const std::string sql = "INSERT OR REPLACE INTO kv (key, type, value) VALUES ('CommunicationErrorSaveKey', 0, 1);"
                            "INSERT OR REPLACE INTO kv (key, type, value) VALUES ('CupPlayDataSaveKey', 2, '1_3');"
                            "INSERT OR REPLACE INTO kv (key, type, value) VALUES ('UserGamePointSave', 2, "
                            "'1.23450000E004');";
    ASSERT_TRUE(device.Sql(sql));
    GameRun r = device.Run(200);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    EXPECT_EQ(r.dump["scene"], "Game");
    EXPECT_GT(r.Requests("MstData/GetGameMst"), 0);
    EXPECT_GT(r.Requests("User/GetUserData"), 0) << "for the server's counters";
    EXPECT_EQ(r.dump["userData"]["CupLevelList"], json::parse(R"([{"cupId": 1, "level": 3}])")) << "the device's";
    // A lower bound and not an equality, since points can still be earned during the 200 frames.
    EXPECT_GE(r.dump["counters"]["GamePoint"].get<double>(), 12345.0) << "the device's points";
    EXPECT_EQ(r.dump["counters"]["Diamond"], first.dump["counters"]["Diamond"]) << "the server's diamonds";
    // Rules out the comparison above passing because both runs show zero diamonds.
    EXPECT_GT(r.dump["counters"]["Diamond"].get<int>(), 0);
}

// A server that answers every request the same bad way: a body that is not MessagePack, HTTP 500, or a
// connection closed without an answer.
class BadServer {
public:
    enum class Mode { Garbage, Status500, Hangup };
    // Listens on loopback with the port left at 0, so the kernel picks a free one and getsockname
    // reads it back for Url(). The thread starts last, once the socket it accepts on is ready.
    explicit BadServer(Mode mode) : mode_(mode) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 64);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // The order matters: setting stop_ does not wake a thread blocked in accept, shutting the
    // socket down does. Serve then sees a negative descriptor and returns, and join can finish.
    ~BadServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int Requests() const { return requests_; }

private:
    // Takes one connection at a time, reads once and closes, whatever was asked. requests_
    // therefore counts accepted connections, not parsed requests.
    void Serve() {
        while (!stop_) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            char buf[8192];
            (void)::recv(c, buf, sizeof buf, 0);
            ++requests_;
            // Stays empty for Hangup, which closes without a reply. The garbage body is 9 bytes,
            // two of 0xc1 and the 7 letters, to agree with its Content-Length; 0xc1 is a byte
            // MessagePack never uses, so decoding fails at once.
            std::string answer;
            if (mode_ == Mode::Garbage)
                answer = "HTTP/1.1 200 OK\r\nContent-Length: 9\r\nConnection: close\r\n\r\n\xc1\xc1garbage";
            else if (mode_ == Mode::Status500)
                answer = "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\nConnection: close\r\n\r\noops";
            // MSG_NOSIGNAL because a client that has already gone would otherwise raise SIGPIPE
            // and end the whole test process.
            if (!answer.empty()) (void)::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    Mode mode_;
    int fd_ = -1;
    int port_ = 0;
    // Written by one thread and read by the other, like requests_, hence the atomics.
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

TEST(BootFlowTest, ABadServerAtEveryStepLeavesAWorkingGameOrTheFailureDialog) {
    struct Case {
        const char* name;
        BadServer::Mode mode;
    } cases[] = {{"garbage", BadServer::Mode::Garbage},
                 {"http 500", BadServer::Mode::Status500},
                 {"hang-up", BadServer::Mode::Hangup}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop: its destructor joins the thread before the next case
        // starts a server on a port of its own.
        BadServer server(c.mode);
        const fs::path dir = E2E::TempDir(std::string("boot-bad-") + std::to_string(static_cast<int>(c.mode)));
        // Separate data dirs under one parent, so the fresh device never sees the copies that the
        // played one stores.
        const E2E::Device freshDevice(dir, "fresh"), playedDevice(dir, "played");
        // Fresh device: no copy, so the failure dialog.
        GameRun fresh = freshDevice.Run(60 * 7, {.flags = {"--server", server.Url()}});
        ASSERT_EQ(fresh.result.exitCode, 0) << fresh.result.output;
        EXPECT_EQ(fresh.dump["scene"], "Load");
        // The run's 420 frames are seven seconds, enough to get past the five in Load after which
        // the dialog opens.
        EXPECT_EQ(fresh.dump["boot"]["load"]["failureDialogOpen"], true);
        EXPECT_FALSE(fresh.dump["store"].contains(IdKey));
        EXPECT_TRUE(fresh.Logged("広告の読み込み失敗"));
        EXPECT_TRUE(fresh.Logged("Generalの取得失敗"));
        EXPECT_TRUE(fresh.Logged("時間の取得失敗"));
        EXPECT_TRUE(fresh.Logged("通信エラー : Mstローカルで設定"));
        // At least five connections: the boot went on to its other requests after the first bad
        // answer.
        EXPECT_GT(server.Requests(), 4);

        // A device that played before: the game runs on its copies.
        ASSERT_EQ(playedDevice.Run(200).dump["scene"], "Game");
        // No lockstep with a remote server: frames are cheap, answers take real time.
        GameRun returning = playedDevice.Run(6000, {.flags = {"--server", server.Url()}});
        ASSERT_EQ(returning.result.exitCode, 0) << returning.result.output;
        EXPECT_EQ(returning.dump["scene"], "Game");
        EXPECT_EQ(returning.dump["boot"]["masters"]["CupMsts"], 5);
        EXPECT_TRUE(returning.Logged("通信エラー : セーブデータをローカルからロード"));
        EXPECT_EQ(returning.dump["boot"]["account"]["IsTimeCommunicationSuccess"], false);
    }
}

// A scheme the game does not accept ends the process with exit code 2, and the output has to name
// the flag at fault.
TEST(BootFlowTest, BadServerFlagIsRefusedWithAClearMessage) {
    const fs::path dir = E2E::TempDir("boot-flag");
    auto r = E2E::RunGame({"--server", "ftp://example", "--data-dir", (dir / "d").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("--server"), std::string::npos) << r.output;
}

} // namespace
