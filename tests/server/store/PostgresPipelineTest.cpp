// Reads of a shared store answered on the event loop over its pipelined connection: they need no worker, and the
// answers of many reads in flight on one connection each reach their own request.
#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "net/records/Ball/BallTblListMpo.h"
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

// Connections break with the database's restart: a read that finds the loop's connection broken is sent again on a
// new one (a read changes nothing), and a write whose idle pooled connection broke is not failed for it.
TEST_P(PostgresPipelineTest, AReadAfterTheConnectionWasKilledConnectsAgain) {
    const std::string id = Register();
    ASSERT_EQ(Post("User/GetUserData", {{"generate_id", id}}).status, 200);
    auto killConnections = [&] {
        Query("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = '" + Name() +
              "' AND pid <> pg_backend_pid()");
    };
    killConnections();
    // A write finds its pooled connection broken before anything of it was committed: it runs again on a fresh one.
    EXPECT_EQ(Post("User/Login", {{"generate_id", id}}).status, 200);
    killConnections();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Post("User/GetUserData", {{"generate_id", id}}).status, 200) << i;
}

// Waits until n statements of this test's server wait for a row lock.
#define TOSSWAY_AWAIT_LOCK_WAITS(n)                                                                                    \
    do {                                                                                                               \
        const std::string waiting = "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "        \
                                    "application_name = '" + Name() + "'";                                            \
        for (int i = 0; i < 300 && Query(waiting) != (n); ++i)                                                         \
            std::this_thread::sleep_for(std::chrono::milliseconds(10));                                                \
        ASSERT_EQ(Query(waiting), (n));                                                                                \
    } while (0)

// A write reads the account without its lock and commits only while the account is as it read it: a change that
// another writer committed in between is not overwritten; the write runs again on the newer state.
TEST_P(PostgresPipelineTest, AChangeCommittedBetweenAWritesReadAndItsCommitIsKept) {
    const std::string id = Register();
    ASSERT_EQ(Property().diamond, 30);
    const std::string where = " WHERE id_hash = '" + TosswayServer::Sha256::HexDigest(id) + "'";
    PGconn* other = PQconnectdb(database_.c_str());
    ASSERT_EQ(PQstatus(other), CONNECTION_OK);
    PQclear(PQexec(other, "BEGIN"));
    PGresult* granted = PQexec(other, ("UPDATE users SET diamond = diamond + 5" + where).c_str());
    ASSERT_EQ(PQresultStatus(granted), PGRES_COMMAND_OK);
    PQclear(granted);
    std::atomic<long> spent{0};
    std::thread spender([&] {
        spent = Post("UserProperty/DiamondUseCheck", {{"generate_id", id}, {"use_diamond", "10"}}).status;
    });
    TOSSWAY_AWAIT_LOCK_WAITS("1"); // it read 30 diamonds and waits to write 20
    PQclear(PQexec(other, "COMMIT"));
    spender.join();
    PQfinish(other);
    EXPECT_EQ(spent.load(), 200);
    EXPECT_EQ(Property().diamond, 25) << "the grant of 5 survives the spending of 10";
    EXPECT_EQ(Query("SELECT count(*) FROM diamond_history WHERE add_value = -10 AND user_id = (SELECT user_id "
                    "FROM users" + where + ")"),
              "1")
        << "spent once";
}

