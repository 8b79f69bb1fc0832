#pragma once
// The animated frame of every dialog: put it on the dialog's root object, whose children "Frame" (the panel)
// and "Back Filter" (the dimmed backdrop) it animates. Main thread only.
//
// How a screen uses it:
//   auto* d = dialogRoot->AddComponent<DialogOpenClose>();   // root built inactive, children named as above
//   openButton->onClick.AddListener(Engine::Bind(d, &DialogOpenClose::Open));
//   closeButton->onClick.AddListener(Engine::Bind(d, &DialogOpenClose::Close));
// Open() activates the root, which plays the open animations. Close() (or Tap()) plays the close animations
// and deactivates the root 0.5 s later (1/3 s when 'fast'); a second Close or Tap while closing is ignored, so
// a double tap closes once. IsClosing() tells a screen that the dialog is on its way out.
//
// What the player sees follows the animators' current states: opening, the frame grows from OpenScale to its
// full size and fades in while the backdrop darkens; closing, the reverse, over the close time. The frame's
// and the backdrop's CanvasGroup carry the fade (added when missing); the pointer still reaches the frame
// throughout, so a quick tap on an opening dialog is not lost.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Animator;
struct AnimatorController;
class GameObject;
} // namespace Engine

class DialogOpenClose final : public Engine::Component {
public:
    static constexpr float CloseSeconds = 0.5f;
    static constexpr float FastCloseSeconds = 1.0f / 3.0f;
    static constexpr float FastSpeed = 1.5f;
    static constexpr float ZeroFrameTime = 0.015f; // counted when a frame reports no time (a paused clock)
    static constexpr float OpenScale = 0.85f;      // the frame's size, relative to its own, when the motion starts

    // Every one optional: a dialog without a frame or a backdrop shows and hides its root alone.
    Engine::Handle<Engine::GameObject> frame;        // optional: the child "Frame", found on activation
    Engine::Handle<Engine::GameObject> backFilter;   // optional: the child "Back Filter"; either may be wired instead
    Engine::Handle<Engine::Animator> frameAnim;      // optional: the frame's, made on activation
    Engine::Handle<Engine::Animator> backFilterAnim; // optional: the backdrop's, likewise
    float closeTimer = 1;
    bool closeFlg = false; // closing: the timer runs
    bool tapedFlg = false; // a close was asked for since the dialog opened
    bool fast = false;     // animations at 1.5× and the shorter close

    void Open();  // activates the dialog object
    void Close(); // ignored once closing has begun
    void Tap() { Close(); }
    bool IsClosing() const { return closeFlg; }

    // The four controllers all dialogs share, made once (their names are the animation resource paths).
    static std::shared_ptr<const Engine::AnimatorController> FrameOpenController();
    static std::shared_ptr<const Engine::AnimatorController> FilterOpenController();
    static std::shared_ptr<const Engine::AnimatorController> FrameCloseController();
    static std::shared_ptr<const Engine::AnimatorController> FilterCloseController();

    void OnEnable() override;
    void Update() override;

private:
    void ApplyMotion(); // the frame's scale and fade and the backdrop's fade for the animators' states
};
