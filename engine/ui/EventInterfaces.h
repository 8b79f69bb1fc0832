#pragma once
// What the event system tells the elements it finds under the pointer. A component takes part by also
// deriving from one of these interfaces; the event system sends each event to the nearest object, from the
// one hit upwards, that has an active and enabled component with the interface.
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace Engine {

struct PointerEventData {
    Vector2 position;      // screen pixels, origin top left
    Vector2 pressPosition; // where the press happened
    Vector2 delta;         // pointer movement since the previous frame (drags)
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

// Sent to the object that received the press, wherever the release happens.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

// A press and a release over the same handler, with no drag in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

// A drag starts once the held pointer has moved EventSystem::pixelDragThreshold from the press. A press on an
// element inside a dragged element (a button in a scroll view) then gets its pointer-up and no click.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnInitializePotentialDrag(const PointerEventData& data) {} // at the press
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
    virtual void OnDrag(const PointerEventData& data) = 0;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

// The selected object (at most one: an input field being edited) gets the typed text and keys.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
    virtual void OnTextInput(std::string_view utf8) {}
    virtual void OnKey(KeyCode key) {}
};

} // namespace Engine
