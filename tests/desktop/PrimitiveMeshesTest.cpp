/*
 * Checks the geometry handed to the renderer, without opening a window. Each built-in primitive is
 * built once and tested for winding, unit normals, extent and bounding sphere, while separate
 * tests cover the facing of the flat shapes and the conversion of custom meshes, including
 * malformed ones.
 */
#include "engine/backend/desktop/PrimitiveMeshes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Log.h"

using namespace Engine;

namespace {

struct Extent {
    Vector3 lo, hi;
};

// Grows a box from the first vertex, so the mesh must have at least one. Starting from zero
// instead would wrongly include the origin in a mesh that lies away from it.
Extent ExtentOf(const MeshData& m) {
    Extent e{m.vertices[0].position, m.vertices[0].position};
    for (const auto& v : m.vertices) {
        e.lo = {std::min(e.lo.x, v.position.x), std::min(e.lo.y, v.position.y), std::min(e.lo.z, v.position.z)};
        e.hi = {std::max(e.hi.x, v.position.x), std::max(e.hi.y, v.position.y), std::max(e.hi.z, v.position.z)};
    }
    return e;
}

struct PrimitiveCase {
    const char* name;
    PrimitiveMesh kind;
    Extent expected; // the documented unit size
};

class PrimitiveMeshesTest : public ::testing::TestWithParam<PrimitiveCase> {};

// The renderer culls by winding, so a face wound against its normals vanishes; and content places objects by
// the documented unit sizes, so a primitive of the wrong size puts a cup's rim in the wrong place.
TEST_P(PrimitiveMeshesTest, FacesOutwardWithTheDocumentedSize) {
    const PrimitiveCase& c = GetParam();
    const MeshData m = BuildPrimitiveMesh(c.kind);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (const auto& v : m.vertices) EXPECT_NEAR(v.normal.Magnitude(), 1.0f, 1e-4f);
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        ASSERT_LT(m.indices[t + 2], m.vertices.size());
        const auto& a = m.vertices[m.indices[t]];
        const auto& b = m.vertices[m.indices[t + 1]];
        const auto& cc = m.vertices[m.indices[t + 2]];
        // The third corner comes first in the product, which makes the face vector point to the
        // counter-clockwise side. For (0,0,0), (1,0,0), (0,1,0) it is (0,1,0) x (1,0,0) =
        // (0,0,-1).
        const Vector3 face = Vector3::Cross(cc.position - a.position, b.position - a.position);
        // Summing the corner normals lets smooth shading tilt each one a little. The strict
        // comparison also fails a triangle of zero area, whose face vector is zero.
        EXPECT_GT(Vector3::Dot(face, a.normal + b.normal + cc.normal), 0.0f) << c.name << " triangle " << t / 3;
    }
    const Extent e = ExtentOf(m);
    constexpr float tol = 0.01f;
    EXPECT_NEAR(e.lo.x, c.expected.lo.x, tol) << c.name;
    EXPECT_NEAR(e.lo.y, c.expected.lo.y, tol) << c.name;
    EXPECT_NEAR(e.lo.z, c.expected.lo.z, tol) << c.name;
    EXPECT_NEAR(e.hi.x, c.expected.hi.x, tol) << c.name;
    EXPECT_NEAR(e.hi.y, c.expected.hi.y, tol) << c.name;
    EXPECT_NEAR(e.hi.z, c.expected.hi.z, tol) << c.name;
    // The bounding sphere has to contain every vertex but need not be tight; the small slack
    // absorbs rounding.
    for (const auto& v : m.vertices)
        EXPECT_LE((v.position - m.boundsCenter).Magnitude(), m.boundsRadius + 1e-4f) << c.name;
}

// Most shapes fit a unit box. The capsule is two units tall, and the torus reaches 0.6 because a
// tube of radius 0.1 runs around a ring of radius 0.5. The lambda turns each name into the test's
// suffix, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Unit, PrimitiveMeshesTest,
    ::testing::Values(PrimitiveCase{"Box", PrimitiveMesh::Box, {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}},
                      PrimitiveCase{"Sphere", PrimitiveMesh::Sphere, {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}},
                      PrimitiveCase{"Cylinder", PrimitiveMesh::Cylinder, {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}},
                      PrimitiveCase{"Capsule", PrimitiveMesh::Capsule, {{-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}}},
                      PrimitiveCase{"Plane", PrimitiveMesh::Plane, {{-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}}},
                      PrimitiveCase{"Quad", PrimitiveMesh::Quad, {{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}},
                      PrimitiveCase{"Cone", PrimitiveMesh::Cone, {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}},
                      PrimitiveCase{"Torus", PrimitiveMesh::Torus, {{-0.6f, -0.1f, -0.6f}, {0.6f, 0.1f, 0.6f}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A flat shape turned over, with winding and normals both reversed, would still pass the
// parameterized test, so its direction is pinned here.
TEST(PrimitiveMeshesFacingTest, PlaneFacesUpAndQuadFacesTheCamera) {
    for (const auto& v : BuildPrimitiveMesh(PrimitiveMesh::Plane).vertices) EXPECT_GT(v.normal.y, 0.99f);
    for (const auto& v : BuildPrimitiveMesh(PrimitiveMesh::Quad).vertices) EXPECT_LT(v.normal.z, -0.99f);
}

TEST(CustomMeshTest, FlatNormalsFaceTheCounterClockwiseSide) {
    // Seen from -z (a camera looking along +z), (0,0) (1,0) (0,1) runs counter-clockwise: the face looks at -z.
    Mesh mesh;
    // No normals are supplied, so the ones checked below must be derived from the winding.
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.indices = {0, 1, 2};
    const MeshData m = BuildCustomMesh(mesh);
    ASSERT_EQ(m.vertices.size(), 3u);
    for (const auto& v : m.vertices) EXPECT_NEAR(v.normal.z, -1.0f, 1e-5f);
    EXPECT_TRUE(m.twoSided);
}

TEST(CustomMeshTest, BadIndicesAndNormalsAreDroppedNotRead) {
    LogCapture log;
    Mesh mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.normals = {{0, 0, -1}, {0, 0, -1}}; // one short: not trusted
    mesh.indices = {0, 1, 2, 0, 1, 7, 2};    // a triangle naming vertex 7 and a dangling index
    const MeshData m = BuildCustomMesh(mesh);
    // Of the seven indices only 0, 1, 2 survive: the bad vertex costs its whole triangle, three
    // indices, and the dangling one makes the four reported as dropped.
    EXPECT_EQ(m.indices.size(), 3u);
    for (const auto& v : m.vertices) EXPECT_NEAR(v.normal.z, -1.0f, 1e-5f);
    EXPECT_TRUE(log.Contains("normals for 3 vertices"));
    EXPECT_TRUE(log.Contains("dropped 4 indices"));
    EXPECT_TRUE(BuildCustomMesh(Mesh{}).indices.empty());
}

} // namespace
