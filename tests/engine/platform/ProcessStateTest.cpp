// The registry of process-wide resets: the engine's own state first, then the registered resets in the order
// they came, each name once.
#include "engine/platform/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Time.h"

namespace {

std::vector<std::string> resetsRan; // by the resets this test registers

TEST(ProcessStateTest, TheEnginesStateThenEachNameOnceInTheOrderRegistered) {
    Engine::ProcessState::Register("ProcessStateTest.First", [] { resetsRan.push_back("first"); });
    Engine::ProcessState::Register("ProcessStateTest.Second", [] {
        resetsRan.push_back("second");
        EXPECT_EQ(Engine::Time::TimeScale(), 1) << "the engine's state is back before any registered reset";
    });
    Engine::ProcessState::Register("ProcessStateTest.First", [] { resetsRan.push_back("first again"); });
    Engine::Time::SetTimeScale(0);
    resetsRan.clear();
    Engine::ResetProcessState();
    EXPECT_EQ(resetsRan, (std::vector<std::string>{"first", "second"}));
    const std::vector<std::string> names = Engine::ProcessState::Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "ProcessStateTest.First"), 1);
    EXPECT_EQ(names.front(), "Engine::Time");
}

} // namespace
