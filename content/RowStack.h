#pragma once
// Stacks the active children of its object top-down in child order (the order a list sorts its rows into),
// each child's top at the previous child's bottom plus spacing, and sizes its own height to the stack. Children
// that carry a RowStack themselves are stacked first, so sections of rows nest. Only a root stack runs every
// frame; the stack lives in the interface layout, not in the game's logic.
#include "engine/core/Component.h"

namespace Content {

class RowStack final : public Engine::Component {
public:
    float spacing = 16;
    float padding = 12; // above the first and below the last child
    bool root = false;  // lays itself (and every nested stack) out each frame while active

    float Layout(); // the stack's height
    void Update() override {
        if (root) Layout();
    }
};

} // namespace Content
