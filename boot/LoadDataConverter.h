#pragma once
// The conversion of the server's list records into the game's master tables and owned-item lists.
// Every function builds all of its lists before it assigns any, so a record that fails to convert leaves the
// tables and lists as they were.
#include <string_view>
#include <vector>

#include "data/BallMst.h"
#include "data/CupMst.h"
#include "data/DecorationObjeMst.h"
#include "data/MissionMst.h"
#include "data/SkillMst.h"
#include "data/StageObjeMst.h"
#include "data/ThrowPositionMst.h"
#include "data/TicketMst.h"
#include "net/records/MstData/MstListMpo.h"
#include "net/records/Shop/TicketListMpo.h"
#include "net/records/User/UserDataMpo.h"

class LoadDataConverter {
public:
    using MstListMpo = TosswayWebAPI::ServerShared::MstData::MstListMpo;
    using UserDataMpo = TosswayWebAPI::ServerShared::User::UserDataMpo;

    // Replaces the seven master tables. A ball row whose point_price is not a number is left out with its error
    // line; any other row that does not convert (a nil row or list, a bad base_point or level_up_point) throws
    // std::runtime_error naming it.
    static void ApplyMstList(const MstListMpo& record);

    // Replaces UserData's seven lists, the stored memory and game points and the counters of GameController
    // (diamonds, tickets, the debug flag). Throws std::runtime_error for a nil row, list or property record,
    // or a best rate that is not a number.
    static void ApplyUserData(const UserDataMpo& record);
    // Only what the server alone changes: GameController's diamonds, tickets and debug flag (every spend and grant
    // of them is the server's answer). For a start that trusts the device's lists and points. Throws
    // std::runtime_error for a nil property record.
    static void ApplyServerCounters(const UserDataMpo& record);

    // A decimal text of a double in the invariant format ("1.5", "1E+20"); throws std::runtime_error when it is
    // absent, empty, not a number or not finite.
    static double ParseDouble(const TosswayWebAPI::ServerShared::Text& text, std::string_view what);
};
