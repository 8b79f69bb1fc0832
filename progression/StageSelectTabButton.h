#pragma once
// A page tab of the stage-select map.
#include "engine/core/Component.h"

class StageSelectManager;

class StageSelectTabButton final : public Engine::Component {
public:
    Engine::Handle<StageSelectManager> stageSelectManager;
    int tabId = 1;

    void Start() override;
    void TabTap();
};
