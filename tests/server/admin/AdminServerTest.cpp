/*
 * Tests the admin side of a running server: metrics, reports, player look-up, online backup and
 * the failure log. Requests go in through the players' port to create activity, and the results
 * are read from the admin port, either directly or by running the operator tool as a separate
 * process. The fixtures build on one another: each Configure calls its base first and then changes
 * single settings, all before the server starts. The clock moves only when a test advances it, so
 * report dates are fixed. The suites with a server run on both stores, except the failure log,
 * which needs SQLite.
 */
#include "server/admin/AdminServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "server/admin/AdminClient.h"
#include "server/api/AccountRegistry.h"
#include "server/api/PlayerNumber.h"
#include "server/store/SqliteStore.h"
#include "tests/server/ServerTestSupport.h"

namespace TosswayServerTest {
namespace {

using TosswayServer::AdminRequest;

// The admin address beside the players' port, on every store.
class AdminServerTest : public ServerTest {
protected:
    void Configure(TosswayServer::EmbeddedServer::Options& o) override {
        // Port 0 lets the system pick a free port; the tests read the real one from AdminPort().
        o.adminPort = 0;
        o.registrationLimits = {4, 0.001, 1000}; // four registrations, then 429
        // Called while the server handles requests on its own threads, hence the lock. TearDown
        // stops the server before the mutex and the list are destroyed, so the captured pointer
        // stays valid.
        o.errorLog = [this](const std::string& line) {
            std::lock_guard lock(logMutex_);
            log_.push_back(line);
        };
        // Short enough for the failure log test to wait out two whole intervals in under a second.
        o.repeatedFailureInterval = std::chrono::milliseconds(300);
    }
    TosswayServer::AdminReply Admin(const std::string& target, const std::string& method = "GET") {
        return AdminRequest("127.0.0.1", server_->AdminPort(), method, target, 60);
    }
    // The value of one sample line ("name{labels}") of a scrape; -1 when it is missing.
    static double Sample(const std::string& scrape, const std::string& series) {
        std::istringstream lines(scrape);
        for (std::string line; std::getline(lines, line);) {
            // The space after the series makes the match end at the full name, so a series whose
            // name merely starts the same is passed over. For "tossway_store_up 1" the value
            // starts one character after the name.
            if (line.rfind(series + " ", 0) == 0) return std::stod(line.substr(series.size() + 1));
        }
        return -1;
    }
    std::string Scrape() {
        const auto reply = Admin("/metrics");
        EXPECT_EQ(reply.status, 200);
        return reply.body;
    }
    // Runs the operator tool and returns its standard output and exit code.
    static std::pair<std::string, int> Tool(const std::string& arguments) {
        // Error output is merged into the result, so the tests can look for messages in it. The
        // arguments go through a shell, so callers put paths and numbers in single quotes.
        FILE* p = ::popen((std::string("'") + TOSSWAY_SERVER_EXE + "' " + arguments + " 2>&1").c_str(), "r");
        std::string out;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        const int status = ::pclose(p);
        // pclose gives a wait status, not an exit code. A tool ended by a signal returns -1, which
        // none of the expected codes equals.
        return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    }
    std::string AdminAddress() const { return "127.0.0.1:" + std::to_string(server_->AdminPort()); }

