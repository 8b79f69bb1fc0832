// The room layout's physics on its own: each room built alone, a free ball thrown by the swipe rule.
#include "content/GameSceneRooms.h"
#include "play/HitSeCall.h"
#include "presentation/SoundName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "data/MstData.h"
#include "tests/content/ThrowSandbox.h"
#include "tests/support/EngineFixture.h"

using namespace ThrowSandbox;

namespace {

class GameSceneRoomsTest : public TestSupport::EngineFixture {
protected:
    Content::BuiltRoom Build(int cupId) {
        Content::BuiltRoom room = Content::BuildRoom(Content::GameRoomLayout(cupId), nullptr);
        Frames(1);
        return room;
    }
};

// The feel of a straight swipe from every throw position of every room: at every duration from 4 to 15 frames
// (0.07 to 0.25 s) a band of lengths at least 144 px wide lands, so a player's length need not be exact; a swipe
// of the whole screen overshoots at every speed (the cup stands well inside the slowest throws' longest range);
// and the grid of lengths by durations lands some and misses some.
TEST_F(GameSceneRoomsTest, EverySwipeSpeedHasABandOfLandingLengthsFromEveryThrowPosition) {
    constexpr float Step = 24;
    for (int cupId = 1; cupId <= static_cast<int>(Content::GameRoomLayouts().size()); ++cupId) {
        SetUp();
        Content::BuiltRoom room = Build(cupId);
        for (int pose = 0; pose < static_cast<int>(room.worldPoses.size()); ++pose) {
            const std::string where = "cup " + std::to_string(cupId) + " position " + std::to_string(pose + 1);
            for (int frames = 4; frames <= 15; ++frames) {
                SCOPED_TRACE(where + ", " + std::to_string(frames) + " frames");
                int run = 0, widest = 0;
                for (float up = 192; up <= 1344; up += Step) {
                    run = Throw(room, pose, Swipe{up, 0, frames}).cupIn ? run + 1 : 0;
                    widest = std::max(widest, run);
                }
                EXPECT_GE(widest * Step, 144) << "the widest band of landing lengths, px";
                EXPECT_FALSE(Throw(room, pose, Swipe{1920, 0, frames}).cupIn) << "a full-screen swipe";
            }
            int grid = 0;
            for (int frames : GridFrames)
                for (float up : GridLengths) grid += Throw(room, pose, Swipe{up, 0, frames}).cupIn;
            EXPECT_GE(grid, 3) << where;
            EXPECT_LE(grid, 14) << where;
        }
        TearDown();
    }
}

// The tuned swipe's small variations (a tenth of its length either way, a frame either way, up to 40 px sideways)
// mostly land from every throw position, with nothing bought and with everything bought (bought furniture never
// walls a cup off), while an aim 150 px to either side misses: the sideways aim is what the player must get right.
TEST_F(GameSceneRoomsTest, EveryThrowPositionForgivesSmallVariationsButNotAWideAim) {
    for (bool allOwned : {false, true})
        for (int cupId = 1; cupId <= static_cast<int>(Content::GameRoomLayouts().size()); ++cupId) {
            SetUp();
            Content::BuiltRoom room = Build(cupId);
            if (allOwned) {
                for (const Content::OwnedProp& p : room.stageObjes) p.object->SetActive(true);
                for (const Content::OwnedProp& p : room.decorations) p.object->SetActive(true);
                Frames(1);
            }
            for (int pose = 0; pose < static_cast<int>(room.worldPoses.size()); ++pose) {
                SCOPED_TRACE("cup " + std::to_string(cupId) + " position " + std::to_string(pose + 1) +
                             (allOwned ? ", all owned" : ""));
                int hits = 0;
                ForEachVariation(Swipe{}, [&](Swipe s) { hits += Throw(room, pose, s).cupIn; });
                EXPECT_GE(hits, 50) << "of 75";
                for (float side : {-150.0f, 150.0f})
                    EXPECT_FALSE(Throw(room, pose, Swipe{Content::TunedSwipePixels, side, 8}).cupIn) << side;
            }
            TearDown();
        }
}

TEST_F(GameSceneRoomsTest, WildSwipesStayInsideEveryRoom) {
    for (int cupId = 1; cupId <= static_cast<int>(Content::GameRoomLayouts().size()); ++cupId) {
        SetUp();
        Content::BuiltRoom room = Build(cupId);
        for (int pose = 0; pose < static_cast<int>(room.worldPoses.size()); ++pose)
            for (float up : {1920.0f, 4000.0f, -1920.0f})
                for (int frames : {0, 1})
                    for (float side = -1000; side <= 1000; side += 250) {
                        const Result r = Throw(room, pose, Swipe{up, side, frames});
                        EXPECT_TRUE(r.stayedInside) << "cup " << cupId << " position " << pose + 1 << " up " << up
                                                    << " side " << side << " frames " << frames;
                    }
        TearDown();
    }
}

TEST_F(GameSceneRoomsTest, EveryMasterObjectHasOnePropInItsOwnRoomHiddenUntilOwned) {
    std::multiset<int> stageObjes, decorations;
    for (const Content::RoomLayout& layout : Content::GameRoomLayouts()) {
        Content::BuiltRoom room = Content::BuildRoom(layout, nullptr);
        for (const Content::OwnedProp& p : room.stageObjes) {
            stageObjes.insert(p.objeId);
            EXPECT_FALSE(p.object->GetActiveSelf());
            const auto& rows = MstData::StageObjeMst;
            auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& m) { return m.objeId == p.objeId; });
            ASSERT_NE(row, rows.end()) << p.objeId;
            EXPECT_EQ(row->cupId, layout.cupId) << "stage object " << p.objeId;
        }
        for (const Content::OwnedProp& p : room.decorations) {
            decorations.insert(p.objeId);
            EXPECT_FALSE(p.object->GetActiveSelf());
            const auto& rows = MstData::DecorationObjeMst;
            auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& m) { return m.objeId == p.objeId; });
            ASSERT_NE(row, rows.end()) << p.objeId;
            EXPECT_EQ(row->cupId, layout.cupId) << "decoration " << p.objeId;
        }
        for (const Content::ThrowPose& pose : room.worldPoses) {
            const Engine::Vector3 q = Content::LaunchPointFor(pose);
            EXPECT_GT(q.x, room.interiorMin.x);
            EXPECT_LT(q.x, room.interiorMax.x);
            EXPECT_LT(q.y, room.interiorMax.y);
            EXPECT_GT(q.z, room.interiorMin.z);
            EXPECT_LT(q.z, room.interiorMax.z);
        }
    }
    for (const auto& m : MstData::StageObjeMst) EXPECT_EQ(stageObjes.count(m.objeId), 1u) << m.objeId;
    for (const auto& m : MstData::DecorationObjeMst) EXPECT_EQ(decorations.count(m.objeId), 1u) << m.objeId;
}

} // namespace

