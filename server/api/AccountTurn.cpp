#include "server/api/AccountTurn.h"

#include <condition_variable>
#include <utility>

#include "server/util/Sha256.h"

namespace TosswayServer {

// One request waiting in an account's turn.
struct AccountRegistry::PendingChange {
    AccountTurn::Change fn;
    std::string key;         // its Idempotency-Key, empty when it has none
    std::string fingerprint; // what it asks, when it has a key
    Answer answer;
    std::exception_ptr error;
    bool done = false;
    std::condition_variable wake; // with the account's mutex: done, or the account is free for this request
};

namespace {

using PendingChange = AccountRegistry::PendingChange;

RequestError MovedAway() { return RequestError(410, "this account moved to another device"); }

// 1 to 128 visible ASCII characters: a UUID or any random token the client picks.
std::string CheckedKey(std::string_view key) {
    bool ok = !key.empty() && key.size() <= 128;
    for (char c : key) ok = ok && c > ' ' && c < 0x7f;
    if (!ok) throw BadRequest("header 'Idempotency-Key' must be 1 to 128 visible ASCII characters");
    return std::string(key);
}

// What the request asks: its function and fields, without the account id.
std::string Fingerprint(const Request& request) {
    std::string text(request.path);
    for (const auto& [name, value] : request.form.Fields()) {
        if (name == "generate_id") continue;
        text += '\n';
        text += name;
        text += '=';
        text += value;
    }
    return Sha256::HexDigest(text);
}

// The request's Idempotency-Key (checked) and fingerprint; both empty when it has no key.
void ReadKey(const Request& request, std::string& key, std::string& fingerprint) {
    if (request.idempotencyKey.empty()) return;
    key = CheckedKey(request.idempotencyKey);
    fingerprint = Fingerprint(request);
}

// Keeps the answer of a keyed change under its key, in the change's own transaction.
void Keep(UserChange& change, const std::string& key, const std::string& fingerprint, const Answer& answer) {
    if (key.empty()) return;
    change.keptAnswers.push_back(KeptAnswer{key, fingerprint, answer.status, answer.body, answer.contentType});
}

std::string LookupHash(const Request& request) {
    const std::string& id = request.form.Text("generate_id", 64);
    if (!AccountRegistry::IsWellFormedId(id)) throw RequestError(403, "unknown account");
    return AccountRegistry::HashOf(id);
}

// Ends a turn taken without a thread: keeps its new state (none: the turn changed nothing) and hands the account
// to the first request waiting for it.
void FreeAccount(AccountRegistry::Account& account, UserState* after) {
    std::lock_guard lock(account.mutex);
    if (after) account.state = std::move(*after);
    account.busy = false;
    if (!account.waiting.empty()) account.waiting.front()->wake.notify_one();
}

void Merge(UserChange& into, UserChange&& c) {
    into.property = into.property || c.property;
    into.times = into.times || c.times;
    auto append = [](auto& to, auto& from) {
        to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    };
    append(into.cupUpserts, c.cupUpserts);
    append(into.stageObjeInserts, c.stageObjeInserts);
    append(into.decoObjeInserts, c.decoObjeInserts);
    append(into.throwPositionUpserts, c.throwPositionUpserts);
    append(into.ballInserts, c.ballInserts);
    append(into.skillUpserts, c.skillUpserts);
    append(into.missionInserts, c.missionInserts);
    append(into.diamondMovements, c.diamondMovements);
    append(into.histories, c.histories);
    append(into.keptAnswers, c.keptAnswers);
    if (c.installReferrer) into.installReferrer = std::move(c.installReferrer);
}

} // namespace

AccountTurn::AccountTurn(Store& store, AccountRegistry& accounts, std::function<TimePoint()> now)
    : store_(store), accounts_(accounts), now_(std::move(now)) {}

HttpListener::Runs AccountTurn::WriteRuns() const {
    return store_.AppliesLater() || store_.TransactsLater() ? HttpListener::Runs::Quick : HttpListener::Runs::OnWorker;
}

Answer AccountTurn::Write(const Request& request, Change change) {
    if (store_.SharedAcrossProcesses()) return WriteInStore(request, std::move(change));
    if (HttpListener::OnEventLoop()) return WriteOnLoop(request, std::move(change));
    return WriteInProcess(request, std::move(change));
}

// The one answer to a repeated key: when an answer is kept under it, that answer (422 when it was kept for a
// different request); false when there is none, and the request is applied.
bool AccountTurn::Replay(const std::string& fingerprint, std::optional<KeptAnswer> kept, Answer& answer) {
    if (!kept) return false;
    if (kept->fingerprint != fingerprint)
        throw RequestError(422, "the Idempotency-Key was already used for a different request");
    answer = Answer{kept->status, std::move(kept->body), std::move(kept->contentType)};
    if (counters_) ++counters_->replays;
    return true;
}

// The registry's turn on a worker: queue behind the account's other requests; whoever finds the account free runs
// every request queued so far as one batch.
Answer AccountTurn::WriteInProcess(const Request& request, Change change) {
    PendingChange mine;
    ReadKey(request, mine.key, mine.fingerprint);
    const auto account = Lookup(request);
    mine.fn = std::move(change);
    std::unique_lock lock(account->mutex);
    if (account->moved) throw MovedAway();
    account->waiting.push_back(&mine);
    while (!mine.done) {
        if (account->busy) {
            mine.wake.wait(lock);
            continue;
        }
        account->busy = true;
        std::vector<PendingChange*> batch(account->waiting.begin(), account->waiting.end());
        account->waiting.clear();
        UserState state = account->state;
        lock.unlock();
        RunBatch(state, batch);
        lock.lock();
        account->state = std::move(state);
        account->busy = false;
        // Wake only who needs it: the members of this batch, and the first waiter of the next one to run it
        // (waking every waiter would cost each request a context switch per batch).
        for (auto* p : batch) {
            p->done = true;
            if (p != &mine) p->wake.notify_one();
        }
        if (!account->waiting.empty()) account->waiting.front()->wake.notify_one();
    }
    if (mine.error) std::rethrow_exception(mine.error);
    return std::move(mine.answer);
}

// The registry's turn without a thread, for the common case: an account already in memory with no request running
// or waiting. The change runs here; it goes to the store's next group commit, and the request is answered, and the
// account free again, once the commit is durable. A keyed request has the answer kept under its key looked up in
// that commit's transaction: when there is one, its change is dropped and the kept answer given. Any other case
// runs on a worker (NeedsWorker); so does a keyed request that the change refuses, since its key may hold the
// answer of the same request accepted before.
Answer AccountTurn::WriteOnLoop(const Request& request, Change change) {
    if (!request.later || !store_.AppliesLater()) throw HttpListener::NeedsWorker{};
    std::string key, fingerprint;
    ReadKey(request, key, fingerprint);
    auto account = accounts_.FindLoaded(request.form.Text("generate_id", 64));
    if (!account) throw HttpListener::NeedsWorker{};
    std::unique_lock lock(account->mutex);
    if (account->moved) throw MovedAway();
    if (account->busy || !account->waiting.empty()) throw HttpListener::NeedsWorker{};
    account->busy = true;
    UserState attempt = account->state;
    lock.unlock();
    UserChange changed;
    const TimePoint t = now_();
    Answer answer;
    try {
        answer = change(attempt, changed, t);
    } catch (...) {
        FreeAccount(*account, nullptr);
        if (!key.empty()) throw HttpListener::NeedsWorker{};
        throw;
    }
    Keep(changed, key, fingerprint, answer);
    if (changed.Empty()) {
        FreeAccount(*account, &attempt);
        return answer;
    }
    store_.ApplyLater(std::move(attempt), std::move(changed), t, key,
                      [this, account, fingerprint, answer = std::move(answer), later = request.later->Take()](
                          std::exception_ptr failure, UserState& after, std::optional<KeptAnswer> kept) mutable {
                          FreeAccount(*account, failure || kept ? nullptr : &after);
                          if (failure) return later(failure, {});
                          try {
                              Replay(fingerprint, std::move(kept), answer);
                          } catch (...) {
                              return later(std::current_exception(), {});
                          }
                          later(nullptr, std::move(answer));
                      });
    return {};
}

// Runs each change on the state left by the one before, then commits what succeeded in one transaction.
// 'state' becomes the committed state (unchanged when the commit fails).
void AccountTurn::RunBatch(UserState& state, const std::vector<PendingChange*>& batch) {
    UserState working = state;
    UserChange merged;
    TimePoint last{};
    std::vector<PendingChange*> applied;
    std::vector<KeptAnswer> committedKeys; // kept by an earlier commit of this batch
    auto commit = [&] {
        if (applied.empty()) return;
        try {
            store_.Apply(working, merged, last);
            state = working;
            for (auto& k : merged.keptAnswers) committedKeys.push_back(std::move(k));
        } catch (...) {
            for (auto* p : applied) p->error = std::current_exception();
            working = state;
        }
        applied.clear();
        merged = UserChange{};
    };
    // The answer kept under p's key: in this batch (uncommitted: still waiting for its commit), or in the store.
    auto keptFor = [&](const PendingChange& p, TimePoint t, bool& uncommitted) {
        std::optional<KeptAnswer> kept;
        for (const auto& k : committedKeys) {
            if (k.key == p.key) kept = k;
        }
        for (const auto& k : merged.keptAnswers) {
            if (k.key == p.key) {
                kept = k;
                uncommitted = true;
            }
        }
        if (!kept) kept = store_.FindKeptAnswer(state.userId, p.key, t - kKeptAnswerLifetime);
        return kept;
    };
    for (auto* p : batch) {
        UserState attempt = working;
        UserChange change;
        const TimePoint t = now_();
        if (!p->key.empty()) {
            try {
                bool uncommitted = false;
                if (Replay(p->fingerprint, keptFor(*p, t, uncommitted), p->answer)) {
                    // A repeat of a change still waiting for this batch's commit shares its fate.
                    if (uncommitted) applied.push_back(p);
                    continue;
                }
            } catch (...) {
                p->error = std::current_exception();
                continue;
            }
        }
        try {
            p->answer = p->fn(attempt, change, t);
        } catch (...) {
            p->error = std::current_exception();
            continue;
        }
        Keep(change, p->key, p->fingerprint, p->answer);
        // One transaction carries at most one install-referrer row; a second one starts the next commit.
        if (change.installReferrer && merged.installReferrer) commit();
        working = std::move(attempt);
        Merge(merged, std::move(change));
        last = t;
        applied.push_back(p);
    }
    commit();
}

// A store shared by several processes: the database transaction is the account's turn. The kept answer of a
// repeated key is looked up inside that transaction, after the account's lock is taken, so two processes given the
// same repeat apply it once.
Answer AccountTurn::WriteInStore(const Request& request, Change change) {
    if (HttpListener::OnEventLoop()) {
        if (!request.later || !store_.TransactsLater()) throw HttpListener::NeedsWorker{};
        WriteInStoreLater(request, std::move(change));
        return {};
    }
    std::string key, fingerprint;
    ReadKey(request, key, fingerprint);
    const std::string hash = LookupHash(request);
    const TimePoint t = now_();
    Answer answer;
    const bool found = store_.Transact(
        hash,
        [&](UserState& state, UserChange& changed, const Store::KeptAnswerFinder& find) {
            if (!key.empty() && Replay(fingerprint, find(state.userId, key, t - kKeptAnswerLifetime), answer)) return;
            answer = change(state, changed, t);
            Keep(changed, key, fingerprint, answer);
        },
        t);
    if (!found) throw Unknown(hash);
    return answer;
}

// The same on the event loop, without a thread: the store reads the account, runs the change and commits it, and
// the request is answered then. The change may run more than once (the account changed in between), each run on the
// newer state and answering anew.
void AccountTurn::WriteInStoreLater(const Request& request, Change change) {
    std::string key, fingerprint;
    ReadKey(request, key, fingerprint);
    const std::string hash = LookupHash(request);
    const TimePoint t = now_();
    auto answer = std::make_shared<Answer>();
    store_.TransactLater(
        hash, key, t - kKeptAnswerLifetime,
        [this, answer, key, fingerprint, t, change = std::move(change)](UserState& state, UserChange& changed,
                                                                        const Store::KeptAnswerFinder& find) {
            *answer = Answer{};
            if (!key.empty() && Replay(fingerprint, find(state.userId, key, t - kKeptAnswerLifetime), *answer)) return;
            *answer = change(state, changed, t);
            Keep(changed, key, fingerprint, *answer);
        },
        t,
        [answer, later = request.later->Take()](std::exception_ptr failure, bool found, bool moved) {
            if (!failure && !found) {
                failure = std::make_exception_ptr(moved ? MovedAway() : RequestError(403, "unknown account"));
            }
            if (failure) return later(failure, {});
            later(nullptr, std::move(*answer));
        });
}

// On the event loop only an account already in memory is read (a shared store's row is sent for without a
// thread); one that must be loaded from the store is read again on a worker.
Answer AccountTurn::Read(const Request& request, View view) {
    if (store_.SharedAcrossProcesses()) {
        if (HttpListener::OnEventLoop()) {
            if (!request.later || !store_.ReadsLater()) throw HttpListener::NeedsWorker{};
            ReadLater(request, std::move(view));
            return {};
        }
        const std::string hash = LookupHash(request);
        const auto state = store_.LoadUser(hash);
        if (!state) throw Unknown(hash);
        return view(*state);
    }
    std::shared_ptr<AccountRegistry::Account> account;
    if (HttpListener::OnEventLoop()) {
        account = accounts_.FindLoaded(request.form.Text("generate_id", 64));
        if (!account) throw HttpListener::NeedsWorker{};
    } else {
        account = Lookup(request);
    }
    std::lock_guard lock(account->mutex);
    if (account->moved) throw MovedAway();
    return view(account->state);
}

// The read of a shared store sent from the event loop: the request is answered when the row has arrived, and no
// thread waits for it meanwhile.
void AccountTurn::ReadLater(const Request& request, View view) {
    const std::string hash = LookupHash(request);
    store_.LoadUserLater(hash, [later = request.later->Take(), view = std::move(view)](
                                   std::exception_ptr failure, std::optional<UserState> state, bool moved) mutable {
        if (!failure && !state) {
            failure = std::make_exception_ptr(moved ? MovedAway() : RequestError(403, "unknown account"));
        }
        if (failure) return later(failure, {});
        Answer answer;
        try {
            answer = view(*state);
        } catch (...) {
            return later(std::current_exception(), {});
        }
        later(nullptr, std::move(answer));
    });
}

std::shared_ptr<AccountRegistry::Account> AccountTurn::Lookup(const Request& request) {
    const std::string& id = request.form.Text("generate_id", 64);
    auto account = accounts_.Find(id);
    if (!account) throw Unknown(AccountRegistry::HashOf(id));
    return account;
}

// The refusal of an id the store does not know: an id whose account moved to another device says so (410), so
// that device can tell its player; any other answers 403. Asked only for ids already refused.
RequestError AccountTurn::Unknown(const std::string& idHash) {
    if (store_.WasMoved(idHash)) return MovedAway();
    return RequestError(403, "unknown account");
}

} // namespace TosswayServer
