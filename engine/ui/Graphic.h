#pragma once
// Something an interface draws (an image, a text) and, when raycastTarget is set, something the pointer can
// hit. A graphic without a RectTransform on its object fills the rectangle of its nearest ancestor that has one.
// The colour is the element's own; CanvasGroup alphas above it multiply into what is drawn.
#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Rect.h"

namespace Engine {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    // The element's rectangle in screen pixels (origin top left).
    Rect GetScreenRect() const;
    // Whether a hit at this screen point counts, beyond being inside the rectangle. Always true here; an element
    // with holes or a round shape overrides it.
    virtual bool IsRaycastLocationValid(Vector2 screenPoint) const { return true; }

protected:
    Graphic() = default;
};

} // namespace Engine
