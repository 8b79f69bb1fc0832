/*
 * Moves the player's progress, settings and master tables between memory (UserData and MstData)
 * and the key-value device store. Lists are flattened into separated text on saving and split and
 * parsed again on loading, so each Save method and its Load method must agree on separators and
 * field order. The master loaders and the skill and mission loaders replace their list whole,
 * while the other owned-item loaders add to the list in UserData. Saving owned objects, balls and
 * throw positions walks the master tables, so those tables must be in place first. Flush is a
 * separate step that the Save methods and setters here do not take.
 */
#include "data/SaveData.h"

#include "data/AccountIdFile.h"
#include "data/MstData.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

using Engine::Format::Double;
using Engine::Format::Float;
using Engine::Format::Int;

Engine::KeyValueStore& Store() { return Engine::KeyValueStore::Instance(); }

// Holds the last balance text that could not be read, so the next save of the balance does not
// wipe it out.
constexpr const char* UserGamePointBadKey = "UserGamePointSave.bad";
// The loaders append the zero-based position of the bad entry to these texts. This first one
// serves the cup, stage object and throw position tables.
constexpr const char* MstReadError = "フロントオブジェクトMst読み込みエラー  位置: ";
constexpr const char* DecoMstReadError = "フロントDecoオブジェクトMst読み込みエラー  位置: ";
constexpr const char* MissionMstReadError = "MissionMst読み込みエラー  位置: ";
constexpr const char* BallMstReadError = "BallMst読み込みエラー  位置: ";

// Every piece between separators, empty ones included (String.Split).
std::vector<std::string_view> Split(std::string_view text, char separator) {
    // The pieces are views into the given text, which must outlive them; callers therefore keep
    // the stored string in a local or a parameter. "a,,b" gives "a", "" and "b", and an empty text
    // gives one empty piece, so the result has at least one element.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// The number texts this store writes, with what invariant parsing also accepts around them: blanks on both
// sides and a leading '+'. The whole text must be the number.
std::string_view NumberText(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    // from_chars takes no leading '+', so "+5" becomes "5". In "+-5" the plus stays and the parse
    // fails, instead of passing as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

// Leaves value untouched unless the whole text is one number that fits T: "12x", an empty text and
// an int beyond its range all return false.
template <class T>
bool Parse(std::string_view text, T& value) {
    text = NumberText(text);
    if (text.empty()) return false;
    T parsed{};
    auto res = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
    // from_chars also reads "inf" and "nan" as floating-point values; they are turned away here so
    // that they never reach a table or the balance.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

// Applies the id-order rule of the master copies: entry(row) for the first row with id k, k = 1..rows.
template <class Row, class IdOf, class Write>
void ForEachInIdOrder(const std::vector<Row>& rows, IdOf idOf, Write write) {
    // Needs ids that run 1..N without gaps, in whatever order the rows stand. A row whose id is
    // outside 1..rows is not written, and of two rows with the same id the first is used. With
    // three rows, k stops at 3 and the callback gets last = true only for id 3, which is how the
    // callers know to leave out the final separator.
    const int count = static_cast<int>(rows.size());
    for (int k = 1; k <= count; ++k) {
        auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return idOf(r) == k; });
        if (it != rows.end()) write(*it, k == count);
    }
}

// Writes one text per column, so entry i of each text belongs to the same object. The objeId
// itself is not stored; its position stands for it. The setters are passed in because stage
// objects and decorations use the same layout under different keys.
template <class Row>
void SaveObjeLists(const std::vector<Row>& rows, void (*setCupIds)(std::string_view),
                   void (*setPrices)(std::string_view), void (*setNames)(std::string_view)) {
    std::string cupIds, prices, names;
    ForEachInIdOrder(
        rows, [](const Row& r) { return r.objeId; },
        [&](const Row& r, bool last) {
            cupIds += Int(r.cupId);
            prices += Int(r.price);
            // A name must not hold a ',', as it would shift every later name by one entry against
            // the cup ids and prices.
            names += r.objName;
            if (!last) {
                cupIds += ',';
                prices += ',';
                names += ',';
            }
        });
    setCupIds(cupIds);
    setPrices(prices);
    setNames(names);
}

template <class Row>
std::vector<Row> LoadObjeLists(const std::string& cupIdText, const std::string& priceText, const std::string& nameText,
                               const char* errorLine) {
    const auto cupIds = Split(cupIdText, ',');
    const auto prices = Split(priceText, ',');
    const auto names = Split(nameText, ',');
    std::vector<Row> rows;
    // The cup id text decides how many rows there are; a price or name text that is shorter makes
    // the surplus entries unreadable.
    for (std::size_t i = 0; i < cupIds.size(); ++i) {
        int cupId = 0, price = 0;
        if (i >= prices.size() || i >= names.size() || !Parse(cupIds[i], cupId) || !Parse(prices[i], price)) {
            Engine::Log::Error(errorLine + std::to_string(i));
            continue;
        }
        // The id comes from the position in the text, not from the number of rows read so far:
        // when the second of three entries is bad, the rows left have ids 1 and 3. The name is
        // copied because the piece is only a view.
        rows.emplace_back(cupId, static_cast<int>(i) + 1, price, std::string(names[i]));
    }
    return rows;
}

// "k_flag" for every row k of the table; ids of the owned entries come back.
template <class Owned>
void SaveFlags(int rows, const std::vector<Owned>& owned, void (*set)(std::string_view)) {
    // With three rows and only id 2 owned the text is "1_0,2_1,3_0". Owned ids above the row count
    // are not written, so the matching master table has to be loaded before this runs.
    std::string text;
    for (int k = 1; k <= rows; ++k) {
        bool has = std::any_of(owned.begin(), owned.end(), [&](const Owned& o) { return o.id == k; });
        text += Int(k);
        text += has ? "_1" : "_0";
        if (k != rows) text += ',';
    }
    set(text);
}

template <class Owned>
void LoadFlags(const std::string& text, std::vector<Owned>& owned, const char* errorLine) {
    // Split would turn an empty text into one unreadable entry and log it, though it only means
    // that nothing was saved.
    if (text.empty()) return;
    for (auto entry : Split(text, ',')) {
        auto fields = Split(entry, '_');
        int id = 0, flag = 0;
        if (fields.size() < 2 || !Parse(fields[0], id) || !Parse(fields[1], flag)) {
            Engine::Log::Debug(errorLine);
            continue;
        }
        // Ids are appended without looking for duplicates, so loading twice into the same list
        // doubles them. A flag other than 1 counts as not owned.
        if (flag == 1) owned.emplace_back(id);
    }
}

// The pieces of a list whose every entry ends with ','. The empty piece after the final ',' is not an entry; a
// last piece that is not empty (a text cut short of its final ',') still is, so no entry is dropped unread.
std::vector<std::string_view> TerminatedEntries(const std::string& text) {
    // "3,5," and "3,5" both give "3" and "5"; an empty text gives no entries at all.
    auto pieces = Split(text, ',');
    if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    return pieces;
}

} // namespace

