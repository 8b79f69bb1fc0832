/*
 * Turns a cup description into box-collider objects under one new root. Limits are applied to a
 * copy first, because the sizes and the division by the segment count depend on them. The result
 * points to the root, floor and trigger; the walls are reachable only as children of the root.
 */
#include "engine/physics/CupBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"

namespace Engine {

CupParts CupBuilder::Build(const CupShape& requested, GameObject* parent, std::string name) {
    CupShape s = requested;
    if (!(s.innerRadius > 0) || !(s.height > 0) || !(s.wallThickness > 0) || !(s.floorThickness > 0) ||
        s.segments < 6 || !(s.triggerHeight > 0)) {
        Log::Error("CupBuilder: shape out of range for " + name + "; clamped");
        // One bad value applies the minimum to all six: radius 0.02 with 4 segments becomes 0.05
        // with 6, while radius 0.02 with 6 segments passes unchanged.
        s.innerRadius = std::max(s.innerRadius, 0.05f);
        s.height = std::max(s.height, 0.05f);
        s.wallThickness = std::max(s.wallThickness, 0.01f);
        s.floorThickness = std::max(s.floorThickness, 0.01f);
        s.segments = std::max(s.segments, 6);
        s.triggerHeight = std::max(s.triggerHeight, 0.01f);
    }

    CupParts parts;
    parts.root = GameObject::Create(std::move(name), parent);

    const float outer = s.innerRadius + s.wallThickness;
    parts.floor = GameObject::Create("Floor", parts.root);
    // Boxes are centred on their object, so half the thickness puts the underside at y = 0.
    parts.floor->GetTransform().SetLocalPosition({0, s.floorThickness * 0.5f, 0});
    auto* floor = parts.floor->AddComponent<BoxCollider>();
    floor->SetSize({2 * outer, s.floorThickness, 2 * outer});
    floor->SetMaterial(s.material);

    // Each wall box spans the outer chord of its sector, so neighbours overlap at the outside and leave no gap.
    const float step = 360.0f / static_cast<float>(s.segments);
    // With the defaults, outer is 0.58 and 16 segments give 2 * 0.58 * tan(11.25 degrees), about
    // 0.23.
    const float width = 2 * outer * std::tan(Mathf::PI / static_cast<float>(s.segments));
    const float mid = s.innerRadius + s.wallThickness * 0.5f;
    for (int i = 0; i < s.segments; ++i) {
        const float deg = step * static_cast<float>(i);
        const float rad = deg * Mathf::Deg2Rad;
        GameObject* wall = GameObject::Create("Wall" + std::to_string(i), parts.root);
        // Wall 0 sits on +z. Sine for x and cosine for z match the yaw set below, which keeps each
        // box's thin z side pointing outwards.
        wall->GetTransform().SetLocalPosition({std::sin(rad) * mid, s.height * 0.5f, std::cos(rad) * mid});
        wall->GetTransform().SetLocalEulerAngles({0, deg, 0});
        auto* box = wall->AddComponent<BoxCollider>();
        box->SetSize({width, s.height, s.wallThickness});
        box->SetMaterial(s.material);
    }

    // A square inside the ring: its corners stay within the inner radius.
    const float side = 1.2f * s.innerRadius;
    parts.trigger = GameObject::Create("CupInTrigger", parts.root);
    parts.trigger->SetTag(s.triggerTag);
    // Rests on the floor's top: by default it spans y = 0.08 to 0.38.
    parts.trigger->GetTransform().SetLocalPosition({0, s.floorThickness + s.triggerHeight * 0.5f, 0});
    parts.triggerCollider = parts.trigger->AddComponent<BoxCollider>();
    // For radius 0.5 the side is 0.6, which puts the corners about 0.42 from the axis.
    parts.triggerCollider->SetSize({side, s.triggerHeight, side});
    parts.triggerCollider->SetIsTrigger(true);
    return parts;
}

} // namespace Engine
