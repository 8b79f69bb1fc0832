/*
 * Checks what the desktop UI renderer puts on the screen by rendering small canvases and reading
 * the pixels back. The two plain tests at the top only check how names choose a sprite shape or a
 * font face. The others start from a flat light background, add labels or one image at known
 * canvas points, render, and look inside the element's screen rectangle. Text is judged by masks
 * of inked pixels compared with each other, never with a stored picture, so labels to be compared
 * need boxes of the same size.
 */
#include "engine/backend/desktop/UIRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backend/desktop/ProceduralSprite.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/desktop/DesktopFixture.h"

using namespace Engine;
using TestSupport::PixelAt;
using TestSupport::Rgb;

namespace {

// DiamondIcon must give Diamond although CoinIcon gives Circle, so the shared word Icon may not
// outrank Diamond. An empty name is a plain Rect, while a name without a known word falls back to
// Rounded.
TEST(ProceduralSpriteTest, NamesPickShapesByTheirWords) {
    struct Case {
        const char* name;
        SpriteShape shape;
    } cases[] = {{"", SpriteShape::Rect},
                 {"UI/WhiteSquare", SpriteShape::Rect},
                 {"DialogPanel", SpriteShape::Rounded},
                 {"ShopButton", SpriteShape::Rounded},
                 {"CoinIcon", SpriteShape::Circle},
                 {"GaugeFill_Bar", SpriteShape::Pill},
                 {"StarOn", SpriteShape::Star},
                 {"DiamondIcon", SpriteShape::Diamond},
                 {"focus_ring", SpriteShape::Ring},
                 {"ShadeGradient", SpriteShape::Gradient},
                 {"Something Else", SpriteShape::Rounded}};
    for (const Case& c : cases) EXPECT_EQ(ResolveSprite(c.name).shape, c.shape) << c.name;
    EXPECT_TRUE(ResolveSprite("ShopButton").bevel);
    // Compares the resolved values themselves, not just the shape, so letter case must not change
    // the other compared properties either.
    EXPECT_EQ(ResolveSprite("SHOPBUTTON"), ResolveSprite("shopbutton"));
}

// The empty name, which Label uses by default, must select the face that is not Chinese.
// "zhuyin-less" starts with zh and still must not match, so testing for that prefix alone would be
// too loose.
TEST(UIRendererFontTest, ChineseFontNames) {
    for (const char* n : {"DefaultFont", "Arial.ttf", "WenQuanYi Micro Hei", "wqy-microhei", "zh_CN"})
        EXPECT_TRUE(UIRenderer::IsChineseFontName(n)) << n;
    for (const char* n : {"", "customFont", "IPAGothic", "zhuyin-less"})
        EXPECT_FALSE(UIRenderer::IsChineseFontName(n)) << n;
}

class UIRendererTest : public TestSupport::DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the code
        // below would go on building a scene.
        if (IsSkipped()) return;
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        GameObject* bg = GameObject::Create("Background", canvas);
        // Filling the whole canvas gives the masks and the fill tests one flat colour to compare
        // with. Its green of about 230 lies well above the 180 that an empty point must exceed.
        bg->AddComponent<RectTransform>()->SetFillParent();
        bg->AddComponent<Image>()->color = {0.95f, 0.90f, 0.80f, 1};
    }
    // An element at the canvas point (x, y) from the top left, w × h canvas units.
    GameObject* Element(const char* name, float x, float y, float w, float h) {
        GameObject* o = GameObject::Create(name, canvas);
        auto* r = o->AddComponent<RectTransform>();
        // Anchor and pivot are both the top left corner and y points up, so a distance from the
        // top becomes negative: y = 200 gives an anchored position of -200.
        r->anchorMin = r->anchorMax = {0, 1};
        r->pivot = {0, 1};
        r->anchoredPosition = {x, -y};
        r->sizeDelta = {w, h};
        return o;
    }
    // Every label has the same 1000 × 160 box, so masks line up pixel by pixel. Callers keep their
    // y values at least 200 apart, which stops one label's ink from entering another's mask.
    Text* Label(const char* name, float y, std::string text, std::string font = {}) {
        auto* t = Element(name, 40, y, 1000, 160)->AddComponent<Text>();
        t->text = std::move(text);
        t->font = std::move(font);
        t->fontSize = 100;
        t->alignment = TextAnchor::MiddleLeft;
        t->color = {0.15f, 0.1f, 0.1f, 1};
        return t;
    }
    // Ink of a label: pixels that differ clearly from the background, as a mask over the label's rectangle.
    static std::vector<bool> Ink(const Pixels& p, const Text& t) {
        const Rect r = t.GetScreenRect();
        std::vector<bool> mask;
        // The reference colour comes from the same frame, near the corner and outside the labels,
        // so it follows any change to the background.
        const Rgb bg = PixelAt(p, 2, 2);
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
                const Rgb c = PixelAt(p, static_cast<float>(x), static_cast<float>(y));
                // Full ink differs from the background by about 204 + 204 + 178 = 586 over the
                // three channels. A limit of 120 therefore also counts edge pixels with roughly a
                // fifth of the ink.
                mask.push_back(std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b) > 120);
            }
        return mask;
    }
    static std::size_t Count(const std::vector<bool>& m) {
        return static_cast<std::size_t>(std::count(m.begin(), m.end(), true));
    }
    // Share of the inked pixels that are inked in only one of the two masks.
    static double Difference(const std::vector<bool>& a, const std::vector<bool>& b) {
        // The first counter holds the pixels on which the masks disagree, the second those inked
        // in at least one. Masks 110 and 101 disagree in two of three inked pixels and give 0.67;
        // equal masks give 0 and disjoint ones 1.
        std::size_t both = 0, either = 0;
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            both += a[i] != b[i];
            either += a[i] || b[i];
        }
        // Two masks without ink count as equal, so a test has to check separately that anything
        // was drawn.
        return either ? static_cast<double>(both) / static_cast<double>(either) : 0;
    }

    GameObject* canvas = nullptr;
};

