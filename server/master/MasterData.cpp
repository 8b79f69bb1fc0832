/*
 * Turns the text of the master JSON into checked tables and ready-made answers. Load reads the
 * file and hands its text to Parse, which copies each section into typed rows through a Reader,
 * then runs Validate and last EncodeAnswers. That order matters: the encoded answers are copies,
 * so the tables must be complete and checked before they are made. The Find methods are plain
 * scans over the same tables, and Validate already uses them to check references between sections.
 */
#include "server/master/MasterData.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "net/records/RecordCodec.h"
#include "server/http/Form.h"

namespace TosswayServer {
namespace {

using nlohmann::json;

// Typed access to the JSON with errors that name the place. Parse sets `where` before it reads an
// entry, so a bad cup is reported as "master.json: cups[3]: missing 'price'". `origin` is a
// reference, so the string behind it must outlive the reader.
struct Reader {
    const std::string& origin;
    std::string where;

    // Being noreturn, it lets the accessors carry on below a failed check without a return value
    // for that path.
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(origin + ": " + where + ": " + what);
    }
    // Checks for the key before at(), whose own exception would carry neither the origin nor the
    // entry. The result points into the parsed document and is valid as long as that document
    // lives.
    const json& Field(const json& j, const char* key) const {
        if (!j.is_object() || !j.contains(key)) Fail(std::string("missing '") + key + "'");
        return j.at(key);
    }
    int Int(const json& j, const char* key) const {
        const json& v = Field(j, key);
        if (!v.is_number_integer()) Fail(std::string("'") + key + "' is not an integer");
        // Reading into 64 bits first lets 3000000000 be refused as out of range instead of being
        // narrowed to a wrong int. A value written as 5.0 has already failed the integer test.
        const auto n = v.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            Fail(std::string("'") + key + "' is out of range");
        return int(n);
    }
    // The fallback stands in for an absent key. A key that is present but holds null, a text or a
    // fraction still fails through Int.
    int IntOr(const json& j, const char* key, int fallback) const { return j.contains(key) ? Int(j, key) : fallback; }
    std::string Text(const json& j, const char* key) const {
        const json& v = Field(j, key);
        if (!v.is_string()) Fail(std::string("'") + key + "' is not a text");
        return v.get<std::string>();
    }
    std::string TextOr(const json& j, const char* key, const std::string& fallback) const {
        return j.contains(key) ? Text(j, key) : fallback;
    }
    // A decimal text of a double (the wire's form of big numbers); given in the file as a text.
    std::string Number(const json& j, const char* key) const {
        const std::string t = Text(j, key);
        // The parse is a check only. The original text is returned, so digits that a double would
        // round away reach the tables unchanged.
        const auto value = Form::ParseDouble(t);
        if (!value || *value < 0) Fail(std::string("'") + key + "' is not a non-negative decimal number");
        return t;
    }
    const json& Array(const json& j, const char* key) const {
        const json& v = Field(j, key);
        if (!v.is_array()) Fail(std::string("'") + key + "' is not an array");
        return v;
    }
};

// The list records hold optional rows, so each row is copied into a filled optional; an empty
// table gives an empty list, not an absent one.
template <class R>
Wire::MpoList<R> AsList(const std::vector<R>& rows) {
    std::vector<std::optional<R>> out(rows.begin(), rows.end());
    return out;
}

// Scans from the front and returns the first row whose id matches, or nullptr. The id comes in as
// a pointer to member because the tables name it differently (id, ball_id, skill_id, ticket_id).
// The pointer returned leads into the vector itself, so it is valid only while that vector is
// neither changed nor destroyed.
template <class Rows, class Id>
auto FindById(const Rows& rows, Id id, int key) -> const typename Rows::value_type* {
    for (const auto& row : rows) {
        if (row.*id == key) return &row;
    }
    return nullptr;
}

} // namespace

