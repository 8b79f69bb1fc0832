#pragma once
#include <stdexcept>

namespace TosswayServer {

// The database does not answer (connection lost, server down, time-out). The HTTP side answers 503 and the
// request may be repeated later; nothing of it was committed.
class StoreUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace TosswayServer
