#pragma once
// The server area Mission: missions.
// Every operation posts a new form with a time-out of 30 seconds and fails with the transport's error
// unchanged (WebRequest.h); a success field in the answer is for the caller to check.
#include <string_view>

#include "engine/routine/Task.h"
#include "net/ControllerBase.h"
#include "net/records/Mission/MissionMstListMpo.h"
#include "net/records/Mission/MissionTblListMpo.h"

namespace WebAPI {

class MissionController : public Lumo4::Network::ControllerBase {
public:
    using FormValue = Lumo4::Network::FormValue;
    using MissionMstListMpo = TosswayWebAPI::ServerShared::Mission::MissionMstListMpo;
    using MissionTblListMpo = TosswayWebAPI::ServerShared::Mission::MissionTblListMpo;

    explicit MissionController(std::string_view url); // url: Url::WebAPI()

    Engine::Task<MissionMstListMpo> GetMission() const;
    Engine::Task<MissionTblListMpo>
    InsertClearMission(FormValue generate_id, int mission_id,
                       const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
};

} // namespace WebAPI
