// Ball, Skill, Mission, Shop, History, General, Ad and InstallReferrer areas and the analytics collector.
#include "tests/server/ServerTestSupport.h"

namespace TosswayServerTest {
namespace {

// Gives every test a freshly registered account. The base set-up runs first because registering
// needs the running server.
class GameContentServiceTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        Register();
    }
};

TEST_P(GameContentServiceTest, BallsAreSoldInOrderOnce) {
    // Returns how many balls the answer lists after the purchase. A refused purchase still answers
    // with the list, so refusals show as an unchanged count and not as an error status.
    auto balls = [&](int id) {
        return Rows(Call<Wire::Ball::BallTblListMpo>("Ball/InsertBallTbl", {{"ball_id", std::to_string(id)}})
                        .ballTblDataList)
            .size();
    };
    EXPECT_EQ(balls(3), 1u); // ball 2 comes first
    EXPECT_EQ(balls(2), 2u);
    EXPECT_EQ(balls(2), 2u);  // owned
    EXPECT_EQ(balls(99), 2u); // unknown
    // The same request that was refused at the start now succeeds, because ball 2 is owned.
    EXPECT_EQ(balls(3), 3u);
}

TEST_P(GameContentServiceTest, SkillsLevelUpToTheirMaximum) {
    Wire::Skill::SkillTblListMpo list;
    // Twelve calls would carry the level past 10 if nothing stopped it, so the check below shows
    // the cap holding. The last answer is the one examined.
    for (int i = 0; i < 12; ++i) list = Call<Wire::Skill::SkillTblListMpo>("Skill/UpdateSkillTbl", {{"skill_id", "1"}});
    EXPECT_EQ(Rows(list.skillTblDataList)[0].skill_level, 10);
    EXPECT_EQ(Rows(list.skillTblDataList)[1].skill_level, 1);
    // An unknown skill is answered with the same two rows; none is added for it.
    EXPECT_EQ(
        Rows(Call<Wire::Skill::SkillTblListMpo>("Skill/UpdateSkillTbl", {{"skill_id", "9"}}).skillTblDataList).size(),
        2u);
}

TEST_P(GameContentServiceTest, OnlyTheActiveReachedMissionClearsAndPaysItsReward) {
    // Returns the number of rows in the answered mission list, which grows by one for each mission
    // cleared.
    auto clear = [&](int id) {
        return Rows(Call<Wire::Mission::MissionTblListMpo>("Mission/InsertClearMission",
                                                           {{"mission_id", std::to_string(id)}})
                        .missionDataList)
            .size();
    };
    EXPECT_EQ(clear(2), 0u); // mission 1 is active
    EXPECT_EQ(clear(1), 1u); // a counted goal: the device's word is taken
    // Clearing a mission again is harmless: the count stays at 1, and the memory points read next
    // are 2, so the reward was paid once.
    EXPECT_EQ(clear(1), 1u);
    EXPECT_EQ(Property().memory_point, 2);
    // Mission 2 is now the active one, but its goal is checked against the stored cup level, so it
    // stays uncleared.
    EXPECT_EQ(clear(2), 1u); // mission 2 needs the mug at level 3
    // The text pairs a cup id with a level, here cup 1 at level 3, which meets the goal of mission
    // 2.
    Call<Wire::StageObje::CupTblListMpo>("StageObje/UpdateCupTbl", {{"cupTblMpoStr", "1_3"}});
    EXPECT_EQ(clear(2), 2u);
    // Two points from each of the two missions; the refused attempts paid nothing.
    EXPECT_EQ(Property().memory_point, 4);
}

TEST_P(GameContentServiceTest, DiamondVideoPaysOncePerInterval) {
    auto grant = [&] {
        return Call<Wire::UserProperty::PropertyDataMpo>("Shop/AdDiamondGet", {{"code", "2"}}).diamond;
    };
    EXPECT_EQ(grant(), 40);
    EXPECT_EQ(grant(), 40); // a resend of the same grant
    // One second short of the 1800 second interval.
    Advance(1799);
    EXPECT_EQ(grant(), 40);
    // Now exactly 1800 seconds after the first grant, which is enough. Neither the resend nor the
    // early try restarted the interval, or this grant would still be refused.
    Advance(1);
    EXPECT_EQ(grant(), 50);
    // Code 1 is refused outright with 400, unlike an early repeat of code 2, which answers with
    // the unchanged balance.
    EXPECT_EQ(Post("Shop/AdDiamondGet", {{"generate_id", id_}, {"code", "1"}}).status, 400);
    // Four calls with code 2 were answered, but only the two that paid left a row.
    EXPECT_EQ(Query("SELECT count(*) FROM diamond_history WHERE reason = 'AdDiamondGet'"), "2");
    // The stamp equals the current clock, because the last paying grant came after the final
    // advance.
    EXPECT_EQ(Call<Wire::User::UserTimeDataMpo>("User/GetUserTimeData").diamond_get_video_datetime.UnixSeconds(),
              clockSeconds_.load());
    EXPECT_EQ(Rows(Call<Wire::Shop::TicketListMpo>("Shop/GetTicketMst", {}, false).ticketDataList).size(), 6u);
}

