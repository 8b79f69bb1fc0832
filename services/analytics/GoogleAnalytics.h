#pragma once
// A sender of Measurement Protocol (version 1) hits, screen views and events, to the collector of our own game
// server (GET <server base address>/collect?...), never to a third party. The configuration asset
// "GoogleAnalytics" (assets/config/GoogleAnalytics.json) gives the tracking ids.
//
// Each hit is one GET run by GoogleAnalyticsThread on the transport's main-loop driven client: sending never
// waits for the network, a hit is never retried, and a failure is logged and dropped. Main thread only.
#include <cstddef>
#include <string>
#include <string_view>

namespace Lumo {

class GoogleAnalytics {
public:
    struct Environment {
        std::string editor;
        std::string android; // what every build of this game sends
        std::string ios;
    };
    Environment _trackingId;

    static constexpr const char* DeviceUniqueIdentifierKey = "Lumo.GoogleAnalytics.DeviceUniqueIdentifier";
    static constexpr const char* CollectPath = "/collect";
    static constexpr int Timeout = 10; // seconds a hit may take

    enum class HitType { Screen, Event };

    // The asset, loaded on first use and kept for the process. A missing or malformed asset is logged once and
    // leaves the tracking ids empty (the hits are still sent; the collector refuses them without a tid).
    static GoogleAnalytics& Instance();
    static void SetInstance(GoogleAnalytics value); // tests
    static void ResetInstance();                    // tests: the next Instance loads the asset again; no hit sent
    // {"trackingId": {"editor", "android", "ios"}}; throws std::runtime_error for another shape.
    static GoogleAnalytics FromJson(std::string_view json);

    // The analytics client id: the stored one, or the device's unique identifier, stored (and flushed) first.
    static std::string DeviceUniqueIdentifier();

    static void LogScreen(std::string_view screenName);
    static void LogEvent(std::string_view eventName, std::string_view description);

    // The hit's query, parameters in protocol order: v, ul, t, sr, an, a, tid, aid, cid, _u, av, _v, qt, z,
    // then cd (screen) or ec and ea (event).
    static std::string HitQuery(HitType type, std::string_view name, std::string_view description = {});
    static std::string CollectUrl(); // the server base address + CollectPath
    static std::size_t SentCount();  // hits handed to the thread since the process started
};

} // namespace Lumo
