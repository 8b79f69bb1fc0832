/*
 * Checks the save layer end to end: typed settings, game points kept as text, local copies of the
 * master tables, lists of owned items, and the pending account id. A test usually fills the global
 * tables in MstData or UserData, saves them, compares the stored text exactly, then empties the
 * tables and loads them back. The key-value store, MstData and UserData are process-wide, so the
 * fixture puts them back to a known state around each of its tests. LogCapture objects count the
 * lines a load reports, which is how skipped entries are told from good ones. Owned lists are
 * mostly written by walking a master table, so the master tables have to be filled before those
 * lists are saved.
 */
#include "data/SaveData.h"

#include "data/AccountIdFile.h"
#include "data/MstData.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <unistd.h>

namespace {

// The store is one shared instance, so whatever a test writes here stays visible to later tests
// until it is deleted.
Engine::KeyValueStore& Store() { return Engine::KeyValueStore::Instance(); }

// These overloads give the three stored types one text form, so the visitor in Stored and the
// accessor table can compare ints, floats and strings alike. A float goes through the engine's own
// formatter, which gives "2.5" for 2.5f and "0" for zero.
std::string Text(int v) { return std::to_string(v); }
std::string Text(float v) { return Engine::Format::Float(v); }
std::string Text(const std::string& v) { return v; }

// The value under a key, whatever its type; nullopt when the key is absent.
std::optional<std::string> Stored(std::string_view key) {
    // Scanning the raw entries avoids the typed getters, which the caller would have to choose by
    // type and which supply a default for a missing key.
    for (const auto& e : Store().Entries())
        if (e.key == key) return std::visit([](const auto& v) { return Text(v); }, e.value);
    // An absent key stays distinct from a key that holds empty text, so a test can tell "removed"
    // from "written as empty".
    return std::nullopt;
}

// Base for the save tests. It isolates them by resetting global state, not by giving each test its
// own objects.
class SaveDataTest : public ::testing::Test {
protected:
    // The close comes first, so the wipe acts on a store that has no file open. The master tables
    // and the user's lists then return to their starting rows, which many expectations below rely
    // on, such as 21 decorations.
    void SetUp() override {
        Store().Close();
        Store().DeleteAll();
        MstData::ResetToBuiltIn();
        UserData::ResetToStart();
    }
    // The same reset runs afterwards, because the singletons outlive the test and a test outside
    // this fixture would otherwise inherit open files or changed tables.
    void TearDown() override { SetUp(); }
};

// Walks a table of accessors and checks three things for each: the default on an empty store, the
// exact key that the setter writes, and the value read back. The key strings are the format of
// existing saves, so renaming one loses the player's stored value.
TEST_F(SaveDataTest, EveryAccessorHasItsKeyTypeAndDefault) {
    // One accessor pair. Getter and setter are wrapped as callables so that int, float and string
    // settings fit one table; defaultText and written are the expected values in the form produced
    // by Text.
    struct Case {
        const char* key;
        std::function<std::string()> get;
        std::function<void()> set;
        const char* defaultText;
        const char* written;
    };
    const Case cases[] = {
        {"Lumo.User.GenerateId.Key", [] { return Text(SaveData::GenerateId()); }, [] { SaveData::SetGenerateId("x"); },
         "", "x"},
        {"LanguageKeySave", [] { return Text(SaveData::LanguageKey()); }, [] { SaveData::SetLanguageKey(7); }, "-1",
         "7"},
        {"ConfigBGMSave", [] { return Text(SaveData::ConfigBGM()); }, [] { SaveData::SetConfigBGM(7); }, "1", "7"},
        {"ConfigSESave", [] { return Text(SaveData::ConfigSE()); }, [] { SaveData::SetConfigSE(7); }, "1", "7"},
        {"SetBallIdSave", [] { return Text(SaveData::SetBallId()); }, [] { SaveData::SetSetBallId(7); }, "1", "7"},
        {"ApplicationCloseTimeSave", [] { return Text(SaveData::ApplicationCloseTime()); },
         [] { SaveData::SetApplicationCloseTime("x"); }, "", "x"},
        {"IsApplicationCloseSendSave", [] { return Text(SaveData::IsApplicationCloseSend()); },
         [] { SaveData::SetIsApplicationCloseSend(7); }, "1", "7"},
        {"AutoThrowBoostSecondSave", [] { return Text(SaveData::AutoThrowBoostSecond()); },
         [] { SaveData::SetAutoThrowBoostSecond(2.5f); }, "0", "2.5"},
        {"UserGamePointSave", [] { return Text(SaveData::UserGamePoint()); }, [] { SaveData::SetUserGamePoint("x"); },
         "1.000000E000", "x"},
        {"UserMemoryPointSaveKey", [] { return Text(SaveData::UserMemoryPoint()); },
         [] { SaveData::SetUserMemoryPoint(7); }, "0", "7"},
        {"LastMapIdSaveKey", [] { return Text(SaveData::LastPageIdSave()); }, [] { SaveData::SetLastPageIdSave(7); },
         "1", "7"},
        {"LastStageIdSaveKey", [] { return Text(SaveData::LastStageIdSave()); },
         [] { SaveData::SetLastStageIdSave(7); }, "1", "7"},
        {"MemoryPointReleaseObjeKey", [] { return Text(SaveData::MemoryPointReleaseObjeCupId()); },
         [] { SaveData::SetMemoryPointReleaseObjeCupId("x"); }, "", "x"},
        {"MemoryPointReleasePriceKey", [] { return Text(SaveData::MemoryPointReleasePrice()); },
         [] { SaveData::SetMemoryPointReleasePrice("x"); }, "", "x"},
        {"MemoryPointReleaseNameKey", [] { return Text(SaveData::MemoryPointReleaseName()); },
         [] { SaveData::SetMemoryPointReleaseName("x"); }, "", "x"},
        {"DecorationObjeCupIdKey", [] { return Text(SaveData::DecorationObjeCupId()); },
         [] { SaveData::SetDecorationObjeCupId("x"); }, "", "x"},
        {"DecorationObjePriceKey", [] { return Text(SaveData::DecorationObjePrice()); },
         [] { SaveData::SetDecorationObjePrice("x"); }, "", "x"},
        {"DecorationObjeNameKey", [] { return Text(SaveData::DecorationObjeName()); },
         [] { SaveData::SetDecorationObjeName("x"); }, "", "x"},
        {"CupMstStringSaveKey", [] { return Text(SaveData::CupMstStringSave()); },
         [] { SaveData::SetCupMstStringSave("x"); }, "", "x"},
        {"ThrowPositionMstStringSaveKey", [] { return Text(SaveData::ThrowPositionMstStringSave()); },
         [] { SaveData::SetThrowPositionMstStringSave("x"); }, "", "x"},
        {"MissionMstStringSaveKey", [] { return Text(SaveData::MissionMstStringSave()); },
         [] { SaveData::SetMissionMstStringSave("x"); }, "", "x"},
        {"BallMstStringSaveKey", [] { return Text(SaveData::BallMstStringSave()); },
         [] { SaveData::SetBallMstStringSave("x"); }, "", "x"},
        {"MstLocalSaveFlagKey", [] { return Text(SaveData::MstLocalSaveFlag()); },
         [] { SaveData::SetMstLocalSaveFlag(7); }, "0", "7"},
        {"TutorialSendFailureSave", [] { return Text(SaveData::TutorialSendFailure()); },
         [] { SaveData::SetTutorialSendFailure(7); }, "0", "7"},
        {"MissionValueSave", [] { return Text(SaveData::MissionValue()); }, [] { SaveData::SetMissionValue(7); }, "0",
         "7"},
        {"IsObjePurChaseSaleKey", [] { return Text(SaveData::IsObjePurChaseSale()); },
         [] { SaveData::SetIsObjePurChaseSale(7); }, "0", "7"},
        {"ObjePurChaseSaleStartTimeKey", [] { return Text(SaveData::ObjePurChaseSaleStartTime()); },
         [] { SaveData::SetObjePurChaseSaleStartTime("x"); }, "", "x"},
        {"CommunicationErrorSaveKey", [] { return Text(SaveData::CommunicationErrorSave()); },
         [] { SaveData::SetCommunicationErrorSave(7); }, "0", "7"},
        {"LastPointGetVideoTimeSave", [] { return Text(SaveData::LastPointGetVideoTime()); },
         [] { SaveData::SetLastPointGetVideoTime("x"); }, "", "x"},
        {"LastPointGetVideoSendFilerSave", [] { return Text(SaveData::LastPointGetVideoSendFiler()); },
         [] { SaveData::SetLastPointGetVideoSendFiler(7); }, "0", "7"},
        {"AdDiamondRequestFlagKey", [] { return Text(SaveData::AdDiamondRequestFlag()); },
         [] { SaveData::SetAdDiamondRequestFlag(7); }, "0", "7"},
        {"AppRateFlgSave", [] { return Text(SaveData::AppRateFlg()); }, [] { SaveData::SetAppRateFlg(7); }, "0", "7"},
        {"AppRateCountSave", [] { return Text(SaveData::AppRateCount()); }, [] { SaveData::SetAppRateCount(7); }, "0",
         "7"},
        {"AppRateLaterFlgSave", [] { return Text(SaveData::AppRateLaterFlg()); },
         [] { SaveData::SetAppRateLaterFlg(7); }, "0", "7"},
        {"CupPlayDataSaveKey", [] { return Text(SaveData::PlayData::CupPlayDataSave()); },
         [] { SaveData::PlayData::SetCupPlayDataSave("x"); }, "1_1", "x"},
        {"StageObjePlayDataSaveKey", [] { return Text(SaveData::PlayData::StageObjePlayDataSave()); },
         [] { SaveData::PlayData::SetStageObjePlayDataSave("x"); }, "", "x"},
        {"DecoObjePlayDataSaveKey", [] { return Text(SaveData::PlayData::DecoObjePlayDataSave()); },
         [] { SaveData::PlayData::SetDecoObjePlayDataSave("x"); }, "", "x"},
        {"throwPositionPlayDataSaveKey", [] { return Text(SaveData::PlayData::throwPositionPlayDataSave()); },
         [] { SaveData::PlayData::SetThrowPositionPlayDataSave("x"); }, "", "x"},
        {"BallPlayDataSaveKey", [] { return Text(SaveData::PlayData::BallPlayDataSave()); },
         [] { SaveData::PlayData::SetBallPlayDataSave("x"); }, "", "x"},
        {"AdInterstitialWaitSecondSave", [] { return Text(SaverSaveData::AdInterstitialWaitSecond()); },
         [] { SaverSaveData::SetAdInterstitialWaitSecond(7); }, "0", "7"},
    };
    // The order inside the loop matters: the default can only be seen before the setter has run.
    for (const auto& c : cases) {
        // Wiping on each pass keeps one accessor's write from hiding a wrong key in another.
        Store().DeleteAll();
        EXPECT_EQ(c.get(), c.defaultText) << c.key;
        c.set();
        // Reading the raw key catches a getter and setter that agree with each other but use the
        // wrong key, which the round trip on the next line would let through.
        EXPECT_EQ(Stored(c.key), std::optional<std::string>(c.written)) << c.key;
        EXPECT_EQ(c.get(), c.written) << c.key;
    }
}

// Each tutorial has its own key, made of a fixed prefix and the id in decimal, so id 3 lives under
// "TutorialCheckSave3". An id that was never written reads as 0.
TEST_F(SaveDataTest, TutorialChecksAreKeyedById) {
    EXPECT_EQ(SaveData::GetTutorialCheck(3), 0);
    SaveData::SetTutorialCheck(3, 2);
    EXPECT_EQ(Stored("TutorialCheckSave3"), "2");
    EXPECT_EQ(SaveData::GetTutorialCheck(3), 2);
    // Id 30 begins with the same digit as id 3, so this shows that the whole key is matched and
    // not just its start.
    EXPECT_EQ(SaveData::GetTutorialCheck(30), 0);
    // Writing through the store directly shows that the getter builds the key by itself and does
    // not depend on an earlier call to the setter.
    Store().SetInt("TutorialCheckSave12", 1);
    EXPECT_EQ(SaveData::GetTutorialCheck(12), 1);
}

TEST_F(SaveDataTest, GamePointsAreStoredInScientificText) {
    EXPECT_DOUBLE_EQ(SaveData::LoadUserGamePoint(), 1.0); // the default text "1.000000E000"
    SaveData::SaveUserGamePoint(1234.5);
    // Saved points have eight decimals in the mantissa and a three-digit exponent: 1234.5 is
    // 1.2345 times 10 to the 3rd, hence "1.23450000E003". That is nine significant digits, so
    // larger values with more digits are rounded by a save.
    EXPECT_EQ(Stored("UserGamePointSave"), "1.23450000E003");
    EXPECT_DOUBLE_EQ(SaveData::LoadUserGamePoint(), 1234.5);
    // Close to the largest finite double, about 1.797E308, so both the formatting and the parsing
    // are tried near the upper limit without overflowing.
    SaveData::SaveUserGamePoint(1.79E308);
    EXPECT_EQ(Stored("UserGamePointSave"), "1.79000000E308");
    EXPECT_DOUBLE_EQ(SaveData::LoadUserGamePoint(), 1.79E308);
}

// A game point text that cannot be parsed reads as 1.0, logs one error, and is copied to a ".bad"
// key so that the original is not lost. The samples include words, non-finite names, an exponent
// too large for a double (1E400), trailing characters and a decimal comma.
TEST_F(SaveDataTest, UnreadableGamePointsReadAsDefaultAndAreKeptAside) {
    const char* bad[] = {"abc", "", "NaN", "Infinity", "1E400", "1.0E003x", "1,5"};
    for (const char* text : bad) {
        Store().DeleteAll();
        // A neighbouring key is filled first, to prove that recovering from one bad value leaves
        // the rest of the save alone.
        Store().SetString("UserMemoryPointSaveKey", "untouched");
        SaveData::SetUserGamePoint(text);
        // The capture starts after the text is stored, so the single expected error belongs to the
        // load.
        Engine::LogCapture log;
        EXPECT_DOUBLE_EQ(SaveData::LoadUserGamePoint(), 1.0) << text;
        EXPECT_EQ(log.errors().size(), 1u) << text;
        EXPECT_EQ(Stored("UserGamePointSave.bad"), text);
        EXPECT_EQ(Stored("UserMemoryPointSaveKey"), "untouched");
    }
    // Texts other writers may produce still read.
    SaveData::SetUserGamePoint(" 1.5E+003 ");
    // Surrounding spaces and a plus sign in the exponent are accepted: 1.5 times 10 to the 3rd is
    // 1500.
    EXPECT_DOUBLE_EQ(SaveData::LoadUserGamePoint(), 1500.0);
}

// A save of infinity or NaN is refused with one error per call, and the previous value stays. Such
// a value would be unreadable at the next load and would cost the player the total, so the 42
// written first has to survive both attempts.
TEST_F(SaveDataTest, NonFiniteGamePointsAreNotWritten) {
    SaveData::SaveUserGamePoint(42.0);
    Engine::LogCapture log;
    SaveData::SaveUserGamePoint(std::numeric_limits<double>::infinity());
    SaveData::SaveUserGamePoint(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_DOUBLE_EQ(SaveData::LoadUserGamePoint(), 42.0);
}

// ---- master copies

TEST_F(SaveDataTest, CupCopyFormatAndRoundTrip) {
    // A cup entry joins its fields with underscores, and entries are joined with commas. The cup
    // id is not among the fields; the loader works it out from the position, so the order of the
    // entries is part of the data.
    SaveData::SaveCupMstLocal(MstData::CupMsts);
    EXPECT_EQ(SaveData::CupMstStringSave(),
              "1.1_1.1_2_10_10_1_cup1_1自室,1.1_1.3_2_100_10_3_cup2_2寝室,1.1_1.1_2_100_10_5_cup3_3書斎,"
              "1.1_2_2_100_10_1_cup4_4廊下,1.1_1.5_2_100_10_1_cup5_5リビング");
    // A real copy, taken before the table is cleared. Without the clear, the comparison after the
    // load would pass even if the load did nothing.
    const auto builtIn = MstData::CupMsts;
    MstData::CupMsts.clear();
    Engine::LogCapture log;
    SaveData::LoadCupMstLocal();
    EXPECT_EQ(MstData::CupMsts, builtIn);
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(SaveDataTest, MasterCopiesAreWrittenInIdOrder) {
    // Rows arrive out of order; the copy follows the ids.
    std::vector<CupMst> cups = {CupMst(2, 1.2f, 3, 1.3f, 20, "b", 2, 5.0, "r2"),
                                CupMst(1, 1.1f, 2, 1.1f, 10, "a", 1, 1.5, "r1")};
    // Field order in the text differs from the constructor's order. CupMst(2, 1.2f, 3, 1.3f, 20,
    // "b", 2, 5.0, "r2") becomes "1.2_1.3_3_20_5_2_b_r2": the second float moves ahead of the 3,
    // and the name moves behind the numbers. Sorting by id is vital here, since the id is only
    // implied by position.
    SaveData::SaveCupMstLocal(cups);
    EXPECT_EQ(SaveData::CupMstStringSave(), "1.1_1.1_2_10_1.5_1_a_r1,1.2_1.3_3_20_5_2_b_r2");

    std::vector<MissionMst> missions = {MissionMst(2, 3, 10, 0, 1, "b", "d2"), MissionMst(1, 0, 15, 0, 1, "a", "d1")};
    // Mission entries carry their id as the first field and use "~" between fields and "|" between
    // entries, unlike the cup copy.
    SaveData::SaveMissionMstLocal(missions);
    EXPECT_EQ(SaveData::MissionMstStringSave(), "1~0~15~0~1~a~d1|2~3~10~0~1~b~d2");
}

// The writer looks for ids 1, 2, 3 and so on, and stops at the first one missing. With ids 1, 2
// and 4, the row for 4 is left out, because storing it third would bring it back as cup 3.
TEST_F(SaveDataTest, CupCopyWithAGapInTheIdsStoresOnlyTheLeadingIds) {
    std::vector<CupMst> cups = {CupMst(1, 1.1f, 2, 1.1f, 10, "a", 1, 10.0, "r1"),
                                CupMst(2, 1.1f, 2, 1.3f, 100, "b", 3, 10.0, "r2"),
                                CupMst(4, 1.1f, 2, 2.0f, 100, "d", 1, 10.0, "r4")};
    SaveData::SaveCupMstLocal(cups);
    // The comma after the second entry stays in the text although no third entry follows.
    EXPECT_EQ(SaveData::CupMstStringSave(), "1.1_1.1_2_10_10_1_a_r1,1.1_1.3_2_100_10_3_b_r2,");
    Engine::LogCapture log;
    SaveData::LoadCupMstLocal();
    // That last comma yields an empty third piece, which fails to parse and is reported at
    // zero-based position 2. The two rows before it are unaffected.
    EXPECT_EQ(log.errors(), std::vector<std::string>{"フロントオブジェクトMst読み込みエラー  位置: 2"});
    // An ASSERT rather than an EXPECT, because the lines below index the vector and would read
    // past its end if rows were missing.
    ASSERT_EQ(MstData::CupMsts.size(), 2u);
    EXPECT_EQ(MstData::CupMsts[0], cups[0]);
    EXPECT_EQ(MstData::CupMsts[1], cups[1]);
}

// A damaged entry costs only itself: the loader reports its zero-based position and carries on.
// Causes covered include a non-numeric field, a fraction where an int is expected (1.5 in a
// mission), and too few fields (3~0~1~0). The cup price 1E+15 is valid and has to load.
TEST_F(SaveDataTest, BadMasterEntriesAreSkippedOneByOne) {
    // One damaged text: the key it goes under, the loader to run, a way to count the resulting
    // rows, and the exact errors in the order they are logged.
    struct Case {
        const char* key;
        const char* text;
        std::function<void()> load;
        std::function<std::size_t()> rows;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"CupMstStringSaveKey",
         "1.1_1.1_2_10_10_1_a_r1,x_1.1_2_10_10_1_b_r2,1.1_1.1_2_10_1E+15_1_c_r3",
         SaveData::LoadCupMstLocal,
         [] { return MstData::CupMsts.size(); },
         {"フロントオブジェクトMst読み込みエラー  位置: 1"}},
        {"CupMstStringSaveKey",
         "",
         SaveData::LoadCupMstLocal,
         [] { return MstData::CupMsts.size(); },
         {"フロントオブジェクトMst読み込みエラー  位置: 0"}},
        {"ThrowPositionMstStringSaveKey",
         "1_1_1_3_1_,2_1_x_3_10_,3_2_1_3_1",
         SaveData::LoadThrowPositionMstLocal,
         [] { return MstData::ThrowPositionMsts.size(); },
         {"フロントオブジェクトMst読み込みエラー  位置: 1", "フロントオブジェクトMst読み込みエラー  位置: 2"}},
        {"ThrowPositionMstStringSaveKey",
         "",
         SaveData::LoadThrowPositionMstLocal,
         [] { return MstData::ThrowPositionMsts.size(); },
         {"フロントオブジェクトMst読み込みエラー  位置: 0"}},
        {"MissionMstStringSaveKey",
         "1~0~15~0~1~a~d|2~0~1.5~0~1~b~d|3~0~1~0",
         SaveData::LoadMissionMstLocal,
         [] { return MstData::MissionMsts.size(); },
         {"MissionMst読み込みエラー  位置: 1", "MissionMst読み込みエラー  位置: 2"}},
        {"MissionMstStringSaveKey",
         "",
         SaveData::LoadMissionMstLocal,
         [] { return MstData::MissionMsts.size(); },
         {"MissionMst読み込みエラー  位置: 0"}},
        {"BallMstStringSaveKey",
         "1~a~4~1~0~0~0.000000E000|2~b~4~150~0~0~abc|3~c~4~150~0~0~1.000000E002",
         SaveData::LoadBallMstLocal,
         [] { return MstData::BallMsts.size(); },
         {"BallMst読み込みエラー  位置: 1"}},
        {"BallMstStringSaveKey",
         "",
         SaveData::LoadBallMstLocal,
         [] { return MstData::BallMsts.size(); },
         {"BallMst読み込みエラー  位置: 0"}},
    };
    // Runs parallel to the cases above by index, so a case added or moved there needs the same
    // change here. In the first case, three entries with one bad leave 2 rows.
    const std::size_t expectedRows[] = {2, 0, 1, 0, 1, 0, 2, 0};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // Starting from the built-in rows shows that a load replaces the table instead of adding
        // to it.
        MstData::ResetToBuiltIn();
        Store().SetString(c.key, c.text);
        Engine::LogCapture log;
        c.load();
        EXPECT_EQ(c.rows(), expectedRows[i]) << c.key << " " << c.text;
        EXPECT_EQ(log.errors(), c.errors) << c.key << " " << c.text;
    }
}

// A skipped entry must not shift the ids after it. "bad" sits at position 1, so the entry at
// position 2 becomes the second row in memory but keeps cup id 3, which is its position plus one.
// Vector index and cup id therefore differ once an entry has been dropped.
TEST_F(SaveDataTest, CupIdsComeFromThePositionOfTheEntry) {
    Store().SetString("CupMstStringSaveKey", "1.1_1.1_2_10_10_1_a_r1,bad,1.1_1.1_2_10_10_1_c_r3");
    Engine::LogCapture log;
    SaveData::LoadCupMstLocal();
    ASSERT_EQ(MstData::CupMsts.size(), 2u);
    EXPECT_EQ(MstData::CupMsts[1].cupId, 3);
    EXPECT_EQ(MstData::CupMsts[1].nameStr, "c");
}

// Stage objects and decorations are stored by column, not by row: cup ids, prices and names each
// have their own comma-separated string, and row n is put together from piece n of all three. The
// columns must stay equally long.
TEST_F(SaveDataTest, StageObjectAndDecorationCopies) {
    SaveData::SaveStageObjeMst(MstData::StageObjeMst);
    EXPECT_EQ(SaveData::MemoryPointReleaseObjeCupId(), "1,1,1,1,1,1,2,2,2,2,2,2,3,3,3,3,3,3,4,4,4");
    EXPECT_EQ(SaveData::MemoryPointReleasePrice(), "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1");
    EXPECT_EQ(SaveData::MemoryPointReleaseName().substr(0, 14), "Obje 1,Obje 2,");
    SaveData::SaveDecorationObjeMst(MstData::DecorationObjeMst);
    EXPECT_EQ(SaveData::DecorationObjePrice().substr(0, 8), "100,100,");

    const auto objects = MstData::StageObjeMst;
    const auto decorations = MstData::DecorationObjeMst;
    // Emptied so that the comparisons below can only pass with rows rebuilt from the stored
    // columns.
    MstData::StageObjeMst.clear();
    MstData::DecorationObjeMst.clear();
    Engine::LogCapture log;
    SaveData::LoadMemoryPointObjeMst();
    SaveData::LoadDecorationObjeMst();
    EXPECT_EQ(MstData::StageObjeMst, objects);
    EXPECT_EQ(MstData::DecorationObjeMst, decorations);
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(SaveDataTest, ObjectCopiesWithMissingOrBadPieces) {
    Engine::LogCapture log;
    // Nothing stored: stage objects become empty with one failure; decorations stay as they are, silently.
    SaveData::LoadMemoryPointObjeMst();
    SaveData::LoadDecorationObjeMst();
    EXPECT_TRUE(MstData::StageObjeMst.empty());
    EXPECT_EQ(MstData::DecorationObjeMst.size(), 21u);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"フロントオブジェクトMst読み込みエラー  位置: 0"});

