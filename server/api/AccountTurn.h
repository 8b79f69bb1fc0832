#pragma once

#include <functional>

#include "server/api/AccountRegistry.h"
#include "server/api/ServerCounters.h"
#include "server/http/HttpListener.h"
#include "server/store/Store.h"

namespace TosswayServer {

// How a request that reads or changes one account runs against the account's state. What it guarantees:
//
// - One turn per account at a time. The requests of one account run in arrival order, each on the state the one
//   before it left, while other accounts proceed in parallel. In one process the accounts live in the registry:
//   when several requests of an account wait, the one that finds it free runs them all in turn and commits them
//   in one transaction, so a burst of one player's requests costs one commit; a free account's change may run
//   on the event loop and join the store's next group commit. With a store shared by several processes, the
//   store's transaction, holding the account's lock, is the turn.
// - A change is answered, and its state becomes the account's, only once it is committed. A request that fails
//   (a bad form, a refused spending) changes nothing and answers its own error. A store failure fails every
//   request of the commit it was in and leaves the account as it was (500).
// - A request with an Idempotency-Key keeps its answer under the key, in the transaction of its change, for
//   kKeptAnswerLifetime: a repeat of the key is answered that answer again and changes nothing (the same key on a
//   different request answers 422). Without a key every request is applied.
// - An unknown id answers 403; the id of an account that moved to another device 410.
class AccountTurn {
public:
    // A change: runs on the account's state (kept only when it returns), records what it changed, answers. It may run
    // after Write returned, and more than once (on a shared store, each time on the account as it then is): it owns
    // what it reads, by value, but for what outlives the server (its context, the master data).
    using Change = std::function<Answer(UserState&, UserChange&, TimePoint)>;
    using View = std::function<Answer(const UserState&)>;

    AccountTurn(Store& store, AccountRegistry& accounts, std::function<TimePoint()> now);

    Answer Write(const Request& request, Change change);
    // For functions that change nothing: the account's committed state, without waiting for its turn.
    Answer Read(const Request& request, View view);
    // How the routes of functions that change an account run: on the event loop when the store commits without a
    // waiting thread, else on a worker.
    HttpListener::Runs WriteRuns() const;
    void CountIn(ServerCounters* counters) { counters_ = counters; } // null: nothing counted

private:
    Answer WriteInProcess(const Request& request, Change change);
    Answer WriteOnLoop(const Request& request, Change change);
    Answer WriteInStore(const Request& request, Change change);
    void WriteInStoreLater(const Request& request, Change change);
    void RunBatch(UserState& state, const std::vector<AccountRegistry::PendingChange*>& batch);
    void ReadLater(const Request& request, View view);
    bool Replay(const std::string& fingerprint, std::optional<KeptAnswer> kept, Answer& answer);
    std::shared_ptr<AccountRegistry::Account> Lookup(const Request& request);
    RequestError Unknown(const std::string& idHash);

    Store& store_;
    AccountRegistry& accounts_;
    std::function<TimePoint()> now_;
    ServerCounters* counters_ = nullptr;
};

} // namespace TosswayServer
