/*
 * Buys cups and room objects, raises cup levels and records throw rates through the StageObje
 * functions, checking the lists that come back. Each test starts from a newly registered account,
 * which already owns cup 1. A change goes in as a form, and the answer carries the account's whole
 * list afterwards, so list sizes show whether a purchase took effect. Purchases that are not
 * possible yet leave the list as it was, while malformed or out-of-range input gets status 400.
 * The last test reads the master tables, whose row counts are fixed.
 */
#include "server/api/StageObjeService.h"

#include "tests/server/ServerTestSupport.h"

namespace TosswayServerTest {
namespace {

namespace SO = Wire::StageObje;

class StageObjeServiceTest : public ServerTest {
protected:
    // The base set-up has to run before Register. The tests that post directly name the account by
    // id_, because Post adds no generate_id of its own.
    void SetUp() override {
        ServerTest::SetUp();
        Register();
    }
    // Returns all the cups owned after the attempt, not just the new one, so a refused purchase
    // shows as an unchanged size. Level is fixed at 1.
    std::vector<SO::CupTblDataMpo> BuyCup(int id) {
        return Rows(Call<SO::CupTblListMpo>("StageObje/InsertCupTbl", {{"cup_id", std::to_string(id)}, {"level", "1"}})
                        .cupTblDataList);
    }
    std::size_t BuyObje(int id) {
        return Rows(Call<SO::StageObjeTblListMpo>("StageObje/InsertStageObjeTbl", {{"obje_id", std::to_string(id)}})
                        .stageObjeTblDataMpoList)
            .size();
    }
};

// Cup 2 is tried twice: before the six objects it is refused, after them it is granted. The
// refused attempts in between must cost nothing, so 100 points end at 100 - 6 - 3 = 91.
TEST_P(StageObjeServiceTest, RoomsOpenInOrderForMemoryPoints) {
    SetMemoryPoints(100);
    EXPECT_EQ(BuyCup(2).size(), 1u); // the room's six objects are not bought yet
    for (int id = 1; id <= 6; ++id) EXPECT_EQ(BuyObje(id), std::size_t(id));
    EXPECT_EQ(BuyObje(1), 6u);       // owned
    EXPECT_EQ(BuyObje(7), 6u);       // a room not owned
    EXPECT_EQ(BuyCup(3).size(), 1u); // not the next cup
    const auto cups = BuyCup(2);
    ASSERT_EQ(cups.size(), 2u);
    EXPECT_EQ(cups.back().cup_id, 2); // the newest cup is last
    EXPECT_EQ(Property().memory_point, 100 - 6 - 3);
    // An impossible purchase above still got a list back, but a starting level of 5 is bad input
    // and fails with 400.
    EXPECT_EQ(Post("StageObje/InsertCupTbl", {{"generate_id", id_}, {"cup_id", "3"}, {"level", "5"}}).status, 400);
}

TEST_P(StageObjeServiceTest, PurchasesNotCoveredChangeNothing) {
    SetMemoryPoints(0);
    EXPECT_EQ(BuyObje(1), 0u);
    EXPECT_EQ(Property().memory_point, 0);
}

// Entries are cup_level pairs joined by commas. "1_12,3_4" lifts cup 1 to 12 and skips cup 3. A
// later "1_3" is accepted but does not lower the 12.
TEST_P(StageObjeServiceTest, CupLevelsOnlyGrowWithinTheLimit) {
    auto cups = Rows(Call<SO::CupTblListMpo>("StageObje/UpdateCupTbl", {{"cupTblMpoStr", "1_12,3_4"}}).cupTblDataList);
    ASSERT_EQ(cups.size(), 1u); // cup 3 is not owned and is not created
    EXPECT_EQ(cups[0].level, 12);
    cups = Rows(Call<SO::CupTblListMpo>("StageObje/UpdateCupTbl", {{"cupTblMpoStr", "1_3"}}).cupTblDataList);
    EXPECT_EQ(cups[0].level, 12);
    EXPECT_EQ(Call<SO::CupTblListMpo>("StageObje/UpdateCupTbl", {{"cupTblMpoStr", ""}}).cupTblDataList->size(), 1u);
    // These break, in turn, the upper limit, the lower limit, the separator, the list end (a
    // trailing comma), the one-entry-per-cup rule and the numeric id.
    for (const char* bad : {"1_101", "1_0", "1-3", "1_3,", "1_3,1_4", "x_1"}) { // the mug stops at Lv.100
        EXPECT_EQ(Post("StageObje/UpdateCupTbl", {{"generate_id", id_}, {"cupTblMpoStr", bad}}).status, 400) << bad;
    }
    EXPECT_EQ(Rows(Call<SO::CupTblListMpo>("StageObje/GetCupTbl").cupTblDataList)[0].level, 12);
}

// A rate is kept only if its position is open and it beats the stored one. At first only position
// 1 is open, so three entries leave one row. Level 10 opens position 2, and the lower 1.2 sent for
// position 1 leaves 1.5 standing.
TEST_P(StageObjeServiceTest, BestRatesOnlyGrowAtUnlockedPositions) {
    // Position 2 of cup 1 opens at level 10.
    auto rates = Rows(Call<SO::ThrowPositionTblListMpo>("StageObje/UpdateAllThrowPosition",
                                                        {{"throwPositionTblMpoStr", "1_1.5,2_2,3_0,"}})
                          .throwPositionTblDataMpoList);
    ASSERT_EQ(rates.size(), 1u);
    EXPECT_EQ(rates[0].best_rate, "1.5");
    Call<SO::CupTblListMpo>("StageObje/UpdateCupTbl", {{"cupTblMpoStr", "1_10"}});
    rates =
        Rows(Call<SO::ThrowPositionTblListMpo>("StageObje/UpdateThrowPosition", {{"id", "2"}, {"best_rate", "2.25"}})
                 .throwPositionTblDataMpoList);
    ASSERT_EQ(rates.size(), 2u);
    rates = Rows(Call<SO::ThrowPositionTblListMpo>("StageObje/InsertThrowPosition", {{"id", "1"}, {"best_rate", "1.2"}})
                     .throwPositionTblDataMpoList);
    EXPECT_EQ(rates[0].best_rate, "1.5");
    EXPECT_EQ(rates[1].best_rate, "2.25");
    for (const Fields& f :
         {Fields{{"id", "1"}, {"best_rate", "0.5"}}, Fields{{"id", "1"}, {"best_rate", "nan"}}, Fields{{"id", "1"}}}) {
        Fields withId = f;
        withId.insert(withId.begin(), {"generate_id", id_});
        EXPECT_EQ(Post("StageObje/UpdateThrowPosition", withId).status, 400) << EncodeForm(f);
    }
    // Here the trailing comma is required, the reverse of the cup list, where "1_3," is refused.
    EXPECT_EQ(
        Post("StageObje/UpdateAllThrowPosition", {{"generate_id", id_}, {"throwPositionTblMpoStr", "1_1.5"}}).status,
        400);
}

// An ordinary account gets a normal answer with its single position, not an error. Once marked for
// debugging, the same call opens all 15 positions and gives all 5 cups, matching the master table
// sizes below.
TEST_P(StageObjeServiceTest, DebugReleaseIsForDebugAccountsOnly) {
    EXPECT_EQ(Call<SO::ThrowPositionTblListMpo>("StageObje/DebugAllCupThrowPositionRelease")
                  .throwPositionTblDataMpoList->size(),
              1u);
    server_->SetDebugAccount(id_, true);
    EXPECT_EQ(Call<SO::ThrowPositionTblListMpo>("StageObje/DebugAllCupThrowPositionRelease")
                  .throwPositionTblDataMpoList->size(),
              15u);
    EXPECT_EQ(Rows(Call<SO::CupTblListMpo>("StageObje/GetCupTbl").cupTblDataList).size(), 5u);
}

TEST_P(StageObjeServiceTest, MasterFunctionsAnswerTheShippedTables) {
    EXPECT_EQ(Rows(Call<SO::CupMstListMpo>("StageObje/GetCupMst", {}, false).cupMstDataMpoList).size(), 5u);
    EXPECT_EQ(Rows(Call<SO::StageObjeMstListMpo>("StageObje/GetStageObjeMst", {}, false).stageObjeMstDataMpo).size(),
              21u);
    EXPECT_EQ(Rows(Call<SO::DecoObjeMstListMpo>("StageObje/GetDecoObjeMst", {}, false).decoObjeMstDataMpoList).size(),
              21u);
    EXPECT_EQ(
        Rows(Call<SO::ThrowPositionMstListMpo>("StageObje/GetThrowPositionMst", {}, false).throwPositionMstDataMpoList)
            .size(),
        15u);
    const auto all = Call<Wire::MstData::MstListMpo>("MstData/GetGameMst", {}, false);
    EXPECT_EQ(Rows(all.ballMstList).size(), 12u);
    // One string holds the name in three languages divided by φ, so this also shows that non-ASCII
    // text arrives unchanged.
    EXPECT_EQ(Rows(all.cupMstMpoList)[0].room_name, "自室φMy Roomφ我的房间");
}

} // namespace
INSTANTIATE_STORES(StageObjeServiceTest);

} // namespace TosswayServerTest
