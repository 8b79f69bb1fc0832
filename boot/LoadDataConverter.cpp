/*
 * Turns the server's nullable list records into the game's static master tables and owned-item
 * lists. Rows and Row unwrap the optional lists and rows and throw with the list's name when one
 * is nil, and ParseDouble does the same for numbers sent as text. ApplyMstList and ApplyUserData
 * collect local vectors first and move them into place in one block at the end. ApplyUserData then
 * writes device copies and runs ApplyServerCounters, which can also be called alone when the
 * device's own lists are to be kept.
 */
#include "boot/LoadDataConverter.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "data/MstData.h"
#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "play/GameController.h"
#include "state/Wallet.h"

namespace {

using TosswayWebAPI::ServerShared::MpoList;
using TosswayWebAPI::ServerShared::Text;

// A nil text becomes an empty string, so a missing name does not stop the conversion the way a nil
// row or list does.
std::string TextOr(const Text& text) { return text.value_or(std::string()); }

// The returned reference points into the record, so it is valid no longer than the caller's
// record. An empty list passes and later replaces the table with an empty one; nil is what throws.
template <class R>
const std::vector<std::optional<R>>& Rows(const MpoList<R>& list, std::string_view what) {
    if (!list) throw std::runtime_error(std::string(what) + ": the list is nil");
    return *list;
}

// The message carries the zero-based index: a nil third cup row reads "cupMstMpoList[2] is nil".
template <class R>
const R& Row(const std::optional<R>& row, std::string_view what, std::size_t index) {
    if (!row) throw std::runtime_error(std::string(what) + "[" + std::to_string(index) + "] is nil");
    return *row;
}

} // namespace

// The number must use up the whole text. " 1.5 " gives 1.5 once the blanks are trimmed, while
// "1,5" stops at the comma and throws. std::from_chars ignores the locale, so the device's
// language cannot change the decimal sign.
double LoadDataConverter::ParseDouble(const Text& text, std::string_view what) {
    if (!text) throw std::runtime_error(std::string(what) + ": nil where a number was expected");
    std::string_view s = *text;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    // std::from_chars takes a leading minus but not a plus, so "+5" would be rejected without this
    // step.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // A ptr short of the end means trailing characters, and ec reports text without a number or a
    // value out of range, such as "1E+400". from_chars also reads "inf" and "nan" without an
    // error, which is why isfinite is tested too.
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(value))
        throw std::runtime_error(std::string(what) + ": \"" + std::string(*text) + "\" is not a number");
    return value;
}

