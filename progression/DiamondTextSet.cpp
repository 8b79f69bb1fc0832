/*
 * Polls a wallet or save balance each frame and eases the number on a label toward it, so code
 * that changes a balance need not notify the label. nowValue is the running position, and drawn_
 * forces one redraw after each enable.
 */
#include "progression/DiamondTextSet.h"

#include <algorithm>
#include <cmath>

#include "data/SaveData.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberFormat.h"
#include "engine/ui/Text.h"
#include "presentation/DoubleExtensions.h"
#include "state/Wallet.h"

double DiamondTextSet::Value() const {
    switch (itemType) {
    case ItemType::Diamond:
        return Wallet::Diamond;
    case ItemType::GamePoint:
        return Wallet::GamePoint;
    case ItemType::UserMemoryPoint:
        return SaveData::UserMemoryPoint();
    case ItemType::SecondGamePoint:
        return Wallet::SecondGamePoint * 60;
    }
    return 0;
}

Engine::Text* DiamondTextSet::Label() {
    if (!uILabel) uILabel = GetGameObject()->GetComponent<Engine::Text>();
    return uILabel;
}

void DiamondTextSet::OnEnable() {
    nowValue = Value();
    drawn_ = false;
    if (Engine::Text* label = Label()) label->text = Engine::Format::Double(nowValue, "0.00E000");
}

void DiamondTextSet::Update() { Step(); }

void DiamondTextSet::Step() {
    const double v = Value();
    const double n = nowValue;
    // From 0 toward 100 the step is 100 / 10 + 1 = 11, then 89 / 10 + 1 = 9.9, truncated to 9. The
    // added 1 lets the last units close instead of shrinking forever.
    float step = std::max(1.0f, static_cast<float>(std::fabs(std::fabs(v) - std::fabs(n))) / 10.0f + 1.0f);
    const bool points = itemType == ItemType::GamePoint || itemType == ItemType::SecondGamePoint;
    if (!(points && v > 1000)) step = std::trunc(step);
    if (n < v)
        nowValue = std::min(v, n + step);
    else if (n > v)
        nowValue = std::max(v, n - step);
    // OnEnable cleared drawn_, so its exponent form is replaced here even when the value is
    // unchanged.
    if (!drawn_ || nowValue != n) Redraw();
}

void DiamondTextSet::Redraw() {
    Engine::Text* label = Label();
    if (!label) return;
    drawn_ = true;
    const bool points = itemType == ItemType::GamePoint || itemType == ItemType::SecondGamePoint;
    label->text = points ? DoubleExtensions::ToReadableString(nowValue) : Engine::Format::Double(nowValue);
}
