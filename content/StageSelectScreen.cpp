/*
 * Builds the room-selection screen, the prompt shown after a room is bought and the best-rate
 * list. The RoomPlaces table drives the floor plans: it gives the room buttons their page, place
 * and colour, and the small preview takes its colour from it too. Most widgets are handed to the
 * StageSelectManager in s.stageSelect, which holds the selected room and performs the move. Two
 * small components poll that manager each frame, so the move button and the preview follow the
 * selection without being told.
 */
#include "content/StageSelectScreen.h"

#include <memory>
#include <string>

#include "content/UiKit.h"
#include "data/MstData.h"
#include "engine/core/Bind.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "play/CameraMove.h"
#include "play/GameController.h"
#include "progression/PointGetVideoManager.h"
#include "play/StageManager.h"
#include "presentation/Localization.h"
#include "progression/BestRateDialog.h"
#include "progression/BestRateNode.h"
#include "progression/StageSelectButton.h"
#include "progression/StageObjePurchase.h"
#include "progression/StageSelectManager.h"
#include "progression/StageSelectTabButton.h"

namespace Content {

using namespace Engine;

namespace {

// The move button can be pressed only for an owned room other than the current one.
class RoomMoveButtonView final : public Component {
public:
    // Both fields are set right after AddComponent. Start checks them, and Update then uses them
    // without a test.
    Handle<StageSelectManager> manager;
    Handle<Button> button;
    void Start() override { ENGINE_REQUIRE_FIELDS(manager, button); }
    // Polled each frame, so a new selection, a purchase or a finished move shows on the button
    // without any event.
    void Update() override { button->interactable = manager->CanMoveToSelected(); }
};

// One room on a floor plan. Ids and pages count from 1; pos is relative to the centre of the
// page's map, and size is also the area that takes the press.
struct RoomPlace {
    int stageId;
    int page;
    Vector2 pos;
    Vector2 size;
    Color floor; // the room's colour on the plan
};

// The floor plans: rooms 1-3 on the first page (the "1F" tab), the hallway and the living room on the second.
const RoomPlace RoomPlaces[] = {
    {1, 1, {-200, 140}, {340, 300}, {0.95f, 0.78f, 0.55f}},
    {2, 1, {200, 140}, {340, 300}, {0.75f, 0.82f, 0.95f}},
    {3, 1, {0, -190}, {740, 260}, {0.78f, 0.9f, 0.7f}},
    {4, 2, {-250, 0}, {240, 620}, {0.88f, 0.82f, 0.75f}},
    {5, 2, {130, 0}, {480, 620}, {0.96f, 0.85f, 0.7f}},
};

// Makes one room on the map and returns its component for the manager's list. The parts are
// stacked in the order they are made: selection frame, open floor, name, lock panel, pin. The
// component receives the parts as separate objects, so each can be shown or hidden by the room's
// state.
StageSelectButton* RoomButton(GameObject* map, StageSelectManager* manager, const RoomPlace& place) {
    // The whole room is the button: a clear image takes the press.
    GameObject* o = Panel(map, "StageSelectButton" + std::to_string(place.stageId), {0.5f, 0.5f}, {0.5f, 0.5f},
                          place.pos, place.size, Color(1, 1, 1, 0));
    auto* b = o->AddComponent<StageSelectButton>();
    b->stageSelectManager = manager;
    b->thisStageId = place.stageId;
    b->button = o->AddComponent<Button>();

    // The anchors stretch over the room, so the size is what is added to it: 24 makes the frame
    // stand out by 12 on each side. Room 1, 340 by 300, gets a frame of 364 by 324. The floor and
    // lock panels use 0 and match the room exactly.
    b->selectImage = Panel(o, "SelectImage", {0, 0}, {1, 1}, {0, 0}, {24, 24}, Color(1.0f, 0.75f, 0.15f), false);
    b->selectImage->GetComponent<Image>()->sprite = "SelectFrame";
    b->openImage = Panel(o, "OpenImage", {0, 0}, {1, 1}, {0, 0}, {0, 0}, place.floor, false);
    b->openImage->GetComponent<Image>()->sprite = "RoomFloorPanel";
    // A rug and a cup on the plan, so an open room reads as a room.
    Panel(b->openImage.Get(), "Rug", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {place.size.x * 0.45f, place.size.y * 0.3f},
          Color(place.floor.r * 0.8f, place.floor.g * 0.7f, place.floor.b * 0.7f), false)
        ->GetComponent<Image>()
        ->sprite = "RugRound";
    Panel(b->openImage.Get(), "Cup", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {44, 44}, Palette::CupRed, false)
        ->GetComponent<Image>()
        ->sprite = "CupCircle";
    // Placed 40 below the room's top edge: for room 1, 300 high, that is y = 110.
    b->roomNameText = Label(o, "RoomNameText", {0, place.size.y / 2 - 40}, {place.size.x - 20, 60}, 34, "");
    // Made after the name and the floor, so it covers both while the room is locked.
    b->lockedImage = Panel(o, "LockedImage", {0, 0}, {1, 1}, {0, 0}, {0, 0}, Color(0.55f, 0.55f, 0.6f), false);
    b->lockedImage->GetComponent<Image>()->sprite = "LockedPanel";
    Label(b->lockedImage.Get(), "Text", {0, 0}, {place.size.x - 20, 60}, 36, "stage.locked")->color = Palette::White;
    b->pinImage = Panel(o, "PinImage", {0, 1}, {0, 1}, {36, -36}, {56, 56}, Color(0.9f, 0.2f, 0.2f), false);
    b->pinImage->GetComponent<Image>()->sprite = "PinCircle";

    Handle<StageSelectButton> h(b);
    b->button->onClick.AddListener(Bind(h, &StageSelectButton::ButtonTap));
    return b;
}

// Finds a room's entry by its id, or null for an id that has no place on the plans. The pointer
// refers to the constant table, so it stays valid.
const RoomPlace* PlaceOf(int stageId) {
    for (const RoomPlace& p : RoomPlaces)
        if (p.stageId == stageId) return &p;
    return nullptr;
}

// The picture beside the move button: the selected room in small, in its floor colour with its rug and cup
// when it is open, a grey lock panel when it is not.
class SelectedRoomPreview final : public Component {
public:
    Handle<StageSelectManager> manager;
    Handle<Image> floor;
    Handle<GameObject> rug;
    Handle<GameObject> lockedMark;
    void Start() override { ENGINE_REQUIRE_FIELDS(manager, floor, rug, lockedMark); }
    // Looks up the selected room among the buttons each frame. With no matching button, open stays
    // false and the preview shows the lock, so a selection outside the plans needs no special
    // case.
    void Update() override {
        const StageSelectManager& m = *manager;
        const RoomPlace* place = PlaceOf(m.selectStageId);
        bool open = false;
        for (const StageSelectButton* b : m.stageSelectButtonList)
            if (b && b->thisStageId == m.selectStageId) open = b->IsLocked == 1;
        // Reads as (open && place) ? floor : grey, so place is not dereferenced when it is null.
        // Above, an IsLocked of 1 is what counts as open.
        floor->color = open && place ? place->floor : Color(0.55f, 0.55f, 0.6f);
        rug->SetActive(open);
        lockedMark->SetActive(!open);
    }
};

} // namespace

// Needs the stage dialog, its manager, the best-rate dialog and the stage manager's filled cupList
// to be in s already, since buttons and sprite names are made from that list only once, here.
void BuildStageSelectScreen(GameSceneParts& s) {
    StageSelectManager* m = s.stageSelect;
    GameObject* body = DialogBody(s.stageDialog);

    // Page tabs and the marker under the shown one: page 1 ("1F") on the left, page 2 on the right.
    GameObject* tabs = GameObject::Create("Tabs", body);
    Rect(tabs, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 470}, {400, 110});
    for (int page = 1; page <= 2; ++page) {
        // The tabs use the manager's own SliderX as their distance from the centre, so tabs and
        // marker stay aligned if that value changes.
        Button* tab = MakeButton(tabs, "StageSelectTabButton" + std::to_string(page),
                                 {page == 1 ? -StageSelectManager::SliderX : StageSelectManager::SliderX, 15},
                                 {170, 70}, page == 1 ? "stage.page1" : "stage.page2");
        auto* t = tab->GetGameObject()->AddComponent<StageSelectTabButton>();
        t->stageSelectManager = m;
        t->tabId = page;
        Handle<StageSelectTabButton> h(t);
        tab->onClick.AddListener(Bind(h, &StageSelectTabButton::TabTap));
    }
    // The marker moves along a track under the tabs: the manager places it at y 0 of its parent, so the track,
    // not the marker, sits below the tab labels. The manager puts page 1's marker at +x; the track is mirrored
    // so that it lands under page 1's tab on the left.
    GameObject* track = GameObject::Create("SliderTrack", tabs);
    Rect(track, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {400, 12});
    track->GetTransform().SetLocalScale({-1, 1, 1});
    // Starts at +SliderX, which the mirrored track shows at -SliderX, under page 1's tab. The bar
    // is symmetrical, so the mirroring does not show on it.
    GameObject* slider = Panel(track, "SliderImage", {0.5f, 0.5f}, {0.5f, 0.5f}, {StageSelectManager::SliderX, 0},
                               {150, 12}, Color(0.9f, 0.55f, 0.2f), false);
    slider->GetComponent<Image>()->sprite = "SliderBar";
    m->sliderImage = slider->GetComponent<RectTransform>();

