// The real Game scene through the window: the cup of the chosen room and its floor are drawn where the view
// camera projects them. Each check renders the frame twice, with and without the object, so it sees that
// object's own pixels rather than whatever happens to be behind it.
#include <gtest/gtest.h>

#include <cmath>

#include "content/GameScene.h"
#include "data/MstData.h"
#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/render/Camera.h"
#include "engine/storage/KeyValueStore.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "play/StageManager.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/support/NewPlayer.h"

namespace {

using namespace Engine;

class GameSceneRenderTest : public TestSupport::DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped()) return;
        TestSupport::StartAsNewPlayer();
        SaveData::SetTutorialCheck(1, 1); // a returning player: no first-start page over the room
        Content::RegisterGameScene();
        ASSERT_TRUE(SceneManager::LoadSceneImmediate("Game"));
        Render(3);
        cup = GameController::instance->stageManager->GetCupList().at(0);
        ASSERT_TRUE(cup->GetActive());
    }

    // Mean absolute colour difference between two frames in a small square around a screen point.
    static double Difference(const Pixels& a, const Pixels& b, Vector2 at, int radius = 6) {
        double sum = 0;
        int n = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const auto pa = TestSupport::PixelAt(a, at.x + dx, at.y + dy);
                const auto pb = TestSupport::PixelAt(b, at.x + dx, at.y + dy);
                sum += std::abs(pa.r - pb.r) + std::abs(pa.g - pb.g) + std::abs(pa.b - pb.b);
                ++n;
            }
        return sum / n;
    }

    Vector2 ScreenOf(Vector3 world) const {
        const Vector3 p = Camera::main()->WorldToScreenPoint(world);
        EXPECT_GT(p.z, 0) << "in front of the camera";
        return {p.x, p.y};
    }

    Cup* cup = nullptr;
};

TEST_F(GameSceneRenderTest, TheCupIsDrawnWhereTheCameraSeesIt) {
    GameObject* cupObject = cup->GetGameObject();
    const Vector2 at = ScreenOf(cupObject->GetTransform().GetPosition() + Vector3(0, 0.1f, 0));
    ASSERT_GE(at.x, 0);
    ASSERT_LT(at.x, width);
    ASSERT_GE(at.y, 0);
    ASSERT_LT(at.y, height);
    const Pixels with = Render();
    cupObject->SetActive(false);
    const Pixels without = Render();
    cupObject->SetActive(true);
    EXPECT_GT(Difference(with, without, at), 30.0) << "the cup's pixels at its projected point";
    // Far from it (the opposite corner of the view) the cup changes nothing.
    const Vector2 far{at.x < width / 2.0f ? width - 20.0f : 20.0f, at.y < height / 2.0f ? height - 200.0f : 200.0f};
    EXPECT_LT(Difference(with, without, far), 3.0);
}

TEST_F(GameSceneRenderTest, TheRoomsFloorIsDrawnUnderTheCup) {
    // A point of the floor a little in front of the cup, toward the camera.
    const Vector3 cupAt = cup->GetGameObject()->GetTransform().GetPosition();
    const Vector3 camAt = Camera::main()->GetTransform().GetPosition();
    Vector3 toward = camAt - cupAt;
    toward.y = 0;
    const Vector3 floorPoint = cupAt + toward.Normalized() * 0.6f;
    const Vector2 at = ScreenOf({floorPoint.x, 0.01f, floorPoint.z});
    const Pixels frame = Render();
    const auto floor = TestSupport::PixelAt(frame, at.x, at.y);
    const auto sky = TestSupport::PixelAt(frame, at.x, 5); // the header panel at the very top
    EXPECT_GT(std::abs(floor.r - sky.r) + std::abs(floor.g - sky.g) + std::abs(floor.b - sky.b), 30)
        << "the floor is drawn, not the clear colour or the interface";
}

} // namespace
