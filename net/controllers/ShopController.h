#pragma once
// The server area Shop: ticket offers and the diamond reward of a watched video.
// Every operation posts a new form with a time-out of 30 seconds and fails with the transport's error
// unchanged (WebRequest.h); a success field in the answer is for the caller to check.
#include <string_view>

#include "engine/routine/Task.h"
#include "net/ControllerBase.h"
#include "net/records/Shop/TicketListMpo.h"
#include "net/records/UserProperty/PropertyDataMpo.h"

namespace WebAPI {

class ShopController : public Lumo4::Network::ControllerBase {
public:
    using FormValue = Lumo4::Network::FormValue;
    using PropertyDataMpo = TosswayWebAPI::ServerShared::UserProperty::PropertyDataMpo;
    using TicketListMpo = TosswayWebAPI::ServerShared::Shop::TicketListMpo;

    explicit ShopController(std::string_view url); // url: Url::WebAPI()

    Engine::Task<TicketListMpo> GetTicketMst() const;
    // the game always sends code 2.
    Engine::Task<PropertyDataMpo>
    AdDiamondGet(FormValue generate_id, int code,
                 const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
};

} // namespace WebAPI
