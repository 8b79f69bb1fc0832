#pragma once
// A private PostgreSQL cluster for the tests of one process, started on first use with scripts/cluster.sh and
// removed when the process ends. Each test takes a fresh database of its own (NewDatabase), so tests never see
// each other's rows.
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace TestSupport {

class PostgresCluster {
public:
    static PostgresCluster& Instance() {
        static PostgresCluster cluster;
        return cluster;
    }

    // A URI of a new, empty database of this cluster: a schema of its own in the cluster's database (as cheap as a
    // table, where a database of its own would copy a template), which the URI puts first on the search path.
    std::string NewDatabase() {
        const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(next_++);
        Psql("CREATE SCHEMA " + name);
        return base_ + "tossway?options=-csearch_path%3D" + name;
    }
    // Runs sql on a URI of NewDatabase, or on the cluster's database.
    std::string Psql(const std::string& sql, const std::string& uri = {}) {
        return Run("PGPASSFILE=" + dir_ + "/pgpass psql -qAtX -v ON_ERROR_STOP=1 '" +
                   (uri.empty() ? base_ + "tossway" : uri) + "' -c \"" + sql + "\" 2>&1");
    }
    void Stop() { Run(Script() + " postgres-stop --dir " + dir_ + " 2>&1"); }
    void Start() { Run(Script() + " postgres-start --dir " + dir_ + " 2>&1"); }
    const std::string& Directory() const { return dir_; }
    std::string PassFile() const { return dir_ + "/pgpass"; }

    ~PostgresCluster() {
        if (owned_) std::system((Script() + " down --dir " + dir_ + " >/dev/null 2>&1").c_str());
    }

private:
    PostgresCluster() {
        std::string uri;
        // Under CTest one cluster serves every test process (TOSSWAY_TEST_POSTGRES_DIR, started by a fixture).
        if (const char* shared = std::getenv("TOSSWAY_TEST_POSTGRES_DIR");
            shared && std::filesystem::exists(std::string(shared) + "/state")) {
            dir_ = shared;
            uri = Run("sed -n 's/^pg_uri=//p' " + dir_ + "/state");
        } else {
            dir_ = (std::filesystem::temp_directory_path() / ("tossway-pg-" + std::to_string(::getpid()))).string();
            uri = Run(Script() + " postgres-up --dir " + dir_ + " 2>&1");
            owned_ = true;
        }
        while (!uri.empty() && (uri.back() == '\n' || uri.back() == ' ')) uri.pop_back();
        if (const auto line = uri.rfind('\n'); line != std::string::npos) uri.erase(0, line + 1); // the URI is last
        if (uri.rfind("postgres://", 0) != 0) throw std::runtime_error("the test database did not start: " + uri);
        base_ = uri.substr(0, uri.rfind('/') + 1);
        ::setenv("PGPASSFILE", PassFile().c_str(), 1);
    }
    static std::string Script() { return std::string(TOSSWAY_SOURCE_DIR) + "/scripts/cluster.sh"; }
    static std::string Run(const std::string& command) {
        std::string out;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) throw std::runtime_error("cannot run " + command);
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        const int status = ::pclose(pipe);
        if (status != 0) throw std::runtime_error(command + " failed: " + out);
        // only the last line is the answer; earlier ones are progress
        return out;
    }

    std::string dir_;
    std::string base_; // "postgres://tossway@127.0.0.1:PORT/"
    std::atomic<int> next_{0};
    bool owned_ = false;
};

} // namespace TestSupport