// ---- game points

double SaveData::LoadUserGamePoint() {
    // A store without a balance hands back the default text, which parses to 1, so only a text
    // that is present but unreadable goes on to the error path.
    const std::string text = UserGamePoint();
    double value = 0;
    if (Parse(text, value)) return value;
    Engine::Log::Error("UserGamePointSaveの読み込み失敗 : \"" + text + "\" を " + std::string(UserGamePointBadKey) +
                       " に退避");
    // The unreadable text is set aside before 1.0 is returned, because the caller's next save
    // replaces the original key.
    Store().SetString(UserGamePointBadKey, text);
    return 1.0;
}

void SaveData::SaveUserGamePoint(double value) {
    // Parse refuses values that are not finite, so storing one would make the next load fall back
    // to 1.0. Returning here keeps the last good balance in the store.
    if (!std::isfinite(value)) {
        Engine::Log::Error("UserGamePointSaveの保存失敗 : 値が有限ではありません (" + Double(value) + ")");
        return;
    }
    // Scientific form keeps the text short for very large balances; eight decimals mean the stored
    // value is rounded to nine significant digits.
    SetUserGamePoint(Double(value, "0.00000000E000"));
}

// ---- tutorial

int SaveData::GetTutorialCheck(int tutorialId) {
    // Each tutorial has its own key: id 3 uses "TutorialCheckSave3". An id without an entry reads
    // as 0.
    return Store().GetInt("TutorialCheckSave" + std::to_string(tutorialId), 0);
}

void SaveData::SetTutorialCheck(int tutorialId, int value) {
    Store().SetInt("TutorialCheckSave" + std::to_string(tutorialId), value);
}

// ---- master copies

void SaveData::SaveCupMstLocal(const std::vector<CupMst>& cupMstList) {
    std::string text;
    ForEachInIdOrder(
        cupMstList, [](const CupMst& r) { return r.cupId; },
        [&](const CupMst& r, bool last) {
            // The cup id is left out and taken from the position on loading. The names come last
            // and must hold neither '_' nor ',': an underscore in nameStr would push room_name out
            // of the field the loader takes it from.
            text += Float(r.levelPointRate) + '_' + Float(r.levelUpUseRate) + '_' + Int(r.price) + '_' +
                    Int(r.levelLimit) + '_' + Double(r.basePoint) + '_' + Int(r.autoPointTime) + '_' + r.nameStr + '_' +
                    r.room_name;
            if (!last) text += ',';
        });
    SetCupMstStringSave(text);
}