TEST_P(GameContentServiceTest, HistoryRecordsAreCheckedAndKeptWithoutTheId) {
    // The amounts agree with each other: 250 less 100 is 150. The debug field must stay last,
    // since a later step replaces it by position.
    const Fields diamond = {{"type_id", "3"},        {"type_name", "オブジェクト購入"},
                            {"before_value", "250"}, {"add_value", "-100"},
                            {"after_value", "150"},  {"app_ver", "1.0.0"},
                            {"debug", "0"}};
    EXPECT_EQ(Call<Wire::History::HistorySendCheckMpo>("History/HstDiamond", diamond).sendSuccess, 1);
    EXPECT_EQ(Call<Wire::History::HistorySendCheckMpo>("History/TutorialClear",
                                                       {{"clearValue", "1,1,0,0,0,0"}, {"app_ver", "1"}})
                  .sendSuccess,
              1);
    EXPECT_EQ(Call<Wire::History::HistorySendCheckMpo>(
                  "History/UseVideo",
                  {{"type_id", "0"}, {"type_name", "ポイント獲得"}, {"get_value", "1200"}, {"debug", "1"}})
                  .sendSuccess,
              1);
    const std::string stored = Query("SELECT fields FROM client_history WHERE kind = 'HstDiamond'");
    // The value is matched without quotes, so it has to be stored as a JSON number and not as the
    // text that was sent.
    EXPECT_NE(stored.find("\"add_value\":-100"), std::string::npos) << stored;
    // Searches the records of all kinds, since the account id must not end up in any of them.
    EXPECT_EQ(Query("SELECT count(*) FROM client_history WHERE fields LIKE '%" + id_ + "%'"), "0");
    // The second list ends in a comma, which leaves an empty last element.
    const Fields bad[] = {{{"clearValue", "1,2"}, {"app_ver", "1"}}, {{"clearValue", "1,1,"}, {"app_ver", "1"}}};
    for (auto f : bad) {
        // Post sends the fields as given, so the account id has to be added by hand.
        f.insert(f.begin(), {"generate_id", id_});
        EXPECT_EQ(Post("History/TutorialClear", f).status, 400) << EncodeForm(f);
    }
    Fields wordDebug = diamond;
    // Replaces the debug value, the last field, with a word; the accepted records above use 0 and
    // 1.
    wordDebug.back().second = "true";
    wordDebug.insert(wordDebug.begin(), {"generate_id", id_});
    EXPECT_EQ(Post("History/HstDiamond", wordDebug).status, 400);
    // The three accepted records are all there is; the refused ones left no row.
    EXPECT_EQ(Query("SELECT count(*) FROM client_history"), "3");
}

TEST_P(GameContentServiceTest, GeneralAndAdvertRules) {
    const auto general = Call<Wire::General::GeneralListMpo>("General/GetGeneral", {{"app_ver", "1.0.0"}}, false);
    // Keyed by id, so the comparison does not depend on the order of the rows.
    std::map<int, int> params;
    for (const auto& p : Rows(general.adParameterMstMpoList)) params[p.id] = p.value;
    EXPECT_EQ(params, (std::map<int, int>{{1, 120}, {2, 10}, {3, 1800}}));
    EXPECT_EQ(Rows(general.reviewParameterMstMpoList).size(), 1u);
    const auto ads = Call<Lumo4::Ad::Mpo::AdInfoesMpo>(
        "Ad/GetAdList", {{"ver", "0"}, {"app_ver", "1.0.0"}, {"language", "Japanese"}}, false);
    EXPECT_EQ(ads.ver, 2);
    EXPECT_EQ(Rows(ads.AdInfoes).size(), 3u);
    // A version that is not a number is refused, not read as 0.
    EXPECT_EQ(Post("Ad/GetAdList", {{"ver", "x"}}).status, 400);
}

TEST_P(GameContentServiceTest, InstallReferrerAndAnalyticsHitsAreStored) {
    EXPECT_EQ(Post("InstallReferrer/InsertInstallReferrerHistory", {{"generate_id", id_},
                                                                    {"referrer", "utm_source=x"},
                                                                    {"click_datetime", "09/13/2020 12:26:40"},
                                                                    {"install_begin_datetime", "09/13/2020 12:28:20"}})
                  .status,
              200);
    EXPECT_EQ(Query("SELECT referrer FROM install_referrer"), "utm_source=x");
    // Written out in full because the stored text is compared with it character by character
    // below.
    const std::string query = "v=1&ul=Japanese&t=appview&sr=1080x1920&an=Tossway&a=448166238&tid=UA-1&"
                              "aid=com.tossway.game&cid=dev1&_u=.sB&av=0.1.0&_v=ma1b3&qt=2500&z=185&cd=Game";
    EXPECT_EQ(Send(server_->BaseUrl() + "/collect?" + query, nullptr).status, 200);
    EXPECT_EQ(Send(server_->BaseUrl() + "/collect?v=2&t=appview&tid=UA-1&cid=d", nullptr).status, 400);
    // Joins the two columns to check in one go that the hit type was taken out of the query and
    // the query itself was kept unchanged.
    EXPECT_EQ(Query("SELECT hit_type || ' ' || query FROM analytics_hits"), "appview " + query);
}

TEST_P(GameContentServiceTest, RequestLogListsFunctionsInOrderAndBodiesAreLimited) {
    // Registering in the set-up has already made requests, which would otherwise head the list.
    server_->ClearRequestLog();
    Property();
    // The malformed id makes this call fail, yet it must appear in the log like the others.
    Post("User/GetUserData", {{"generate_id", "bad"}});
    Send(server_->BaseUrl() + "/collect?v=1&t=event&tid=a&cid=b&ec=Click&ea=", nullptr);
    const auto log = server_->RequestLog();
    EXPECT_EQ(log, (std::vector<std::string>{"UserProperty/GetUserPropertyData", "User/GetUserData", "collect"}));
    // The padding alone is 71680 bytes, enough to exceed the body limit, so the request is refused
    // for its size with 413.
    const Reply big = PostRaw("User/Login", "generate_id=" + id_ + "&app_ver=" + std::string(70 * 1024, 'x'));
    EXPECT_EQ(big.status, 413);
}

} // namespace
INSTANTIATE_STORES(GameContentServiceTest);

} // namespace TosswayServerTest
