#pragma once
// The server area InstallReferrer: the store install referrer.
// Every operation posts a new form with a time-out of 30 seconds and fails with the transport's error
// unchanged (WebRequest.h); a success field in the answer is for the caller to check.
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/routine/Task.h"
#include "net/ControllerBase.h"

namespace Lumo4::InstallReferrer {

class InstallReferrerController : public Lumo4::Network::ControllerBase {
public:
    using FormValue = Lumo4::Network::FormValue;

    explicit InstallReferrerController(std::string_view url); // url: Url::WebAPI()

    // the times go as "MM/dd/yyyy HH:mm:ss"; the answer is ignored.
    Engine::Task<void> InsertInstallReferrerHistory(
        FormValue generate_id, FormValue referrer, Engine::DateTime click_datetime,
        Engine::DateTime install_begin_datetime,
        const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
};

} // namespace Lumo4::InstallReferrer

namespace WebAPI {
using Lumo4::InstallReferrer::InstallReferrerController;
} // namespace WebAPI
