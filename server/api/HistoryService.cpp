/*
 * Stores the client's history reports in the account's change record as JSON text, one route per
 * kind. Each route lists its fields and passes them to Record, which checks the whole form before
 * the account's turn begins, so a refused report leaves no record. The reported amounts are only
 * logged: no balance or ticket count in the account's state is compared with them or changed by
 * them.
 */
#include "server/api/HistoryService.h"

#include <nlohmann/json.hpp>

namespace TosswayServer {
namespace {

// One form field of a report: isInt decides whether it is parsed and stored as a JSON number or
// kept as a string.
struct Field {
    const char* name;
    bool isInt;
};

// Checks every field of the record and keeps it, without the account id, as JSON.
Answer Record(ServerContext& ctx, const Request& r, const char* kind, std::initializer_list<Field> fields,
              void (*check)(const Form&) = nullptr) {
    // The default json object sorts its keys, so the stored text does not follow the order of the
    // field list.
    nlohmann::json record = nlohmann::json::object();
    for (const auto& f : fields) {
        if (f.isInt) {
            record[f.name] = r.form.Int(f.name);
        } else {
            record[f.name] = r.form.Text(f.name, 1024);
        }
    }
    // A debug value is held to 0 or 1 even for a kind that does not list the field, such as
    // TutorialClear; it is stored only where it is listed.
    if (r.form.Find("debug")) r.form.Int("debug", 0, 1);
    if (check) check(r.form);
    // The replace handler turns invalid UTF-8 from the client into U+FFFD; the default strict
    // handler would throw here instead.
    const std::string text = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return ctx.WithUser(r, [kind, text](UserState&, UserChange& c, TimePoint) {
        // kind is kept as a bare pointer, which holds because every route passes a string literal.
        c.histories.push_back({kind, text});
        TosswayWebAPI::ServerShared::History::HistorySendCheckMpo answer;
        answer.sendSuccess = 1;
        return ServerContext::Reply(answer);
    });
}

void CheckTutorialFlags(const Form& form) {
    const std::string& flags = form.Text("clearValue");
    bool ok = !flags.empty();
    for (std::size_t i = 0; i < flags.size() && ok; ++i) {
        // Even places hold a flag and odd places a comma, so "1,0,1" passes and "10" stops at its
        // second character.
        ok = i % 2 == 0 ? (flags[i] == '0' || flags[i] == '1') : flags[i] == ',';
    }
    // A well-formed list has odd length. "1,0," gets through the loop, but its length of 4 shows
    // the trailing comma and it is refused.
    if (!ok || flags.size() % 2 == 0) throw BadRequest("field 'clearValue' must be flags 0 or 1 joined by ','");
}

} // namespace

void HistoryService::Routes(HttpListener& listener, ServerContext& ctx) {
    const std::string area = "History";
    listener.Post(FunctionPath(area, "GetVideoSkipTicket"), [&ctx](const Request& r) {
        return Record(ctx, r, "GetVideoSkipTicket",
                      {{"get_type", true},
                       {"ticket_id", true},
                       {"get_ticket_num", true},
                       {"rest_ticket_num", true},
                       {"use_diamond_num", true},
                       {"rest_diamond_num", true},
                       {"debug", true},
                       {"app_ver", false}});
    }, ctx.WriteRuns());
    listener.Post(FunctionPath(area, "UseVideoSkipTicket"), [&ctx](const Request& r) {
        return Record(ctx, r, "UseVideoSkipTicket",
                      {{"use_type", true},
                       {"use_ticket_num", true},
                       {"rest_ticket_num", true},
                       {"debug", true},
                       {"app_ver", false}});
    }, ctx.WriteRuns());
    listener.Post(FunctionPath(area, "UseTimeTicket"), [&ctx](const Request& r) {
        return Record(ctx, r, "UseTimeTicket",
                      {{"use_type", true},
                       {"ticket_id", true},
                       {"get_second_time", true},
                       {"rest_ticket_num", true},
                       {"use_diamond_num", true},
                       {"rest_diamond_num", true},
                       {"debug", true},
                       {"app_ver", false}});
    }, ctx.WriteRuns());
    listener.Post(FunctionPath(area, "UseVideo"), [&ctx](const Request& r) {
        return Record(ctx, r, "UseVideo",
                      {{"type_id", true}, {"type_name", false}, {"get_value", false}, {"debug", true}});
    }, ctx.WriteRuns());
    listener.Post(FunctionPath(area, "HstDiamond"), [&ctx](const Request& r) {
        return Record(ctx, r, "HstDiamond",
                      {{"type_id", true},
                       {"type_name", false},
                       {"before_value", true},
                       {"add_value", true},
                       {"after_value", true},
                       {"app_ver", false},
                       {"debug", true}});
    }, ctx.WriteRuns());
    listener.Post(FunctionPath(area, "TutorialClear"), [&ctx](const Request& r) {
        return Record(ctx, r, "TutorialClear", {{"clearValue", false}, {"app_ver", false}}, CheckTutorialFlags);
    }, ctx.WriteRuns());
}

} // namespace TosswayServer
