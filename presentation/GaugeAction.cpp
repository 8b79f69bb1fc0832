/*
 * Converts a value or a ready fraction into an image's fill, replacing NaN by 0 first because
 * std::clamp would pass it through; 150 of 100 fills to 1.
 */
#include "presentation/GaugeAction.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.h"

void GaugeAction::GaugeFillAmount(double status, double maxStatus, Engine::Image* gauge) {
    if (!gauge) return;
    const double fraction = maxStatus > 0 ? status / maxStatus : 0.0;
    FillAmoutSet(static_cast<float>(std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0)), gauge);
}

void GaugeAction::FillAmoutSet(float percent, Engine::Image* gauge) {
    if (!gauge) return;
    gauge->SetFillAmount(std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 1.0f));
}
