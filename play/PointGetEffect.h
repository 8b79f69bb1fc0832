#pragma once
// The floating text of a cup-in: the points and the bounce count. It rises and fades over one run of its
// animation (the defaults below; the scene may change them).
#include "play/EffectBase.h"
#include "engine/core/Object.h"

namespace Engine {
class Text;
} // namespace Engine

class PointGetEffect final : public EffectBase {
public:
    PointGetEffect() {
        riseBy = {0, 160};
        fadeFrom = 0.55f;
    }

    Engine::Handle<Engine::Text> pointValueText;
    Engine::Handle<Engine::Text> boundCountText;

    void PointGetEffectSet(double getValue, int boundCount);

private:
    bool checked_ = false;
    bool wired_ = false;
};
