#pragma once
// The primary pointer (the mouse's left button or the first touch) and the few keys the game reads.
//
// Positions are screen pixels with the origin at the top left and y growing downwards, as the headless script
// and the desktop window give them; MousePositionBottomLeft() gives the same point with y growing upwards from
// the bottom edge, for code written against that convention.
//
// Backends and scripts feed events at any time; they are queued and take effect together at the next frame's
// input step (Install() plugs that step into the frame loop), so a whole frame sees one consistent state. A
// press and a release fed for the same frame both count: GetMouseButtonDown and GetMouseButtonUp are then both
// true and the button is not held. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

enum class KeyCode { None, Backspace, Return, Escape };

enum class TouchPhase { Began, Moved, Stationary, Ended };

// Typed text and editing keys in the order they came (an input field applies them one by one).
struct TextInputEvent {
    std::string text; // empty for a key
    KeyCode key = KeyCode::None;
};

struct Touch {
    int fingerId = 0;
    Vector2 position;      // screen pixels, origin top left
    Vector2 deltaPosition; // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Adds the input step to the frame loop (first of the input systems); safe to call again.
    static void Install();
    static void Uninstall();
    static void Reset(); // forgets the queue and the state (tests)

    // Only button 0 (the primary pointer) exists; other buttons are never down.
    static bool GetMouseButtonDown(int button); // pressed during this frame
    static bool GetMouseButtonUp(int button);   // released during this frame
    static bool GetMouseButton(int button);     // held at the end of this frame's events
    static Vector3 mousePosition();             // last known pointer position; z is 0
    static Vector3 MousePositionBottomLeft();   // the same point, origin bottom left, y up
    static Vector2 PressPosition();             // where this frame's press happened (the last one if several)
    static Vector2 ReleasePosition();           // where this frame's release happened

    // The pointer as a touch: one while held and in the frame it is released (phase Ended), else none.
    static int touchCount();
    static Touch GetTouch(int index); // index 0 only; a default Touch otherwise

    static bool GetKeyDown(KeyCode key);                    // fed during this frame
    static const std::string& inputString();                // UTF-8 text typed during this frame
    static const std::vector<TextInputEvent>& TextEvents(); // this frame's text and keys, in order

    // Feeders: queued until the next input step.
    static void FeedPointerDown(float x, float y);
    static void FeedPointerMove(float x, float y);
    static void FeedPointerUp(float x, float y);
    static void FeedText(std::string_view utf8);
    static void FeedKey(KeyCode key);

    static void ProcessQueue(); // the input step itself (the installed system calls it)
};

} // namespace Engine