    // Drops the error from the first half, so the list compared below holds only what the
    // decoration load reports.
    log.Clear();
    // Position 0 is complete. Position 1 fails on the price "y", position 2 on the cup id "x", and
    // position 3 because there is no fourth price. One row remains, its id 1 being position plus
    // one, and the 21 earlier rows are gone.
    SaveData::SetDecorationObjeCupId("1,2,x,3");
    SaveData::SetDecorationObjePrice("100,y,100"); // a price short
    SaveData::SetDecorationObjeName("a,b,c,d");
    SaveData::LoadDecorationObjeMst();
    EXPECT_EQ(MstData::DecorationObjeMst, std::vector<DecorationObjeMst>{DecorationObjeMst(1, 1, 100, "a")});
    EXPECT_EQ(log.errors(), (std::vector<std::string>{"フロントDecoオブジェクトMst読み込みエラー  位置: 1",
                                                      "フロントDecoオブジェクトMst読み込みエラー  位置: 2",
                                                      "フロントDecoオブジェクトMst読み込みエラー  位置: 3"}));
}

TEST_F(SaveDataTest, ThrowPositionMissionAndBallCopies) {
    SaveData::SaveThrowPositionMstLocal(MstData::ThrowPositionMsts);
    // Each throw position entry ends in an underscore because its last field is empty here. The
    // loader counts that empty field, so the underscore cannot be trimmed.
    EXPECT_EQ(SaveData::ThrowPositionMstStringSave().substr(0, 24), "1_1_1_3_1_,2_1_2_3_10_,3");
    SaveData::SaveMissionMstLocal(MstData::MissionMsts);
    EXPECT_EQ(SaveData::MissionMstStringSave(), "1~0~15~0~1~ポイント~ポイント100獲得");
    SaveData::SaveBallMstLocal(MstData::BallMsts);
    const std::string balls = SaveData::BallMstStringSave();
    // Cuts the text at its second "|" to compare just the first two balls. Ball prices are written
    // with six decimals, not the eight used for game points: 100 is "1.000000E002".
    EXPECT_EQ(balls.substr(0, balls.find('|', balls.find('|') + 1)),
              "1~ボール1~4~1~0~0~0.000000E000|2~ボール2~4~150~0~0~1.000000E002");

    const auto positions = MstData::ThrowPositionMsts;
    const auto missions = MstData::MissionMsts;
    const auto ballRows = MstData::BallMsts;
    MstData::ThrowPositionMsts.clear();
    MstData::MissionMsts.clear();
    MstData::BallMsts.clear();
    SaveData::LoadThrowPositionMstLocal();
    SaveData::LoadMissionMstLocal();
    SaveData::LoadBallMstLocal();
    EXPECT_EQ(MstData::ThrowPositionMsts, positions);
    EXPECT_EQ(MstData::MissionMsts, missions);
    EXPECT_EQ(MstData::BallMsts, ballRows);
    // Checks the parsed price by its number as well, apart from the comparison with the saved
    // rows.
    EXPECT_DOUBLE_EQ(MstData::BallMsts[1].pointPrice, 100.0);
}