TEST_F(UIRendererTest, ATextLabelIsDrawnOverItsBackground) {
    Text* t = Label("Title", 200, "Tossway");
    const Pixels& p = Render();
    EXPECT_GT(Count(Ink(p, *t)), 500u);
    // The colour fades with the group alpha: at 0 nothing is drawn.
    canvas->AddComponent<CanvasGroup>()->alpha = 0;
    // The group sits on the canvas, so the background fades as well. Ink then measures against
    // whatever shows behind the canvas.
    const Pixels& faded = Render();
    EXPECT_EQ(Count(Ink(faded, *t)), 0u);
}

// Boxes or question marks for missing glyphs all look alike; real glyphs differ from them and from each other.
// U+0378 is unassigned, so every font draws it as its missing glyph.
TEST_F(UIRendererTest, JapaneseAndChineseAreDrawnWithGlyphsNotBoxes) {
    // All five labels have six characters, so each character is compared with a missing glyph at
    // about the same place.
    Text* ja = Label("Japanese", 100, "言語設定完了");
    Text* zhGame = Label("ChineseInGameFont", 300, "简体中文们说");
    Text* zh = Label("ChineseFont", 500, "简体中文们说", "DefaultFont");
    Text* missing = Label("Missing", 700, "\u0378\u0378\u0378\u0378\u0378\u0378");
    Text* missingZh = Label("MissingChinese", 900, "\u0378\u0378\u0378\u0378\u0378\u0378", "DefaultFont");
    const Pixels& p = Render();
    // Each face has its own missing glyph, so a label is compared with the row drawn in its own
    // font.
    const auto fallback = Ink(p, *missing), fallbackZh = Ink(p, *missingZh);
    for (Text* t : {ja, zhGame, zh}) {
        const auto ink = Ink(p, *t);
        EXPECT_GT(Count(ink), 800u) << t->GetGameObject()->GetName();
        EXPECT_GT(Difference(ink, t->font.empty() ? fallback : fallbackZh), 0.5) << t->GetGameObject()->GetName();
    }
    // The two fonts really are two faces.
    EXPECT_GT(Difference(Ink(p, *zhGame), Ink(p, *zh)), 0.2);
}

