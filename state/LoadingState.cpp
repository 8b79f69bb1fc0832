/*
 * Passes a loading request to the single subscribed overlay, a function-local static that a later
 * Subscribe replaces; while it is empty, the request is only logged as an error.
 */
#include "state/LoadingState.h"

#include <utility>

#include "engine/base/Log.h"

LoadingState::Overlay& LoadingState::overlay_() {
    static Overlay overlay;
    return overlay;
}

void LoadingState::Subscribe(Overlay overlay) { overlay_() = std::move(overlay); }

void LoadingState::Loading(bool active, float timeOut) {
    if (const Overlay& overlay = overlay_()) {
        overlay(active, timeOut);
        return;
    }
    Engine::Log::Error("MainManagerのInstanceが空"); // the boot manager's overlay is not there
}
