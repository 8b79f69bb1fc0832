/*
 * Answers GetGeneral with bytes encoded beforehand in the master data; app_ver is optional and
 * does not change the answer.
 */
#include "server/api/GeneralService.h"

namespace TosswayServer {

void GeneralService::Routes(HttpListener& listener, ServerContext& ctx) {
    listener.Post(FunctionPath("General", "GetGeneral"), [&ctx](const Request& r) {
        if (r.form.Find("app_ver")) r.form.Text("app_ver");
        return ServerContext::ReplyEncoded(ctx.master.encoded.general);
    }, HttpListener::Runs::Quick);
}

} // namespace TosswayServer
