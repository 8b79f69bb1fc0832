#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "net/records/RecordCodec.h"
#include "server/api/AccountRegistry.h"
#include "server/http/HttpListener.h"
#include "server/master/MasterData.h"

namespace TosswayServer {

// What every function of the API works with. Shared by all request threads: the master data is
// read-only, the registry and the store lock for themselves.
struct ServerContext {
    Store& store;
    const MasterData& master;
    AccountRegistry& accounts;
    std::function<TimePoint()> now; // the server's clock; every stored time stamp comes from it

    // Runs fn(state, change, now) against the account's state, writes the change and the new state in one
    // transaction, and only then makes the new state current and answers. The requests of one account run in
    // arrival order, one after another: when several wait, the thread that finds the account free runs all of
    // them in turn (each on the state the previous one left) and commits them together, so a burst of one
    // player's requests costs one commit. A request that fails (a bad form, a refused spending) changes
    // nothing and answers its own error; a store failure fails the whole batch and leaves the account as it
    // was (500). Unknown accounts answer 403.
    template <class Fn>
    Answer WithUser(const Request& request, Fn&& fn) {
        const auto account = Lookup(request);
        AccountRegistry::PendingChange mine;
        mine.fn = std::forward<Fn>(fn);
        std::unique_lock lock(account->mutex);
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

    // Runs each change on the state left by the one before, then commits what succeeded in one transaction.
    // 'state' becomes the committed state (unchanged when the commit fails).
    void RunBatch(UserState& state, const std::vector<AccountRegistry::PendingChange*>& batch) {
        UserState working = state;
        UserChange merged;
        TimePoint last{};
        std::vector<AccountRegistry::PendingChange*> applied;
        auto commit = [&] {
            if (applied.empty()) return;
            try {
                store.Apply(working, merged, last);
                state = working;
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
            try {
                p->answer = p->fn(attempt, change, t);
            } catch (...) {
                p->error = std::current_exception();
                continue;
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
        if (c.installReferrer) into.installReferrer = std::move(c.installReferrer);
    }

    // As WithUser for functions that change nothing. On the event loop only an account already in memory is
    // read; one that must be loaded from the store is read again on a worker.
    template <class Fn>
    Answer ReadUser(const Request& request, Fn&& fn) {
        std::shared_ptr<AccountRegistry::Account> account;
        if (HttpListener::OnEventLoop()) {
            account = accounts.FindLoaded(request.form.Text("generate_id", 64));
            if (!account) throw HttpListener::NeedsWorker{};
        } else {
            account = Lookup(request);
        }
        std::lock_guard lock(account->mutex);
        return fn(static_cast<const UserState&>(account->state));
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