// Characters seen for the first time in a later frame are added to the atlas before that frame is drawn.
TEST_F(UIRendererTest, NewCharactersLaterOnAreDrawnToo) {
    Text* t = Label("Changing", 200, "A");
    Text* missing = Label("Missing", 500, "\u0378\u0378\u0378\u0378\u0378");
    // This frame builds the atlas without the new characters. Without it they would already be
    // part of the first build and the test would not cover a later addition.
    Render();
    t->text = "鑑賞猫犬鳥";
    const Pixels& p = Render();
    EXPECT_GT(Difference(Ink(p, *t), Ink(p, *missing)), 0.5);
}

struct FillCase {
    const char* name;
    FillMethod method;
    // The meaning depends on the method. In the cases below 0 is left and 1 right for Horizontal,
    // 0 is the bottom for Vertical, and for Radial360 0 starts at the bottom and 2 at the top.
    int origin;
    float amount;
    std::vector<std::pair<float, float>> filled, empty; // points as fractions of the image, from the top left
};

class UIRendererFillTest : public UIRendererTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(UIRendererFillTest, FillsOnlyItsShareFromItsOrigin) {
    const FillCase& c = GetParam();
    GameObject* o = Element("Gauge", 240, 560, 600, 600);
    auto* img = o->AddComponent<Image>();
    img->color = {0.9f, 0.1f, 0.1f, 1};
    img->type = ImageType::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->SetFillAmount(c.amount);
    const Pixels& p = Render();
    const Rect r = img->GetScreenRect();
    // Turns a fraction of the image into a screen pixel, so the cases don't depend on how the
    // canvas is scaled to the window.
    auto at = [&](std::pair<float, float> f) { return PixelAt(p, r.x + f.first * r.width, r.y + f.second * r.height); };
    for (auto f : c.filled) {
        const Rgb px = at(f);
        // Red is high in both the fill (about 230) and the background (about 242), so green has to
        // tell them apart: about 26 against 230.
        EXPECT_TRUE(px.r > 180 && px.g < 80) << c.name << " should be filled at " << f.first << "," << f.second;
    }
    for (auto f : c.empty) {
        const Rgb px = at(f);
        EXPECT_TRUE(px.g > 180) << c.name << " should be empty at " << f.first << "," << f.second;
    }
}

// Radial fills run clockwise: a quarter from the top covers only the upper right, and half from
// the bottom covers the left side. A vertical 0.3 from the bottom reaches up to 0.7 of the height,
// so 0.85 is filled and 0.5 is not. The case name becomes part of the test name, so it may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Methods, UIRendererFillTest,
    ::testing::Values(FillCase{"HorizontalFromLeft", FillMethod::Horizontal, 0, 0.5f, {{0.25f, 0.5f}}, {{0.75f, 0.5f}}},
                      FillCase{
                          "HorizontalFromRight", FillMethod::Horizontal, 1, 0.5f, {{0.75f, 0.5f}}, {{0.25f, 0.5f}}},
                      FillCase{"VerticalFromBottom", FillMethod::Vertical, 0, 0.3f, {{0.5f, 0.85f}}, {{0.5f, 0.5f}}},
                      FillCase{"RadialFromTopClockwise",
                               FillMethod::Radial360,
                               2,
                               0.25f,
                               {{0.7f, 0.3f}},
                               {{0.3f, 0.3f}, {0.3f, 0.7f}, {0.7f, 0.7f}}},
                      FillCase{"RadialFromBottom",
                               FillMethod::Radial360,
                               0,
                               0.5f,
                               {{0.3f, 0.3f}, {0.3f, 0.7f}},
                               {{0.7f, 0.3f}, {0.7f, 0.7f}}},
                      FillCase{"Empty", FillMethod::Radial360, 0, 0.0f, {}, {{0.3f, 0.3f}, {0.7f, 0.7f}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
