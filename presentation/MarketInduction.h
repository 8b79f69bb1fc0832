#pragma once
// The store-update prompt. Only the scene-start entry point exists; the version check and the dialog are not
// built yet.
#include "engine/core/Component.h"

class MarketInduction final : public Engine::Component {
public:
    void DialogCheck() {}
};
