#include "content/HeaderScreen.h"

#include <string>

#include "content/UiKit.h"
#include "engine/core/NumberFormat.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "presentation/DoubleExtensions.h"
#include "presentation/Language.h"
#include "presentation/Localization.h"
#include "state/Wallet.h"

namespace Content {

using namespace Engine;

void HeaderView::Redraw() {
    shownGamePoint_ = Wallet::GamePoint;
    shownSecondGamePoint_ = Wallet::SecondGamePoint;
    shownMemoryPoint_ = Wallet::MemoryPoint;
    shownDiamond_ = Wallet::Diamond;
    shownLanguage_ = static_cast<int>(Language::NowLanguage);
    if (gamePointText) gamePointText->text = DoubleExtensions::ToReadableString(shownGamePoint_);
    // "{0} / 秒": the automatic income per second.
    if (secondPointText)
        secondPointText->text = Format::String(Localization::GetText("header.persecond"),
                                               DoubleExtensions::ToReadableString(shownSecondGamePoint_));
    if (memoryPointText) memoryPointText->text = std::to_string(shownMemoryPoint_);
    if (diamondText) diamondText->text = std::to_string(shownDiamond_);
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
    Mark(s.header, "MemoryPointMark", {215, 20}, "MemoryPointStar", Color(0.55f, 0.35f, 0.85f));
    Mark(s.header, "DiamondMark", {215, -55}, "DiamondGem", Color(0.3f, 0.75f, 0.95f));
    auto* view = s.header->AddComponent<HeaderView>();
    view->gamePointText = s.gamePointText;
    view->secondPointText = s.secondPointText;
    view->memoryPointText = s.memoryPointText;
    view->diamondText = s.diamondText;
    view->Redraw();
}

} // namespace Content
