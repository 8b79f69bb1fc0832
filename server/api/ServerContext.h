#pragma once

#include <functional>
#include <string>
#include <utility>

#include "net/records/RecordCodec.h"
#include "server/api/AccountRegistry.h"
#include "server/api/AccountTurn.h"
#include "server/http/HttpListener.h"
#include "server/http/RateLimiter.h"
#include "server/master/MasterData.h"

namespace TosswayServer {

class AnalyticsHitWriter;

// What every function of the API works with. Shared by all request threads: the master data is
// read-only, the registry and the store lock for themselves.
struct ServerContext {
    ServerContext(Store& store, const MasterData& master, AccountRegistry& accounts, std::function<TimePoint()> now)
        : store(store), master(master), accounts(accounts), now(now), turn(store, accounts, now) {}

    Store& store;
    const MasterData& master;
    AccountRegistry& accounts;
    std::function<TimePoint()> now;       // the server's clock; every stored time stamp comes from it
    AddressLimiter* registrations = nullptr; // per client address; null: unlimited
    AddressLimiter* analyticsHits = nullptr;
    AddressLimiter* transferAddresses = nullptr; // transfer code redemptions per address, and per player number
    AddressLimiter* transferPlayers = nullptr;
    AnalyticsHitWriter* hitWriter = nullptr; // the collector's batches; null: each hit is inserted at once
    AccountTurn turn; // every read and change of one account runs through it

    // Takes a token of the request's address from the limiter; 429 when its bucket is empty.
    static void Limit(AddressLimiter* limiter, const Request& request) {
        if (!limiter) return;
        if (limiter->Blocks() && HttpListener::OnEventLoop()) throw HttpListener::NeedsWorker{};
        if (!limiter->Take(request.peer)) throw RequestError(429, "too many requests from this address");
    }

    // Runs fn(state, change, now) in the account's turn (AccountTurn says what that guarantees).
    Answer WithUser(const Request& request, AccountTurn::Change fn) { return turn.Write(request, std::move(fn)); }
    // fn(state) on the account's current state, for functions that change nothing.
    Answer ReadUser(const Request& request, AccountTurn::View fn) { return turn.Read(request, std::move(fn)); }
    HttpListener::Runs WriteRuns() const { return turn.WriteRuns(); }

    template <class T>
    static Answer Reply(const T& record) {
        return Answer{200, TosswayWebAPI::ServerShared::Encode(record)};
    }
    static Answer ReplyEncoded(const std::string& bytes) { return Answer{200, bytes}; }
    static Answer ReplyNil() { return Answer{200, std::string(1, '\xc0')}; }
};

// The path of a function: "/Android/User/Register".
inline std::string FunctionPath(const std::string& area, const std::string& function) {
    return "/Android/" + area + "/" + function;
}

} // namespace TosswayServer
