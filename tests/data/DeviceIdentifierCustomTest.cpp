/*
 * Checks that the first read of the device identifier copies the engine's id into the key-value
 * store, and that this stored copy outlives a later change of the engine's id.
 */
#include "data/DeviceIdentifierCustom.h"

#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceIdentifierCustomTest, TheFirstReadStoresTheEngineIdAndLaterReadsKeepIt) {
    auto& store = Engine::KeyValueStore::Instance();
    store.DeleteAll();
    Engine::Application::Instance().SetDeviceUniqueIdentifier("0123456789abcdef0123456789abcdef");
    // Read before DeviceIdentifier(), while the store is still empty, so it gives a blank text.
    EXPECT_EQ(DeviceIdentifierCustom::AnalyticsDeviceIdentifier(), "");
    EXPECT_EQ(DeviceIdentifierCustom::DeviceIdentifier(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(store.GetString("AnalyticsDeviceIdentifierSave"), "0123456789abcdef0123456789abcdef");

    Engine::Application::Instance().SetDeviceUniqueIdentifier("ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(DeviceIdentifierCustom::DeviceIdentifier(), "0123456789abcdef0123456789abcdef");
    store.DeleteAll();
}

} // namespace
