/*
 * Tests the eleven-digit player number from two sides. The first test turns account ids into
 * numbers and back without a server, then feeds in damaged and malformed text. The second lets a
 * running server name the number for a registered account, shuts that server down, and searches
 * its database file with the operator lookup, which must find the account by number without
 * printing the account id or its hash.
 */
#include "server/api/PlayerNumber.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/server/ServerTestSupport.h"

namespace {

using TosswayServer::PlayerNumber;

TEST(PlayerNumberTest, NumbersAreElevenDigitsThatGoBackToTheirAccountAndCatchATypo) {
    std::set<std::string> seen;
    for (std::int64_t id : {1LL, 2LL, 3LL, 10LL, 999LL, 123456789LL, 9'999'999'999LL}) {
        const std::string n = PlayerNumber::FromUserId(id);
        ASSERT_EQ(n.size(), 11u);
        EXPECT_TRUE(seen.insert(n).second) << "distinct";
        EXPECT_EQ(PlayerNumber::ToUserId(n), id);
        EXPECT_EQ(PlayerNumber::ToUserId(PlayerNumber::Format(n)), id) << "as shown, with spaces";
        std::string typo = n;
        // Raising the digit by one, with 9 wrapping to 0, keeps the text at eleven digits. The
        // refusal therefore has to come from the number's own check and not from its length.
        typo[3] = typo[3] == '9' ? '0' : static_cast<char>(typo[3] + 1);
        EXPECT_EQ(PlayerNumber::ToUserId(typo), std::nullopt) << "one digit wrong";
    }
    // Only the first nine digits are compared, so two numbers that differ just in their last two
    // digits would fail here.
    EXPECT_NE(PlayerNumber::FromUserId(1).substr(0, 9), PlayerNumber::FromUserId(2).substr(0, 9))
        << "neighbouring accounts do not get neighbouring numbers";
    for (const char* bad : {"", "123", "1234567890123", "abcd efgh ijk", "2189 3726 18x", "1; DROP TABLE users"})
        EXPECT_EQ(PlayerNumber::ToUserId(bad), std::nullopt) << bad;
}

class PlayerNumberServerTest : public TosswayServerTest::ServerTest {};

TEST_P(PlayerNumberServerTest, TheServerNamesTheNumberAndFindPlayerAnswersPublicFactsNeverTheSecret) {
    const std::string generateId = Register();
    const TosswayServerTest::Reply answer = Post("User/GetPlayerNumber", {{"generate_id", generateId}});
    ASSERT_EQ(answer.status, 200);
    // One header byte and eleven digits. A short MessagePack text has the header 0xa0 plus its
    // length, here 0xa0 + 11 = 0xab.
    ASSERT_EQ(answer.body.size(), 12u);
    EXPECT_EQ(static_cast<unsigned char>(answer.body[0]), 0xab) << "an 11-byte MessagePack text";
    const std::string number = answer.body.substr(1);
    EXPECT_EQ(PlayerNumber::ToUserId(number), std::stoll(Query("SELECT MAX(user_id) FROM users")));
    EXPECT_EQ(Post("User/GetPlayerNumber", {{"generate_id", std::string(32, 'a')}}).status, 403);

    const std::string hash = Query("SELECT id_hash FROM users");
    server_.reset(); // a running server holds its database for itself
    const std::string db = (folder_ / "server.sqlite3").string();
    std::ostringstream out, err;
    EXPECT_EQ(PlayerNumber::FindPlayer(db, PlayerNumber::Format(number), out, err), 0) << err.str();
    EXPECT_NE(out.str().find("\"playerNumber\":\"" + PlayerNumber::Format(number) + "\""), std::string::npos);
    EXPECT_NE(out.str().find("\"language\":\"Japanese\""), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"registered\":\"2026-01-01T00:00:00Z\""), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find(generateId), std::string::npos) << "never the account id";
    EXPECT_EQ(out.str().find(hash), std::string::npos) << "nor its hash";

    // Only one account exists, so the next id gives a well-formed number that belongs to nobody.
    // That search returns 1 and prints nothing, while a malformed number or a missing database
    // file returns 2.
    const std::string other = PlayerNumber::FromUserId(*PlayerNumber::ToUserId(number) + 1);
    std::ostringstream none, noneErr;
    EXPECT_EQ(PlayerNumber::FindPlayer(db, other, none, noneErr), 1);
    EXPECT_TRUE(none.str().empty());
    EXPECT_EQ(PlayerNumber::FindPlayer(db, "12345", none, noneErr), 2);
    EXPECT_EQ(PlayerNumber::FindPlayer((folder_ / "missing.sqlite3").string(), number, none, noneErr), 2);
}

// The operator tool reads a server's SQLite file.
INSTANTIATE_TEST_SUITE_P(Sqlite, PlayerNumberServerTest, ::testing::Values(TosswayServerTest::StoreKind::Sqlite),
                         TosswayServerTest::StoreName);

} // namespace
