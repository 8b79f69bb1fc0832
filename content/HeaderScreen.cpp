/*
 * Keeps the header's four figures equal to the wallet by polling. BuildHeaderScreen hands the
 * labels made by an earlier build step to a HeaderView and initializes it; from then on Update
 * compares the wallet and the language with the values last drawn, and Redraw rewrites all the
 * labels on a difference.
 */
#include "content/HeaderScreen.h"

#include <string>

#include "content/UiKit.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "presentation/DoubleExtensions.h"
#include "presentation/Language.h"
#include "presentation/Localization.h"
#include "state/Wallet.h"

namespace Content {

using namespace Engine;

void HeaderView::Initialize() {
    if (ENGINE_REQUIRE_FIELDS(gamePointText, secondPointText, memoryPointText, diamondText)) Redraw();
}

void HeaderView::Redraw() {
    // The values are stored first and the labels written from the stored copies, so the text
    // matches what Update compares against. A counter left out here would look changed in each
    // frame.
    shownGamePoint_ = Wallet::GamePoint;
    shownSecondGamePoint_ = Wallet::SecondGamePoint;
    shownMemoryPoint_ = Wallet::MemoryPoint;
    shownDiamond_ = Wallet::Diamond;
    // The income label contains translated text, so a language switch must redraw even when no
    // counter moved.
    shownLanguage_ = static_cast<int>(Language::NowLanguage);
    gamePointText->text = DoubleExtensions::ToReadableString(shownGamePoint_);
    // "{0} / 秒": the automatic income per second.
    secondPointText->text = Format::String(Localization::GetText("header.persecond"),
                                           DoubleExtensions::ToReadableString(shownSecondGamePoint_));
    memoryPointText->text = std::to_string(shownMemoryPoint_);
    diamondText->text = std::to_string(shownDiamond_);
}

void HeaderView::Update() {
    // Exact comparisons: a counter that changed at all is redrawn; one that did not costs four compares.
    if (Wallet::GamePoint != shownGamePoint_ || Wallet::SecondGamePoint != shownSecondGamePoint_ ||
        Wallet::MemoryPoint != shownMemoryPoint_ || Wallet::Diamond != shownDiamond_ ||
        static_cast<int>(Language::NowLanguage) != shownLanguage_)
        Redraw();
}

namespace {

// A currency's mark in front of its figure.
void Mark(GameObject* header, const std::string& name, Vector2 pos, const std::string& sprite, Color color) {
    GameObject* o = Panel(header, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {56, 56}, color, false);
    o->GetComponent<Image>()->sprite = sprite;
}

} // namespace

void BuildHeaderScreen(GameSceneParts& s) {
    Mark(s.header, "MemoryPointMark", {215, 20}, "MemoryPointStar", Palette::MemoryPoint);
    Mark(s.header, "DiamondMark", {215, -55}, "DiamondGem", Palette::Diamond);
    auto* view = s.header->AddComponent<HeaderView>();
    view->gamePointText = s.gamePointText;
    view->secondPointText = s.secondPointText;
    view->memoryPointText = s.memoryPointText;
    view->diamondText = s.diamondText;
    // Must follow the four assignments, since Initialize checks the labels before it draws.
    view->Initialize();
}

} // namespace Content
