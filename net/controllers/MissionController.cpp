/*
 * Fetches the mission list with an empty form and posts a cleared mission with an idempotency key,
 * returning the base class helper's task in both cases.
 */
#include "net/controllers/MissionController.h"

namespace WebAPI {

using Lumo4::Network::FormFields;

MissionController::MissionController(std::string_view url) : ControllerBase(url, "MissionController") {}

auto MissionController::GetMission() const -> Engine::Task<MissionMstListMpo> {
    return PostRecord<MissionMstListMpo>("GetMission", FormFields());
}

auto MissionController::InsertClearMission(FormValue generate_id, int mission_id,
                                           const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<MissionTblListMpo> {
    // The answer is a MissionTblListMpo, not the MissionMstListMpo that GetMission yields, so the
    // two results can't stand in for each other.
    return PostChange<MissionTblListMpo>("InsertClearMission",
                                         FormFields{
                                             {"generate_id", generate_id},
                                             {"mission_id", std::to_string(mission_id)},
                                         },
                                         key);
}

} // namespace WebAPI