// ---- owned-item lists

TEST_F(SaveDataTest, AFreshInstallOwnsCupOneAtLevelOne) {
    // No cup list is stored at this point, so the load parses the accessor's default text "1_1",
    // meaning cup 1 at level 1.
    SaveData::LoadCupLevelListLocal();
    EXPECT_EQ(UserData::CupLevelList, std::vector<CupLevelMpo>{CupLevelMpo(1, 1)});
}

TEST_F(SaveDataTest, CupListFormatAndUnreadableEntries) {
    UserData::CupLevelList = {CupLevelMpo(1, 12), CupLevelMpo(3, 1), CupLevelMpo(2, 100)};
    SaveData::SaveCupLevelList();
    // Cups are written as id_level in the order of the list, with no sorting: 1, 3, 2 stays 1, 3,
    // 2.
    EXPECT_EQ(SaveData::PlayData::CupPlayDataSave(), "1_12,3_1,2_100");
    UserData::CupLevelList.clear();
    SaveData::LoadCupLevelListLocal();
    EXPECT_EQ(UserData::CupLevelList,
              (std::vector<CupLevelMpo>{CupLevelMpo(1, 12), CupLevelMpo(3, 1), CupLevelMpo(2, 100)}));

    UserData::CupLevelList.clear();
    // Unlike the other owned lists, bad cup entries are kept, with 0 for what could not be read.
    // "2_x" gives cup 2 at level 0, "y_3" gives 0 and 0 since the level is not used once the id
    // fails, and a bare "4" gives cup 4 at level 0. Each one logs a debug line, hence three.
    SaveData::PlayData::SetCupPlayDataSave("1_5,2_x,y_3,4");
    Engine::LogCapture log;
    SaveData::LoadCupLevelListLocal();
    EXPECT_EQ(UserData::CupLevelList,
              (std::vector<CupLevelMpo>{CupLevelMpo(1, 5), CupLevelMpo(2, 0), CupLevelMpo(0, 0), CupLevelMpo(4, 0)}));
    EXPECT_EQ(log.debug().size(), 3u);
    EXPECT_TRUE(log.Contains("Cupセーブデータ復元失敗"));

    UserData::CupLevelList.clear();
    SaveData::PlayData::SetCupPlayDataSave("");
    SaveData::LoadCupLevelListLocal();
    EXPECT_TRUE(UserData::CupLevelList.empty());
}

