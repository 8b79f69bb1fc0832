/*
 * Stores the fill fraction, testing NaN apart because clamping compares.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/Math.h"

namespace Engine {

void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0 : Mathf::Clamp01(amount); }

} // namespace Engine
