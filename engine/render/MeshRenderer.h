#pragma once
// What a scene object looks like: a mesh (a unit primitive or a custom triangle mesh) and a material. Feature
// code and content only set these fields; the desktop backend draws them (headless runs ignore them). The
// object's Transform scales the unit primitive into place.
//
// Unit primitives, centred on the object's origin:
//   Box        1 × 1 × 1
//   Sphere     diameter 1
//   Cylinder   diameter 1, height 1 along y
//   Capsule    diameter 1, height 2 along y
//   Plane      1 × 1 in x and z, facing +y
//   Quad       1 × 1 in x and y, facing -z (toward a camera looking along +z)
//   Cone       base diameter 1 at y = -0.5, apex at y = +0.5
//   Torus      ring radius 0.5 (centre of the tube), tube radius 0.1, in the xz plane
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Color.h"

namespace Engine {

enum class PrimitiveMesh { Box, Sphere, Cylinder, Capsule, Plane, Quad, Cone, Torus, Custom };

struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;       // one per vertex; empty: flat normals are computed
    std::vector<std::uint32_t> indices; // triangles, counter-clockwise seen from outside
};

struct Material {
    Color color = Color::White();
    // A procedural pattern drawn over the colour: "" (plain), "wood", "checker", "stripes", "dots", "carpet",
    // "tiles", "marble", "noise". Unknown names draw plain.
    std::string pattern;
    Color patternColor = Color(0, 0, 0, 0.15f);
    float patternScale = 1.0f; // repeats per world metre
    float smoothness = 0.3f;   // 0 matte .. 1 glossy
    bool unlit = false;        // drawn in its colour without lighting (effects, glows)
    bool transparent = false;  // alpha-blended (color.a)
};

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(PrimitiveMesh m, Material mat = {}) : mesh(m), material(std::move(mat)) {}

    PrimitiveMesh mesh = PrimitiveMesh::Box;
    std::shared_ptr<const Mesh> customMesh; // used when mesh == Custom
    Material material;
    bool castShadows = true;
    int sortingOrder = 0; // among transparent renderers: higher draws later
};

} // namespace Engine
