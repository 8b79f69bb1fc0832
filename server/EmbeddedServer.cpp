/*
 * Builds the game server out of its parts and runs it: log, master data, store, account registry,
 * request context, rate limiters, listener, metrics, and an optional admin address and web site.
 * The constructor does all the wiring with raw pointers and references between the parts, so their
 * creation order and the member order in the class both matter. Start opens the players' port and
 * then the admin one; Stop closes them in the reverse order and then flushes the analytics hits.
 * Requests reach the services through the routes, which share one context.
 */
#include "server/EmbeddedServer.h"

#include <algorithm>
#include <thread>

#include "engine/platform/AssetRoot.h"

#include "server/admin/AdminServer.h"
#include "server/admin/ServerMetrics.h"
#include "server/ads/HouseAdInventory.h"
#include "server/analytics/AnalyticsHitWriter.h"
#include "server/api/AdService.h"
#include "server/api/AnalyticsCollector.h"
#include "server/api/BallService.h"
#include "server/api/GeneralService.h"
#include "server/api/HistoryService.h"
#include "server/api/InstallReferrerService.h"
#include "server/api/MissionService.h"
#include "server/api/MstDataService.h"
#include "server/api/PlayerNumber.h"
#include "server/api/ShopService.h"
#include "server/api/SkillService.h"
#include "server/api/StageObjeService.h"
#include "server/api/TransferService.h"
#include "server/api/UserPropertyService.h"
#include "server/api/UserService.h"
#include "server/site/StaticSite.h"
#include "server/store/PostgresStore.h"
#include "server/store/SqliteStore.h"
#include "server/util/ServerLog.h"
#include "server/util/Sha256.h"

