// The interface's per-frame cost: flattening the canvas into its draw list (what the renderer and the hit test
// both start from) and the event system's whole input step with a click in progress. The scene is shaped like
// the game's: 2,000 world objects beside one canvas of 480 elements (header, footer, a shop list of 60 rows of
// image + name + price + button, and eight closed dialogs).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderList.h"

using namespace Engine;

namespace {

RectTransform* Rect(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
    auto* r = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = {0.5f, 1};
    r->pivot = {0.5f, 1};
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return r;
}

void BuildInterface() {
    for (int i = 0; i < 2000; ++i) GameObject::Create("World" + std::to_string(i));
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    Rect(canvas, "Header", {0, 0}, {1080, 200})->GetGameObject()->AddComponent<Image>();
    GameObject* footer = Rect(canvas, "Footer", {0, -1720}, {1080, 200})->GetGameObject();
    footer->AddComponent<Image>();
    for (int b = 0; b < 5; ++b) {
        GameObject* button =
            Rect(footer, "Tab" + std::to_string(b), {-432.0f + 216 * b, 0}, {200, 200})->GetGameObject();
        button->AddComponent<Image>();
        button->AddComponent<Button>()->onClick.AddListener([] {});
    }
    GameObject* view = Rect(canvas, "Shop", {0, -200}, {1080, 1520})->GetGameObject();
    view->AddComponent<Image>();
    view->AddComponent<Mask>();
    GameObject* content = Rect(view, "Content", {0, 0}, {1080, 60 * 180})->GetGameObject();
    for (int row = 0; row < 60; ++row) {
        GameObject* r = Rect(content, "Row" + std::to_string(row), {0, -180.0f * row}, {1040, 170})->GetGameObject();
        r->AddComponent<Image>();
        Rect(r, "Icon", {-400, -10}, {150, 150})->GetGameObject()->AddComponent<Image>();
        Rect(r, "Name", {0, -10}, {500, 60})->GetGameObject()->AddComponent<Text>()->text = "ボール";
        Rect(r, "Price", {0, -90}, {500, 60})->GetGameObject()->AddComponent<Text>()->text = "1.23A";
        GameObject* buy = Rect(r, "Buy", {400, -30}, {200, 110})->GetGameObject();
        buy->AddComponent<Image>();
        buy->AddComponent<Button>();
    }
    for (int d = 0; d < 8; ++d) {
        GameObject* dialog = Rect(canvas, "Dialog" + std::to_string(d), {0, -400}, {900, 1000})->GetGameObject();
        dialog->AddComponent<CanvasGroup>();
        for (int k = 0; k < 6; ++k)
            Rect(dialog, "Part", {0, -150.0f * k}, {800, 140})->GetGameObject()->AddComponent<Image>();
        dialog->SetActive(false);
    }
}

struct Setup {
    Setup() {
        SceneManager::RegisterScene("UiBench", [](Scene&) {});
        SceneManager::LoadSceneImmediate("UiBench");
        BuildInterface();
    }
    ~Setup() { SceneManager::Shutdown(); } // before the object registry's own static teardown
};

void BM_UIRenderListBuild(benchmark::State& state) {
    static Setup setup;
    std::size_t items = 0;
    for (auto _ : state) {
        auto list = UIRenderList::Build();
        items = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_UIRenderListBuild)->Unit(benchmark::kMicrosecond);

// One input step per iteration; every other one presses or releases on a footer tab, so clicks are dispatched.
void BM_EventSystemProcess(benchmark::State& state) {
    static Setup setup;
    EventSystem& es = EventSystem::current();
    bool pressed = false;
    for (auto _ : state) {
        if (pressed)
            Input::FeedPointerUp(540, 1820);
        else
            Input::FeedPointerDown(540, 1820);
        pressed = !pressed;
        Input::ProcessQueue();
        es.Process();
        benchmark::DoNotOptimize(es.IsPointerOverGameObject());
    }
}
BENCHMARK(BM_EventSystemProcess)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
