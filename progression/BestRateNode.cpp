/*
 * Writes one throw position into its row: name, rate or unlock level, medal and pin. The list sets
 * throwPosition before it calls Redraw, which also switches the row on, since the list hides its
 * rows first. Each widget is optional and skipped when null.
 */
#include "progression/BestRateNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/NumberFormat.h"
#include "engine/render/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "play/ThrowPosition.h"
#include "presentation/Localization.h"

namespace {

// The current language's piece of a master text; an empty text stays empty.
std::string InLanguage(const std::string& text) { return text.empty() ? std::string() : Localization::ChangeText(text); }

} // namespace

std::string BestRateNode::RateText(float bestRate) { return Engine::Format::String("× {0:#.##} ", bestRate); }

void BestRateNode::Redraw(bool isGrayFrame, bool isNowPosition) {
    GetGameObject()->SetActive(true);
    if (!throwPosition) return;
    const auto& mst = throwPosition->Mst();
    if (nameText) nameText->text = mst ? InLanguage(mst->PositionName) : std::string();
    if (bestRateText) {
        // A locked position has no rate yet: it says at which cup level it opens ("Lv.{0}").
        bestRateText->text = throwPosition->Unlocked() == 1 || !mst
                                 ? RateText(throwPosition->BestRate())
                                 : Engine::Format::String(Localization::GetText("bestrate.locked"), mst->UnlockLevel);
    }
    const int stars = throwPosition->StarNum();
    if (medalImage) {
        // Three stars pick Medal_3 from the default list; 7 falls back to Medal_0 but keeps the
        // white tint, because the tint depends only on stars > 0. The range is tested before the
        // cast, as a negative count would wrap to a huge index.
        const bool inRange = stars >= 0 && stars < static_cast<int>(medalSpriteList.size());
        if (!medalSpriteList.empty()) medalImage->sprite = medalSpriteList[inRange ? static_cast<std::size_t>(stars) : 0];
        medalImage->color = stars > 0 ? Engine::Color::White()
                                      : Engine::Color(119 / 255.0f, 119 / 255.0f, 140 / 255.0f, 208 / 255.0f);
    }
    // A gray row keeps the colour its frame already has. That works because the list gives a row
    // the same parity at every redraw.
    if (frameImage && !isGrayFrame) frameImage->color = Engine::Color::White();
    if (pinImage) pinImage->SetActive(isNowPosition);
    if (underLineImage) underLineImage->SetActive(false);
}