void SaveData::LoadCupMstLocal() {
    const std::string text = CupMstStringSave();
    const auto entries = Split(text, ',');
    std::vector<CupMst> rows;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto f = Split(entries[i], '_');
        float levelPointRate = 0, levelUpUseRate = 0;
        int price = 0, levelLimit = 0, autoPointTime = 0;
        double basePoint = 0;
        // Eight fields are required before any index is used; the size test stands first so that
        // the short circuit protects f[0] to f[7].
        if (f.size() < 8 || !Parse(f[0], levelPointRate) || !Parse(f[1], levelUpUseRate) || !Parse(f[2], price) ||
            !Parse(f[3], levelLimit) || !Parse(f[4], basePoint) || !Parse(f[5], autoPointTime)) {
            Engine::Log::Error(MstReadError + std::to_string(i));
            continue;
        }
        // The constructor wants the price between the two rates and basePoint after autoPointTime,
        // while the text has both rates first and basePoint before the time. Several of these
        // types convert silently, so check the order when adding a field.
        rows.emplace_back(static_cast<int>(i) + 1, levelPointRate, price, levelUpUseRate, levelLimit, std::string(f[6]),
                          autoPointTime, basePoint, std::string(f[7]));
    }
    // Replaces the table even when no entry could be read. An empty text counts as one unreadable
    // entry, so a call without a saved copy leaves the table empty.
    MstData::CupMsts = std::move(rows);
}

void SaveData::SaveStageObjeMst(const std::vector<StageObjeMst>& objeMstList) {
    SaveObjeLists(objeMstList, &SetMemoryPointReleaseObjeCupId, &SetMemoryPointReleasePrice,
                  &SetMemoryPointReleaseName);
}

void SaveData::LoadMemoryPointObjeMst() {
    // The three texts are temporaries that live until the end of this statement, long enough for
    // the views LoadObjeLists takes of them. Without a saved copy the table becomes empty, unlike
    // the decorations below.
    MstData::StageObjeMst = LoadObjeLists<StageObjeMst>(MemoryPointReleaseObjeCupId(), MemoryPointReleasePrice(),
                                                        MemoryPointReleaseName(), MstReadError);
}

void SaveData::SaveDecorationObjeMst(const std::vector<DecorationObjeMst>& decoObjeMstList) {
    SaveObjeLists(decoObjeMstList, &SetDecorationObjeCupId, &SetDecorationObjePrice, &SetDecorationObjeName);
}

void SaveData::LoadDecorationObjeMst() {
    const std::string cupIds = DecorationObjeCupId();
    // Without a saved copy the rows already in MstData stay, such as the built-in ones.
    if (cupIds.empty()) return;
    MstData::DecorationObjeMst =
        LoadObjeLists<DecorationObjeMst>(cupIds, DecorationObjePrice(), DecorationObjeName(), DecoMstReadError);
}

void SaveData::SaveThrowPositionMstLocal(const std::vector<ThrowPositionMst>& throwPositionMstList) {
    std::string text;
    ForEachInIdOrder(
        throwPositionMstList, [](const ThrowPositionMst& r) { return r.Id; },
        [&](const ThrowPositionMst& r, bool last) {
            // Unlike the cup copy, this one stores the id in each entry, and the loader reads it
            // from there. The name is the last field; it must be free of '_' to come back whole
            // and of ',' to stay one entry.
            text += Int(r.Id) + '_' + Int(r.CupId) + '_' + Int(r.PositionId) + '_' + Int(r.EvaluationScore) + '_' +
                    Int(r.UnlockLevel) + '_' + r.PositionName;
            if (!last) text += ',';
        });
    SetThrowPositionMstStringSave(text);
}

void SaveData::LoadThrowPositionMstLocal() {
    const std::string text = ThrowPositionMstStringSave();
    const auto entries = Split(text, ',');
    std::vector<ThrowPositionMst> rows;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto f = Split(entries[i], '_');
        int id = 0, cupId = 0, positionId = 0, score = 0, unlock = 0;
        if (f.size() < 6 || !Parse(f[0], id) || !Parse(f[1], cupId) || !Parse(f[2], positionId) ||
            !Parse(f[3], score) || !Parse(f[4], unlock)) {
            Engine::Log::Error(MstReadError + std::to_string(i));
            continue;
        }
        // The id comes from the text, so a skipped entry changes nothing for the rows after it.
        rows.emplace_back(id, cupId, positionId, score, unlock, std::string(f[5]));
    }
    MstData::ThrowPositionMsts = std::move(rows);
}

