/*
 * Builds the wire records of a reply from the account state, without changing that state. Each
 * list builder passes its items through ListOf with a small function that fills one record, and
 * times and rates go through their own converters. UserData assembles the full account from the
 * same builders, so a list looks the same there as in its own reply.
 */
#include "server/api/UserRecords.h"

#include <charconv>

namespace TosswayServer::UserRecords {
namespace {

// The wire list holds optional records, but every element made here is set. Order and count follow
// the source vector, and an empty vector gives an empty list.
template <class R, class Item, class Make>
Wire::MpoList<R> ListOf(const std::vector<Item>& items, Make make) {
    std::vector<std::optional<R>> out;
    out.reserve(items.size());
    for (const auto& item : items) out.emplace_back(make(item));
    return out;
}

} // namespace

// The stamp counts microseconds, which are split into whole seconds and a remainder for the wire
// type.
Wire::Instant ToInstant(const std::optional<TimePoint>& t) {
    if (!t) return Wire::Instant();
    const auto micros = t->time_since_epoch().count();
    std::int64_t seconds = micros / 1000000;
    std::int64_t rest = micros % 1000000;
    // Division truncates toward zero, so a time before 1970 leaves a negative remainder, which the
    // unsigned nanosecond part cannot hold. For -1 microsecond, 0 and -1 become -1 second and
    // 999999 microseconds.
    if (rest < 0) {
        rest += 1000000;
        seconds -= 1;
    }
    // The remainder is at most 999999, so the nanoseconds reach 999999000 at most and fit 32 bits.
    return Wire::Instant::FromUnix(seconds, std::uint32_t(rest * 1000));
}

std::string FormatRate(float rate) {
    char buffer[32];
    // to_chars ignores the locale, so the decimal separator is always a point, and it writes no
    // terminator, hence the string built from the range. 1.5 gives "1.5", while 12345678 needs
    // more than seven digits and gives "1.234568e+07".
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, rate, std::chars_format::general, 7);
    return ec == std::errc() ? std::string(buffer, end) : std::string("1");
}

Wire::UserProperty::PropertyDataMpo Property(const UserState& s) {
    Wire::UserProperty::PropertyDataMpo p;
    // Game points are already held as text and pass through unchanged, so no digits are lost to
    // formatting.
    p.game_point = s.gamePoint;
    p.diamond = s.diamond;
    p.memory_point = s.memoryPoint;
    p.video_skip_ticket = s.videoSkipTicket;
    p.time_ticket_short = s.timeTicketShort;
    p.time_ticket_midium = s.timeTicketMidium;
    p.time_ticket_long = s.timeTicketLong;
    p.debug = s.debug;
    return p;
}

Wire::User::UserTimeDataMpo Times(const UserState& s, TimePoint now) {
    Wire::User::UserTimeDataMpo t;
    t.game_out_datetime = ToInstant(s.gameOutTime);
    t.use_air_flow_datetime = ToInstant(s.useAirFlowTime);
    t.use_boost_datetime = ToInstant(s.useBoostTime);
    // The caller supplies the current time, so this field is set even when the account's own
    // stamps are not.
    t.now_datetime = ToInstant(now);
    t.insert_datetime = ToInstant(s.insertTime);
    t.point_get_video_datetime = ToInstant(s.pointGetVideoTime);
    t.diamond_get_video_datetime = ToInstant(s.diamondGetVideoTime);
    return t;
}

Wire::StageObje::CupTblListMpo Cups(const UserState& s) {
    return {ListOf<Wire::StageObje::CupTblDataMpo>(s.cups, [](const auto& c) {
        Wire::StageObje::CupTblDataMpo r;
        r.cup_id = c.first;
        r.level = c.second;
        return r;
    })};
}

Wire::StageObje::StageObjeTblListMpo StageObjes(const UserState& s) {
    return {ListOf<Wire::StageObje::StageObjeTblDataMpo>(s.stageObjes, [](int id) {
        Wire::StageObje::StageObjeTblDataMpo r;
        r.id = id;
        return r;
    })};
}

Wire::StageObje::DecoObjeTblListMpo DecoObjes(const UserState& s) {
    return {ListOf<Wire::StageObje::DecoObjeTblDataMpo>(s.decoObjes, [](int id) {
        Wire::StageObje::DecoObjeTblDataMpo r;
        r.id = id;
        return r;
    })};
}

Wire::StageObje::ThrowPositionTblListMpo ThrowPositions(const UserState& s) {
    return {ListOf<Wire::StageObje::ThrowPositionTblDataMpo>(s.throwPositions, [](const auto& p) {
        Wire::StageObje::ThrowPositionTblDataMpo r;
        r.id = p.first;
        // The rate travels as text, unlike a cup's or skill's level.
        r.best_rate = FormatRate(p.second);
        return r;
    })};
}

Wire::Ball::BallTblListMpo Balls(const UserState& s) {
    return {ListOf<Wire::Ball::BallTblDataMpo>(s.balls, [](int id) {
        Wire::Ball::BallTblDataMpo r;
        r.ball_id = id;
        return r;
    })};
}

Wire::Skill::SkillTblListMpo Skills(const UserState& s) {
    return {ListOf<Wire::Skill::SkillTblDataMpo>(s.skills, [](const auto& k) {
        Wire::Skill::SkillTblDataMpo r;
        r.skill_id = k.first;
        r.skill_level = k.second;
        return r;
    })};
}

Wire::Mission::MissionTblListMpo Missions(const UserState& s) {
    return {ListOf<Wire::Mission::MissionTblDataMpo>(s.missions, [](int id) {
        Wire::Mission::MissionTblDataMpo r;
        r.mission_id = id;
        return r;
    })};
}

Wire::User::UserDataMpo UserData(const UserState& s) {
    Wire::User::UserDataMpo d;
    // Each builder returns a list record, and only the list inside it is taken, because this
    // record holds the bare lists. The account's time stamps are not part of it; Times builds
    // those separately.
    d.missionTblMpoList = Missions(s).missionDataList;
    d.cupTblMpoList = Cups(s).cupTblDataList;
    d.stageObjeTblMpoList = StageObjes(s).stageObjeTblDataMpoList;
    d.decoObjeTblMpoList = DecoObjes(s).decoObjeTblDataMpoList;
    d.throwPositionTblMpoList = ThrowPositions(s).throwPositionTblDataMpoList;
    d.ballTblList = Balls(s).ballTblDataList;
    d.propertyData = Property(s);
    d.skillTblMpoList = Skills(s).skillTblDataList;
    return d;
}

} // namespace TosswayServer::UserRecords