MasterData MasterData::Load(const std::string& path) {
    // Binary mode passes the bytes to the parser as they are, without line-end translation on
    // platforms that do it.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the master data file " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

MasterData MasterData::Parse(const std::string& jsonText, const std::string& origin) {
    json root;
    try {
        // The parser's exception is caught so that the error can name the origin in front of the
        // parser's own message.
        root = json::parse(jsonText);
    } catch (const json::exception& e) {
        throw std::runtime_error(origin + ": not valid JSON: " + e.what());
    }
    MasterData m;
    Reader r{origin, "top level"};
    if (!root.is_object()) r.Fail("the document is not an object");

    for (const auto& j : r.Array(root, "cups")) {
        // The row is pushed after its fields are read, so the current size is the index of the
        // entry at hand: the first cup is reported as cups[0].
        r.where = "cups[" + std::to_string(m.cups.size()) + "]";
        Wire::StageObje::CupMstDataMpo c;
        c.id = r.Int(j, "id");
        c.level_point_rate = r.Int(j, "level_point_rate");
        c.price = r.Int(j, "price");
        c.level_up_use_rate = r.Int(j, "level_up_use_rate");
        c.name = r.Text(j, "name");
        c.level_limit = r.Int(j, "level_limit");
        c.auto_point_time = r.Int(j, "auto_point_time");
        c.base_point = r.Number(j, "base_point");
        c.room_name = r.Text(j, "room_name");
        m.cups.push_back(c);
    }
    // Stage objects and decorations share the same four fields, so one generic lambda reads both.
    // The row type is taken from the vector passed in; decay_t strips the reference that decltype
    // gives for `out`.
    auto objes = [&](const char* key, auto& out) {
        for (const auto& j : r.Array(root, key)) {
            r.where = std::string(key) + "[" + std::to_string(out.size()) + "]";
            typename std::decay_t<decltype(out)>::value_type o;
            o.id = r.Int(j, "id");
            o.cup_id = r.Int(j, "cup_id");
            o.price = r.Int(j, "price");
            o.name = r.Text(j, "name");
            out.push_back(o);
        }
    };
    objes("stageObjes", m.stageObjes);
    objes("decoObjes", m.decoObjes);
    for (const auto& j : r.Array(root, "throwPositions")) {
        r.where = "throwPositions[" + std::to_string(m.throwPositions.size()) + "]";
        Wire::StageObje::ThrowPositionMstDataMpo t;
        t.id = r.Int(j, "id");
        t.cup_id = r.Int(j, "cup_id");
        t.position_id = r.Int(j, "position_id");
        t.evaluation_score = r.Int(j, "evaluation_score");
        t.unlock_level = r.Int(j, "unlock_level");
        t.position_name = r.Text(j, "position_name");
        m.throwPositions.push_back(t);
    }
    for (const auto& j : r.Array(root, "balls")) {
        r.where = "balls[" + std::to_string(m.balls.size()) + "]";
        Wire::Ball::BallMstDataMpo b;
        b.ball_id = r.Int(j, "ball_id");
        b.name = r.Text(j, "name");
        b.throw_power = r.Int(j, "throw_power");
        b.point_rate = r.Int(j, "point_rate");
        // These two keys may be left out and then count as 0; the other ball fields are required.
        b.price = r.IntOr(j, "price", 0);
        b.paid = r.IntOr(j, "paid", 0);
        b.point_price = r.Number(j, "point_price");
        m.balls.push_back(b);
    }
    for (const auto& j : r.Array(root, "skills")) {
        r.where = "skills[" + std::to_string(m.skills.size()) + "]";
        Wire::Skill::SkillMstDataMpo s;
        s.skill_id = r.Int(j, "skill_id");
        s.level_up_point = r.Number(j, "level_up_point");
        s.second = r.Int(j, "second");
        s.level_up_rate = r.Int(j, "level_up_rate");
        s.second_rate = r.Int(j, "second_rate");
        s.max_level = r.Int(j, "max_level");
        m.skills.push_back(s);
    }
    for (const auto& j : r.Array(root, "missions")) {
        r.where = "missions[" + std::to_string(m.missions.size()) + "]";
        Wire::Mission::MissionMstDataMpo s;
        s.id = r.Int(j, "id");
        s.type = r.Int(j, "type");
        s.clear_value = r.Int(j, "clear_value");
        s.sub_value = r.IntOr(j, "sub_value", 0);
        s.reward = r.Int(j, "reward");
        s.name = r.Text(j, "name");
        s.des = r.Text(j, "des");
        m.missions.push_back(s);
    }
    for (const auto& j : r.Array(root, "tickets")) {
        r.where = "tickets[" + std::to_string(m.tickets.size()) + "]";
        Wire::Shop::TicketMstDataMpo t;
        t.ticket_id = r.Int(j, "ticket_id");
        t.ticket_type = r.Int(j, "ticket_type");
        t.value = r.Int(j, "value");
        t.price = r.Int(j, "price");
        m.tickets.push_back(t);
    }

    // The place stays "general" for the whole block, so an error in an advert parameter is
    // reported under that name without an index.
    r.where = "general";
    const json& general = r.Field(root, "general");
    {
        std::vector<std::optional<Wire::General::AdParameterMstMpo>> ad;
        for (const auto& j : r.Array(general, "adParameters")) {
            Wire::General::AdParameterMstMpo p;
            p.id = r.Int(j, "id");
            p.value = r.Int(j, "value");
            p.sub_value = r.TextOr(j, "sub_value", "");
            ad.emplace_back(p);
        }
        // Set even when the array is empty, so AdParameter finds a list to search after a parse.
        m.general.adParameterMstMpoList = ad;
        const json& u = r.Field(general, "update");
        Wire::General::UpdateParameterMstMpo up;
        up.active = r.Int(u, "active");
        up.force_update = r.Int(u, "force_update");
        up.version = r.Text(u, "version");
        up.text_jp = r.Text(u, "text_jp");
        up.text_en = r.Text(u, "text_en");
        // The file gives one object here while the record wants a list, so the object becomes a
        // list of one. The review block below does the same.
        m.general.updateParameterMstMpoList = std::vector<std::optional<Wire::General::UpdateParameterMstMpo>>{up};
        const json& v = r.Field(general, "review");
        Wire::General::ReviewParameterMstMpo rv;
        rv.value = r.Int(v, "value");
        rv.loop_value = r.Int(v, "loop_value");
        rv.rate = r.Int(v, "rate");
        rv.title_jp = r.Text(v, "title_jp");
        rv.title_en = r.Text(v, "title_en");
        rv.content_jp = r.Text(v, "content_jp");
        rv.content_en = r.Text(v, "content_en");
        rv.yes_text_jp = r.Text(v, "yes_text_jp");
        rv.yes_text_en = r.Text(v, "yes_text_en");
        m.general.reviewParameterMstMpoList = std::vector<std::optional<Wire::General::ReviewParameterMstMpo>>{rv};
    }

    r.where = "adList";
    const json& adList = r.Field(root, "adList");
    m.adList.ver = r.Int(adList, "ver");
    {
        std::vector<std::optional<Lumo4::Ad::Mpo::AdInfoMpo>> rules;
        for (const auto& j : r.Array(adList, "rules")) {
            Lumo4::Ad::Mpo::AdInfoMpo a;
            a.spot = r.Int(j, "spot");
            a.type = r.Int(j, "type");
            a.percent = r.Int(j, "percent");
            rules.emplace_back(a);
            // Pushed in the same pass as its rule, so index i here belongs to rule i. The two
            // lists must keep equal length and order.
            m.adRuleLanguages.push_back(r.TextOr(j, "language", ""));
        }
        m.adList.AdInfoes = rules;
    }

    r.where = "newUser";
    const json& nu = r.Field(root, "newUser");
    m.newUser.gamePoint = r.Number(nu, "game_point");
    m.newUser.diamond = r.Int(nu, "diamond");
    m.newUser.memoryPoint = r.Int(nu, "memory_point");
    m.newUser.videoSkipTicket = r.Int(nu, "video_skip_ticket");
    m.newUser.timeTicketShort = r.Int(nu, "time_ticket_short");
    m.newUser.timeTicketMidium = r.Int(nu, "time_ticket_midium");
    m.newUser.timeTicketLong = r.Int(nu, "time_ticket_long");
    // The pairs keep the order of the file, and that order counts: Validate demands that the first
    // one is cup 1.
    for (const auto& j : r.Array(nu, "cups")) m.newUser.cups.emplace_back(r.Int(j, "cup_id"), r.Int(j, "level"));
    for (const auto& j : r.Array(nu, "balls")) {
        // These entries are bare numbers, not objects with keys, so Reader's Int cannot read them
        // and the type is checked by hand.
        if (!j.is_number_integer()) r.Fail("'balls' holds a non-integer");
        m.newUser.balls.push_back(j.get<int>());
    }
    for (const auto& j : r.Array(nu, "throwPositions")) {
        // The rate is written as a text such as "1.5". Number checks it before it is converted and
        // narrowed to the float that the user state keeps.
        m.newUser.throwPositions.emplace_back(r.Int(j, "id"), float(std::stod(r.Number(j, "best_rate"))));
    }
    for (const auto& j : r.Array(nu, "skills"))
        m.newUser.skills.emplace_back(r.Int(j, "skill_id"), r.Int(j, "skill_level"));

    // Validate throws on a broken rule, so the answers are encoded from accepted tables and the
    // caller never receives a half-checked object.
    m.Validate(origin);
    m.EncodeAnswers();
    return m;
}

// Stops at the first broken rule with an exception. Cups are checked first because the later
// sections refer to them through FindCup, and the new user's rows come last because they refer to
// several of the tables above.
void MasterData::Validate(const std::string& origin) const {
    auto fail = [&](const std::string& what) { throw std::runtime_error(origin + ": " + what); };
    if (cups.empty()) fail("there is no cup");
    for (std::size_t i = 0; i < cups.size(); ++i) {
        const auto& c = cups[i];
        // The entry at index i must have id i + 1, so cup n sits at index n - 1. A list with ids
        // 1, 2, 4 fails at entry 2, where 3 was due.
        if (c.id != int(i) + 1) fail("cups must be listed by id 1..N without gaps (entry " + std::to_string(i) + ")");
        // A price of 0 is allowed, while the rates and the interval must be above 0 and the level
        // limit at least 1.
        if (c.level_limit < 1 || c.price < 0 || c.level_point_rate <= 0 || c.level_up_use_rate <= 0 ||
            c.auto_point_time <= 0) {
            fail("cup " + std::to_string(c.id) + " has a non-positive rate, limit or interval, or a negative price");
        }
    }
    // Applies the same gapless numbering to the two object tables and ties each row to an existing
    // cup.
    auto checkObjes = [&](const auto& rows, const char* what) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].id != int(i) + 1) fail(std::string(what) + " must be listed by id 1..N without gaps");
            if (!FindCup(rows[i].cup_id))
                fail(std::string(what) + " " + std::to_string(rows[i].id) + " names an unknown cup");
            if (rows[i].price < 0) fail(std::string(what) + " " + std::to_string(rows[i].id) + " has a negative price");
        }
    };
    checkObjes(stageObjes, "stage objects");
    checkObjes(decoObjes, "decorations");
    // Holds (cup, position) pairs, because a position number must be unique within its cup but may
    // recur under another: (1, 2) and (2, 2) can stand together, a second (1, 2) cannot. The row
    // ids need only be unique; gaps are allowed.
    std::set<std::pair<int, int>> positions;
    std::set<int> ids;
    for (const auto& t : throwPositions) {
        if (!ids.insert(t.id).second) fail("throw position id " + std::to_string(t.id) + " appears twice");
        if (!FindCup(t.cup_id)) fail("throw position " + std::to_string(t.id) + " names an unknown cup");
        if (!positions.insert({t.cup_id, t.position_id}).second)
            fail("throw position " + std::to_string(t.id) + " repeats a position of its cup");
        if (t.unlock_level < 1) fail("throw position " + std::to_string(t.id) + " has an unlock level below 1");
    }
    // One set serves several tables in turn. Without the clearing, ball 1 would clash with throw
    // position 1.
    ids.clear();
    for (const auto& b : balls) {
        if (!ids.insert(b.ball_id).second) fail("ball id " + std::to_string(b.ball_id) + " appears twice");
    }
    ids.clear();
    for (const auto& s : skills) {
        if (!ids.insert(s.skill_id).second) fail("skill id " + std::to_string(s.skill_id) + " appears twice");
        if (s.max_level < 1) fail("skill " + std::to_string(s.skill_id) + " has a maximum level below 1");
    }
    ids.clear();
    for (const auto& s : missions) {
        if (!ids.insert(s.id).second) fail("mission id " + std::to_string(s.id) + " appears twice");
        if (s.type < 0 || s.type > 5) fail("mission " + std::to_string(s.id) + " has an unknown type");
        if (s.clear_value < 1 || s.reward < 0)
            fail("mission " + std::to_string(s.id) + " has a goal below 1 or a negative reward");
        // For type 1, sub_value is a cup id. Parse makes a missing sub_value 0 and cup ids start
        // at 1, so a mission of this type without one is refused here.
        if (s.type == 1 && !FindCup(s.sub_value))
            fail("cup-level mission " + std::to_string(s.id) + " names an unknown cup");
    }
    ids.clear();
    for (const auto& t : tickets) {
        if (!ids.insert(t.ticket_id).second) fail("ticket id " + std::to_string(t.ticket_id) + " appears twice");
        if ((t.ticket_type != 1 && t.ticket_type != 2) || t.value < 1 || t.price < 1) {
            fail("ticket " + std::to_string(t.ticket_id) + " needs type 1 or 2, a positive value and a positive price");
        }
        // Only type 1 is bound to the ids 1 to 3. Type 2 may use other ids, but both types share
        // one id space through the duplicate check above.
        if (t.ticket_type == 1 && (t.ticket_id < 1 || t.ticket_id > 3))
            fail("time tickets use the ids 1 (short), 2 (medium) and 3 (long)");
    }
    for (int id : {1, 2, 3}) {
        // AdParameter gives 0 for an absent id, so this one comparison covers both the missing and
        // the non-positive case.
        if (AdParameter(id) <= 0) fail("advert parameter " + std::to_string(id) + " is missing or not positive");
    }
    // Parse fills this list, even for an empty rules array, and puts a value in each element
    // before calling Validate, so both dereferences have something behind them.
    for (const auto& rule : *adList.AdInfoes) {
        if (rule->percent < 0 || rule->percent > 100) fail("an advert rule's percent lies outside 0..100");
    }
    if (newUser.cups.empty() || newUser.cups.front().first != 1) fail("a new user must start with cup 1");
    if (newUser.diamond < 0 || newUser.memoryPoint < 0 || newUser.videoSkipTicket < 0 || newUser.timeTicketShort < 0 ||
        newUser.timeTicketMidium < 0 || newUser.timeTicketLong < 0) {
        fail("a new user's balances must not be negative");
    }
    for (const auto& [cup, level] : newUser.cups) {
        // The lookup must come first: the short circuit keeps the level limit from being read
        // through a null pointer when the cup is unknown.
        if (!FindCup(cup) || level < 1 || level > FindCup(cup)->level_limit)
            fail("a new user's cup is unknown or has a bad level");
    }
    for (int ball : newUser.balls) {
        if (!FindBall(ball)) fail("a new user's ball is unknown");
    }
    for (const auto& [id, rate] : newUser.throwPositions) {
        if (!FindThrowPosition(id) || rate < 1) fail("a new user's throw position is unknown or rated below 1");
    }
    for (const auto& [id, level] : newUser.skills) {
        if (!FindSkill(id) || level < 1) fail("a new user's skill is unknown or below level 1");
    }
}

