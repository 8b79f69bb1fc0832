/*
 * Answers GetGameMst with bytes encoded beforehand in the master data, so a request reads no
 * account and encodes nothing.
 */
#include "server/api/MstDataService.h"

namespace TosswayServer {

void MstDataService::Routes(HttpListener& listener, ServerContext& ctx) {
    listener.Post(FunctionPath("MstData", "GetGameMst"),
                  [&ctx](const Request&) { return ServerContext::ReplyEncoded(ctx.master.encoded.gameMst); }, HttpListener::Runs::Quick);
}

} // namespace TosswayServer
