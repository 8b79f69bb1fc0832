// Switching the language: Localization::Initialize retranslates every registered label (and gives each the
// font of the language). Measured over the built Game scene plus 2,000 more registered labels (a long shop
// list's worth per screen), switching Japanese → English → Chinese in turn. Also the cost of registering one
// label, which a screen pays for every row it builds.
#include <benchmark/benchmark.h>

#include <vector>

#include "content/GameScene.h"
#include "data/MstData.h"
#include "data/UserData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "play/GameController.h"
#include "presentation/FontManager.h"
#include "presentation/Language.h"
#include "presentation/Localization.h"

namespace {

using namespace Engine;

void BuildScene(int extraLabels) {
    KeyValueStore::Instance().DeleteAll();
    MstData::ResetToBuiltIn();
    UserData::ResetToStart();
    UserData::SetNewPlayerItems();
    GameController::ResetCounters();
    Content::RegisterGameScene();
    SceneManager::LoadSceneImmediate("Game");
    FontManager::Ensure();
    Runtime::Frame(1.0 / 60);
    const Localization& table = Localization::Instance();
    GameObject* parent = GameObject::Create("ExtraLabels");
    for (int i = 0; i < extraLabels; ++i) {
        auto* t = GameObject::Create("Label", parent)->AddComponent<Text>();
        Localization::SetLocalizationText(table.keys[static_cast<std::size_t>(i) % table.keys.size()], t);
    }
}

void BM_LanguageSwitch(benchmark::State& state) {
    BuildScene(static_cast<int>(state.range(0)));
    const Language::LANGUAGE order[] = {Language::LANGUAGE::English, Language::LANGUAGE::Chinese,
                                        Language::LANGUAGE::Japanese};
    int i = 0;
    for (auto _ : state) {
        Language::NowLanguage = order[i++ % 3];
        Localization::Initialize(Language::LanguageName(Language::NowLanguage));
    }
    state.counters["labels"] = static_cast<double>(Localization::Instance().keyAndUGUITextList.size());
    SceneManager::Shutdown();
}
BENCHMARK(BM_LanguageSwitch)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_RegisterLabel(benchmark::State& state) {
    BuildScene(0);
    GameObject* parent = GameObject::Create("Rows");
    std::vector<Text*> labels;
    for (int i = 0; i < 1000; ++i) labels.push_back(GameObject::Create("Row", parent)->AddComponent<Text>());
    std::size_t n = 0;
    for (auto _ : state) Localization::SetLocalizationText("common.close", labels[n++ % labels.size()]);
    SceneManager::Shutdown();
}
BENCHMARK(BM_RegisterLabel)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