// The saved text has one id_flag pair for each row of the stage object table, 1 for owned and 0
// for not. Owning 21 and 1 gives "1_1", zeros for 2 to 20, then "21_1".
TEST_F(SaveDataTest, StageObjectFlagsCoverTheWholeTable) {
    UserData::StageObjeList = {StageObjeMpo(21), StageObjeMpo(1)};
    SaveData::SaveStageObjeList();
    std::string expected = "1_1";
    for (int k = 2; k <= 20; ++k) expected += "," + std::to_string(k) + "_0";
    expected += ",21_1";
    EXPECT_EQ(SaveData::PlayData::StageObjePlayDataSave(), expected);

    UserData::StageObjeList.clear();
    SaveData::LoadStageObjeListLocal();
    // The list comes back in table order, 1 before 21, since the original order of the owned list
    // is not stored.
    EXPECT_EQ(UserData::StageObjeList, (std::vector<StageObjeMpo>{StageObjeMpo(1), StageObjeMpo(21)}));

    UserData::StageObjeList.clear();
    // "2_x" has an unreadable flag and "3" has none. Both are left out and reported at debug
    // level, while 4 after them still loads.
    SaveData::PlayData::SetStageObjePlayDataSave("1_1,2_x,3,4_1");
    Engine::LogCapture log;
    SaveData::LoadStageObjeListLocal();
    EXPECT_EQ(UserData::StageObjeList, (std::vector<StageObjeMpo>{StageObjeMpo(1), StageObjeMpo(4)}));
    EXPECT_EQ(log.debug(),
              (std::vector<std::string>{"staegObjeセーブデータ復元失敗", "staegObjeセーブデータ復元失敗"}));

    // After the reset, a load has to find no stage object owned, whatever the text held before.
    SaveData::ResetObjeState();
    UserData::StageObjeList.clear();
    SaveData::LoadStageObjeListLocal();
    EXPECT_TRUE(UserData::StageObjeList.empty());
}