void SaveData::SaveMissionMstLocal(const std::vector<MissionMst>& missionMstList) {
    std::string text;
    ForEachInIdOrder(
        missionMstList, [](const MissionMst& r) { return r.id; },
        [&](const MissionMst& r, bool last) {
            // Uses '~' and '|' in place of '_' and ',', so names and descriptions may hold commas
            // and underscores, as running text does. They still must not hold either of the two
            // separators.
            text += Int(r.id) + '~' + Int(r.type) + '~' + Int(r.clearValue) + '~' + Int(r.subValue) + '~' +
                    Int(r.reward) + '~' + r.name + '~' + r.des;
            if (!last) text += '|';
        });
    SetMissionMstStringSave(text);
}

void SaveData::LoadMissionMstLocal() {
    const std::string text = MissionMstStringSave();
    const auto entries = Split(text, '|');
    std::vector<MissionMst> rows;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto f = Split(entries[i], '~');
        int id = 0, type = 0, clearValue = 0, subValue = 0, reward = 0;
        // The type is checked only for being a number, not for being a MissionType value.
        if (f.size() < 7 || !Parse(f[0], id) || !Parse(f[1], type) || !Parse(f[2], clearValue) ||
            !Parse(f[3], subValue) || !Parse(f[4], reward)) {
            Engine::Log::Error(MissionMstReadError + std::to_string(i));
            continue;
        }
        rows.emplace_back(id, type, clearValue, subValue, reward, std::string(f[5]), std::string(f[6]));
    }
    MstData::MissionMsts = std::move(rows);
}

void SaveData::SaveBallMstLocal(const std::vector<BallMst>& ballMstList) {
    std::string text;
    ForEachInIdOrder(
        ballMstList, [](const BallMst& r) { return r.ballId; },
        [&](const BallMst& r, bool last) {
            // The name is the second field here, not the last, so a '~' in it would shift all the
            // numbers behind it. The price in points is written with six decimals, which rounds it
            // to seven significant digits.
            text += Int(r.ballId) + '~' + r.name + '~' + Int(r.throwPower) + '~' + Int(r.pointRate) + '~' +
                    Int(r.price) + '~' + Int(r.paid) + '~' + Double(r.pointPrice, "0.000000E000");
            if (!last) text += '|';
        });
    SetBallMstStringSave(text);
}

void SaveData::LoadBallMstLocal() {
    const std::string text = BallMstStringSave();
    const auto entries = Split(text, '|');
    std::vector<BallMst> rows;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto f = Split(entries[i], '~');
        int ballId = 0, throwPower = 0, pointRate = 0, price = 0, paid = 0;
        double pointPrice = 0;
        if (f.size() < 7 || !Parse(f[0], ballId) || !Parse(f[2], throwPower) || !Parse(f[3], pointRate) ||
            !Parse(f[4], price) || !Parse(f[5], paid) || !Parse(f[6], pointPrice)) {
            Engine::Log::Error(BallMstReadError + std::to_string(i));
            continue;
        }
        // price, paid and pointPrice arrive in the reverse of the order the constructor takes them
        // in; price and paid are both int, so swapping them would compile without a word.
        rows.emplace_back(ballId, std::string(f[1]), throwPower, pointRate, pointPrice, paid, price);
    }
    MstData::BallMsts = std::move(rows);
}

// ---- owned-item lists

void SaveData::SaveCupLevelList() {
    std::string text;
    for (std::size_t i = 0; i < UserData::CupLevelList.size(); ++i) {
        // The comma goes in front of every entry but the first, so the text has no trailing one:
        // cup 1 at level 4 and cup 2 at level 1 give "1_4,2_1".
        if (i > 0) text += ',';
        text += Int(UserData::CupLevelList[i].cupId) + '_' + Int(UserData::CupLevelList[i].level);
    }
    PlayData::SetCupPlayDataSave(text);
}

void SaveData::LoadCupLevelListLocal() {
    const std::string text = PlayData::CupPlayDataSave();
    // An empty text is an empty list: reading it as one unreadable entry would invent a cup 0.
    if (text.empty()) return;
    for (auto entry : Split(text, ',')) {
        const auto f = Split(entry, '_');
        int cupId = 0, level = 0;
        // Split returns at least one piece, so f[0] exists even for an empty entry.
        bool idOk = Parse(f[0], cupId);
        if (!idOk) cupId = 0;
        // A damaged entry is still added, unlike in the other loaders: "3_x" becomes cup 3 at
        // level 0, and "x_2" becomes cup 0 at level 0.
        if (!idOk || f.size() < 2 || !Parse(f[1], level)) {
            Engine::Log::Debug("Cupセーブデータ復元失敗");
            level = 0;
        }
        UserData::CupLevelList.emplace_back(cupId, level);
    }
}

