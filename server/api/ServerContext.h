#pragma once

#include <functional>
#include <string>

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
  std::function<TimePoint()> now;  // the server's clock; every stored time stamp comes from it

  // Runs fn(state, change, now) on a copy of the account's state with the account locked, writes the
  // change and the new state in one transaction, and only then makes the new state current. A store
  // failure leaves the account as it was (and answers 500). Unknown accounts answer 403.
  template <class Fn>
  Answer WithUser(const Request& request, Fn&& fn) {
    const auto account = Lookup(request);
    std::lock_guard lock(account->mutex);
    UserState next = account->state;
    UserChange change;
    const TimePoint t = now();
    Answer answer = fn(next, change, t);
    store.Apply(next, change, t);
    account->state = std::move(next);
    return answer;
  }

  // As WithUser for functions that change nothing.
  template <class Fn>
  Answer ReadUser(const Request& request, Fn&& fn) {
    const auto account = Lookup(request);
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

}  // namespace TosswayServer