TEST_F(SaveDataTest, LoadedDecorationsReplaceTheStartingOnes) {
    SaveData::PlayData::SetDecoObjePlayDataSave("1_0,2_1,3_0,4_0,5_x");
    Engine::LogCapture log;
    // The list is deliberately not cleared first: it still holds the starting decorations, 2 and
    // 4, and the load has to replace them rather than add to them.
    SaveData::LoadDecorationObjeListLocal();
    EXPECT_EQ(UserData::DecorationObjeGetList, (std::vector<DecorationObjeData>{DecorationObjeData(2)}))
        << "decoration 4 is stored as not owned; 2 once";
    EXPECT_EQ(log.debug(), std::vector<std::string>{"DecoObjeセーブデータ復元失敗"});

    // Brings back decorations 2 and 4, whose flags are the only 1s among the first four pairs
    // saved.
    UserData::ResetToStart();
    SaveData::SaveDecorationObjeList();
    EXPECT_EQ(SaveData::PlayData::DecoObjePlayDataSave().substr(0, 16), "1_0,2_1,3_0,4_1,");
}

TEST_F(SaveDataTest, ThrowPositionListEndsEveryEntryWithAComma) {
    // Given out of order and with an id the table does not know. Saving walks the master table, so
    // 3 comes before 4 and 99 vanishes without an error.
    UserData::ThrowPositionDataList = {ThrowPositionData(4, 2.0f), ThrowPositionData(99, 3.0f),
                                       ThrowPositionData(3, 1.5f)};
    SaveData::SaveThrowPositionList();
    EXPECT_EQ(SaveData::PlayData::throwPositionPlayDataSave(), "3_1.5,4_2,"); // table order; 99 is not in the table

    UserData::ThrowPositionDataList.clear();
    SaveData::LoadThrowPositionListLocal();
    // The whole number 2.0f was stored as "2" and has to come back as the same float.
    EXPECT_EQ(UserData::ThrowPositionDataList,
              (std::vector<ThrowPositionData>{ThrowPositionData(3, 1.5f), ThrowPositionData(4, 2.0f)}));

    // A stored text, the positions it should produce, and how many debug lines the load should
    // write.
    struct Case {
        const char* text;
        std::vector<ThrowPositionData> expected;
        std::size_t failures;
    };
    // A comma ends an entry here, so nothing is expected after the last one, but an empty piece in
    // the middle, as in "1_1,,2_2,", counts as one failure. The entries around it still load.
    const Case cases[] = {
        {"", {}, 0},
        {"1_x,2_1.25,", {ThrowPositionData(2, 1.25f)}, 1},
        {"1_1,,2_2,", {ThrowPositionData(1, 1.0f), ThrowPositionData(2, 2.0f)}, 1},
        {"1_1,2_2", {ThrowPositionData(1, 1.0f), ThrowPositionData(2, 2.0f)}, 0}, // a final comma lost: keep the entry
    };
    for (const auto& c : cases) {
        UserData::ThrowPositionDataList.clear();
        SaveData::PlayData::SetThrowPositionPlayDataSave(c.text);
        // Created inside the loop so that failures are counted per case.
        Engine::LogCapture log;
        SaveData::LoadThrowPositionListLocal();
        EXPECT_EQ(UserData::ThrowPositionDataList, c.expected) << c.text;
        EXPECT_EQ(log.debug().size(), c.failures) << c.text;
    }
}

