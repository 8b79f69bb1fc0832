/*
 * Moves accounts between devices with one-time transfer codes and checks what is stored after each
 * step. An account asks for a code, and another device redeems it with the player number, the code
 * and the hash of an id it chose itself; from then on the new id opens the account and the old one
 * is answered 410. Refusals are proved harmless by comparing a text snapshot of the tables before
 * and after. Most tests run with wide request limits, and the last fixture keeps the server's own
 * to see guessing cut off.
 */
#include "server/api/TransferService.h"

#include <cctype>
#include <functional>
#include <random>

#include "server/api/PlayerNumber.h"
#include "server/util/Sha256.h"
#include "tests/server/ServerTestSupport.h"

namespace TosswayServerTest {
namespace {

using TosswayServer::Sha256;
using TosswayServer::TransferService;
using Wire::User::TransferCodeMpo;
using Wire::User::TransferRedeemMpo;

// The source yields the bytes 0, 1, 2 and so on, which makes the code predictable: bytes 0 to 11
// become "0123456789AB". The counter runs on between calls, so the second code differs.
TEST(TransferCodeTest, CodesAreDrawnFromTheSourceAndReadAsThePlayerMayTypeThem) {
    unsigned char next = 0;
    const auto counting = [&](void* b, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) static_cast<unsigned char*>(b)[i] = next++;
    };
    const std::string code = TransferService::NewCode(counting);
    EXPECT_EQ(code, "0123456789AB");
    EXPECT_EQ(TransferService::Format(code), "0123-4567-89AB");
    EXPECT_NE(TransferService::NewCode(counting), code);
    for (const char* typed : {"0123-4567-89AB", "0123 4567 89ab", "O123-4567-89AB", "0I23456789AB"})
        EXPECT_EQ(TransferService::Normalise(typed), code) << typed;
    // Anything that cannot be a code turns into an empty string: here one character short, one too
    // long, a letter outside the code alphabet, and plain junk.
    for (const char* bad : {"", "0123-4567-89A", "0123-4567-89ABC", "0123-4567-89AU", "0123'; DROP TABLE users"})
        EXPECT_EQ(TransferService::Normalise(bad), "") << bad;
    EXPECT_NE(TransferService::HashOf(1, code), TransferService::HashOf(2, code)) << "bound to the account";
    EXPECT_TRUE(TransferService::SameDigest("abc", "abc"));
    EXPECT_FALSE(TransferService::SameDigest("abc", "abd"));
    // A shared prefix is not enough; digests of different length are unequal.
    EXPECT_FALSE(TransferService::SameDigest("abc", "abcd"));
}

// The helpers are public because the table of refusals calls them through a TransferServiceTest
// reference from inside a derived test class, where C++ would reject protected members.
class TransferServiceTest : public ServerTest {
public:
    using ServerTest::Advance;
    void Configure(TosswayServer::EmbeddedServer::Options& options) override {
        options.transferLimits = {1000, 1, 100000}; // the refusals here are not about the limit
    }
    TransferCodeMpo Issue(const std::string& id) {
        const Reply reply = Post("User/IssueTransferCode", {{"generate_id", id}});
        EXPECT_EQ(reply.status, 200) << reply.body;
        return Wire::Decode<TransferCodeMpo>(reply.body);
    }
    // As a device asks: it chose 'newId' for the account and sends only its hash.
    Reply Redeem(const std::string& number, const std::string& code, const std::string& newId = DeviceChosenId()) {
        // When the caller gives no newId, each call draws a fresh one, so two such calls act as
        // two different devices. Pass the same id explicitly to test a repeat.
        return Post("User/RedeemTransferCode",
                    {{"player_number", number}, {"transfer_code", code}, {"id_hash", Sha256::AccountIdHash(newId)}});
    }
    // Two 64-bit draws printed as 16 hex digits each give a 32-character id, plus one byte for the
    // terminator. The generator is static and shared by all tests in the process, so ids go on
    // changing from call to call, while the fixed seed keeps a run repeatable.
    static std::string DeviceChosenId() {
        static std::mt19937_64 draw(29);
        char text[33];
        std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(draw()),
                      static_cast<unsigned long long>(draw()));
        return text;
    }
    // The status alone tells the state of an id: 200 for a live account, 410 for one that has
    // moved away, 403 for one never known.
    Reply PropertyOf(const std::string& id) { return Post("UserProperty/GetUserPropertyData", {{"generate_id", id}}); }
    void SetPoints(const std::string& id, const std::string& points) {
        ASSERT_EQ(Post("UserProperty/UpdateUserPropertyData",
                       {{"generate_id", id}, {"game_point", points}, {"memory_point", "0"}})
                      .status,
                  200);
    }
    // What a refusal must leave as it was: every account's id, and the codes.
    std::string Snapshot() {
        // Rows are joined in user_id order so that equal tables give equal text. PostgreSQL sorts
        // inside the aggregate, while for SQLite the order comes from the subquery.
        const auto joined = [&](const std::string& expr, const std::string& table) {
            return Query(OnPostgres() ? "SELECT string_agg(" + expr + ", ',' ORDER BY user_id) FROM " + table
                                      : "SELECT group_concat(x, ',') FROM (SELECT " + expr + " AS x FROM " + table +
                                            " ORDER BY user_id)");
        };
        return joined("user_id || ':' || id_hash", "users") + "|" +
               joined("user_id || ':' || code_hash || ':' || expires_at || ':' || COALESCE(redeemed_id_hash, '')",
                      "transfer_codes") + "|" +
               Query("SELECT COUNT(*) FROM moved_ids");
    }
};

