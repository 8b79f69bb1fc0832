#include "content/GameSceneLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Content {
namespace {

using Engine::Color;
using Engine::Vector3;
using K = PropKind;
using O = PropOwner;

// A camera pose looking from 'from' at 'target' (room space), tilted down by 'pitch' degrees and standing
// ThrowDistance from the target (the table's stand point gives the side it looks from and the height), yawed so
// that a straight tuned swipe flies at the target. The swipe is measured on the interface plane, which tilts
// with the view: from a yawed, tilted camera a straight upward swipe has a sideways part in world space and
// the throw veers to one side, so the camera looks a little beside the target to cancel it.
ThrowPose Aim(Vector3 from, Vector3 target, float pitch) {
    const float toDeg = 57.29578f;
    Vector3 flat{from.x - target.x, 0, from.z - target.z};
    const float distance = std::sqrt(flat.x * flat.x + flat.z * flat.z);
    if (distance > 0) from = Vector3{target.x, from.y, target.z} + flat * (ThrowDistance / distance);
    float yaw = std::atan2(target.x - from.x, target.z - from.z) * toDeg;
    for (int i = 0; i < 8; ++i) {
        const Engine::Quaternion rotation = Engine::Quaternion::Euler(pitch, yaw, 0);
        const Vector3 launch = from + rotation * LaunchPointLocal;
        const float bearing = std::atan2(target.x - launch.x, target.z - launch.z) * toDeg;
        const Vector3 swipe = rotation * Vector3{0, TunedSwipeUnits, 0};
        const float xMove = std::clamp(swipe.x / 5.0f, -0.5f, 0.5f);
        const Vector3 v = rotation * Vector3::Forward() + rotation * Vector3::Right() * xMove;
        const float heading = std::atan2(v.x, v.z) * toDeg;
        yaw += bearing - heading;
    }
    yaw = std::fmod(yaw + 360.0f, 360.0f);
    return {from, {pitch, yaw, 0}};
}

// Warm palette shared by the rooms.
constexpr Color Oak{0.72f, 0.52f, 0.33f}, Walnut{0.42f, 0.27f, 0.17f}, Cream{0.96f, 0.91f, 0.80f},
    Terracotta{0.80f, 0.42f, 0.30f}, Mustard{0.85f, 0.65f, 0.25f}, Sage{0.55f, 0.65f, 0.48f}, Rose{0.86f, 0.55f, 0.55f},
    Lavender{0.70f, 0.64f, 0.82f}, Navy{0.22f, 0.29f, 0.45f}, Forest{0.23f, 0.38f, 0.29f},
    Charcoal{0.25f, 0.24f, 0.24f}, Linen{0.90f, 0.86f, 0.78f}, Teal{0.25f, 0.55f, 0.56f}, Brick{0.62f, 0.30f, 0.24f},
    Honey{0.93f, 0.76f, 0.45f}, Sky{0.70f, 0.85f, 0.95f}, Leaf{0.35f, 0.60f, 0.30f}, Plum{0.50f, 0.28f, 0.42f};

// Every room keeps the strip the first throw flies along (|x| < 0.8 between the throw position and the cup)
// free of furniture taller than a rug, so the tuned swipe is not blocked; props behind and beside the cup are
// where a long or wide ball bounces back towards it.
std::vector<RoomLayout> BuildLayouts() {
    std::vector<RoomLayout> rooms;

    // Cup 1: the player's own room: oak floor, cream walls, bed on the left, desk on the right.
    {
        RoomLayout r;
        r.name = "Room1";
        r.floor = {Oak, "wood", 1.5f};
        r.walls = {Cream, "stripes", 2.0f};
        r.ceiling = {Linen, "", 1};
        r.cupPosition = {0, 0, 0.4f};
        r.cupColor = Terracotta;
        r.throwPoses = {Aim({0, 1.45f, -2.8f}, r.cupPosition, 10), Aim({1.9f, 1.45f, -2.0f}, r.cupPosition, 12)};
        r.props = {
            {K::Rug, {0, 0, 0.2f}, 0, Terracotta, "carpet"},
            {K::Bed, {-2.05f, 0, 1.6f}, 90, Rose, "checker"},
            {K::Desk, {2.45f, 0, 0.6f}, -90, Walnut, "wood"},
            {K::Chair, {1.9f, 0, 0.6f}, 90, Walnut, "wood"},
            {K::Shelf, {1.6f, 0, 3.05f}, 0, Oak, "wood"},
            {K::FloorLamp, {-2.5f, 0, -0.6f}, 0, Honey, ""},
            {K::Window, {0, 1.55f, 3.5f}, 0, Sky, ""},
            {K::Sofa, {0, 0, 2.55f}, 0, Mustard, "stripes", O::Fixed, 0, 0.8f},
            // stage objects 1-6
            {K::Bookcase, {-0.9f, 0, 3.1f}, 0, Walnut, "wood", O::StageObje, 1},
            {K::Plant, {2.55f, 0, 2.9f}, 0, Leaf, "noise", O::StageObje, 2},
            {K::Armchair, {-2.3f, 0, -2.4f}, 45, Sage, "dots", O::StageObje, 3},
            {K::TableLamp, {2.45f, 0.76f, 1.1f}, 0, Honey, "", O::StageObje, 4},
            {K::Cushion, {0.9f, 0, 1.4f}, 20, Rose, "dots", O::StageObje, 5},
            {K::Basket, {-1.0f, 0, 1.3f}, 0, Honey, "checker", O::StageObje, 6},
            // decorations 1-6 (2 and 4 are owned from the start: both stand clear of the throw)
            {K::Clock, {-2.95f, 1.9f, 0.2f}, 90, Cream, "", O::Decoration, 1},
            {K::Picture, {2.95f, 1.6f, -1.2f}, -90, Navy, "marble", O::Decoration, 2},
            {K::Ottoman, {1.1f, 0, 2.0f}, 0, Terracotta, "carpet", O::Decoration, 3},
            {K::Plant, {-2.6f, 0, 3.0f}, 0, Forest, "noise", O::Decoration, 4},
            {K::Picture, {-2.95f, 1.5f, 1.6f}, 90, Terracotta, "marble", O::Decoration, 5},
            {K::Basket, {2.4f, 0, -1.8f}, 0, Mustard, "stripes", O::Decoration, 6},
        };
        rooms.push_back(std::move(r));
    }

    // Cup 2: bedroom: carpet, lavender walls, a double bed behind the cup and a jump plate short of it.
    {
        RoomLayout r;
        r.name = "Room2";
        r.floor = {Linen, "carpet", 3.0f};
        r.walls = {Lavender, "dots", 3.0f};
        r.ceiling = {Cream, "", 1};
        r.cupPosition = {0.2f, 0, 0.45f};
        r.cupColor = Navy;
        r.throwPoses = {Aim({0, 1.45f, -2.8f}, r.cupPosition, 10), Aim({-1.9f, 1.45f, -2.1f}, r.cupPosition, 12)};
        r.props = {
            {K::Bed, {0.2f, 0, 2.45f}, 0, Navy, "stripes", O::Fixed, 0, 1.1f},
            {K::Cabinet, {-2.6f, 0, 1.5f}, 90, Walnut, "wood"},
            {K::TableLamp, {1.65f, 0.55f, 2.9f}, 0, Rose, ""},
            {K::Rug, {0.2f, 0, 0.5f}, 0, Plum, "carpet"},
            {K::Window, {2.95f, 1.5f, 0.5f}, -90, Sky, ""},
            {K::Picture, {0.2f, 1.9f, 3.45f}, 0, Sage, "marble"},
            // stage objects 7-12
            {K::Cabinet, {1.65f, 0, 2.9f}, 0, Oak, "wood", O::StageObje, 7, 0.5f},
            {K::Ottoman, {0.2f, 0, 1.15f}, 0, Lavender, "carpet", O::StageObje, 8},
            {K::Plant, {-2.5f, 0, -2.6f}, 0, Leaf, "noise", O::StageObje, 9},
            {K::Armchair, {2.3f, 0, -1.2f}, -60, Rose, "dots", O::StageObje, 10},
            {K::Cushion, {-1.0f, 0, 1.0f}, -15, Mustard, "dots", O::StageObje, 11},
            {K::Shelf, {-1.4f, 0, 3.05f}, 0, Oak, "wood", O::StageObje, 12},
            // decorations 7-12
            {K::Clock, {-2.95f, 2.0f, -0.5f}, 90, Honey, "", O::Decoration, 7},
            {K::FloorLamp, {2.5f, 0, 2.2f}, 0, Honey, "", O::Decoration, 8},
            {K::Basket, {-2.2f, 0, 0.2f}, 0, Honey, "checker", O::Decoration, 9},
            {K::Picture, {2.95f, 1.6f, 2.2f}, -90, Plum, "marble", O::Decoration, 10},
            {K::Plant, {2.5f, 0, -2.6f}, 0, Forest, "noise", O::Decoration, 11},
            {K::Chair, {-2.1f, 0, 2.7f}, 180, Lavender, "", O::Decoration, 12},
        };
        r.jumpPlates = {{{0.2f, 0.02f, -0.45f}, {0.9f, 0.04f, 0.5f}, 0}};
        rooms.push_back(std::move(r));
    }

    // Cup 3: study: dark green walls, bookcases along the back, a desk, and a side wind near the cup.
    {
        RoomLayout r;
        r.name = "Room3";
        r.floor = {Walnut, "wood", 2.0f};
        r.walls = {Forest, "stripes", 1.5f};
        r.ceiling = {Cream, "", 1};
        r.cupPosition = {-0.15f, 0, 0.3f};
        r.cupColor = Mustard;
        r.throwPoses = {Aim({0, 1.45f, -2.8f}, r.cupPosition, 10), Aim({2.0f, 1.45f, -1.9f}, r.cupPosition, 12)};
        r.props = {
            {K::Bookcase, {-1.2f, 0, 3.1f}, 0, Walnut, "wood"},
            {K::Bookcase, {0.5f, 0, 3.1f}, 0, Walnut, "wood"},
            {K::Desk, {-2.45f, 0, 0.9f}, 90, Oak, "wood"},
            {K::Chair, {-1.9f, 0, 0.9f}, -90, Brick, ""},
            {K::Rug, {0, 0, 0.6f}, 0, Brick, "carpet"},
            {K::Armchair, {2.2f, 0, 2.3f}, -135, Brick, "carpet"},
            {K::FloorLamp, {2.55f, 0, 0.4f}, 0, Honey, ""},
            // stage objects 13-18
            {K::LowTable, {0.9f, 0, 1.6f}, 10, Oak, "wood", O::StageObje, 13},
            {K::Plant, {2.5f, 0, 3.0f}, 0, Leaf, "noise", O::StageObje, 14},
            {K::TableLamp, {-2.45f, 0.76f, 1.3f}, 0, Honey, "", O::StageObje, 15},
            {K::Globe, {-1.1f, 0, 1.8f}, 0, Teal, "noise", O::StageObje, 16},
            {K::Shelf, {2.95f - 0.2f, 0, -1.4f}, -90, Walnut, "wood", O::StageObje, 17},
            {K::Cushion, {-0.8f, 0, 2.3f}, 0, Mustard, "dots", O::StageObje, 18},
            // decorations 13-18
            {K::Clock, {0.5f, 2.3f, 3.45f}, 0, Cream, "", O::Decoration, 13},
            {K::Picture, {-2.95f, 1.7f, -0.9f}, 90, Mustard, "marble", O::Decoration, 14},
            {K::Picture, {2.95f, 1.7f, 1.0f}, -90, Teal, "marble", O::Decoration, 15},
            {K::Basket, {1.9f, 0, -2.6f}, 0, Honey, "checker", O::Decoration, 16},
            {K::Ottoman, {1.5f, 0, 0.8f}, 0, Brick, "carpet", O::Decoration, 17},
            {K::Plant, {-2.5f, 0, -2.6f}, 0, Forest, "noise", O::Decoration, 18},
        };
        r.windAreas = {{{-0.15f, 0.9f, -0.2f}, {1.2f, 1.2f, 0.6f}, {0.015f, 0, 0}, 1.0f, true}};
        rooms.push_back(std::move(r));
    }

    // Cup 4: hallway: long and narrow, tiled floor, a bench and a shoe rack, a jump plate before the cup.
    {
        RoomLayout r;
        r.name = "Room4";
        r.width = 3.6f;
        r.depth = 8.0f;
        r.floor = {Cream, "tiles", 2.0f};
        r.walls = {Honey, "stripes", 4.0f};
        r.ceiling = {Linen, "", 1};
        r.cupPosition = {0, 0, -0.3f};
        r.cupColor = Teal;
        r.throwPoses = {Aim({0, 1.45f, -3.55f}, r.cupPosition, 10), Aim({1.0f, 1.45f, -2.7f}, r.cupPosition, 12)};
        r.props = {
            {K::Bench, {-1.45f, 0, 0.8f}, 90, Oak, "wood"},
            {K::ShoeRack, {1.55f, 0, 1.6f}, -90, Walnut, "wood"},
            {K::Rug, {0, 0, 0.2f}, 0, Teal, "stripes", O::Fixed, 0, 0.8f},
            {K::Picture, {1.75f, 1.6f, -1.4f}, -90, Brick, "marble"},
            {K::Cabinet, {0, 0, 3.7f}, 0, Walnut, "wood", O::Fixed, 0, 0.8f},
            // stage objects 19-21
            {K::Plant, {-1.35f, 0, 3.4f}, 0, Leaf, "noise", O::StageObje, 19},
            {K::Basket, {1.3f, 0, -0.9f}, 0, Honey, "checker", O::StageObje, 20},
            {K::FloorLamp, {-1.45f, 0, -1.6f}, 0, Honey, "", O::StageObje, 21},
            // decorations 19-21
            {K::Clock, {0, 2.1f, 3.95f}, 0, Cream, "", O::Decoration, 19},
            {K::Picture, {-1.75f, 1.6f, 2.4f}, 90, Sage, "marble", O::Decoration, 20},
            {K::Cushion, {-1.45f, 0.45f, 0.6f}, 0, Rose, "dots", O::Decoration, 21},
        };
        r.jumpPlates = {{{0, 0.02f, 1.1f}, {0.8f, 0.04f, 0.6f}, 0}};
        rooms.push_back(std::move(r));
    }

    // Cup 5: living room: wide, sofa and television, coffee table behind the cup, an updraft at the back.
    {
        RoomLayout r;
        r.name = "Room5";
        r.width = 7.0f;
        r.depth = 7.5f;
        r.floor = {Oak, "wood", 1.0f};
        r.walls = {Terracotta, "", 1};
        r.ceiling = {Cream, "", 1};
        r.cupPosition = {0, 0, 0.1f};
        r.cupColor = Cream;
        r.throwPoses = {Aim({0, 1.45f, -3.05f}, r.cupPosition, 10), Aim({-2.3f, 1.45f, -2.4f}, r.cupPosition, 12)};
        r.props = {
            {K::Sofa, {0, 0, 3.2f}, 0, Sage, "stripes", O::Fixed, 0, 1.2f},
            {K::LowTable, {0, 0, 1.6f}, 0, Walnut, "wood"},
            {K::TvStand, {-3.2f, 0, 0.8f}, 90, Charcoal, "wood"},
            {K::Rug, {0, 0, 0.9f}, 0, Mustard, "carpet", O::Fixed, 0, 1.3f},
            {K::FloorLamp, {3.0f, 0, 3.2f}, 0, Honey, ""},
            {K::Window, {3.45f, 1.5f, 0}, -90, Sky, ""},
            {K::Armchair, {2.6f, 0, 1.0f}, -90, Rose, "dots"},
            {K::Plant, {-3.0f, 0, 3.2f}, 0, Leaf, "noise"},
            {K::Picture, {0, 1.9f, 3.7f}, 0, Navy, "marble"},
        };
        r.windAreas = {{{0, 1.2f, 2.3f}, {1.6f, 1.0f, 0.8f}, {0, 0.05f, -0.02f}, 0.8f, true}};
        rooms.push_back(std::move(r));
    }

    for (std::size_t i = 0; i < rooms.size(); ++i) rooms[i].cupId = static_cast<int>(i) + 1;
    return rooms;
}

} // namespace

const std::vector<RoomLayout>& GameRoomLayouts() {
    static const std::vector<RoomLayout> rooms = BuildLayouts();
    return rooms;
}

RoomLayout GameRoomLayout(int cupId) {
    const auto& rooms = GameRoomLayouts();
    const int count = static_cast<int>(rooms.size());
    const int index = cupId >= 1 ? (cupId - 1) % count : 0;
    RoomLayout room = rooms[static_cast<std::size_t>(index)];
    room.cupId = cupId;
    if (cupId > count) {
        // A repeated room keeps its fixed furniture only: the purchasable ids belong to the original room.
        room.name = "Room" + std::to_string(cupId);
        std::erase_if(room.props, [](const PropEntry& p) { return p.owner != PropOwner::Fixed; });
    }
    return room;
}

Engine::Vector3 RoomOrigin(int cupId) { return {static_cast<float>(cupId - 1) * RoomSpacing, 0, 0}; }

} // namespace Content