void SaveData::SaveStageObjeList() {
    // The row count comes from the master table in memory, so a table shorter than the one the
    // player bought from would drop the flags above its size.
    SaveFlags(static_cast<int>(MstData::StageObjeMst.size()), UserData::StageObjeList,
              &PlayData::SetStageObjePlayDataSave);
}

void SaveData::LoadStageObjeListLocal() {
    LoadFlags(PlayData::StageObjePlayDataSave(), UserData::StageObjeList, "staegObjeセーブデータ復元失敗");
}

void SaveData::SaveDecorationObjeList() {
    SaveFlags(static_cast<int>(MstData::DecorationObjeMst.size()), UserData::DecorationObjeGetList,
              &PlayData::SetDecoObjePlayDataSave);
}

void SaveData::LoadDecorationObjeListLocal() {
    // A stored copy is the whole list, the starting decorations included when they are owned.
    const std::string text = PlayData::DecoObjePlayDataSave();
    // Cleared only when a copy exists; otherwise the starting decorations would vanish on a device
    // that has saved nothing. Without the clearing, owned ones would be listed twice.
    if (!text.empty()) UserData::DecorationObjeGetList.clear();
    LoadFlags(text, UserData::DecorationObjeGetList, "DecoObjeセーブデータ復元失敗");
}

void SaveData::SaveSkillDataList() {
    std::string text;
    // Every entry ends with ',', the last one too: skill 1 at level 3 and skill 2 at level 5 give
    // "1_3,2_5,".
    for (const auto& s : UserData::SkillDataList) text += Int(s.skill_id) + '_' + Int(s.skill_level) + ',';
    Store().SetString("SkillDataListSave", text);
}

void SaveData::LoadSkillDataListLocal() {
    // Tells "never saved" from "saved as empty". A missing key leaves the list in memory alone,
    // while a stored empty text replaces it with an empty list.
    if (!Store().HasKey("SkillDataListSave")) return;
    std::vector<UserData::SkillTblDataMpo> skills;
    const std::string text = Store().GetString("SkillDataListSave"); // the pieces point into it
    for (auto piece : TerminatedEntries(text)) {
        auto fields = Split(piece, '_');
        int id = 0, level = 0;
        // Asks for exactly two fields, so an entry with extra ones is skipped rather than read in
        // part.
        if (fields.size() != 2 || !Parse(fields[0], id) || !Parse(fields[1], level)) {
            Engine::Log::Error("SkillDataListSave: skipped the malformed entry \"" + std::string(piece) + "\"");
            continue;
        }
        skills.emplace_back(id, level);
    }
    // Swapped in only after the whole text is read, so the old list stays complete until then.
    UserData::SkillDataList = std::move(skills);
}

void SaveData::SaveMissionClearList() {
    std::string text;
    for (const auto& m : UserData::MissionClearList) text += Int(m.mission_id) + ',';
    Store().SetString("MissionClearListSave", text);
}

void SaveData::LoadMissionClearListLocal() {
    // As with the skills, a missing key keeps the current list and an empty text clears it.
    if (!Store().HasKey("MissionClearListSave")) return;
    std::vector<UserData::MissionTblDataMpo> missions;
    const std::string text = Store().GetString("MissionClearListSave"); // the pieces point into it
    for (auto piece : TerminatedEntries(text)) {
        int id = 0;
        if (!Parse(piece, id)) {
            Engine::Log::Error("MissionClearListSave: skipped the malformed entry \"" + std::string(piece) + "\"");
            continue;
        }
        UserData::MissionTblDataMpo m;
        // Only the mission id is stored, so any other member keeps the value it has by default.
        m.mission_id = id;
        missions.push_back(m);
    }
    UserData::MissionClearList = std::move(missions);
}

void SaveData::SaveThrowPositionList() {
    std::string text;
    // Walks the master table and not the player's list, so entries come out in table order and a
    // record whose id the table lacks is not written.
    for (const auto& row : MstData::ThrowPositionMsts) {
        auto it = std::find_if(UserData::ThrowPositionDataList.begin(), UserData::ThrowPositionDataList.end(),
                               [&](const ThrowPositionData& d) { return d.Id == row.Id; });
        if (it == UserData::ThrowPositionDataList.end()) continue;
        text += Int(it->Id) + '_' + Float(it->BestRate) + ',';
    }
    PlayData::SetThrowPositionPlayDataSave(text);
}

