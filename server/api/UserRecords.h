#pragma once

// Conversions from the server's account state to the wire records the client decodes.

#include <optional>

#include "net/records/Records.h"
#include "server/store/UserState.h"

namespace TosswayServer::UserRecords {

namespace Wire = TosswayWebAPI::ServerShared;

Wire::Instant ToInstant(const std::optional<TimePoint>& t); // an unset stamp is the zero date-time
std::string FormatRate(float rate);                         // general format, at most 7 significant digits

Wire::UserProperty::PropertyDataMpo Property(const UserState& s);
Wire::User::UserTimeDataMpo Times(const UserState& s, TimePoint now);
Wire::User::UserDataMpo UserData(const UserState& s);
Wire::StageObje::CupTblListMpo Cups(const UserState& s);
Wire::StageObje::StageObjeTblListMpo StageObjes(const UserState& s);
Wire::StageObje::DecoObjeTblListMpo DecoObjes(const UserState& s);
Wire::StageObje::ThrowPositionTblListMpo ThrowPositions(const UserState& s);
Wire::Ball::BallTblListMpo Balls(const UserState& s);
Wire::Skill::SkillTblListMpo Skills(const UserState& s);
Wire::Mission::MissionTblListMpo Missions(const UserState& s);

} // namespace TosswayServer::UserRecords
