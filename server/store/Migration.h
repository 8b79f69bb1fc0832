#pragma once
// A schema change: migration n takes a store's schema from version n - 1 to n. Each store keeps its list and a
// one-row `schema_version` table; at start the missing migrations run in order, each in its own transaction
// with the new version, and a database newer than the last migration is refused.
#include <string>
#include <vector>

namespace TosswayServer {

struct Migration {
    int version;
    const char* sql;
};

// The migrations of a list of texts kept for the life of the process: migration n is texts[n - 1].
inline std::vector<Migration> NumberedMigrations(const std::vector<std::string>& texts) {
    std::vector<Migration> migrations;
    for (std::size_t i = 0; i < texts.size(); ++i) migrations.push_back(Migration{int(i) + 1, texts[i].c_str()});
    return migrations;
}

} // namespace TosswayServer
