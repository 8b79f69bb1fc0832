/*
 * Builds the full-screen advert for a HouseAdSession and keeps it up to date while the session
 * runs. BuildHouseAdScreen creates a canvas under the session's object, draws a picture chosen by
 * the advert's kind in the advert's palette, and adds the texts, the progress bar and the close
 * button. HouseAdScreenView then reads the session in each Update and copies its state to the
 * labels, the bar and the button's visibility. Time, reward and permission to close are decided by
 * the session alone; the button only calls its Close.
 */
#include "content/HouseAdScreen.h"

#include <string>
#include <vector>

#include "content/UiKit.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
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

// Reads "#rrggbb": "#ff8000" gives red 1, green 128 / 255 = 0.502 and blue 0. Text of another
// length or without the leading # returns the fallback, as does text that stoul rejects by
// throwing, so a bad palette entry cannot stop the advert from being built.
Color FromHex(const std::string& hex, Color fallback) {
    if (hex.size() != 7 || hex[0] != '#') return fallback;
    try {
        const unsigned long v = std::stoul(hex.substr(1), nullptr, 16);
        return Color(((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f);
    } catch (const std::exception&) {
        return fallback;
    }
}

// A factor below 1 darkens and one above 1 lightens, with alpha kept: (0.25, 0.3, 0.5) × 1.5 gives
// (0.375, 0.45, 0.75). Channels are not clamped here.
Color Shade(Color c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }

// The picture: a room with its cup and a ball in flight, the ball collection, or the diamond shop.
void DrawPicture(GameObject* picture, const Ad::HouseAdCreative& ad) {
    // The size is checked before each index, so a palette of fewer than three colours works and
    // the missing ones take the defaults.
    const Color a = FromHex(ad.palette.size() > 0 ? ad.palette[0] : "", Color(0.25f, 0.3f, 0.5f));
    const Color b = FromHex(ad.palette.size() > 1 ? ad.palette[1] : "", Color(0.95f, 0.8f, 0.45f));
    const Color c = FromHex(ad.palette.size() > 2 ? ad.palette[2] : "", Color(0.6f, 0.75f, 0.9f));
    // Parts are listed from back to front, with positions measured from the picture's centre; keep
    // that order when adding one, so that the bars stay on the window and the mouth on the cup.
    Picture(picture, "Frame", {0, 0}, {900, 820}, Shade(a, 1.25f), "panel", false);
    if (ad.kind == "room") {
        Picture(picture, "Wall", {0, 90}, {860, 560}, Shade(a, 1.5f), "square", false);
        Picture(picture, "Floor", {0, -290}, {860, 200}, Shade(b, 0.55f), "square", false);
        Picture(picture, "Window", {-230, 170}, {260, 240}, c, "square", false);
        Picture(picture, "WindowBarV", {-230, 170}, {14, 240}, Shade(a, 1.9f), "square", false);
        Picture(picture, "WindowBarH", {-230, 170}, {260, 14}, Shade(a, 1.9f), "square", false);
        Picture(picture, "Shelf", {250, 60}, {300, 26}, Shade(b, 0.8f), "square", false);
        Picture(picture, "Bed", {-210, -170}, {380, 110}, Shade(c, 0.85f), "panel", false);
        Picture(picture, "Pillow", {-330, -110}, {110, 50}, Color(0.97f, 0.96f, 0.93f), "panel", false);
        Picture(picture, "CupBody", {250, -200}, {170, 150}, b, "panel", false);
        Picture(picture, "CupMouth", {250, -128}, {190, 44}, Shade(b, 0.7f), "circle", false);
        for (int i = 0; i < 6; ++i) {
            // Six dots at t = 1/7 to 6/7, leaving out both ends of the arc. Height is a parabola,
            // -60 + 640 × t × (1 - t): the first and last dots are at y = 18.4 and the middle two
            // at 96.7. The dots grow more opaque along the way, from 0.35 to 0.85.
            const float t = static_cast<float>(i + 1) / 7.0f;
            const float x = -150 + 400 * t, y = -60 + 320 * t * (1 - t) * 2;
            Picture(picture, "Trail" + std::to_string(i), {x, y}, {18, 18}, Color(1, 1, 1, 0.35f + 0.1f * i), "dot",
                    false);
        }
        Picture(picture, "Ball", {250 - 20, 40}, {70, 70}, Color(0.98f, 0.97f, 0.94f), "ball", false);
    } else if (ad.kind == "ball") {
        // The same twelve colours, in the same order, as BallColors in GameScenePlay.cpp. They are
        // a separate copy, so a changed ball colour has to be changed here too. The loop below
        // indexes exactly twelve entries.
        const Color balls[] = {{0.98f, 0.97f, 0.94f}, {0.95f, 0.55f, 0.2f},  {0.35f, 0.65f, 0.95f}, {0.95f, 0.8f, 0.25f},
                               {0.55f, 0.85f, 0.45f}, {0.9f, 0.4f, 0.6f},    {0.6f, 0.45f, 0.85f},  {0.3f, 0.8f, 0.8f},
                               {0.85f, 0.3f, 0.3f},   {0.4f, 0.4f, 0.45f},   {1.0f, 0.85f, 0.6f},   {0.2f, 0.5f, 0.3f}};
        Picture(picture, "Shelf", {0, -40}, {820, 620}, Shade(a, 1.5f), "panel", false);
        for (int i = 0; i < 12; ++i) {
            // Four columns and three rows, 200 apart. The row uses integer division before the
            // cast: i = 5 is column 1, row 1, at (-100, -30), and i = 11 is the last slot, at
            // (300, -230).
            const float x = -300 + 200.0f * static_cast<float>(i % 4), y = 170 - 200.0f * static_cast<float>(i / 4);
            Picture(picture, "Slot" + std::to_string(i), {x, y}, {170, 170}, Shade(a, 1.2f), "round", false);
            Picture(picture, "Ball" + std::to_string(i), {x, y}, {120, 120}, balls[i], "ball", false);
        }
        Picture(picture, "Star", {330, 330}, {120, 120}, b, "star", false);
    } else {
        // Any kind other than "room" and "ball" ends up here, so an unknown kind still gets a
        // picture.
        Picture(picture, "Counter", {0, -250}, {820, 180}, Shade(b, 0.6f), "panel", false);
        const float xs[] = {-250, 0, 250};
        for (int i = 0; i < 3; ++i) {
            // The middle gem is larger, higher and in the full colour. Its shine scales with it:
            // for size 300 it is 54 wide and sits 60 right of and 75 above the gem's centre, at
            // (60, 185).
            const float size = i == 1 ? 300.0f : 200.0f;
            Picture(picture, "Gem" + std::to_string(i), {xs[i], i == 1 ? 110.0f : 40.0f}, {size, size},
                    i == 1 ? b : Shade(b, 0.8f), "diamond", false);
            Picture(picture, "Shine" + std::to_string(i),
                    {xs[i] + size * 0.2f, (i == 1 ? 110.0f : 40.0f) + size * 0.25f}, {size * 0.18f, size * 0.18f}, c,
                    "star", false);
        }
        Picture(picture, "PriceTag", {0, -250}, {360, 90}, c, "pill", false);
        for (int i = 0; i < 3; ++i)
            Picture(picture, "TagGem" + std::to_string(i), {-90.0f + 90.0f * static_cast<float>(i), -250}, {56, 56}, b,
                    "gem", false);
    }
}

// Keeps the labels and the close button in step with the session, whose object holds the screen (so the
// session lives as long as the view does).
class HouseAdScreenView final : public Component {
public:
    Handle<Ad::HouseAdSession> session;
    Handle<Text> countdown;
    Handle<Text> status;
    Handle<Image> progress;
    Handle<GameObject> closeButton;

    // Once, from the builder: the first showing.
    void Initialize() {
        if (ENGINE_REQUIRE_FIELDS(session, countdown, status, progress, closeButton)) Refresh();
    }
    void Update() override { Refresh(); }

private:
    void Refresh() {
        const Ad::HouseAdSession& s = *session;
        // A rewarded advert reports the time until the reward, counted by RemainingSeconds; other
        // formats report the time until they can be skipped, which may be shorter than the whole
        // advert.
        const bool rewarded = s.format == Ad::AdFormat::Rewarded;
        const int left = s.RemainingSeconds();
        countdown->text = left > 0 ? std::to_string(left) : "";
        std::string line;
        if (rewarded) {
            line = s.RewardGranted() ? Localization::GetText("ads.reward.done")
                                     : Fill(Localization::GetText("ads.reward.in"), left);
        } else {
            // Cutting the elapsed time to whole seconds rounds the wait up: with a skip time of 5,
            // 1.9 s elapsed shows 4 and 4.9 s shows 1, so the text does not reach 0 before the
            // skip time has passed.
            const int skipLeft = s.advert.skip - static_cast<int>(s.Elapsed());
            line = s.CanClose() ? Localization::GetText("ads.skip.now")
                                : Fill(Localization::GetText("ads.skip.in"), skipLeft);
        }
        status->text = line;
        progress->SetFillAmount(s.Progress());
        const bool closable = s.CanClose();
        GameObject& close = *closeButton;
        // Refresh runs in each Update, so the button is switched only when its state differs.
        if (close.GetActiveSelf() != closable) close.SetActive(closable);
    }

    static std::string Fill(std::string text, int value) {
        // Replaces the first {0} only; a translation without the mark is shown as it stands.
        if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(value));
        return text;
    }
};

} // namespace