void LoadDataConverter::ApplyMstList(const MstListMpo& record) {
    std::vector<::StageObjeMst> stageObjes;
    const auto& stageRows = Rows(record.stageObjeMstMpoList, "stageObjeMstMpoList");
    for (std::size_t i = 0; i < stageRows.size(); ++i) {
        const auto& r = Row(stageRows[i], "stageObjeMstMpoList", i);
        stageObjes.emplace_back(r.cup_id, r.id, r.price, TextOr(r.name));
    }
    std::vector<CupMst> cups;
    const auto& cupRows = Rows(record.cupMstMpoList, "cupMstMpoList");
    for (std::size_t i = 0; i < cupRows.size(); ++i) {
        const auto& r = Row(cupRows[i], "cupMstMpoList", i);
        // The two rates arrive in hundredths: 150 becomes 1.5f. The cup's id goes into the label
        // so that the error for a bad base_point tells which cup it belongs to.
        cups.emplace_back(r.id, static_cast<float>(r.level_point_rate) / 100.0f, r.price,
                          static_cast<float>(r.level_up_use_rate) / 100.0f, r.level_limit, TextOr(r.name),
                          r.auto_point_time, ParseDouble(r.base_point, "cup " + std::to_string(r.id) + " base_point"),
                          TextOr(r.room_name));
    }
    std::vector<::DecorationObjeMst> decorations;
    const auto& decoRows = Rows(record.decoObjeMstMpoList, "decoObjeMstMpoList");
    for (std::size_t i = 0; i < decoRows.size(); ++i) {
        const auto& r = Row(decoRows[i], "decoObjeMstMpoList", i);
        decorations.emplace_back(r.cup_id, r.id, r.price, TextOr(r.name));
    }
    std::vector<ThrowPositionMst> positions;
    const auto& positionRows = Rows(record.throwPositionMstMpoList, "throwPositionMstMpoList");
    for (std::size_t i = 0; i < positionRows.size(); ++i) {
        const auto& r = Row(positionRows[i], "throwPositionMstMpoList", i);
        positions.emplace_back(r.id, r.cup_id, r.position_id, r.evaluation_score, r.unlock_level,
                               TextOr(r.position_name));
    }
    std::vector<MissionMst> missions;
    const auto& missionRows = Rows(record.missionMstMpoList, "missionMstMpoList");
    for (std::size_t i = 0; i < missionRows.size(); ++i) {
        const auto& r = Row(missionRows[i], "missionMstMpoList", i);
        missions.emplace_back(r.id, r.type, r.clear_value, r.sub_value, r.reward, TextOr(r.name), TextOr(r.des));
    }
    std::vector<SkillMst> skills;
    const auto& skillRows = Rows(record.skillMstDataList, "skillMstDataList");
    for (std::size_t i = 0; i < skillRows.size(); ++i) {
        const auto& r = Row(skillRows[i], "skillMstDataList", i);
        skills.emplace_back(r.skill_id,
                            ParseDouble(r.level_up_point, "skill " + std::to_string(r.skill_id) + " level_up_point"),
                            r.second, r.level_up_rate, r.second_rate, r.max_level);
    }
    std::vector<BallMst> balls;
    const auto& ballRows = Rows(record.ballMstList, "ballMstList");
    for (std::size_t i = 0; i < ballRows.size(); ++i) {
        const auto& r = Row(ballRows[i], "ballMstList", i);
        double pointPrice = 0;
        // The price is parsed inside its own try so that one bad text costs one ball and not the
        // whole table. The Row call above stays outside it, so a nil row still ends the
        // conversion.
        try {
            pointPrice = ParseDouble(r.point_price, "ball point_price");
        } catch (const std::exception&) {
            Engine::Log::Error("ボールID " + std::to_string(r.ball_id) +
                               " 番のマスターの取得失敗 : " + TextOr(r.point_price));
            continue;
        }
        balls.emplace_back(r.ball_id, TextOr(r.name), r.throw_power, r.point_rate, pointPrice, r.paid, r.price);
    }

    ::MstData::StageObjeMst = std::move(stageObjes);
    ::MstData::CupMsts = std::move(cups);
    ::MstData::DecorationObjeMst = std::move(decorations);
    ::MstData::ThrowPositionMsts = std::move(positions);
    ::MstData::MissionMsts = std::move(missions);
    ::MstData::SkillMsts = std::move(skills);
    ::MstData::BallMsts = std::move(balls);
}