namespace TosswayServer {
namespace {

// The buckets of every process sharing the database, so N processes admit what one admits.
class SharedRateLimiter final : public AddressLimiter {
public:
    SharedRateLimiter(PostgresStore& store, std::string scope, RateLimiter::Limits limits)
        : store_(store), scope_(std::move(scope)), limits_(limits) {}
    bool Take(std::string_view address) override {
        // One database call per token. The scope keeps the buckets of different uses apart for the
        // same address, and only the burst and the refill rate are passed on from the limits.
        return store_.TakeRateToken(scope_, std::string(address), limits_.burst, limits_.perSecond);
    }
    // Take waits for the database, unlike a bucket held in memory, and callers learn that from
    // here.
    bool Blocks() const override { return true; }

private:
    PostgresStore& store_;
    std::string scope_;
    RateLimiter::Limits limits_;
};

} // namespace

std::string EmbeddedServer::DefaultMasterPath() { return Engine::AssetRoot::File("server/master.json").string(); }

// Each step uses what earlier ones made: the registry needs the store, the context needs store,
// master data and registry, and the routes need the finished context. Nothing listens until Start.
EmbeddedServer::EmbeddedServer(Options options) : options_(std::move(options)) {
    ServerLog::Options logOptions;
    logOptions.interval = options_.repeatedFailureInterval;
    log_ = std::make_unique<ServerLog>(options_.errorLog, logOptions);
    const std::string masterPath = options_.masterPath.empty() ? DefaultMasterPath() : options_.masterPath;
    master_ = std::make_unique<MasterData>(MasterData::Load(masterPath));
    houseAds_ = std::make_unique<HouseAdInventory>(
        HouseAdInventory::Load(HouseAdInventory::PathBeside(masterPath, DefaultMasterPath())));
    if (IsPostgresUri(options_.databasePath)) {
        store_ = std::make_unique<PostgresStore>(options_.databasePath, options_.databaseConnections);
    } else {
        store_ = std::make_unique<SqliteStore>(options_.databasePath, options_.normalSync ? SqliteStore::Sync::Normal
                                                                                          : SqliteStore::Sync::Full);
    }
    accounts_ = std::make_unique<AccountRegistry>(*store_, options_.accountsInMemory);
    auto clock = options_.clock;
    // The clock is captured by value, so the copies handed to the context and the admin hooks do
    // not depend on options_. Times are cut to whole microseconds, the unit in which the reports
    // divide stored times into days.
    auto now = [clock]() {
        const auto t = clock ? clock() : std::chrono::system_clock::now();
        return std::chrono::time_point_cast<std::chrono::microseconds>(t);
    };
    context_ = std::make_unique<ServerContext>(*store_, *master_, *accounts_, now);
    hitWriter_ = std::make_unique<AnalyticsHitWriter>(*store_);
    // The raw log pointer stays valid because log_ is the first member and so is destroyed after
    // the writer.
    hitWriter_->SetErrorLog([log = log_.get()](const std::string& line) {
        log->Failure("analytics hits not stored", {}, line);
    });
    context_->hitWriter = hitWriter_.get();
    if (options_.rateLimits && store_->SharedAcrossProcesses()) {
        // The cast relies on PostgresStore being the one store built here that is shared across
        // processes. A second shared store type would need its own branch.
        auto& shared = static_cast<PostgresStore&>(*store_);
        registrationLimiter_ = std::make_unique<SharedRateLimiter>(shared, "register", options_.registrationLimits);
        hitLimiter_ = std::make_unique<SharedRateLimiter>(shared, "collect", options_.analyticsHitLimits);
        // The address and player buckets have the same limits but separate scopes. With one scope,
        // an address and a player number with equal text would draw from the same bucket.
        transferAddressLimiter_ = std::make_unique<SharedRateLimiter>(shared, "transfer", options_.transferLimits);
        transferPlayerLimiter_ =
            std::make_unique<SharedRateLimiter>(shared, "transfer-player", options_.transferLimits);
        context_->registrations = registrationLimiter_.get();
        context_->analyticsHits = hitLimiter_.get();
        context_->transferAddresses = transferAddressLimiter_.get();
        context_->transferPlayers = transferPlayerLimiter_.get();
    } else if (options_.rateLimits) {
        registrationLimiter_ = std::make_unique<RateLimiter>(options_.registrationLimits);
        hitLimiter_ = std::make_unique<RateLimiter>(options_.analyticsHitLimits);
        transferAddressLimiter_ = std::make_unique<RateLimiter>(options_.transferLimits);
        transferPlayerLimiter_ = std::make_unique<RateLimiter>(options_.transferLimits);
        context_->registrations = registrationLimiter_.get();
        context_->analyticsHits = hitLimiter_.get();
        context_->transferAddresses = transferAddressLimiter_.get();
        context_->transferPlayers = transferPlayerLimiter_.get();
    }
    HttpListener::Options http = options_.http;
    const bool postgres = IsPostgresUri(options_.databasePath);
    // PoolSize is read from the opened store rather than from the options, where 0 connections
    // means that the store chooses.
    const int pool = postgres ? static_cast<PostgresStore&>(*store_).PoolSize() : 0;
    http.threads = options_.threads ? options_.threads : DefaultWorkers(postgres, pool);
    if (http.ioThreads == 0) http.ioThreads = DefaultLoops();
    listener_ = std::make_unique<HttpListener>(http);
    listener_->SetLog(log_.get());
    if (options_.keepRequestLog) {
        // Shortens the path to the form RequestLog promises: "/Android/User/Register" loses its
        // 9-character prefix and becomes "User/Register", while "/collect" loses just the slash.
        // The name is prepared before the lock is taken, so the lock covers only the append.
        listener_->SetObserver([this](std::string_view path, int) {
            std::string name(path);
            if (name.rfind("/Android/", 0) == 0)
                name.erase(0, 9);
            else if (!name.empty() && name[0] == '/')
                name.erase(0, 1);
            std::lock_guard lock(logMutex_);
            requestLog_.push_back(std::move(name));
        });
    }
    for (auto routes : {&UserService::Routes, &UserPropertyService::Routes, &GeneralService::Routes,
                        &MstDataService::Routes, &StageObjeService::Routes, &BallService::Routes, &SkillService::Routes,
                        &MissionService::Routes, &ShopService::Routes, &HistoryService::Routes, &AdService::Routes,
                        &InstallReferrerService::Routes, &AnalyticsCollector::Routes, &PlayerNumber::Routes,
                        &TransferService::Routes}) {
        routes(*listener_, *context_);
    }
    houseAds_->Routes(*listener_);
    // The routes are fixed from here on; the metrics label requests by them.
    std::vector<std::string> paths = listener_->Paths();
    // Added by hand because the health route is registered further down, after the list of paths
    // was taken.
    paths.push_back("/healthz");
    metrics_ = std::make_unique<ServerMetrics>(paths);
    context_->turn.CountIn(&metrics_->Counters());
    listener_->SetMeter(metrics_.get());
    if (options_.adminPort >= 0) {
        AdminServer::Hooks hooks;
        hooks.store = store_.get();
        hooks.metrics = metrics_.get();
        hooks.connections = [this] { return listener_->OpenConnections(); };
        hooks.now = now;
        // A PostgreSQL URI is not a file path, so the admin side gets an empty string, which it
        // treats as having no file to copy.
        hooks.databasePath = IsPostgresUri(options_.databasePath) ? std::string() : options_.databasePath;
        admin_ = std::make_unique<AdminServer>(std::move(hooks));
    }
    // For load balancers and operators: 200 while the database answers, else 503.
    listener_->Get("/healthz", [this](const Request&) {
        // The database is asked on each request, so the answer follows an outage and a recovery
        // without a restart.
        const bool up = store_->Ping();
        return Answer{up ? 200 : 503, up ? "ok\n" : "the database is not available\n", "text/plain; charset=utf-8"};
    });
    if (!options_.siteDir.empty()) {
        site_ = std::make_unique<StaticSite>(options_.siteDir);
        // The site object is declared before the listener in the class and therefore outlives the
        // handler that holds its pointer.
        listener_->SetSite([site = site_.get()](const Request& r) {
            return site->Serve(StaticSite::Query{r.path, r.acceptEncoding, r.ifNoneMatch});
        });
    }
}

std::size_t EmbeddedServer::DefaultLoops() {
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. With 6
    // cores the result is (6 + 3) / 4 = 2 loops; with 64 it would be 16 and is capped at 8.
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>((cores + 3) / 4, 1, 8);
}

std::size_t EmbeddedServer::DefaultWorkers(bool postgres, int poolSize) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // A PostgreSQL pool of 10 gives 14 workers. On SQLite, 4 cores give 64 because 8 * 4 = 32 is
    // below the floor, and 16 cores give 128.
    return postgres ? std::size_t(poolSize) + 4 : std::max<std::size_t>(64, 8 * cores);
}

