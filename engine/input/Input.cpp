/*
 * Gathers pointer, text and key events in a queue and folds them into one state that the getters
 * read. The Feed functions only append; ProcessQueue drops the previous step's flags and text,
 * then replays the queue in arrival order. Install hooks that step into the frame loop. All of it
 * shares one function-local static, built on first use.
 */
#include "engine/input/Input.h"

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"

namespace Engine {
namespace {

// The kind decides which field counts: position for Down, Move and Up, text for Text, key for Key.
struct Event {
    enum class Kind { Down, Move, Up, Text, Key } kind;
    Vector2 position;
    std::string text;
    KeyCode key = KeyCode::None;
};

struct InputState {
    std::vector<Event> queue;
    // The flags down and up last for one step; held carries over until a release.
    bool down = false, up = false, held = false;
    Vector2 position, previousPosition, pressPosition, releasePosition;
    std::string text;
    std::vector<TextInputEvent> textEvents;
    bool installed = false;
};

InputState& S() {
    static InputState state;
    return state;
}

// Input runs before every other input system (the event system reads its state).
constexpr int InputOrder = -1000;

class InputSystem final : public FrameSystem {
public:
    void OnInput() override { Input::ProcessQueue(); }
};

InputSystem& System() {
    static InputSystem system;
    return system;
}

} // namespace

void Input::Install() {
    if (S().installed) return;
    Runtime::AddSystem(&System(), InputOrder);
    S().installed = true;
}

void Input::Uninstall() {
    if (!S().installed) return;
    Runtime::RemoveSystem(&System());
    S().installed = false;
}

void Input::Reset() {
    // The flag outlives the reset because the system stays registered with Runtime; losing it
    // would let Install add the system twice.
    const bool installed = S().installed;
    S() = InputState{};
    S().installed = installed;
}

void Input::ProcessQueue() {
    InputState& s = S();
    s.down = s.up = false;
    // Saved before the replay, so a touch delta spans all moves of this step rather than just the
    // last one.
    s.previousPosition = s.position;
    s.text.clear();
    s.textEvents.clear();
    std::vector<Event> events;
    // The swap empties the queue before the replay, so events fed after it wait for the next step.
    events.swap(s.queue);
    for (const Event& e : events) {
        switch (e.kind) {
        case Event::Kind::Down:
            s.down = true;
            s.held = true;
            s.position = s.pressPosition = e.position;
            break;
        case Event::Kind::Move:
            s.position = e.position;
            break;
        case Event::Kind::Up:
            // A release without a press (a window that gained focus mid-click) is not a release of ours.
            if (!s.held) break;
            s.up = true;
            s.held = false;
            s.position = s.releasePosition = e.position;
            break;
        case Event::Kind::Text:
            s.text += e.text;
            s.textEvents.push_back({e.text, KeyCode::None});
            break;
        case Event::Kind::Key:
            // Keys go only into the ordered list and never into inputString.
            s.textEvents.push_back({{}, e.key});
            break;
        }
    }
}

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().down; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().up; }
bool Input::GetMouseButton(int button) { return button == 0 && S().held; }
Vector3 Input::mousePosition() { return {S().position.x, S().position.y, 0}; }

Vector3 Input::MousePositionBottomLeft() {
    const float h = static_cast<float>(Application::Instance().ScreenHeight());
    // On a screen 720 pixels high, y = 100 from the top becomes 620 from the bottom.
    return {S().position.x, h - S().position.y, 0};
}

Vector2 Input::PressPosition() { return S().pressPosition; }
Vector2 Input::ReleasePosition() { return S().releasePosition; }

// In the release step held is already false, so up keeps the touch alive for its Ended phase.
int Input::touchCount() { return (S().held || S().up) ? 1 : 0; }

Touch Input::GetTouch(int index) {
    const InputState& s = S();
    Touch t;
    if (index != 0 || touchCount() == 0) return t;
    t.position = s.position;
    // A press may land far from the last known position, so that jump is not reported as movement.
    t.deltaPosition = s.down ? Vector2{} : s.position - s.previousPosition;
    // Tested before down, so a press and release in the same step report Ended, not Began.
    if (s.up)
        t.phase = TouchPhase::Ended;
    else if (s.down)
        t.phase = TouchPhase::Began;
    else
        t.phase = (t.deltaPosition == Vector2{}) ? TouchPhase::Stationary : TouchPhase::Moved;
    return t;
}

// Text entries carry KeyCode::None, so asking for None is ruled out; otherwise typed text would
// match it.
bool Input::GetKeyDown(KeyCode key) {
    for (const TextInputEvent& e : S().textEvents)
        if (e.key == key && key != KeyCode::None) return true;
    return false;
}

const std::string& Input::inputString() { return S().text; }
const std::vector<TextInputEvent>& Input::TextEvents() { return S().textEvents; }

void Input::FeedPointerDown(float x, float y) { S().queue.push_back({Event::Kind::Down, {x, y}, {}, KeyCode::None}); }
void Input::FeedPointerMove(float x, float y) { S().queue.push_back({Event::Kind::Move, {x, y}, {}, KeyCode::None}); }
void Input::FeedPointerUp(float x, float y) { S().queue.push_back({Event::Kind::Up, {x, y}, {}, KeyCode::None}); }
void Input::FeedText(std::string_view utf8) {
    // The text is copied, so the caller's buffer need not outlive the call.
    S().queue.push_back({Event::Kind::Text, {}, std::string(utf8), KeyCode::None});
}
void Input::FeedKey(KeyCode key) { S().queue.push_back({Event::Kind::Key, {}, {}, key}); }

} // namespace Engine