TEST_P(TransferServiceTest, ACodeMovesTheAccountOnceAndTheOldIdIsRefusedWithTheReason) {
    const std::string oldId = Register();
    // This spelling of the number is compared as text after the move, so the value must come
    // through character for character, not merely numerically equal.
    SetPoints(oldId, "1.23400000E005");
    const TransferCodeMpo issued = Issue(oldId);
    // Twelve code characters and two hyphens.
    EXPECT_EQ(issued.transfer_code->size(), 14u);
    // The reply to GetPlayerNumber has one character in front of the number, which substr(1)
    // removes before formatting.
    EXPECT_EQ(*issued.player_number,
              TosswayServer::PlayerNumber::Format(Post("User/GetPlayerNumber", {{"generate_id", oldId}}).body.substr(1)));
    EXPECT_EQ(issued.expire_datetime.ToIsoString().substr(0, 19), "2026-01-02T00:00:00");
    // The first group of four is the same with or without hyphens, so this search would find the
    // code in either form.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM transfer_codes WHERE code_hash LIKE '%" +
                    std::string(*issued.transfer_code).substr(0, 4) + "%'"),
              "0")
        << "kept only hashed";

    const std::string newId = DeviceChosenId();
    const Reply redeemed = Redeem(std::string(*issued.player_number), std::string(*issued.transfer_code), newId);
    ASSERT_EQ(redeemed.status, 200) << redeemed.body;
    const TransferRedeemMpo answer = Wire::Decode<TransferRedeemMpo>(redeemed.body);
    EXPECT_EQ(answer.player_number, issued.player_number);
    // The server is sent only the hash, and its answer must not contain the id itself.
    EXPECT_EQ(redeemed.body.find(newId), std::string::npos);
    const Reply moved = PropertyOf(newId);
    ASSERT_EQ(moved.status, 200);
    EXPECT_EQ(Wire::Decode<Wire::UserProperty::PropertyDataMpo>(moved.body).game_point, "1.23400000E005");

    for (const char* function : {"UserProperty/GetUserPropertyData", "UserProperty/UpdateUserPropertyData",
                                 "User/IssueTransferCode", "User/GetPlayerNumber"}) {
        // All functions get the same fields, so the update has its point values too and the 410 is
        // about the id, not about an incomplete form.
        const Reply old = Post(function, {{"generate_id", oldId}, {"game_point", "1"}, {"memory_point", "0"}});
        EXPECT_EQ(old.status, 410) << function;
        EXPECT_NE(old.body.find("moved to another device"), std::string::npos) << function << ": " << old.body;
    }
    EXPECT_EQ(Post("UserProperty/GetUserPropertyData", {{"generate_id", std::string(32, 'a')}}).status, 403)
        << "an id that never was an account is only unknown";

    // The device whose answer was lost asks again with the same code and id: success again, nothing changes;
    // with another id the used code is refused.
    const std::string after = Snapshot();
    const Reply repeated = Redeem(std::string(*issued.player_number), std::string(*issued.transfer_code), newId);
    EXPECT_EQ(repeated.status, 200) << repeated.body;
    EXPECT_EQ(Wire::Decode<TransferRedeemMpo>(repeated.body).player_number, issued.player_number);
    const Reply other = Redeem(std::string(*issued.player_number), std::string(*issued.transfer_code));
    EXPECT_EQ(other.status, 403) << "single use";
    EXPECT_NE(other.body.find("do not match"), std::string::npos) << other.body;
    EXPECT_EQ(Snapshot(), after);
    // One hour beyond the 24 hours a code lives.
    Advance(25 * 3600);
    EXPECT_EQ(Redeem(std::string(*issued.player_number), std::string(*issued.transfer_code), newId).status, 200)
        << "the move happened: its repeat does not expire";
    EXPECT_EQ(Snapshot(), after);

    StartServer(); // and after a restart, from the store alone
    EXPECT_EQ(PropertyOf(oldId).status, 410);
    EXPECT_EQ(PropertyOf(newId).status, 200);
}

