#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "net/records/RecordCodec.h"
#include "server/api/AccountRegistry.h"
#include "server/api/ServerCounters.h"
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
    AddressLimiter* registrations = nullptr; // per client address; null: unlimited
    AddressLimiter* analyticsHits = nullptr;
    AddressLimiter* transferAddresses = nullptr; // transfer code redemptions per address, and per player number
    AddressLimiter* transferPlayers = nullptr;
    AnalyticsHitWriter* hitWriter = nullptr; // the collector's batches; null: each hit is inserted at once
    ServerCounters* counters = nullptr;      // null: nothing counted

    // Takes a token of the request's address from the limiter; 429 when its bucket is empty.
    static void Limit(AddressLimiter* limiter, const Request& request) {
        if (!limiter) return;
        if (limiter->Blocks() && HttpListener::OnEventLoop()) throw HttpListener::NeedsWorker{};
        if (!limiter->Take(request.peer)) throw RequestError(429, "too many requests from this address");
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
        if (HttpListener::OnEventLoop()) return WithUserOnLoop(request, std::forward<Fn>(fn));
        AccountRegistry::PendingChange mine;
        if (!request.idempotencyKey.empty()) {
            mine.key = CheckedKey(request.idempotencyKey);
            mine.fingerprint = Fingerprint(request);
        }
        const auto account = Lookup(request);
        mine.fn = std::forward<Fn>(fn);
        std::unique_lock lock(account->mutex);
        if (account->moved) throw MovedAway();
        account->waiting.push_back(&mine);
        while (!mine.done) {
            if (account->busy) {
                mine.wake.wait(lock);
                continue;
            }
            account->busy = true;
            std::vector<AccountRegistry::PendingChange*> batch(account->waiting.begin(), account->waiting.end());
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

    // How the routes of functions that change an account run: on the event loop when the store commits without a
    // waiting thread (WithUserOnLoop), else on a worker.
    HttpListener::Runs WriteRuns() const {
        return store.AppliesLater() ? HttpListener::Runs::Quick : HttpListener::Runs::OnWorker;
    }

    // WithUser without a thread, for the common case: an account already in memory with no request running or
    // waiting. fn runs here on the account's state; its change goes to the store's next group commit, and the
    // request is answered, and the account free again, once the commit is durable. A request with an
    // Idempotency-Key has the answer kept under its key looked up in that commit's transaction: when there is one,
    // its change is dropped and the kept answer given (or 422). Any other case runs on a worker (NeedsWorker) as
    // WithUser does, in the account's turn; so does a keyed request that fn refuses, since its key may hold the
    // answer of the same request accepted before.
    template <class Fn>
    Answer WithUserOnLoop(const Request& request, Fn&& fn) {
        if (!request.later || !store.AppliesLater()) throw HttpListener::NeedsWorker{};
        std::string key, fingerprint;
        if (!request.idempotencyKey.empty()) {
            key = CheckedKey(request.idempotencyKey);
            fingerprint = Fingerprint(request);
        }
        auto account = accounts.FindLoaded(request.form.Text("generate_id", 64));
        if (!account) throw HttpListener::NeedsWorker{};
        std::unique_lock lock(account->mutex);
        if (account->moved) throw MovedAway();
        if (account->busy || !account->waiting.empty()) throw HttpListener::NeedsWorker{};
        account->busy = true;
        UserState attempt = account->state;
        lock.unlock();
        UserChange change;
        const TimePoint t = now();
        Answer answer;
        try {
            answer = fn(attempt, change, t);
        } catch (...) {
            FreeAccount(*account, nullptr);
            if (!key.empty()) throw HttpListener::NeedsWorker{};
            throw;
        }
        if (!key.empty())
            change.keptAnswers.push_back(KeptAnswer{key, fingerprint, answer.status, answer.body, answer.contentType});
        if (change.Empty()) {
            FreeAccount(*account, &attempt);
            return answer;
        }
        store.ApplyLater(
            std::move(attempt), std::move(change), t, key,
            [this, account, fingerprint, answer = std::move(answer), later = request.later->Take()](
                std::exception_ptr failure, UserState& after, std::optional<KeptAnswer> kept) mutable {
                FreeAccount(*account, failure || kept ? nullptr : &after);
                if (failure) return later(failure, {});
                if (!kept) return later(nullptr, std::move(answer));
                if (kept->fingerprint != fingerprint) {
                    return later(std::make_exception_ptr(RequestError(
                                     422, "the Idempotency-Key was already used for a different request")),
                                 {});
                }
                if (counters) ++counters->replays;
                later(nullptr, Answer{kept->status, std::move(kept->body), std::move(kept->contentType)});
            });
        return {};
    }

    // Ends a turn of the account's taken without a thread: keeps its new state (none: the turn changed nothing)
    // and hands the account to the first request waiting for it.
    static void FreeAccount(AccountRegistry::Account& account, UserState* after) {
        std::lock_guard lock(account.mutex);
        if (after) account.state = std::move(*after);
        account.busy = false;
        if (!account.waiting.empty()) account.waiting.front()->wake.notify_one();
    }

    // Runs each change on the state left by the one before, then commits what succeeded in one transaction.
    // 'state' becomes the committed state (unchanged when the commit fails).
    void RunBatch(UserState& state, const std::vector<AccountRegistry::PendingChange*>& batch) {
        UserState working = state;
        UserChange merged;
        TimePoint last{};
        std::vector<AccountRegistry::PendingChange*> applied;
        std::vector<KeptAnswer> committedKeys; // kept by an earlier commit of this batch
        auto commit = [&] {
            if (applied.empty()) return;
            try {
                store.Apply(working, merged, last);
                state = working;
                for (auto& k : merged.keptAnswers) committedKeys.push_back(std::move(k));
            } catch (...) {
                for (auto* p : applied) p->error = std::current_exception();
                working = state;
            }
            applied.clear();
            merged = UserChange{};
        };
        for (auto* p : batch) {
            UserState attempt = working;
            UserChange change;
            const TimePoint t = now();
            if (!p->key.empty()) {
                try {
                    bool uncommitted = false;
                    if (Repeat(*p, state.userId, t, merged.keptAnswers, committedKeys, uncommitted)) {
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
            if (!p->key.empty()) {
                change.keptAnswers.push_back(
                    KeptAnswer{p->key, p->fingerprint, p->answer.status, p->answer.body, p->answer.contentType});
            }
            // One transaction carries at most one install-referrer row; a second one starts the next commit.
            if (change.installReferrer && merged.installReferrer) commit();
            working = std::move(attempt);
            Merge(merged, std::move(change));
            last = t;
            applied.push_back(p);
        }
        commit();
    }

    static void Merge(UserChange& into, UserChange&& c) {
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

    // Answers p from the answer kept under its key (in this batch or in the store); false when there is none.
    bool Repeat(AccountRegistry::PendingChange& p, std::int64_t userId, TimePoint t,
                const std::vector<KeptAnswer>& pending, const std::vector<KeptAnswer>& committed, bool& uncommitted) {
        std::optional<KeptAnswer> kept;
        for (const auto& k : committed) {
            if (k.key == p.key) kept = k;
        }
        for (const auto& k : pending) {
            if (k.key == p.key) {
                kept = k;
                uncommitted = true;
            }
        }
        if (!kept) kept = store.FindKeptAnswer(userId, p.key, t - kKeptAnswerLifetime);
        if (!kept) return false;
        if (kept->fingerprint != p.fingerprint)
            throw RequestError(422, "the Idempotency-Key was already used for a different request");
        p.answer = Answer{kept->status, std::move(kept->body), std::move(kept->contentType)};
        if (counters) ++counters->replays;
        return true;
    }

    // 1 to 128 visible ASCII characters: a UUID or any random token the client picks.
    static std::string CheckedKey(std::string_view key) {
        bool ok = !key.empty() && key.size() <= 128;
        for (char c : key) ok = ok && c > ' ' && c < 0x7f;
        if (!ok) throw BadRequest("header 'Idempotency-Key' must be 1 to 128 visible ASCII characters");
        return std::string(key);
    }

    // What the request asks: its function and fields, without the account id.
    static std::string Fingerprint(const Request& request) {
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

    // As WithUser for functions that change nothing. On the event loop only an account already in memory is
    // read; one that must be loaded from the store is read again on a worker.
    template <class Fn>
    Answer ReadUser(const Request& request, Fn&& fn) {
        if (store.SharedAcrossProcesses()) {
            if (HttpListener::OnEventLoop()) {
                if (!request.later || !store.ReadsLater()) throw HttpListener::NeedsWorker{};
                ReadLater(request, std::forward<Fn>(fn));
                return {};
            }
            const std::string hash = LookupHash(request);
            const auto state = store.LoadUser(hash);
            if (!state) throw Unknown(hash);
            return fn(static_cast<const UserState&>(*state));
        }
        std::shared_ptr<AccountRegistry::Account> account;
        if (HttpListener::OnEventLoop()) {
            account = accounts.FindLoaded(request.form.Text("generate_id", 64));
            if (!account) throw HttpListener::NeedsWorker{};
        } else {
            account = Lookup(request);
        }
        std::lock_guard lock(account->mutex);
        if (account->moved) throw MovedAway();
        return fn(static_cast<const UserState&>(account->state));
    }

    // The read of a shared store sent from the event loop: the request is answered when the row has arrived,
    // and no thread waits for it meanwhile.
    template <class Fn>
    void ReadLater(const Request& request, Fn&& fn) {
        const std::string hash = LookupHash(request);
        store.LoadUserLater(hash, [later = request.later->Take(), fn = std::forward<Fn>(fn)](
                                      std::exception_ptr failure, std::optional<UserState> state, bool moved) mutable {
            if (!failure && !state) {
                failure = std::make_exception_ptr(moved ? MovedAway() : RequestError(403, "unknown account"));
            }
            if (failure) return later(failure, {});
            Answer answer;
            try {
                answer = fn(static_cast<const UserState&>(*state));
            } catch (...) {
                return later(std::current_exception(), {});
            }
            later(nullptr, std::move(answer));
        });
    }

    // A store shared by several processes: the database transaction is the account's serialisation. The kept
    // answer of a repeated Idempotency-Key is looked up inside that transaction, after the account's lock is
    // taken, so two processes given the same repeat apply it once.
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
                        if (counters) ++counters->replays;
                        return;
                    }
                }
                answer = fn(state, change, t);
                if (!key.empty())
                    change.keptAnswers.push_back(
                        KeptAnswer{key, fingerprint, answer.status, answer.body, answer.contentType});
            },
            t);
        if (!found) throw Unknown(hash);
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
        if (!account) throw Unknown(AccountRegistry::HashOf(id));
        return account;
    }

    // The refusal of an id the store does not know: an id whose account moved to another device says so (410),
    // so that device can tell its player; any other answers 403. Asked only for ids already refused.
    static constexpr const char* kMovedAway = "this account moved to another device";
    static RequestError MovedAway() { return RequestError(410, kMovedAway); }
    RequestError Unknown(const std::string& idHash) {
        if (store.WasMoved(idHash)) return MovedAway();
        return RequestError(403, "unknown account");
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
