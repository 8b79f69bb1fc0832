/*
 * Draws the tutorial's six illustrations out of plain coloured sprites and wires up the two
 * dialogs that show them. One painter function per page fills a page object, and the painters run
 * once for each dialog, so the one-time dialog and the help dialog own separate copies.
 * BuildTutorialScreen then hands the dialogs, texts and hidden pages to the TutorialManager, which
 * chooses what is shown from then on. It needs the manager, the dialogs' parent and the right-hand
 * panel already set in GameSceneParts. While the game runs, the code here only refreshes the page
 * number and passes clicks to the manager.
 */
#include "content/TutorialScreen.h"

#include <string>
#include <vector>

#include "content/UiKit.h"
#include "data/MstData.h"
#include "engine/core/Bind.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "presentation/Localization.h"
#include "progression/TutorialManager.h"

namespace Content {

using namespace Engine;

namespace {

// Positions count from the centre of the parent, so inside a page of 780 x 460 x runs from -390 to
// 390 and y from -230 to 230. Raycasts are off, so the drawings never take a click.
Image* Shape(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 pos, Vector2 size,
             Color color) {
    GameObject* o = Panel(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size, color, false);
    auto* image = o->GetComponent<Image>();
    image->sprite = sprite;
    return image;
}

// A sideways pointer (the interface has no rotation): a shaft and a bigger dot at the head.
void Pointer(GameObject* p, const std::string& name, Vector2 at, float direction, Color color) {
    // 'direction' is 1 for right and -1 for left. The shaft reaches 35 to either side of 'at' and
    // the head, of radius 17, sits 40 along, so the two overlap by 12 and the pointer looks like
    // one piece. In all it covers 35 behind 'at' and 57 ahead of it.
    Shape(p, name + "Shaft", "ShaftPill", at, {70, 16}, color);
    Shape(p, name + "Head", "HeadCircle", {at.x + direction * 40, at.y}, {34, 34}, color);
}

// A cup seen from the front: a body and a rim.
void CupShape(GameObject* p, Vector2 at, float scale) {
    // The body's lower edge lies 75 * scale under 'at' (20 for the offset, 55 for half the
    // height). Use that to stand a cup on a floor: at y -60 and scale 1 it ends at -135.
    Shape(p, "CupBody", "CupRect", {at.x, at.y - 20 * scale}, {120 * scale, 110 * scale}, Palette::CupRed);
    Shape(p, "CupRim", "CupPill", {at.x, at.y + 35 * scale}, {140 * scale, 30 * scale}, Palette::BallWhite);
}

// Page 1: a swipe from the bottom sends the ball in an arc into the cup.
void ThrowPicture(GameObject* p) {
    // The floor covers y -230 to -110, which puts it on the frame's lower edge; the cup's foot at
    // -135 falls inside it.
    Shape(p, "Floor", "FloorRect", {0, -170}, {760, 120}, Palette::Wood);
    CupShape(p, {170, -60}, 1);
    // Points of the flight from lower left, over the top at y 140, down towards the cup. The dots
    // grow more opaque along the way, from 0.35 for the first to 0.85 for the sixth, which gives
    // the direction of the throw.
    const Vector2 arc[] = {{-200, -120}, {-150, 20}, {-80, 110}, {0, 140}, {80, 110}, {140, 40}};
    for (std::size_t i = 0; i < std::size(arc); ++i)
        Shape(p, "Trail" + std::to_string(i), "TrailDot", arc[i], {18, 18}, Color(1, 1, 1, 0.35f + 0.1f * i));
    Shape(p, "Ball", "Ball", {170, 70}, {56, 56}, Palette::BallWhite);
    Shape(p, "Swipe", "SwipePill", {-260, -40}, {26, 220}, Color(1, 1, 1, 0.8f));
    Shape(p, "SwipeArrow", "ArrowUp", {-260, 95}, {70, 60}, Color(1, 1, 1, 0.9f));
    Shape(p, "Finger", "FingerCircle", {-260, -160}, {80, 80}, Color(1.0f, 0.85f, 0.7f));
}

// Page 2: the cup grows with its level, and so do the points.
void LevelUpPicture(GameObject* p) {
    Shape(p, "Floor", "FloorRect", {0, -170}, {760, 120}, Palette::Wood);
    // A bigger cup needs a higher centre to stand on the same floor. With the foot 75 * scale
    // under the centre, the three end at -122.5, -125 and about -121, so a changed scale needs a
    // new y as well.
    CupShape(p, {-220, -70}, 0.7f);
    CupShape(p, {20, -50}, 1.0f);
    CupShape(p, {270, -20}, 1.35f);
    Pointer(p, "Arrow1", {-110, 40}, 1, Palette::Progress);
    Pointer(p, "Arrow2", {135, 80}, 1, Palette::Progress);
    // One coin over each cup, 245 apart like the cups themselves; they rise by 20 and grow by 15 a
    // step, from 40 to 70.
    for (int i = 0; i < 3; ++i)
        Shape(p, "Coin" + std::to_string(i), "Coin", {-220.0f + 245 * i, 150.0f + 20 * i}, {40.0f + 15 * i, 40.0f + 15 * i},
              Palette::Gold);
}

// Page 3: a full gauge, a check and the memory points it pays.
void MissionPicture(GameObject* p) {
    // The shapes go from back to front: card, gauge, stamp over the gauge's right end, then the
    // star on the circle. The star shares the circle's centre, so their order matters.
    Shape(p, "Card", "CardPanel", {0, 0}, {620, 360}, Color(1, 1, 1, 0.95f));
    Shape(p, "GaugeBack", "GaugeBack", {-40, 40}, {440, 50}, Color(0.85f, 0.8f, 0.72f));
    // Ten units smaller than the back both ways around the same centre, which leaves a rim of 5.
    Shape(p, "GaugeFill", "GaugeFill", {-40, 40}, {430, 40}, Palette::Progress);
    Shape(p, "Stamp", "StampRing", {220, 90}, {150, 150}, Color(0.9f, 0.25f, 0.2f));
    Shape(p, "Mark", "MemoryPointCircle", {-60, -90}, {110, 110}, Palette::MemoryPoint);
    Shape(p, "Star", "Star", {-60, -90}, {76, 76}, Palette::Gold);
    // The odd sparkle drops by 25, so the three stand at y -70, -95 and -70.
    for (int i = 0; i < 3; ++i)
        Shape(p, "Sparkle" + std::to_string(i), "Star", {40.0f + 60 * i, -70.0f - 25 * (i % 2)}, {36, 36},
              Palette::Gold);
}

// Page 4: a room from above, the cup and three places to throw from; the arrows move between them.
void ThrowPositionPicture(GameObject* p) {
    Shape(p, "Room", "RoomFloorPanel", {0, 0}, {620, 400}, Color(0.95f, 0.78f, 0.55f));
    Shape(p, "Rug", "RugRound", {0, 60}, {260, 160}, Color(0.8f, 0.55f, 0.4f));
    Shape(p, "Cup", "CupCircle", {0, 60}, {70, 70}, Palette::CupRed);
    const Vector2 places[] = {{0, -140}, {-230, -40}, {230, 120}};
    // Place 1 stands for the chosen one: red with a gold medal, while the other two are grey. Each
    // medal hangs at the upper right of its place.
    for (int i = 0; i < 3; ++i) {
        Shape(p, "Place" + std::to_string(i + 1), "PlaceCircle", places[i], {70, 70},
              i == 0 ? Color(0.9f, 0.2f, 0.2f) : Color(0.45f, 0.45f, 0.5f));
        Shape(p, "Medal" + std::to_string(i + 1), "Medal", {places[i].x + 55, places[i].y + 35}, {40, 40},
              i == 0 ? Palette::Gold : Color(0.47f, 0.47f, 0.55f, 0.8f));
    }
    // The shafts are centred on 320 because the heads reach 57 further out, to 377, just inside
    // the frame's 390.
    Pointer(p, "Left", {-320, -170}, -1, Color(1, 1, 1));
    Pointer(p, "Right", {320, -170}, 1, Color(1, 1, 1));
}

// Page 5: a row of balls; every one owned raises the rate.
void BallsPicture(GameObject* p) {
    const Color colors[] = {Palette::BallWhite, {0.95f, 0.55f, 0.2f}, {0.35f, 0.65f, 0.95f}, {0.95f, 0.8f, 0.25f},
                            {0.55f, 0.85f, 0.45f}};
    for (int i = 0; i < 5; ++i)
        Shape(p, "Ball" + std::to_string(i + 1), "Ball", {-260.0f + 130 * i, -60}, {100, 100}, colors[i]);
    // The centre rises by 12 while the height grows by 24, so the bars share a base line at y 40
    // and only their tops climb, from 80 to 176. Change one step and the other must stay half or
    // double of it.
    for (int i = 0; i < 5; ++i)
        Shape(p, "Bar" + std::to_string(i + 1), "BarPill", {-260.0f + 130 * i, 60.0f + 12 * i}, {40, 40.0f + 24 * i},
              Palette::Progress);
    Shape(p, "Arrow", "ArrowUp", {300, 150}, {70, 60}, Palette::Progress);
}

// Page 6: diamonds buy decorations and tickets.
void DiamondsPicture(GameObject* p) {
    // Gems 90 wide at steps of 60 overlap by 30, and the middle one is lifted by 40 to form a
    // small heap.
    for (int i = 0; i < 3; ++i)
        Shape(p, "Gem" + std::to_string(i + 1), "DiamondGem", {-250.0f + 60 * i, 40.0f + (i == 1 ? 40 : 0)}, {90, 90},
              Palette::Diamond);
    Pointer(p, "Arrow", {-50, 40}, 1, Color(1, 1, 1));
    Shape(p, "Frame", "FramePanel", {120, 90}, {150, 120}, Palette::Wood);
    Shape(p, "FramePicture", "PictureRect", {120, 90}, {110, 80}, Color(0.55f, 0.75f, 0.95f));
    Shape(p, "Plant", "PlantCircle", {260, 60}, {90, 90}, Palette::Progress);
    Shape(p, "Pot", "PotRect", {260, 0}, {70, 60}, Palette::CupRed);
    Shape(p, "Ticket", "TicketPanel", {190, -110}, {240, 90}, Palette::Gold);
    Shape(p, "TicketHole", "HoleCircle", {90, -110}, {30, 30}, Color(1, 1, 1));
}

using Painter = void (*)(GameObject*);
// The order here is the page order: the first painter fills "Page1". The total shown in the help
// dialog is counted from MstData::TutorialMsts instead, so a new page needs both a painter and a
// row there.
const Painter Pictures[] = {ThrowPicture,         LevelUpPicture, MissionPicture,
                            ThrowPositionPicture, BallsPicture,   DiamondsPicture};

// The dialog's picture frame and one picture per page inside it (all hidden; the manager shows one).
std::vector<GameObject*> BuildPictures(GameObject* body) {
    GameObject* frame = Panel(body, "Picture", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 250}, {780, 460},
                              Color(0.55f, 0.78f, 0.9f), false);
    frame->GetComponent<Image>()->sprite = "PictureFrame";
    std::vector<GameObject*> pages;
    for (std::size_t i = 0; i < std::size(Pictures); ++i) {
        GameObject* page = GameObject::Create("Page" + std::to_string(i + 1), frame);
        // The page is stretched over the whole frame, so the painters' centre-based coordinates
        // are the frame's own.
        Rect(page, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        Pictures[i](page);
        page->SetActive(false);
        pages.push_back(page);
    }
    return pages;
}

// "{0} / {1}": the help dialog's page of pages.
class TutorialPageView final : public Component {
public:
    Handle<TutorialManager> manager;
    Handle<Text> text;
    void Start() override { ENGINE_REQUIRE_FIELDS(manager, text); }
    void Update() override {
        // Written anew every frame, so the text follows both the manager's page and a change of
        // language without an event. nowTutorialId is printed as it is, with no offset added.
        text->text = Format::String(Localization::GetText("tutorial.page"), manager->nowTutorialId,
                                    static_cast<int>(MstData::TutorialMsts.size()));
    }
};

} // namespace

void BuildTutorialScreen(GameSceneParts& s) {
    TutorialManager* t = s.tutorialManager;

    t->tutorialDialog = AddDialog(s.dialogs, "TutorialDialog", "");
    GameObject* body = DialogBody(t->tutorialDialog.Get());
    // Found by the name AddDialog gives its title label; renaming it there breaks this lookup and
    // the one for the help dialog.
    t->tutorialTitleText = body->FindChild("Title")->GetComponent<Text>();
    t->tutorialPictures = BuildPictures(body);
    t->tutorialDesText = Label(body, "TutorialDesText", {0, -200}, {820, 420}, 36, "");

    t->helpDialog = AddDialog(s.dialogs, "HelpDialog", "");
    GameObject* help = DialogBody(t->helpDialog.Get());
    t->helpTitleText = help->FindChild("Title")->GetComponent<Text>();
    t->helpPictures = BuildPictures(help);
    // Shorter than the one-time dialog's text (380 against 420) to make room for the row of
    // buttons: the text ends at y -360, the buttons cover -390 to -490 and the close button starts
    // at -515.
    t->helpDesText = Label(help, "HelpDesText", {0, -170}, {820, 380}, 36, "");
    Button* back = MakeButton(help, "BackButton", {-300, -440}, {220, 100}, "tutorial.back");
    Button* next = MakeButton(help, "NextButton", {300, -440}, {220, 100}, "tutorial.next");
    auto* pageView = help->AddComponent<TutorialPageView>();
    pageView->manager = t;
    pageView->text = Label(help, "PageText", {0, -440}, {200, 80}, 36, "");

    Button* open = MakeButton(s.right, "HelpButton", {0, 270}, {140, 100}, "tutorial.help", {0.85f, 0.9f, 1.0f});
    Handle<TutorialManager> h(t);
    // The page id is read at the click, not when the screen is built, so help opens at the
    // manager's current page. The handle is tested first, since the button may outlive the
    // manager.
    open->onClick.AddListener([h] {
        if (h) h->TurorialOpenAll(h->nowTutorialId);
    });
    back->onClick.AddListener(Bind(h, &TutorialManager::BackTutorial));
    next->onClick.AddListener(Bind(h, &TutorialManager::NextTutorial));
}

} // namespace Content
