#include "net/controllers/UserController.h"

namespace WebAPI {

using Lumo4::Network::FormFields;

UserController::UserController(std::string_view url) : ControllerBase(url, "UserController") {}

auto UserController::Register(FormValue language, FormValue name, FormValue app_ver, FormValue os,
                              FormValue model) const -> Engine::Task<UserRegisterMpo> {
    return PostRecord<UserRegisterMpo>("Register", FormFields{
                                                       {"language", language},
                                                       {"name", name},
                                                       {"app_ver", app_ver},
                                                       {"os", os},
                                                       {"model", model},
                                                   });
}

auto UserController::Login(FormValue generate_id, FormValue app_ver) const -> Engine::Task<void> {
    return PostIgnoringAnswer("Login", FormFields{
                                           {"generate_id", generate_id},
                                           {"app_ver", app_ver},
                                       });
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

auto UserController::UpdateUserTimeData(FormValue generate_id, int change_value) const
    -> Engine::Task<UserTimeDataMpo> {
    return PostRecord<UserTimeDataMpo>("UpdateUserTimeData", FormFields{
                                                                 {"generate_id", generate_id},
                                                                 {"change_value", std::to_string(change_value)},
                                                             });
}

} // namespace WebAPI
