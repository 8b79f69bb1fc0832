// Backups of the PostgreSQL database as a studio takes them: scripts/cluster.sh backup while a server serves
// writers, and restore into another cluster whose servers are stopped. The restored accounts are compared with
// the source's, every one of them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "server/api/AccountRegistry.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/cluster/PrivateCluster.h"
#include "tests/support/TempDir.h"

namespace {

using namespace TosswayServerTest;
using TestSupport::Cluster;

// Every account as one line: its row, each owned list in its order, and how many history rows it has.
constexpr const char* kAccountsSql = R"sql(
SELECT coalesce(string_agg(line, E'\n' ORDER BY line), '') FROM (SELECT concat_ws('|', u.user_id, u.id_hash,
  u.game_point, u.diamond, u.memory_point, u.video_skip_ticket, u.time_ticket_short, u.time_ticket_midium,
  u.time_ticket_long, u.debug, u.insert_time, u.game_out_time, u.use_air_flow_time, u.use_boost_time,
  u.point_get_video_time, u.diamond_get_video_time, u.ad_diamond_grant_time, u.last_login_time,
  (SELECT string_agg(cup_id || ':' || level, ',' ORDER BY seq) FROM user_cups x WHERE x.user_id = u.user_id),
  (SELECT string_agg(obje_id::text, ',' ORDER BY seq) FROM user_stage_objes x WHERE x.user_id = u.user_id),
  (SELECT string_agg(obje_id::text, ',' ORDER BY seq) FROM user_deco_objes x WHERE x.user_id = u.user_id),
  (SELECT string_agg(position_id || ':' || best_rate, ',' ORDER BY seq) FROM user_throw_positions x
    WHERE x.user_id = u.user_id),
  (SELECT string_agg(ball_id::text, ',' ORDER BY seq) FROM user_balls x WHERE x.user_id = u.user_id),
  (SELECT string_agg(skill_id || ':' || level, ',' ORDER BY seq) FROM user_skills x WHERE x.user_id = u.user_id),
  (SELECT string_agg(mission_id::text, ',' ORDER BY seq) FROM user_missions x WHERE x.user_id = u.user_id),
  (SELECT count(*) FROM diamond_history x WHERE x.user_id = u.user_id),
  (SELECT count(*) FROM client_history x WHERE x.user_id = u.user_id)) AS line FROM users u) accounts
)sql";

// Each test declares its clusters before the server, so destruction runs the other way round: the
// server goes first, then its cluster, then the directory in temp_ that holds both.
class BackupTest : public ::testing::Test {
protected:
    // PGPASSFILE is set for the whole process, so a call for one cluster points all later
    // connections of the test at that cluster's password file. The server of another cluster
    // should be gone by then.
    std::unique_ptr<TosswayServer::EmbeddedServer> ServerOn(const Cluster& cluster) {
        ::setenv("PGPASSFILE", (cluster.Dir() + "/pgpass").c_str(), 1); // read when the pool connects
        TosswayServer::EmbeddedServer::Options o;
        o.databasePath = cluster.Uri();
        o.databaseConnections = 8;
        o.threads = 16;
        // The writers post without pause and count anything but a 200 as a failure, so a refusal
        // by the limiter would fail the test.
        o.rateLimits = false;
        auto server = std::make_unique<TosswayServer::EmbeddedServer>(o);
        server->Start();
        return server;
    }
    static Reply Call(const TosswayServer::EmbeddedServer& s, const std::string& function, const Fields& fields) {
        const std::string body = EncodeForm(fields);
        return Send(s.BaseUrl() + "/Android/" + function, &body);
    }
    TestSupport::TempDir temp_{"tossway-backup-test"};
};

