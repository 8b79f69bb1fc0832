/*
 * Runs both effects through one pair of helpers, Start and Age, each working on a Pool view of the
 * member lists. Start shows an idle copy or makes a new one, and Age, called from EffectUpdate,
 * advances the elapsed time, passes it as progress to WorldEffectAnimation and deactivates
 * finished copies. Deactivation is what returns a copy to the pool. The two prefab functions build
 * the parts that SetProgress then places, scales and fades.
 */
#include "play/WorldEffectManager.h"

#include <cmath>

#include "engine/base/Time.h"
#include "engine/render/MeshRenderer.h"

void WorldEffectAnimation::SetProgress(float t) {
    progress_ = Engine::Mathf::Clamp01(t);
    // Quadratic ease-out: at half time eased is already 0.75, so a bounce spark going from 0.01 to
    // 0.14 is at 0.1075, while its alpha is at half.
    const float eased = 1 - (1 - progress_) * (1 - progress_);
    const float distance = Engine::Mathf::Lerp(startDistance, endDistance, eased);
    const float scale = Engine::Mathf::Lerp(startScale, endScale, eased);
    for (const Part& part : parts) {
        Engine::MeshRenderer* r = part.renderer.Get();
        if (!r) continue;
        Engine::Transform& tr = r->GetTransform();
        tr.SetLocalPosition(part.direction * distance);
        tr.SetLocalScale(part.baseScale * scale);
        r->material.color.a = part.baseAlpha * (1 - progress_);
    }
}

// Pool is passed by value but holds references, so the changes here reach the manager's own lists.
// List, times and looks share one index and must grow together.
void WorldEffectManager::Start(Pool pool, Engine::Vector3 position, const Engine::Prefab& prefab,
                               Engine::GameObject* parent, Engine::Vector3 scale) {
    for (std::size_t i = 0; i < pool.list.size(); ++i) {
        Engine::GameObject* e = pool.list[i].Get();
        if (!e || e->GetActiveSelf()) continue;
        pool.times[i] = 0;
        e->GetTransform().SetPosition(position);
        // The pose is reset before activation, otherwise the copy would show the end pose of its
        // last run.
        if (WorldEffectAnimation* look = pool.looks[i].Get()) look->SetProgress(0);
        e->SetActive(true);
        return;
    }
    if (!prefab) return;
    Engine::GameObject* copy = Engine::Instantiate(prefab, parent);
    if (!copy) return;
    copy->GetTransform().SetLocalScale(scale);
    copy->GetTransform().SetPosition(position);
    WorldEffectAnimation* look = copy->GetComponent<WorldEffectAnimation>();
    if (look) look->SetProgress(0);
    copy->SetActive(true);
    pool.list.emplace_back(copy);
    pool.times.push_back(0);
    // Stored even when null, so that the index still matches the other two lists; both users check
    // the handle.
    pool.looks.emplace_back(look);
}

void WorldEffectManager::Age(Pool pool, float dt) {
    for (std::size_t i = 0; i < pool.list.size(); ++i) {
        Engine::GameObject* e = pool.list[i].Get();
        if (!e || !e->GetActiveSelf()) continue;
        pool.times[i] += dt;
        // A display time of 0 or less jumps to the end pose and avoids the division; the check
        // below then ends the effect in the same pass.
        if (WorldEffectAnimation* look = pool.looks[i].Get())
            look->SetProgress(pool.displayTime > 0 ? pool.times[i] / pool.displayTime : 1);
        if (pool.times[i] >= pool.displayTime) e->SetActive(false);
    }
}

void WorldEffectManager::BallEffectStart(Engine::Vector3 hitPosition) {
    Start({boundEfList, boundEfTimeList, boundEfLooks_, boundEfTime}, hitPosition, boundEfOriginal, GetGameObject(),
          Engine::Vector3::One());
}

void WorldEffectManager::CupInEffectStart(Engine::Vector3 cupPosition, Engine::Vector3 localSize) {
    Start({cupEffectList, cupInEfTimeList, cupInEfLooks_, cupInEfTime}, cupPosition, cupEffectOriginal, GetGameObject(),
          localSize);
}