// Owned balls are stored as plain ids, each followed by a comma. As with throw positions, the
// master table decides the order and which ids are kept: 3, 1, 42 is written as "1,3,".
TEST_F(SaveDataTest, BallListFollowsTheBallTable) {
    UserData::BallGetList = {BallData(3), BallData(1), BallData(42)};
    SaveData::SaveBallListLocal();
    EXPECT_EQ(SaveData::PlayData::BallPlayDataSave(), "1,3,");
    UserData::BallGetList.clear();
    SaveData::LoadBallListLocal();
    EXPECT_EQ(UserData::BallGetList, (std::vector<BallData>{BallData(1), BallData(3)}));

    UserData::BallGetList.clear();
    // The unreadable id in the middle is dropped with one debug line, and 5 after it is still
    // read.
    SaveData::PlayData::SetBallPlayDataSave("2,x,5,");
    Engine::LogCapture log;
    SaveData::LoadBallListLocal();
    EXPECT_EQ(UserData::BallGetList, (std::vector<BallData>{BallData(2), BallData(5)}));
    EXPECT_EQ(log.debug().size(), 1u);
}

TEST_F(SaveDataTest, ResetCupState) {
    // Two cups above level 1, so that a reset which did nothing would be noticed.
    SaveData::PlayData::SetCupPlayDataSave("1_9,2_4");
    SaveData::ResetCupState();
    EXPECT_EQ(SaveData::PlayData::CupPlayDataSave(), "1_1");
}

