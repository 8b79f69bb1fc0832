/*
 * Sends the history records, each as a form of named text fields that goes through PostChange with
 * an idempotency key. Numbers become decimal text through std::to_string, while FormValue
 * arguments go in as given. The methods are plain functions that build the form at once and return
 * a task, so they keep no state between calls. ClearValue stands apart from the requests: it makes
 * the text that a caller then hands to TutorialClear. The quoted names are what is sent, so they
 * must stay fixed when a C++ name changes.
 */
#include "net/controllers/HistoryController.h"

#include <stdexcept>

namespace WebAPI {

using Lumo4::Network::FormFields;

HistoryController::HistoryController(std::string_view url) : ControllerBase(url, "HistoryController") {}

// Seven int parameters stand side by side, from get_type to debug, so the compiler accepts two of
// them swapped; match each call against the field names below. rest_ticket_num and
// rest_diamond_num are sent as passed, not derived from the other counts.
auto HistoryController::GetVideoSkipTicket(FormValue generate_id, int get_type, int ticket_id, int get_ticket_num,
                                           int rest_ticket_num, int use_diamond_num, int rest_diamond_num, int debug,
                                           FormValue app_ver, const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<HistorySendCheckMpo> {
    return PostChange<HistorySendCheckMpo>("GetVideoSkipTicket",
                                           FormFields{
                                               {"generate_id", generate_id},
                                               {"get_type", std::to_string(get_type)},
                                               {"ticket_id", std::to_string(ticket_id)},
                                               {"get_ticket_num", std::to_string(get_ticket_num)},
                                               {"rest_ticket_num", std::to_string(rest_ticket_num)},
                                               {"use_diamond_num", std::to_string(use_diamond_num)},
                                               {"rest_diamond_num", std::to_string(rest_diamond_num)},
                                               {"debug", std::to_string(debug)},
                                               {"app_ver", app_ver},
                                           },
                                           key);
}

auto HistoryController::UseVideoSkipTicket(FormValue generate_id, int use_type, int use_ticket_num, int rest_ticket_num,
                                           int debug, FormValue app_ver,
                                           const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<HistorySendCheckMpo> {
    // No arithmetic links use_ticket_num and rest_ticket_num here: a call with 1 and 4 sends "1"
    // and "4". This form has no ticket_id, unlike the two other ticket forms.
    return PostChange<HistorySendCheckMpo>("UseVideoSkipTicket",
                                           FormFields{
                                               {"generate_id", generate_id},
                                               {"use_type", std::to_string(use_type)},
                                               {"use_ticket_num", std::to_string(use_ticket_num)},
                                               {"rest_ticket_num", std::to_string(rest_ticket_num)},
                                               {"debug", std::to_string(debug)},
                                               {"app_ver", app_ver},
                                           },
                                           key);
}

// Takes a run of seven ints like GetVideoSkipTicket, but the first is use_type instead of get_type
// and the third is get_second_time instead of get_ticket_num. A call copied from one to the other
// still compiles, so check those two positions.
auto HistoryController::UseTimeTicket(FormValue generate_id, int use_type, int ticket_id, int get_second_time,
                                      int rest_ticket_num, int use_diamond_num, int rest_diamond_num, int debug,
                                      FormValue app_ver, const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<HistorySendCheckMpo> {
    return PostChange<HistorySendCheckMpo>("UseTimeTicket",
                                           FormFields{
                                               {"generate_id", generate_id},
                                               {"use_type", std::to_string(use_type)},
                                               {"ticket_id", std::to_string(ticket_id)},
                                               {"get_second_time", std::to_string(get_second_time)},
                                               {"rest_ticket_num", std::to_string(rest_ticket_num)},
                                               {"use_diamond_num", std::to_string(use_diamond_num)},
                                               {"rest_diamond_num", std::to_string(rest_diamond_num)},
                                               {"debug", std::to_string(debug)},
                                               {"app_ver", app_ver},
                                           },
                                           key);
}

auto HistoryController::UseVideo(FormValue generate_id, int type_id, FormValue type_name, FormValue get_value,
                                 int debug, const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<HistorySendCheckMpo> {
    // get_value is text while type_id and debug are numbers, so the caller formats it and no
    // conversion happens here. This form has no app_ver.
    return PostChange<HistorySendCheckMpo>("UseVideo",
                                           FormFields{
                                               {"generate_id", generate_id},
                                               {"type_id", std::to_string(type_id)},
                                               {"type_name", type_name},
                                               {"get_value", get_value},
                                               {"debug", std::to_string(debug)},
                                           },
                                           key);
}

auto HistoryController::HstDiamond(FormValue generate_id, int type_id, FormValue type_name, int before_value,
                                   int add_value, int after_value, FormValue app_ver, int debug,
                                   const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<HistorySendCheckMpo> {
    // The three amounts are sent as passed, and no sum is made or compared here: 100, 20 and 120
    // go out as "100", "20" and "120". A negative add_value keeps its minus sign.
    return PostChange<HistorySendCheckMpo>("HstDiamond",
                                           FormFields{
                                               {"generate_id", generate_id},
                                               {"type_id", std::to_string(type_id)},
                                               {"type_name", type_name},
                                               {"before_value", std::to_string(before_value)},
                                               {"add_value", std::to_string(add_value)},
                                               {"after_value", std::to_string(after_value)},
                                               {"app_ver", app_ver},
                                               {"debug", std::to_string(debug)},
                                           },
                                           key);
}

auto HistoryController::TutorialClear(FormValue generate_id, FormValue clearValue, FormValue app_ver,
                                      const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<HistorySendCheckMpo> {
    // An absent clearValue comes back as a failed task, not as an exception thrown at the call, so
    // a caller meets it in the same place as a transport error.
    if (!clearValue)
        return Failed<HistorySendCheckMpo>(
            std::make_exception_ptr(std::invalid_argument("TutorialClear: clearValue is absent")));
    return PostChange<HistorySendCheckMpo>("TutorialClear",
                                           FormFields{
                                               {"generate_id", generate_id},
                                               {"clearValue", clearValue},
                                               {"app_ver", app_ver},
                                           },
                                           key);
}

// Values are written as they are, not reduced to 0 or 1, and their order is kept. An empty vector
// gives an empty string.
std::string HistoryController::ClearValue(const std::vector<int>& flags) {
    std::string text;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        // The comma goes before every element but the first, so none trails: {1, 0, 1} grows as
        // "1", "1,0", "1,0,1".
        if (i) text += ',';
        text += std::to_string(flags[i]);
    }
    return text;
}

} // namespace WebAPI
