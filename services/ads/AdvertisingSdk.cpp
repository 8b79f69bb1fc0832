/*
 * Starts the current provider and notes its readiness in a process-wide flag, set before the
 * callback so that IsInitialized() is already true inside it.
 */
#include "services/ads/AdvertisingSdk.h"

#include "services/ads/AdProvider.h"

namespace {
bool initialized = false;
}

void AdvertisingSdk::Initialize(std::function<void()> onInitialized) {
    Ad::AdProvider::Current().Initialize([callback = std::move(onInitialized)] {
        initialized = true;
        if (callback) callback();
    });
}

bool AdvertisingSdk::IsInitialized() { return initialized; }
void AdvertisingSdk::ResetForTests() { initialized = false; }