// Builds each byte string once so that requests can be answered without encoding again. The
// strings do not follow later changes to the tables, so this has to run after the last of them is
// filled.
void MasterData::EncodeAnswers() {
    using namespace Wire;
    MstData::MstListMpo all;
    // The combined answer carries seven tables, which also get answers of their own below. Tickets
    // are not part of it and appear in their own answer only.
    all.missionMstMpoList = AsList(missions);
    all.cupMstMpoList = AsList(cups);
    all.stageObjeMstMpoList = AsList(stageObjes);
    all.decoObjeMstMpoList = AsList(decoObjes);
    all.throwPositionMstMpoList = AsList(throwPositions);
    all.ballMstList = AsList(balls);
    all.skillMstDataList = AsList(skills);
    encoded.gameMst = Wire::Encode(all);
    encoded.cupMst = Wire::Encode(StageObje::CupMstListMpo{AsList(cups)});
    encoded.stageObjeMst = Wire::Encode(StageObje::StageObjeMstListMpo{AsList(stageObjes)});
    encoded.decoObjeMst = Wire::Encode(StageObje::DecoObjeMstListMpo{AsList(decoObjes)});
    encoded.throwPositionMst = Wire::Encode(StageObje::ThrowPositionMstListMpo{AsList(throwPositions)});
    encoded.ballMst = Wire::Encode(Ball::BallMstListMpo{AsList(balls)});
    encoded.skillMst = Wire::Encode(Skill::SkillMstListMpo{AsList(skills)});
    encoded.missionMst = Wire::Encode(Mission::MissionMstListMpo{AsList(missions)});
    encoded.ticketMst = Wire::Encode(Shop::TicketListMpo{AsList(tickets)});
    // Already a complete record, so it needs no AsList. The advert list is not encoded here.
    encoded.general = Wire::Encode(general);
}

