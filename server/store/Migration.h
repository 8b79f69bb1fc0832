#pragma once
// A schema change: migration n takes a store's schema from version n - 1 to n. Each store keeps its list and a
// one-row `schema_version` table; at start the missing migrations run in order, each in its own transaction
// with the new version, and a database newer than the last migration is refused.
namespace TosswayServer {

struct Migration {
    int version;
    const char* sql;
};

} // namespace TosswayServer