// Runs the copies through a real store file, closed and reopened, as between two runs of the game.
TEST_F(SaveDataTest, EveryCopyRoundTripsThroughTheStoreFile) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const auto dir = std::filesystem::temp_directory_path() / ("tossway-savedata-" + std::to_string(::getpid()));
    // Removes leftovers from an earlier run with the same process id, which could otherwise supply
    // old values. The open below therefore has to succeed without the folder being there.
    std::filesystem::remove_all(dir);
    const std::string path = (dir / "prefs.sqlite3").string();
    ASSERT_TRUE(Store().Open(path));

    // The lists that are saved by walking a master table are given in table order, because they
    // come back in that order and are compared exactly.
    UserData::CupLevelList = {CupLevelMpo(1, 10), CupLevelMpo(2, 3)};
    UserData::StageObjeList = {StageObjeMpo(2), StageObjeMpo(7)};
    UserData::DecorationObjeGetList = {DecorationObjeData(21)};
    UserData::ThrowPositionDataList = {ThrowPositionData(1, 1.25f), ThrowPositionData(2, 3.5f)};
    UserData::BallGetList = {BallData(1), BallData(12)};
    SaveData::SaveCupMstLocal(MstData::CupMsts);
    SaveData::SaveStageObjeMst(MstData::StageObjeMst);
    SaveData::SaveDecorationObjeMst(MstData::DecorationObjeMst);
    SaveData::SaveThrowPositionMstLocal(MstData::ThrowPositionMsts);
    SaveData::SaveBallMstLocal(MstData::BallMsts);
    SaveData::SaveMissionMstLocal(MstData::MissionMsts);
    SaveData::SaveCupLevelList();
    SaveData::SaveStageObjeList();
    SaveData::SaveDecorationObjeList();
    SaveData::SaveThrowPositionList();
    SaveData::SaveBallListLocal();
    SaveData::SaveUserGamePoint(123456789.0);
    // Flushing and closing come before any table is cleared, so that the file is complete when it
    // is opened again.
    SaveData::Flush();
    Store().Close();

    // Copies for the comparison at the end, taken before the tables are emptied.
    const auto cups = MstData::CupMsts;
    const auto objects = MstData::StageObjeMst;
    const auto decorations = MstData::DecorationObjeMst;
    const auto positions = MstData::ThrowPositionMsts;
    const auto balls = MstData::BallMsts;
    const auto missions = MstData::MissionMsts;
    MstData::CupMsts.clear();
    MstData::StageObjeMst.clear();
    MstData::DecorationObjeMst.clear();
    MstData::ThrowPositionMsts.clear();
    MstData::BallMsts.clear();
    MstData::MissionMsts.clear();
    // With the file already closed, this empties only what the store holds in memory. Values read
    // after the next open must then have come from disk; wiping before the close would put the
    // saved file at risk.
    Store().DeleteAll();

    ASSERT_TRUE(Store().Open(path));
    Engine::LogCapture log;
    // The order of the loading flow: the owned lists read the master tables loaded before them.
    SaveData::LoadMemoryPointObjeMst();
    SaveData::LoadDecorationObjeMst();
    SaveData::LoadCupMstLocal();
    SaveData::LoadThrowPositionMstLocal();
    SaveData::LoadBallMstLocal();
    SaveData::LoadMissionMstLocal();
    // make_tuple copies the lists, so the clears that follow do not touch the expected values.
    const auto owned = std::make_tuple(UserData::CupLevelList, UserData::StageObjeList, UserData::DecorationObjeGetList,
                                       UserData::ThrowPositionDataList, UserData::BallGetList);
    UserData::CupLevelList.clear();
    UserData::StageObjeList.clear();
    UserData::DecorationObjeGetList.clear();
    UserData::ThrowPositionDataList.clear();
    UserData::BallGetList.clear();
    // By now the master tables have been rebuilt from the file, so these loads depend on the
    // stored copies and not on the built-in rows.
    SaveData::LoadCupLevelListLocal();
    SaveData::LoadStageObjeListLocal();
    SaveData::LoadDecorationObjeListLocal();
    SaveData::LoadThrowPositionListLocal();
    SaveData::LoadBallListLocal();

    EXPECT_EQ(MstData::CupMsts, cups);
    EXPECT_EQ(MstData::StageObjeMst, objects);
    EXPECT_EQ(MstData::DecorationObjeMst, decorations);
    EXPECT_EQ(MstData::ThrowPositionMsts, positions);
    EXPECT_EQ(MstData::BallMsts, balls);
    EXPECT_EQ(MstData::MissionMsts, missions);
    EXPECT_EQ(std::make_tuple(UserData::CupLevelList, UserData::StageObjeList, UserData::DecorationObjeGetList,
                              UserData::ThrowPositionDataList, UserData::BallGetList),
              owned);
    // Nine digits are exactly what the stored form holds, "1.23456789E008", so this value survives
    // without rounding.
    EXPECT_DOUBLE_EQ(SaveData::LoadUserGamePoint(), 123456789.0);
    EXPECT_TRUE(log.errors().empty());
    // Owned-list loaders report bad entries at debug level and master loaders at error level, so
    // both lists have to be empty to show that nothing was skipped.
    EXPECT_TRUE(log.debug().empty());

    // The store lets go of its file before the folder is deleted.
    Store().Close();
    std::filesystem::remove_all(dir);
}

} // namespace

