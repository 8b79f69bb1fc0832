#pragma once
// Turns a RoomLayout into scene objects: the closed shell (floor, four walls, ceiling: solid, untagged, so a
// ball touching them counts a bounce), the furniture with colliders, the cup with its "CupIn" trigger and an
// untagged-to-"Gimmick" inhale volume, jump plates and wind volumes, and the contact sound of every solid part
// (a sofa sounds like a sofa). The play logic is attached by the scene builder (GameScene.cpp).
#include <vector>

#include "content/GameSceneLayout.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace Content {

struct OwnedProp {
    int objeId = 0;
    Engine::GameObject* object = nullptr; // the prop's root; hidden until its owner shows it
};

struct BuiltRoom {
    Engine::GameObject* root = nullptr;
    Engine::GameObject* cup = nullptr;        // cup root (bottom centre)
    Engine::GameObject* cupTrigger = nullptr; // the "CupIn" trigger object: the cup's collider object
    Engine::GameObject* inhaleArea = nullptr; // trigger volume around the cup, tagged "Gimmick"
    std::vector<OwnedProp> stageObjes;        // layout order
    std::vector<OwnedProp> decorations;
    std::vector<Engine::GameObject*> jumpPlates;
    std::vector<Engine::GameObject*> windAreas; // trigger volumes, tagged "Gimmick"
    std::vector<ThrowPose> worldPoses;          // the throw poses in world space
    Engine::Vector3 interiorMin, interiorMax;   // world-space box inside the shell
};

// Builds the room of layout.cupId at RoomOrigin(cupId) under 'parent'. Owned props start inactive.
BuiltRoom BuildRoom(const RoomLayout& layout, Engine::GameObject* parent);

// The world pose of the launch point for a camera pose (the point rides on the camera).
Engine::Vector3 LaunchPointFor(const ThrowPose& worldPose);

} // namespace Content
