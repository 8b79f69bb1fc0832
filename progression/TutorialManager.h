#pragma once
// Tutorial pages. Only the entry points the play field calls exist; no page is shown yet.
#include "engine/core/Component.h"

class TutorialManager final : public Engine::Component {
public:
    void Initialize() {}
    void TutorialOpenOnly(int /*tutorialId*/) {}
};
