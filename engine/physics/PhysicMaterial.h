#pragma once
// Surface response of a collider. When two colliders touch, each value is combined from both materials with the
// stronger of the two combine modes (Average < Minimum < Multiply < Maximum).

namespace Engine {

enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicMaterial {
    float friction = 0.6f;   // Coulomb coefficient, 0 = ice
    float bounciness = 0.0f; // 0 = no bounce, 1 = keeps its speed
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

} // namespace Engine
