#pragma once
// A small state machine that plays named states of fixed length (the animations themselves are the
// backend's business; the game waits for them and switches between them).
//
// An AnimatorController is shared data: layers of states (name, length in seconds, looping, speed) with a
// default state, transitions ("from state A, or from any state, to B when the conditions hold"), and the
// parameters the conditions read (triggers, bools, ints). A transition with an exit time also waits until the
// state's normalised time reaches it. Transitions are instant: the new state starts at normalised time 0.
// A trigger stays set until a transition uses it (or ResetTrigger).
//
// The Animator advances in its Update by the frame's game time (or unscaled time) × speed × the state's speed,
// then takes at most one transition per layer. Normalised time keeps growing past 1 (2.5: two and a half
// lengths), looping or not. Disabling the object forgets the state unless keepAnimatorStateOnDisable; the next
// enable starts again from the default states. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace Engine {

struct AnimatorState {
    std::string name;
    float length = 1; // seconds; 0 ends at once
    bool loop = false;
    float speed = 1;
};

enum class AnimatorConditionMode { Trigger, If, IfNot, Equals, NotEqual, Greater, Less };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::Trigger;
    std::string parameter;
    int threshold = 0; // Equals, NotEqual, Greater, Less
};

struct AnimatorTransition {
    std::string from; // empty: from any state (except the target itself)
    std::string to;
    std::vector<AnimatorCondition> conditions; // all must hold; none and no exit time never fires
    float exitTime = -1;                       // >= 0: also wait for this normalised time of the source
};

struct AnimatorLayer {
    std::string name = "Base Layer";
    std::vector<AnimatorState> states;
    std::string defaultState; // empty: the first state
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorLayer> layers;
    // Convenience for building one-layer controllers.
    AnimatorController& State(std::string name, float length, bool loop = false);
    AnimatorController& OnTrigger(std::string trigger, std::string from, std::string to);
    AnimatorController& AfterEnd(std::string from, std::string to); // exit time 1, no condition
};

struct AnimatorStateInfo {
    std::string name; // empty when there is no controller or layer
    float length = 0;
    float normalizedTime = 0;
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator final : public Component {
public:
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepAnimatorStateOnDisable = false;

    // Replacing the controller starts its default states at once; parameters are kept by name.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& GetController() const { return controller_; }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    // Switches at once to the named state of the layer (-1: the first layer that has it), at the given
    // normalised time. An unknown state is an error on the log and changes nothing.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);

    int GetLayerCount() const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The layer's current state is not looping and has reached its end; also true without a controller or
    // such a layer, so that nobody waits for an animation that cannot run.
    bool IsFinished(int layer) const;
    // co_await animator->WaitForEnd(0): resumes once the layer's current state has finished, or at once when
    // the animator is gone.
    WaitUntil WaitForEnd(int layer);

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    // Advances by 'seconds' of animator time (before speed); Update calls it with the frame's time.
    void Step(float seconds);

private:
    struct LayerState {
        int state = -1; // index into the layer's states
        float time = 0; // seconds into the state
    };
    struct Parameter {
        std::string name;
        int value = 0; // triggers and bools: 0 or 1
    };
    void StartDefaults();
    Parameter& Param(std::string_view name);
    const Parameter* FindParam(std::string_view name) const;
    bool Holds(const AnimatorTransition& t, const AnimatorLayer& layer, const LayerState& s) const;
    int FindState(const AnimatorLayer& layer, std::string_view name) const;
    float NormalizedTime(const AnimatorLayer& layer, const LayerState& s) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<LayerState> layers_;
    std::vector<Parameter> parameters_;
};

} // namespace Engine