namespace {

// Every solid surface a ball can touch has the contact sound of what it is made of.
TEST_F(GameSceneRoomsTest, EverySolidPartSoundsLikeWhatItIs) {
    for (int cupId = 1; cupId <= 5; ++cupId) {
        SCOPED_TRACE(cupId);
        const Content::RoomLayout layout = Content::GameRoomLayout(cupId);
        Content::BuiltRoom room = Content::BuildRoom(layout, nullptr);
        for (Engine::Collider* c : room.root->GetComponentsInChildren<Engine::Collider>(true)) {
            if (c->GetIsTrigger()) continue;
            const HitSeCall* cue = c->GetGameObject()->GetComponent<HitSeCall>();
            ASSERT_NE(cue, nullptr) << c->GetGameObject()->GetPath() << " makes no sound";
            EXPECT_FALSE(SoundName::ToString(cue->se).empty()) << c->GetGameObject()->GetPath();
        }
        const auto* floor = room.root->FindChild("Shell/Floor")->GetComponent<HitSeCall>();
        EXPECT_TRUE(SoundName::ToString(floor->se).rfind("SE_Floor_", 0) == 0);
        EXPECT_EQ(room.cup->GetComponentInChildren<HitSeCall>(true)->se,
                  static_cast<SoundName::Se>(static_cast<int>(SoundName::Se::SE_Pot_1) + (cupId - 1) % 4));
        // The sofa (where a room has one) sounds like a sofa, the window like glass.
        for (std::size_t i = 0; i < layout.props.size(); ++i) {
            const Content::PropKind kind = layout.props[i].kind;
            if (kind != Content::PropKind::Sofa && kind != Content::PropKind::Window) continue;
            const auto cues =
                room.root->FindChild("Furniture")->GetChildren()[i]->GetComponentsInChildren<HitSeCall>(true);
            ASSERT_FALSE(cues.empty());
            for (const HitSeCall* cue : cues)
                EXPECT_EQ(cue->se,
                          kind == Content::PropKind::Sofa ? SoundName::Se::SE_Sofa : SoundName::Se::SE_WindowGlass);
        }
        Engine::GameObject::Destroy(room.root);
        Frames(1);
    }
}

} // namespace
