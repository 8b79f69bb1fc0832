#include "play/PointGetEffect.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progression/DoubleExtensions.h"

void PointGetEffect::PointGetEffectSet(double getValue, int boundCount) {
    if (!rectTransform) rectTransform = GetGameObject()->GetComponent<Engine::RectTransform>();
    if (rectTransform) rectTransform->anchoredPosition = {0, 0};
    if (pointValueText) pointValueText->text = DoubleExtensions::ToReadableString(getValue);
    if (boundCountText) boundCountText->text = DoubleExtensions::ToReadableString(static_cast<double>(boundCount));
    EffectSet();
}
