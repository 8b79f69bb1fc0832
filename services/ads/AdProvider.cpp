/*
 * Holds the process's advert provider, creating an instant one on demand, and passes advert events
 * to the main thread.
 */
#include "services/ads/AdProvider.h"

#include "engine/routine/MainThread.h"
#include "services/ads/InstantAdProvider.h"

namespace Ad {
namespace {

std::unique_ptr<AdProvider>& Slot() {
    static std::unique_ptr<AdProvider> provider;
    return provider;
}

} // namespace

AdProvider& AdProvider::Current() {
    if (!Slot()) Slot() = std::make_unique<InstantAdProvider>();
    return *Slot();
}

// Setting null makes the next Current() create an instant provider again.
void AdProvider::SetCurrent(std::unique_ptr<AdProvider> provider) { Slot() = std::move(provider); }

void AdProvider::Deliver(const std::weak_ptr<AdEvents>& events, std::function<void(AdEvents&)> handler) {
    Engine::MainThread::Post([events, handler = std::move(handler)] {
        // The lock keeps the handlers alive during the call, even when one of them destroys its
        // own advert.
        if (const std::shared_ptr<AdEvents> alive = events.lock()) handler(*alive);
    });
}

} // namespace Ad
