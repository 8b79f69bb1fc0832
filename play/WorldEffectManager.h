#pragma once
// Pools and times the two world effects: the bounce effect where a flying ball touches something and the
// cup-in effect at a cup. Pools only grow; an inactive entry is reused before a new copy is made. Templates are
// prefabs (scene content); without a template no effect is shown. An effect whose root carries a
// WorldEffectAnimation is animated over its display time (0 when it starts, 1 when it ends).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Color.h"

namespace Engine {
class MeshRenderer;
} // namespace Engine

// The look of one world effect over its display time: each part travels out from the effect's centre along
// its direction, scales between two factors and fades out. Driven only by WorldEffectManager.
class WorldEffectAnimation final : public Engine::Component {
public:
    struct Part {
        Engine::Handle<Engine::MeshRenderer> renderer; // optional; on a child of the effect's root
        Engine::Vector3 direction{};                   // local; zero keeps the part at the centre
        Engine::Vector3 baseScale = Engine::Vector3::One();
        float baseAlpha = 1;
    };
    std::vector<Part> parts;
    float startDistance = 0; // local units from the centre
    float endDistance = 0;
    float startScale = 1; // factors of each part's baseScale
    float endScale = 1;

    void SetProgress(float t); // clamped to 0..1; eases out, the fade is linear
    float Progress() const { return progress_; }

private:
    float progress_ = 0;
};

class WorldEffectManager final : public Engine::Component {
public:
    Engine::Prefab boundEfOriginal; // optional
    float boundEfTime = 0.5f;
    std::vector<Engine::Handle<Engine::GameObject>> boundEfList; // children of the manager; a destroyed one is skipped
    std::vector<float> boundEfTimeList;                          // elapsed seconds, one per entry
    Engine::Prefab cupEffectOriginal;                            // optional
    float cupInEfTime = 1;
    std::vector<Engine::Handle<Engine::GameObject>> cupEffectList;
    std::vector<float> cupInEfTimeList;

    void BallEffectStart(Engine::Vector3 hitPosition);
    void CupInEffectStart(Engine::Vector3 cupPosition, Engine::Vector3 localSize);
    void EffectUpdate(); // ages by the frame's game time and ends effects that reached their display time

    // Ready-made templates: a burst of small unlit particles that fly apart and fade (about 0.15 m across at
    // the end, for a 0.06 m ball), and a ring that rises from a cup's rim, widens and fades (0.4 to 1 of a
    // 0.5 m ring radius, times the cup's scale).
    static Engine::Prefab BoundEffectPrefab(Engine::Color color = {1.0f, 0.96f, 0.72f, 0.95f});
    static Engine::Prefab CupInEffectPrefab(Engine::Color color = {1.0f, 0.82f, 0.25f, 0.9f});

private:
    struct Pool {
        std::vector<Engine::Handle<Engine::GameObject>>& list;
        std::vector<float>& times;
        std::vector<Engine::Handle<WorldEffectAnimation>>& looks;
        float displayTime;
    };
    static void Start(Pool pool, Engine::Vector3 position, const Engine::Prefab& prefab, Engine::GameObject* parent,
                      Engine::Vector3 scale);
    static void Age(Pool pool, float dt);

    std::vector<Engine::Handle<WorldEffectAnimation>> boundEfLooks_; // parallel to boundEfList
    std::vector<Engine::Handle<WorldEffectAnimation>> cupInEfLooks_; // parallel to cupEffectList
};
