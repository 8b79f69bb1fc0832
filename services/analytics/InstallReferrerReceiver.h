#pragma once
// Obtains the store's install referrer through the platform plugin, which answers by calling OnReceive on a
// named scene object with "referrer,clickUnixSeconds,installBeginUnixSeconds".
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Task.h"

namespace Lumo4::InstallReferrer {

class InstallReferrerReceiver final : public Engine::Component {
public:
    std::string message;
    bool isReceived = false;

    void OnReceive(std::string text);

    // The platform plugin's getReferrer(objectName, methodName). It must eventually call OnReceive on the
    // object of that name, or throw. Tests replace it.
    using Plugin = std::function<void(const std::string& objectName, const std::string& methodName)>;
    static void SetPlugin(Plugin plugin); // null: the platform's default
    // The desktop has no app store: its plugin answers, at the next main-thread drain and through OnReceive of
    // the named object like the store's, the stand-in message set here ("referrer,clickUnixSeconds,
    // installBeginUnixSeconds"; empty by default: no referrer). The game's --install-referrer sets it.
    static Plugin DefaultPlugin();
    static void SetDesktopReferrer(std::string message);

    // The raw message; fails with "制限時間を超過しました。" when no answer came within limit seconds (limit > 0).
    static Engine::Task<std::string> GetInstallReferrer(float limit);
};

} // namespace Lumo4::InstallReferrer
