/*
 * Covers spending and holding diamonds, tickets, decorations and points, first one request at a
 * time and then with many threads on one account. Each test begins with a newly registered
 * account, and the amounts expected later follow from its starting grant. A well-formed request
 * that the rules do not allow gets status 200 with success 0 and the current balances, whereas a
 * malformed value gets 400. The parallel tests check totals that hold for any order of arrival and
 * compare them with the rows in the store.
 */
#include "server/api/UserPropertyService.h"

#include <thread>

#include "tests/server/ServerTestSupport.h"

namespace TosswayServerTest {
namespace {

namespace UP = Wire::UserProperty;

class UserPropertyServiceTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        Register(); // starts with 30 diamonds, 1 video-skip ticket, 1 short time ticket
    }
    UP::DiamondJudgeMpo Spend(int amount) {
        return Call<UP::DiamondJudgeMpo>("UserProperty/DiamondUseCheck", {{"use_diamond", std::to_string(amount)}});
    }
};

TEST_P(UserPropertyServiceTest, DiamondUseCheckSpendsOnlyCoveredTicketPrices) {
    auto judge = Spend(10); // the short time ticket's price
    EXPECT_EQ(judge.success, 1);
    EXPECT_EQ(judge.diamond, 20);
    judge = Spend(11); // no offer costs 11
    EXPECT_EQ(judge.success, 0);
    EXPECT_EQ(judge.diamond, 20);
    judge = Spend(30); // the medium ticket, not covered
    EXPECT_EQ(judge.success, 0);
    EXPECT_EQ(judge.diamond, 20);
    // A negative amount is a malformed request and gets 400, unlike the well-formed amounts above
    // that were merely refused.
    EXPECT_EQ(Post("UserProperty/DiamondUseCheck", {{"generate_id", id_}, {"use_diamond", "-5"}}).status, 400);
    EXPECT_EQ(Property().diamond, 20);
    // The starting grant and the one spending, each with its balance before and after.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM diamond_history"), "2");
    // Joins the two values into one text, so a single query checks both ends of a move. Each move
    // must start where the previous one ended: 0 to 30, then 30 to 20.
    EXPECT_EQ(Query("SELECT before_value || '>' || after_value FROM diamond_history ORDER BY id LIMIT 1"), "0>30");
    EXPECT_EQ(Query("SELECT before_value || '>' || after_value FROM diamond_history ORDER BY id LIMIT 1 OFFSET 1"),
              "30>20");
}

TEST_P(UserPropertyServiceTest, UpdateUserPropertyDataStoresValidValuesAndRefusesTheRest) {
    const auto p = Call<UP::PropertyDataMpo>("UserProperty/UpdateUserPropertyData",
                                             {{"game_point", "1.23456000E005"}, {"memory_point", "12"}});
    EXPECT_EQ(p.game_point, "1.23456000E005");
    EXPECT_EQ(p.memory_point, 0) << "the server's balance, not the upload's";
    // Each form has exactly one fault, a missing field included. 1e999 is too large for a double,
    // and 2147483648 is one more than a signed 32-bit number can hold.
    const Fields bad[] = {
        {{"game_point", "abc"}, {"memory_point", "1"}},
        {{"game_point", "-1"}, {"memory_point", "1"}},
        {{"game_point", "1e999"}, {"memory_point", "1"}},
        {{"game_point", "1"}, {"memory_point", "-1"}},
        {{"game_point", "1"}, {"memory_point", "2147483648"}},
        {{"memory_point", "1"}},
        {{"game_point", "1"}},
    };
    // Takes a copy of each form because the account id is inserted at its front.
    for (auto fields : bad) {
        fields.insert(fields.begin(), {"generate_id", id_});
        const Reply reply = Post("UserProperty/UpdateUserPropertyData", fields);
        EXPECT_EQ(reply.status, 400) << EncodeForm(fields);
        EXPECT_FALSE(reply.body.empty());
    }
    // Compares the whole property with the one stored first. Had a refused form been applied in
    // part, the valid game_point of 1 sent with a bad memory_point would show here.
    EXPECT_EQ(Property(), p);
}

TEST_P(UserPropertyServiceTest, MemoryPointCheckComparesWithTheBalance) {
    SetMemoryPoints(5);
    // A cost equal to the balance is still covered, and one point more is not.
    EXPECT_EQ(Call<UP::PointJudgeMpo>("UserProperty/MemoryPointCheck", {{"cost_memory_point", "5"}}).isPointUseable, 1);
    EXPECT_EQ(Call<UP::PointJudgeMpo>("UserProperty/MemoryPointCheck", {{"cost_memory_point", "6"}}).isPointUseable, 0);
}

