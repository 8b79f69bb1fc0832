/*
 * Runs the account calls of the User API through a running server and checks both the decoded
 * answers and, through Query, the rows behind them. Nearly every test starts with Register, since
 * the later calls act for the account it made. Call is used where a decoded success is expected,
 * Post where the status itself is under test, and Post is then given generate_id explicitly. Time
 * is read from clockSeconds_ and moved only by Advance, so stamps can be compared for equality.
 */
#include "server/api/UserService.h"

#include "tests/server/ServerTestSupport.h"

namespace TosswayServerTest {
namespace {

using UserServiceTest = ServerTest;

TEST_P(UserServiceTest, RegisterIssuesARandomIdAndKeepsOnlyItsHash) {
    const std::string first = Register();
    const std::string second = Register();
    EXPECT_EQ(first.size(), 32u);
    // 32 lower-case hex digits carry 128 bits.
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(first, second);
    EXPECT_EQ(Query("SELECT count(*) FROM users"), "2");
    // Looking up the plain id in the hash column must find nothing, and the stored value is 64
    // characters long, so the 32-character id cannot be sitting there unhashed.
    EXPECT_EQ(Query("SELECT count(*) FROM users WHERE id_hash = '" + first + "'"), "0");
    EXPECT_EQ(Query("SELECT length(id_hash) FROM users LIMIT 1"), "64");
}

TEST_P(UserServiceTest, NewAccountStartsWithTheMastersStartingSet) {
    Register();
    const auto data = Call<Wire::User::UserDataMpo>("User/GetUserData");
    ASSERT_TRUE(data.propertyData);
    // Game points travel as text with eight decimals and a three-digit exponent, so the comparison
    // is on the exact text and not on a number.
    EXPECT_EQ(data.propertyData->game_point, "1.00000000E000");
    EXPECT_EQ(data.propertyData->diamond, 30);
    const auto cups = Rows(data.cupTblMpoList);
    ASSERT_EQ(cups.size(), 1u);
    EXPECT_EQ(cups[0].cup_id, 1);
    EXPECT_EQ(cups[0].level, 1);
    EXPECT_EQ(Rows(data.ballTblList).size(), 1u);
    EXPECT_EQ(Rows(data.skillTblMpoList).size(), 2u);
    // ASSERT rather than EXPECT, because the next line indexes element 0 and must not run on an
    // empty list.
    ASSERT_EQ(Rows(data.throwPositionTblMpoList).size(), 1u);
    EXPECT_EQ(Rows(data.throwPositionTblMpoList)[0].best_rate, "1");
    EXPECT_TRUE(data.missionTblMpoList.has_value()); // an empty list, not an absent one
    EXPECT_TRUE(Rows(data.missionTblMpoList).empty());
}

TEST_P(UserServiceTest, UnknownOrMissingIdIsRefused) {
    Register();
    // A well-formed id nobody owns, a malformed one and an empty one all get the same 403. Leaving
    // the field out is a different error, 400, and an unknown function is 404 even with a valid
    // id.
    for (const std::string id : {"0123456789abcdef0123456789abcdef", "not-an-id", ""}) {
        EXPECT_EQ(Post("User/GetUserData", {{"generate_id", id}}).status, 403) << id;
    }
    EXPECT_EQ(Post("User/GetUserData", {}).status, 400);
    EXPECT_EQ(Post("User/NoSuchFunction", {{"generate_id", id_}}).status, 404);
}

TEST_P(UserServiceTest, TimeStampsComeFromTheServersClock) {
    Register();
    auto times = Call<Wire::User::UserTimeDataMpo>("User/GetUserTimeData");
    EXPECT_EQ(times.now_datetime.UnixSeconds(), clockSeconds_.load());
    EXPECT_EQ(times.insert_datetime.UnixSeconds(), clockSeconds_.load());
    EXPECT_TRUE(times.use_boost_datetime.IsZero());
    // Moves the clock away from the registration time, so a stamp set later cannot be confused
    // with one set by Register.
    Advance(3600);
    // Each change_value sets exactly its own stamp.
    using T = Wire::User::UserTimeDataMpo;
    // The position in this array is the change_value that sets the stamp, so the order must match
    // the server's numbering: 0 sets game_out_datetime, 4 sets diamond_get_video_datetime.
    const Wire::Instant T::*stamps[] = {&T::game_out_datetime, &T::use_air_flow_datetime, &T::use_boost_datetime,
                                        &T::point_get_video_datetime, &T::diamond_get_video_datetime};
    for (int which = 0; which < 5; ++which) {
        Advance(10);
        times = Call<T>("User/UpdateUserTimeData", {{"change_value", std::to_string(which)}});
        EXPECT_EQ((times.*stamps[which]).UnixSeconds(), clockSeconds_.load()) << which;
        EXPECT_EQ(times.now_datetime.UnixSeconds(), clockSeconds_.load());
        // Only the later stamps can still be zero, as the earlier rounds have set theirs. In round
        // 1, for example, stamps 2, 3 and 4 are checked.
        for (int other = which + 1; other < 5; ++other)
            EXPECT_TRUE((times.*stamps[other]).IsZero()) << which << " " << other;
    }
    for (const char* bad : {"5", "-1", "x", ""}) {
        EXPECT_EQ(Post("User/UpdateUserTimeData", {{"generate_id", id_}, {"change_value", bad}}).status, 400) << bad;
    }
}

TEST_P(UserServiceTest, LoginAnswersAndRecordsTheVisit) {
    Register();
    EXPECT_EQ(Post("User/Login", {{"generate_id", id_}, {"app_ver", "1.0.0"}}).status, 200);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM users WHERE last_login_time IS NOT NULL"), "1");
}

TEST_P(UserServiceTest, RestartKeepsAccountsAndBalances) {
    Register();
    SetMemoryPoints(7);
    Call<Wire::UserProperty::PropertyDataMpo>("UserProperty/UpdateUserPropertyData",
                                              {{"game_point", "1.23456000E005"}, {"memory_point", "7"}});
    // The account starts with 30 diamonds, so using 10 leaves the 20 expected after the restart.
    Call<Wire::UserProperty::DiamondJudgeMpo>("UserProperty/DiamondUseCheck", {{"use_diamond", "10"}});
    Call<Wire::Ball::BallTblListMpo>("Ball/InsertBallTbl", {{"ball_id", "2"}});
    // Starts the server anew in the middle of the test; what is read from here on has to come from
    // the store and not from the memory of the earlier run.
    StartServer();
    const auto data = Call<Wire::User::UserDataMpo>("User/GetUserData");
    EXPECT_EQ(data.propertyData->game_point, "1.23456000E005");
    EXPECT_EQ(data.propertyData->memory_point, 7);
    EXPECT_EQ(data.propertyData->diamond, 20);
    EXPECT_EQ(Rows(data.ballTblList).size(), 2u);
}

// A device whose store was lost registers again against the same database: a new account, never an error.
TEST_P(UserServiceTest, IdsNeverRepeatAcrossRunsOnOneDatabase) {
    // Each registration is the first of its own server run. An id generator that began from the
    // same state at every start would give the same id twice here.
    StartServer();
    const std::string first = Register();
    StartServer();
    const std::string second = Register();
    EXPECT_NE(second, first);
    EXPECT_EQ(second.size(), 32u);
}

} // namespace
INSTANTIATE_STORES(UserServiceTest);

} // namespace TosswayServerTest
