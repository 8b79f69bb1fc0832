#pragma once
// Routes the primary pointer to the interface, once per frame in the input step (after Input's own step), so
// that every Update of the frame sees the same answer:
//   - hit testing: the topmost raycast-target graphic under the pointer (UIRenderList::Raycast), skipping
//     inactive objects, disabled graphics and graphics below a CanvasGroup that does not block raycasts;
//   - IsPointerOverGameObject(): whether that hit exists (buttons that are not interactable count);
//   - press, release, click and drag events to the elements' handlers (EventInterfaces.h);
//   - the typed text and keys of the frame to the selected element (an input field being edited).
// A press and a release in the same frame are handled in that order, each at its own position.
// Install() plugs it (and Input) into the frame loop. Main thread only.
#include <optional>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace Engine {

class GameObject;

class EventSystem final : public FrameSystem {
public:
    static EventSystem& current();
    static void Install(); // also installs Input; safe to call again
    static void Uninstall();

    float pixelDragThreshold = 10; // pointer travel, in pixels, after which a press on a draggable element drags

    bool IsPointerOverGameObject() const { return hovered_.IsAlive(); }
    GameObject* GetPointerOverGameObject() const { return hovered_.Get(); } // the hit graphic's object
    // Hit test now, against the interface as it stands (not the answer cached at the input step).
    static GameObject* RaycastAt(Vector2 screenPoint);

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(GameObject* object); // deselects the previous one first

    // The centre of an element's rectangle on the screen; none when it has no rectangle or is inactive.
    static std::optional<Vector2> ScreenCenterOf(const GameObject& object);
    // The same for a hierarchy path ("Canvas/Footer/ShopButton"); the headless runner's click locator.
    static std::optional<Vector2> LocateClick(std::string_view path);
    // Feeds a press and a release at the element's centre for the next frame; false when it has no centre.
    // Whatever is on top there receives them, as with a real finger.
    static bool FeedClick(const GameObject& object);

    void Process(); // the frame's step (the installed system runs it)
    void Reset();   // drops the press, the hover and the selection (tests, scene teardown)

    void OnInput() override { Process(); }

private:
    void Press(GameObject* hit, Vector2 position);
    void Drag(Vector2 position);
    void Release(GameObject* hit, Vector2 position);
    void DeliverText();

    Handle<GameObject> hovered_;
    Handle<GameObject> selected_;
    Handle<GameObject> pointerPress_; // receives the pointer-up
    Handle<GameObject> pointerClick_; // the click handler the release must be over
    Handle<GameObject> pointerDrag_;
    bool pressing_ = false;
    bool eligibleForClick_ = false;
    bool dragging_ = false;
    Vector2 pressPosition_;
    Vector2 lastPosition_;
    bool installed_ = false;
};

} // namespace Engine
