#include "server/api/MissionService.h"

#include "server/api/Economy.h"
#include "server/api/UserRecords.h"

namespace TosswayServer {

void MissionService::Routes(HttpListener& listener, ServerContext& ctx) {
    listener.Post(FunctionPath("Mission", "GetMission"),
                  [&ctx](const Request&) { return ServerContext::ReplyEncoded(ctx.master.encoded.missionMst); }, HttpListener::Runs::Quick);

    // Only the active mission (the first uncleared one in master order) can be cleared, once. Goals the
    // server can see (balls owned, a cup's level) are checked; counted goals live on the device. The
    // reward is added to the server's memory points too, so the next purchase sees it before the
    // device's next upload.
    listener.Post(FunctionPath("Mission", "InsertClearMission"), [&ctx](const Request& r) {
        const int missionId = r.form.Int("mission_id");
        return ctx.WithUser(r, [&ctx, missionId](UserState& s, UserChange& c, TimePoint) {
            const Wire::Mission::MissionMstDataMpo* active = nullptr;
            for (const auto& m : ctx.master.missions) {
                if (!Economy::Contains(s.missions, m.id)) {
                    active = &m;
                    break;
                }
            }
            bool reached = active && active->id == missionId;
            if (reached && active->type == 0) reached = int(s.balls.size()) >= active->clear_value;
            if (reached && active->type == 1) {
                const auto* cup = Economy::FindCup(s, active->sub_value);
                reached = cup && cup->second >= active->clear_value;
            }
            if (reached) {
                s.missions.push_back(missionId);
                c.missionInserts.push_back(missionId);
                Economy::MoveMemoryPoints(s, c, active->reward, "MissionClear", missionId, true);
            }
            return ServerContext::Reply(UserRecords::Missions(s));
        });
    }, ctx.WriteRuns());
}

} // namespace TosswayServer
