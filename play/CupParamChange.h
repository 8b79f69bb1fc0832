#pragma once
// Authoring aid: switching saveCupPositionList on appends the main camera's current pose to the cup's camera
// pose lists and switches the toggle off again. It acts only while the scene is being edited.
#include "engine/core/Component.h"

class Cup;

class CupParamChange final : public Engine::Component {
public:
    Engine::Handle<Cup> cup;
    bool saveCupPositionList = false;
    static inline bool IsEditing = false; // set by an editing tool; the game never sets it

    void Start() override;
    void Update() override;
};
