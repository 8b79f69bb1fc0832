/*
 * Checks how the server's master and user records become the game's tables, stored values and
 * wallet counters. Two builders make small valid records; a test applies one as it is and compares
 * the results, or spoils one spot and expects a throw that leaves the earlier state in place. The
 * converter writes to process-wide state, so the fixture resets that state and the key-value store
 * around each test. The number parser that the text fields depend on is tested on its own.
 */
#include "boot/LoadDataConverter.h"

#include <gtest/gtest.h>

#include "content/ProcessState.h"
#include "data/MstData.h"
#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "play/GameController.h"
#include "state/Wallet.h"

namespace {

namespace R = TosswayWebAPI::ServerShared;

// A wire list of these rows.
template <class R>
TosswayWebAPI::ServerShared::MpoList<R> L(std::initializer_list<R> rows) {
    // Rows on the wire are optional, so each one is wrapped; a test can then make a single row nil
    // with reset().
    std::vector<std::optional<R>> out(rows.begin(), rows.end());
    return out;
}

// One row per table, except for three balls: the middle one has a price that is no number, between
// two good ones, so a test can see that the rows after it are still converted.
R::MstData::MstListMpo SmallMasterList() {
    R::MstData::MstListMpo m;
    R::StageObje::CupMstDataMpo cup;
    cup.id = 1;
    // The two rates are whole percentages on the wire: 110 and 130 must come out as the factors
    // 1.1 and 1.3.
    cup.level_point_rate = 110;
    cup.level_up_use_rate = 130;
    cup.price = 5;
    cup.level_limit = 50;
    cup.name = "カップφCup";
    cup.auto_point_time = 3;
    // Large numbers travel as text; this exponent form must convert to 1500.
    cup.base_point = "1.5E+03";
    cup.room_name = "部屋φRoom";
    m.cupMstMpoList = L({cup});
    m.stageObjeMstMpoList = L({R::StageObje::StageObjeMstDataMpo{1, 1, 10, "棚"}});
    m.decoObjeMstMpoList = L({R::StageObje::DecoObjeMstDataMpo{1, 1, 20, "花"}});
    m.throwPositionMstMpoList = L({R::StageObje::ThrowPositionMstDataMpo{1, 1, 1, 100, 1, "A"}});
    m.missionMstMpoList = L({R::Mission::MissionMstDataMpo{1, 3, 10, 0, 5, "投げる", "10回"}});
    m.skillMstDataList = L({R::Skill::SkillMstDataMpo{1, "1000", 30, 120, 5, 10}});
    R::Ball::BallMstDataMpo good{1, "白", 0, 100, 0, 0, "0"};
    R::Ball::BallMstDataMpo bad{2, "赤", 10, 120, 0, 0, "lots"};
    // The fields 3 and 1 differ on purpose: in BallMst they come after the price in the opposite
    // order, 1 then 3, so a mix-up would show.
    R::Ball::BallMstDataMpo third{3, "青", 20, 150, 3, 1, "2.5e6"};
    m.ballMstList = L({good, bad, third});
    return m;
}

class LoadDataConverterTest : public ::testing::Test {
protected:
    // Empties both the store and the process-wide tables, because what one test applies would
    // otherwise be the starting state of the next.
    void SetUp() override {
        Engine::KeyValueStore::Instance().Close();
        Engine::KeyValueStore::Instance().DeleteAll();
        Content::ResetProcessState();
    }
    // The same reset afterwards keeps the applied rows from reaching other suites in this process.
    void TearDown() override { SetUp(); }
};

TEST_F(LoadDataConverterTest, MasterRowsMapFieldByFieldAndABadBallPriceDropsOnlyThatBall) {
    // Has to exist before the conversion, since the error for the bad ball is logged during it.
    Engine::LogCapture log;
    LoadDataConverter::ApplyMstList(SmallMasterList());
    ASSERT_EQ(MstData::CupMsts.size(), 1u);
    EXPECT_EQ(MstData::CupMsts[0], CupMst(1, 1.1f, 5, 1.3f, 50, "カップφCup", 3, 1500.0, "部屋φRoom"));
    EXPECT_EQ(MstData::StageObjeMst, std::vector<StageObjeMst>{StageObjeMst(1, 1, 10, "棚")});
    EXPECT_EQ(MstData::DecorationObjeMst, std::vector<DecorationObjeMst>{DecorationObjeMst(1, 1, 20, "花")});
    EXPECT_EQ(MstData::ThrowPositionMsts, std::vector<ThrowPositionMst>{ThrowPositionMst(1, 1, 1, 100, 1, "A")});
    EXPECT_EQ(MstData::MissionMsts, std::vector<MissionMst>{MissionMst(1, 3, 10, 0, 5, "投げる", "10回")});
    EXPECT_EQ(MstData::SkillMsts, std::vector<SkillMst>{SkillMst(1, 1000.0, 30, 120, 5, 10)});
    // Ball 2 is missing while ball 3, which follows it, is present: a bad price skips the row and
    // does not end the loop.
    EXPECT_EQ(MstData::BallMsts,
              (std::vector<BallMst>{BallMst(1, "白", 0, 100, 0.0, 0, 0), BallMst(3, "青", 20, 150, 2.5e6, 1, 3)}));
    // Comparing the whole list also proves that no other row logged an error; the message carries
    // the ball's id and the text as received.
    EXPECT_EQ(log.errors(), std::vector<std::string>{"ボールID 2 番のマスターの取得失敗 : lots"});
}

TEST_F(LoadDataConverterTest, ARowThatDoesNotConvertLeavesEveryTableAsItWas) {
    struct Case {
        const char* name;
        // Spoils one spot of an otherwise valid record. The lambdas capture nothing, which is what
        // lets them convert to this plain function pointer.
        void (*spoil)(R::MstData::MstListMpo&);
    } cases[] = {
        {"bad base_point", [](R::MstData::MstListMpo& m) { (*m.cupMstMpoList)[0]->base_point = "1,5"; }},
        {"nil base_point", [](R::MstData::MstListMpo& m) { (*m.cupMstMpoList)[0]->base_point.reset(); }},
        {"bad level_up_point", [](R::MstData::MstListMpo& m) { (*m.skillMstDataList)[0]->level_up_point = "x"; }},
        {"nil mission row", [](R::MstData::MstListMpo& m) { (*m.missionMstMpoList)[0].reset(); }},
        {"nil ball list", [](R::MstData::MstListMpo& m) { m.ballMstList.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the built-in tables for each case, as these are what the checks below compare
        // with.
        MstData::ResetToBuiltIn();
        // A fresh record each time, so that the damage of one case does not carry over and hide
        // what the next one tests.
        auto record = SmallMasterList();
        c.spoil(record);
        EXPECT_THROW(LoadDataConverter::ApplyMstList(record), std::runtime_error);
        // In the nil ball list case the cup and stage rows are valid, so finding the built-in ones
        // here shows that nothing is assigned until the whole record has converted.
        EXPECT_EQ(MstData::CupMsts, MstData::DefaultCupMsts());
        EXPECT_EQ(MstData::StageObjeMst, MstData::DefaultStageObjeMst());
        EXPECT_EQ(MstData::BallMsts, MstData::DefaultBallMsts());
    }
}

TEST_F(LoadDataConverterTest, ParseDoubleAcceptsInvariantTextsOnly) {
    EXPECT_DOUBLE_EQ(LoadDataConverter::ParseDouble("1E+20", "v"), 1e20);
    // Spaces around the number are accepted, and so is a leading plus sign below; a space inside,
    // as in "2 3", is not.
    EXPECT_DOUBLE_EQ(LoadDataConverter::ParseDouble(" -2.5 ", "v"), -2.5);
    EXPECT_DOUBLE_EQ(LoadDataConverter::ParseDouble("+7", "v"), 7);
    // Besides plain non-numbers this covers a decimal comma, a value beyond the range of double
    // (1e999) and "nan", which a standard parser may well accept.
    for (const char* bad : {"", "1,5", "abc", "1e999", "nan", "2 3"})
        EXPECT_THROW(LoadDataConverter::ParseDouble(std::string(bad), "v"), std::runtime_error) << bad;
    // A nil wire field arrives as nullopt and must throw like a bad text, not count as 0.
    EXPECT_THROW(LoadDataConverter::ParseDouble(std::nullopt, "v"), std::runtime_error);
}

// A valid user record. The property counters from diamond to the long ticket all have different
// values (40, 12, 2, 3, 4, 5), so two swapped fields cannot pass unnoticed.
R::User::UserDataMpo SmallUserData() {
    R::User::UserDataMpo u;
    u.cupTblMpoList = L({R::StageObje::CupTblDataMpo{1, 7}, R::StageObje::CupTblDataMpo{2, 1}});
    u.stageObjeTblMpoList = L({R::StageObje::StageObjeTblDataMpo{3}});
    u.decoObjeTblMpoList = L({R::StageObje::DecoObjeTblDataMpo{2}});
    u.missionTblMpoList = L({R::Mission::MissionTblDataMpo{1}});
    u.throwPositionTblMpoList = L({R::StageObje::ThrowPositionTblDataMpo{1, "2.5"}});
    u.ballTblList = L({R::Ball::BallTblDataMpo{1}, R::Ball::BallTblDataMpo{4}});
    u.skillTblMpoList = L({R::Skill::SkillTblDataMpo(1, 3)});
    R::UserProperty::PropertyDataMpo p;
    // An unusual spelling, with padded digits and a three-digit exponent: parsing and printing it
    // again would hardly give the same text, which lets the test see whether it was kept.
    p.game_point = "1.23400000E+005";
    p.diamond = 40;
    p.memory_point = 12;
    p.video_skip_ticket = 2;
    p.time_ticket_short = 3;
    p.time_ticket_midium = 4;
    p.time_ticket_long = 5;
    // An integer on the wire; 1 must turn GameController::IsDebug on.
    p.debug = 1;
    u.propertyData = p;
    return u;
}

TEST_F(LoadDataConverterTest, UserDataReplacesTheListsAndCountersWithTheServersCopy) {
    LoadDataConverter::ApplyUserData(SmallUserData());
    EXPECT_EQ(UserData::CupLevelList, (std::vector<CupLevelMpo>{CupLevelMpo(1, 7), CupLevelMpo(2, 1)}));
    EXPECT_EQ(UserData::StageObjeList, std::vector<StageObjeMpo>{StageObjeMpo(3)});
    EXPECT_EQ(UserData::DecorationObjeGetList, std::vector<DecorationObjeData>{DecorationObjeData(2)})
        << "the starting decorations are replaced, not appended to";
    // best_rate is sent as the text "2.5" and becomes a float.
    EXPECT_EQ(UserData::ThrowPositionDataList, std::vector<ThrowPositionData>{ThrowPositionData(1, 2.5f)});
    EXPECT_EQ(UserData::BallGetList, (std::vector<BallData>{BallData(1), BallData(4)}));
    ASSERT_EQ(UserData::SkillDataList.size(), 1u);
    EXPECT_EQ(UserData::SkillDataList[0].skill_level, 3);
    ASSERT_EQ(UserData::MissionClearList.size(), 1u);
    // The memory and game points go to the saved data, whereas the diamonds and tickets below go
    // straight into the wallet.
    EXPECT_EQ(SaveData::UserMemoryPoint(), 12);
    EXPECT_EQ(SaveData::UserGamePoint(), "1.23400000E+005") << "the text as received";
    EXPECT_EQ(Wallet::Diamond, 40);
    EXPECT_EQ(Wallet::VideoTicket, 2);
    EXPECT_EQ(Wallet::TimeTicket_Short, 3);
    EXPECT_EQ(Wallet::TimeTicket_Midium, 4);
    EXPECT_EQ(Wallet::TimeTicket_Long, 5);
    EXPECT_TRUE(GameController::IsDebug);
}

TEST_F(LoadDataConverterTest, UserDataThatDoesNotConvertChangesNothing) {
    struct Case {
        const char* name;
        void (*spoil)(R::User::UserDataMpo&);
    } cases[] = {
        {"bad best_rate", [](R::User::UserDataMpo& u) { (*u.throwPositionTblMpoList)[0]->best_rate = "fast"; }},
        {"nil property", [](R::User::UserDataMpo& u) { u.propertyData.reset(); }},
        {"nil game_point", [](R::User::UserDataMpo& u) { u.propertyData->game_point.reset(); }},
        {"nil cup row", [](R::User::UserDataMpo& u) { (*u.cupTblMpoList)[1].reset(); }},
    };
    // No reset between the cases: each relies on the one before having changed nothing, so a leak
    // would show in the later cases too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = SmallUserData();
        c.spoil(record);
        EXPECT_THROW(LoadDataConverter::ApplyUserData(record), std::runtime_error);
        EXPECT_TRUE(UserData::CupLevelList.empty());
        EXPECT_EQ(UserData::DecorationObjeGetList, UserData::StartDecorationObjeGetList());
        // The record holds 40 diamonds and 12 memory points, so the zeros prove that neither was
        // applied before the throw.
        EXPECT_EQ(Wallet::Diamond, 0);
        EXPECT_EQ(SaveData::UserMemoryPoint(), 0);
    }
}

} // namespace
