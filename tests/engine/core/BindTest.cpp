#include "engine/core/Bind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

struct Target : Component {
    std::vector<std::string>* calls = nullptr;
    void Tap() { calls->push_back("Tap"); }
    void Pick(int index, std::string label) { calls->push_back(label + std::to_string(index)); }
    bool Toggle() { calls->push_back("Toggle"); return true; }
};

using BindTest = TestSupport::EngineFixture;

// The callback reaches the target while it lives, with the arguments given when it was made, and goes quiet
// once the target is destroyed, whether it was bound from a pointer or a handle.
TEST_F(BindTest, CallsTheLiveTargetAndNothingOnceItIsGone) {
    std::vector<std::string> calls;
    Target* target = GameObject::Create("Target")->AddComponent<Target>();
    target->calls = &calls;
    std::string label = "room";
    const std::function<void()> tap = Bind(target, &Target::Tap);
    const std::function<void()> pick = Bind(Handle<Target>(target), &Target::Pick, 3, label);
    const std::function<void()> toggle = Bind(target, &Target::Toggle);
    label = "changed";
    tap();
    pick();
    toggle();
    EXPECT_EQ(calls, (std::vector<std::string>{"Tap", "room3", "Toggle"}));

    GameObject::Destroy(target->GetGameObject());
    Frames(1);
    tap();
    pick();
    toggle();
    EXPECT_EQ(calls.size(), 3u) << "a destroyed target is never called";
}

} // namespace
