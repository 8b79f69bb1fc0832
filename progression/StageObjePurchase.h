#pragma once
// The stage-object purchase list. Only TextColorSet, which the stage manager calls when memory points change,
// exists; the rows and the purchases are not built yet, so it has nothing to recolour.
#include "engine/core/Component.h"

class StageObjePurchase final : public Engine::Component {
public:
    void TextColorSet() {}
};