    // Both maps lie at the same place, one per page. They are pushed in page order, so page 1 is
    // at index 0 of mapList and page 2 at index 1.
    for (int page = 1; page <= 2; ++page) {
        GameObject* map = Panel(body, "Map" + std::to_string(page), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40},
                                {820, 700}, Color(0.62f, 0.5f, 0.4f), false);
        map->GetComponent<Image>()->sprite = "MapBoard";
        m->mapList.push_back(map);
        for (const RoomPlace& place : RoomPlaces) {
            if (place.page != page) continue;
            // Rooms without a matching cup get no button: with three cups, rooms 1 to 3 appear and
            // the second page stays an empty board. The cast avoids comparing a signed id with an
            // unsigned size.
            if (place.stageId > static_cast<int>(s.stageManager->cupList.size())) continue;
            m->stageSelectButtonList.push_back(RoomButton(map, m, place));
        }
    }

    // The selected room: its picture, the (empty) name line, the move and the best-rate buttons.
    GameObject* footerImage = Panel(body, "FooterStageImage", {0.5f, 0.5f}, {0.5f, 0.5f}, {-360, -390}, {110, 110},
                                    Color(0.95f, 0.85f, 0.7f), false);
    m->footerStageImage = footerImage->GetComponent<Image>();
    // The preview tints the footer image itself as the floor and toggles the rug and the lock mark
    // made below. Its fields must be filled before its Start runs.
    auto* preview = footerImage->AddComponent<SelectedRoomPreview>();
    preview->manager = m;
    preview->floor = m->footerStageImage.Get();
    preview->rug = Panel(footerImage, "Rug", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -8}, {60, 40}, Color(0.7f, 0.5f, 0.4f), false);
    preview->rug->GetComponent<Image>()->sprite = "RugRound";
    // A child of the rug, so hiding the rug for a locked room hides the cup as well.
    Panel(preview->rug.Get(), "Cup", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {22, 22}, Palette::CupRed, false)
        ->GetComponent<Image>()
        ->sprite = "CupCircle";
    preview->lockedMark = Panel(footerImage, "LockedMark", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40},
                                Color(0.35f, 0.35f, 0.4f), false);
    preview->lockedMark->GetComponent<Image>()->sprite = "LockedPanel";
    // One sprite name per cup, with the number one above the index: RoomCard1 is at index 0 and
    // belongs to room 1.
    for (std::size_t i = 0; i < s.stageManager->cupList.size(); ++i)
        m->stageSpriteList.push_back("RoomCard" + std::to_string(i + 1));
    m->stageNameText = Label(body, "StageNameText", {-360, -470}, {200, 40}, 28, "");
    const Color moveColor(0.55f, 0.85f, 0.4f);
    Button* move = MakeButton(body, "RoomMoveButton", {-20, -390}, {380, 120}, "stage.move", moveColor);
    auto* view = move->GetGameObject()->AddComponent<RoomMoveButtonView>();
    view->manager = m;
    view->button = move;
    // Works together with the view above: the view sets interactable, and this component is given
    // the button, its image and the two colours to show the difference.
    auto* grey = move->GetGameObject()->AddComponent<DisabledLook>();
    grey->image = move->GetGameObject()->GetComponent<Image>();
    grey->button = move;
    grey->normal = moveColor;
    grey->disabled = Color(0.78f, 0.78f, 0.76f); // the map keeps a lighter grey than the shops
    Button* bestRate = MakeButton(body, "BestRateButton", {300, -390}, {210, 120}, "stage.bestrate");
    OpensOnClick(bestRate, s.bestRateDialog);

    // The confirmation: a smaller dialog over the map.
    GameObject* confirm = AddDialog(s.dialogs, "RoomMoveDialog", "stage.confirm.title");
    GameObject* confirmBody = DialogBody(confirm);
    confirmBody->GetComponent<RectTransform>()->sizeDelta = {800, 600};
    confirmBody->FindChild("Title")->GetComponent<RectTransform>()->anchoredPosition = {0, 220};
    confirmBody->FindChild("CloseButton")->GetComponent<RectTransform>()->anchoredPosition = {170, -200};
    if (Text* closeLabel = confirmBody->FindChild("CloseButton/Label")->GetComponent<Text>())
        Localization::SetLocalizationText("common.cancel", closeLabel);
    Label(confirmBody, "MessageText", {0, 40}, {720, 160}, 40, "stage.confirm.text");
    Button* yes = MakeButton(confirmBody, "RoomMoveYesButton", {-170, -200}, {320, 110}, "stage.confirm.yes",
                             {0.55f, 0.85f, 0.4f});
    m->roomMoveDialog = confirm;
    // The move button only opens the confirmation; the move itself starts from the yes button.
    OpensOnClick(move, confirm);
    Handle<StageSelectManager> h(m);
    Handle<GameObject> stageDialog(s.stageDialog);
    // Hides the room dialog before starting the move, so that the scene is in view during it. The
    // confirmation is known to the manager through roomMoveDialog.
    yes->onClick.AddListener([h, stageDialog] {
        if (GameObject* d = stageDialog.Get()) d->SetActive(false);
        if (h) h->StageChange();
    });

    // Above every dialog and panel: the fade of a room move; it also keeps taps off while it runs.
    GameObject* fade = Panel(s.canvasObject, "FadeInOutImage", {0, 0}, {1, 1}, {0, 0}, {0, 0}, Color(0, 0, 0, 0));
    m->fadeInOutImage = fade->GetComponent<Image>();
    // Kept inactive, as even a fully clear image over the whole canvas would take the taps.
    fade->SetActive(false);

    m->cameraMove = s.cameraMove;
    m->pointGetVideoManager = s.pointVideo;
}

