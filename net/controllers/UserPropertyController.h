#pragma once
// The server area UserProperty: currencies, tickets and decoration purchases.
// Every operation posts a new form with a time-out of 30 seconds and fails with the transport's error
// unchanged (WebRequest.h); a success field in the answer is for the caller to check.
#include <string_view>

#include "engine/routine/Task.h"
#include "net/ControllerBase.h"
#include "net/records/UserProperty/DecorationObjeMpo.h"
#include "net/records/UserProperty/DiamondJudgeMpo.h"
#include "net/records/UserProperty/PointJudgeMpo.h"
#include "net/records/UserProperty/PropertyDataMpo.h"
#include "net/records/UserProperty/TimeTicketMpo.h"
#include "net/records/UserProperty/VideoSkipTicketMpo.h"

namespace WebAPI {

class UserPropertyController : public Lumo4::Network::ControllerBase {
public:
    using FormValue = Lumo4::Network::FormValue;
    using DecorationObjeMpo = TosswayWebAPI::ServerShared::UserProperty::DecorationObjeMpo;
    using DiamondJudgeMpo = TosswayWebAPI::ServerShared::UserProperty::DiamondJudgeMpo;
    using PointJudgeMpo = TosswayWebAPI::ServerShared::UserProperty::PointJudgeMpo;
    using PropertyDataMpo = TosswayWebAPI::ServerShared::UserProperty::PropertyDataMpo;
    using TimeTicketMpo = TosswayWebAPI::ServerShared::UserProperty::TimeTicketMpo;
    using VideoSkipTicketMpo = TosswayWebAPI::ServerShared::UserProperty::VideoSkipTicketMpo;

    explicit UserPropertyController(std::string_view url); // url: Url::WebAPI()

    Engine::Task<PropertyDataMpo> GetUserPropertyData(FormValue generate_id) const;
    // isPointUseable 1 when the user has that many.
    Engine::Task<PointJudgeMpo> MemoryPointCheck(FormValue generate_id, int cost_memory_point) const;
    // spends the diamonds when success is 1.
    Engine::Task<DiamondJudgeMpo>
    DiamondUseCheck(FormValue generate_id, int use_diamond,
                    const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    // game_point in the format "0.00000000E000".
    Engine::Task<PropertyDataMpo>
    UpdateUserPropertyData(FormValue generate_id, FormValue game_point, int memory_point,
                           const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    // move_video_ticket_value is signed.
    Engine::Task<VideoSkipTicketMpo>
    VideoTicketUpdate(FormValue generate_id, int move_video_ticket_value, int use_diamond,
                      const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    Engine::Task<DecorationObjeMpo>
    DecoObjeInsert(FormValue generate_id, int obje_id, int use_diamond,
                   const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    // signed changes of the held tickets of each length.
    Engine::Task<TimeTicketMpo>
    TimeTicketUpdate(FormValue generate_id, int move_short_value, int move_midium_value, int move_long_value,
                     const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
};

} // namespace WebAPI