// Must be called every frame: without it started effects stay active, no entry becomes free and
// each start adds a copy.
void WorldEffectManager::EffectUpdate() {
    const float dt = Engine::Time::DeltaTime();
    Age({boundEfList, boundEfTimeList, boundEfLooks_, boundEfTime}, dt);
    Age({cupEffectList, cupInEfTimeList, cupInEfLooks_, cupInEfTime}, dt);
}

namespace {

Engine::Material EffectMaterial(Engine::Color color) {
    Engine::Material m;
    m.color = color;
    m.unlit = true;
    // Needed for the fade, which works through the alpha that SetProgress writes.
    m.transparent = true;
    return m;
}

WorldEffectAnimation::Part AddPart(Engine::GameObject* root, const char* name, Engine::PrimitiveMesh mesh,
                                   Engine::Color color, Engine::Vector3 direction, Engine::Vector3 baseScale) {
    Engine::GameObject* o = Engine::GameObject::Create(name, root);
    auto* r = o->AddComponent<Engine::MeshRenderer>(mesh, EffectMaterial(color));
    r->castShadows = false;
    r->sortingOrder = 10;
    // The starting alpha is kept in the part because SetProgress overwrites the material's; fading
    // from the current value would compound frame by frame.
    return {r, direction, baseScale, color.a};
}

} // namespace

// The returned function captures the colour by value, so it can be kept and called long after this
// call. Position and scale of the parts are left to SetProgress, which Start calls before showing
// the copy.
Engine::Prefab WorldEffectManager::BoundEffectPrefab(Engine::Color color) {
    return [color](Engine::GameObject* parent) {
        Engine::GameObject* root = Engine::GameObject::Create("BoundEffect", parent);
        auto* look = root->AddComponent<WorldEffectAnimation>();
        // Eight sparks: six around the contact and two off its plane, so the burst reads from any side.
        constexpr int Ring = 6;
        for (int k = 0; k < Ring; ++k) {
            // Steps of 60 degrees: k = 1 points to about (0.5, 0.35, 0.87). The fixed height tilts
            // the ring of sparks upwards.
            const float a = static_cast<float>(k) * 2 * Engine::Mathf::PI / Ring;
            look->parts.push_back(AddPart(root, "Spark", Engine::PrimitiveMesh::Sphere, color,
                                          {std::cos(a), 0.35f, std::sin(a)}, Engine::Vector3::One() * 0.03f));
        }
        look->parts.push_back(
            AddPart(root, "Spark", Engine::PrimitiveMesh::Sphere, color, {0, 1, 0}, Engine::Vector3::One() * 0.03f));
        look->parts.push_back(AddPart(root, "Spark", Engine::PrimitiveMesh::Sphere, color, {0, -0.6f, 0},
                                      Engine::Vector3::One() * 0.025f));
        look->startDistance = 0.01f;
        look->endDistance = 0.14f;
        look->startScale = 1.2f;
        look->endScale = 0.5f;
        return root;
    };
}

Engine::Prefab WorldEffectManager::CupInEffectPrefab(Engine::Color color) {
    return [color](Engine::GameObject* parent) {
        Engine::GameObject* root = Engine::GameObject::Create("CupInEffect", parent);
        auto* look = root->AddComponent<WorldEffectAnimation>();
        // Two rings, the inner one thinner in colour, rising together from the rim.
        look->parts.push_back(
            AddPart(root, "Ring", Engine::PrimitiveMesh::Torus, color, {0, 1, 0}, Engine::Vector3::One()));
        Engine::Color inner = color;
        inner.a *= 0.55f;
        // The shorter direction keeps the inner ring lower: it rises from 0.175 to 0.385 while the
        // outer one goes from 0.25 to 0.55, so the gap widens.
        look->parts.push_back(AddPart(root, "InnerRing", Engine::PrimitiveMesh::Torus, inner, {0, 0.7f, 0},
                                      Engine::Vector3::One() * 0.7f));
        look->startDistance = 0.25f;
        look->endDistance = 0.55f;
        look->startScale = 0.4f;
        look->endScale = 1.0f;
        return root;
    };
}
