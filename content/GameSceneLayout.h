#pragma once
// The rooms of the "Game" scene as data: one table per room, read by the scene builder. Nothing here creates
// objects; the builder (GameSceneRooms) turns a RoomLayout into colliders and renderers.
//
// Room space: x to the right, y up, z away from the first throw position; the origin is the middle of the
// floor. Rooms stand in a row along x, RoomSpacing apart, room n (1-based) at x = (n - 1) × RoomSpacing, so no
// ball of one room can reach another (each room is closed by walls and a ceiling).
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/render/MeshRenderer.h"

namespace Content {

inline constexpr float RoomSpacing = 12.0f;
inline constexpr float WallThickness = 0.5f; // thick enough that a continuous sweep never needs to be exact

// Furniture is assembled from parts by kind (GameSceneRooms knows each kind's parts).
enum class PropKind {
    Sofa,
    Armchair,
    Table,
    LowTable,
    Shelf,
    Bookcase,
    FloorLamp,
    TableLamp,
    Rug,
    Bed,
    Desk,
    Chair,
    Plant,
    Cabinet,
    TvStand,
    Window,
    Picture,
    Bench,
    ShoeRack,
    Clock,
    Cushion,
    Basket,
    Ottoman,
    Globe
};

// Who decides whether the prop is shown: always, or a stage object / decoration of that id once owned.
enum class PropOwner { Fixed, StageObje, Decoration };

struct PropEntry {
    PropKind kind;
    Engine::Vector3 position; // room space, on the floor (or on the wall for Window / Picture / Clock)
    float yaw = 0;            // degrees about y; 0 faces -z (towards the first throw position)
    Engine::Color color;      // main colour; trims are derived from it
    std::string pattern;      // Material pattern of the main surfaces
    PropOwner owner = PropOwner::Fixed;
    int ownerId = 0; // objeId of the stage object or decoration
    float scale = 1; // uniform size factor
};

// A camera pose of one throw position, in room space: where the view camera stands and its Euler angles.
struct ThrowPose {
    Engine::Vector3 position;
    Engine::Vector3 euler;
};

struct JumpPlateEntry {
    Engine::Vector3 position; // centre of the plate's top face
    Engine::Vector3 size;
    float yaw = 0;
};

struct WindAreaEntry {
    Engine::Vector3 position; // centre of the volume
    Engine::Vector3 size;
    Engine::Vector3 windVelocity; // velocity change per frame at full strength
    float windEffectTime = 1;
    bool limitedWindEffect = true;
};

struct Surface {
    Engine::Color color;
    std::string pattern;
    float patternScale = 1;
};

struct RoomLayout {
    int cupId = 0;
    std::string name; // object name of the room
    float width = 6, depth = 7, height = 2.8f;
    Surface floor, walls, ceiling;
    Engine::Vector3 cupPosition; // bottom centre of the cup, room space
    Engine::Color cupColor;
    std::vector<ThrowPose> throwPoses; // index k is throw position k + 1
    std::vector<PropEntry> props;
    std::vector<JumpPlateEntry> jumpPlates;
    std::vector<WindAreaEntry> windAreas;
};

// The cup every room uses. Its opening against the ball's size sets most of the difficulty.
struct CupDimensions {
    float innerRadius = 0.18f;
    float height = 0.24f;
    float wallThickness = 0.03f;
    float floorThickness = 0.03f;
    float triggerHeight = 0.09f;
};

// The ball's physics: see content/README.md for how these were chosen.
struct BallTuning {
    float radius = 0.06f;
    float mass = 0.05f;
    float drag = 0.1f;
    float angularDrag = 0.3f;
    float bounciness = 0.6f;
    float friction = 0.4f;
};

inline constexpr CupDimensions GameCup{};
inline constexpr BallTuning GameBall{};

// The launch point, relative to the view camera (it travels with the camera between throw positions).
inline constexpr Engine::Vector3 LaunchPointLocal{0.0f, -0.3f, 0.5f};

// How far (horizontally) every throw position's camera stands from its cup; the layout's stand points give only
// the side and the height. The slowest throws all leave at the lowest power, so how far they carry follows the
// swipe's length alone, and it stops growing at about 2.4 m ahead of the launch point: the cups stand well inside
// that (about 2.06 m ahead of it), so a short-to-medium swipe lands at any speed and a long one overshoots.
inline constexpr float ThrowDistance = 2.5f;

// The straight upward swipe the rooms are tuned for: 30 % of the screen's 1,920 px, in pixels and in interface
// units. It covers less of the screen than any swipe of 4 frames or more covers of 0.2 s, so it throws with the
// lowest power whatever its speed.
inline constexpr float TunedSwipePixels = 576.0f;
inline constexpr float TunedSwipeUnits = TunedSwipePixels * 10.0f / 1920.0f;

// The rooms, in cup order: entry i is the room of cup i + 1. Rooms past the end of the table (a master with
// more cups) reuse the table cyclically (GameRoomLayout).
const std::vector<RoomLayout>& GameRoomLayouts();
// The room of a cup id (1-based), with cupId set; cups beyond the table take the room of (id - 1) % count.
RoomLayout GameRoomLayout(int cupId);
// World position of a room's origin.
Engine::Vector3 RoomOrigin(int cupId);

} // namespace Content
