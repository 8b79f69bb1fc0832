/*
 * Registers a scene whose only moving part is a director that throws one ball a second until the
 * application quits. On start the director raises a run counter in the store and launches its
 * endless routine, which builds each ball under the director and hands it a velocity. From then on
 * the ball moves itself and destroys its own object once it has fallen far enough. The count of
 * throws stays in memory and reaches the store only on quit.
 */
#include "content/DemoScene.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/routine/Routine.h"
#include "engine/storage/KeyValueStore.h"

namespace Content {
namespace {

using namespace Engine;

// Moves a marker across the room; stands in for a thrown ball.
class DemoMover : public Component {
public:
    Vector3 velocity;
    void Update() override {
        Transform& t = GetTransform();
        t.SetLocalPosition(t.GetLocalPosition() + velocity * Time::DeltaTime());
        // At the director's fall speed of 3 units a second, a ball starting at y 0 crosses -5
        // after about 1.7 seconds, so roughly two balls exist at once.
        if (t.GetLocalPosition().y < -5.0f) GameObject::Destroy(GetGameObject());
    }
};

class DemoDirector : public Component {
public:
    void Start() override {
        KeyValueStore& store = KeyValueStore::Instance();
        const int runs = store.GetInt("DemoRuns", 0) + 1;
        store.SetInt("DemoRuns", runs);
        Log::Debug("demo: run " + std::to_string(runs) + " starts in scene " + GetGameObject()->GetScene()->GetName());
        StartCoroutine(Throwing());
    }

    void OnApplicationPause(bool paused) override { Log::Debug(paused ? "demo: paused" : "demo: resumed"); }

    void OnApplicationQuit() override {
        KeyValueStore::Instance().SetInt("DemoThrows", throws_);
        Log::Debug("demo: quit after " + std::to_string(throws_) + " throws");
    }

private:
    Routine Throwing() {
        for (;;) {
            // The wait comes first, so the first throw is a second after the start. It is also the
            // loop's only suspension point: without it the endless loop would never hand control
            // back.
            co_await WaitForSeconds{1.0f};
            ++throws_;
            GameObject* ball = Instantiate(
                [](GameObject* parent) {
                    GameObject* o = GameObject::Create("DemoBall", parent);
                    o->AddComponent<DemoMover>();
                    return o;
                },
                GetGameObject());
            auto* mover = ball->GetComponent<DemoMover>();
            mover->velocity = {Random::Range(-1.0f, 1.0f), -3.0f, 2.0f};
            Log::Debug("demo: throw " + std::to_string(throws_) + " at t=" + std::to_string(Time::GetTime()));
        }
    }
    int throws_ = 0;
};

} // namespace

void RegisterDemoScene() {
    SceneManager::RegisterScene("Demo", [](Scene&) {
        GameObject* room = GameObject::Create("Room");
        GameObject::Create("Floor", room);
        GameObject::Create("Cup", room)->GetTransform().SetLocalPosition({0, 0, 4});
        GameObject::Create("Director")->AddComponent<DemoDirector>();
    });
}

} // namespace Content
