// A component's required references: one assertion naming every unwired one, and a disabled component after it.
#include "engine/core/RequiredFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Engine;

// A component with one field of each kind the check accepts, plus counters that show how far it
// got in the frame loop.
class Wired final : public Component {
public:
    GameObject* target = nullptr;
    Handle<GameObject> handle;
    Prefab prefab;
    std::vector<GameObject*> list;
    GameObject* optionalTarget = nullptr; // not checked
    int starts = 0;
    int updates = 0;
    bool ready = false;

    void Start() override {
        ++starts;
        // The result is true only if every listed field is set. On failure the component is
        // disabled here, inside Start, early enough to stop the Update of the same frame. The
        // assertion names fields by the argument text, in this order.
        ready = ENGINE_REQUIRE_FIELDS(target, handle, prefab, list);
    }
    void Update() override { ++updates; }
};

class RequiredFieldsTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        TestSupport::EngineFixture::SetUp();
        // Collects assertions so tests can count and read them. The handler captures the fixture,
        // which is why TearDown removes it first.
        SetAssertHandler([this](std::string_view m, std::string_view, int) { messages.emplace_back(m); });
    }
    void TearDown() override {
        SetAssertHandler(nullptr);
        TestSupport::EngineFixture::TearDown();
    }
    // A component under "Root/Holder" with every field wired.
    Wired* Make() {
        GameObject* root = GameObject::Create("Root");
        GameObject* holder = GameObject::Create("Holder", root);
        // Must come before AddComponent: on an inactive object Start waits, which leaves the test
        // time to unwire fields before it activates the holder.
        holder->SetActive(false);
        auto* w = holder->AddComponent<Wired>();
        w->target = root;
        w->handle = root;
        w->prefab = [](GameObject* parent) { return GameObject::Create("Copy", parent); };
        w->list = {root, holder};
        return w;
    }
    std::vector<std::string> messages;
};

TEST_F(RequiredFieldsTest, EveryMissingFieldIsNamedInOneAssertion) {
    struct Case {
        const char* what;
        // Breaks one freshly made component before it starts; a plain function pointer is enough
        // because the lambdas capture nothing.
        void (*unwire)(Wired&);
        std::string missing;
    };
    const Case cases[] = {
        {"pointer", [](Wired& w) { w.target = nullptr; }, "target"},
        {"handle", [](Wired& w) { w.handle = nullptr; }, "handle"},
        {"prefab", [](Wired& w) { w.prefab = nullptr; }, "prefab"},
        {"list entry", [](Wired& w) { w.list[1] = nullptr; }, "list[1]"},
        {"two at once",
         [](Wired& w) {
             w.target = nullptr;
             w.prefab = nullptr;
         },
         "target, prefab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's list lives through all cases, so without this the count below would
        // include earlier ones. Components from earlier cases are already disabled and add
        // nothing.
        messages.clear();
        Wired* w = Make();
        c.unwire(*w);
        w->GetGameObject()->SetActive(true);
        // The second frame shows that neither Start nor the assertion repeats.
        Frames(2);
        ASSERT_EQ(messages.size(), 1u);
        // The object is named by its full path and a list entry by its zero-based index, so
        // list[1] is the holder's place.
        EXPECT_EQ(messages[0], "Wired on \"Root/Holder\" is missing required references: " + c.missing);
        EXPECT_FALSE(w->ready);
        EXPECT_EQ(w->starts, 1);
        EXPECT_EQ(w->updates, 0) << "a component with broken wiring is disabled";
        EXPECT_FALSE(w->GetEnabled());
    }
}

TEST_F(RequiredFieldsTest, WiredFieldsEmptyListsAndUncheckedFieldsPassSilently) {
    // optionalTarget stays null here, and since it is not passed to the check, nothing is
    // reported.
    Wired* w = Make();
    w->list.clear(); // an empty list is the component's business, not a wiring fault
    w->GetGameObject()->SetActive(true);
    Frames(2);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(w->ready);
    // Start and Update share the first frame, so two frames give two updates.
    EXPECT_EQ(w->updates, 2);
}

TEST_F(RequiredFieldsTest, DestroyedHandleTargetCountsAsMissing) {
    Wired* w = Make();
    GameObject* gone = GameObject::Create("Gone");
    // The handle is never set to null: it goes stale when its target is destroyed, and the check
    // has to treat that like an unset field.
    w->handle = gone;
    GameObject::Destroy(gone);
    Frames(1); // the destruction lands at the end of this frame, before the holder starts
    w->GetGameObject()->SetActive(true);
    Frames(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("references: handle"), std::string::npos) << messages[0];
}

} // namespace
