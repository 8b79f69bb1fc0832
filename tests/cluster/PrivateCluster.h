#pragma once
// A private PostgreSQL cluster of scripts/cluster.sh for one test (on a free port, in the test's folder), removed
// at the end; for tests that stop it or restore into it, which the shared test cluster must never see.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace TestSupport {

// Runs a shell command; its standard output and error together.
inline std::string RunShell(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int rc = ::pclose(pipe);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

inline std::string ClusterScript() { return std::string(TOSSWAY_SOURCE_DIR) + "/scripts/cluster.sh"; }

class Cluster {
public:
    explicit Cluster(const std::filesystem::path& dir) : dir_(dir.string()) {
        int status = 0;
        std::string out = RunShell(ClusterScript() + " postgres-up --dir " + dir_, &status);
        if (status != 0) throw std::runtime_error(out);
        while (!out.empty() && out.back() == '\n') out.pop_back();
        uri_ = out.substr(out.rfind('\n') + 1);
    }
    ~Cluster() { RunShell(ClusterScript() + " down --dir " + dir_); }
    const std::string& Uri() const { return uri_; }
    const std::string& Dir() const { return dir_; }
    int Tool(const std::string& args, std::string* out = nullptr) const {
        int status = 0;
        const std::string text = RunShell(ClusterScript() + " " + args + " --dir " + dir_, &status);
        if (out) *out = text;
        return status;
    }
    std::string Psql(const std::string& sql) const { // the first column of the answer, as psql prints it
        const std::string sqlFile = dir_ + "/query.sql";
        std::ofstream(sqlFile) << sql;
        return RunShell("PGPASSFILE=" + dir_ + "/pgpass psql -qAtX -v ON_ERROR_STOP=1 '" + uri_ + "' -f " + sqlFile);
    }

private:
    std::string dir_, uri_;
};

} // namespace TestSupport