// Each refusal answers its reason and leaves every id and code as it was; the right code still works afterwards.
TEST_P(TransferServiceTest, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        std::function<Reply(TransferServiceTest&, const TransferCodeMpo& mine, const TransferCodeMpo& other)> attempt;
        const char* reason;
    };
    // Changes just the last character, and always to a different one: a code ending in B then ends
    // in X, one ending in X ends in Y.
    const auto swapLast = [](std::string code) {
        code.back() = code.back() == 'X' ? 'Y' : 'X';
        return code;
    };
    // The first four cases expect the same reason, so the answer does not reveal whether the
    // number or the code was wrong. Only expiry is named separately.
    const Case cases[] = {
        {"a mistyped code",
         [&](TransferServiceTest& t, const TransferCodeMpo& mine, const TransferCodeMpo&) {
             return t.Redeem(std::string(*mine.player_number), swapLast(std::string(*mine.transfer_code)));
         },
         "do not match"},
        {"a code of another player",
         [](TransferServiceTest& t, const TransferCodeMpo& mine, const TransferCodeMpo& other) {
             return t.Redeem(std::string(*mine.player_number), std::string(*other.transfer_code));
         },
         "do not match"},
        {"a player number with a bad check digit",
         [](TransferServiceTest& t, const TransferCodeMpo& mine, const TransferCodeMpo&) {
             std::string number(*mine.player_number);
             // Raises the check digit by one, with 9 wrapping to 0, so it can never stay correct
             // by chance.
             number.back() = number.back() == '9' ? '0' : static_cast<char>(number.back() + 1);
             return t.Redeem(number, std::string(*mine.transfer_code));
         },
         "do not match"},
        {"a code that is not a code",
         [](TransferServiceTest& t, const TransferCodeMpo& mine, const TransferCodeMpo&) {
             return t.Redeem(std::string(*mine.player_number), "' OR 1=1 --");
         },
         "do not match"},
        {"an expired code",
         [](TransferServiceTest& t, const TransferCodeMpo& mine, const TransferCodeMpo&) {
             // Exactly 24 hours is already too late. The clock is set back afterwards because the
             // loop below redeems the same code and needs it valid again.
             t.Advance(24 * 3600);
             const Reply r = t.Redeem(std::string(*mine.player_number), std::string(*mine.transfer_code));
             t.Advance(-24 * 3600);
             return r;
         },
         "expired"},
    };
    // Every case gets two new accounts, since its last step spends the code. The snapshot is taken
    // after both codes are issued, so only the refused attempt lies between the two snapshots.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string mineId = Register();
        const std::string otherId = Register();
        const TransferCodeMpo mine = Issue(mineId);
        const TransferCodeMpo other = Issue(otherId);
        const std::string before = Snapshot();
        const Reply refused = c.attempt(*this, mine, other);
        EXPECT_EQ(refused.status, 403) << refused.body;
        EXPECT_NE(refused.body.find(c.reason), std::string::npos) << refused.body;
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(PropertyOf(mineId).status, 200) << "the account stays where it is";
        EXPECT_EQ(Redeem(std::string(*mine.player_number), std::string(*mine.transfer_code)).status, 200)
            << "the code still works";
    }
}

// An account has one code row, and issuing again overwrites it. Trying the replaced code first
// also shows that the refusal does not use up the current one.
TEST_P(TransferServiceTest, ANewCodeReplacesTheOldOne) {
    const std::string id = Register();
    const TransferCodeMpo first = Issue(id);
    const TransferCodeMpo second = Issue(id);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM transfer_codes"), "1");
    EXPECT_EQ(Redeem(std::string(*first.player_number), std::string(*first.transfer_code)).status, 403);
    EXPECT_EQ(Redeem(std::string(*second.player_number), std::string(*second.transfer_code)).status, 200);
}

