#pragma once
// Filling a gauge picture (an Image of type Filled). A screen calls, e.g. for a level bar:
//   GaugeAction::GaugeFillAmount(level, maxLevel, gaugeImage);   // fill = level / maxLevel, kept in 0..1
//   GaugeAction::FillAmoutSet(0.25f, gaugeImage);                // a fraction it has computed itself
// A null gauge is ignored; a max of 0 or less shows an empty gauge (never a division by zero).
namespace Engine {
class Image;
}

class GaugeAction {
public:
    static void GaugeFillAmount(double status, double maxStatus, Engine::Image* gauge);
    static void FillAmoutSet(float percent, Engine::Image* gauge);
};
