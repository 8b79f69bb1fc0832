/*
 * Runs one state machine per layer over a shared, read-only controller: Step moves each layer's
 * clock on, looks for the first transition that holds and switches the layer to its target.
 * layers_ runs parallel to controller_->layers, index by index; it is empty after a disable that
 * forgets the state, so Step and Play rebuild it through StartDefaults and the queries check its
 * size. Parameters sit in one list shared by the layers, so a trigger used by one layer is already
 * reset for the layers after it in the same Step.
 */
#include "engine/ui/Animator.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/GameObject.h"

namespace Engine {

// Works on the first layer, creating it if needed, and returns the controller so that calls chain.
// While defaultState is empty, the state added first is the one the layer starts in.
AnimatorController& AnimatorController::State(std::string stateName, float length, bool loop) {
    if (layers.empty()) layers.emplace_back();
    layers.front().states.push_back({std::move(stateName), length, loop, 1});
    return *this;
}

// Exit time -1 means no waiting: the transition can fire in the first Step after the trigger is
// set. An empty 'from' lets it fire from other states too.
AnimatorController& AnimatorController::OnTrigger(std::string trigger, std::string from, std::string to) {
    if (layers.empty()) layers.emplace_back();
    layers.front().transitions.push_back(
        {std::move(from), std::move(to), {{AnimatorConditionMode::Trigger, std::move(trigger), 0}}, -1});
    return *this;
}

AnimatorController& AnimatorController::AfterEnd(std::string from, std::string to) {
    if (layers.empty()) layers.emplace_back();
    // Looping states are left as well, once normalised time reaches 1: a 0.5 s state is left in
    // the first Step that brings its time to 0.5 or more.
    layers.front().transitions.push_back({std::move(from), std::move(to), {}, 1});
    return *this;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // The stored indices refer to the previous controller's states, so they must be rebuilt here.
    // A null controller leaves no layers.
    StartDefaults();
}

void Animator::StartDefaults() {
    layers_.clear();
    if (!controller_) return;
    for (const AnimatorLayer& layer : controller_->layers) {
        LayerState s;
        // A layer without states, or whose default name is not found, gets -1; Step skips it until
        // Play selects a state.
        s.state = layer.defaultState.empty() ? (layer.states.empty() ? -1 : 0) : FindState(layer, layer.defaultState);
        layers_.push_back(s);
    }
}

int Animator::FindState(const AnimatorLayer& layer, std::string_view name) const {
    for (std::size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Adds a missing parameter at 0, so setters work before a controller is set. The reference points
// into parameters_ and may dangle once another name is added.
Animator::Parameter& Animator::Param(std::string_view name) {
    for (Parameter& p : parameters_)
        if (p.name == name) return p;
    parameters_.push_back({std::string(name), 0});
    return parameters_.back();
}

const Animator::Parameter* Animator::FindParam(std::string_view name) const {
    for (const Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

// Triggers, bools and integers share one int per name: after SetInteger with 2, GetBool on that
// name is true.
void Animator::SetTrigger(std::string_view name) { Param(name).value = 1; }
void Animator::ResetTrigger(std::string_view name) { Param(name).value = 0; }
void Animator::SetBool(std::string_view name, bool value) { Param(name).value = value ? 1 : 0; }
void Animator::SetInteger(std::string_view name, int value) { Param(name).value = value; }
bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = FindParam(name);
    return p && p->value != 0;
}
int Animator::GetInteger(std::string_view name) const {
    const Parameter* p = FindParam(name);
    return p ? p->value : 0;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (controller_) {
        const int n = static_cast<int>(controller_->layers.size());
        for (int i = 0; i < n; ++i) {
            if (layer >= 0 && i != layer) continue;
            const AnimatorLayer& l = controller_->layers[i];
            const int state = FindState(l, stateName);
            if (state < 0) continue;
            // The state list may still be empty here. Rebuilding it before indexing puts the other
            // layers in their default states.
            if (layers_.size() != controller_->layers.size()) StartDefaults();
            layers_[i].state = state;
            // Time is stored in seconds: 0.5 on a 2 s state gives 1 s.
            layers_[i].time = normalizedTime * l.states[state].length;
            return;
        }
    }
    Log::Error("Animator.Play: no state \"" + std::string(stateName) + "\" on " + GetGameObject()->GetName());
}

int Animator::GetLayerCount() const { return controller_ ? static_cast<int>(controller_->layers.size()) : 0; }

float Animator::NormalizedTime(const AnimatorLayer& layer, const LayerState& s) const {
    if (s.state < 0) return 0;
    const float length = layer.states[s.state].length;
    // A zero-length state counts as ended from the start, which also avoids dividing by zero.
    return length > 0 ? s.time / length : 1.0f;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!controller_ || layer < 0 || layer >= GetLayerCount() || layer >= static_cast<int>(layers_.size())) return info;
    const AnimatorLayer& l = controller_->layers[layer];
    const LayerState& s = layers_[layer];
    if (s.state < 0) return info;
    const AnimatorState& st = l.states[s.state];
    info.name = st.name;
    info.length = st.length;
    info.loop = st.loop;
    info.normalizedTime = NormalizedTime(l, s);
    return info;
}

bool Animator::IsFinished(int layer) const {
    const AnimatorStateInfo info = GetCurrentAnimatorStateInfo(layer);
    // The name is empty when the query found no current state, for example after OnDisable cleared
    // the layers.
    if (info.name.empty()) return true;
    return !info.loop && info.normalizedTime >= 1;
}

WaitUntil Animator::WaitForEnd(int layer) {
    // The predicate holds a handle, not 'this', because the animator may be destroyed during the
    // wait. It tests whichever state is current at each check, so a transition to a looping state
    // keeps the wait going.
    Handle<Animator> self(this);
    return WaitUntil{[self, layer] {
        const Animator* a = self.Get();
        return !a || a->IsFinished(layer);
    }};
}

bool Animator::Holds(const AnimatorTransition& t, const AnimatorLayer& layer, const LayerState& s) const {
    if (t.conditions.empty() && t.exitTime < 0) return false;
    if (t.exitTime >= 0 && NormalizedTime(layer, s) < t.exitTime) return false;
    for (const AnimatorCondition& c : t.conditions) {
        const Parameter* p = FindParam(c.parameter);
        // A parameter that was never set reads as 0, so IfNot holds for it.
        const int v = p ? p->value : 0;
        bool ok = false;
        switch (c.mode) {
        // Both modes test for non-zero; they differ in Step, which resets the parameter for
        // Trigger only.
        case AnimatorConditionMode::Trigger:
        case AnimatorConditionMode::If:
            ok = v != 0;
            break;
        case AnimatorConditionMode::IfNot:
            ok = v == 0;
            break;
        case AnimatorConditionMode::Equals:
            ok = v == c.threshold;
            break;
        case AnimatorConditionMode::NotEqual:
            ok = v != c.threshold;
            break;
        case AnimatorConditionMode::Greater:
            ok = v > c.threshold;
            break;
        case AnimatorConditionMode::Less:
            ok = v < c.threshold;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Step(float seconds) {
    if (!controller_) return;
    if (layers_.size() != controller_->layers.size()) StartDefaults();
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const AnimatorLayer& layer = controller_->layers[i];
        LayerState& s = layers_[i];
        if (s.state < 0) continue;
        s.time += seconds * speed * layer.states[s.state].speed;
        // A negative speed plays backwards and stops at the start of the state.
        if (s.time < 0) s.time = 0;
        const std::string& current = layer.states[s.state].name;
        const AnimatorTransition* fired = nullptr;
        // Transitions from any state are checked before the current state's own, each in list order.
        for (int pass = 0; pass < 2 && !fired; ++pass)
            for (const AnimatorTransition& t : layer.transitions) {
                const bool any = t.from.empty();
                if ((pass == 0) != any) continue;
                // An any-state transition to the current state is skipped; otherwise it would
                // restart that state in every Step while its conditions hold.
                if (any ? t.to == current : t.from != current) continue;
                if (!Holds(t, layer, s)) continue;
                fired = &t;
                break;
            }
        if (!fired) continue;
        const int target = FindState(layer, fired->to);
        // This comes before the triggers are reset, so a failed transition uses none up and is
        // tried again in the next Step.
        if (target < 0) {
            Log::Error("Animator: transition to unknown state \"" + fired->to + "\" on " + GetGameObject()->GetName());
            continue;
        }
        for (const AnimatorCondition& c : fired->conditions)
            if (c.mode == AnimatorConditionMode::Trigger) Param(c.parameter).value = 0;
        s.state = target;
        // Time beyond the end is dropped: leaving a 1 s state at 1.05 s starts the next one at 0,
        // not 0.05.
        s.time = 0;
    }
}

void Animator::Update() {
    Step(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void Animator::OnEnable() {
    // Even with the keep flag, the first enable may find no layers and has to start the defaults.
    if (!keepAnimatorStateOnDisable || layers_.empty()) StartDefaults();
}

void Animator::OnDisable() {
    if (!keepAnimatorStateOnDisable) {
        layers_.clear();
        // Clearing the parameters too keeps a trigger set before the disable from firing after the
        // next enable.
        for (Parameter& p : parameters_) p.value = 0;
    }
}

} // namespace Engine
