/*
 * Stores the install referrer a device reports, with its click and install times, in the account's
 * change record and answers nil; the two times stay text and are not parsed here.
 */
#include "server/api/InstallReferrerService.h"

namespace TosswayServer {

void InstallReferrerService::Routes(HttpListener& listener, ServerContext& ctx) {
    listener.Post(FunctionPath("InstallReferrer", "InsertInstallReferrerHistory"), [&ctx](const Request& r) {
        InstallReferrerRow row{r.form.Text("referrer", 2048), r.form.Text("click_datetime", 64),
                               r.form.Text("install_begin_datetime", 64)};
        return ctx.WithUser(r, [row](UserState&, UserChange& c, TimePoint) {
            c.installReferrer = row;
            return ServerContext::ReplyNil();
        });
    }, ctx.WriteRuns());
}

} // namespace TosswayServer
