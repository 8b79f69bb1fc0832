/*
 * Exercises the account store on a SQLite file in the temporary directory. Changes go through
 * Apply, which takes a full state together with a UserChange marking the parts to write. Many
 * threads share one store to show that changes committed together stay independent, both when all
 * succeed and when one is refused. Closing a store and opening another on the same path shows what
 * really reached the file, and how the file's schema version is handled.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <unistd.h>

#include "server/store/SqliteStore.h"

namespace TosswayServerTest {
namespace {

using namespace TosswayServer;

// The process id in the file name keeps test processes running at the same time apart. Tests
// within one process reuse the path, so the file is removed both before and after each of them.
class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() / ("tossway-store-" + std::to_string(::getpid()) + ".sqlite3");
        Remove();
    }
    void TearDown() override { Remove(); }
    // SQLite keeps the write-ahead log and its shared memory in files beside the database. They
    // have to go too, or a new database would start next to an old log. Removing a file that does
    // not exist is no error.
    void Remove() {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_.string() + suffix);
    }
    std::filesystem::path path_;
};

// Concurrent changes of many accounts share commits; each one must still be durable and its own.
TEST_F(SqliteStoreTest, ConcurrentChangesOfManyAccountsAreAllDurable) {
    constexpr int kAccounts = 24, kChanges = 40;
    std::vector<UserState> users(kAccounts);
    {
        SqliteStore store(path_.string());
        for (int a = 0; a < kAccounts; ++a) {
            // Apply gets no hash, only the state, so the id returned here must be in the state
            // before the threads copy it.
            users[a].userId = store.CreateUser("hash" + std::to_string(a), RegisterInfo{}, users[a]);
        }
        std::vector<std::thread> threads;
        for (int a = 0; a < kAccounts; ++a) {
            threads.emplace_back([&, a] {
                UserState s = users[a];
                for (int i = 1; i <= kChanges; ++i) {
                    // The value names both account and change: account 7 ends at 7040. With 40
                    // changes the ranges of two accounts cannot overlap, so a write that landed on
                    // the wrong account would show.
                    s.memoryPoint = a * 1000 + i;
                    s.gamePoint = std::to_string(i) + ".00000000E000";
                    UserChange c;
                    c.property = true;
                    c.cupUpserts = {{1, i}};
                    store.Apply(s, c, TimePoint{});
                }
            });
        }
        for (auto& t : threads) t.join();
    }
    // The first store was destroyed at the end of the block above, so these values can come only
    // from the file.
    SqliteStore reopened(path_.string());
    for (int a = 0; a < kAccounts; ++a) {
        const auto s = reopened.LoadUser("hash" + std::to_string(a));
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->memoryPoint, a * 1000 + kChanges);
        EXPECT_EQ(s->gamePoint, std::to_string(kChanges) + ".00000000E000");
        // Forty upserts of cup 1 must leave one row at the last level, 40, and not one row for
        // each change.
        ASSERT_EQ(s->cups.size(), 1u);
        EXPECT_EQ(s->cups[0].second, kChanges);
    }
}

// A change the database refuses fails alone: the others committed with it are kept.
TEST_F(SqliteStoreTest, ARefusedChangeFailsOnlyItsOwnRequest) {
    constexpr int kAccounts = 16;
    SqliteStore store(path_.string());
    std::vector<UserState> users(kAccounts);
    for (int a = 0; a < kAccounts; ++a) users[a].userId = store.CreateUser("h" + std::to_string(a), {}, users[a]);
    // Each thread touches only its own element, and the elements are read after the join, so plain
    // ints are enough.
    std::vector<int> failures(kAccounts, 0);
    std::vector<std::thread> threads;
    for (int a = 0; a < kAccounts; ++a) {
        threads.emplace_back([&, a] {
            for (int i = 0; i < 20; ++i) {
                UserState s = users[a];
                s.diamond = a == 3 ? -1 : i; // a negative balance breaks the table's CHECK
                UserChange c;
                c.property = true;
                try {
                    store.Apply(s, c, TimePoint{});
                } catch (const std::exception&) {
                    // The exception has to be caught in the thread, since one that escaped would
                    // end the whole process.
                    ++failures[a];
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    for (int a = 0; a < kAccounts; ++a) {
        EXPECT_EQ(failures[a], a == 3 ? 20 : 0) << "account " << a;
        // Account 3 never had a change accepted and keeps its initial 0. The others end at the
        // last value of i, 19.
        EXPECT_EQ(store.LoadUser("h" + std::to_string(a))->diamond, a == 3 ? 0 : 19);
    }
}

// A file made before the migrations (schema 1, only PRAGMA user_version) is upgraded in place and keeps its
// accounts; a file of a newer schema is refused and left as it was.
TEST_F(SqliteStoreTest, OlderSchemasAreUpgradedAndNewerOnesRefused) {
    {
        // A current file is made first and then stripped down. The block closes the store, so the
        // next one opens the file afresh and has to upgrade it.
        SqliteStore store(path_.string());
        UserState s;
        s.diamond = 7;
        store.CreateUser("hash", {}, s);
        // Back to what a file of the first release looked like.
        store.QueryText("DROP TABLE kept_answers");
        store.QueryText("DROP TABLE transfer_codes");
        store.QueryText("DROP TABLE moved_ids");
        store.QueryText("DROP TABLE schema_version");
        store.QueryText("PRAGMA user_version=1");
    }
    {
        SqliteStore store(path_.string());
        EXPECT_EQ(store.QueryText("SELECT version FROM schema_version"),
                  std::to_string(SqliteStore::LatestSchemaVersion()));
        EXPECT_EQ(store.QueryText("SELECT count(*) FROM kept_answers"), "0");
        // Counting the column rather than the rows makes the query fail if the upgrade made the
        // table without redeemed_id_hash.
        EXPECT_EQ(store.QueryText("SELECT count(redeemed_id_hash) FROM transfer_codes"), "0");
        EXPECT_EQ(store.LoadUser("hash")->diamond, 7);
        store.QueryText("UPDATE schema_version SET version = 99");
    }
    try {
        SqliteStore store(path_.string());
        FAIL() << "a newer schema was opened";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace TosswayServerTest
