#pragma once
// One row of the best-rate list: a throw position's name, best rate and medal.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {
class GameObject;
class Image;
class Text;
} // namespace Engine

class ThrowPosition;

class BestRateNode final : public Engine::Component {
public:
    Engine::Handle<Engine::Text> nameText;             // optional
    Engine::Handle<Engine::Text> bestRateText;         // optional
    Engine::Handle<Engine::Image> medalImage;          // optional
    Engine::Handle<Engine::Image> frameImage;          // optional
    Engine::Handle<Engine::GameObject> underLineImage; // optional
    Engine::Handle<Engine::GameObject> pinImage;       // optional
    ThrowPosition* throwPosition = nullptr; // rebound at every redraw of the list; a row without one stays blank
    // Medal sprites by star count; a count outside the list shows the first.
    std::vector<std::string> medalSpriteList{"Medal_0", "Medal_1", "Medal_2", "Medal_3", "Medal_4"};

    void Redraw(bool isGrayFrame, bool isNowPosition);

    // "× 1.5 ", "× 2 ": the rate with at most two decimals and no trailing zeros.
    static std::string RateText(float bestRate);
};
