#pragma once
// The server's name for the digest it shares with the client (account id hashes).
#include "net/records/Sha256.h"

namespace TosswayServer {
using TosswayWebAPI::ServerShared::Sha256;
} // namespace TosswayServer
