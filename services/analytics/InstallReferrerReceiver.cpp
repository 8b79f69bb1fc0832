/*
 * Turns a plugin that answers by callback into an awaitable string. A request creates a scene
 * object with a unique name, gives that name to the plugin, then polls the object's component once
 * per frame until OnReceive has filled it. The plugin and the desktop message are process-wide, so
 * both must be set before the request starts.
 */
#include "services/analytics/InstallReferrerReceiver.h"

#include <cstdio>
#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/routine/MainThread.h"
#include "engine/routine/Routine.h"

namespace Lumo4::InstallReferrer {
namespace {

std::string& DesktopReferrer() {
    static std::string message;
    return message;
}

InstallReferrerReceiver::Plugin& CurrentPlugin() {
    static InstallReferrerReceiver::Plugin plugin;
    return plugin;
}

// A version-4 GUID in its hyphenated form, from the process's seeded generator (repeatable headless runs).
std::string NewGuid() {
    // Two separate draws in a fixed order keep a seeded run repeatable. The mask and 0x8000 force
    // the variant bits: top bits 0xffff print as bfff, 0x0000 as 8000. The buffer holds 36
    // characters and the terminator.
    const std::uint64_t a = Engine::Random::NextUInt64(), b = Engine::Random::NextUInt64();
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0x0fff),
                  static_cast<unsigned>(((b >> 48) & 0x3fff) | 0x8000),
                  static_cast<unsigned long long>(b & 0xffffffffffffULL));
    return text;
}

} // namespace

// The flag is separate from the text because an empty message is also an answer.
void InstallReferrerReceiver::OnReceive(std::string text) {
    message = std::move(text);
    isReceived = true;
}

void InstallReferrerReceiver::SetPlugin(Plugin plugin) { CurrentPlugin() = std::move(plugin); }

void InstallReferrerReceiver::SetDesktopReferrer(std::string message) { DesktopReferrer() = std::move(message); }

InstallReferrerReceiver::Plugin InstallReferrerReceiver::DefaultPlugin() {
    return [](const std::string& objectName, const std::string&) {
        // The message is copied when the plugin is called, not when it is made. If the named
        // object is gone by the drain, the answer is dropped.
        Engine::MainThread::Post([objectName, message = DesktopReferrer()] {
            if (auto* o = Engine::GameObject::FindIncludingInactive(objectName))
                if (auto* r = o->GetComponent<InstallReferrerReceiver>()) r->OnReceive(message);
        });
    };
}

Engine::Task<std::string> InstallReferrerReceiver::GetInstallReferrer(float limit) {
    const std::string name = "InstallReferrerReceiver_" + NewGuid();
    Engine::GameObject* object = Engine::GameObject::Create(name);
    Engine::GameObject::DontDestroyOnLoad(object);
    object->AddComponent<InstallReferrerReceiver>();
    Engine::Handle<Engine::GameObject> handle(object);
    try {
        const Plugin plugin = CurrentPlugin() ? CurrentPlugin() : DefaultPlugin();
        plugin(name, "OnReceive");
    } catch (const std::exception& e) {
        // A throwing plugin does not end the request: the loop below still runs, and a positive
        // limit turns the silence into the time-out error.
        Engine::Log::Error(std::string("Lumo.InstallReferrer.GetReferrer : ") + e.what());
    }
    const Engine::DateTime started = Engine::Clock::Now();
    for (;;) {
        // Looked up again on each pass, since the object may be destroyed while the coroutine is
        // suspended.
        Engine::GameObject* o = handle.Get();
        InstallReferrerReceiver* receiver = o ? o->GetComponent<InstallReferrerReceiver>() : nullptr;
        if (!receiver) throw std::runtime_error("the install-referrer receiver was destroyed");
        if (receiver->isReceived) {
            // Copied out first, because the text lives in the component about to be destroyed.
            std::string text = receiver->message;
            Engine::GameObject::Destroy(o);
            co_return text;
        }
        co_await Engine::NextFrame{};
        // Tested before the next look at isReceived, so an answer landing in the frame that passes
        // the limit counts as late. With limit 0 or less the wait has no end of its own.
        if (limit > 0 && (Engine::Clock::Now() - started).TotalSeconds() > limit) {
            if (Engine::GameObject* g = handle.Get()) Engine::GameObject::Destroy(g);
            throw std::runtime_error("制限時間を超過しました。");
        }
    }
}

} // namespace Lumo4::InstallReferrer
