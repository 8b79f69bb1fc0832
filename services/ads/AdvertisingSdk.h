#pragma once
// The advertising SDK's start-up entry point: starts the current advert provider (Ad::AdProvider::Current()).
#include <functional>

class AdvertisingSdk {
public:
    // Starts the SDK; onInitialized runs once on the main thread when it is ready.
    static void Initialize(std::function<void()> onInitialized);
    static bool IsInitialized();
    static void ResetForTests();
};
