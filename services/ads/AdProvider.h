#pragma once
// The platform advertising interface: what the advert layer (AdReward, AdInterstitial) needs of an advertising
// SDK, and the process's current provider behind it.
//
// An advert is created for a unit id, loaded, asked whether it is loaded, shown and destroyed. Its events arrive
// on the main thread, never from inside the call that caused them (Load or Show return first), and never after
// the advert object is destroyed. Main thread only.
#include <functional>
#include <memory>
#include <string>

namespace Ad {

enum class AdFormat { Rewarded, Interstitial };

// Handlers of one advert's events; any may be empty.
struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void(const std::string& message)> failedToShow;
    std::function<void()> userEarnedReward; // rewarded adverts only
    std::function<void()> closed;
    std::function<void()> leavingApplication;
};

class PlatformAd {
public:
    virtual ~PlatformAd() = default;
    virtual void Load() = 0;                // with a default request; ends in loaded or failedToLoad
    virtual bool IsLoaded() const = 0;      // loaded and not yet shown
    virtual void Show() = 0;                // ends in opening ... closed, or failedToShow
    virtual void Destroy() {}               // releases what the SDK holds; no event follows

    // The handlers, shared with the provider's pending deliveries: a delivery that finds them gone is dropped.
    const std::shared_ptr<AdEvents>& Events() const { return events_; }

private:
    std::shared_ptr<AdEvents> events_ = std::make_shared<AdEvents>();
};

class AdProvider {
public:
    virtual ~AdProvider() = default;
    virtual std::string_view Name() const = 0; // "instant", "house", ...
    // Starts the SDK; onInitialized runs once on the main thread when it is ready.
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    virtual std::unique_ptr<PlatformAd> Create(AdFormat format, const std::string& unitId) = 0;
    // The unit id the SDK publishes for tests (isTest slots use it instead of their own).
    virtual std::string TestUnitId(AdFormat format) const = 0;

    // The provider adverts are created with. Until one is set: an instant provider that succeeds at every step.
    static AdProvider& Current();
    static void SetCurrent(std::unique_ptr<AdProvider> provider);

    // Runs handler (if the advert's events still exist and the handler is set) at the next main-thread drain.
    static void Deliver(const std::weak_ptr<AdEvents>& events, std::function<void(AdEvents&)> handler);
};

} // namespace Ad