// Offers to go straight to a room that has just been bought. It does nothing when the scene has no
// stage manager component for selection or no room purchase to listen to.
void BuildNewRoomDialog(GameSceneParts& s) {
    StageSelectManager* m = s.stageSelect;
    if (!m || !s.stageObjePurchase) return;
    GameObject* dialog = AddDialog(s.dialogs, "NewRoomDialog", "stage.newroom.title");
    GameObject* body = DialogBody(dialog);
    body->GetComponent<RectTransform>()->sizeDelta = {860, 700};
    body->FindChild("Title")->GetComponent<RectTransform>()->anchoredPosition = {0, 270};
    body->FindChild("CloseButton")->GetComponent<RectTransform>()->anchoredPosition = {190, -250};
    if (Text* closeLabel = body->FindChild("CloseButton/Label")->GetComponent<Text>())
        Localization::SetLocalizationText("stage.newroom.later", closeLabel);
    Label(body, "MessageText", {0, 50}, {780, 300}, 38, "stage.newroom.text");
    Button* go = MakeButton(body, "GoButton", {-190, -250}, {340, 110}, "stage.newroom.go", {0.55f, 0.85f, 0.4f});

    // The bought room's id, shared by the two callbacks below and kept alive by them after this
    // function returns. Buying room 2 stores 2 and opens the prompt; "go" then calls
    // StageChange(2). Zero means nothing has been bought yet.
    auto room = std::make_shared<int>(0);
    Handle<StageSelectManager> h(m);
    Handle<GameObject> dialogHandle(dialog), shopDialog(s.shopDialog);
    // Takes the purchase's single callback slot, replacing what was assigned before. If another
    // room is bought before the prompt is answered, the later id wins.
    s.stageObjePurchase->cupBoughtAction = [room, dialogHandle](int cupId) {
        *room = cupId;
        if (GameObject* d = dialogHandle.Get()) d->SetActive(true);
    };
    // Closes the prompt and the shop it was opened over, then moves directly, without the
    // confirmation dialog. The cup's id is used as the stage id.
    go->onClick.AddListener([room, h, dialogHandle, shopDialog] {
        if (GameObject* d = dialogHandle.Get()) d->SetActive(false);
        if (GameObject* d = shopDialog.Get()) d->SetActive(false);
        if (h && *room > 0) h->StageChange(*room);
    });
}