void SaveData::LoadThrowPositionListLocal() {
    const std::string text = PlayData::throwPositionPlayDataSave();
    if (text.empty()) return;
    // Adds to UserData::ThrowPositionDataList without clearing it, so the list should be empty
    // before the call.
    for (auto piece : TerminatedEntries(text)) {
        const auto f = Split(piece, '_');
        int id = 0;
        float bestRate = 0;
        if (f.size() < 2 || !Parse(f[0], id) || !Parse(f[1], bestRate)) {
            Engine::Log::Debug("ThrowPositionセーブデータ復元失敗");
            continue;
        }
        UserData::ThrowPositionDataList.emplace_back(id, bestRate);
    }
}

void SaveData::SaveBallListLocal() {
    std::string text;
    for (const auto& row : MstData::BallMsts) {
        bool owned = std::any_of(UserData::BallGetList.begin(), UserData::BallGetList.end(),
                                 [&](const BallData& b) { return b.ballId == row.ballId; });
        // Tested once per table row, so a ball that appears twice in BallGetList is written once.
        // Balls the table does not know are left out of the text.
        if (owned) text += Int(row.ballId) + ',';
    }
    PlayData::SetBallPlayDataSave(text);
}

void SaveData::LoadBallListLocal() {
    const std::string text = PlayData::BallPlayDataSave();
    if (text.empty()) return;
    for (auto piece : TerminatedEntries(text)) {
        int ballId = 0;
        if (!Parse(piece, ballId)) {
            Engine::Log::Debug("Ballセーブデータ復元失敗");
            continue;
        }
        // Appends, so a second load into a filled list would repeat every ball.
        UserData::BallGetList.emplace_back(ballId);
    }
}

// Stores cup 1 at level 1, the same text a store without the key reads as. Only the store changes;
// UserData::CupLevelList keeps its entries.
void SaveData::ResetCupState() { PlayData::SetCupPlayDataSave("1_1"); }

// With an empty text LoadStageObjeListLocal adds nothing. The list in memory is not touched here.
void SaveData::ResetObjeState() { PlayData::SetStageObjePlayDataSave(""); }

void SaveData::Flush() { Store().Save(); }

// ---- plain accessors

