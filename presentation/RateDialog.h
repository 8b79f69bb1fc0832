#pragma once
// The rating prompt. Only the entry points the game controller calls exist; the throw count, the stored
// answers and the texts are not built yet, so CountUp never asks for the prompt.
#include "engine/core/Component.h"

class RateDialog final : public Engine::Component {
public:
    void Initialize() {}
    bool CountUp() { return false; }
    void ChangeText() {}
};
