#include "server/EmbeddedServer.h"

#include "engine/platform/AssetRoot.h"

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
#include "server/api/UserPropertyService.h"
#include "server/api/UserService.h"
#include "server/site/StaticSite.h"
#include "server/store/PostgresStore.h"
#include "server/store/SqliteStore.h"
#include "server/util/Sha256.h"

namespace TosswayServer {

std::string EmbeddedServer::DefaultMasterPath() { return Engine::AssetRoot::File("server/master.json").string(); }

EmbeddedServer::EmbeddedServer(Options options) : options_(std::move(options)) {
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
    auto now = [clock]() {
        const auto t = clock ? clock() : std::chrono::system_clock::now();
        return std::chrono::time_point_cast<std::chrono::microseconds>(t);
    };
    context_ = std::make_unique<ServerContext>(ServerContext{*store_, *master_, *accounts_, now});
    hitWriter_ = std::make_unique<AnalyticsHitWriter>(*store_);
    if (options_.errorLog) hitWriter_->SetErrorLog(options_.errorLog);
    context_->hitWriter = hitWriter_.get();
    if (options_.rateLimits) {
        registrationLimiter_ = std::make_unique<RateLimiter>(options_.registrationLimits);
        hitLimiter_ = std::make_unique<RateLimiter>(options_.analyticsHitLimits);
        context_->registrations = registrationLimiter_.get();
        context_->analyticsHits = hitLimiter_.get();
    }
    HttpListener::Options http = options_.http;
    http.threads = options_.threads;
    listener_ = std::make_unique<HttpListener>(http);
    if (options_.errorLog) listener_->SetErrorLog(options_.errorLog);
    if (options_.keepRequestLog) {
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
                        &InstallReferrerService::Routes, &AnalyticsCollector::Routes, &PlayerNumber::Routes}) {
        routes(*listener_, *context_);
    }
    houseAds_->Routes(*listener_);
    // For load balancers and operators: 200 while the database answers, else 503.
    listener_->Get("/healthz", [this](const Request&) {
        const bool up = store_->Ping();
        return Answer{up ? 200 : 503, up ? "ok\n" : "the database is not available\n", "text/plain; charset=utf-8"};
    });
    if (!options_.siteDir.empty()) {
        site_ = std::make_unique<StaticSite>(options_.siteDir);
        listener_->SetSite([site = site_.get()](const Request& r) {
            return site->Serve(StaticSite::Query{r.path, r.acceptEncoding, r.ifNoneMatch});
        });
    }
}

bool EmbeddedServer::IsPostgresUri(const std::string& database) {
    return database.rfind("postgres://", 0) == 0 || database.rfind("postgresql://", 0) == 0;
}

EmbeddedServer::~EmbeddedServer() { Stop(); }

int EmbeddedServer::Start() { return listener_->Start(options_.host, options_.port); }
void EmbeddedServer::Stop() {
    if (listener_) listener_->Stop();
    FlushAnalyticsHits();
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

void EmbeddedServer::SetDebugAccount(const std::string& generateId, bool debug) {
    if (store_->SharedAcrossProcesses()) {
        store_->SetDebug(Sha256::HexDigest(generateId), debug);
        return;
    }
    auto account = accounts_->Find(generateId);
    if (!account) throw std::runtime_error("unknown account");
    std::lock_guard lock(account->mutex);
    store_->SetDebug(Sha256::HexDigest(generateId), debug);
    account->state.debug = debug ? 1 : 0;
}

} // namespace TosswayServer
