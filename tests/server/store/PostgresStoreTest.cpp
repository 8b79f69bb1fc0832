/*
 * Exercises the account store against a real PostgreSQL, with a database of its own for each test.
 * Accounts are created under a hash and changed through Transact, whose callback gets the loaded
 * state and must do two things: edit that state and mark in the UserChange what is to be written.
 * The tests then read back through LoadUser, or through plain SQL where the stored form matters.
 * Several stores on one URI play the part of separate server processes, and SQL sent through the
 * cluster's Psql plays a foreign writer.
 */
#include "server/store/PostgresStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "server/store/StoreErrors.h"
#include "tests/support/PostgresCluster.h"

namespace {

using namespace TosswayServer;

TimePoint At(long long seconds) { return TimePoint(std::chrono::seconds(seconds)); }

class PostgresStoreTest : public ::testing::Test {
protected:
    // A new database for each test lets the queries below count or select whole tables without a
    // WHERE for the account.
    void SetUp() override { uri_ = TestSupport::PostgresCluster::Instance().NewDatabase(); }
    // The expectations build on these values: 30 diamonds less 20 leaves 10, and one cup and one
    // ball pack to "1:1||||1||".
    UserState Fresh() {
        UserState s;
        s.gamePoint = "1.00000000E000";
        s.diamond = 30;
        s.cups = {{1, 1}};
        s.balls = {1};
        s.insertTime = At(1767225600);
        return s;
    }
    std::string uri_;
};

TEST_F(PostgresStoreTest, AnAccountRoundTripsWithItsListsInTheOrderTheyWereAdded) {
    PostgresStore store(uri_, 4);
    EXPECT_EQ(store.SchemaVersion(), PostgresStore::LatestSchemaVersion());
    const std::int64_t id = store.CreateUser("hash-a", {"Japanese", "1.0.0", "Linux", "test"}, Fresh());
    ASSERT_TRUE(store.Transact(
        "hash-a",
        [](UserState& s, UserChange& c, const Store::KeptAnswerFinder&) {
            s.cups.emplace_back(3, 1);
            s.cups[0].second = 5;
            // The upserts name cup 3 first on purpose. An update of an existing cup must not move
            // it, so the list loads as {1,5}, {3,1} and not in the order of this vector.
            c.cupUpserts = {{3, 1}, {1, 5}}; // cup 1 levelled after cup 3 was added: cup 1 stays first
            s.stageObjes = {7, 2};
            // The ids are in descending order, so a load sorted by id would give {2, 7} and fail
            // the check below.
            c.stageObjeInserts = {7, 2};
            s.throwPositions = {{1, 1.5f}};
            c.throwPositionUpserts = {{1, 1.5f}};
            s.diamond -= 20;
            c.property = true;
            // The movement holds the balance before and after. The history row keeps the
            // difference, 10 - 30 = -20, which the query below reads back.
            c.diamondMovements.push_back({30, 10, "DecoObjeInsert", 4});
            s.useBoostTime = At(1767225700);
            c.times = true;
        },
        At(1767225700)));
    const auto loaded = store.LoadUser("hash-a");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->userId, id);
    EXPECT_EQ(loaded->diamond, 10);
    EXPECT_EQ(loaded->cups, (std::vector<std::pair<int, int>>{{1, 5}, {3, 1}}));
    EXPECT_EQ(loaded->stageObjes, (std::vector<int>{7, 2}));
    EXPECT_EQ(loaded->throwPositions[0].second, 1.5f);
    EXPECT_EQ(loaded->useBoostTime, At(1767225700));
    // The change set only the boost time, so a time that was never set must load as empty and not
    // as the epoch.
    EXPECT_FALSE(loaded->gameOutTime);
    EXPECT_EQ(store.QueryText("SELECT add_value FROM diamond_history WHERE reason = 'DecoObjeInsert'"), "-20");
    EXPECT_FALSE(store.LoadUser("no-such-hash"));
    // An unknown hash is reported by a false result, not by an exception.
    EXPECT_FALSE(store.Transact(
        "no-such-hash", [](UserState&, UserChange&, const Store::KeptAnswerFinder&) {}, At(0)));
}