bool EmbeddedServer::IsPostgresUri(const std::string& database) {
    return database.rfind("postgres://", 0) == 0 || database.rfind("postgresql://", 0) == 0;
}

// Stopping comes before any member is destroyed: the request log, its mutex and the metrics are
// declared after the listener, so they would go first while handlers could still use them.
EmbeddedServer::~EmbeddedServer() { Stop(); }

int EmbeddedServer::Start() {
    const int port = listener_->Start(options_.host, options_.port);
    if (admin_) {
        // The comparison uses the bound port, since the configured one may be 0, so it can only be
        // made after the players' listener has started.
        if (options_.adminHost == options_.host && options_.adminPort == port)
            throw std::runtime_error("the admin address must not be the players' address");
        admin_->Start(options_.adminHost, options_.adminPort);
    }
    return port;
}
int EmbeddedServer::AdminPort() const { return admin_ ? admin_->Port() : -1; }
// The admin side goes first because its hooks read the listener and the store. The flush comes
// last, so hits collected by the final requests are stored too.
void EmbeddedServer::Stop() {
    if (admin_) admin_->Stop();
    if (listener_) listener_->Stop();
    FlushAnalyticsHits();
}

void EmbeddedServer::Drain(std::chrono::milliseconds grace) {
    // The admin address keeps answering during the grace period, as it is closed only by the Stop
    // that follows.
    if (listener_) listener_->Drain(grace);
    Stop();
}

void EmbeddedServer::FlushAnalyticsHits() {
    if (hitWriter_) hitWriter_->Flush();
}
int EmbeddedServer::Port() const { return listener_->Port(); }
std::string EmbeddedServer::BaseUrl() const { return "http://" + options_.host + ":" + std::to_string(Port()); }

std::vector<std::string> EmbeddedServer::RequestLog() const {
    std::lock_guard lock(logMutex_);
    return requestLog_;
}

void EmbeddedServer::ClearRequestLog() {
    std::lock_guard lock(logMutex_);
    requestLog_.clear();
}

Store& EmbeddedServer::Store() { return *store_; }
AccountRegistry& EmbeddedServer::Accounts() { return *accounts_; }

// The store knows the account by the SHA-256 hex digest of generateId, while the registry is asked
// with the plain value. With a shared database only the store is written; otherwise the account in
// memory must change as well.
void EmbeddedServer::SetDebugAccount(const std::string& generateId, bool debug) {
    if (store_->SharedAcrossProcesses()) {
        store_->SetDebug(Sha256::HexDigest(generateId), debug);
        return;
    }
    auto account = accounts_->Find(generateId);
    if (!account) throw std::runtime_error("unknown account");
    std::lock_guard lock(account->mutex);
    // The store is written first, under the account's lock: if that throws, the state in memory
    // keeps its old flag and the two still agree.
    store_->SetDebug(Sha256::HexDigest(generateId), debug);
    account->state.debug = debug ? 1 : 0;
}

} // namespace TosswayServer
