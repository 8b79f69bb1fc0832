/*
 * Builds the simple scenes the physics tests use and logs the contact events their objects
 * receive. Floor, Ball and TriggerBox create ready objects, and a ContactLog added to one of them
 * gathers its events in order of arrival. A test then runs frames and compares Kinds or Count with
 * what it expects, or sets onEvent to act from inside the event itself.
 */
#pragma once
// Scene pieces and a contact recorder shared by the physics tests.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/EngineFixture.h"

namespace PhysicsTest {

// Records every contact event as "<Kind>:<other object>", with the collision data of enters.
class ContactLog : public Engine::Component {
public:
    // Names are held as strings, so an entry stays readable after the other object is destroyed.
    // thisCollider is a plain pointer and does not keep its collider alive.
    struct Entry {
        std::string kind;
        std::string other;
        std::vector<Engine::ContactPoint> contacts;
        Engine::Vector3 relativeVelocity;
        Engine::Collider* thisCollider = nullptr;
    };
    void OnCollisionEnter(const Engine::Collision& c) override {
        // An enter may carry no contact points; thisCollider is then null.
        entries.push_back({"CollisionEnter", c.gameObject->GetName(), c.contacts, c.relativeVelocity,
                           c.contacts.empty() ? nullptr : c.contacts[0].thisCollider});
        // Runs after the entry is stored, because a handler may destroy or deactivate the objects
        // involved.
        if (onEvent) onEvent("CollisionEnter", *c.collider);
    }
    void OnTriggerEnter(Engine::Collider& other) override {
        entries.push_back({"TriggerEnter", other.GetGameObject()->GetName(), {}, {}, nullptr});
        if (onEvent) onEvent("TriggerEnter", other);
    }
    void OnTriggerExit(Engine::Collider& other) override {
        entries.push_back({"TriggerExit", other.GetGameObject()->GetName(), {}, {}, nullptr});
        if (onEvent) onEvent("TriggerExit", other);
    }
    int Count(const std::string& kind) const {
        int n = 0;
        for (const auto& e : entries) n += e.kind == kind;
        return n;
    }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (const auto& e : entries) out.push_back(e.kind + ":" + e.other);
        return out;
    }
    std::vector<Entry> entries;
    // Optional; when it is empty, events are just recorded.
    std::function<void(const std::string& kind, Engine::Collider& other)> onEvent;
};

inline Engine::GameObject* Floor(Engine::Vector3 size = {20, 1, 20}, float top = 0) {
    auto* o = Engine::GameObject::Create("Floor");
    // Placed by its top face: with the default height of 1 and top 0, the centre goes to y = -0.5.
    o->GetTransform().SetPosition({0, top - size.y / 2, 0});
    o->AddComponent<Engine::BoxCollider>()->SetSize(size);
    return o;
}

inline Engine::GameObject* Ball(const std::string& name, Engine::Vector3 at, float radius = 0.25f,
                                Engine::GameObject* parent = nullptr) {
    auto* o = Engine::GameObject::Create(name, parent);
    o->GetTransform().SetPosition(at);
    o->AddComponent<Engine::SphereCollider>()->SetRadius(radius);
    o->AddComponent<Engine::Rigidbody>();
    return o;
}

// Gets no Rigidbody, so it stays where it is put while bodies pass through it.
inline Engine::GameObject* TriggerBox(const std::string& name, Engine::Vector3 at, Engine::Vector3 size) {
    auto* o = Engine::GameObject::Create(name);
    o->GetTransform().SetPosition(at);
    auto* box = o->AddComponent<Engine::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return o;
}

} // namespace PhysicsTest