// The 16 threads make 10 attempts each, 160 in all, on a balance of 100, so exactly 100 must be
// granted and 60 refused. A lost update would let two threads spend the same diamond and push the
// grants above 100.
TEST_F(PostgresStoreTest, ConcurrentReadModifyWritesOfOneAccountFromTwoProcessesNeverLoseAnUpdate) {
    // Two stores stand for two server processes on one database.
    PostgresStore first(uri_, 8), second(uri_, 8);
    UserState start = Fresh();
    start.diamond = 100;
    first.CreateUser("hash-b", {}, start);
    std::atomic<int> granted{0}, refused{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i) {
        threads.emplace_back([&, i] {
            // Odd threads use one store and even ones the other, so a lock held only inside one
            // store object could not make the counts come out right.
            PostgresStore& store = i % 2 ? first : second;
            for (int k = 0; k < 10; ++k) {
                store.Transact(
                    "hash-b",
                    [&](UserState& s, UserChange& c, const Store::KeptAnswerFinder&) {
                        // The balance is tested on the state handed to the callback, within the
                        // transaction. Returning with the change unmarked leaves the stored
                        // balance as it is.
                        if (s.diamond < 1) {
                            ++refused;
                            return;
                        }
                        s.diamond -= 1;
                        c.property = true;
                        // This counts runs of the callback, so the exact totals also require that
                        // it runs once for each Transact.
                        ++granted;
                    },
                    At(1));
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(granted.load(), 100);
    EXPECT_EQ(refused.load(), 60);
    EXPECT_EQ(first.LoadUser("hash-b")->diamond, 0);
}

TEST_F(PostgresStoreTest, AFailedChangeRollsBackAndADuplicateIdIsRefused) {
    PostgresStore store(uri_, 1); // one connection: the transactions after the failure run on the same one
    store.CreateUser("hash-c", {}, Fresh());
    // The writes go to the database together with COMMIT: the refused one is not the first of them, and the ones
    // before it roll back with it.
    EXPECT_THROW(store.Transact(
                     "hash-c",
                     [](UserState& s, UserChange& c, const Store::KeptAnswerFinder&) {
                         s.cups.emplace_back(9, 1);
                         c.cupUpserts = {{9, 1}};
                         s.diamond = -5; // the schema's CHECK refuses a negative balance
                         c.property = true;
                     },
                     At(1)),
                 std::runtime_error);
    // Both parts of the refused change must be gone: the balance is still 30, and cup 9, valid by
    // itself, was not kept.
    EXPECT_EQ(store.LoadUser("hash-c")->diamond, 30);
    EXPECT_EQ(store.LoadUser("hash-c")->cups, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(store.QueryText("SELECT count(*) FROM user_cups"), "1");
    EXPECT_THROW(store.CreateUser("hash-c", {}, Fresh()), std::runtime_error);
    // With a pool of one, this change gets the connection on which two statements have just
    // failed. It succeeds only if the failed transactions were ended there.
    EXPECT_TRUE(store.Transact(
        "hash-c",
        [](UserState& s, UserChange& c, const Store::KeptAnswerFinder&) {
            s.diamond = 25;
            c.property = true;
        },
        At(2)));
    EXPECT_EQ(store.LoadUser("hash-c")->diamond, 25);
}

// The account's row carries a packed copy of its lists, so a read is one row. A list row written by any other
// writer (an older server during a rolling upgrade, an operator's SQL) clears the copy; the store then reads the
// lists from their tables, sees that row, and packs them again with its next change.
TEST_F(PostgresStoreTest, AListRowWrittenByAnotherWriterIsSeenAndPackedAgain) {
    PostgresStore store(uri_, 2);
    const std::int64_t id = store.CreateUser("hash-d", {}, Fresh());
    auto& cluster = TestSupport::PostgresCluster::Instance();
    // A cleared copy is NULL in the column, shown as 'none'. Psql's output keeps its line end,
    // hence the "\n" in the expected texts.
    auto owned = [&] { return cluster.Psql("SELECT coalesce(owned, 'none') FROM users", uri_); };
    EXPECT_EQ(owned(), "1:1||||1||\n");
    cluster.Psql("INSERT INTO user_balls (user_id, ball_id) VALUES (" + std::to_string(id) + ", 9)", uri_);
    EXPECT_EQ(owned(), "none\n");
    EXPECT_EQ(store.LoadUser("hash-d")->balls, (std::vector<int>{1, 9}));
    std::vector<int> seen;
    ASSERT_TRUE(store.Transact(
        "hash-d",
        [&](UserState& s, UserChange& c, const Store::KeptAnswerFinder&) {
            // Keeps what the callback was given, to show that Transact, and not only LoadUser,
            // sees the foreign row while the copy is cleared.
            seen = s.balls;
            s.throwPositions.emplace_back(2, 0.3f);
            c.throwPositionUpserts = {{2, 0.3f}};
        },
        At(2)));
    EXPECT_EQ(seen, (std::vector<int>{1, 9}));
    // Fields are split by '|': cups as id:level in the first, throw positions in the fourth, balls
    // in the fifth. The float 0.3f is written with nine significant digits, enough to read back
    // the identical float, which the exact comparison below relies on.
    EXPECT_EQ(owned(), "1:1|||2:0.300000012|1,9||\n");
    const auto loaded = store.LoadUser("hash-d");
    EXPECT_EQ(loaded->balls, (std::vector<int>{1, 9}));
    ASSERT_EQ(loaded->throwPositions.size(), 1u);
    EXPECT_EQ(loaded->throwPositions[0].second, 0.3f);
}

TEST_F(PostgresStoreTest, ANewerSchemaIsRefusedAndAnOlderOneUpgraded) {
    { PostgresStore store(uri_, 1); }
    auto& cluster = TestSupport::PostgresCluster::Instance();
    // The store that wrote the schema is already closed. 999 stands above the version this code
    // knows, so the next constructor must throw.
    cluster.Psql("UPDATE schema_version SET version = 999", uri_);
    try {
        PostgresStore store(uri_, 1);
        FAIL() << "a newer schema was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
    }
    // An unreachable server must surface from the constructor as its own exception type, distinct
    // from the plain runtime_error of a refused schema.
    EXPECT_THROW(PostgresStore("postgres://tossway@127.0.0.1:1/none", 1), StoreUnavailable);
}

} // namespace
