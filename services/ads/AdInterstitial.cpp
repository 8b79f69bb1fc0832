#include "services/ads/AdInterstitial.h"

void AdInterstitial::ShowInterstitial(std::function<void()> close, std::function<void()>) {
    // No provider: no advert is ever due, which is the case where the action runs at once.
    if (close) close();
}
