// Reads of a shared store answered on the event loop over its pipelined connection: they need no worker, and the
// answers of many reads in flight on one connection each reach their own request.
#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "server/util/Sha256.h"
#include "tests/server/ServerTestSupport.h"

namespace TosswayServerTest {
namespace {

class PostgresPipelineTest : public ServerTest {
protected:
    void Configure(TosswayServer::EmbeddedServer::Options& o) override {
        o.threads = 1;        // one worker: a write that waits holds every worker there is
        o.http.ioThreads = 1; // every read of the test shares the one loop's connection
        // The other tests share the cluster: this server's connections are told by their name.
        o.databasePath += "&application_name=" + Name();
    }
    std::string Name() const { return "pipeline" + std::to_string(::getpid()) + "_" + std::to_string(counter_); }
};

TEST_P(PostgresPipelineTest, ReadsAreAnsweredWhileTheOnlyWorkerWaitsForAWrite) {
    const std::string id = Register();
    Call<Wire::UserProperty::PropertyDataMpo>("UserProperty/UpdateUserPropertyData",
                                              {{"game_point", "12"}, {"memory_point", "0"}});
    // Another writer holds the account's row lock, so the next write of the account waits on the only worker.
    PGconn* other = PQconnectdb(database_.c_str());
    ASSERT_EQ(PQstatus(other), CONNECTION_OK);
    PQclear(PQexec(other, "BEGIN"));
    const std::string lock = "SELECT 1 FROM users WHERE id_hash = '" + TosswayServer::Sha256::HexDigest(id) +
                             "' FOR UPDATE";
    PGresult* locked = PQexec(other, lock.c_str());
    ASSERT_EQ(PQresultStatus(locked), PGRES_TUPLES_OK);
    PQclear(locked);
    std::atomic<long> written{0};
    std::thread writer([&] { written = Post("User/Login", {{"generate_id", id}}).status; });
    const std::string waiting = "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
                                "application_name = '" + Name() + "'";
    for (int i = 0; i < 200 && Query(waiting) != "1"; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(Query(waiting), "1");

    for (const char* read : {"User/GetUserData", "UserProperty/GetUserPropertyData", "Skill/GetSkillTbl"}) {
        const Reply r = Post(read, {{"generate_id", id}});
        EXPECT_EQ(r.status, 200) << read << ": " << r.body;
    }
    EXPECT_EQ(*Property().game_point, "12");
    EXPECT_EQ(Post("User/GetUserData", {{"generate_id", std::string(32, 'b')}}).status, 403);
    EXPECT_EQ(written.load(), 0) << "the write still waits";

    PQclear(PQexec(other, "COMMIT"));
    writer.join();
    EXPECT_EQ(written.load(), 200);
    PQfinish(other);
}

TEST_P(PostgresPipelineTest, ManyReadsInFlightOnOneConnectionEachGetTheirOwnAccount) {
    std::vector<std::string> ids;
    for (int i = 0; i < 8; ++i) {
        ids.push_back(Register());
        Call<Wire::UserProperty::PropertyDataMpo>("UserProperty/UpdateUserPropertyData",
                                                  {{"game_point", std::to_string(100 + i)}, {"memory_point", "0"}});
    }
    std::atomic<int> wrong{0}, answered{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 16; ++t) {
        clients.emplace_back([&, t] {
            for (int n = 0; n < 25; ++n) {
                const int which = (t * 7 + n) % 9; // 8: an id no account has, answered by a second statement
                if (which == 8) {
                    if (Post("UserProperty/GetUserPropertyData", {{"generate_id", std::string(32, 'c')}}).status != 403)
                        ++wrong;
                    continue;
                }
                const Reply r = Post("UserProperty/GetUserPropertyData", {{"generate_id", ids[std::size_t(which)]}});
                if (r.status != 200 ||
                    *Wire::Decode<Wire::UserProperty::PropertyDataMpo>(r.body).game_point != std::to_string(100 + which))
                    ++wrong;
                else
                    ++answered;
            }
        });
    }
    for (auto& c : clients) c.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(answered.load(), 300);
}

// Connections break with the database's restart: the loop's next read connects again, and a write whose idle pooled
// connection broke is not failed for it.
TEST_P(PostgresPipelineTest, AReadAfterTheConnectionWasKilledConnectsAgain) {
    const std::string id = Register();
    ASSERT_EQ(Post("User/GetUserData", {{"generate_id", id}}).status, 200);
    Query("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = '" + Name() +
          "' AND pid <> pg_backend_pid()");
    // A write finds its pooled connection broken before anything of it was committed: it runs again on a fresh one.
    EXPECT_EQ(Post("User/Login", {{"generate_id", id}}).status, 200);
    std::map<long, int> statuses;
    for (int i = 0; i < 3; ++i) ++statuses[Post("User/GetUserData", {{"generate_id", id}}).status];
    EXPECT_EQ(statuses[200] + statuses[503], 3);
    EXPECT_LE(statuses[503], 1) << "only the read that found the connection broken fails";
    EXPECT_EQ(Post("User/GetUserData", {{"generate_id", id}}).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Stores, PostgresPipelineTest, ::testing::Values(StoreKind::Postgres), StoreName);

} // namespace
} // namespace TosswayServerTest
