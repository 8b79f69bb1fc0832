/*
 * Posts one install referrer record as a change with an idempotency key and drops the answer, so
 * the Task<void> tells the caller that the request has ended or failed, but not what the server
 * replied.
 */
#include "net/controllers/InstallReferrerController.h"

namespace Lumo4::InstallReferrer {

using Lumo4::Network::FormFields;

InstallReferrerController::InstallReferrerController(std::string_view url)
    : ControllerBase(url, "InstallReferrerController") {}

auto InstallReferrerController::InsertInstallReferrerHistory(FormValue generate_id, FormValue referrer,
                                                             Engine::DateTime click_datetime,
                                                             Engine::DateTime install_begin_datetime,
                                                             const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<void> {
    // ToString is called with no pattern, so the text sent rests on DateTime's default form. No
    // time zone is converted here.
    return PostChangeIgnoringAnswer("InsertInstallReferrerHistory",
                                    FormFields{
                                        {"generate_id", generate_id},
                                        {"referrer", referrer},
                                        {"click_datetime", click_datetime.ToString()},
                                        {"install_begin_datetime", install_begin_datetime.ToString()},
                                    },
                                    key);
}

} // namespace Lumo4::InstallReferrer
