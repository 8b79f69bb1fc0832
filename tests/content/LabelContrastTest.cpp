// Every label of the built scenes, shown or not (dialogs included), against what it is drawn on: the nearest
// opaque plain panel behind it — its own ancestors, or a full-size backdrop laid before it under one of them.
// A label whose colour is too close to that panel's (white on cream, white on white) is unreadable however
// the window is scaled. Labels over the 3D room or over a picture are not judged here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "content/LoadScene.h"
#include "data/MstData.h"
#include "data/UserData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/GameController.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/NewPlayer.h"

namespace {

using namespace Engine;

double Channel(float c) {
    const double v = std::clamp(static_cast<double>(c), 0.0, 1.0);
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(Color c) { return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b); }

// The usual contrast ratio of two colours, 1 (same) to 21 (black on white).
double Contrast(Color a, Color b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A plain, opaque panel: its colour is what the eye sees around the label.
std::optional<Color> PlainPanel(const GameObject* o) {
    const auto* image = o->GetComponent<Image>();
    if (!image) return std::nullopt;
    if (!image->sprite.empty() || image->color.a < 0.95f) return std::nullopt;
    return image->color;
}

bool FillsParent(const GameObject* o) {
    const auto* r = o->GetComponent<RectTransform>();
    return r && r->anchorMin.x == 0 && r->anchorMin.y == 0 && r->anchorMax.x == 1 && r->anchorMax.y == 1;
}

// What the label is drawn on, or nothing when that is not a plain panel (a picture, a see-through dimmer, the
// room). Walking up: a full-size backdrop drawn before this level, then the parent itself.
std::optional<Color> Backdrop(const GameObject* label) {
    for (const GameObject* at = label; at->GetParent(); at = at->GetParent()) {
        const GameObject* parent = at->GetParent();
        const auto& siblings = parent->GetChildren();
        const auto self = std::find(siblings.begin(), siblings.end(), at);
        for (auto it = std::make_reverse_iterator(self); it != siblings.rend(); ++it)
            if (FillsParent(*it) && (*it)->GetComponent<Image>()) return PlainPanel(*it);
        if (parent->GetComponent<Image>()) return PlainPanel(parent);
    }
    return std::nullopt;
}

void Collect(const GameObject* o, std::vector<const GameObject*>& out) {
    if (o->GetComponent<Text>()) out.push_back(o);
    for (const GameObject* child : o->GetChildren()) Collect(child, out);
}

class LabelContrastTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        TestSupport::StartAsNewPlayer();
    }

    // Every judged label below 3 : 1, the floor for large interface text.
    static std::vector<std::string> Unreadable(const std::string& scene) {
        std::vector<const GameObject*> labels;
        for (const GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects()) Collect(root, labels);
        std::vector<std::string> bad;
        int judged = 0;
        for (const GameObject* o : labels) {
            const std::optional<Color> back = Backdrop(o);
            if (!back) continue;
            ++judged;
            const Color ink = o->GetComponent<Text>()->color;
            const double ratio = Contrast(ink, *back);
            if (ratio < 3.0) bad.push_back(scene + ": " + o->GetPath() + " (" + std::to_string(ratio) + " : 1)");
        }
        EXPECT_GT(judged, 0) << scene << ": no label was judged";
        return bad;
    }
};

TEST_F(LabelContrastTest, LoadSceneLabelsAreReadable) {
    Content::RegisterLoadScene();
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Load"));
    EXPECT_EQ(Unreadable("Load"), std::vector<std::string>{});
}

TEST_F(LabelContrastTest, GameSceneLabelsAreReadable) {
    Content::RegisterGameScene();
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Game"));
    Frames(3);
    EXPECT_EQ(Unreadable("Game"), std::vector<std::string>{});
}

} // namespace
