/*
 * Loads the house-advert inventory over the network and shows one random advert from it as a
 * session object in the game. Create fixes the address, Load fetches into a state object shared
 * with the running request, and Show needs that state to be loaded. Load and show results reach
 * the caller through AdProvider::Deliver, while the session gets the same event handlers to report
 * what happens after the opening.
 */
#include "services/ads/HouseAdProvider.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/routine/MainThread.h"
#include "net/ControllerBase.h"
#include "net/Url.h"
#include "net/WebRequest.h"
#include "services/ads/HouseAdSession.h"
#include "services/ads/InstantAdProvider.h"

namespace Ad {
namespace {

// Built on first use, so a builder can be set before this file's own globals would have been
// ready. It is empty until SetScreenBuilder is called.
HouseAdProvider::ScreenBuilder& Builder() {
    static HouseAdProvider::ScreenBuilder builder;
    return builder;
}

struct HouseAdState {
    std::vector<HouseAdCreative> inventory;
    bool loaded = false;
};

// Detached from the advert: it only touches the shared state and, while they exist, the advert's events.
Engine::Task<void> LoadInventory(std::string url, std::shared_ptr<HouseAdState> state, std::weak_ptr<AdEvents> events) {
    std::string error;
    try {
        Lumo4::Network::WebResponse response =
            co_await Lumo4::Network::WebRequest::PostAsync(url, std::nullopt, HouseAdProvider::LoadTimeout);
        // Parsing comes before the loaded flag, so a malformed or empty inventory throws here and
        // the advert never counts as loaded.
        state->inventory = HouseAdCreative::ParseInventory(response.data);
        state->loaded = true;
    } catch (const std::exception& e) {
        error = e.what();
        state->loaded = false;
    }
    // The error text is captured by value because the delivery runs later, when this coroutine's
    // locals may be gone. An empty text stands for success.
    AdProvider::Deliver(events, [error](AdEvents& e) {
        if (error.empty()) {
            // The handler is copied before the call, so it may replace or clear its own entry
            // while it runs.
            if (auto loaded = e.loaded) loaded();
        } else if (auto failed = e.failedToLoad) {
            failed(error);
        }
    });
}

class HouseAd final : public PlatformAd {
public:
    HouseAd(AdFormat format, std::string url) : format_(format), url_(std::move(url)) {}

    void Load() override {
        state_ = std::make_shared<HouseAdState>(); // a load still running for the old state lands nowhere
        LoadInventory(url_, state_, Events()).Forget();
    }

    // False before the first Load, when there is no state yet. Nothing resets shown_, so an advert
    // object can be shown once and the next video needs a new one from Create.
    bool IsLoaded() const override { return state_ && state_->loaded && !shown_; }

    void Show() override {
        if (!IsLoaded()) {
            AdProvider::Deliver(Events(), [](AdEvents& e) {
                if (auto failed = e.failedToShow) failed("The house advert is not loaded");
            });
            return;
        }
        shown_ = true;
        // A loaded inventory holds at least one advert, because ParseInventory throws for an empty
        // list, so there is something to draw from.
        const auto& ads = state_->inventory;
        const HouseAdCreative& advert =
            ads[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(ads.size())))];
        Engine::GameObject* object = Engine::GameObject::Create("HouseAd");
        auto* session = object->AddComponent<HouseAdSession>();
        // The session gets its own copy of the advert and only a weak hold on the events, so it
        // does not depend on this object staying alive.
        session->advert = advert;
        session->format = format_;
        session->events = Events();
        Engine::Log::Debug("house advert " + advert.id + " shown for " + std::to_string(advert.seconds) + " s");
        // Runs after the session's fields are filled, since the builder reads them, and before the
        // opening event is queued.
        if (const auto& build = HouseAdProvider::GetScreenBuilder()) build(*session);
        AdProvider::Deliver(Events(), [](AdEvents& e) {
            if (auto opening = e.opening) opening();
        });
    }

private:
    AdFormat format_;
    std::string url_;
    std::shared_ptr<HouseAdState> state_;
    bool shown_ = false;
};

} // namespace

void HouseAdProvider::Initialize(std::function<void()> onInitialized) {
    // There is nothing to start, but the callback is still posted, so it does not run inside
    // Initialize.
    Engine::MainThread::Post([callback = std::move(onInitialized)] {
        if (callback) callback();
    });
}

std::string HouseAdProvider::InventoryUrl() const {
    const Lumo4::Network::ControllerBase ad(baseUrl_.empty() ? Url::WebAPI() : baseUrl_, "AdController");
    return ad.FunctionUrl("GetHouseAdList");
}

// The unit id is ignored. The address is worked out here and kept by the advert, so a later change
// of the base address affects only adverts created afterwards.
std::unique_ptr<PlatformAd> HouseAdProvider::Create(AdFormat format, const std::string&) {
    return std::make_unique<HouseAd>(format, InventoryUrl());
}

std::string HouseAdProvider::TestUnitId(AdFormat format) const {
    return format == AdFormat::Rewarded ? "house-test-rewarded" : "house-test-interstitial";
}

void HouseAdProvider::SetScreenBuilder(ScreenBuilder builder) { Builder() = std::move(builder); }
const HouseAdProvider::ScreenBuilder& HouseAdProvider::GetScreenBuilder() { return Builder(); }

std::unique_ptr<AdProvider> MakeProvider(std::string_view name) {
    if (name == "instant") return std::make_unique<InstantAdProvider>();
    // The options are given in field order: failLoad, failShow, skipReward.
    if (name == "fail") return std::make_unique<InstantAdProvider>(InstantAdProvider::Options{true, false, false});
    if (name == "house") return std::make_unique<HouseAdProvider>();
    return nullptr;
}

} // namespace Ad
