#pragma once
// The device id the analytics report, kept in the store under "AnalyticsDeviceIdentifierSave" so that it
// survives a change of the engine's own identifier.
#include <string>
#include <string_view>

class DeviceIdentifierCustom {
public:
    // The stored id; when none is stored yet, the engine's device unique identifier is stored first (and flushed).
    static std::string DeviceIdentifier();
    static std::string AnalyticsDeviceIdentifier(); // the stored value as it is (empty by default)
    static void SetAnalyticsDeviceIdentifier(std::string_view value);
};
