#pragma once
// The advertising SDK's start-up entry point. This build links no advertising SDK: initialisation completes at
// the next continuation drain without contacting anything, so the boot's flow runs as it would with one.
#include <functional>

class AdvertisingSdk {
public:
    // Starts the SDK; onInitialized runs once on the main thread when it is ready.
    static void Initialize(std::function<void()> onInitialized);
    static bool IsInitialized();
    static void ResetForTests();
};
