#pragma once
// The install-referrer flow: the referrer from the platform plugin, parsed, and recorded on the game server.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/routine/Task.h"
#include "net/controllers/InstallReferrerController.h"

namespace Lumo4::InstallReferrer {

struct InstallReferrerData {
    std::optional<std::string> referrer; // absent when the plugin answered nothing
    Engine::DateTime click_datetime;     // UTC; the zero date-time when absent
    Engine::DateTime install_begin_datetime;
};

class InstallReferrerManager {
public:
    explicit InstallReferrerManager(std::string_view url); // url: Url::WebAPI()

    // Fails with the receiver's error, or when the message has fewer than three ","-separated pieces.
    Engine::Task<InstallReferrerData> GetInstallReferrer(float lmit);
    Engine::Task<void> InsertInstallReferrer(std::string generate_id, std::string referrer,
                                             Engine::DateTime click_datetime, Engine::DateTime install_begin_datetime);

    // The message's pieces: referrer, click and install-begin times as Unix seconds (a piece that is not a
    // number counts as 0). Throws std::runtime_error for fewer than three pieces.
    static InstallReferrerData Parse(const std::string& message);

private:
    InstallReferrerController installReferrerController;
};

} // namespace Lumo4::InstallReferrer
