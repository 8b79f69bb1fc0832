/*
 * Posts app_ver as the single form field through PostRecord and returns the resulting task as it
 * is, so nothing is awaited or cached here.
 */
#include "net/controllers/GeneralController.h"

namespace WebAPI {

using Lumo4::Network::FormFields;

GeneralController::GeneralController(std::string_view url) : ControllerBase(url, "GeneralController") {}

auto GeneralController::GetGeneral(FormValue app_ver) const -> Engine::Task<GeneralListMpo> {
    return PostRecord<GeneralListMpo>("GetGeneral", FormFields{
                                                        {"app_ver", app_ver},
                                                    });
}

} // namespace WebAPI
