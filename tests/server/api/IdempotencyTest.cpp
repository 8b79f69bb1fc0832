/*
 * Checks that a call repeated with the same key changes the account once and gets the first answer
 * back. A table lists state-changing calls with the preparation each needs, and the main test
 * compares snapshots of the account before the call, after it and after the repeat. The other
 * tests cover calls without a key, the lifetime and ownership of kept answers, and repeats that
 * race each other.
 */
#include "server/api/ServerContext.h"

#include "tests/server/ServerTestSupport.h"

namespace TosswayServerTest {
namespace {

class IdempotencyTest : public ServerTest {
protected:
    // Everything a repeat could change: the account's rows and balances, its time stamps, and the rows kept
    // beside it (diamond movements, client histories, install referrers). The newest account is the one under test.
    std::string Snapshot() {
        // Sent without a key. Reading must not alter anything the snapshot covers, or two
        // snapshots around a repeat could never be equal.
        const Reply data = Post("User/GetUserData", {{"generate_id", id_}});
        EXPECT_EQ(data.status, 200);
        // The row counts cover all accounts, which is fine because only snapshots taken within one
        // case are compared. Each time stamp goes through coalesce because joining NULL to text in
        // SQL gives NULL, so one unset stamp would wipe out the whole row of stamps.
        return data.body + "|" +
               Query(
                   "SELECT (SELECT count(*) FROM diamond_history) || ',' || (SELECT count(*) FROM client_history) "
                   "|| ',' || (SELECT count(*) FROM install_referrer) || ',' || (SELECT coalesce(game_out_time, 0) "
                   "|| ',' || coalesce(use_air_flow_time, 0) || ',' || coalesce(use_boost_time, 0) || ',' || "
                   "coalesce(point_get_video_time, 0) || ',' || coalesce(diamond_get_video_time, 0) || ',' || "
                   "coalesce(ad_diamond_grant_time, 0) || ',' || coalesce(last_login_time, 0) FROM users ORDER BY user_id DESC LIMIT 1)");
    }
};

// One table row: the function under test, its fields without the account id, and the preparation.
// In the preparation, the names "memory" and "debug" are not server functions; the test handles
// them itself by granting 100 memory points or marking the account as a debug account.
struct Case {
    const char* function;
    Fields fields;
    std::vector<std::pair<const char*, Fields>> before = {}; // unkeyed calls that make the change possible
};

const Fields kHistory = {{"get_type", "0"},        {"ticket_id", "4"},        {"get_ticket_num", "3"},
                         {"rest_ticket_num", "4"}, {"use_diamond_num", "15"}, {"rest_diamond_num", "15"},
                         {"debug", "0"},           {"app_ver", "1.0.0"}};

// Every function that changes an account, each with a request that does change it.
const std::vector<Case>& StateChangingCalls() {
    // Built on the first call, which comes from a running test, so kHistory is already initialised
    // when it is copied in. A new entry must cause a change that Snapshot can see; for a history
    // call that is one more row in the count.
    static const std::vector<Case> cases = {
        {"User/Login", {{"app_ver", "1.0.0"}}},
        {"User/UpdateUserTimeData", {{"change_value", "0"}}},
        {"UserProperty/UpdateUserPropertyData", {{"game_point", "5.00000000E003"}, {"memory_point", "0"}}},
        {"UserProperty/DiamondUseCheck", {{"use_diamond", "10"}}},
        {"UserProperty/VideoTicketUpdate", {{"move_video_ticket_value", "3"}, {"use_diamond", "15"}}},
        {"UserProperty/DecoObjeInsert", {{"obje_id", "1"}, {"use_diamond", "20"}}},
        {"UserProperty/TimeTicketUpdate",
         {{"move_short_value", "-1"}, {"move_midium_value", "0"}, {"move_long_value", "0"}}},
        {"StageObje/InsertStageObjeTbl", {{"obje_id", "1"}}, {{"memory", {}}}},
        {"StageObje/InsertCupTbl",
         {{"cup_id", "2"}, {"level", "1"}},
         {{"memory", {}},
          {"StageObje/InsertStageObjeTbl", {{"obje_id", "1"}}},
          {"StageObje/InsertStageObjeTbl", {{"obje_id", "2"}}},
          {"StageObje/InsertStageObjeTbl", {{"obje_id", "3"}}},
          {"StageObje/InsertStageObjeTbl", {{"obje_id", "4"}}},
          {"StageObje/InsertStageObjeTbl", {{"obje_id", "5"}}},
          {"StageObje/InsertStageObjeTbl", {{"obje_id", "6"}}}}},
        {"StageObje/UpdateCupTbl", {{"cupTblMpoStr", "1_12"}}},
        {"StageObje/InsertThrowPosition", {{"id", "1"}, {"best_rate", "2.5"}}},
        {"StageObje/UpdateThrowPosition", {{"id", "1"}, {"best_rate", "3"}}},
        {"StageObje/UpdateAllThrowPosition", {{"throwPositionTblMpoStr", "1_4,2_0,"}}},
        {"StageObje/DebugAllCupThrowPositionRelease", {}, {{"debug", {}}}},
        {"StageObje/InsertDecoObjeTbl", {{"obje_id", "2"}}},
        {"Ball/InsertBallTbl", {{"ball_id", "2"}}},
        {"Skill/UpdateSkillTbl", {{"skill_id", "1"}}},
        {"Mission/InsertClearMission", {{"mission_id", "1"}}},
        {"Shop/AdDiamondGet", {{"code", "2"}}},
        {"History/GetVideoSkipTicket", kHistory},
        {"History/UseVideoSkipTicket",
         {{"use_type", "0"}, {"use_ticket_num", "1"}, {"rest_ticket_num", "0"}, {"debug", "0"}, {"app_ver", "1"}}},
        {"History/UseTimeTicket",
         {{"use_type", "1"},
          {"ticket_id", "1"},
          {"get_second_time", "1800"},
          {"rest_ticket_num", "0"},
          {"use_diamond_num", "0"},
          {"rest_diamond_num", "30"},
          {"debug", "0"},
          {"app_ver", "1"}}},
        {"History/UseVideo", {{"type_id", "3"}, {"type_name", "x"}, {"get_value", "10"}, {"debug", "0"}}},
        {"History/HstDiamond",
         {{"type_id", "1"},
          {"type_name", "x"},
          {"before_value", "0"},
          {"add_value", "10"},
          {"after_value", "10"},
          {"app_ver", "1"},
          {"debug", "0"}}},
        {"History/TutorialClear", {{"clearValue", "1,0,0,0,0,0"}, {"app_ver", "1"}}},
        {"InstallReferrer/InsertInstallReferrerHistory",
         {{"referrer", "utm_source=x"}, {"click_datetime", "1"}, {"install_begin_datetime", "2"}}},
    };
    return cases;
}

// The answer of the first try is lost; the client sends the same call again with the same key, a minute later.
TEST_P(IdempotencyTest, EveryStateChangingFunctionRepeatedWithItsKeyIsAppliedOnceAndAnswersAlike) {
    int n = 0;
    for (const auto& c : StateChangingCalls()) {
        SCOPED_TRACE(c.function);
        // A fresh account for every case, so no change carries over and the snapshot, which reads
        // the newest account, follows the one under test.
        Register();
        for (const auto& [function, fields] : c.before) {
            // Wrapped in std::string because comparing two char pointers would compare addresses,
            // not text.
            if (std::string(function) == "memory") {
                SetMemoryPoints(100);
            } else if (std::string(function) == "debug") {
                server_->SetDebugAccount(id_, true);
            } else {
                // Asserted because a failed preparation would make the case itself meaningless.
                ASSERT_EQ(Post(function,
                               [&] {
                                   Fields f = fields;
                                   // Table entries cannot hold the id, as the account is
                                   // registered only when the case runs.
                                   f.insert(f.begin(), {"generate_id", id_});
                                   return f;
                               }())
                              .status,
                          200);
            }
        }
        // Taken after the preparation, so any difference seen later comes from the keyed call
        // alone.
        const std::string unchanged = Snapshot();
        // A new key for each case, "retry-1", "retry-2" and so on.
        const std::string key = "retry-" + std::to_string(++n);
        const Reply first = PostKeyed(c.function, c.fields, key);
        ASSERT_EQ(first.status, 200) << first.body;
        const std::string applied = Snapshot();
        EXPECT_NE(applied, unchanged) << "the case must change the account";
        // Moves the clock so that a repeat which wrongly ran again would also leave a later time
        // stamp and show up in the snapshot.
        Advance(60);
        const Reply repeat = PostKeyed(c.function, c.fields, key);
        EXPECT_EQ(repeat.status, 200);
        // The body must be the kept one: running a spend again would answer with a lower balance.
        EXPECT_EQ(repeat.body, first.body);
        EXPECT_EQ(Snapshot(), applied);
    }
}

TEST_P(IdempotencyTest, WithoutAKeyARepeatIsAppliedAgainAsBefore) {
    Register();
    // Spends 10 diamonds without a key, so each call counts as new.
    auto spend = [&] {
        return Call<Wire::UserProperty::DiamondJudgeMpo>("UserProperty/DiamondUseCheck", {{"use_diamond", "10"}});
    };
    // A new account starts with 30 diamonds, so two plain calls leave 20 and then 10, and the call
    // keyed "a" takes the last 10.
    EXPECT_EQ(spend().diamond, 20);
    EXPECT_EQ(spend().diamond, 10);
    // Different keys are different calls.
    EXPECT_EQ(Wire::Decode<Wire::UserProperty::DiamondJudgeMpo>(
                  PostKeyed("UserProperty/DiamondUseCheck", {{"use_diamond", "10"}}, "a").body)
                  .diamond,
              0);
    const Reply other = PostKeyed("UserProperty/DiamondUseCheck", {{"use_diamond", "10"}}, "b");
    // Key "b" is a new call and finds nothing left to spend. That refusal is reported by the
    // success field in the body, not by an error status.
    EXPECT_EQ(Wire::Decode<Wire::UserProperty::DiamondJudgeMpo>(other.body).success, 0);
}

// The kept answer is durable like the change it answers, lasts a day, belongs to one account and one request.
TEST_P(IdempotencyTest, KeptAnswersSurviveARestartExpireAfterADayAndBelongToOneRequest) {
    Register();
    const std::string first = PostKeyed("UserProperty/DiamondUseCheck", {{"use_diamond", "10"}}, "k").body;
    // Starts the server anew, so the answer to the next call has to come from what was stored.
    StartServer();
    EXPECT_EQ(PostKeyed("UserProperty/DiamondUseCheck", {{"use_diamond", "10"}}, "k").body, first);
    // 30 less a single 10, so the repeat after the restart spent nothing.
    EXPECT_EQ(Property().diamond, 20);

    // The same key with another amount is neither run nor given the kept answer; it is refused
    // with 422.
    const Reply misuse = PostKeyed("UserProperty/DiamondUseCheck", {{"use_diamond", "30"}}, "k");
    EXPECT_EQ(misuse.status, 422) << misuse.body;
    // The key is bound to the function as well as to its fields.
    EXPECT_EQ(PostKeyed("Skill/UpdateSkillTbl", {{"skill_id", "1"}}, "k").status, 422);
    // Malformed keys get 400 rather than 422: one too long, one with a space, and one outside
    // ASCII.
    for (const std::string& bad : {std::string(129, 'k'), std::string("a b"), std::string("\xC3\xA9")}) {
        EXPECT_EQ(PostKeyed("UserProperty/DiamondUseCheck", {{"use_diamond", "10"}}, bad).status, 400) << bad;
    }
    // None of the refused calls spent anything.
    EXPECT_EQ(Property().diamond, 20);

    // Another account's key of the same text is its own.
    const std::string firstAccount = id_;
    // Registering replaces the current account id, which is why the first one was saved.
    Register();
    EXPECT_EQ(Wire::Decode<Wire::UserProperty::DiamondJudgeMpo>(
                  PostKeyed("UserProperty/DiamondUseCheck", {{"use_diamond", "10"}}, "k").body)
                  .diamond,
              20);
    id_ = firstAccount;

    // One second beyond a full day, so the kept answer has expired.
    Advance(24 * 3600 + 1);
    // The call runs again and takes the balance from 20 to 10; a kept answer would still have said
    // 20.
    EXPECT_EQ(Wire::Decode<Wire::UserProperty::DiamondJudgeMpo>(
                  PostKeyed("UserProperty/DiamondUseCheck", {{"use_diamond", "10"}}, "k").body)
                  .diamond,
              10)
        << "a day later the key is new again";
}

// Repeats racing the first try on other connections still apply it once, whatever batch each lands in.
TEST_P(IdempotencyTest, ConcurrentRepeatsOfOneKeyApplyOnce) {
    Register();
    std::vector<std::thread> threads;
    // Sized before the threads start, so each writes its own element and the vector never
    // reallocates under them.
    std::vector<std::string> answers(16);
    for (std::size_t i = 0; i < answers.size(); ++i) {
        // The index is copied, because the loop variable moves on while the thread runs.
        threads.emplace_back([&, i] {
            answers[i] = PostKeyed("UserProperty/VideoTicketUpdate",
                                   {{"move_video_ticket_value", "3"}, {"use_diamond", "15"}}, "burst")
                             .body;
        });
    }
    // All threads must have finished before their answers are read.
    for (auto& t : threads) t.join();
    for (const auto& a : answers) EXPECT_EQ(a, answers.front());
    // 30 less 15 once. A second application would have left 0 diamonds and three more tickets.
    EXPECT_EQ(Property().diamond, 15);
    EXPECT_EQ(Property().video_skip_ticket, 4);
}

// TEST_P tests run only through an instantiation, so the fixture needs this line for its tests to
// run at all.
INSTANTIATE_STORES(IdempotencyTest);

} // namespace
} // namespace TosswayServerTest
