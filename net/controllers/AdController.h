#pragma once
// The server area Ad: the advert rules.
// Every operation posts a new form with a time-out of 30 seconds and fails with the transport's error
// unchanged (WebRequest.h); a success field in the answer is for the caller to check.
#include <string_view>

#include "engine/routine/Task.h"
#include "net/ControllerBase.h"
#include "net/records/Ad/AdInfoesMpo.h"

namespace Lumo4::Ad {

class AdController : public Lumo4::Network::ControllerBase {
public:
    using FormValue = Lumo4::Network::FormValue;
    using AdInfoesMpo = Lumo4::Ad::Mpo::AdInfoesMpo;

    explicit AdController(std::string_view url); // url: Url::WebAPI()

    // ver is the cached list's version (0 when none).
    Engine::Task<AdInfoesMpo> GetAdList(int ver, FormValue app_ver, FormValue language) const;
};

} // namespace Lumo4::Ad

namespace WebAPI {
using Lumo4::Ad::AdController;
} // namespace WebAPI