void LoadDataConverter::ApplyUserData(const UserDataMpo& record) {
    std::vector<CupLevelMpo> cups;
    const auto& cupRows = Rows(record.cupTblMpoList, "cupTblMpoList");
    for (std::size_t i = 0; i < cupRows.size(); ++i) {
        const auto& r = Row(cupRows[i], "cupTblMpoList", i);
        cups.emplace_back(r.cup_id, r.level);
    }
    // Stage object, decoration and ball rows are reduced to their id, whereas mission and skill
    // rows are copied whole.
    std::vector<StageObjeMpo> stageObjes;
    const auto& stageRows = Rows(record.stageObjeTblMpoList, "stageObjeTblMpoList");
    for (std::size_t i = 0; i < stageRows.size(); ++i)
        stageObjes.emplace_back(Row(stageRows[i], "stageObjeTblMpoList", i).id);
    std::vector<DecorationObjeData> decorations;
    const auto& decoRows = Rows(record.decoObjeTblMpoList, "decoObjeTblMpoList");
    for (std::size_t i = 0; i < decoRows.size(); ++i)
        decorations.emplace_back(Row(decoRows[i], "decoObjeTblMpoList", i).id);
    std::vector<::UserData::MissionTblDataMpo> missions;
    const auto& missionRows = Rows(record.missionTblMpoList, "missionTblMpoList");
    for (std::size_t i = 0; i < missionRows.size(); ++i)
        missions.push_back(Row(missionRows[i], "missionTblMpoList", i));
    std::vector<ThrowPositionData> positions;
    const auto& positionRows = Rows(record.throwPositionTblMpoList, "throwPositionTblMpoList");
    for (std::size_t i = 0; i < positionRows.size(); ++i) {
        const auto& r = Row(positionRows[i], "throwPositionTblMpoList", i);
        positions.emplace_back(r.id, static_cast<float>(ParseDouble(
                                         r.best_rate, "throw position " + std::to_string(r.id) + " best_rate")));
    }
    std::vector<BallData> balls;
    const auto& ballRows = Rows(record.ballTblList, "ballTblList");
    for (std::size_t i = 0; i < ballRows.size(); ++i) balls.emplace_back(Row(ballRows[i], "ballTblList", i).ball_id);
    std::vector<::UserData::SkillTblDataMpo> skills;
    const auto& skillRows = Rows(record.skillTblMpoList, "skillTblMpoList");
    for (std::size_t i = 0; i < skillRows.size(); ++i) skills.push_back(Row(skillRows[i], "skillTblMpoList", i));
    // Both tests must stay ahead of the assignments below. ApplyServerCounters tests propertyData
    // again, but it runs after the lists have been replaced, so a nil record found there would
    // leave the new lists with the old counters.
    if (!record.propertyData) throw std::runtime_error("propertyData is nil");
    const auto& property = *record.propertyData;
    if (!property.game_point) throw std::runtime_error("propertyData.game_point is nil");

    ::UserData::CupLevelList = std::move(cups);
    ::UserData::StageObjeList = std::move(stageObjes);
    ::UserData::DecorationObjeGetList = std::move(decorations);
    ::UserData::MissionClearList = std::move(missions);
    ::UserData::ThrowPositionDataList = std::move(positions);
    ::UserData::BallGetList = std::move(balls);
    ::UserData::SkillDataList = std::move(skills);
    // The device copies follow the server's lists, so a later start from the device finds the same.
    SaveData::SaveSkillDataList();
    SaveData::SaveMissionClearList();
    SaveData::SaveDecorationObjeList();
    // The points go to the device store here, not to Wallet. LoadManager::UserDataLoad reads the
    // memory points back from the store afterwards, whichever source filled it.
    SaveData::SetUserMemoryPoint(property.memory_point);
    ApplyServerCounters(record);
    SaveData::SetUserGamePoint(*property.game_point);
}

// Touches neither the owned lists nor the points, so it can follow a load of the device's lists
// without undoing it. The nil test precedes the first assignment, so a throw leaves the counters
// as they were.
void LoadDataConverter::ApplyServerCounters(const UserDataMpo& record) {
    if (!record.propertyData) throw std::runtime_error("propertyData is nil");
    const auto& property = *record.propertyData;
    Wallet::Diamond = property.diamond;
    Wallet::VideoTicket = property.video_skip_ticket;
    Wallet::TimeTicket_Short = property.time_ticket_short;
    Wallet::TimeTicket_Midium = property.time_ticket_midium;
    Wallet::TimeTicket_Long = property.time_ticket_long;
    // A value other than 1 switches the flag off, even if an earlier load had switched it on.
    GameController::IsDebug = property.debug == 1;
}
