/*
 * Fills the point-boost and air-flow dialogs with one shared layout and connects it to their
 * managers. BuildSkillUse does the work through SkillManagerBase, while what differs, the
 * description and the four button actions, is passed in. The layout has two alternative groups,
 * one for the free use and one for the other ways, and the manager is given both objects to switch
 * between. Both managers must already be on their dialogs.
 */
#include "content/SkillUseScreen.h"

#include <functional>

#include "content/UiKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "play/GameController.h"
#include "progression/AirFlowManager.h"
#include "progression/DiamondItemShopManager.h"
#include "progression/PointBoostManger.h"
#include "progression/PointGetVideoManager.h"

namespace Content {

using namespace Engine;

namespace {

const Color Accent(0.7f, 0.33f, 0.0f); // dark enough to read on the cream body and the yellow buttons
const Color Soft(0.5f, 0.42f, 0.35f);
const Color Go(0.6f, 0.85f, 0.45f);

// The click actions, which are methods of the concrete managers and not reached through the base
// class. The callers fill this by position, so the order free, video, ticket, shop must stay as it
// is.
struct SkillActions {
    std::function<void()> free, video, ticket, shop;
};

void OnClick(Button* button, std::function<void()> action) { button->onClick.AddListener(std::move(action)); }

void BuildSkillUse(GameSceneParts& s, SkillManagerBase* skill, GameObject* dialog, const std::string& what,
                   const SkillActions& actions) {
    GameObject* body = DialogBody(dialog);
    skill->gameController = s.controller;
    skill->myDialog = dialog;
    // Null when there is no diamond shop in the scene; the shop button is made either way.
    skill->shopManger = s.diamondShop ? s.diamondShop->diamondShopManager : nullptr;

    Label(body, "DescriptionText", {0, 420}, {800, 160}, 36, what);
    GameObject* stats = GameObject::Create("SkillStatus", body);
    Rect(stats, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 280}, {800, 100});
    skill->levelText = Label(stats, "LevelText", {-220, 0}, {280, 90}, 44, "");
    skill->levelText->color = Accent;
    // The number is right-aligned and its unit left-aligned, in separate labels that meet at x =
    // 240 (140 + 100 and 300 - 60), so the unit stays put while the digits grow to the left.
    skill->secondTimeText = Label(stats, "SecondTimeText", {140, 0}, {200, 90}, 52, "0", TextAnchor::MiddleRight);
    Label(stats, "SecondUnit", {300, 0}, {120, 90}, 34, "skill.seconds", TextAnchor::MiddleLeft);

    // Free once every 600 s.
    GameObject* free = GameObject::Create("UseServisButtonParent", body);
    Rect(free, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {800, 400});
    Label(free, "FreeText", {0, 110}, {760, 70}, 34, "skill.free.note")->color = Soft;
    OnClick(MakeButton(free, "UseServisButton", {0, -30}, {560, 150}, "skill.free", Go), actions.free);
    skill->useServisButtonParent = free;

    // Otherwise: the count-down, the video, the ticket or the shop.
    GameObject* video = GameObject::Create("VideoCheckButtonParent", body);
    Rect(video, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {800, 560});
    Label(video, "TimeCountLabel", {-160, 210}, {400, 70}, 32, "skill.nextfree", TextAnchor::MiddleRight)->color = Soft;
    skill->timeCountText = Label(video, "TimeCountText", {180, 210}, {220, 70}, 44, "", TextAnchor::MiddleLeft);
    OnClick(MakeButton(video, "VideoButton", {0, 70}, {560, 140}, "skill.video", Go), actions.video);
    // The ticket and shop buttons have the same place and size. The manager gets both objects so
    // that it can show the one that fits the tickets held.
    Button* ticket = MakeButton(video, "UseTicketButton", {0, -110}, {560, 140}, "skill.useticket");
    OnClick(ticket, actions.ticket);
    skill->useTicketButton = ticket->GetGameObject();
    skill->ticketValueText = Label(ticket->GetGameObject(), "TicketValueText", {230, 0}, {90, 90}, 36, "0");
    skill->ticketValueText->color = Accent;
    Button* shop = MakeButton(video, "ShopMoveButton", {0, -110}, {560, 140}, "skill.buyticket");
    OnClick(shop, actions.shop);
    skill->shopMoveButton = shop->GetGameObject();
    skill->videoCheckButtonParent = video;
    // The dialog starts in the free state; the two groups overlap, so only one of them may be
    // active.
    video->SetActive(false);
}

// Wraps a method without arguments in a callable that does nothing once the target is gone. T is
// deduced from both arguments, so the method must be declared in the target's own class: a pointer
// to one merely inherited from SkillManagerBase would not compile here.
template <class T>
std::function<void()> Call(T* target, void (T::*action)()) {
    Handle<T> h(target);
    return [h, action] {
        if (T* t = h.Get()) (t->*action)();
    };
}

} // namespace

void BuildSkillUseScreens(GameSceneParts& s) {
    auto* boost = s.boostDialog->GetComponent<PointBoostManger>();
    BuildSkillUse(s, boost, s.boostDialog, "skill.boost.description",
                  {Call(boost, &PointBoostManger::StartBoost), Call(boost, &PointBoostManger::ShowVideo),
                   Call(boost, &PointBoostManger::UseTicket), Call(boost, &PointBoostManger::ShopMove)});
    auto* airFlow = s.airFlowDialog->GetComponent<AirFlowManager>();
    BuildSkillUse(s, airFlow, s.airFlowDialog, "skill.airflow.description",
                  {Call(airFlow, &AirFlowManager::StartAirFlow), Call(airFlow, &AirFlowManager::ShowVideo),
                   Call(airFlow, &AirFlowManager::UseTicket), Call(airFlow, &AirFlowManager::ShopMove)});
    // The point-get video's go-to-shop button opens the same ticket section.
    if (s.pointVideo && s.diamondShop) s.pointVideo->shopManager = s.diamondShop->diamondShopManager;
}

} // namespace Content
