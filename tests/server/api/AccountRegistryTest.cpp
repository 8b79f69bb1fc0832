/*
 * Runs AccountRegistry on a real SQLite file to check how account ids are drawn, and drawn again
 * after a collision. The fixture gives each test an empty store, and scripted random sources force
 * the collisions. Accounts are looked up in the store by the SHA-256 digest of their id, not by
 * the id itself.
 */
#include "server/api/AccountRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <unistd.h>

#include "server/store/SqliteStore.h"
#include "server/util/Sha256.h"

namespace TosswayServerTest {
namespace {

using namespace TosswayServer;

class AccountRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side off each other's file.
        path_ =
            std::filesystem::temp_directory_path() / ("tossway-registry-" + std::to_string(::getpid()) + ".sqlite3");
        Remove();
        store_ = std::make_unique<SqliteStore>(path_.string());
    }
    void TearDown() override {
        // The store is released first, so the database is closed before its files are deleted.
        store_.reset();
        Remove();
    }
    void Remove() {
        // SQLite may leave write-ahead log and shared memory files beside the database. Removing a
        // file that does not exist is not an error here.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_.string() + suffix);
    }
    // A source that hands out the given 16-byte draws in turn (a draw is one byte repeated).
    static AccountRegistry::RandomSource Draws(std::vector<unsigned char> draws) {
        // Copies of the returned function share this counter, so the sequence goes on wherever a
        // copy is called.
        auto next = std::make_shared<std::size_t>(0);
        return [draws, next](void* buffer, std::size_t size) {
            // Past the end the last draw repeats, so {0x33} yields 0x33 forever. The list must
            // hold at least one draw.
            std::memset(buffer, draws[std::min(*next, draws.size() - 1)], size);
            ++*next;
        };
    }
    std::filesystem::path path_;
    std::unique_ptr<SqliteStore> store_;
};

TEST_F(AccountRegistryTest, IdsComeFromTheSystemAndDifferBetweenRegistries) {
    std::set<std::string> ids;
    for (int r = 0; r < 2; ++r) {
        AccountRegistry registry(*store_);
        for (int i = 0; i < 50; ++i) {
            const std::string id = registry.NewId();
            EXPECT_TRUE(AccountRegistry::IsWellFormedId(id)) << id;
            ids.insert(id);
        }
    }
    EXPECT_EQ(ids.size(), 100u) << "two registries (two processes) never repeat each other's ids";
}

TEST_F(AccountRegistryTest, ATakenIdIsDrawnAgainAndTheFirstAccountIsUntouched) {
    // The first account takes 0x11, which reads as 32 times '1' in hex. The second draws 0x11,
    // collides, and takes 0x22.
    AccountRegistry registry(*store_, 50000, Draws({0x11, 0x11, 0x22}));
    UserState first;
    first.diamond = 7;
    const std::string a = registry.CreateAccount({}, first);
    UserState second;
    const std::string b = registry.CreateAccount({}, second);
    EXPECT_EQ(a, std::string(32, '1'));
    EXPECT_EQ(b, std::string(32, '2')) << "the colliding draw was replaced";
    EXPECT_NE(first.userId, second.userId);
    const auto stored = store_->LoadUser(Sha256::HexDigest(a));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->diamond, 7);
    ASSERT_NE(registry.Find(b), nullptr);
}

TEST_F(AccountRegistryTest, TheStoreRefusesATakenHashWithoutWritingAndASourceThatOnlyCollidesIsAnError) {
    UserState s;
    store_->CreateUser("samehash", {}, s);
    EXPECT_THROW(store_->CreateUser("samehash", {}, s), AccountIdTaken);
    // Every redraw gives the same id, so the second creation has to end in an error instead of
    // looping.
    AccountRegistry stuck(*store_, 50000, Draws({0x33}));
    UserState t;
    stuck.CreateAccount({}, t);
    EXPECT_THROW(stuck.CreateAccount({}, t), std::runtime_error);
}

} // namespace
} // namespace TosswayServerTest
