// A database outage as the server's log shows it: every request fails with 503 while the database is down, the
// log says so once per interval with the count of the rest, and the server recovers by itself.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "server/admin/AdminClient.h"
#include "tests/cluster/PrivateCluster.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace TosswayServerTest;

// Takes a private database down under a running server and checks the outcome from three sides:
// the status clients get, the scraped metrics and the captured log lines. A user is registered
// while the database is up, and that id serves both the 200 failing logins and the final login
// that proves recovery. The log is read only after the clients have joined and the failure
// interval has run out, since the count of unprinted failures arrives late.
TEST(OutageLogTest, AnOutageIsLoggedOncePerIntervalWithTheCountNotOnceARequest) {
    TestSupport::TempDir temp("tossway-outage-test");
    // Declared after temp, so it is destroyed first: the cluster is shut down while its folder
    // still exists.
    TestSupport::Cluster cluster(temp.path() / "pg");
    ::setenv("PGPASSFILE", (cluster.Dir() + "/pgpass").c_str(), 1);
    // The mutex and the lines are declared before the server because its log callback refers to
    // both and they must outlive it.
    std::mutex mutex;
    std::vector<std::string> lines;
    TosswayServer::EmbeddedServer::Options o;
    o.databasePath = cluster.Uri();
    o.databaseConnections = 4;
    o.threads = 16;
    o.rateLimits = false;
    o.repeatedFailureInterval = std::chrono::milliseconds(1000);
    o.adminPort = 0;
    o.errorLog = [&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    };
    TosswayServer::EmbeddedServer server(o);
    server.Start();
    auto post = [&](const std::string& function, const Fields& fields) {
        const std::string body = EncodeForm(fields);
        return Send(server.BaseUrl() + "/Android/" + function, &body);
    };
    const Reply registered = post("User/Register", {{"language", "English"}});
    ASSERT_EQ(registered.status, 200);
    const std::string id(*Wire::Decode<Wire::User::UserRegisterMpo>(registered.body).generate_id);

    ASSERT_EQ(cluster.Tool("postgres-stop"), 0);
    std::atomic<int> unavailable{0}, other{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 8; ++t) {
        clients.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                const long status = post("User/Login", {{"generate_id", id}}).status;
                (status == 503 ? unavailable : other)++;
            }
        });
    }
    for (auto& c : clients) c.join();
    // 8 threads times 25 logins make 200.
    EXPECT_EQ(unavailable.load(), 200);
    EXPECT_EQ(other.load(), 0);
    // The metrics say the same: the store is down, 200 requests failed for it, the broken connections were dropped.
    const std::string scrape = TosswayServer::AdminRequest("127.0.0.1", server.AdminPort(), "GET", "/metrics", 60).body;
    // The newlines on both sides match a whole metric line; without the last one, a value of 2000
    // would also pass for 200 below.
    EXPECT_NE(scrape.find("\ntossway_store_up 0\n"), std::string::npos) << scrape;
    EXPECT_NE(scrape.find("\ntossway_store_unavailable_total 200\n"), std::string::npos) << scrape;
    EXPECT_EQ(scrape.find("\ntossway_db_pool_dropped_total 0\n"), std::string::npos) << scrape;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the interval ends; its count is written
    {
        std::lock_guard lock(mutex);
        std::size_t first = 0, counted = 0, more = 0;
        for (const auto& line : lines) {
            if (line.find("/Android/User/Login: ") != std::string::npos) ++first;
            if (const auto at = line.find("the database is not available \xE2\x80\xA6 "); at != std::string::npos) {
                ++counted;
                // 34 is the byte length of the text searched for: 30 up to the ellipsis, 3 for the
                // ellipsis in UTF-8 and 1 for the space, so the number starts there.
                more += std::stoul(line.substr(at + 34));
            }
        }
        EXPECT_GE(first, 1u);
        EXPECT_LE(first, 3u) << "one line per interval, not one per request: " << ::testing::PrintToString(lines);
        // No failure is lost or counted twice: 2 printed lines, for example, need counts that add
        // up to 198.
        EXPECT_EQ(first + more, 200u) << ::testing::PrintToString(lines);
        EXPECT_GE(counted, 1u);
        EXPECT_LE(lines.size(), 8u) << ::testing::PrintToString(lines);
    }
    ASSERT_EQ(cluster.Tool("postgres-start"), 0);
    long status = 0;
    // Failures are tolerated while the database comes back: up to 50 tries, 100 ms apart, so about
    // 5 s plus the requests' own time.
    for (int i = 0; i < 50 && status != 200; ++i) {
        status = post("User/Login", {{"generate_id", id}}).status;
        if (status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(status, 200) << "the server recovers by itself";
}

} // namespace