TEST_P(UserPropertyServiceTest, VideoTicketUpdateBuysOffersAndUsesHeldTickets) {
    // A positive move buys tickets: 1 + 3 = 4 held, and 30 - 15 = 15 diamonds left.
    auto t = Call<UP::VideoSkipTicketMpo>("UserProperty/VideoTicketUpdate",
                                          {{"move_video_ticket_value", "3"}, {"use_diamond", "15"}});
    EXPECT_EQ(t.success, 1);
    EXPECT_EQ(t.video_skip_ticket, 4);
    EXPECT_EQ(t.diamond, 15);
    struct Case {
        const char* move;
        const char* use;
    } refused[] = {{"4", "100"}, // no offer of 4 tickets
                   {"3", "1"},   // the client was shown a lower price than the server's
                   {"10", "40"}, // not covered
                   {"-5", "0"},  // more than held
                   {"-1", "3"},  // using tickets pays nothing
                   {"0", "0"}};
    // The balances are checked after each refusal, so a case that changed something is named by
    // its own message and does not spoil the next one unnoticed.
    for (const auto& c : refused) {
        t = Call<UP::VideoSkipTicketMpo>("UserProperty/VideoTicketUpdate",
                                         {{"move_video_ticket_value", c.move}, {"use_diamond", c.use}});
        EXPECT_EQ(t.success, 0) << c.move << " " << c.use;
        EXPECT_EQ(t.video_skip_ticket, 4);
        EXPECT_EQ(t.diamond, 15);
    }
    // A negative move uses held tickets and must come with a price of 0. The same move was refused
    // above because it offered 3 diamonds.
    t = Call<UP::VideoSkipTicketMpo>("UserProperty/VideoTicketUpdate",
                                     {{"move_video_ticket_value", "-1"}, {"use_diamond", "0"}});
    EXPECT_EQ(t.success, 1);
    EXPECT_EQ(t.video_skip_ticket, 3);
}

TEST_P(UserPropertyServiceTest, DecoObjeInsertChargesTheMasterPriceOnce) {
    // The price is 20, which leaves 10 of the 30 starting diamonds.
    auto d = Call<UP::DecorationObjeMpo>("UserProperty/DecoObjeInsert", {{"obje_id", "1"}, {"use_diamond", "20"}});
    EXPECT_EQ(d.success, 1);
    EXPECT_EQ(d.diamond, 10);
    ASSERT_EQ(Rows(d.obje_list).size(), 1u);
    struct Case {
        const char* id;
        const char* use;
    } refused[] = {{"1", "20"},  // already owned
                   {"99", "0"},  // no such decoration
                   {"2", "10"},  // price shown lower than the server's
                   {"7", "40"}}; // a room the player has not reached
    // A refused purchase must leave both the diamonds and the list of owned decorations as they
    // were.
    for (const auto& c : refused) {
        d = Call<UP::DecorationObjeMpo>("UserProperty/DecoObjeInsert", {{"obje_id", c.id}, {"use_diamond", c.use}});
        EXPECT_EQ(d.success, 0) << c.id;
        EXPECT_EQ(d.diamond, 10);
        EXPECT_EQ(Rows(d.obje_list).size(), 1u);
    }
}

TEST_P(UserPropertyServiceTest, TimeTicketUpdateUsesHeldTicketsOnly) {
    // A negative move uses up tickets, here the single short one the account starts with.
    auto t =
        Call<UP::TimeTicketMpo>("UserProperty/TimeTicketUpdate",
                                {{"move_short_value", "-1"}, {"move_midium_value", "0"}, {"move_long_value", "0"}});
    EXPECT_EQ(t.success, 1);
    EXPECT_EQ(t.time_ticket_short, 0);
    // In turn: a short ticket that is no longer held, a gain of five tickets that an ordinary
    // account may not give itself, and a request that moves nothing.
    for (const Fields& f : {Fields{{"move_short_value", "-1"}, {"move_midium_value", "0"}, {"move_long_value", "0"}},
                            Fields{{"move_short_value", "0"}, {"move_midium_value", "5"}, {"move_long_value", "0"}},
                            Fields{{"move_short_value", "0"}, {"move_midium_value", "0"}, {"move_long_value", "0"}}}) {
        t = Call<UP::TimeTicketMpo>("UserProperty/TimeTicketUpdate", f);
        EXPECT_EQ(t.success, 0) << EncodeForm(f);
        EXPECT_EQ(t.time_ticket_short + t.time_ticket_midium + t.time_ticket_long, 0);
    }
    // The debug flag lifts the ban on gains, so a positive move of the kind just refused now
    // succeeds.
    server_->SetDebugAccount(id_, true);
    t = Call<UP::TimeTicketMpo>("UserProperty/TimeTicketUpdate",
                                {{"move_short_value", "0"}, {"move_midium_value", "2"}, {"move_long_value", "0"}});
    EXPECT_EQ(t.success, 1);
    EXPECT_EQ(t.time_ticket_midium, 2);
}

