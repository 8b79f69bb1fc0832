#pragma once
// A tab bar of a shop. Only the entry points the game controller calls exist; tab switching is not built.
#include "engine/core/Component.h"

class UtilityTabManager final : public Engine::Component {
public:
    bool initialized = false;

    void Initialize() { initialized = true; }
    void TabUpdate() {}
};
