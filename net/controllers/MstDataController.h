#pragma once
// The server area MstData: every master table in one answer.
// Every operation posts a new form with a time-out of 30 seconds and fails with the transport's error
// unchanged (WebRequest.h); a success field in the answer is for the caller to check.
#include <string_view>

#include "engine/routine/Task.h"
#include "net/ControllerBase.h"
#include "net/records/MstData/MstListMpo.h"

namespace WebAPI {

class MstDataController : public Lumo4::Network::ControllerBase {
public:
    using FormValue = Lumo4::Network::FormValue;
    using MstListMpo = TosswayWebAPI::ServerShared::MstData::MstListMpo;

    explicit MstDataController(std::string_view url); // url: Url::WebAPI()

    // posts an empty body.
    Engine::Task<MstListMpo> GetGameMst() const;
};

} // namespace WebAPI
