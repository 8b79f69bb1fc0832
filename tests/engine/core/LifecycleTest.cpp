/*
 * Drives the engine through real frames and checks the order of component hooks, deferred
 * destruction, handles, lookup by name and path, scene loading and time. Make() attaches a
 * Recorder that writes entries such as "A.Awake" into the fixture's journal, and Frames(n)
 * advances the engine, so a test can compare the journal with the exact sequence it expects. Where
 * only the later hooks matter, the journal is cleared after the setup. Two tests replace the
 * global assert handler and reset it with nullptr before they end.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;
using TestSupport::Recorder;

namespace {

class LifecycleTest : public TestSupport::EngineFixture {
protected:
    // Every Recorder made here gets a pointer to this one vector, so it shows the order of hooks
    // across objects as well as within one.
    std::vector<std::string> journal;
    // Under an active parent, or none, Awake and OnEnable run inside this call, so the journal
    // already has two entries when it returns. Under an inactive parent it has none.
    Recorder* Make(const char* name, GameObject* parent = nullptr) {
        return GameObject::Create(name, parent)->AddComponent<Recorder>(&journal);
    }
};

using Journal = std::vector<std::string>;

TEST_F(LifecycleTest, AwakeAndOnEnableAtAddStartBeforeFirstUpdate) {
    Make("A");
    EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable"}));
    Frames(2);
    EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.Update"}));
}

TEST_F(LifecycleTest, ChildUnderInactiveParentWaitsForTheParent) {
    GameObject* parent = GameObject::Create("P");
    // Switched off before the child exists, so the child's Awake is held back too, not just its
    // OnEnable.
    parent->SetActive(false);
    Make("C", parent);
    Frames(1);
    EXPECT_TRUE(journal.empty()) << "no hook while the parent is inactive";
    // The held-back Awake and OnEnable run inside this call. Start still waits for the next frame,
    // which puts it at index 2.
    parent->SetActive(true);
    EXPECT_EQ(journal, (Journal{"C.Awake", "C.OnEnable"}));
    Frames(1);
    EXPECT_EQ(journal.back(), "C.Update");
    EXPECT_EQ(journal[2], "C.Start");
}

TEST_F(LifecycleTest, ActivatingAChildOfAnInactiveParentGivesNoOnEnable) {
    GameObject* parent = GameObject::Create("P");
    Recorder* c = Make("C", parent);
    parent->SetActive(false);
    journal.clear();
    // Off and on again changes only the child's own flag. It ends as true, so the parent's
    // activation below is enough to bring OnEnable.
    c->GetGameObject()->SetActive(false);
    c->GetGameObject()->SetActive(true);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(c->GetGameObject()->GetActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(journal, (Journal{"C.OnEnable"}));
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisablesAndBackEnables) {
    GameObject* inactive = GameObject::Create("Off");
    inactive->SetActive(false);
    Recorder* c = Make("C");
    Frames(1);
    journal.clear();
    // The child's own flag is not touched: moving it under an inactive parent changes its state in
    // the hierarchy, and OnDisable runs before SetParent returns.
    c->GetGameObject()->SetParent(inactive);
    EXPECT_EQ(journal, (Journal{"C.OnDisable"}));
    c->GetGameObject()->SetParent(nullptr);
    EXPECT_EQ(journal, (Journal{"C.OnDisable", "C.OnEnable"}));
    Frames(1);
    EXPECT_EQ(journal.back(), "C.Update");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "C.Start"), 0) << "Start ran once already";
}

TEST_F(LifecycleTest, StartRunsOnceAlsoForObjectsCreatedDuringAFrame) {
    struct Spawner : Component {
        std::vector<std::string>* journal;
        explicit Spawner(std::vector<std::string>* j) : journal(j) {}
        void Update() override {
            // True in one frame, so a single Late is made, in the middle of an Update pass. Of the
            // four frames only two give it an Update, after its one Start.
            if (Time::FrameCount() == 1) GameObject::Create("Late")->AddComponent<Recorder>(journal);
        }
    };
    GameObject::Create("S")->AddComponent<Spawner>(&journal);
    Frames(4);
    EXPECT_EQ(journal, (Journal{"Late.Awake", "Late.OnEnable", "Late.Start", "Late.Update", "Late.Update"}));
}

TEST_F(LifecycleTest, StartWaitsUntilEnabled) {
    Recorder* r = Make("A");
    // Disabled while Start is still due. The two frames that follow must not run it, and it comes
    // once, before the first Update, after the component is enabled again.
    r->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable", "A.OnDisable"}));
    r->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Start", "A.Update"}));
}

TEST_F(LifecycleTest, PrefabGetsAwakeAfterTheWholeTreeIsBuilt) {
    struct Reader : Component {
        // Stays -1 if Awake never ran, would be 0 if Awake ran as soon as the component was added,
        // and is 2 when it ran after the whole tree was built.
        int childrenSeen = -1;
        void Awake() override { childrenSeen = static_cast<int>(GetGameObject()->GetChildren().size()); }
    };
    GameObject* parent = GameObject::Create("Parent");
    Prefab prefab = [](GameObject* p) {
        GameObject* root = GameObject::Create("Root", p);
        // Added before the children on purpose: outside Instantiate, Awake would run right here
        // and count none.
        root->AddComponent<Reader>();
        GameObject::Create("Child1", root);
        GameObject::Create("Child2", root);
        return root;
    };
    GameObject* a = Instantiate(prefab, parent);
    EXPECT_EQ(a->GetComponent<Reader>()->childrenSeen, 2);
    EXPECT_EQ(a->GetParent(), parent);
    EXPECT_TRUE(a->GetActiveInHierarchy());
    GameObject* b = Instantiate(prefab, parent);
    EXPECT_NE(a, b);
    // Two roots, one for each Instantiate; the children below them are not counted.
    EXPECT_EQ(parent->GetChildren().size(), 2u);
}

TEST_F(LifecycleTest, DestroyIsDeferredAndHandlesGoStale) {
    Recorder* r = Make("A");
    GameObject* child = GameObject::Create("Child", r->GetGameObject());
    child->AddComponent<Recorder>(&journal);
    Handle<GameObject> h(r->GetGameObject());
    Handle<GameObject> hc(child);
    Frames(1);
    journal.clear();
    // Only the parent is destroyed, and the child goes with it. Both still get their Update in
    // this frame, then both are disabled before either gets OnDestroy, the parent first each time.
    GameObject::Destroy(r->GetGameObject());
    EXPECT_TRUE(h) << "still there until the end of the frame";
    Frames(1);
    EXPECT_FALSE(h);
    EXPECT_FALSE(hc);
    EXPECT_EQ(journal, (Journal{"A.Update", "Child.Update", "A.OnDisable", "Child.OnDisable", "A.OnDestroy",
                                "Child.OnDestroy"}));
}

// A destroyed object's slot is given to the next object made: the old handle must answer null, never the
// newcomer (the generation check), while the newcomer's own handle resolves.
TEST_F(LifecycleTest, AHandleToAFreedSlotStaysNullWhenANewObjectTakesTheSlot) {
    GameObject* old = GameObject::Create("Old");
    const Handle<GameObject> stale(old);
    GameObject::Destroy(old);
    Frames(1);
    ASSERT_FALSE(stale);
    GameObject* fresh = nullptr;
    // Slots may be handed out in any order: make objects until one takes the freed index.
    std::vector<GameObject*> made;
    // The objects made stay alive, so each try has to take another slot. The limit of 64 ends the
    // loop if the freed index never comes back.
    for (int i = 0; i < 64 && !fresh; ++i) {
        GameObject* o = GameObject::Create("New" + std::to_string(i));
        made.push_back(o);
        if (o->GetInstanceId().index == stale.Id().index) fresh = o;
    }
    ASSERT_NE(fresh, nullptr) << "the freed slot was never reused";
    // The index is the same by now, so the ids can differ only in the generation.
    EXPECT_NE(fresh->GetInstanceId(), stale.Id());
    EXPECT_EQ(stale.Get(), nullptr);
    EXPECT_FALSE(stale.IsAlive());
    EXPECT_EQ(Handle<GameObject>(fresh).Get(), fresh);
}

// -> and * on a handle whose object is gone (or that never had one) stop at the engine's assert path instead of
// handing on a null pointer; the bool test and Get() stay the quiet questions.
TEST_F(LifecycleTest, DereferencingADeadOrNullHandleIsAnAssertion) {
    // Throwing leaves the dereference before a null pointer can be used. A type of its own keeps
    // EXPECT_THROW from accepting some other runtime_error.
    struct Asserted : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    SetAssertHandler([](std::string_view m, std::string_view, int) { throw Asserted(std::string(m)); });
    GameObject* object = GameObject::Create("Target");
    const Handle<GameObject> live(object);
    EXPECT_EQ(live->GetName(), "Target");
    EXPECT_EQ(&*live, object);
    const Handle<GameObject> null;
    // The handle named live is not changed by this; it is its answers that change once the frame
    // has ended.
    GameObject::Destroy(object);
    Frames(1);
    std::string message;
    try {
        (void)live->GetName();
    } catch (const Asserted& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("destroyed"), std::string::npos) << message;
    EXPECT_THROW((void)*live, Asserted);
    EXPECT_THROW((void)null->GetName(), Asserted);
    EXPECT_FALSE(live);
    EXPECT_EQ(live.Get(), nullptr) << "Get() answers null without asserting";
    SetAssertHandler(nullptr);
}

TEST_F(LifecycleTest, DestroyingOthersDuringUpdateIsSafe) {
    struct Killer : Component {
        // Handles, not pointers, so that a victim already gone tests false instead of dangling.
        std::vector<Handle<GameObject>> victims;
        void Update() override {
            for (auto& v : victims)
                if (v) GameObject::Destroy(v.Get());
            // The component destroys its own object while its Update is still running, which works
            // because destruction waits for the end of the frame.
            GameObject::Destroy(GetGameObject());
        }
    };
    auto* killer = GameObject::Create("K")->AddComponent<Killer>();
    for (int i = 0; i < 5; ++i) killer->victims.emplace_back(Make(("V" + std::to_string(i)).c_str())->GetGameObject());
    Frames(3);
    // The killer and its five victims are all gone.
    EXPECT_EQ(SceneManager::GetActiveScene()->ObjectCount(), 0u);
}

TEST_F(LifecycleTest, ReparentUnderOwnDescendantIsAnAssertion) {
    std::string message;
    SetAssertHandler([&](std::string_view m, std::string_view, int) { message = m; });
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a);
    b->SetParent(nullptr);
    b->SetParent(a);
    // b is a's child again, so this would close a loop. The handler returns instead of throwing,
    // so SetParent itself has to refuse and leave a without a parent.
    a->SetParent(b);
    SetAssertHandler(nullptr);
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(a->GetParent(), nullptr);
}

TEST_F(LifecycleTest, FindByNameAndPathAndTag) {
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* footer = GameObject::Create("Footer", canvas);
    GameObject* shop = GameObject::Create("ShopButton", footer);
    shop->SetTag("Button");
    EXPECT_EQ(GameObject::Find("ShopButton"), shop);
    EXPECT_EQ(GameObject::Find("Canvas/Footer/ShopButton"), shop);
    EXPECT_EQ(GameObject::FindWithTag("Button"), shop);
    // This path starts below canvas, while the one given to Find starts at a root object.
    EXPECT_EQ(canvas->FindChild("Footer/ShopButton"), shop);
    // Only the middle object is switched off. The button's own flag stays on, so the null below
    // shows that the state of its parents counts.
    footer->SetActive(false);
    EXPECT_EQ(GameObject::Find("Canvas/Footer/ShopButton"), nullptr) << "inactive objects are not found";
    EXPECT_EQ(GameObject::FindIncludingInactive("Canvas/Footer/ShopButton"), shop);
    EXPECT_EQ(shop->GetPath(), "Canvas/Footer/ShopButton");
}

TEST_F(LifecycleTest, SceneLoadReplacesTheSceneAndKeepsPersistentObjects) {
    SceneManager::RegisterScene("Next", [this](Scene&) { Make("Built"); });
    int loadedNotifications = 0;
    const int listener = SceneManager::AddSceneLoadedListener([&](Scene& s) {
        EXPECT_EQ(s.GetName(), "Next");
        ++loadedNotifications;
    });
    Recorder* keep = Make("Keep");
    GameObject::DontDestroyOnLoad(keep->GetGameObject());
    Make("Gone");
    Frames(1);
    journal.clear();
    SceneManager::LoadScene("Next");
    EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "Test") << "the load waits for the end of the frame";
    Frames(1);
    // The listener refers to a local variable, so it must not stay registered after the test.
    SceneManager::RemoveSceneLoadedListener(listener);
    EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "Next");
    EXPECT_EQ(loadedNotifications, 1);
    EXPECT_NE(GameObject::Find("Keep"), nullptr);
    EXPECT_EQ(GameObject::Find("Gone"), nullptr);
    EXPECT_NE(GameObject::Find("Built"), nullptr);
    // Other hooks are in the journal as well, so these two look for single entries instead of
    // comparing the whole.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "Gone.OnDestroy"), journal.end());
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "Keep.OnDestroy"), journal.end());
}

TEST_F(LifecycleTest, UnknownSceneIsAnErrorAndChangesNothing) {
    LogCapture log;
    SceneManager::LoadScene("Nowhere");
    // Gives a load that was queued by mistake the frame end at which it would take effect.
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "Test");
    EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST_F(LifecycleTest, PauseResumeQuitReachAwakeComponents) {
    Make("A");
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    // Its parent is inactive, so it never had Awake, and none of the three calls below may reach
    // it.
    Make("Never", off);
    journal.clear();
    Runtime::Pause(true);
    Runtime::Pause(false);
    Runtime::Quit();
    EXPECT_EQ(journal, (Journal{"A.Pause", "A.Resume", "A.Quit"}));
}

TEST_F(LifecycleTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    LogCapture log;
    GameObject::Create("T")->AddComponent<Thrower>();
    Recorder* r = Make("After");
    Frames(2);
    // Both frames reached this component although the other one threw in each of them.
    EXPECT_EQ(r->updates, 2);
    EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(LifecycleTest, TimeScaleAffectsGameTimeOnly) {
    Time::SetTimeScale(0.5f);
    Frames(60);
    // The 60 frames add up to one unscaled second, so each is 1/60 s, and half speed makes 60 ×
    // 1/60 × 0.5 = 0.5 s of game time.
    EXPECT_NEAR(Time::GetTime(), 0.5, 1e-6);
    EXPECT_NEAR(Time::UnscaledTime(), 1.0, 1e-6);
    EXPECT_EQ(Time::FrameCount(), 60u);
}

} // namespace
