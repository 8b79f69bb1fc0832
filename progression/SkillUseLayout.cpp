/*
 * Switches the dialog's objects to match the seconds since the last free use: the free-use group,
 * or the count-down with the video group. IsFree applies the same limit to the button's own check.
 * The small setters compare before they write, because SkillOfferBase runs CheckTime every frame.
 */
#include "progression/SkillUseLayout.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "progression/SkillManagerBase.h"
#include "progression/TimeToString.h"
#include "state/Wallet.h"

namespace {

void SetActive(Engine::GameObject* object, bool active) {
    if (object && object->GetActiveSelf() != active) object->SetActive(active);
}

void SetText(Engine::Text* label, const std::string& text) {
    if (label && label->text != text) label->text = text;
}

} // namespace

bool SkillUseLayout::IsFree(Engine::DateTime lastUse, Engine::DateTime nowTime) {
    return (nowTime - lastUse).TotalSeconds() >= FreeUseSpan;
}

void SkillUseLayout::CheckTime(SkillManagerBase& skill, Engine::DateTime lastUse, Engine::DateTime nowTime) {
    const double elapsed = (nowTime - lastUse).TotalSeconds();
    // The limit itself counts as free: at 600 s the free group shows, while at 590 s the
    // count-down gets 600 - 590 = 10 s.
    if (elapsed >= FreeUseSpan) {
        SetActive(skill.useServisButtonParent, true);
        SetActive(skill.videoCheckButtonParent, false);
        return;
    }
    if (skill.timeCountText)
        SetText(skill.timeCountText, TimeToString::GetTimeString(static_cast<float>(FreeUseSpan - elapsed), true));
    SetActive(skill.useServisButtonParent, false);
    SetActive(skill.videoCheckButtonParent, true);
    const bool hasTicket = Wallet::VideoTicket >= 1;
    SetActive(skill.shopMoveButton, !hasTicket);
    SetActive(skill.useTicketButton, hasTicket);
    if (hasTicket && skill.ticketValueText) {
        SetActive(skill.ticketValueText->GetGameObject(), true);
        SetText(skill.ticketValueText, std::to_string(Wallet::VideoTicket));
    }
}