// A start from the device (offline, or after a failed upload) finds the skills, cleared missions and decorations
// the last online play ended with, not the starting ones.
TEST_F(SaveDataTest, SkillMissionAndDecorationCopiesReplaceTheStartingLists) {
    // Three skills against the two a new user starts with, so the size alone shows whether the
    // load replaced the list.
    UserData::SkillDataList = {{1, 7}, {2, 3}, {3, 1}};
    UserData::MissionClearList.clear();
    for (int id : {1, 2, 5}) {
        // Only the mission id is set, and only the id is checked after the load.
        UserData::MissionTblDataMpo m;
        m.mission_id = id;
        UserData::MissionClearList.push_back(m);
    }
    // Decoration 1 is not among the starting ones, so finding it alone afterwards rules out both a
    // load that did nothing and one that added to the list.
    UserData::DecorationObjeGetList = {DecorationObjeData(1)};
    SaveData::SaveSkillDataList();
    SaveData::SaveMissionClearList();
    SaveData::SaveDecorationObjeList();

    UserData::ResetToStart(); // the next process: skills 1 and 2 at level 1, decorations 2 and 4
    SaveData::LoadSkillDataListLocal();
    SaveData::LoadMissionClearListLocal();
    SaveData::LoadDecorationObjeListLocal();
    ASSERT_EQ(UserData::SkillDataList.size(), 3u);
    EXPECT_EQ(UserData::SkillDataList[0].skill_level, 7);
    EXPECT_EQ(UserData::SkillDataList[2].skill_id, 3);
    ASSERT_EQ(UserData::MissionClearList.size(), 3u);
    EXPECT_EQ(UserData::MissionClearList[2].mission_id, 5);
    ASSERT_EQ(UserData::DecorationObjeGetList.size(), 1u) << "decorations 2 and 4 are not owned";
    EXPECT_EQ(UserData::DecorationObjeGetList[0].id, 1);

    // Never written: the starting lists stay. A malformed entry is skipped with an error line.
    Engine::KeyValueStore::Instance().DeleteAll();
    UserData::ResetToStart();
    SaveData::LoadSkillDataListLocal();
    // With no stored text, the two starting skills remain, which differs from loading an empty
    // list.
    EXPECT_EQ(UserData::SkillDataList.size(), 2u);
    Engine::KeyValueStore::Instance().SetString("SkillDataListSave", "1_4,x_2,2_9,");
    Engine::LogCapture log;
    SaveData::LoadSkillDataListLocal();
    // The size is 2 before and after this load, so the level 9 of skill 2 is what proves that the
    // list was replaced. "x_2" was skipped without stopping the entry behind it.
    ASSERT_EQ(UserData::SkillDataList.size(), 2u);
    EXPECT_EQ(UserData::SkillDataList[1].skill_level, 9);
    // The error line quotes the malformed entry, so a damaged save can be diagnosed from the log.
    EXPECT_TRUE(log.Contains("x_2"));
}

// The id a device chose for an account it is taking over lives in the store and in a file of its own until the
// device adopts it: a store lost after the server moved the account (and before its answer came) still finds it.
TEST(AccountIdFileTest, APendingTransferIdOutlivesALostStoreUntilItIsCleared) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tossway-pending-" + std::to_string(::getpid()));
    // The folder has to exist and be set as the data directory before the ids are set, since the
    // setters write their files there.
    std::filesystem::create_directories(dir);
    Engine::Application::Instance().SetDataDirectory(dir.string());
    // This test does not use the fixture, so it clears the shared store by itself.
    Store().DeleteAll();
    const std::string id(32, 'c');
    // One call writes both the store key and the separate file; the file is what the recovery
    // below depends on.
    SaveData::SetTransferPendingId(id);
    SaveData::SetGenerateId(std::string(32, 'a'));
    // Read from the file, so this passes only if setting the account id afterwards left the
    // pending one in place.
    EXPECT_EQ(AccountIdFile::ReadPending(), id);
    // The id file may be readable and writable by its owner alone. Masking with perms::all leaves
    // just the permission bits for owner, group and others to compare.
    EXPECT_EQ(std::filesystem::status(dir / AccountIdFile::PendingFileName).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    Store().DeleteAll(); // the store is lost
    // Fills the emptied store again from the files. The pending id and the current account id must
    // return separately, because the device keeps its old account until it adopts the new one.
    AccountIdFile::Reconcile();
    EXPECT_EQ(SaveData::TransferPendingId(), id);
    EXPECT_EQ(SaveData::GenerateId(), std::string(32, 'a')) << "the account the device had";

    SaveData::SetTransferPendingId("");
    EXPECT_FALSE(std::filesystem::exists(dir / AccountIdFile::PendingFileName));
    // Stored returns nullopt only for a missing key, so this requires the key to be gone and not
    // merely blank. A file or key left behind could bring the finished transfer back at a later
    // start.
    EXPECT_FALSE(Stored("TransferPendingIdSave"));
    Store().DeleteAll();
    // The data directory is process-wide, so it is changed before the folder is deleted; later
    // tests would otherwise be pointed at a path that no longer exists.
    Engine::Application::Instance().SetDataDirectory("");
    std::filesystem::remove_all(dir);
}
