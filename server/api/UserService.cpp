/*
 * Creates accounts, records logins and serves or stamps an account's times. Register works without
 * an existing account, so it calls the account registry directly. The read routes go through
 * ReadUser with a const state, while Login and UpdateUserTimeData go through WithUser and must
 * flag in UserChange what they altered.
 */
#include "server/api/UserService.h"

#include "server/api/Economy.h"
#include "server/api/UserRecords.h"
#include "server/util/Sha256.h"

namespace TosswayServer {

void UserService::Routes(HttpListener& listener, ServerContext& ctx) {
    // Without an account to keep it under, an Idempotency-Key is not honoured here: the answer is the new account's
    // id, which the server keeps only hashed. A repeated registration makes a second account, and the device
    // keeps the first id it is given.
    listener.Post(FunctionPath("User", "Register"), [&ctx](const Request& r) {
        ServerContext::Limit(ctx.registrations, r);
        RegisterInfo info;
        // A field may be absent, which gives an empty string, but one that is present must still
        // pass PrintableText or the registration ends with 400.
        auto optional = [&](const char* name) {
            return r.form.Find(name) ? r.form.PrintableText(name) : std::string();
        };
        info.language = optional("language");
        info.appVer = optional("app_ver");
        info.os = optional("os");
        info.model = optional("model");
        // A copy of the master's starting state; it is stamped before CreateAccount so the account
        // and the answer carry the same time.
        UserState state = ctx.master.newUser;
        state.insertTime = ctx.now();
        const std::string id = ctx.accounts.CreateAccount(info, state);
        TosswayWebAPI::ServerShared::User::UserRegisterMpo answer;
        answer.generate_id = id;
        answer.insert_datetime = UserRecords::ToInstant(state.insertTime);
        return ServerContext::Reply(answer);
    });

    listener.Post(FunctionPath("User", "Login"), [&ctx](const Request& r) {
        // Read for its check alone: the value is dropped, but a malformed one stops the login.
        if (r.form.Find("app_ver")) r.form.Text("app_ver");
        return ctx.WithUser(r, [](UserState& s, UserChange& c, TimePoint now) {
            s.lastLoginTime = now;
            c.times = true;
            c.histories.push_back({Economy::kLoginRecord, "{}"});
            return ServerContext::ReplyNil();
        });
    }, ctx.WriteRuns());

    listener.Post(
        FunctionPath("User", "GetUserData"),
        [&ctx](const Request& r) {
            return ctx.ReadUser(r, [](const UserState& s) { return ServerContext::Reply(UserRecords::UserData(s)); });
        },
        HttpListener::Runs::Quick);

    listener.Post(
        FunctionPath("User", "GetUserTimeData"),
        [&ctx](const Request& r) {
            // ReadUser hands its callback no time, unlike WithUser, so the clock is read here.
            return ctx.ReadUser(
                r, [&ctx](const UserState& s) { return ServerContext::Reply(UserRecords::Times(s, ctx.now())); });
        },
        HttpListener::Runs::Quick);

    listener.Post(FunctionPath("User", "UpdateUserTimeData"), [&ctx](const Request& r) {
        const int which = r.form.Int("change_value");
        // Keeps the index inside the five-entry array below; the two must change together.
        if (which < 0 || which > 4) throw BadRequest("field 'change_value' must be 0 to 4");
        return ctx.WithUser(r, [which](UserState& s, UserChange& c, TimePoint now) {
            // The order is the meaning of change_value on the wire: 0 stamps gameOutTime and 3
            // stamps pointGetVideoTime, so reordering would make clients stamp the wrong field.
            std::optional<TimePoint>* stamps[] = {&s.gameOutTime, &s.useAirFlowTime, &s.useBoostTime,
                                                  &s.pointGetVideoTime, &s.diamondGetVideoTime};
            *stamps[which] = now;
            c.times = true;
            return ServerContext::Reply(UserRecords::Times(s, now));
        });
    }, ctx.WriteRuns());
}

} // namespace TosswayServer
