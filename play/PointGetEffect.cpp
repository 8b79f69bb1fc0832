#include "play/PointGetEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "presentation/DoubleExtensions.h"

void PointGetEffect::PointGetEffectSet(double getValue, int boundCount) {
    // A pooled copy is checked at its first use (a prefab builds it hidden, so it has not started yet).
    if (!checked_) {
        checked_ = true;
        wired_ = ENGINE_REQUIRE_FIELDS(pointValueText, boundCountText);
    }
    if (!wired_) return;
    if (!rectTransform) rectTransform = GetGameObject()->GetComponent<Engine::RectTransform>();
    if (rectTransform) rectTransform->anchoredPosition = {0, 0};
    pointValueText->text = DoubleExtensions::ToReadableString(getValue);
    boundCountText->text = DoubleExtensions::ToReadableString(static_cast<double>(boundCount));
    EffectSet();
}
