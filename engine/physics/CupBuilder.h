#pragma once
// Builds an open cup a ball can drop into and come to rest in: a square floor plate, a ring of wall boxes and,
// inside, a trigger box (tagged "CupIn" by default) that a ball enters on its way down and rests in. All of it
// is static unless the root is given a kinematic Rigidbody. The root sits at the cup's bottom centre; the cup
// opens towards +y.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicMaterial.h"

namespace Engine {

class BoxCollider;

struct CupShape {
    float innerRadius = 0.5f;
    float height = 0.6f; // outer height of the wall, floor included
    float wallThickness = 0.08f;
    float floorThickness = 0.08f;
    int segments = 16;          // wall boxes in the ring; at least 6
    float triggerHeight = 0.3f; // of the inner trigger, from the floor's top
    PhysicMaterial material{0.6f, 0.1f};
    std::string triggerTag = "CupIn";
};

struct CupParts {
    GameObject* root = nullptr;
    GameObject* floor = nullptr;
    GameObject* trigger = nullptr; // the object of the inner trigger
    BoxCollider* triggerCollider = nullptr;
};

class CupBuilder {
public:
    // Creates the cup under parent (or at the active scene's root), named 'name'. Shapes below the limits
    // (a radius or height at or below 0, fewer than 6 segments) are clamped with an error on the log.
    static CupParts Build(const CupShape& shape, GameObject* parent = nullptr, std::string name = "Cup");
};

} // namespace Engine
