#pragma once
// An invisible touch area: a graphic that draws nothing but takes the pointer, to make a small button easier
// to hit. Give it a RectTransform larger than the button, on the button's object or a child of it:
//   auto* area = GameObject::Create("HitArea", buttonObject); Rect(...); area->AddComponent<ButtonExpansion>();
// Taps on the area reach the button's onClick as taps on the button itself.
#include "engine/ui/Graphic.h"

class ButtonExpansion final : public Engine::Graphic {
public:
    ButtonExpansion() { color = Engine::Color(0, 0, 0, 0); }
};