// Accounts 0 to 3 are written to during the backup and can only be held to a range, while 4 to 11
// stay untouched and must come back identical.
TEST_F(BackupTest, ABackupUnderLoadRestoresEveryAccountAsItWasAtTheBackupsMoment) {
    Cluster source(temp_.path() / "source"), target(temp_.path() / "target");
    auto server = ServerOn(source);
    std::vector<std::string> ids;
    for (int i = 0; i < 12; ++i) {
        const Reply r = Call(*server, "User/Register", {{"language", "English"}, {"os", "Linux"}});
        ASSERT_EQ(r.status, 200) << r.body;
        ids.emplace_back(*Wire::Decode<Wire::User::UserRegisterMpo>(r.body).generate_id);
        ASSERT_EQ(Call(*server, "User/Login", {{"generate_id", ids.back()}}).status, 200);
        // Accounts 0, 3, 6 and 9 get a row in an owned list, so the comparison covers filled lists
        // among both the written and the untouched accounts.
        if (i % 3 == 0) {
            ASSERT_EQ(Call(*server, "StageObje/InsertDecoObjeTbl", {{"generate_id", ids.back()}, {"obje_id", "1"}})
                          .status,
                      200);
        }
    }
    // Four writers, each raising its own account's game points one by one.
    constexpr int kWriters = 4;
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    // Slot w is written by writer w alone, and only after a 200, so it holds the last game point
    // known to be stored; 0 means none yet.
    std::vector<std::atomic<int>> acknowledged(kWriters);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 1; !stop; ++i) {
                const Reply r = Call(*server, "UserProperty/UpdateUserPropertyData",
                                     {{"generate_id", ids[std::size_t(w)]}, {"game_point", std::to_string(i)},
                                      {"memory_point", "0"}});
                if (r.status == 200)
                    acknowledged[std::size_t(w)] = i;
                else
                    ++failures;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<int> low(kWriters), high(kWriters);
    // Read before the backup starts: these values were already acknowledged, so a backup that
    // holds less has lost a write.
    for (int w = 0; w < kWriters; ++w) low[std::size_t(w)] = acknowledged[std::size_t(w)];
    const std::string underLoad = (temp_.path() / "under-load.dump").string();
    std::string out;
    ASSERT_EQ(source.Tool("backup " + underLoad, &out), 0) << out;
    // One more than acknowledged, because a writer's next request may be stored before its reply
    // is counted. With 40 read before and 55 after, the backup may hold 40 to 56.
    for (int w = 0; w < kWriters; ++w) high[std::size_t(w)] = acknowledged[std::size_t(w)] + 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = true;
    for (auto& t : writers) t.join();
    EXPECT_EQ(failures.load(), 0);

    ASSERT_EQ(target.Tool("restore " + underLoad, &out), 0) << out;
    const std::string restored = target.Psql(kAccountsSql), now = source.Psql(kAccountsSql);
    std::vector<std::string> restoredLines, sourceLines;
    std::istringstream a(restored), b(now);
    for (std::string line; std::getline(a, line);) restoredLines.push_back(line);
    for (std::string line; std::getline(b, line);) sourceLines.push_back(line);
    ASSERT_EQ(restoredLines.size(), ids.size()) << restored;
    ASSERT_EQ(sourceLines.size(), ids.size());
    int writersSeen = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The users table is searched by the id's hash, and the bars on both sides make the search
        // match a whole field.
        const std::string hash = TosswayServer::AccountRegistry::HashOf(ids[i]);
        std::string line;
        for (const auto& l : restoredLines) {
            if (l.find("|" + hash + "|") != std::string::npos) line = l;
        }
        ASSERT_FALSE(line.empty()) << "account " << i << " is in the backup";
        if (i < std::size_t(kWriters)) {
            // user_id|hash|game_point|...: the value was acknowledged between the backup's start and its end.
            const auto start = line.find('|', line.find('|') + 1) + 1;
            // For 7|ab12|56|30 the second bar is at index 6, start is 7 and the next bar is at 9,
            // which gives 56. concat_ws leaves out nulls, so a field can be found by position only
            // while none before it is null.
            const double value = std::stod(line.substr(start, line.find('|', start) - start));
            EXPECT_GE(value, low[i]) << line;
            EXPECT_LE(value, high[i]) << line;
            ++writersSeen;
        } else {
            EXPECT_NE(now.find(line), std::string::npos) << "an account nobody wrote is restored as it is: " << line;
        }
    }
    EXPECT_EQ(writersSeen, kWriters);

    // Quiet now: a second backup restores (over the first) to exactly the source, account by account, and a
    // server on the restored database serves the accounts.
    const std::string quiet = (temp_.path() / "quiet.dump").string();
    // The writers have been joined, so nothing changes between this backup and the comparison, and
    // the four written accounts can now be compared exactly too. The query sorts its lines, so the
    // order in which rows are stored does not matter.
    ASSERT_EQ(source.Tool("backup " + quiet, &out), 0) << out;
    ASSERT_EQ(target.Tool("restore " + quiet, &out), 0) << out;
    EXPECT_EQ(target.Psql(kAccountsSql), source.Psql(kAccountsSql));
    server.reset();
    auto restoredServer = ServerOn(target);
    const Reply property = Call(*restoredServer, "UserProperty/GetUserPropertyData", {{"generate_id", ids[0]}});
    ASSERT_EQ(property.status, 200);
    // After the join this is the last value writer 0 had acknowledged, and with no failures it is
    // also what the source held at the quiet backup.
    EXPECT_EQ(*Wire::Decode<Wire::UserProperty::PropertyDataMpo>(property.body).game_point,
              std::to_string(acknowledged[0].load()));
    const Reply fresh = Call(*restoredServer, "User/Register", {{"language", "English"}});
    EXPECT_EQ(fresh.status, 200) << "new accounts after a restore: " << fresh.body;
}

// The tool's exit codes tell the cases apart: 2 when it refuses because of a running server or a
// missing file, 1 when the file is there but is no backup. A good backup is taken first, so the
// first refusal cannot come from its contents.
TEST_F(BackupTest, ARestoreIsRefusedWhileAServerOfTheClusterRunsAndABadFileChangesNothing) {
    Cluster target(temp_.path() / "target");
    auto server = ServerOn(target);
    ASSERT_EQ(Call(*server, "User/Register", {{"language", "English"}}).status, 200);
    const std::string before = target.Psql(kAccountsSql);
    const std::string dump = (temp_.path() / "b.dump").string();
    std::string out;
    ASSERT_EQ(target.Tool("backup " + dump, &out), 0) << out;
    // The test's own pid is used because it names a process sure to be alive. The temporary stream
    // closes at the end of the statement, so the file is complete before the tool runs.
    std::ofstream(target.Dir() + "/server1.pid") << ::getpid(); // a running server of this cluster
    EXPECT_EQ(target.Tool("restore " + dump, &out), 2) << out;
    EXPECT_NE(out.find("stop the servers"), std::string::npos) << out;
    // With the pid file still there, the next restore would be refused for the running server and
    // never get as far as the bad file.
    std::filesystem::remove(target.Dir() + "/server1.pid");
    std::ofstream(dump, std::ios::trunc) << "not a backup";
    EXPECT_EQ(target.Tool("restore " + dump, &out), 1) << out;
    EXPECT_EQ(target.Tool("restore " + dump + ".missing", &out), 2) << out;
    EXPECT_EQ(target.Psql(kAccountsSql), before) << "nothing was changed";
}

} // namespace
