#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "net/records/RecordCodec.h"
#include "server/api/AccountRegistry.h"
#include "server/http/HttpListener.h"
#include "server/http/RateLimiter.h"
#include "server/master/MasterData.h"
#include "server/util/Sha256.h"

namespace TosswayServer {

class AnalyticsHitWriter;

// What every function of the API works with. Shared by all request threads: the master data is
// read-only, the registry and the store lock for themselves.
struct ServerContext {
    Store& store;
    const MasterData& master;
    AccountRegistry& accounts;
    std::function<TimePoint()> now;       // the server's clock; every stored time stamp comes from it
    RateLimiter* registrations = nullptr; // per client address; null: unlimited
    RateLimiter* analyticsHits = nullptr;
    AnalyticsHitWriter* hitWriter = nullptr; // the collector's batches; null: each hit is inserted at once

    // Takes a token of the request's address from the limiter; 429 when its bucket is empty.
    static void Limit(RateLimiter* limiter, const Request& request) {
        if (limiter && !limiter->Take(request.peer)) throw RequestError(429, "too many requests from this address");
    }

    // Runs fn(state, change, now) against the account's state, writes the change and the new state in one
    // transaction, and only then makes the new state current and answers. The requests of one account run in
    // arrival order, one after another: when several wait, the thread that finds the account free runs all of
    // them in turn (each on the state the previous one left) and commits them together, so a burst of one
    // player's requests costs one commit. A request that fails (a bad form, a refused spending) changes
    // nothing and answers its own error; a store failure fails the whole batch and leaves the account as it
    // was (500). Unknown accounts answer 403.
    //
    // A request with an Idempotency-Key keeps its answer under the key, in the transaction of its change, for
    // kKeptAnswerLifetime: a repeat of the key answers that answer again and changes nothing (the same key on a
    // different request answers 422). Without a key every request is applied.
    template <class Fn>
    Answer WithUser(const Request& request, Fn&& fn) {
        if (store.SharedAcrossProcesses()) return WithUserInStore(request, std::forward<Fn>(fn));
        std::lock_guard lock(account->mutex);
        return fn(static_cast<const UserState&>(account->state));
    }

    // A store shared by several processes: the database transaction is the account's serialisation.
    // The kept answer of a repeated Idempotency-Key is looked up inside that transaction, after the account's
    // lock is taken, so two processes given the same repeat answer it once.
    template <class Fn>
    Answer WithUserInStore(const Request& request, Fn&& fn) {
        if (HttpListener::OnEventLoop()) throw HttpListener::NeedsWorker{};
        std::string key, fingerprint;
        if (!request.idempotencyKey.empty()) {
            key = CheckedKey(request.idempotencyKey);
            fingerprint = Fingerprint(request);
        }
        const std::string hash = LookupHash(request);
        const TimePoint t = now();
        Answer answer;
        const bool found = store.Transact(
            hash,
            [&](UserState& state, UserChange& change, const Store::KeptAnswerFinder& find) {
                if (!key.empty()) {
                    if (auto kept = find(state.userId, key, t - kKeptAnswerLifetime)) {
                        if (kept->fingerprint != fingerprint)
                            throw RequestError(422, "the Idempotency-Key was already used for a different request");
                        answer = Answer{kept->status, std::move(kept->body), std::move(kept->contentType)};
                        return;
                    }
                }
                answer = fn(state, change, t);
                if (!key.empty())
                    change.keptAnswers.push_back(KeptAnswer{key, fingerprint, answer.status, answer.body, answer.contentType});
            },
            t);
        if (!found) throw RequestError(403, "unknown account");
        return answer;
    }

    static std::string LookupHash(const Request& request) {
        const std::string& id = request.form.Text("generate_id", 64);
        if (!AccountRegistry::IsWellFormedId(id)) throw RequestError(403, "unknown account");
        return AccountRegistry::HashOf(id);
    }

    std::shared_ptr<AccountRegistry::Account> Lookup(const Request& request) {
        const std::string& id = request.form.Text("generate_id", 64);
        auto account = accounts.Find(id);
        if (!account) throw RequestError(403, "unknown account");
        return account;
    }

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
