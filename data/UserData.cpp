/*
 * Puts the player's static lists into one of three states: the content at process start, a new
 * account's items, or everything unlocked for debugging. Lists are cleared or replaced whole, so
 * calling a function twice gives the same result as calling it once. SetNewPlayerItems leaves the
 * lists it does not assign alone, so ResetToStart has to come first when those may hold other
 * content.
 */
#include "data/UserData.h"

#include "data/MstData.h"

std::vector<DecorationObjeData> UserData::StartDecorationObjeGetList() {
    return {DecorationObjeData(2), DecorationObjeData(4)};
}

std::vector<UserData::SkillTblDataMpo> UserData::StartSkillDataList() {
    return {SkillTblDataMpo(1, 1), SkillTblDataMpo(2, 1)};
}

void UserData::ResetToStart() {
    CupLevelList.clear();
    StageObjeList.clear();
    DecorationObjeGetList = StartDecorationObjeGetList();
    ThrowPositionDataList.clear();
    BallGetList.clear();
    SkillDataList = StartSkillDataList();
    MissionClearList.clear();
}

void UserData::SetNewPlayerItems() {
    CupLevelList = {CupLevelMpo(1, 1)};
    ThrowPositionDataList = {ThrowPositionData(1, 1.0f)};
    BallGetList = {BallData(1)};
}

// Builds all four lists before replacing the first, so an exception while copying master rows
// leaves the old ones whole. Empty master tables give empty lists.
void UserData::DebugNewCupRelease() {
    std::vector<CupLevelMpo> cups;
    for (const auto& cup : MstData::CupMsts) cups.emplace_back(cup.cupId, 1);
    std::vector<StageObjeMpo> objects;
    for (const auto& obje : MstData::StageObjeMst) objects.emplace_back(obje.objeId);
    std::vector<DecorationObjeData> decorations;
    for (const auto& deco : MstData::DecorationObjeMst) decorations.emplace_back(deco.objeId);
    // Keyed by each row's own Id, so every position is found by the cups that look it up.
    std::vector<ThrowPositionData> positions;
    for (const auto& row : MstData::ThrowPositionMsts) positions.emplace_back(row.Id, 2.0f);
    CupLevelList = std::move(cups);
    StageObjeList = std::move(objects);
    DecorationObjeGetList = std::move(decorations);
    ThrowPositionDataList = std::move(positions);
}
