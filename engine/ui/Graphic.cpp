/*
 * Walks up from the graphic's own object to the first RectTransform, and uses the whole screen
 * when none exists.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

Rect Graphic::GetScreenRect() const {
    for (const GameObject* o = GetGameObject(); o; o = o->GetParent())
        if (const auto* rt = o->GetComponent<RectTransform>()) return rt->GetScreenRect();
    return CanvasMapping::Screen().pixelRect;
}

} // namespace Engine
