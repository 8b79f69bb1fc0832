// Every screen of the Game scene through the window, in Japanese and Chinese: each character of each visible
// label is a glyph of the face that label is drawn in, never the missing-glyph box. (UIRendererTest shows that
// a character the atlas has is drawn as itself and one it lacks as the box.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameScene.h"
#include "data/MstData.h"
#include "data/UserData.h"
#include "engine/backend/desktop/UIRenderer.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "play/GameController.h"
#include "presentation/FontManager.h"
#include "presentation/Language.h"
#include "presentation/Localization.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/support/NewPlayer.h"

namespace {

using namespace Engine;

std::vector<char32_t> Codepoints(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

class ScreenGlyphsTest : public TestSupport::DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped()) return;
        TestSupport::StartAsNewPlayer();
        FontManager::Ensure();
        Content::RegisterGameScene();
        ASSERT_TRUE(SceneManager::LoadSceneImmediate("Game"));
        Render(3);
    }
    void TearDown() override {
        Switch(Language::LANGUAGE::Japanese);
        DesktopFixture::TearDown();
    }
    static void Switch(Language::LANGUAGE l) {
        Language::NowLanguage = l;
        Localization::Initialize(Language::LanguageName(l));
        if (GameController::instance) GameController::instance->UILocalizeReset();
    }
    static std::vector<Text*> VisibleLabels() {
        std::vector<Text*> out;
        for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects())
            for (Text* t : root->GetComponentsInChildren<Text>())
                if (t->GetEnabled() && !t->text.empty()) out.push_back(t);
        return out;
    }
    // The characters of the visible labels that their face cannot draw, as "path: U+XXXX".
    static std::vector<std::string> Boxes(UIRenderer& ui, int w, int h) {
        const std::vector<Text*> labels = VisibleLabels();
        for (Text* t : labels) ui.RequestText(t->text);
        ui.Render(w, h); // builds the atlas with every requested character
        std::vector<std::string> boxes;
        for (Text* t : labels)
            for (char32_t cp : Codepoints(t->text)) {
                if (cp == '\n' || cp == ' ' || cp == 0x3000) continue;
                if (!ui.HasGlyph(cp, UIRenderer::IsChineseFontName(t->font))) {
                    char code[16];
                    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
                    boxes.push_back(t->GetGameObject()->GetPath() + " \"" + t->text + "\": " + code);
                }
            }
        return boxes;
    }
};

TEST_F(ScreenGlyphsTest, JapaneseAndChineseLabelsOfEveryScreenAreGlyphsNotBoxes) {
    UIRenderer ui;
    ASSERT_TRUE(ui.Init());
    GameObject* dialogs = GameObject::Find("Canvas/Dialogs");
    ASSERT_NE(dialogs, nullptr);
    const std::vector<GameObject*> screens(dialogs->GetChildren().begin(), dialogs->GetChildren().end());
    for (Language::LANGUAGE l : {Language::LANGUAGE::Japanese, Language::LANGUAGE::Chinese}) {
        Switch(l);
        Render(2);
        std::size_t checked = 0;
        for (const std::string& b : Boxes(ui, width, height)) ADD_FAILURE() << Language::LanguageName(l) << ": " << b;
        for (GameObject* screen : screens) {
            screen->SetActive(true);
            Render(2);
            for (const std::string& b : Boxes(ui, width, height))
                ADD_FAILURE() << Language::LanguageName(l) << " " << screen->GetName() << ": " << b;
            checked += VisibleLabels().size();
            screen->SetActive(false);
        }
        EXPECT_GT(checked, 100u) << "the screens had labels to check";
    }
    // In Chinese the labels are drawn in the face with the Chinese glyphs.
    Switch(Language::LANGUAGE::Chinese);
    Render(1);
    GameObject* shop = GameObject::Find("Canvas/Footer/ShopButton/Label");
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(UIRenderer::IsChineseFontName(shop->GetComponent<Text>()->font));
}

} // namespace