// Fills the best-rate dialog: the room's name, the area for the rows, three figures and the way in
// from the header. Without a BestRateDialog on the controller nothing is built, and the header's
// rate stays a plain display.
void BuildBestRateScreen(GameSceneParts& s) {
    BestRateDialog* d = s.controller->bestRateDialog;
    if (!d) return;
    GameObject* body = DialogBody(s.bestRateDialog);
    d->roomNameText = Label(body, "RoomNameText", {0, 470}, {800, 80}, 44, "");
    d->roomNameText->color = Color(0.6f, 0.35f, 0.15f);

    GameObject* rows = GameObject::Create("NodeParent", body);
    Rect(rows, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150}, {820, 480});
    // Rows stack from the top as they are made.
    d->node = [](GameObject* parent) {
        // Counted before the new row is created, or the row would count itself. The centres are
        // then at -70, -220 and -370 from the parent's top; rows are 130 high, which leaves 20
        // between them. Rows still under the parent from an earlier fill count too and push new
        // ones down.
        const int index = static_cast<int>(parent ? parent->GetTransform().GetChildCount() : 0);
        GameObject* row = GameObject::Create("BestRateNode" + std::to_string(index + 1), parent);
        Rect(row, {0.5f, 1}, {0.5f, 1}, {0, -70 - 150.0f * static_cast<float>(index)}, {800, 130});
        auto* n = row->AddComponent<BestRateNode>();
        auto* frame = row->AddComponent<Image>();
        frame->sprite = "RowFrame";
        frame->color = Color(0.93f, 0.9f, 0.84f); // gray-frame rows keep it; the others are tinted white
        frame->raycastTarget = false;
        n->frameImage = frame;
        GameObject* medal = Panel(row, "MedalImage", {0.5f, 0.5f}, {0.5f, 0.5f}, {-330, 0}, {96, 96}, Color::White(),
                                  false);
        n->medalImage = medal->GetComponent<Image>();
        n->nameText = Label(row, "NameText", {-90, 0}, {360, 90}, 38, "", TextAnchor::MiddleLeft);
        n->bestRateText = Label(row, "BestRateText", {230, 0}, {260, 90}, 44, "", TextAnchor::MiddleRight);
        n->bestRateText->color = Color(0.75f, 0.4f, 0.1f);
        n->pinImage = Panel(row, "PinImage", {0, 1}, {0, 1}, {20, -20}, {40, 40}, Color(0.9f, 0.2f, 0.2f), false);
        n->pinImage->GetComponent<Image>()->sprite = "PinCircle";
        // Stretched along the row's bottom edge: a width of -40 leaves 20 free at each end, and a
        // height of 4 centred at 2 rests on the edge.
        n->underLineImage = Panel(row, "UnderLineImage", {0, 0}, {1, 0}, {0, 2}, {-40, 4}, Palette::Ink, false);
        return row;
    };
    d->nodeParent = rows;

    // Holds a pointer to one of the dialog's label fields, so the loop below can both build a line
    // and store its value label in the right field.
    struct Figure {
        const char* name;
        const char* key;
        Handle<Text>* text;
    };
    const Figure figures[] = {{"GetPointText", "bestrate.getpoint", &d->getPointText},
                              {"CupPointText", "bestrate.cuppoint", &d->cupPointText},
                              {"RateAllText", "bestrate.rateall", &d->rateAllText}};
    // The three lines are at -200, -310 and -420; each is 96 high, which leaves a gap of 14.
    float y = -200;
    for (const Figure& f : figures) {
        GameObject* line = Panel(body, std::string(f.name) + "Row", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {800, 96},
                                 Color(1, 1, 1, 0.7f), false);
        Label(line, "Label", {-180, 0}, {420, 80}, 34, f.key, TextAnchor::MiddleLeft);
        *f.text = Label(line, f.name, {200, 0}, {360, 80}, 42, "0", TextAnchor::MiddleRight);
        y -= 110;
    }

    // The header's best rate opens the list.
    GameObject* headerRate = s.header->FindChild("BestRate");
    // A clear image gives the header's rate an area that takes the press, without changing how it
    // looks; the button is added on the same object.
    auto* hit = headerRate->AddComponent<Image>();
    hit->color = Color(1, 1, 1, 0);
    OpensOnClick(headerRate->AddComponent<Button>(), s.bestRateDialog);
}

} // namespace Content