// The id hash is the device's: a malformed one, or one that is already another account's, is refused before
// anything moves, and the code still works with a good one.
TEST_P(TransferServiceTest, ABadOrTakenIdHashIsRefusedAndTheCodeStillWorks) {
    const std::string id = Register();
    const std::string otherId = Register();
    const TransferCodeMpo issued = Issue(id);
    const std::string number(*issued.player_number), code(*issued.transfer_code);
    const std::string before = Snapshot();
    const std::string good = Sha256::AccountIdHash(DeviceChosenId());
    struct Case {
        std::string idHash;
        int status;
    };
    // Upper case spells the same hash value but is refused, so an id hash has one accepted
    // spelling. The cast to unsigned char is needed because toupper is undefined for negative char
    // values.
    std::string upper = good;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Malformed hashes get 400, a well-formed one that belongs to another account gets 409. The
    // quoted text is 11 characters long and replaces the first 11 of the good hash, so the length
    // is right and only the characters are wrong.
    const Case cases[] = {{"", 400},
                          {good.substr(1), 400},
                          {good + "0", 400},
                          {upper, 400},
                          {"' OR 1=1 --" + good.substr(11), 400},
                          {Sha256::AccountIdHash(otherId), 409}};
    for (const Case& c : cases) {
        const Reply r = Post("User/RedeemTransferCode",
                             {{"player_number", number}, {"transfer_code", code}, {"id_hash", c.idHash}});
        EXPECT_EQ(r.status, c.status) << c.idHash << ": " << r.body;
        EXPECT_EQ(Snapshot(), before) << c.idHash;
    }
    EXPECT_EQ(Post("User/RedeemTransferCode", {{"player_number", number}, {"transfer_code", code}}).status, 400)
        << "without one";
    // The account whose hash was offered must still open with its own id, and so must the one that
    // was to be moved.
    EXPECT_EQ(PropertyOf(otherId).status, 200);
    EXPECT_EQ(PropertyOf(id).status, 200);
    EXPECT_EQ(Redeem(number, code).status, 200);
}

// Once the account has moved on again, a repeat of the first move is no longer answered as success.
TEST_P(TransferServiceTest, ARepeatAfterTheAccountMovedOnIsRefused) {
    const std::string firstId = Register();
    const TransferCodeMpo first = Issue(firstId);
    // The player number stays with the account through both moves, so this one value serves for
    // every redemption below.
    const std::string number(*first.player_number);
    const std::string secondId = DeviceChosenId();
    ASSERT_EQ(Redeem(number, std::string(*first.transfer_code), secondId).status, 200);
    const TransferCodeMpo second = Issue(secondId);
    const std::string thirdId = DeviceChosenId();
    ASSERT_EQ(Redeem(number, std::string(*second.transfer_code), thirdId).status, 200);
    // Three repeats follow. The first code has been replaced, the second was redeemed for thirdId
    // and not secondId, and only the latest move, asked again with its own id, still succeeds.
    EXPECT_EQ(Redeem(number, std::string(*first.transfer_code), secondId).status, 403);
    EXPECT_EQ(Redeem(number, std::string(*second.transfer_code), secondId).status, 403);
    EXPECT_EQ(Redeem(number, std::string(*second.transfer_code), thirdId).status, 200);
    EXPECT_EQ(PropertyOf(secondId).status, 410);
    EXPECT_EQ(PropertyOf(thirdId).status, 200);
}

INSTANTIATE_STORES(TransferServiceTest);

// With the server's own limits: a guesser meets them long before the 60-bit code space matters.
class TransferGuessingTest : public TransferServiceTest {
public:
    // Deliberately empty: it sets aside the wide limits of the parent fixture and leaves the
    // options at their defaults.
    void Configure(TosswayServer::EmbeddedServer::Options&) override {}
};

// Replies fall into 429 from the limit and other refusals, where a guess was really checked. At
// most 10 of the 1000 may be checked, so at least 990 must be limited; a single 200 ends the test
// at once.
TEST_P(TransferGuessingTest, AThousandGuessesMeetTheLimitAndNoneSucceeds) {
    const std::string id = Register();
    const TransferCodeMpo issued = Issue(id);
    const std::string number(*issued.player_number);
    const std::string before = Snapshot();
    int limited = 0, refused = 0;
    for (int guess = 0; guess < 1000; ++guess) {
        char code[13];
        // Pads the number to 12 digits, so guess 7 is sent as 000000000007. The buffer holds these
        // and the terminator.
        std::snprintf(code, sizeof code, "%012d", guess);
        const Reply r = Redeem(number, code);
        ASSERT_NE(r.status, 200) << code;
        (r.status == 429 ? limited : refused) += 1;
    }
    EXPECT_LE(refused, 10) << "the limit's burst";
    EXPECT_GE(limited, 990);
    EXPECT_EQ(Snapshot(), before);
    // The limit is applied before the code decides the answer, so a correct code gets 429 as well.
    EXPECT_EQ(Redeem(number, std::string(*issued.transfer_code)).status, 429)
        << "past the limit even the right code waits";
    // Running into the limit on redeeming does not lock the owner out of the account.
    EXPECT_EQ(PropertyOf(id).status, 200);
}

// Tests belong to the fixture they name, so the derived fixture needs its own instantiation and
// does not run the parent's tests again.
INSTANTIATE_STORES(TransferGuessingTest);

} // namespace
} // namespace TosswayServerTest
