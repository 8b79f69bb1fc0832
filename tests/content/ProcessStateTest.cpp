// The process-wide state comes back with one call: a counter, a manager's instance, a cache loaded on first use,
// a table, what the loading flow fetched, a once-per-process flag and the engine's own state, each changed as
// play changes it, are all as at process start after Content::ResetProcessState.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "boot/LoadTargets.h"
#include "boot/TransferManager.h"
#include "content/ProcessState.h"
#include "data/MstData.h"
#include "engine/base/Time.h"
#include "engine/platform/ProcessState.h"
#include "net/Url.h"
#include "play/GameController.h"
#include "play/PlayTally.h"
#include "presentation/Language.h"
#include "progression/DiamondShopManager.h"
#include "progression/StageSelectManager.h"
#include "state/Wallet.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcessState.h"

namespace {

// Checks that process-wide state can be put back between runs, in two parts. The first test
// dirties a sample of static values from play, data, boot, language and the engine, calls the
// reset once and asks whether each is as it was at the start. The second looks at the list of
// registered owners behind that reset: no name may occur twice, and the engine and lower layers
// must precede what is built on them.
class ProcessStateTest : public TestSupport::EngineFixture {};

TEST_F(ProcessStateTest, OneCallBringsBackEveryKindOfProcessWideState) {
    // Pairs a change with its own test of freshness, so the same predicate is used twice: it must
    // be false after the change and true after the reset.
    struct Case {
        const char* what;
        std::function<void()> change;  // as a game run changes it
        std::function<bool()> isFresh; // as a fresh process has it
    };
    Engine::GameObject* controllerObject = Engine::GameObject::Create("GameController");
    controllerObject->SetActive(false); // no Awake: nothing of the Game scene is wired
    // A copy, taken before any case runs, because the cases below replace the instance; the reset
    // is judged against this one.
    const Url shipped = Url::Instance();
    const std::size_t builtInCups = MstData::CupMsts.size();
    // Clearing an empty table would change nothing, so the table case needs rows to begin with.
    ASSERT_GT(builtInCups, 0u);
    // Some lambdas capture the locals above by reference, so the cases may only be run inside this
    // test.
    const Case cases[] = {
        {"a counter", [] { Wallet::Diamond = 99; }, [] { return Wallet::Diamond == 0; }},
        {"a manager's instance", [&] { GameController::instance = controllerObject->AddComponent<GameController>(); },
         [] { return GameController::instance == nullptr; }},
        {"a cache loaded on first use",
         [] {
             Url fake;
             fake.webAPI.android = fake.webAPI.debug = "http://127.0.0.1:9";
             Url::SetInstance(fake);
         },
         [&] { return Url::Instance().webAPI.android == shipped.webAPI.android; }},
        {"a table replaced by the server's", [] { MstData::CupMsts.clear(); },
         [&] { return MstData::CupMsts.size() == builtInCups; }},
        {"what the loading flow fetched",
         [] {
             // Both values belong to one case, and its predicate joins them with &&, so the case
             // is fresh again only when both are back.
             LoadTargets::ServerAppVer = "9.9.9";
             DiamondShopManager::AdDiamondIntervalTime = 1800;
         },
         [] { return LoadTargets::ServerAppVer == "1.0.0" && DiamondShopManager::AdDiamondIntervalTime == 0; }},
        {"the room and the language",
         [] {
             StageSelectManager::StageId = 3;
             Language::NowLanguage = Language::LANGUAGE::Chinese;
         },
         [] { return StageSelectManager::StageId == 1 && Language::NowLanguage == Language::LANGUAGE::Japanese; }},
        {"the play's tally", [] { PlayTally::Throw(); }, [] { return PlayTally::Throws() == 0; }},
        {"a once-per-process flag", [] { TransferManager::MovedAway = true; },
         [] { return !TransferManager::MovedAway; }},
        {"the engine's frame time", [] { Engine::Time::SetTimeScale(0.5f); },
         [] { return Engine::Time::TimeScale() == 1; }},
    };
    // Every change is made before the single reset, so that one call has to undo them all
    // together.
    for (const Case& c : cases) c.change();
    // Proves that the changes took effect; a value that never moved would pass the check after the
    // reset without showing anything.
    for (const Case& c : cases) EXPECT_FALSE(c.isFresh()) << c.what << " did not change";
    Content::ResetProcessState();
    for (const Case& c : cases) EXPECT_TRUE(c.isFresh()) << c.what << " is not back";
}

TEST_F(ProcessStateTest, EveryOwnerIsRegisteredOnceAfterTheEnginesOwn) {
    Content::RegisterProcessState(); // a second registration adds nothing
    const std::vector<std::string> names = Engine::ProcessState::Names();
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(std::count(names.begin(), names.end(), names[i]), 1) << names[i];
    // Gives a name's position in the list; a name that is not there gives names.size(), one past
    // the last index.
    const auto at = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    // Once GameController is known to be present, the checks that follow also prove MstData and
    // Engine::Log present, since a missing name would get the highest position and fail its "less
    // than".
    ASSERT_LT(at("GameController"), static_cast<long>(names.size()));
    EXPECT_LT(at("Engine::Log"), at("MstData")) << "the engine's state is reset first";
    EXPECT_LT(at("MstData"), at("GameController")) << "lower layers first";
    EXPECT_LT(at("GameController"), at("LoadTargets"));
}

} // namespace
