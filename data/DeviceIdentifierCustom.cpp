/*
 * Hands out one device id that stays the same between runs: while nothing is stored, the engine's
 * unique identifier is copied into the key-value store and flushed, and later calls return that
 * copy without asking the engine.
 */
#include "data/DeviceIdentifierCustom.h"

#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"

namespace {
constexpr const char* Key = "AnalyticsDeviceIdentifierSave";
}

std::string DeviceIdentifierCustom::DeviceIdentifier() {
    std::string id = AnalyticsDeviceIdentifier();
    if (!id.empty()) return id;
    id = Engine::Application::Instance().DeviceUniqueIdentifier();
    SetAnalyticsDeviceIdentifier(id);
    Engine::KeyValueStore::Instance().Save();
    return id;
}

std::string DeviceIdentifierCustom::AnalyticsDeviceIdentifier() {
    return Engine::KeyValueStore::Instance().GetString(Key, "");
}

void DeviceIdentifierCustom::SetAnalyticsDeviceIdentifier(std::string_view value) {
    Engine::KeyValueStore::Instance().SetString(Key, value);
}