// Returns the value of the first entry with this id. A result of 0 does not tell an absent
// parameter from one stored as 0; Validate rules out both for the ids 1 to 3.
int MasterData::AdParameter(int id) const {
    if (!general.adParameterMstMpoList) return 0;
    for (const auto& p : *general.adParameterMstMpoList) {
        if (p && p->id == id) return p->value;
    }
    return 0;
}

// Returns nullptr for an unknown id, as the lookups below do, so a caller must test the result
// before using it. The row still belongs to this object.
const Wire::StageObje::CupMstDataMpo* MasterData::FindCup(int id) const {
    return FindById(cups, &Wire::StageObje::CupMstDataMpo::id, id);
}
const Wire::StageObje::StageObjeMstDataMpo* MasterData::FindStageObje(int id) const {
    return FindById(stageObjes, &Wire::StageObje::StageObjeMstDataMpo::id, id);
}
const Wire::StageObje::DecoObjeMstDataMpo* MasterData::FindDecoObje(int id) const {
    return FindById(decoObjes, &Wire::StageObje::DecoObjeMstDataMpo::id, id);
}
const Wire::StageObje::ThrowPositionMstDataMpo* MasterData::FindThrowPosition(int id) const {
    return FindById(throwPositions, &Wire::StageObje::ThrowPositionMstDataMpo::id, id);
}
const Wire::Ball::BallMstDataMpo* MasterData::FindBall(int id) const {
    return FindById(balls, &Wire::Ball::BallMstDataMpo::ball_id, id);
}
const Wire::Skill::SkillMstDataMpo* MasterData::FindSkill(int id) const {
    return FindById(skills, &Wire::Skill::SkillMstDataMpo::skill_id, id);
}
const Wire::Mission::MissionMstDataMpo* MasterData::FindMission(int id) const {
    return FindById(missions, &Wire::Mission::MissionMstDataMpo::id, id);
}
const Wire::Shop::TicketMstDataMpo* MasterData::FindTicket(int id) const {
    return FindById(tickets, &Wire::Shop::TicketMstDataMpo::ticket_id, id);
}

} // namespace TosswayServer
