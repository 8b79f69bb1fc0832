#pragma once
// The operator's analytics report (tossway-server --report analytics): the stored hits counted per day of
// arrival (UTC), as a small text table, then the screens and events by name.
#include <string>

#include "server/store/Store.h"

namespace TosswayServer {

std::string AnalyticsReport(Store& store);

} // namespace TosswayServer
