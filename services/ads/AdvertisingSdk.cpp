#include "services/ads/AdvertisingSdk.h"

#include "engine/routine/MainThread.h"

namespace {
bool initialized = false;
}

void AdvertisingSdk::Initialize(std::function<void()> onInitialized) {
    Engine::MainThread::Post([callback = std::move(onInitialized)] {
        initialized = true;
        if (callback) callback();
    });
}

bool AdvertisingSdk::IsInitialized() { return initialized; }
void AdvertisingSdk::ResetForTests() { initialized = false; }
