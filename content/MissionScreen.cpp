/*
 * Builds the mission dialog's card and buttons and wires them to the MissionManager. Texts,
 * progress image, clear mark and reward button are stored in the manager's fields, starting empty
 * or hidden, so that it can fill them for the current mission. The manager also receives the
 * controller, the stage manager and the shared failure dialog, and the last lines bind opening,
 * closing and claiming to its methods. The scene parts passed in must therefore be filled before
 * this runs.
 */
#include "content/MissionScreen.h"

#include "content/UiKit.h"
#include "engine/core/Bind.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "play/GameController.h"
#include "play/StageManager.h"
#include "presentation/Localization.h"
#include "progression/MissionManager.h"

namespace Content {

using namespace Engine;

namespace {

// The memory-point mark: a gold star in a ring.
GameObject* MemoryPointIcon(GameObject* parent, const std::string& name, Vector2 pos, float size) {
    GameObject* icon = Icon(parent, name, pos, size, "MemoryPointCircle", Palette::MemoryPoint)->GetGameObject();
    // The star is a child of the ring and takes 0.7 of its size, so a 96 icon holds a star of
    // about 67 and both move and hide as one.
    Icon(icon, "Star", {0, 0}, size * 0.7f, "Star", Palette::Gold);
    return icon;
}

} // namespace

void BuildMissionScreen(GameSceneParts& s) {
    MissionManager* m = s.missionManager;
    GameObject* dialog = s.missionDialog;
    GameObject* body = DialogBody(dialog);
    // Looked up by name: the dialog's body must already hold a child called "CloseButton", which
    // is bound at the end.
    GameObject* closeButton = body->FindChild("CloseButton");

    // The mission's card: name, what to do, the progress bar with its count, and the reward.
    GameObject* card = Picture(body, "MissionCard", {0, 170}, {820, 640}, Color(1, 1, 1, 0.9f), "CardPanel", false);
    m->missionNameText = Label(card, "MissionNameText", {0, 240}, {760, 90}, 50, "");
    m->missionDesText = Label(card, "MissionDesText", {0, 120}, {760, 140}, 38, "");
    m->missionDesText->color = Color(0.4f, 0.32f, 0.25f);

    m->progressCountImage = Gauge(card, "ProgressBar", "ProgressCountImage", {0, -20}, {700, 64},
                                  {Palette::Gauge, Palette::Progress, 10, "GaugeBack", "GaugeFill"});
    m->progressCountImage->SetFillAmount(0);
    // Same place and size as the gauge, so the count reads across the middle of the bar; it is
    // created after the gauge to lie on top of it.
    m->missionCountText = Label(card, "MissionCountText", {0, -20}, {700, 64}, 38, "");
    m->missionCountText->color = Palette::Ink;
    m->missionCountText->fontStyle = FontStyle::Bold;

    GameObject* reward = GameObject::Create("Reward", card);
    Rect(reward, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -170}, {700, 110});
    Text* rewardLabel = Label(reward, "RewardLabel", {-200, 0}, {260, 90}, 38, "");
    // Labels with fixed wording are created empty and get their text by key here, while the
    // mission's own texts stay empty for the manager to write.
    Localization::SetLocalizationText("mission.rewardlabel", rewardLabel);
    MemoryPointIcon(reward, "MemoryPointIcon", {0, 0}, 96);
    m->rewardCountText = Label(reward, "RewardCountText", {150, 0}, {200, 90}, 46, "", TextAnchor::MiddleLeft);
    m->rewardCountText->color = Palette::MemoryPoint;

    // The clear mark: a red stamp over the card's corner.
    m->clearFlagObje =
        Icon(card, "ClearFlagObje", {290, 250}, 200, "StampRing", Color(0.9f, 0.25f, 0.2f))->GetGameObject();
    Text* clearText = Label(m->clearFlagObje.Get(), "Text", {0, 0}, {190, 80}, 40, "");
    clearText->color = Color(0.9f, 0.25f, 0.2f);
    clearText->fontStyle = FontStyle::Bold;
    Localization::SetLocalizationText("mission.clear", clearText);
    // Hidden until the manager shows it, like the reward button below.
    m->clearFlagObje->SetActive(false);

    m->rewardGetButton = MakeButton(body, "RewardGetButton", {0, -320}, {560, 140}, "", {0.55f, 0.85f, 0.4f});
    m->rewardGetButton->GetGameObject()->GetComponent<Image>()->sprite = "Button";
    // Relies on the button's caption being a child named "Label" with a Text on it; the chain has
    // no null check, so renaming that child would break it.
    Localization::SetLocalizationText("mission.claim", m->rewardGetButton->GetGameObject()->FindChild("Label")->GetComponent<Text>());
    m->rewardGetButton->GetGameObject()->SetActive(false);

    // The reward's flight to the header: a star that pulses over the memory points once.
    m->moveMemoryPointEffect =
        Icon(s.header, "MoveMemoryPointEffect", {230, 20}, 110, "Star", Palette::Gold)->GetGameObject();
    // A single run of 0.6 seconds.
    m->moveMemoryPointEffect->AddComponent<Animator>()->SetController(OneShot("MoveMemoryPoint", 0.6f));
    // Starts inactive, so the star is not on show before a reward is claimed.
    m->moveMemoryPointEffect->SetActive(false);

    m->gameController = s.controller;
    m->stageManager = s.stageManager;
    m->missionDialog = dialog;
    m->communicationFailureDialog = s.failureDialog;
    m->dialogActiveButton = s.missionButton;

    // One handle serves the three listeners, so none of the buttons keeps a raw pointer to the
    // manager.
    Handle<MissionManager> h(m);
    s.missionButton->onClick.AddListener(Bind(h, &MissionManager::MissionDialogOpen));
    closeButton->GetComponent<Button>()->onClick.AddListener(Bind(h, &MissionManager::MissionDialogClose));
    m->rewardGetButton->onClick.AddListener(Bind(h, &MissionManager::MissionClear));
}

} // namespace Content
