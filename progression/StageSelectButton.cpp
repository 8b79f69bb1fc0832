#include "progression/StageSelectButton.h"

#include "data/MstData.h"
#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "presentation/Localization.h"
#include "progression/StageSelectManager.h"

namespace {

// The current language's piece of a master text; an empty text stays empty.
std::string InLanguage(const std::string& text) {
    return text.empty() ? std::string() : Localization::ChangeText(text);
}

} // namespace

void StageSelectButton::Start() {
    ENGINE_REQUIRE_FIELDS(stageSelectManager, openImage, selectImage, roomNameText, pinImage, lockedImage);
}

void StageSelectButton::ButtonTap() { stageSelectManager->SelectNewStageId(thisStageId); }

void StageSelectButton::Redraw(bool open, int pinStageId, int selectStageId) {
    IsLocked = open ? 1 : 0;
    nowSelectStageId = selectStageId;
    lockedImage->SetActive(!open);
    openImage->SetActive(open);
    roomNameText->GetGameObject()->SetActive(open);
    const auto index = static_cast<std::size_t>(thisStageId - 1);
    if (open && thisStageId >= 1 && index < MstData::CupMsts.size())
        roomNameText->text = InLanguage(MstData::CupMsts[index].room_name);
    pinImage->SetActive(open && thisStageId == pinStageId);
    // The selection shows on locked rooms too: a tap selects any room.
    selectImage->SetActive(thisStageId == selectStageId);
}
