/*
 * Builds a three-field form for the advert list and hands it to PostRecord, with no idempotency
 * key.
 */
#include "net/controllers/AdController.h"

namespace Lumo4::Ad {

using Lumo4::Network::FormFields;

AdController::AdController(std::string_view url) : ControllerBase(url, "AdController") {}

auto AdController::GetAdList(int ver, FormValue app_ver, FormValue language) const -> Engine::Task<AdInfoesMpo> {
    // ver is sent in every case, so having no cached list goes out as the text "0".
    return PostRecord<AdInfoesMpo>("GetAdList", FormFields{
                                                    {"ver", std::to_string(ver)},
                                                    {"app_ver", app_ver},
                                                    {"language", language},
                                                });
}

} // namespace Lumo4::Ad
