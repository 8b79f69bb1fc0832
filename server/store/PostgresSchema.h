#pragma once
// The PostgreSQL schema as numbered migrations: migration n takes the schema from version n - 1 to n. A
// database is upgraded at start by running the missing ones in order, each in its own transaction with the
// `schema_version` row; a database newer than the last migration is refused.
#include <vector>

namespace TosswayServer {

struct Migration {
    int version;
    const char* sql;
};

const std::vector<Migration>& PostgresMigrations();

} // namespace TosswayServer
