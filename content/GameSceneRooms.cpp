/*
 * Builds a room from its layout data in a fixed order: shell, furniture, cup, gimmicks, then the
 * throw poses. BuildRoom creates a root object at the room's origin and hangs everything below it
 * in local coordinates. Part makes a mesh object with an optional collider, BuildProp assembles a
 * piece of furniture from such parts, and AddHitCues then walks the finished colliders to attach
 * the contact sound. Objects that play logic needs later are collected in BuiltRoom along the way,
 * and nothing is remembered between calls.
 */
#include "content/GameSceneRooms.h"

#include <algorithm>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CupBuilder.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "play/HitSeCall.h"
#include "presentation/SoundName.h"

namespace Content {
namespace {

using namespace Engine;

// Which collider a part gets, chosen separately from its mesh: a cylinder mesh may carry a box,
// and None leaves a part that is only drawn, so a ball passes through it.
enum class Shape { None, Box, Sphere, Capsule };

// Surfaces: the numbers combine (average) with the ball's 0.6 bounciness; see content/README.md.
constexpr PhysicMaterial Hard{0.5f, 0.45f};    // wood, plaster, tiles
// The second number is the bounciness. Averaged with the ball's 0.6, Hard gives (0.45 + 0.6) / 2 =
// 0.525, Soft 0.35 and Springy 0.775, so even a jump plate returns less than it receives.
constexpr PhysicMaterial Soft{0.8f, 0.1f};     // upholstery, beds, cushions: they swallow a bounce
constexpr PhysicMaterial Springy{0.3f, 0.95f}; // jump plates

// Factors below 1 darken and factors above 1 lighten, as the sofa cushions do with 1.1. Alpha is
// kept, so shading never changes how opaque something is.
Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Sets just these four fields. Unlit and transparent keep their Material defaults, so a caller
// that needs them changes the returned copy before passing it on.
Material Look(Color color, const std::string& pattern = "", float patternScale = 2.0f, float smooth = 0.3f) {
    Material m;
    m.color = color;
    m.pattern = pattern;
    m.patternScale = patternScale;
    m.smoothness = smooth;
    return m;
}

// The size goes into the transform's scale, so the mesh and the collider stretch together and keep
// matching. Anything parented to a part would inherit that stretch, which is why the pieces of a
// prop are siblings under the prop's own object. The surface matters only if the shape adds a
// collider.
GameObject* Part(GameObject* parent, const std::string& name, PrimitiveMesh mesh, Vector3 pos, Vector3 size,
                 const Material& look, Shape shape, const PhysicMaterial& surface = Hard) {
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetLocalPosition(pos);
    o->GetTransform().SetLocalScale(size);
    o->AddComponent<MeshRenderer>(mesh, look);
    Collider* c = nullptr;
    switch (shape) {
    case Shape::Box:
        c = o->AddComponent<BoxCollider>();
        break;
    case Shape::Sphere:
        c = o->AddComponent<SphereCollider>();
        break;
    case Shape::Capsule: {
        auto* cap = o->AddComponent<CapsuleCollider>();
        // The height is in unscaled units and must match the mesh: 2 for the capsule mesh, 1
        // otherwise. The floor lamp's pole is a cylinder scaled by 1.5 in y, so its collider
        // becomes 1 * 1.5 = 1.5 high.
        cap->SetHeight(mesh == PrimitiveMesh::Capsule ? 2.0f : 1.0f);
        c = cap;
        break;
    }
    case Shape::None:
        break;
    }
    if (c) c->SetMaterial(surface);
    return o;
}

GameObject* BoxPart(GameObject* p, const std::string& n, Vector3 pos, Vector3 size, const Material& m,
                    const PhysicMaterial& s = Hard) {
    return Part(p, n, PrimitiveMesh::Box, pos, size, m, Shape::Box, s);
}

// Four square legs of thickness t, standing on the floor and centred t in from the edges of a w by
// d top. For the table, w = 1.2 and t = 0.06 put them at x = -0.54 and 0.54. Callers pass an h
// that reaches 0.005 into the top (0.71 against an underside of 0.73 - 0.025 = 0.705), so no slit
// shows between the two.
void Legs(GameObject* p, float w, float d, float h, float t, const Material& m) {
    const float x = w * 0.5f - t, z = d * 0.5f - t;
    int i = 0;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            BoxPart(p, "Leg" + std::to_string(i++), {sx * x, h * 0.5f, sz * z}, {t, h, t}, m);
}

// Each kind's parts, in the prop's own space: origin on the floor, front towards -z.
void BuildProp(GameObject* o, const PropEntry& e) {
    // The caller has already placed, turned and scaled the object, so the parts use plain unscaled
    // units. The entry's colour drives the main look and, darkened, the trim and dark looks. Parts
    // with a fixed colour, such as the plant's pot or the mattress, ignore it.
    const Color c = e.color;
    const Material main = Look(c, e.pattern);
    const Material trim = Look(Shade(c, 0.7f), "wood", 3.0f);
    const Material dark = Look(Shade(c, 0.55f));
    switch (e.kind) {
    case PropKind::Sofa:
        BoxPart(o, "Seat", {0, 0.22f, 0}, {2.0f, 0.44f, 0.9f}, main, Soft);
        BoxPart(o, "Back", {0, 0.65f, 0.36f}, {2.0f, 0.5f, 0.18f}, main, Soft);
        BoxPart(o, "ArmL", {-0.92f, 0.32f, 0}, {0.16f, 0.64f, 0.9f}, main, Soft);
        BoxPart(o, "ArmR", {0.92f, 0.32f, 0}, {0.16f, 0.64f, 0.9f}, main, Soft);
        // The cushions have no collider: a ball sinks through them and lands on the seat box,
        // whose top at 0.44 is exactly where they begin.
        Part(o, "Cushion", PrimitiveMesh::Box, {-0.45f, 0.5f, -0.05f}, {0.8f, 0.12f, 0.7f}, Look(Shade(c, 1.1f)),
             Shape::None);
        Part(o, "Cushion2", PrimitiveMesh::Box, {0.45f, 0.5f, -0.05f}, {0.8f, 0.12f, 0.7f}, Look(Shade(c, 1.1f)),
             Shape::None);
        break;
    case PropKind::Armchair:
        BoxPart(o, "Seat", {0, 0.22f, 0}, {0.9f, 0.44f, 0.85f}, main, Soft);
        BoxPart(o, "Back", {0, 0.65f, 0.34f}, {0.9f, 0.5f, 0.17f}, main, Soft);
        BoxPart(o, "ArmL", {-0.38f, 0.32f, 0}, {0.14f, 0.62f, 0.85f}, main, Soft);
        BoxPart(o, "ArmR", {0.38f, 0.32f, 0}, {0.14f, 0.62f, 0.85f}, main, Soft);
        break;
    case PropKind::Table:
        BoxPart(o, "Top", {0, 0.73f, 0}, {1.2f, 0.05f, 0.8f}, main);
        Legs(o, 1.2f, 0.8f, 0.71f, 0.06f, trim);
        break;
    case PropKind::LowTable:
        BoxPart(o, "Top", {0, 0.4f, 0}, {1.1f, 0.05f, 0.6f}, main);
        Legs(o, 1.1f, 0.6f, 0.38f, 0.05f, trim);
        Part(o, "Book", PrimitiveMesh::Box, {0.25f, 0.45f, 0.05f}, {0.28f, 0.04f, 0.2f}, Look(Shade(c, 1.4f)),
             Shape::None);
        break;
    case PropKind::Shelf:
    case PropKind::Bookcase: {
        const float h = e.kind == PropKind::Shelf ? 1.2f : 1.9f;
        const float w = e.kind == PropKind::Shelf ? 1.0f : 1.2f;
        BoxPart(o, "SideL", {-w * 0.5f, h * 0.5f, 0}, {0.04f, h, 0.36f}, main);
        BoxPart(o, "SideR", {w * 0.5f, h * 0.5f, 0}, {0.04f, h, 0.36f}, main);
        BoxPart(o, "Back", {0, h * 0.5f, 0.17f}, {w, h, 0.02f}, trim);
        const int boards = e.kind == PropKind::Shelf ? 3 : 5;
        const Color books[] = {Color(0.62f, 0.2f, 0.2f), Color(0.2f, 0.35f, 0.55f), Color(0.85f, 0.7f, 0.3f),
                               Color(0.3f, 0.5f, 0.3f)};
        for (int i = 0; i < boards; ++i) {
            // Spreads the boards evenly from 0.04 above the floor to 0.04 below the top. For the
            // shelf, h = 1.2 and 3 boards give 0.04, 0.6 and 1.16. The division needs at least two
            // boards.
            const float y = 0.04f + i * (h - 0.08f) / (boards - 1);
            BoxPart(o, "Board" + std::to_string(i), {0, y, 0}, {w, 0.03f, 0.36f}, main);
            // Books stand on each board but the top one, which has no compartment above it. They
            // span y + 0.02 to y + 0.26, clear of the next board even at the bookcase's tighter
            // spacing of 0.455. The i % 3 shift keeps the rows from lining up.
            if (i + 1 < boards)
                BoxPart(o, "Books" + std::to_string(i), {-0.1f * (i % 3), y + 0.14f, 0.02f}, {w * 0.55f, 0.24f, 0.26f},
                        Look(books[i % 4], "stripes", 12.0f));
        }
        break;
    }
    case PropKind::FloorLamp:
        Part(o, "Base", PrimitiveMesh::Cylinder, {0, 0.02f, 0}, {0.34f, 0.04f, 0.34f}, dark, Shape::Box);
        Part(o, "Pole", PrimitiveMesh::Cylinder, {0, 0.75f, 0}, {0.04f, 1.5f, 0.04f}, dark, Shape::Capsule);
        {
            // Unlit keeps the lamp shade at its full colour whatever light falls on it. This is
            // only a look; no light source is created with it.
            Material glow = Look(Color(1.0f, 0.9f, 0.65f));
            glow.unlit = true;
            Part(o, "Shade", PrimitiveMesh::Cone, {0, 1.55f, 0}, {0.45f, 0.35f, 0.45f}, glow, Shape::Sphere);
        }
        break;
    case PropKind::TableLamp: {
        Part(o, "Base", PrimitiveMesh::Cylinder, {0, 0.12f, 0}, {0.12f, 0.24f, 0.12f}, main, Shape::Box);
        Material glow = Look(Color(1.0f, 0.9f, 0.65f));
        glow.unlit = true;
        Part(o, "Shade", PrimitiveMesh::Cone, {0, 0.34f, 0}, {0.28f, 0.22f, 0.28f}, glow, Shape::Box);
        break;
    }
    case PropKind::Rug:
        // The box spans y = 0 to 0.01, so its upper face lies above the floor instead of in the
        // same plane, where the two surfaces would flicker. Its collider is Soft, so a ball
        // bounces less here than on the bare floor.
        BoxPart(o, "Rug", {0, 0.005f, 0}, {2.4f, 0.01f, 1.6f}, Look(c, e.pattern, 4.0f, 0.05f), Soft);
        break;
    case PropKind::Bed:
        BoxPart(o, "Frame", {0, 0.18f, 0}, {1.5f, 0.36f, 2.0f}, trim);
        BoxPart(o, "Mattress", {0, 0.45f, 0}, {1.42f, 0.18f, 1.92f}, Look(Color(0.93f, 0.9f, 0.84f)), Soft);
        // The cover reaches from z = -0.95 to 0.45 and leaves the head end free for the pillow,
        // which starts at 0.525. Its underside at 0.53 dips into the mattress top at 0.54, so the
        // two show no gap.
        BoxPart(o, "Cover", {0, 0.56f, -0.25f}, {1.46f, 0.06f, 1.4f}, main, Soft);
        BoxPart(o, "Headboard", {0, 0.55f, 0.98f}, {1.5f, 1.1f, 0.08f}, trim);
        BoxPart(o, "Pillow", {0, 0.62f, 0.7f}, {1.0f, 0.12f, 0.35f}, Look(Color(0.97f, 0.97f, 0.95f)), Soft);
        break;
    case PropKind::Desk:
        BoxPart(o, "Top", {0, 0.74f, 0}, {1.3f, 0.04f, 0.65f}, main);
        BoxPart(o, "Drawers", {0.42f, 0.36f, 0}, {0.42f, 0.72f, 0.6f}, trim);
        BoxPart(o, "SideL", {-0.62f, 0.36f, 0}, {0.04f, 0.72f, 0.6f}, trim);
        break;
    case PropKind::Chair:
        BoxPart(o, "Seat", {0, 0.45f, 0}, {0.45f, 0.05f, 0.45f}, main);
        BoxPart(o, "Back", {0, 0.72f, 0.21f}, {0.45f, 0.5f, 0.04f}, main);
        Legs(o, 0.45f, 0.45f, 0.43f, 0.04f, trim);
        break;
    case PropKind::Plant:
        Part(o, "Pot", PrimitiveMesh::Cylinder, {0, 0.2f, 0}, {0.36f, 0.4f, 0.36f}, Look(Color(0.75f, 0.4f, 0.3f)),
             Shape::Box);
        Part(o, "Leaves", PrimitiveMesh::Sphere, {0, 0.75f, 0}, {0.7f, 0.8f, 0.7f}, main, Shape::Sphere, Soft);
        break;
    case PropKind::Cabinet:
        BoxPart(o, "Body", {0, 0.6f, 0}, {1.1f, 1.2f, 0.5f}, main);
        // The cabinet's front face is at z = -0.25, and this strip fills -0.26 to -0.25, just
        // proud of it. With no collider it leaves the front flat for a ball.
        Part(o, "DoorLine", PrimitiveMesh::Box, {0, 0.6f, -0.255f}, {0.02f, 1.1f, 0.01f}, dark, Shape::None);
        break;
    case PropKind::TvStand:
        BoxPart(o, "Stand", {0, 0.25f, 0}, {1.6f, 0.5f, 0.45f}, main);
        BoxPart(o, "Screen", {0, 0.95f, 0.05f}, {1.3f, 0.75f, 0.06f}, Look(Color(0.06f, 0.06f, 0.08f), "", 1, 0.9f));
        break;
    case PropKind::Window: {
        Material glass = Look(c, "", 1, 0.9f);
        glass.unlit = true;
        // Windows, pictures and clocks are built around their origin rather than up from the
        // floor, so the layout position of such a prop is its middle on the wall.
        BoxPart(o, "Glass", {0, 0, 0}, {1.4f, 1.0f, 0.04f}, glass);
        BoxPart(o, "Frame", {0, -0.53f, -0.03f}, {1.5f, 0.06f, 0.12f}, Look(Color(0.95f, 0.95f, 0.92f)));
        // The curtains hang in front of the glass without colliders, so a ball goes through them
        // and strikes the glass or the wall behind.
        Part(o, "CurtainL", PrimitiveMesh::Box, {-0.85f, -0.1f, -0.06f}, {0.3f, 1.5f, 0.04f},
             Look(Color(0.9f, 0.78f, 0.6f), "stripes", 6), Shape::None);
        Part(o, "CurtainR", PrimitiveMesh::Box, {0.85f, -0.1f, -0.06f}, {0.3f, 1.5f, 0.04f},
             Look(Color(0.9f, 0.78f, 0.6f), "stripes", 6), Shape::None);
        break;
    }
    case PropKind::Picture:
        BoxPart(o, "Frame", {0, 0, 0}, {0.7f, 0.5f, 0.04f}, Look(Color(0.5f, 0.35f, 0.2f), "wood"));
        Part(o, "Canvas", PrimitiveMesh::Box, {0, 0, -0.025f}, {0.6f, 0.4f, 0.01f}, main, Shape::None);
        break;
    case PropKind::Bench:
        BoxPart(o, "Seat", {0, 0.42f, 0}, {1.4f, 0.06f, 0.4f}, main);
        BoxPart(o, "SideL", {-0.62f, 0.2f, 0}, {0.06f, 0.4f, 0.38f}, trim);
        BoxPart(o, "SideR", {0.62f, 0.2f, 0}, {0.06f, 0.4f, 0.38f}, trim);
        break;
    case PropKind::ShoeRack:
        BoxPart(o, "Body", {0, 0.45f, 0}, {1.0f, 0.9f, 0.35f}, main);
        for (int i = 0; i < 3; ++i)
            Part(o, "Shoes" + std::to_string(i), PrimitiveMesh::Box, {-0.3f + 0.3f * i, 0.96f, -0.02f},
                 {0.12f, 0.1f, 0.26f}, Look(i == 1 ? Color(0.8f, 0.25f, 0.25f) : Color(0.2f, 0.2f, 0.22f)),
                 Shape::None);
        break;
    case PropKind::Clock:
        Part(o, "Face", PrimitiveMesh::Cylinder, {0, 0, 0}, {0.4f, 0.04f, 0.4f}, main, Shape::Box);
        // Tips the cylinder's upright axis to horizontal so that the round face looks out from the
        // wall. This replaces the rotation BuildRoom set before calling BuildProp, which is why
        // the yaw is given again here.
        o->GetTransform().SetLocalEulerAngles({90, e.yaw, 0});
        break;
    case PropKind::Cushion:
        BoxPart(o, "Cushion", {0, 0.08f, 0}, {0.5f, 0.16f, 0.5f}, main, Soft);
        break;
    case PropKind::Basket:
        Part(o, "Basket", PrimitiveMesh::Cylinder, {0, 0.17f, 0}, {0.4f, 0.34f, 0.4f}, main, Shape::Box);
        break;
    case PropKind::Ottoman:
        Part(o, "Ottoman", PrimitiveMesh::Cylinder, {0, 0.21f, 0}, {0.55f, 0.42f, 0.55f}, main, Shape::Box, Soft);
        break;
    case PropKind::Globe:
        Part(o, "Stand", PrimitiveMesh::Cylinder, {0, 0.35f, 0}, {0.06f, 0.7f, 0.06f}, dark, Shape::Capsule);
        Part(o, "Globe", PrimitiveMesh::Sphere, {0, 0.95f, 0}, {0.45f, 0.45f, 0.45f}, main, Shape::Sphere);
        break;
    }
}

// Uses the default Hard surface, so floor, walls and ceiling all bounce alike; the layout's
// Surface decides only how a slab looks.
GameObject* Slab(GameObject* parent, const std::string& name, Vector3 centre, Vector3 size, const Surface& s) {
    return BoxPart(parent, name, centre, size, Look(s.color, s.pattern, s.patternScale, 0.2f));
}

// Adding the origin is enough because a room's root is moved but never turned or scaled by
// BuildRoom. Turning a room would require rotating the positions and the pose angles as well.
Vector3 ToWorld(Vector3 origin, Vector3 local) { return origin + local; }

using Se = SoundName::Se;

// What a ball hitting the prop sounds like.
Se PropSound(PropKind kind) {
    // One sound stands for the whole prop, so a plant's leaves sound like its pot. The switch has
    // no default, which lets a compiler warn when a new kind is left out.
    switch (kind) {
    case PropKind::Sofa:
    case PropKind::Armchair:
    case PropKind::Cushion:
    case PropKind::Ottoman:
        return Se::SE_Sofa;
    case PropKind::Bed:
        return Se::SE_Bed;
    case PropKind::Shelf:
    case PropKind::Bookcase:
        return Se::SE_Book;
    case PropKind::Table:
    case PropKind::Desk:
    case PropKind::Cabinet:
    case PropKind::TvStand:
        return Se::SE_HardWood;
    case PropKind::LowTable:
    case PropKind::Chair:
    case PropKind::Bench:
    case PropKind::ShoeRack:
    case PropKind::Picture:
        return Se::SE_LightWood;
    case PropKind::FloorLamp:
    case PropKind::TableLamp:
        return Se::SE_Can;
    case PropKind::Rug:
        return Se::SE_Floor_1;
    case PropKind::Plant:
        return Se::SE_Pottery;
    case PropKind::Window:
        return Se::SE_WindowGlass;
    case PropKind::Clock:
        return Se::SE_PlasticSmall;
    case PropKind::Basket:
        return Se::SE_Cardboard;
    case PropKind::Globe:
        return Se::SE_PlasticMiddle;
    }
    // Reached only for a value that matches no case above.
    return Se::SE_HardWood;
}

// Every solid collider below 'root' plays 'se' when something hits it.
void AddHitCues(GameObject* root, Se se) {
    for (Collider* c : root->GetComponentsInChildren<Collider>(true)) {
        // Triggers are passed over because balls fly through them. An object that already has a
        // cue keeps it, so one carrying several colliders plays a single sound per hit and a
        // repeated call changes nothing.
        if (c->GetIsTrigger() || c->GetGameObject()->GetComponent<HitSeCall>()) continue;
        c->GetGameObject()->AddComponent<HitSeCall>()->se = se;
    }
}

} // namespace

// The offset is in the camera's own axes, so it is rotated first and moved afterwards; the other
// way round the point would swing about the world origin. Pass a pose from BuiltRoom's worldPoses,
// not one straight from the layout.
Vector3 LaunchPointFor(const ThrowPose& worldPose) {
    return worldPose.position + Quaternion::Euler(worldPose.euler) * LaunchPointLocal;
}

// The same origin serves as the root's local position and as the base of the world-space results.
// The interior box and the world poses are therefore right only if the parent sits at the world
// origin, unturned and unscaled.
BuiltRoom BuildRoom(const RoomLayout& layout, GameObject* parent) {
    BuiltRoom out;
    const Vector3 origin = RoomOrigin(layout.cupId);
    out.root = GameObject::Create(layout.name, parent);
    out.root->GetTransform().SetLocalPosition(origin);

    // The shell: slabs overlap at the edges so no corner has a gap a fast ball could slip through.
    const float w = layout.width, d = layout.depth, h = layout.height, t = WallThickness;
    GameObject* shell = GameObject::Create("Shell", out.root);
    // The inner faces land exactly on the layout's measures: the floor's top is y = 0, and with w
    // = 4 and t = 0.2 the left wall is centred at x = -2.1 with its inner face at -2. The side
    // walls run the extra 2 * t in depth and close the corners beside the narrower front and back
    // walls.
    Slab(shell, "Floor", {0, -t * 0.5f, 0}, {w + 2 * t, t, d + 2 * t}, layout.floor);
    Slab(shell, "Ceiling", {0, h + t * 0.5f, 0}, {w + 2 * t, t, d + 2 * t}, layout.ceiling);
    Slab(shell, "WallLeft", {-(w + t) * 0.5f, h * 0.5f, 0}, {t, h, d + 2 * t}, layout.walls);
    Slab(shell, "WallRight", {(w + t) * 0.5f, h * 0.5f, 0}, {t, h, d + 2 * t}, layout.walls);
    Slab(shell, "WallBack", {0, h * 0.5f, (d + t) * 0.5f}, {w, h, t}, layout.walls);
    Slab(shell, "WallFront", {0, h * 0.5f, -(d + t) * 0.5f}, {w, h, t}, layout.walls);
    // Each room's floor has its own wood; walls and ceiling are plaster.
    static constexpr Se floors[] = {Se::SE_Floor_1, Se::SE_Floor_2, Se::SE_Floor_3};
    // Ids count from 1 and the three sounds repeat: id 3 takes the third, id 4 the first again.
    // The max keeps an id of 0 or less from producing a negative index.
    AddHitCues(shell->FindChild("Floor"), floors[(std::max(layout.cupId, 1) - 1) % 3]);
    for (const char* name : {"Ceiling", "WallLeft", "WallRight", "WallBack", "WallFront"})
        AddHitCues(shell->FindChild(name), Se::SE_CrossWall);
    // Decoration along the back wall only, without a collider, so the wall stays flat for a ball.
    Part(shell, "Skirting", PrimitiveMesh::Box, {0, 0.05f, d * 0.5f - 0.01f}, {w, 0.1f, 0.02f},
         Look(Color(0.95f, 0.93f, 0.88f)), Shape::None);
    out.interiorMin = origin + Vector3{-w * 0.5f, 0, -d * 0.5f};
    out.interiorMax = origin + Vector3{w * 0.5f, h, d * 0.5f};

    GameObject* furniture = GameObject::Create("Furniture", out.root);
    int index = 0;
    for (const PropEntry& e : layout.props) {
        std::string name;
        switch (e.owner) {
        case PropOwner::Fixed:
            name = "Prop" + std::to_string(index);
            break;
        case PropOwner::StageObje:
            name = "StageObje" + std::to_string(e.ownerId);
            break;
        case PropOwner::Decoration:
            name = "Decoration" + std::to_string(e.ownerId);
            break;
        }
        // Counts owned props too, so a fixed prop's number is its position in the layout list: a
        // fixed, an owned and another fixed entry give Prop0, the owner's name and Prop2.
        ++index;
        GameObject* o = GameObject::Create(name, furniture);
        o->GetTransform().SetLocalPosition(e.position);
        o->GetTransform().SetLocalEulerAngles({0, e.yaw, 0});
        o->GetTransform().SetLocalScale(Vector3::One() * e.scale);
        // The order matters: the transform is set first because a clock overrides its rotation in
        // BuildProp, and the cues come after the parts because AddHitCues only finds colliders
        // that already exist.
        BuildProp(o, e);
        AddHitCues(o, PropSound(e.kind));
        // Each entry gets its own record, so an id used by several entries is listed once for each
        // of them, and whoever shows or hides that id has to handle every match.
        if (e.owner == PropOwner::StageObje) out.stageObjes.push_back({e.ownerId, o});
        if (e.owner == PropOwner::Decoration) out.decorations.push_back({e.ownerId, o});
        if (e.owner != PropOwner::Fixed) o->SetActive(false);
    }

    // The cup: physics from CupBuilder, looks on top.
    CupShape shape;
    // The drawn body and rim below use these same GameCup measures, so changing them there keeps
    // physics and looks together.
    shape.innerRadius = GameCup.innerRadius;
    shape.height = GameCup.height;
    shape.wallThickness = GameCup.wallThickness;
    shape.floorThickness = GameCup.floorThickness;
    shape.triggerHeight = GameCup.triggerHeight;
    shape.segments = 16;
    // Averaged with the ball's 0.6 the bounciness is 0.325, lower than on Soft furniture, which
    // helps a ball settle in the cup instead of hopping out.
    shape.material = PhysicMaterial{0.6f, 0.05f};
    CupParts cup = CupBuilder::Build(shape, out.root, "Cup");
    out.cup = cup.root;
    out.cupTrigger = cup.trigger;
    out.cup->GetTransform().SetLocalPosition(layout.cupPosition);
    static constexpr Se pots[] = {Se::SE_Pot_1, Se::SE_Pot_2, Se::SE_Pot_3, Se::SE_Pot_4};
    // Four sounds taken in turn by id, so id 5 sounds like id 1 again.
    AddHitCues(out.cup, pots[(std::max(layout.cupId, 1) - 1) % 4]);
    {
        // The outer diameter: inner radius plus wall, doubled. The visual parts below carry no
        // colliders, so they cannot disturb the walls CupBuilder made, and as children of the cup
        // they follow it when it moves.
        const float outer = 2 * (GameCup.innerRadius + GameCup.wallThickness);
        GameObject* body = GameObject::Create("CupBody", out.cup);
        body->GetTransform().SetLocalPosition({0, GameCup.height * 0.5f, 0});
        body->GetTransform().SetLocalScale({outer, GameCup.height, outer});
        body->AddComponent<MeshRenderer>(PrimitiveMesh::Cylinder, Look(layout.cupColor, "stripes", 8.0f, 0.6f));
        GameObject* rim = GameObject::Create("CupRim", out.cup);
        rim->GetTransform().SetLocalPosition({0, GameCup.height, 0});
        rim->GetTransform().SetLocalScale(Vector3::One() * outer * 0.92f);
        rim->AddComponent<MeshRenderer>(PrimitiveMesh::Torus, Look(Color(0.97f, 0.95f, 0.9f), "", 1, 0.7f));
        Material hole = Look(Shade(layout.cupColor, 0.35f));
        hole.unlit = true;
        GameObject* inside = GameObject::Create("CupHole", out.cup);
        inside->GetTransform().SetLocalPosition({0, GameCup.height - 0.01f, 0});
        inside->GetTransform().SetLocalScale({2 * GameCup.innerRadius, 1, 2 * GameCup.innerRadius});
        inside->AddComponent<MeshRenderer>(PrimitiveMesh::Plane, hole);
    }
    // The air-flow catch volume: a Gimmick trigger so passing through it never counts as a bounce.
    out.inhaleArea = GameObject::Create("InhaleArea", out.cup);
    out.inhaleArea->SetTag("Gimmick");
    // With the box height of 1.2 the volume reaches from 0.1 to 1.3 above the bottom of the cup,
    // and 0.8 to each side of its axis.
    out.inhaleArea->GetTransform().SetLocalPosition({0, 0.7f, 0});
    {
        auto* box = out.inhaleArea->AddComponent<BoxCollider>();
        box->SetSize({1.6f, 1.2f, 1.6f});
        box->SetIsTrigger(true);
    }

    GameObject* gimmicks = GameObject::Create("Gimmicks", out.root);
    for (std::size_t i = 0; i < layout.jumpPlates.size(); ++i) {
        const JumpPlateEntry& j = layout.jumpPlates[i];
        Material look = Look(Color(0.95f, 0.45f, 0.3f), "checker", 6.0f, 0.6f);
        // The layout gives the middle of the plate's upper face, so the box is lowered by half its
        // height: a position of y = 0.1 with a height of 0.1 centres it at 0.05. Object names
        // count from 1, while the returned list starts at 0.
        GameObject* plate = BoxPart(gimmicks, "JumpPlate" + std::to_string(i + 1),
                                    j.position - Vector3{0, j.size.y * 0.5f, 0}, j.size, look, Springy);
        plate->GetTransform().SetLocalEulerAngles({0, j.yaw, 0});
        AddHitCues(plate, Se::SE_PlasticMiddle); // a springy plastic pad
        out.jumpPlates.push_back(plate);
    }
    for (std::size_t i = 0; i < layout.windAreas.size(); ++i) {
        const WindAreaEntry& a = layout.windAreas[i];
        GameObject* area = GameObject::Create("WindArea" + std::to_string(i + 1), gimmicks);
        area->SetTag("Gimmick");
        area->GetTransform().SetLocalPosition(a.position);
        auto* box = area->AddComponent<BoxCollider>();
        // The size is set on the collider and not as the area's scale; the visible box is a
        // separate child that is scaled instead. Scaling the area itself would enlarge the
        // collider a second time.
        box->SetSize(a.size);
        box->SetIsTrigger(true);
        Material air = Look(Color(0.8f, 0.95f, 1.0f, 0.18f), "stripes", 5.0f);
        air.transparent = true;
        air.unlit = true;
        GameObject* look = GameObject::Create("Look", area);
        look->GetTransform().SetLocalScale(a.size);
        auto* r = look->AddComponent<MeshRenderer>(PrimitiveMesh::Box, air);
        // The box only hints at moving air, so it must not darken the room with a shadow.
        r->castShadows = false;
        out.windAreas.push_back(area);
    }

    // Keeps the layout's order, so an index into the layout's throw poses also fits worldPoses.
    for (const ThrowPose& p : layout.throwPoses) out.worldPoses.push_back({ToWorld(origin, p.position), p.euler});
    return out;
}

} // namespace Content
