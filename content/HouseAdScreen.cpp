#include "content/HouseAdScreen.h"

#include <string>
#include <vector>

#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "presentation/Localization.h"
#include "services/ads/HouseAdSession.h"

namespace Content {
namespace {

using namespace Engine;

Color FromHex(const std::string& hex, Color fallback) {
    if (hex.size() != 7 || hex[0] != '#') return fallback;
    try {
        const unsigned long v = std::stoul(hex.substr(1), nullptr, 16);
        return Color(((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f);
    } catch (const std::exception&) {
        return fallback;
    }
}

Color Shade(Color c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }

GameObject* Box(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, Color color,
                const std::string& sprite = "", Vector2 anchor = {0.5f, 0.5f}) {
    GameObject* o = GameObject::Create(name, parent);
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    auto* img = o->AddComponent<Image>();
    img->color = color;
    img->sprite = sprite;
    img->raycastTarget = false;
    return o;
}

Text* Label(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, int fontSize, Color color,
            TextAnchor alignment = TextAnchor::MiddleCenter, Vector2 anchor = {0.5f, 0.5f}) {
    GameObject* o = GameObject::Create(name, parent);
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    auto* t = o->AddComponent<Text>();
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    t->raycastTarget = false;
    return t;
}

// The picture: a room with its cup and a ball in flight, the ball collection, or the diamond shop.
void DrawPicture(GameObject* picture, const Ad::HouseAdSpec& ad) {
    const Color a = FromHex(ad.palette.size() > 0 ? ad.palette[0] : "", Color(0.25f, 0.3f, 0.5f));
    const Color b = FromHex(ad.palette.size() > 1 ? ad.palette[1] : "", Color(0.95f, 0.8f, 0.45f));
    const Color c = FromHex(ad.palette.size() > 2 ? ad.palette[2] : "", Color(0.6f, 0.75f, 0.9f));
    Box(picture, "Frame", {0, 0}, {900, 820}, Shade(a, 1.25f), "panel");
    if (ad.kind == "room") {
        Box(picture, "Wall", {0, 90}, {860, 560}, Shade(a, 1.5f), "square");
        Box(picture, "Floor", {0, -290}, {860, 200}, Shade(b, 0.55f), "square");
        Box(picture, "Window", {-230, 170}, {260, 240}, c, "square");
        Box(picture, "WindowBarV", {-230, 170}, {14, 240}, Shade(a, 1.9f), "square");
        Box(picture, "WindowBarH", {-230, 170}, {260, 14}, Shade(a, 1.9f), "square");
        Box(picture, "Shelf", {250, 60}, {300, 26}, Shade(b, 0.8f), "square");
        Box(picture, "Bed", {-210, -170}, {380, 110}, Shade(c, 0.85f), "panel");
        Box(picture, "Pillow", {-330, -110}, {110, 50}, Color(0.97f, 0.96f, 0.93f), "panel");
        Box(picture, "CupBody", {250, -200}, {170, 150}, b, "panel");
        Box(picture, "CupMouth", {250, -128}, {190, 44}, Shade(b, 0.7f), "circle");
        for (int i = 0; i < 6; ++i) {
            const float t = static_cast<float>(i + 1) / 7.0f;
            const float x = -150 + 400 * t, y = -60 + 320 * t * (1 - t) * 2;
            Box(picture, "Trail" + std::to_string(i), {x, y}, {18, 18}, Color(1, 1, 1, 0.35f + 0.1f * i), "dot");
        }
        Box(picture, "Ball", {250 - 20, 40}, {70, 70}, Color(0.98f, 0.97f, 0.94f), "ball");
    } else if (ad.kind == "ball") {
        const Color balls[] = {{0.98f, 0.97f, 0.94f}, {0.95f, 0.55f, 0.2f},  {0.35f, 0.65f, 0.95f}, {0.95f, 0.8f, 0.25f},
                               {0.55f, 0.85f, 0.45f}, {0.9f, 0.4f, 0.6f},    {0.6f, 0.45f, 0.85f},  {0.3f, 0.8f, 0.8f},
                               {0.85f, 0.3f, 0.3f},   {0.4f, 0.4f, 0.45f},   {1.0f, 0.85f, 0.6f},   {0.2f, 0.5f, 0.3f}};
        Box(picture, "Shelf", {0, -40}, {820, 620}, Shade(a, 1.5f), "panel");
        for (int i = 0; i < 12; ++i) {
            const float x = -300 + 200.0f * static_cast<float>(i % 4), y = 170 - 200.0f * static_cast<float>(i / 4);
            Box(picture, "Slot" + std::to_string(i), {x, y}, {170, 170}, Shade(a, 1.2f), "round");
            Box(picture, "Ball" + std::to_string(i), {x, y}, {120, 120}, balls[i], "ball");
        }
        Box(picture, "Star", {330, 330}, {120, 120}, b, "star");
    } else {
        Box(picture, "Counter", {0, -250}, {820, 180}, Shade(b, 0.6f), "panel");
        const float xs[] = {-250, 0, 250};
        for (int i = 0; i < 3; ++i) {
            const float size = i == 1 ? 300.0f : 200.0f;
            Box(picture, "Gem" + std::to_string(i), {xs[i], i == 1 ? 110.0f : 40.0f}, {size, size},
                i == 1 ? b : Shade(b, 0.8f), "diamond");
            Box(picture, "Shine" + std::to_string(i), {xs[i] + size * 0.2f, (i == 1 ? 110.0f : 40.0f) + size * 0.25f},
                {size * 0.18f, size * 0.18f}, c, "star");
        }
        Box(picture, "PriceTag", {0, -250}, {360, 90}, c, "pill");
        for (int i = 0; i < 3; ++i)
            Box(picture, "TagGem" + std::to_string(i), {-90.0f + 90.0f * static_cast<float>(i), -250}, {56, 56}, b, "gem");
    }
}

// Keeps the labels and the close button in step with the session.
class HouseAdScreenView final : public Component {
public:
    Handle<Ad::HouseAdSession> session;
    Text* countdown = nullptr;
    Text* status = nullptr;
    Image* progress = nullptr;
    GameObject* closeButton = nullptr;

    void Update() override { Refresh(); }

    void Refresh() {
        Ad::HouseAdSession* s = session.Get();
        if (!s) return;
        const bool rewarded = s->format == Ad::AdFormat::Rewarded;
        const int left = s->RemainingSeconds();
        countdown->text = left > 0 ? std::to_string(left) : "";
        std::string line;
        if (rewarded) {
            line = s->RewardGranted() ? Localization::GetText("ads.reward.done")
                                      : Fill(Localization::GetText("ads.reward.in"), left);
        } else {
            const int skipLeft = s->advert.skip - static_cast<int>(s->Elapsed());
            line = s->CanClose() ? Localization::GetText("ads.skip.now")
                                 : Fill(Localization::GetText("ads.skip.in"), skipLeft);
        }
        status->text = line;
        progress->SetFillAmount(s->Progress());
        const bool closable = s->CanClose();
        if (closeButton->GetActiveSelf() != closable) closeButton->SetActive(closable);
    }

private:
    static std::string Fill(std::string text, int value) {
        if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(value));
        return text;
    }
};

} // namespace

void BuildHouseAdScreen(Ad::HouseAdSession& session) {
    const Ad::HouseAdSpec& ad = session.advert;
    const Color a = FromHex(ad.palette.size() > 0 ? ad.palette[0] : "", Color(0.25f, 0.3f, 0.5f));
    const Color b = FromHex(ad.palette.size() > 1 ? ad.palette[1] : "", Color(0.95f, 0.8f, 0.45f));

    GameObject* canvasObject = GameObject::Create("HouseAdCanvas", session.GetGameObject());
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->sortingOrder = HouseAdSortingOrder;
    canvasObject->AddComponent<RectTransform>();

    // The backdrop takes every pointer event, so nothing behind the advert can be touched.
    GameObject* backdrop = GameObject::Create("Backdrop", canvasObject);
    backdrop->AddComponent<RectTransform>()->SetFillParent();
    backdrop->AddComponent<Image>()->color = a;

    GameObject* picture = GameObject::Create("Picture", canvasObject);
    auto* pr = picture->AddComponent<RectTransform>();
    pr->anchorMin = pr->anchorMax = {0.5f, 0.5f};
    pr->anchoredPosition = {0, 250};
    pr->sizeDelta = {900, 820};
    DrawPicture(picture, ad);

    const Color ink(0.98f, 0.97f, 0.95f);
    Box(canvasObject, "AdBadge", {110, -90}, {150, 70}, Color(0, 0, 0, 0.35f), "pill", {0, 1});
    Localization::SetLocalizationText("ads.label",
                                      Label(canvasObject, "AdLabel", {110, -90}, {150, 70}, 36, ink,
                                            TextAnchor::MiddleCenter, {0, 1}));
    Text* title = Label(canvasObject, "Title", {0, -240}, {980, 110}, 64, ink);
    title->fontStyle = FontStyle::Bold;
    Localization::SetLocalizationText(ad.title, title);
    Localization::SetLocalizationText(ad.body, Label(canvasObject, "Body", {0, -390}, {980, 170}, 42, ink));
    Box(canvasObject, "CallToAction", {0, -560}, {620, 110}, b, "button");
    Localization::SetLocalizationText("ads.cta",
                                      Label(canvasObject, "CallToActionLabel", {0, -560}, {620, 110}, 44, Shade(a, 0.6f)));

    Box(canvasObject, "CountdownRing", {-110, -90}, {110, 110}, Color(0, 0, 0, 0.35f), "circle", {1, 1});
    Text* countdown = Label(canvasObject, "CountdownText", {-110, -90}, {110, 110}, 50, ink, TextAnchor::MiddleCenter,
                            {1, 1});
    Text* status = Label(canvasObject, "StatusText", {0, -680}, {980, 70}, 38, ink);

    GameObject* track = Box(canvasObject, "ProgressTrack", {0, 60}, {1080, 16}, Color(0, 0, 0, 0.3f), "square", {0.5f, 0});
    Image* fill = Box(canvasObject, "ProgressFill", {0, 60}, {1080, 16}, b, "square", {0.5f, 0})->GetComponent<Image>();
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    (void)track;

    GameObject* close = GameObject::Create("CloseButton", canvasObject);
    auto* cr = close->AddComponent<RectTransform>();
    cr->anchorMin = cr->anchorMax = {0.5f, 0};
    cr->anchoredPosition = {0, 170};
    cr->sizeDelta = {440, 120};
    close->AddComponent<Image>()->color = Color(0.1f, 0.1f, 0.12f, 0.75f);
    close->GetComponent<Image>()->sprite = "button";
    auto* button = close->AddComponent<Button>();
    Handle<Ad::HouseAdSession> handle(&session);
    button->onClick.AddListener(Bind(handle, &Ad::HouseAdSession::Close));
    Localization::SetLocalizationText("ads.close", Label(close, "Label", {0, 0}, {440, 120}, 46, ink));

    auto* view = canvasObject->AddComponent<HouseAdScreenView>();
    view->session = handle;
    view->countdown = countdown;
    view->status = status;
    view->progress = fill;
    view->closeButton = close;
    view->Refresh();
}

} // namespace Content
