/*
 * Reads the ticket offers with an empty form and posts the diamond reward as a change with an
 * idempotency key, each as a task.
 */
#include "net/controllers/ShopController.h"

namespace WebAPI {

using Lumo4::Network::FormFields;

ShopController::ShopController(std::string_view url) : ControllerBase(url, "ShopController") {}

auto ShopController::GetTicketMst() const -> Engine::Task<TicketListMpo> {
    return PostRecord<TicketListMpo>("GetTicketMst", FormFields());
}

auto ShopController::AdDiamondGet(FormValue generate_id, int code, const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<PropertyDataMpo> {
    // code is the caller's to choose, not fixed here. The answer is a PropertyDataMpo, not a list
    // of tickets.
    return PostChange<PropertyDataMpo>("AdDiamondGet",
                                       FormFields{
                                           {"generate_id", generate_id},
                                           {"code", std::to_string(code)},
                                       },
                                       key);
}

} // namespace WebAPI