void BuildHouseAdScreen(Ad::HouseAdSession& session) {
    const Ad::HouseAdCreative& ad = session.advert;
    // The same defaults as in DrawPicture; keep the two in step, or an advert with a short palette
    // would have a backdrop that does not match its picture.
    const Color a = FromHex(ad.palette.size() > 0 ? ad.palette[0] : "", Color(0.25f, 0.3f, 0.5f));
    const Color b = FromHex(ad.palette.size() > 1 ? ad.palette[1] : "", Color(0.95f, 0.8f, 0.45f));

    // Being a child of the session's object, the screen is destroyed together with it.
    GameObject* canvasObject = GameObject::Create("HouseAdCanvas", session.GetGameObject());
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->sortingOrder = HouseAdSortingOrder;
    canvasObject->AddComponent<RectTransform>();

    // The backdrop takes every pointer event, so nothing behind the advert can be touched.
    Panel(canvasObject, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0}, a);

    GameObject* picture = GameObject::Create("Picture", canvasObject);
    Rect(picture, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 250}, {900, 820});
    DrawPicture(picture, ad);

    // The advert's own colours: its texts are drawn on its palette, not on the interface's cream.
    const Color ink(0.98f, 0.97f, 0.95f);
    const Color dim(0, 0, 0, 0.35f);
    const TextAnchor centre = TextAnchor::MiddleCenter;
    // Positions count from the anchored corner: 110 to the right of and 90 below the top left. The
    // badge and its label are siblings, so both need the same anchor to stay together on other
    // screen shapes.
    AnchorTo(Picture(canvasObject, "AdBadge", {110, -90}, {150, 70}, dim, "pill", false), {0, 1});
    Text* badge = Label(canvasObject, "AdLabel", {110, -90}, {150, 70}, 36, "", centre, ink);
    AnchorTo(badge->GetGameObject(), {0, 1});
    Localization::SetLocalizationText("ads.label", badge);
    Text* title = Label(canvasObject, "Title", {0, -240}, {980, 110}, 64, "", centre, ink);
    title->fontStyle = FontStyle::Bold;
    // The title and body of the advert are localization keys, not finished texts.
    Localization::SetLocalizationText(ad.title, title);
    Localization::SetLocalizationText(ad.body, Label(canvasObject, "Body", {0, -390}, {980, 170}, 42, "", centre, ink));
    // A picture only: no Button is added, so it does not respond to a tap.
    Picture(canvasObject, "CallToAction", {0, -560}, {620, 110}, b, "button", false);
    Localization::SetLocalizationText(
        "ads.cta", Label(canvasObject, "CallToActionLabel", {0, -560}, {620, 110}, 44, "", centre, Shade(a, 0.6f)));

    AnchorTo(Picture(canvasObject, "CountdownRing", {-110, -90}, {110, 110}, dim, "circle", false), {1, 1});
    Text* countdown = Label(canvasObject, "CountdownText", {-110, -90}, {110, 110}, 50, "", centre, ink);
    AnchorTo(countdown->GetGameObject(), {1, 1});
    // The status and countdown texts get no localization key, because the view rewrites them
    // itself.
    Text* status = Label(canvasObject, "StatusText", {0, -680}, {980, 70}, 38, "", centre, ink);

    AnchorTo(Picture(canvasObject, "ProgressTrack", {0, 60}, {1080, 16}, Color(0, 0, 0, 0.3f), "square", false),
             {0.5f, 0});
    Image* fill =
        AnchorTo(Picture(canvasObject, "ProgressFill", {0, 60}, {1080, 16}, b, "square", false), {0.5f, 0})
            ->GetComponent<Image>();
    // The fill has the same place and size as the track, so the amount set from Progress() shows
    // directly as the covered share of the track's width.
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;

    // Leaves the last argument at its default, as the backdrop does, because the button has to
    // receive pointer events.
    GameObject* close =
        AnchorTo(Picture(canvasObject, "CloseButton", {0, 170}, {440, 120}, Color(0.1f, 0.1f, 0.12f, 0.75f), "button"),
                 {0.5f, 0});
    auto* button = close->AddComponent<Button>();
    Handle<Ad::HouseAdSession> handle(&session);
    button->onClick.AddListener(Bind(handle, &Ad::HouseAdSession::Close));
    Localization::SetLocalizationText("ads.close", Label(close, "Label", {0, 0}, {440, 120}, 46, "", centre, ink));

    auto* view = canvasObject->AddComponent<HouseAdScreenView>();
    view->session = handle;
    view->countdown = countdown;
    view->status = status;
    view->progress = fill;
    view->closeButton = close;
    // Comes last because it needs all five fields; it refreshes at once, so the texts and the
    // close button match the session before the first Update.
    view->Initialize();
}

} // namespace Content
