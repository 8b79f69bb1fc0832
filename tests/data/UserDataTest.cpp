/*
 * Checks the two ways the static UserData lists get filled: the starting content that a reset
 * leaves, and the full set that a debug release builds from the master tables. Both tests work on
 * the same process-wide lists, so the expected contents hold only because of the reset that comes
 * first.
 */
#include "data/UserData.h"

#include "data/MstData.h"

#include <gtest/gtest.h>

namespace {

TEST(UserDataTest, StartingContentOwnsDecorationsTwoAndFourAndTwoSkills) {
    // The leftover cup gives the reset something to remove, and the two cleared lists can only get
    // their expected rows from the reset itself.
    UserData::CupLevelList.emplace_back(1, 3);
    UserData::DecorationObjeGetList.clear();
    UserData::SkillDataList.clear();
    UserData::ResetToStart();

    EXPECT_TRUE(UserData::CupLevelList.empty());
    EXPECT_TRUE(UserData::StageObjeList.empty());
    EXPECT_TRUE(UserData::ThrowPositionDataList.empty());
    EXPECT_TRUE(UserData::BallGetList.empty());
    EXPECT_TRUE(UserData::MissionClearList.empty());
    EXPECT_EQ(UserData::DecorationObjeGetList,
              (std::vector<DecorationObjeData>{DecorationObjeData(2), DecorationObjeData(4)}));
    EXPECT_EQ(UserData::SkillDataList, (std::vector<UserData::SkillTblDataMpo>{UserData::SkillTblDataMpo(1, 1),
                                                                               UserData::SkillTblDataMpo(2, 1)}));
}

TEST(UserDataTest, DebugNewCupReleaseOwnsEveryRowOfTheMasterTables) {
    // The row counts below are those of the built-in tables, so these must be in place before the
    // release reads them.
    MstData::ResetToBuiltIn();
    UserData::ResetToStart();
    UserData::DebugNewCupRelease();
    ASSERT_EQ(UserData::CupLevelList.size(), 5u);
    EXPECT_EQ(UserData::CupLevelList[4], CupLevelMpo(5, 1));
    EXPECT_EQ(UserData::StageObjeList.size(), 21u);
    EXPECT_EQ(UserData::DecorationObjeGetList.size(), 21u); // replaced, not appended to the starting two
    ASSERT_EQ(UserData::ThrowPositionDataList.size(), 10u);
    EXPECT_EQ(UserData::ThrowPositionDataList.front(), ThrowPositionData(1, 2.0f));
    EXPECT_EQ(UserData::ThrowPositionDataList.back(), ThrowPositionData(10, 2.0f));
    UserData::ResetToStart();
}

} // namespace
