#pragma once
// The server area History: records kept by the server for analysis; every answer is a HistorySendCheckMpo.
// Every operation posts a new form with a time-out of 30 seconds and fails with the transport's error
// unchanged (WebRequest.h); a success field in the answer is for the caller to check.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/routine/Task.h"
#include "net/ControllerBase.h"
#include "net/records/History/HistorySendCheckMpo.h"

namespace WebAPI {

class HistoryController : public Lumo4::Network::ControllerBase {
public:
    using FormValue = Lumo4::Network::FormValue;
    using HistorySendCheckMpo = TosswayWebAPI::ServerShared::History::HistorySendCheckMpo;

    explicit HistoryController(std::string_view url); // url: Url::WebAPI()

    Engine::Task<HistorySendCheckMpo>
    GetVideoSkipTicket(FormValue generate_id, int get_type, int ticket_id, int get_ticket_num, int rest_ticket_num,
                       int use_diamond_num, int rest_diamond_num, int debug, FormValue app_ver,
                       const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    Engine::Task<HistorySendCheckMpo>
    UseVideoSkipTicket(FormValue generate_id, int use_type, int use_ticket_num, int rest_ticket_num, int debug,
                       FormValue app_ver,
                       const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    Engine::Task<HistorySendCheckMpo>
    UseTimeTicket(FormValue generate_id, int use_type, int ticket_id, int get_second_time, int rest_ticket_num,
                  int use_diamond_num, int rest_diamond_num, int debug, FormValue app_ver,
                  const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    Engine::Task<HistorySendCheckMpo>
    UseVideo(FormValue generate_id, int type_id, FormValue type_name, FormValue get_value, int debug,
             const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    // app_ver comes before debug here, unlike the other history forms.
    Engine::Task<HistorySendCheckMpo>
    HstDiamond(FormValue generate_id, int type_id, FormValue type_name, int before_value, int add_value,
               int after_value, FormValue app_ver, int debug,
               const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    // clearValue as ClearValue() writes it; an absent one fails before posting.
    Engine::Task<HistorySendCheckMpo>
    TutorialClear(FormValue generate_id, FormValue clearValue, FormValue app_ver,
                  const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;

    // The tutorial flags in master order joined by ",": "1,1,0,0,0,0".
    static std::string ClearValue(const std::vector<int>& flags);
};

} // namespace WebAPI
