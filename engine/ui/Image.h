#pragma once
// A picture: a sprite by name (resolved by the art catalogue; empty draws a plain rectangle of the colour),
// tinted by the colour. A Filled image draws only fillAmount of itself along fillMethod (gauges, timers).
#include <string>

#include "engine/ui/Graphic.h"

namespace Engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image final : public Graphic {
public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0; // the edge or corner the fill starts from (0: left / bottom / the first corner)
    bool fillClockwise = true;
    bool preserveAspect = false;

    float GetFillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount); // clamped to 0..1; NaN counts as 0

private:
    float fillAmount_ = 1;
};

} // namespace Engine