std::string SaveData::GenerateId() { return Store().GetString("Lumo.User.GenerateId.Key", ""); }
void SaveData::SetGenerateId(std::string_view value) {
    // An unchanged id returns before the file is touched; a file that differs from the store is
    // brought into line by AccountIdFile::Reconcile. Passing an empty value for a stored id also
    // removes the file.
    if (value == GenerateId()) return;
    Store().SetString("Lumo.User.GenerateId.Key", value);
    AccountIdFile::Write(value); // the account outlives damage to the store
}
std::string SaveData::TransferPendingId() { return Store().GetString("TransferPendingIdSave", ""); }
void SaveData::SetTransferPendingId(std::string_view value) {
    if (value == TransferPendingId()) return;
    // An empty value deletes the key and, through WritePending, removes the pending file as well.
    // Both have to go together, or Reconcile would restore the finished transfer from the file at
    // the next start.
    if (value.empty())
        Store().DeleteKey("TransferPendingIdSave");
    else
        Store().SetString("TransferPendingIdSave", value);
    AccountIdFile::WritePending(value);
}
// -1 stands for nothing stored and cannot be mixed up with a stored 0.
int SaveData::LanguageKey() { return Store().GetInt("LanguageKeySave", -1); }
void SaveData::SetLanguageKey(int value) { Store().SetInt("LanguageKeySave", value); }
int SaveData::ConfigBGM() { return Store().GetInt("ConfigBGMSave", 1); }
void SaveData::SetConfigBGM(int value) { Store().SetInt("ConfigBGMSave", value); }
int SaveData::ConfigSE() { return Store().GetInt("ConfigSESave", 1); }
void SaveData::SetConfigSE(int value) { Store().SetInt("ConfigSESave", value); }
// A getter in spite of its name: it returns the stored ball id, 1 by default, and SetSetBallId is
// its setter.
int SaveData::SetBallId() { return Store().GetInt("SetBallIdSave", 1); }
void SaveData::SetSetBallId(int value) { Store().SetInt("SetBallIdSave", value); }
std::string SaveData::ApplicationCloseTime() { return Store().GetString("ApplicationCloseTimeSave", ""); }
void SaveData::SetApplicationCloseTime(std::string_view value) { Store().SetString("ApplicationCloseTimeSave", value); }
int SaveData::IsApplicationCloseSend() { return Store().GetInt("IsApplicationCloseSendSave", 1); }
void SaveData::SetIsApplicationCloseSend(int value) { Store().SetInt("IsApplicationCloseSendSave", value); }
float SaveData::AutoThrowBoostSecond() { return Store().GetFloat("AutoThrowBoostSecondSave", 0.0f); }
void SaveData::SetAutoThrowBoostSecond(float value) { Store().SetFloat("AutoThrowBoostSecondSave", value); }
// The default is a number text that Parse accepts, so a new device starts with 1 point and no
// error line.
std::string SaveData::UserGamePoint() { return Store().GetString("UserGamePointSave", "1.000000E000"); }
void SaveData::SetUserGamePoint(std::string_view value) { Store().SetString("UserGamePointSave", value); }
int SaveData::UserMemoryPoint() { return Store().GetInt("UserMemoryPointSaveKey", 0); }
void SaveData::SetUserMemoryPoint(int value) { Store().SetInt("UserMemoryPointSaveKey", value); }
// The key says Map where the method says Page. Keys are the link to data already on devices, so
// renaming one to match would lose the saved value.
int SaveData::LastPageIdSave() { return Store().GetInt("LastMapIdSaveKey", 1); }
void SaveData::SetLastPageIdSave(int value) { Store().SetInt("LastMapIdSaveKey", value); }
int SaveData::LastStageIdSave() { return Store().GetInt("LastStageIdSaveKey", 1); }
void SaveData::SetLastStageIdSave(int value) { Store().SetInt("LastStageIdSaveKey", value); }
// Holds the cup ids of the stage objects; its prices and names stand under the next two keys and
// are only meaningful together with it.
std::string SaveData::MemoryPointReleaseObjeCupId() { return Store().GetString("MemoryPointReleaseObjeKey", ""); }
void SaveData::SetMemoryPointReleaseObjeCupId(std::string_view value) {
    Store().SetString("MemoryPointReleaseObjeKey", value);
}
std::string SaveData::MemoryPointReleasePrice() { return Store().GetString("MemoryPointReleasePriceKey", ""); }
void SaveData::SetMemoryPointReleasePrice(std::string_view value) {
    Store().SetString("MemoryPointReleasePriceKey", value);
}
std::string SaveData::MemoryPointReleaseName() { return Store().GetString("MemoryPointReleaseNameKey", ""); }
void SaveData::SetMemoryPointReleaseName(std::string_view value) {
    Store().SetString("MemoryPointReleaseNameKey", value);
}
std::string SaveData::DecorationObjeCupId() { return Store().GetString("DecorationObjeCupIdKey", ""); }
void SaveData::SetDecorationObjeCupId(std::string_view value) { Store().SetString("DecorationObjeCupIdKey", value); }
std::string SaveData::DecorationObjePrice() { return Store().GetString("DecorationObjePriceKey", ""); }
void SaveData::SetDecorationObjePrice(std::string_view value) { Store().SetString("DecorationObjePriceKey", value); }
std::string SaveData::DecorationObjeName() { return Store().GetString("DecorationObjeNameKey", ""); }
void SaveData::SetDecorationObjeName(std::string_view value) { Store().SetString("DecorationObjeNameKey", value); }
std::string SaveData::CupMstStringSave() { return Store().GetString("CupMstStringSaveKey", ""); }
void SaveData::SetCupMstStringSave(std::string_view value) { Store().SetString("CupMstStringSaveKey", value); }
std::string SaveData::ThrowPositionMstStringSave() { return Store().GetString("ThrowPositionMstStringSaveKey", ""); }
void SaveData::SetThrowPositionMstStringSave(std::string_view value) {
    Store().SetString("ThrowPositionMstStringSaveKey", value);
}
std::string SaveData::MissionMstStringSave() { return Store().GetString("MissionMstStringSaveKey", ""); }
void SaveData::SetMissionMstStringSave(std::string_view value) { Store().SetString("MissionMstStringSaveKey", value); }
std::string SaveData::BallMstStringSave() { return Store().GetString("BallMstStringSaveKey", ""); }
void SaveData::SetBallMstStringSave(std::string_view value) { Store().SetString("BallMstStringSaveKey", value); }
// The Save and Load methods for the master copies neither read nor set this flag; that is left to
// their callers.
int SaveData::MstLocalSaveFlag() { return Store().GetInt("MstLocalSaveFlagKey", 0); }
void SaveData::SetMstLocalSaveFlag(int value) { Store().SetInt("MstLocalSaveFlagKey", value); }
int SaveData::TutorialSendFailure() { return Store().GetInt("TutorialSendFailureSave", 0); }
void SaveData::SetTutorialSendFailure(int value) { Store().SetInt("TutorialSendFailureSave", value); }
int SaveData::MissionValue() { return Store().GetInt("MissionValueSave", 0); }
void SaveData::SetMissionValue(int value) { Store().SetInt("MissionValueSave", value); }
int SaveData::IsObjePurChaseSale() { return Store().GetInt("IsObjePurChaseSaleKey", 0); }
void SaveData::SetIsObjePurChaseSale(int value) { Store().SetInt("IsObjePurChaseSaleKey", value); }
std::string SaveData::ObjePurChaseSaleStartTime() { return Store().GetString("ObjePurChaseSaleStartTimeKey", ""); }
void SaveData::SetObjePurChaseSaleStartTime(std::string_view value) {
    Store().SetString("ObjePurChaseSaleStartTimeKey", value);
}
int SaveData::CommunicationErrorSave() { return Store().GetInt("CommunicationErrorSaveKey", 0); }
void SaveData::SetCommunicationErrorSave(int value) { Store().SetInt("CommunicationErrorSaveKey", value); }
std::string SaveData::LastPointGetVideoTime() { return Store().GetString("LastPointGetVideoTimeSave", ""); }
void SaveData::SetLastPointGetVideoTime(std::string_view value) {
    Store().SetString("LastPointGetVideoTimeSave", value);
}
int SaveData::LastPointGetVideoSendFiler() { return Store().GetInt("LastPointGetVideoSendFilerSave", 0); }
void SaveData::SetLastPointGetVideoSendFiler(int value) { Store().SetInt("LastPointGetVideoSendFilerSave", value); }
int SaveData::AdDiamondRequestFlag() { return Store().GetInt("AdDiamondRequestFlagKey", 0); }
void SaveData::SetAdDiamondRequestFlag(int value) { Store().SetInt("AdDiamondRequestFlagKey", value); }
int SaveData::AppRateFlg() { return Store().GetInt("AppRateFlgSave", 0); }
void SaveData::SetAppRateFlg(int value) { Store().SetInt("AppRateFlgSave", value); }
int SaveData::AppRateCount() { return Store().GetInt("AppRateCountSave", 0); }
void SaveData::SetAppRateCount(int value) { Store().SetInt("AppRateCountSave", value); }
int SaveData::AppRateLaterFlg() { return Store().GetInt("AppRateLaterFlgSave", 0); }
void SaveData::SetAppRateLaterFlg(int value) { Store().SetInt("AppRateLaterFlgSave", value); }

