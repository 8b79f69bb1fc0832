/*
 * Turns each user operation into a list of named form fields and hands it to a posting helper of
 * ControllerBase, whose task is returned as it is. Operations that take an idempotency key pass it
 * on through PostChange or PostChangeIgnoringAnswer; those without one go through PostRecord. No
 * method here checks its arguments or looks into the answer, and the class adds no state of its
 * own.
 */
#include "net/controllers/UserController.h"

namespace WebAPI {

using Lumo4::Network::FormFields;

UserController::UserController(std::string_view url) : ControllerBase(url, "UserController") {}

// The one form that names no existing account: it carries neither generate_id nor player_number.
// The default key is made anew on each call, so a caller that repeats a registration as the same
// change has to pass the first key again.
auto UserController::Register(FormValue language, FormValue name, FormValue app_ver, FormValue os, FormValue model,
                              const Lumo4::Network::IdempotencyKey& key) const -> Engine::Task<UserRegisterMpo> {
    return PostChange<UserRegisterMpo>("Register",
                                       FormFields{
                                           {"language", language},
                                           {"name", name},
                                           {"app_ver", app_ver},
                                           {"os", os},
                                           {"model", model},
                                       },
                                       key);
}

auto UserController::Login(FormValue generate_id, FormValue app_ver, const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<void> {
    // There is no record type to decode into, so the caller learns only that the post finished or
    // failed.
    return PostChangeIgnoringAnswer("Login",
                                    FormFields{
                                        {"generate_id", generate_id},
                                        {"app_ver", app_ver},
                                    },
                                    key);
}

auto UserController::GetUserData(FormValue generate_id) const -> Engine::Task<UserDataMpo> {
    return PostRecord<UserDataMpo>("GetUserData", FormFields{
                                                      {"generate_id", generate_id},
                                                  });
}

auto UserController::GetUserTimeData(FormValue generate_id) const -> Engine::Task<UserTimeDataMpo> {
    return PostRecord<UserTimeDataMpo>("GetUserTimeData", FormFields{
                                                              {"generate_id", generate_id},
                                                          });
}

// The number travels as decimal text: change_value 3 is sent as "3" and selects the point video
// stamp. No range check is made before posting.
auto UserController::UpdateUserTimeData(FormValue generate_id, int change_value,
                                        const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<UserTimeDataMpo> {
    return PostChange<UserTimeDataMpo>("UpdateUserTimeData",
                                       FormFields{
                                           {"generate_id", generate_id},
                                           {"change_value", std::to_string(change_value)},
                                       },
                                       key);
}

auto UserController::IssueTransferCode(FormValue generate_id) const -> Engine::Task<TransferCodeMpo> {
    return PostRecord<TransferCodeMpo>("IssueTransferCode", FormFields{
                                                                {"generate_id", generate_id},
                                                            });
}

// Identifies the account by player_number and sends id_hash in place of a generate_id. It takes no
// key; a repeat is recognised by the same code and hash, so the caller must keep both unchanged
// when asking again.
auto UserController::RedeemTransferCode(FormValue player_number, FormValue transfer_code, FormValue id_hash) const
    -> Engine::Task<TransferRedeemMpo> {
    return PostRecord<TransferRedeemMpo>("RedeemTransferCode", FormFields{
                                                                   {"player_number", player_number},
                                                                   {"transfer_code", transfer_code},
                                                                   {"id_hash", id_hash},
                                                               });
}

} // namespace WebAPI
