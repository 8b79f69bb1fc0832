#pragma once
// The loading state: any game folder asks for the loading overlay (while a request is in flight) through
// Loading; the boot manager's overlay subscribes while it exists. Nothing is shown without a subscriber.
#include <functional>

class LoadingState {
public:
    using Overlay = std::function<void(bool active, float timeOut)>;

    // active: show the overlay (and hide it timeOut seconds later at the latest); false hides it.
    static void Loading(bool active, float timeOut);

    // The subscriber sets its overlay when it starts and clears it (an empty function) when it goes.
    static void Subscribe(Overlay overlay);

private:
    static Overlay& overlay_();
};
