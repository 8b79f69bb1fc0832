#pragma once
// The PostgreSQL schema as numbered migrations (see Migration.h).
#include <vector>

#include "server/store/Migration.h"

namespace TosswayServer {

const std::vector<Migration>& PostgresMigrations();

} // namespace TosswayServer
