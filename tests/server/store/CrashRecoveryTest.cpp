// The standalone server killed with SIGKILL while players write, again and again on one database: every write it
// acknowledged is there after the restart.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <thread>

#include "tests/server/ServerTestSupport.h"

// POSIX leaves this declaration to the program; it passes the test's own environment on to the
// spawned server.
extern char** environ;

namespace TosswayServerTest {
namespace {

// A tossway-server process on the folder's database; its port is read from its first line.
class ServerProcess {
public:
    // Spawns the server with its standard output on a pipe and waits for the line that tells its
    // port. Any failure on the way leaves port_ at 0, which the test asserts against.
    explicit ServerProcess(const std::string& database) {
        int out[2];
        // Both ends close on exec, so the child keeps only the copy made as descriptor 1; dup2
        // does not pass the flag on.
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // A named string, because argv holds a pointer into it that must stay valid until
        // posix_spawn returns.
        const std::string db = "sqlite:" + database;
        const char* argv[] = {TOSSWAY_SERVER_EXE, "--listen", "127.0.0.1:0", "--db", db.c_str(), nullptr};
        if (posix_spawn(&pid_, TOSSWAY_SERVER_EXE, &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        // The parent's write end is closed next. Were it left open, the read below would never see
        // end of file when the server dies before printing.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        output_ = out[0];
        std::string line;
        pollfd p{output_, POLLIN, 0};
        // One read may bring only part of the line, so pieces are gathered until a newline
        // arrives, with up to ten seconds for each wait.
        while (line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
            char c[256];
            const ssize_t n = ::read(output_, c, sizeof c);
            if (n <= 0) break;
            line.append(c, std::size_t(n));
        }
        const auto colon = line.rfind(':');
        if (line.rfind("listening on ", 0) == 0 && colon != std::string::npos)
            port_ = std::stoi(line.substr(colon + 1));
    }
    ~ServerProcess() {
        Kill();
        if (output_ >= 0) ::close(output_);
    }
    void Kill() {
        // Makes a second call harmless, as the destructor calls Kill again. It also keeps -1 away
        // from kill, where it would signal every process the user may signal. Waiting for the
        // child afterwards ensures it is gone before the next cycle opens the database.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    int Port() const { return port_; }
    std::string Url(const std::string& function) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/Android/" + function;
    }

private:
    pid_t pid_ = -1;
    // Stays open as long as the object lives, since a server printing to a pipe without a reader
    // would be stopped by SIGPIPE.
    int output_ = -1;
    int port_ = 0;
};

TEST(CrashRecoveryTest, TwoHundredKillsUnderAcknowledgedWritesLoseNothing) {
    // The process id in the name keeps simultaneous runs out of each other's database.
    const auto folder = std::filesystem::temp_directory_path() / ("tossway-crash-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string database = (folder / "server.sqlite3").string();
    constexpr int kAccounts = 4;
    std::vector<std::string> ids;
    // Per account, the highest value the server confirmed and the highest one sent. After a kill
    // the stored balance must lie between the two.
    std::atomic<long long> acknowledged[kAccounts] = {}, attempted[kAccounts] = {};
    std::mt19937 rng(20);
    // Runs 201 times: 200 cycles end in a kill, and the last start only checks what the final kill
    // left behind.
    for (int cycle = 0; cycle <= 200; ++cycle) {
        ServerProcess server(database);
        ASSERT_GT(server.Port(), 0) << "cycle " << cycle;
        if (ids.empty()) {
            const std::string body = "language=Japanese";
            for (int a = 0; a < kAccounts; ++a)
                ids.emplace_back(
                    *Wire::Decode<Wire::User::UserRegisterMpo>(Send(server.Url("User/Register"), &body).body)
                         .generate_id);
        }
        for (int a = 0; a < kAccounts; ++a) {
            const std::string body = "generate_id=" + ids[std::size_t(a)];
            const Reply reply = Send(server.Url("User/GetUserData"), &body);
            ASSERT_EQ(reply.status, 200) << "cycle " << cycle;
            const double stored =
                std::stod(std::string(*Wire::Decode<Wire::User::UserDataMpo>(reply.body).propertyData->game_point));
            if (cycle > 0) { // the first start finds the starting balance
                // With 57 acknowledged and 58 on its way at the kill, both 57 and 58 are right:
                // the server may have stored 58 without getting to answer. 56 would be a lost
                // write.
                EXPECT_GE(stored, double(acknowledged[a].load()))
                    << "cycle " << cycle << ": an acknowledged write was lost";
                EXPECT_LE(stored, double(attempted[a].load())) << "cycle " << cycle;
            }
            // Takes the stored value as the new base, so a write that was kept but never confirmed
            // counts as acknowledged from now on.
            acknowledged[a] = attempted[a] = (long long)stored;
        }
        if (cycle == 200) break;
        std::atomic<bool> stop{false};
        std::vector<std::thread> players;
        for (int a = 0; a < kAccounts; ++a) {
            players.emplace_back([&, a] {
                while (!stop) {
                    const long long n = attempted[a].load() + 1;
                    // Raised before sending, while acknowledged follows only after a 200. In the
                    // other order a stored write could exceed attempted and fail the check.
                    attempted[a] = n;
                    const std::string body = "generate_id=" + ids[std::size_t(a)] + "&game_point=" + std::to_string(n) +
                                             ".00000000E000&memory_point=0";
                    // Once the server is killed the request no longer yields 200, which ends this
                    // player even before stop is set.
                    if (Send(server.Url("UserProperty/UpdateUserPropertyData"), &body).status != 200) break;
                    acknowledged[a] = n;
                }
            });
        }
        // Every cycle kills under acknowledged writes: wait for the first of this cycle (a slow, loaded or sanitized
        // build may need a while), then kill at a random moment after it.
        const long long before = acknowledged[0].load();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (acknowledged[0].load() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 40)(rng)));
        // The kill comes before stop, so the players are still writing when it strikes. They are
        // joined before the next cycle reads the counters.
        server.Kill();
        stop = true;
        for (auto& p : players) p.join();
    }
    // The balance starts at 1, so one confirmed write in each of the 200 cycles already gives 201.
    EXPECT_GT(acknowledged[0].load(), 200) << "the players wrote while the server was killed";
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace TosswayServerTest
