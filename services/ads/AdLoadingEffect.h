#pragma once
// The spinning image shown while an advert loads: one step of 'angle' degrees every 0.05 s of real time.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class GameObject;
}

class AdLoadingEffect final : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> loadingImage; // the image's object; its z rotation steps
    float rotateTimer = 0;                           // real seconds until the next step
    float angle = 30;                                // degrees per step

    void Start() override;
    void Update() override;
};