// The loop's writes commit together, but a write the database refuses fails alone: the others of its commit are
// written, each as it was asked.
TEST_P(PostgresPipelineTest, AWriteTheDatabaseRefusesFailsAloneInItsCommit) {
    std::vector<std::string> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(Register());
    auto userId = [&](const std::string& id) {
        return Query("SELECT user_id FROM users WHERE id_hash = '" + TosswayServer::Sha256::HexDigest(id) + "'");
    };
    Query("CREATE FUNCTION refuse_write() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; "
          "END $$");
    Query("CREATE TRIGGER refuse_write BEFORE UPDATE ON users FOR EACH ROW WHEN (NEW.user_id = " + userId(ids[0]) +
          ") EXECUTE FUNCTION refuse_write()");
    // The first write waits for a row lock, so the next ones gather behind it and commit as one group.
    PGconn* other = PQconnectdb(database_.c_str());
    ASSERT_EQ(PQstatus(other), CONNECTION_OK);
    PQclear(PQexec(other, "BEGIN"));
    PQclear(PQexec(other, ("SELECT 1 FROM users WHERE user_id = " + userId(ids[1]) + " FOR UPDATE").c_str()));
    auto write = [&](int i) {
        return Post("UserProperty/UpdateUserPropertyData",
                    {{"generate_id", ids[std::size_t(i)]}, {"game_point", std::to_string(500 + i)}, {"memory_point", "0"}})
            .status;
    };
    std::vector<long> statuses(4);
    std::vector<std::thread> writers;
    writers.emplace_back([&] { statuses[1] = write(1); });
    TOSSWAY_AWAIT_LOCK_WAITS("1");
    for (int i : {0, 2, 3}) writers.emplace_back([&, i] { statuses[std::size_t(i)] = write(i); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // their reads answered, their writes waiting
    PQclear(PQexec(other, "COMMIT"));
    for (auto& t : writers) t.join();
    PQfinish(other);
    EXPECT_EQ(statuses[0], 500);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(statuses[std::size_t(i)], 200) << i;
        EXPECT_EQ(Query("SELECT game_point FROM users WHERE user_id = " + userId(ids[std::size_t(i)])),
                  std::to_string(500 + i));
    }
    EXPECT_NE(Query("SELECT game_point FROM users WHERE user_id = " + userId(ids[0])), "500");
}
#undef TOSSWAY_AWAIT_LOCK_WAITS

// The loop reads an account from its row's packed copy of the lists. A list row written by another writer (an older
// server, an operator's SQL) clears the copy: the loop's reads and writes then take the lists from their tables, and
// the next write packs them again.
TEST_P(PostgresPipelineTest, AListRowAnotherWriterAddedIsSeenOnTheLoopAndPackedAgain) {
    const std::string id = Register();
    const std::string userId =
        Query("SELECT user_id FROM users WHERE id_hash = '" + TosswayServer::Sha256::HexDigest(id) + "'");
    auto balls = [&] {
        std::vector<int> out;
        for (const auto& b : Rows(Call<Wire::Ball::BallTblListMpo>("Ball/GetBallTbl").ballTblDataList))
            out.push_back(b.ball_id);
        return out;
    };
    auto owned = [&] { return Query("SELECT coalesce(owned, 'none') FROM users WHERE user_id = " + userId); };
    const std::vector<int> before = balls();
    ASSERT_NE(owned(), "none");
    PGconn* other = PQconnectdb(database_.c_str()); // not the store's: its connections keep the copy packed
    ASSERT_EQ(PQstatus(other), CONNECTION_OK);
    PGresult* added = PQexec(other, ("INSERT INTO user_balls (user_id, ball_id) VALUES (" + userId + ", 99)").c_str());
    EXPECT_EQ(PQresultStatus(added), PGRES_COMMAND_OK);
    PQclear(added);
    PQfinish(other);
    ASSERT_EQ(owned(), "none");
    std::vector<int> expected = before;
    expected.push_back(99);
    EXPECT_EQ(balls(), expected) << "read from the list's table";
    Call<Wire::UserProperty::PropertyDataMpo>("UserProperty/UpdateUserPropertyData",
                                              {{"game_point", "77"}, {"memory_point", "0"}});
    EXPECT_NE(owned().find("99"), std::string::npos) << "packed again with the write: " << owned();
    EXPECT_EQ(balls(), expected) << "read from the packed copy";
    EXPECT_EQ(*Property().game_point, "77");
}

INSTANTIATE_TEST_SUITE_P(Stores, PostgresPipelineTest, ::testing::Values(StoreKind::Postgres), StoreName);

} // namespace
} // namespace TosswayServerTest
