/*
 * Asks for the master tables through PostRecord with no form fields, so the form doesn't vary by
 * user.
 */
#include "net/controllers/MstDataController.h"

namespace WebAPI {

using Lumo4::Network::FormFields;

MstDataController::MstDataController(std::string_view url) : ControllerBase(url, "MstDataController") {}

auto MstDataController::GetGameMst() const -> Engine::Task<MstListMpo> {
    return PostRecord<MstListMpo>("GetGameMst", FormFields());
}

} // namespace WebAPI
