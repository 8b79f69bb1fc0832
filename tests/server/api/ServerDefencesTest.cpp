/*
 * Sends a running server the requests it has to bound: claimed balances, odd numbers and texts, a
 * database that cannot grow, very large bodies and bursts. Most suites share one pattern: register
 * an account, send requests over HTTP, then compare the answer with what Query finds in the store.
 * Suites that need other limits or an error log override Configure, which fills in the server's
 * options. Property and Call act for the account in id_, so a test that handles several accounts
 * has to switch it.
 */
#include "server/api/AccountRegistry.h"
#include "server/master/MasterData.h"

#include <algorithm>
#include <mutex>

#include "tests/server/ServerTestSupport.h"

namespace TosswayServerTest {
namespace {

namespace UP = Wire::UserProperty;

using MemoryPointTest = ServerTest;

// An upload claiming memory points the account never earned buys nothing; a claimed mission pays the master's
// reward once; purchases take the master price; the device's spending upload after a purchase is a no-op.
TEST_P(MemoryPointTest, OnlyMissionRewardsRaiseTheBalanceAndOnlyPurchasesLowerIt) {
    Register();
    // The game points stay the same in each upload, so the claimed memory points are the one thing
    // that varies.
    auto upload = [&](const std::string& mp) {
        return Call<UP::PropertyDataMpo>("UserProperty/UpdateUserPropertyData",
                                         {{"game_point", "1.00000000E003"}, {"memory_point", mp}});
    };
    auto buy = [&](int obje) {
        return Rows(Call<Wire::StageObje::StageObjeTblListMpo>("StageObje/InsertStageObjeTbl",
                                                               {{"obje_id", std::to_string(obje)}})
                        .stageObjeTblDataMpoList)
            .size();
    };
    // The largest signed 32-bit value is still a well-formed number, so the request is answered
    // normally and just the claim is dropped.
    const auto refused = upload("2147483647");
    EXPECT_EQ(refused.memory_point, 0) << "the answer carries the server's balance";
    EXPECT_EQ(refused.game_point, "1.00000000E003") << "the game points of the upload are the device's";
    for (int id = 1; id <= 6; ++id) EXPECT_EQ(buy(id), 0u);
    // The answer lists the cups owned after the attempt. One entry means the account still has
    // just its first cup.
    EXPECT_EQ(Rows(Call<Wire::StageObje::CupTblListMpo>("StageObje/InsertCupTbl", {{"cup_id", "2"}, {"level", "1"}})
                       .cupTblDataList)
                  .size(),
              1u);

    // The second round repeats the same claim. Paying it again would make the balance 4 instead of
    // 2.
    for (int i = 0; i < 2; ++i)
        Call<Wire::Mission::MissionTblListMpo>("Mission/InsertClearMission", {{"mission_id", "1"}});
    EXPECT_EQ(Property().memory_point, 2) << "mission 1 pays 2, once";
    EXPECT_EQ(buy(1), 1u);                   // price 1
    EXPECT_EQ(upload("1").memory_point, 1);  // the spending upload that follows the purchase
    EXPECT_EQ(upload("0").memory_point, 1);  // less than the balance moves nothing either
    EXPECT_EQ(upload("50").memory_point, 1); // nor more
    // Starting the server again makes it read the balance from the store, so a value kept just in
    // memory would show up here.
    StartServer();
    EXPECT_EQ(Property().memory_point, 1);
}

using PropertyValuesTest = ServerTest;

TEST_P(PropertyValuesTest, GamePointsAreFiniteNonNegativeAndNegativeZeroIsZero) {
    Register();
    // The edges are those of a double: 1.79769313E308 still fits and 1.8E308 overflows. -1E-300 is
    // tiny but truly negative, so it is refused where -0 is accepted.
    struct Case {
        const char* sent;
        const char* stored; // nullptr: refused with 400
    } cases[] = {
        {"-0", "0"},
        {"-0.00000000E000", "0.00000000E000"},
        {"0.00000000E000", "0.00000000E000"},
        {"1.79769313E308", "1.79769313E308"},
        {"1.8E308", nullptr},
        {"inf", nullptr},
        {"nan", nullptr},
        {"-1.00000000E000", nullptr},
        {"-1E-300", nullptr},
        {"0x10", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const Reply r = Post("UserProperty/UpdateUserPropertyData",
                             {{"generate_id", id_}, {"game_point", c.sent}, {"memory_point", "0"}});
        // A refused value leaves the column as it was, so there is nothing new to compare. After
        // 1.8E308, for example, it still holds 1.79769313E308 from the case before.
        if (!c.stored) {
            EXPECT_EQ(r.status, 400) << c.sent;
            continue;
        }
        EXPECT_EQ(r.status, 200) << c.sent;
        // The comparison is on text: the notation sent is kept and just the minus sign of a zero
        // goes, so -0.00000000E000 is stored as 0.00000000E000.
        EXPECT_EQ(Query("SELECT game_point FROM users"), c.stored) << c.sent;
    }
}

TEST_P(PropertyValuesTest, RegistrationTextsMustBePrintableUtf8) {
    // The value is a std::string because one case has a NUL in the middle. A plain C string would
    // end after the first letter and the case would test nothing.
    struct Case {
        std::string value;
        bool ok;
    } cases[] = {
        {"Japanese", true},
        {"日本語", true},
        {"Android 14 \xF0\x9F\x98\x80", true},
        {std::string("a\0b", 3), false},
        {"\xFF\xFE", false},
        {"\xC0\xAF", false},     // an overlong '/'
        {"\xED\xA0\x80", false}, // a UTF-16 surrogate
        {"\xE3\x81", false},     // cut short
        {"line\nbreak", false},
    };
    for (const char* field : {"language", "os", "model", "app_ver"}) {
        for (const auto& c : cases) {
            // The form starts out valid each time and one field is replaced, so a 400 can be put
            // down to that field.
            Fields fields{{"language", "Japanese"}, {"app_ver", "1.0.0"}, {"os", "Linux"}, {"model", "test"}};
            for (auto& [name, value] : fields) {
                if (name == field) value = c.value;
            }
            const Reply r = Post("User/Register", fields);
            EXPECT_EQ(r.status, c.ok ? 200 : 400) << field << " " << testing::PrintToString(c.value);
        }
    }
    // Four fields times three accepted values make 12 rows. The refused registrations must leave
    // none.
    EXPECT_EQ(Query("SELECT count(*) FROM users"), "12");
}

TEST_P(PropertyValuesTest, StoreRunsWithFullSynchronousCommitsByDefault) {
    if (OnPostgres()) {
        EXPECT_EQ(Query("SHOW synchronous_commit"), "on");
    } else {
        // SQLite keeps this setting per connection and not in the file, so the answer speaks for
        // the connection that Query uses.
        EXPECT_EQ(Query("PRAGMA synchronous"), "2"); // FULL
    }
}

// A full disk fails the registration with the disk's own error, once, and the next one works again.
class FullDiskTest : public ServerTest {
protected:
    void Configure(TosswayServer::EmbeddedServer::Options& o) override {
        o.errorLog = [this](const std::string& line) {
            // The log callback can run on a server thread while the test reads the list, so both
            // sides take the mutex.
            std::lock_guard lock(mutex_);
            errors_.push_back(line);
        };
    }
    std::mutex mutex_;
    std::vector<std::string> errors_;
};

TEST_P(FullDiskTest, ACreateThatRunsOutOfSpaceLogsTheRealCause) {
    Register();
    const std::string pages = Query("PRAGMA page_count");
    // Capping the database at its present page count makes any further growth fail as a full disk
    // would. Free room in existing pages can still take some rows, so the first registration need
    // not fail.
    Query("PRAGMA max_page_count = " + pages);
    long status = 200;
    // Long texts use up the remaining room quickly. The loop ends at the first answer other than
    // 200, and the limit of 200 rounds keeps it finite.
    for (int i = 0; i < 200 && status == 200; ++i) {
        status = Post("User/Register", {{"language", std::string(200, 'x')}, {"model", std::string(200, 'y')}}).status;
    }
    ASSERT_EQ(status, 500);
    {
        // The block releases the mutex before more requests are sent, because the log callback
        // needs the same mutex.
        std::lock_guard lock(mutex_);
        ASSERT_FALSE(errors_.empty());
        EXPECT_NE(errors_.back().find("full"), std::string::npos) << errors_.back();
        // SQLite may roll a transaction back by itself when the disk is full, and an explicit
        // rollback then fails with its own message. That follow-up error must not hide the real
        // one.
        EXPECT_EQ(errors_.back().find("cannot rollback"), std::string::npos) << errors_.back();
    }
    Query("PRAGMA max_page_count = 1000000");
    Register();
    // The 30 starting diamonds show that the new registration was completed, grant included.
    EXPECT_EQ(Property().diamond, 30);
}

// The body limit is sized for the largest legitimate requests: the save of every throw position at the widest
// rate text, a referrer of the longest accepted size in escaped form, and a 24 KB position list.
TEST_P(PropertyValuesTest, TheLargestLegitimateRequestsAreServed) {
    Register();
    const auto master = TosswayServer::MasterData::Load(TosswayServer::EmbeddedServer::DefaultMasterPath());
    std::string everyPosition;
    for (const auto& p : master.throwPositions) everyPosition += std::to_string(p.id) + "_1.234567e+37,";
    EXPECT_EQ(
        Post("StageObje/UpdateAllThrowPosition", {{"generate_id", id_}, {"throwPositionTblMpoStr", everyPosition}})
            .status,
        200);
    std::string wide;
    // Each entry is 17 bytes: a seven-digit id, an underscore, an eight-character rate and a
    // comma. The loop passes 24,576 bytes after 1,446 entries.
    for (int i = 0; wide.size() < 24 * 1024; ++i) wide += std::to_string(1000000 + i) + "_1.234567,";
    const Reply big =
        Post("StageObje/UpdateAllThrowPosition", {{"generate_id", id_}, {"throwPositionTblMpoStr", wide}});
    EXPECT_EQ(big.status, 200) << big.body;
    // These characters must be escaped in a form, each as three bytes, so a referrer of 2,048
    // characters takes 6,144 bytes in the body.
    const Reply referrer =
        Post("InstallReferrer/InsertInstallReferrerHistory", {{"generate_id", id_},
                                                              {"referrer", std::string(2048, '&')},
                                                              {"click_datetime", std::string(64, '=')},
                                                              {"install_begin_datetime", std::string(64, '%')}});
    EXPECT_EQ(referrer.status, 200) << referrer.body;
    const std::string tooBig = "generate_id=" + id_ + "&throwPositionTblMpoStr=" + std::string(70 * 1024, '1');
    EXPECT_EQ(PostRaw("StageObje/UpdateAllThrowPosition", tooBig).status, 413);
}

class RateLimitTest : public ServerTest {
protected:
    void Configure(TosswayServer::EmbeddedServer::Options& o) override {
        // The first value in each set is the number of requests the tests below expect to get
        // through in one burst: five registrations and ten hits.
        o.registrationLimits = {5, 1, 1000};
        o.analyticsHitLimits = {10, 1, 1000};
    }
    // A complete event hit, padded with extra parameters of at most 200 bytes each (the collector bounds each).
    std::string Hit(std::size_t padding = 0) const {
        std::string url = server_->BaseUrl() +
                          "/collect?v=1&ul=Japanese&t=event&sr=1080x1920&an=Tossway&a=448166238&tid=UA-1&"
                          "aid=com.tossway.game&cid=c&_u=.sB&av=0.1.0&_v=ma1b3&qt=2500&z=185&ec=Click&ea=";
        // Splits the padding into numbered parameters. 1600 becomes eight of 200 bytes, el0 to
        // el7, and no padding adds none.
        for (int i = 0; padding > 0; ++i) {
            const std::size_t n = std::min<std::size_t>(padding, 200);
            url += "&el" + std::to_string(i) + "=" + std::string(n, 'x');
            padding -= n;
        }
        return url;
    }
};

TEST_P(RateLimitTest, RegistrationAndHitsPastTheirBucketAnswer429) {
    int registered = 0;
    long last = 0;
    for (int i = 0; i < 20; ++i) {
        last = Post("User/Register", {{"language", "Japanese"}}).status;
        if (last == 200) ++registered;
    }
    // The exact count also needs the 20 requests to finish before the bucket lets another one
    // through.
    EXPECT_EQ(registered, 5);
    EXPECT_EQ(last, 429);
    int stored = 0;
    for (int i = 0; i < 30; ++i) stored += Send(Hit(), nullptr).status == 200 ? 1 : 0;
    EXPECT_EQ(stored, 10);
    // The hits answered with 429 must not leave a row either.
    EXPECT_EQ(Query("SELECT count(*) FROM analytics_hits"), "10");
}

TEST_P(RateLimitTest, OneHitStoresAtMostItsBound) {
    EXPECT_EQ(Send(Hit(1600), nullptr).status, 200);
    EXPECT_EQ(Send(Hit(4000), nullptr).status, 413);
    // The maximum over an empty table is NULL, which takes the ELSE branch, so the check also
    // fails if the accepted hit was not stored.
    EXPECT_EQ(Query("SELECT CASE WHEN max(length(query)) <= 2048 THEN 1 ELSE 0 END FROM analytics_hits"), "1");
}

class RegistryTest : public ServerTest {
protected:
    void Configure(TosswayServer::EmbeddedServer::Options& o) override { o.accountsInMemory = 8; }
};

// Past its capacity the registry drops the accounts used least recently; each comes back from the store intact.
TEST_P(RegistryTest, KeepsABoundedNumberOfAccountsAndReloadsTheOthers) {
    std::vector<std::string> ids;
    for (int i = 0; i < 30; ++i) {
        ids.push_back(Register());
        // Spending 10 sets each account apart from a new one. An account that was dropped and
        // rebuilt without its change would show 30 diamonds, not 20.
        Call<UP::DiamondJudgeMpo>("UserProperty/DiamondUseCheck", {{"use_diamond", "10"}});
        EXPECT_LE(server_->Accounts().Loaded(), 8u);
    }
    // Goes through the accounts in the order they were created, so it begins with those that have
    // gone unused longest and must be loaded again.
    for (const auto& id : ids) {
        id_ = id;
        EXPECT_EQ(Property().diamond, 20);
    }
    EXPECT_LE(server_->Accounts().Loaded(), 8u);
}

// Filling the disk is a fault of the one-file store; PostgreSQL reports its own.
INSTANTIATE_TEST_SUITE_P(Sqlite, FullDiskTest, ::testing::Values(StoreKind::Sqlite), StoreName);
INSTANTIATE_STORES(MemoryPointTest);
INSTANTIATE_STORES(PropertyValuesTest);
INSTANTIATE_STORES(RateLimitTest);
INSTANTIATE_STORES(RegistryTest);

} // namespace
} // namespace TosswayServerTest
