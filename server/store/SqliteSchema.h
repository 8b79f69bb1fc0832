#pragma once
// The SQLite schema as numbered migrations (see Migration.h). A file made before the migrations existed has
// PRAGMA user_version 1 and no schema_version table: it counts as version 1.
#include <vector>

#include "server/store/Migration.h"

namespace TosswayServer {

const std::vector<Migration>& SqliteMigrations();

} // namespace TosswayServer