// A missing key yields cup 1 at level 1, whereas a stored empty text loads no cup at all.
std::string SaveData::PlayData::CupPlayDataSave() { return Store().GetString("CupPlayDataSaveKey", "1_1"); }
void SaveData::PlayData::SetCupPlayDataSave(std::string_view value) { Store().SetString("CupPlayDataSaveKey", value); }
std::string SaveData::PlayData::StageObjePlayDataSave() { return Store().GetString("StageObjePlayDataSaveKey", ""); }
void SaveData::PlayData::SetStageObjePlayDataSave(std::string_view value) {
    Store().SetString("StageObjePlayDataSaveKey", value);
}
// The empty default is what lets LoadDecorationObjeListLocal keep the decorations already in the
// list.
std::string SaveData::PlayData::DecoObjePlayDataSave() { return Store().GetString("DecoObjePlayDataSaveKey", ""); }
void SaveData::PlayData::SetDecoObjePlayDataSave(std::string_view value) {
    Store().SetString("DecoObjePlayDataSaveKey", value);
}
// The key starts with a small letter, and the setter below has to spell it the same way.
std::string SaveData::PlayData::throwPositionPlayDataSave() {
    return Store().GetString("throwPositionPlayDataSaveKey", "");
}
void SaveData::PlayData::SetThrowPositionPlayDataSave(std::string_view value) {
    Store().SetString("throwPositionPlayDataSaveKey", value);
}
std::string SaveData::PlayData::BallPlayDataSave() { return Store().GetString("BallPlayDataSaveKey", ""); }
void SaveData::PlayData::SetBallPlayDataSave(std::string_view value) {
    Store().SetString("BallPlayDataSaveKey", value);
}

// Lives in the same store as SaveData, so its key must not clash with any above, and
// SaveData::Flush covers it too.
int SaverSaveData::AdInterstitialWaitSecond() { return Store().GetInt("AdInterstitialWaitSecondSave", 0); }
void SaverSaveData::SetAdInterstitialWaitSecond(int value) { Store().SetInt("AdInterstitialWaitSecondSave", value); }