    std::mutex logMutex_;
    std::vector<std::string> log_;
};

TEST_P(AdminServerTest, MetricsAreOnTheAdminAddressOnlyAndMoveWithRequests) {
    ASSERT_GT(server_->AdminPort(), 0);
    ASSERT_NE(server_->AdminPort(), server_->Port());
    EXPECT_EQ(Send(server_->BaseUrl() + "/metrics", nullptr).status, 404) << "never on the players' port";

    const std::string before = Scrape();
    EXPECT_NE(before.find("# TYPE tossway_request_duration_seconds histogram\n"), std::string::npos);
    // 0 and not -1: the series for a known function is already listed before its first request.
    EXPECT_EQ(Sample(before, "tossway_requests_total{function=\"User/Register\",status=\"200\"}"), 0);
    Register();
    // Register used one of the four admitted registrations, so of these five, three pass and two
    // get 429. That gives the 4, the 2 and the total of 6 checked below. An empty form is enough
    // to register.
    for (int i = 0; i < 5; ++i) Post("User/Register", {});               // 3 more admitted, then refused
    Post("User/Login", {{"generate_id", "not-an-id"}});                 // 403
    // id_ is still the account from Register; the plain posts above created accounts without
    // storing their ids.
    EXPECT_EQ(Post("Ball/InsertBallTbl", {{"generate_id", id_}}).status, 400); // a field missing
    Send(server_->BaseUrl() + "/Android/No/Such", nullptr);             // 404, counted as "other"
    // Both answers count as a 200 of User/Login, and only the second also counts as a replay.
    for (int i = 0; i < 2; ++i) PostKeyed("User/Login", {}, "login-key-1"); // the second is a replay
    const std::string after = Scrape();

    // A series that first appears with a request is missing from the first scrape and reads as -1.
    // Raising that to 0 keeps the difference right: 1 - 0, not 1 - (-1) = 2.
    auto delta = [&](const std::string& series) { return Sample(after, series) - std::max(0.0, Sample(before, series)); };
    EXPECT_EQ(delta("tossway_requests_total{function=\"User/Register\",status=\"200\"}"), 4);
    EXPECT_EQ(delta("tossway_requests_total{function=\"User/Register\",status=\"429\"}"), 2);
    EXPECT_EQ(delta("tossway_rate_limit_refusals_total"), 2);
    EXPECT_EQ(delta("tossway_requests_total{function=\"User/Login\",status=\"403\"}"), 1);
    EXPECT_EQ(delta("tossway_requests_total{function=\"User/Login\",status=\"200\"}"), 2);
    EXPECT_EQ(delta("tossway_requests_total{function=\"Ball/InsertBallTbl\",status=\"400\"}"), 1);
    EXPECT_EQ(delta("tossway_requests_total{function=\"other\",status=\"404\"}"), 1);
    EXPECT_EQ(delta("tossway_idempotent_replays_total"), 1);
    EXPECT_EQ(delta("tossway_request_duration_seconds_count{function=\"User/Register\"}"), 6);
    // Histogram buckets are cumulative, so the last one holds every observation and must match the
    // count of 6.
    EXPECT_EQ(Sample(after, "tossway_request_duration_seconds_bucket{function=\"User/Register\",le=\"+Inf\"}"), 6);
    EXPECT_GT(delta("tossway_request_duration_seconds_sum{function=\"User/Register\"}"), 0);
    // A lower bound, because the store may run transactions of its own besides these five.
    EXPECT_GE(delta("tossway_store_transactions_total"), 5) << "four accounts and a login";
    EXPECT_EQ(Sample(after, "tossway_requests_in_flight"), 0);
    EXPECT_EQ(Sample(after, "tossway_store_up"), 1);
    EXPECT_GT(Sample(after, "process_resident_memory_bytes"), 1e6);
    EXPECT_GE(Sample(after, "tossway_uptime_seconds"), 0);
    EXPECT_EQ(after.find(id_), std::string::npos) << "nothing identifying an account";
    if (OnPostgres()) {
        // The number of connections the base fixture asks for in its options.
        EXPECT_EQ(Sample(after, "tossway_db_pool_size"), 8);
        // The store's purge of old kept answers borrows a connection of its own after the first commit; what
        // must hold is that the requests gave theirs back, so wait for the purge to hand its one back too.
        std::string idle = after;
        // Gives up after 200 tries of 10 ms, about 2 s; the check after the loop then fails.
        for (int i = 0; i < 200 && Sample(idle, "tossway_db_pool_in_use") != 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            idle = Scrape();
        }
        EXPECT_EQ(Sample(idle, "tossway_db_pool_in_use"), 0);
        EXPECT_EQ(Sample(after, "tossway_db_pool_dropped_total"), 0);
    } else {
        EXPECT_EQ(Sample(after, "tossway_db_pool_size"), -1) << "one connection, no pool";
    }
}

TEST_P(AdminServerTest, AnAdminRequestThatIsNotOneGetsAClearError) {
    EXPECT_EQ(Admin("/report?name=everything").status, 400);
    EXPECT_EQ(Admin("/report?name=economy&format=xml").status, 400);
    EXPECT_EQ(Admin("/find-player?number=123").status, 400);
    // The number is well formed but belongs to no account, which is why this is 404 and the one
    // above 400.
    EXPECT_EQ(Admin("/find-player?number=" + TosswayServer::PlayerNumber::FromUserId(999999)).status, 404);
    // A backup has to be asked for with POST; Admin sends GET unless told otherwise.
    EXPECT_EQ(Admin("/backup").status, 405);
    if (OnPostgres()) {
        EXPECT_EQ(Admin("/backup", "POST").status, 501) << "pg_dump backs PostgreSQL up";
    }
}

TEST(AdminAddressTest, ABarePortIsLoopback) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    // Port 0 is accepted and 65536 is one past the largest port. An IPv6 host needs brackets,
    // which are removed from the result, and a colon before its port.
    const Case cases[] = {{"9100", true, "127.0.0.1", 9100},        {":9100", true, "127.0.0.1", 9100},
                          {"0.0.0.0:9100", true, "0.0.0.0", 9100},  {"[::1]:0", true, "::1", 0},
                          {"host:", false, "", 0},                  {"9100x", false, "", 0},
                          {"65536", false, "", 0},                  {"[::1]9100", false, "", 0}};
    for (const auto& c : cases) {
        std::string host;
        int port = -1;
        EXPECT_EQ(TosswayServer::AdminServer::ParseAddress(c.text, host, port), c.ok) << c.text;
        // Host and port are compared only for accepted texts; what a refused one leaves in them is
        // not specified here.
        if (c.ok) {
            EXPECT_EQ(host + ":" + std::to_string(port), std::string(c.host) + ":" + std::to_string(c.port));
        }
    }
}

// A known history: three accounts on the first day (two log in), a fourth on the second day, logins on the
// second and the eighth day, memory points granted and spent, a decoration bought with diamonds.
class ReportTest : public AdminServerTest {
protected:
    void Configure(TosswayServer::EmbeddedServer::Options& o) override {
        AdminServerTest::Configure(o);
        // The base fixture admits four registrations, which the history alone uses up; the load
        // test registers four more accounts.
        o.rateLimits = false;
    }
    void Ok(const std::string& function, Fields fields = {}) {
        fields.insert(fields.begin(), {"generate_id", id_});
        const Reply r = Post(function, fields);
        // A fatal assertion leaves only this helper. The test is marked as failed, but MakeHistory
        // goes on with its next step.
        ASSERT_EQ(r.status, 200) << function << ": " << r.body;
    }
    void MakeHistory() {
        // Register also makes the new account the current one, so the calls that follow act for it
        // until id_ changes.
        const std::string a = Register();
        Ok("User/Login");
        // 5 memory points, of which the two stage objects cost 1 each, leave 3. The decoration
        // costs 20 of the 30 starting diamonds and leaves 10.
        SetMemoryPoints(5);
        Ok("StageObje/InsertStageObjeTbl", {{"obje_id", "1"}});
        Ok("StageObje/InsertStageObjeTbl", {{"obje_id", "2"}});
        Ok("StageObje/InsertDecoObjeTbl", {{"obje_id", "1"}});
        const std::string b = Register();
        Ok("User/Login");
        // Counts as active on its first day all the same, since registering is activity: three
        // active accounts with two logins.
        Register(); // never logs in
        Advance(86400);
        for (const auto& id : {a, b}) {
            id_ = id;
            Ok("User/Login");
        }
        // Together with a and b this makes three active accounts on the second day. It never comes
        // back, which gives that install day a day-1 rate of 0.0%.
        Register();
        // From the second to the eighth day, exactly a week after the first accounts were made, so
        // a is their day-7 return.
        Advance(6 * 86400);
        id_ = a;
        Ok("User/Login");
        Advance(86400); // the report runs on the ninth day
        // The first character of the answer is not part of the number. An empty answer would make
        // substr throw.
        playerNumber_ = Post("User/GetPlayerNumber", {{"generate_id", a}}).body.substr(1);
    }
    std::string playerNumber_;
};

TEST_P(ReportTest, AKnownHistoryGivesItsKnownFiguresWhileTheServerRuns) {
    MakeHistory();
    const auto players = Admin("/report?name=players");
    ASSERT_EQ(players.status, 200) << players.body;
    // Compared as a whole, column widths included. Two of three accounts returned the day after
    // (66.7%) and one of three a week after (33.3%). Day 7 of the second install day is
    // 2026-01-09, the day the report runs, and is shown as a dash.
    EXPECT_EQ(players.body,
              "accounts per day (UTC)\n"
              "day         registrations  active accounts\n"
              "2026-01-01              3                3\n"
              "2026-01-02              1                3\n"
              "2026-01-08              0                1\n"
              "\n"
              "return by install day (UTC): accounts active again on the day after and a week after\n"
              "install day  installs  day-1 returned  day-1 rate  day-7 returned  day-7 rate\n"
              "2026-01-01          3               2       66.7%               1       33.3%\n"
              "2026-01-02          1               0        0.0%               -           -\n");
    const auto economy = Admin("/report?name=economy&format=csv");
    ASSERT_EQ(economy.status, 200) << economy.body;
    // Four registrations at 30 diamonds grant 120; less the 20 spent, 100 are held. Memory points
    // are 5 - 2 = 3, all with one account, so the other three are in the row for 0. The diamond
    // balances are 10, 30, 30 and 30, all in the row 10-99.
    EXPECT_EQ(economy.body,
              "diamonds per day (UTC) by source\n"
              "day,source,granted,spent,movements\n"
              "2026-01-01,InsertDecoObjeTbl,0,20,1\n"
              "2026-01-01,Register,90,0,3\n"
              "2026-01-02,Register,30,0,1\n"
              "total,,120,20,5\n"
              "\n"
              "memory points per day (UTC) by source\n"
              "day,source,granted,spent,movements\n"
              "2026-01-01,DebugSet,5,0,1\n"
              "2026-01-01,InsertStageObjeTbl,0,2,2\n"
              "total,,5,2,3\n"
              "\n"
              "balances: accounts by amount held\n"
              "amount,diamonds,memory points\n"
              "0,0,3\n"
              "1-9,0,1\n"
              "10-99,4,0\n"
              "accounts,4,4\n"
              "held in all,100,3\n");
    // The operator tool asks the running server: the same report, the player's public facts, and on SQLite an
    // online backup that opens as a database with every account.
    const auto [text, code] = Tool("--admin " + AdminAddress() + " --report economy");
    EXPECT_EQ(code, 0) << text;
    EXPECT_NE(text.find("2026-01-01  InsertStageObjeTbl        0      2          2\n"), std::string::npos) << text;
    const auto [facts, found] = Tool("--admin " + AdminAddress() + " --find-player '" +
                                     TosswayServer::PlayerNumber::Format(playerNumber_) + "'");
    EXPECT_EQ(found, 0) << facts;
    // The balances of account a after its purchases: 30 - 20 diamonds and 5 - 2 memory points.
    EXPECT_NE(facts.find("\"diamond\":10,\"memoryPoint\":3"), std::string::npos) << facts;
    if (!OnPostgres()) {
        // The tool does not open the SQLite file directly while the server is using it. It ends
        // with code 2 and its message points to --admin.
        const auto [locked, refused] = Tool("--db 'sqlite:" + database_ + "' --report players");
        EXPECT_EQ(refused, 2);
        EXPECT_NE(locked.find("--admin"), std::string::npos) << locked;
        const std::string copy = (folder_ / "copy.sqlite3").string();
        const auto [saved, ok] = Tool("--admin " + AdminAddress() + " --backup '" + copy + "'");
        ASSERT_EQ(ok, 0) << saved;
        // Opened as a store of its own, apart from the running server, so the checks read only
        // what the backup wrote.
        TosswayServer::SqliteStore restored(copy);
        EXPECT_EQ(restored.QueryText("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(restored.QueryText("SELECT count(*) FROM users"), "4");
    } else {
        // PostgreSQL can be read beside the server, so here the tool goes straight to the
        // database.
        const auto [direct, ok] = Tool("--db '" + database_ + "' --report players --format csv");
        EXPECT_EQ(ok, 0) << direct;
        EXPECT_NE(direct.find("2026-01-01,3,3\n"), std::string::npos) << direct;
    }
}

// Reports, look-ups and a backup while writers keep the server busy: no request fails, and the backup holds
// each account as it was at one moment between the backup's start and end.
TEST_P(ReportTest, ReportsAndABackupUnderLoadFailNoRequest) {
    MakeHistory();
    constexpr int kWriters = 4;
    std::vector<std::string> ids;
    for (int i = 0; i < kWriters; ++i) ids.push_back(Register());
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    // Created at its full size because atomics cannot be moved, so the vector must not grow. Each
    // element is written by one writer and read by this thread.
    std::vector<std::atomic<int>> acknowledged(kWriters);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            // Each writer counts upwards and stores its counter as the game points, so the value
            // in the backup tells which write it caught.
            for (int i = 1; !stop; ++i) {
                const Reply r = Post("UserProperty/UpdateUserPropertyData",
                                     {{"generate_id", ids[std::size_t(w)]}, {"game_point", std::to_string(i)},
                                      {"memory_point", "0"}});
                if (r.status != 200) ++failures;
                else acknowledged[std::size_t(w)] = i;
            }
        });
    }
    // Lets the writers get going, so the reports below run beside real load. Until the writers are
    // joined, only checks that do not leave the test may be used: destroying a thread that is
    // still joinable ends the program.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int round = 0; round < 3; ++round) {
        for (const char* name : {"analytics", "economy", "players"})
            EXPECT_EQ(Admin(std::string("/report?name=") + name + "&format=csv").status, 200) << name;
        EXPECT_EQ(Admin("/find-player?number=" + playerNumber_).status, 200);
        EXPECT_EQ(Scrape().empty(), false);
    }
    std::vector<int> low(kWriters), high(kWriters);
    const std::string copy = (folder_ / "under-load.sqlite3").string();
    if (!OnPostgres()) {
        // Everything acknowledged before the backup starts must be in it, so this is the least
        // value the copy may hold.
        for (int w = 0; w < kWriters; ++w) low[std::size_t(w)] = acknowledged[std::size_t(w)];
        const auto [saved, ok] = Tool("--admin " + AdminAddress() + " --backup '" + copy + "'");
        EXPECT_EQ(ok, 0) << saved;
        // One write per account may be stored but not yet acknowledged, hence the 1. With 40
        // acknowledged before the backup and 55 after it, the copy may hold 40 to 56.
        for (int w = 0; w < kWriters; ++w) high[std::size_t(w)] = acknowledged[std::size_t(w)] + 1;
    }
    // Long enough for every writer to have written beside the reports, however loaded the machine is.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The deadline is shared by all writers, so the whole wait is limited to 30 s, not 30 s for
    // each.
    for (int w = 0; w < kWriters; ++w) {
        while (acknowledged[std::size_t(w)] < high[std::size_t(w)] + 10 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The writers loop until they see this flag, so it must be set before the joins. The totals
    // are read only after every thread has ended.
    stop = true;
    for (auto& t : writers) t.join();
    EXPECT_EQ(failures.load(), 0);
    for (int w = 0; w < kWriters; ++w) EXPECT_GT(acknowledged[std::size_t(w)].load(), 10) << "the writers ran";
    if (!OnPostgres()) {
        TosswayServer::SqliteStore restored(copy);
        EXPECT_EQ(restored.QueryText("PRAGMA integrity_check"), "ok");
        for (int w = 0; w < kWriters; ++w) {
            // The store finds an account by the hash of its id, not by the id itself.
            const std::string hash = TosswayServer::AccountRegistry::HashOf(ids[std::size_t(w)]);
            const auto state = restored.LoadUser(hash);
            ASSERT_TRUE(state) << "every account made before the backup is in it";
            // Game points are kept as text in the loaded state and need converting before the
            // comparison.
            const double value = std::stod(state->gamePoint);
            EXPECT_GE(value, low[std::size_t(w)]);
            EXPECT_LE(value, high[std::size_t(w)]);
        }
    }
}

// A failing store: each failure answers with its request id, and the log says it once per interval with the
// count of the rest.
class FailureLogTest : public AdminServerTest {
protected:
    void Configure(TosswayServer::EmbeddedServer::Options& o) override {
        AdminServerTest::Configure(o);
        // The test sends over 40 registrations, which must reach the store and fail there, not be
        // turned away by the limit.
        o.rateLimits = false;
    }
};

TEST_P(FailureLogTest, AFullDiskIsLoggedOnceWithTheRequestIdThenCounted) {
    Register();
    // Fixes the database at its present size, so SQLite reports a full disk once a write needs a
    // new page. The limit belongs to the connection, so it has to be set through the server's own
    // store.
    Query("PRAGMA max_page_count = " + Query("PRAGMA page_count"));
    {
        std::lock_guard lock(logMutex_);
        // Drops what was logged before the limit, so that the lines and the failures counted below
        // belong together.
        log_.clear();
    }
    // Long fields use up the free space in the existing pages quickly. The first registrations may
    // still fit, so only answers with status 500 are counted.
    const std::string big(200, 'x');
    int failed = 0;
    for (int i = 0; i < 40; ++i) {
        // Each request brings an id of its own, by which its failure can be recognised in the log.
        const std::string body = EncodeForm({{"language", big}, {"model", big}, {"os", big}});
        const Reply r = Send(server_->BaseUrl() + "/Android/User/Register", &body,
                             {"X-Request-Id: probe-" + std::to_string(i)});
        if (r.status == 500) ++failed;
    }
    ASSERT_GT(failed, 10);
    // More than two intervals of 300 ms, so the line with the last count has been written. The
    // lock is taken only afterwards, because holding it would block the log callback.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    std::lock_guard lock(logMutex_);
    std::vector<std::string> full;
    for (const auto& line : log_) {
        if (line.find("full") != std::string::npos) full.push_back(line);
    }
    // Each 300 ms window writes its first failure in full, with the request's id, and one line with how many
    // followed; a loaded machine may spread the 40 requests over more than one window. Every failure is in a
    // line or a count, and the lines are far fewer than the failures.
    ASSERT_GE(full.size(), 2u) << ::testing::PrintToString(log_);
    EXPECT_LT(full.size(), static_cast<std::size_t>(failed)) << ::testing::PrintToString(log_);
    // A count line belongs to no single request and so has "-" in place of an id. The captured
    // group is the number of failures it stands for.
    const std::regex summary(" error req=- .*\xE2\x80\xA6 (\\d+) more in the last 300 ms$");
    int accounted = 0;
    bool afterFirst = false; // a count follows the first failure of its window
    for (const auto& line : full) {
        std::smatch m;
        if (std::regex_search(line, m, summary)) {
            EXPECT_TRUE(afterFirst) << "a count without its window's first failure: " << line;
            // A count covers only the failures after the first, which has its own line: if all 40
            // fail in one interval, the sum is 1 + 39.
            accounted += std::stoi(m[1].str());
            // The next line has to be the first failure of a new interval; a second count in a row
            // fails the check above.
            afterFirst = false;
        } else {
            EXPECT_NE(line.find(" error req=probe-"), std::string::npos) << line;
            EXPECT_NE(line.find("/Android/User/Register: "), std::string::npos) << line;
            ++accounted;
            afterFirst = true;
        }
    }
    // Equality rules out both a failure missing from the log and one counted twice.
    EXPECT_EQ(accounted, failed) << ::testing::PrintToString(log_);
}

INSTANTIATE_STORES(AdminServerTest);
INSTANTIATE_STORES(ReportTest);
INSTANTIATE_TEST_SUITE_P(Sqlite, FailureLogTest, ::testing::Values(StoreKind::Sqlite), StoreName);

} // namespace
} // namespace TosswayServerTest
