#pragma once
// The server area General: advertising, update-prompt and review-prompt parameters.
// Every operation posts a new form with a time-out of 30 seconds and fails with the transport's error
// unchanged (WebRequest.h); a success field in the answer is for the caller to check.
#include <string_view>

#include "engine/routine/Task.h"
#include "net/ControllerBase.h"
#include "net/records/General/GeneralListMpo.h"

namespace WebAPI {

class GeneralController : public Lumo4::Network::ControllerBase {
public:
    using FormValue = Lumo4::Network::FormValue;
    using GeneralListMpo = TosswayWebAPI::ServerShared::General::GeneralListMpo;

    explicit GeneralController(std::string_view url); // url: Url::WebAPI()

    Engine::Task<GeneralListMpo> GetGeneral(FormValue app_ver) const;
};

} // namespace WebAPI
