#pragma once

// A real server on an ephemeral port, a settable clock and a small libcurl client, shared by the
// server tests. Answers are decoded with the project's records codec, as the client does.

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/records/RecordCodec.h"
#include "server/EmbeddedServer.h"
#include "server/store/Store.h"
#include "tests/support/PostgresCluster.h"

namespace TosswayServerTest {

namespace Wire = TosswayWebAPI::ServerShared;
using Fields = std::vector<std::pair<std::string, std::string>>;

struct Reply {
    long status = 0;
    std::string body;
};

inline std::string Escape(CURL* curl, const std::string& text) {
    char* escaped = curl_easy_escape(curl, text.c_str(), int(text.size()));
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

inline Reply Send(const std::string& url, const std::string* body, const std::vector<std::string>& headers = {}) {
    CURL* curl = curl_easy_init();
    Reply reply;
    curl_slist* list = nullptr;
    for (const auto& h : headers) list = curl_slist_append(list, h.c_str());
    if (list) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    if (body) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body->size()));
    }
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* p, size_t n, size_t m, void* out) {
            static_cast<std::string*>(out)->append(p, n * m);
            return n * m;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(list);
    return reply;
}

inline std::string EncodeForm(const Fields& fields) {
    CURL* curl = curl_easy_init();
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += Escape(curl, name) + "=" + Escape(curl, value);
    }
    curl_easy_cleanup(curl);
    return body;
}

// The stores every server test runs against: SQLite, and PostgreSQL as several server processes share it.
enum class StoreKind { Sqlite, Postgres };
inline const auto AllStores = ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres);
inline void PrintTo(StoreKind kind, std::ostream* os) { *os << (kind == StoreKind::Sqlite ? "SQLite" : "PostgreSQL"); }
inline std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

// One server per test, on a database of its own (a file in a fresh temporary folder, or a fresh PostgreSQL
// database) so a test can restart it. Every suite derived from it runs once per store (INSTANTIATE_STORES).
class ServerTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("tossway-server-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::create_directories(folder_);
        database_ = GetParam() == StoreKind::Postgres ? TestSupport::PostgresCluster::Instance().NewDatabase()
                                                      : (folder_ / "server.sqlite3").string();
        StartServer();
    }
    void TearDown() override {
        server_.reset();
        std::filesystem::remove_all(folder_);
    }

    void StartServer() {
        server_.reset();
        TosswayServer::EmbeddedServer::Options options;
        options.databasePath = database_;
        options.databaseConnections = 8;
        options.clock = [this] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(clockSeconds_.load()));
        };
        options.keepRequestLog = true;
        options.threads = 16;
        Configure(options);
        server_ = std::make_unique<TosswayServer::EmbeddedServer>(options);
        server_->Start();
    }

    virtual void Configure(TosswayServer::EmbeddedServer::Options&) {} // a test's own settings

    void Advance(long long seconds) { clockSeconds_ += seconds; }

    Reply Post(const std::string& areaAndFunction, const Fields& fields) const {
        const std::string body = EncodeForm(fields);
        return Send(server_->BaseUrl() + "/Android/" + areaAndFunction, &body);
    }
    // With the account id first and the Idempotency-Key header.
    Reply PostKeyed(const std::string& areaAndFunction, Fields fields, const std::string& key) const {
        fields.insert(fields.begin(), {"generate_id", id_});
        const std::string body = EncodeForm(fields);
        return Send(server_->BaseUrl() + "/Android/" + areaAndFunction, &body, {"Idempotency-Key: " + key});
    }
    Reply PostRaw(const std::string& areaAndFunction, const std::string& body) const {
        return Send(server_->BaseUrl() + "/Android/" + areaAndFunction, &body);
    }

    // Posts with the account id first and decodes the answer; a failure of either fails the test.
    template <class T>
    T Call(const std::string& areaAndFunction, Fields fields = {}, bool withId = true) const {
        if (withId) fields.insert(fields.begin(), {"generate_id", id_});
        const Reply reply = Post(areaAndFunction, fields);
        EXPECT_EQ(reply.status, 200) << areaAndFunction << ": " << reply.body;
        return Wire::Decode<T>(reply.body);
    }

    std::string Register() {
        const Reply reply =
            Post("User/Register", {{"language", "Japanese"}, {"app_ver", "1.0.0"}, {"os", "Linux"}, {"model", "test"}});
        EXPECT_EQ(reply.status, 200) << reply.body;
        id_ = *Wire::Decode<Wire::User::UserRegisterMpo>(reply.body).generate_id;
        return id_;
    }

    Wire::UserProperty::PropertyDataMpo Property() const {
        return Call<Wire::UserProperty::PropertyDataMpo>("UserProperty/GetUserPropertyData");
    }
    std::string Query(const std::string& sql) {
        server_->FlushAnalyticsHits(); // collected hits reach the store a batch after their answer
        return server_->Store().QueryText(sql);
    }
    // Memory points as an operator grants them (an upload never moves an ordinary account's balance): the
    // account is a debug account for the one upload that sets them.
    void SetMemoryPoints(int mp) {
        server_->SetDebugAccount(id_, true);
        Call<Wire::UserProperty::PropertyDataMpo>("UserProperty/UpdateUserPropertyData",
                                                  {{"game_point", "1"}, {"memory_point", std::to_string(mp)}});
        server_->SetDebugAccount(id_, false);
    }

    bool OnPostgres() const { return GetParam() == StoreKind::Postgres; }

    std::filesystem::path folder_;
    std::string database_; // the SQLite file or the PostgreSQL URI
    std::atomic<long long> clockSeconds_{1767225600}; // 2026-01-01T00:00:00Z
    std::unique_ptr<TosswayServer::EmbeddedServer> server_;
    std::string id_;
    static inline int counter_ = 0;
};

#define INSTANTIATE_STORES(Suite) INSTANTIATE_TEST_SUITE_P(Stores, Suite, AllStores, StoreName)

template <class R>
std::vector<R> Rows(const Wire::MpoList<R>& list) {
    std::vector<R> out;
    if (list) {
        for (const auto& r : *list) {
            if (r) out.push_back(*r);
        }
    }
    return out;
}

} // namespace TosswayServerTest