// Requests of one account run one at a time: parallel spendings never overspend, parallel purchases of
// one item grant it once.
TEST_P(UserPropertyServiceTest, ParallelSpendingsAreSerialised) {
    std::atomic<int> succeeded{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 100; ++i) {
        threads.emplace_back([&] {
            // Send gets a pointer to the form, so each thread keeps its own copy alive until the
            // answer is there.
            const auto body = EncodeForm({{"generate_id", id_}, {"use_diamond", "10"}});
            const Reply r = Send(server_->BaseUrl() + "/Android/UserProperty/DiamondUseCheck", &body);
            if (r.status == 200 && Wire::Decode<UP::DiamondJudgeMpo>(r.body).success == 1) ++succeeded;
        });
    }
    for (auto& t : threads) t.join();
    // 30 diamonds cover three spendings of 10, whichever threads come first. The other 97 must be
    // refused.
    EXPECT_EQ(succeeded.load(), 3);
    EXPECT_EQ(Property().diamond, 0);

    Advance(0);
    Call<UP::PropertyDataMpo>("Shop/AdDiamondGet", {{"code", "2"}}); // +10
    // The joined threads are cleared and the counter is set back, so the second round counts from
    // zero.
    threads.clear();
    succeeded = 0;
    for (int i = 0; i < 100; ++i) {
        threads.emplace_back([&] {
            // The account holds 10 diamonds and the decoration costs 20, so each try should be
            // refused. The answer is not looked at here; the balance at the end shows whether one
            // went through.
            const auto body = EncodeForm({{"generate_id", id_}, {"obje_id", "2"}, {"use_diamond", "20"}});
            Send(server_->BaseUrl() + "/Android/UserProperty/DecoObjeInsert", &body);
            const auto body2 = EncodeForm({{"generate_id", id_}, {"ball_id", "2"}});
            const Reply r = Send(server_->BaseUrl() + "/Android/Ball/InsertBallTbl", &body2);
            // A request for a ball already owned is also answered with 200, so all 100 count as
            // successes although one row is stored.
            if (r.status == 200) ++succeeded;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(succeeded.load(), 100);
    EXPECT_EQ(Query("SELECT count(*) FROM user_balls WHERE ball_id = 2"), "1");
    // The ball the account started with and ball 2.
    EXPECT_EQ(Rows(Call<Wire::Ball::BallTblListMpo>("Ball/GetBallTbl").ballTblDataList).size(), 2u);
    EXPECT_EQ(Property().diamond, 10); // decoration 2 costs 20: never bought
}

// A burst of one player's requests runs one after another in arrival order and shares commits: bad forms and
// refused spendings in the burst answer alone, every accepted change is durable, and the diamond history still
// matches the balance move by move.
TEST_P(UserPropertyServiceTest, ABurstOfOnePlayersRequestsSharesCommitsButNotFailures) {
    std::atomic<int> accepted{0}, refused{0}, bad{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 60; ++i) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run. The rest is captured by reference and outlives them, since they are joined below.
        threads.emplace_back([&, i] {
            Fields fields{{"generate_id", id_}};
            std::string path = "/Android/UserProperty/UpdateUserPropertyData";
            // The remainder by 3 splits the 60 requests into three groups of 20: malformed
            // updates, spendings of 10 diamonds, and valid updates.
            if (i % 3 == 0) {
                fields.push_back({"game_point", "not a number"});
                fields.push_back({"memory_point", "1"});
            } else if (i % 3 == 1) {
                path = "/Android/UserProperty/DiamondUseCheck";
                fields.push_back({"use_diamond", "10"});
            } else {
                fields.push_back({"game_point", std::to_string(i) + ".00000000E000"});
                fields.push_back({"memory_point", std::to_string(i)});
            }
            const auto body = EncodeForm(fields);
            const Reply r = Send(server_->BaseUrl() + path, &body);
            // An answer with any other status is counted nowhere, so it shows up as a total that
            // is too low.
            if (r.status == 400)
                ++bad;
            else if (r.status == 200 && i % 3 == 1)
                (Wire::Decode<UP::DiamondJudgeMpo>(r.body).success == 1 ? accepted : refused)++;
            else if (r.status == 200)
                ++accepted;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(bad.load(), 20);
    EXPECT_EQ(accepted.load(), 20 + 3); // every update, and the three spendings 30 diamonds cover
    // Of the 20 spendings three are covered, which leaves 17 refused with status 200.
    EXPECT_EQ(refused.load(), 17);
    const auto before = Property();
    EXPECT_EQ(before.diamond, 0);
    // The filter on the reason leaves out the starting grant, so one row per accepted spending
    // remains.
    EXPECT_EQ(Query("SELECT count(*) FROM diamond_history WHERE reason = 'DiamondUseCheck'"), "3");
    StartServer(); // what was answered was committed
    const auto after = Property();
    EXPECT_EQ(after.diamond, 0);
    EXPECT_EQ(after.game_point, before.game_point);
    // Which update comes last depends on the threads, but each valid one sent an index with
    // remainder 2. From 59.00000000E000, for example, stoi reads 59, and 59 % 3 is 2.
    EXPECT_EQ(std::stoi(std::string(*after.game_point)) % 3, 2) << "one of the accepted updates is the last";
}

} // namespace
INSTANTIATE_STORES(UserPropertyServiceTest);

} // namespace TosswayServerTest
