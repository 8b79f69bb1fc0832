/*
 * Keeps apart the room selected on the map and the room the player is in. Selecting a room only
 * redraws the buttons and footer; StageChange updates the saved and running game state at once,
 * then leaves the camera move and the closing of the dialog to StageSelectUpdate, which does them
 * near the dark midpoint of the fade. The page slide follows the same pattern: the target is set
 * first and animated afterwards. Initialize has to come first, since later methods use the
 * required handles without testing them.
 */
#include "progression/StageSelectManager.h"

#include <algorithm>

#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "engine/render/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/CameraMove.h"
#include "play/GameController.h"
#include "play/StageManager.h"
#include "progression/PointGetVideoManager.h"
#include "progression/StageSelectButton.h"

void StageSelectManager::Initialize(StageManager* stageManager) {
    this->stageManager = stageManager;
    // pointGetVideoManager and sliderImage (the page marker) are optional.
    if (!ENGINE_REQUIRE_FIELDS(stageManager, cameraMove, roomMoveDialog, stageSelectButtonList, footerStageImage,
                               stageNameText, mapList, fadeInOutImage))
        return;
    selectStageId = StageId = SaveData::LastStageIdSave();
    nowPage = SaveData::LastPageIdSave();
    SetStageSelectDialog();
    PlacePage();
}

bool StageSelectManager::IsOwned(int stageId) {
    return std::any_of(UserData::CupLevelList.begin(), UserData::CupLevelList.end(),
                       [&](const CupLevelMpo& c) { return c.cupId == stageId; });
}

bool StageSelectManager::CanMoveToSelected() const { return selectStageId != StageId && IsOwned(selectStageId); }

void StageSelectManager::SetStageSelectDialog() {
    // An id without a picture leaves the previous picture in place.
    if (selectStageId >= 1 && selectStageId <= static_cast<int>(stageSpriteList.size()))
        footerStageImage->sprite = stageSpriteList[static_cast<std::size_t>(selectStageId - 1)];
    stageNameText->text.clear();
    const int pin = SaveData::LastStageIdSave();
    for (StageSelectButton* button : stageSelectButtonList)
        button->Redraw(IsOwned(button->thisStageId), pin, selectStageId);
}

void StageSelectManager::SelectNewStageId(int thisStageId) {
    selectStageId = thisStageId;
    SetStageSelectDialog();
}

void StageSelectManager::SetSliderX(float x) {
    if (sliderImage) sliderImage->anchoredPosition.x = x; // its height under the tabs is the layout's
}

void StageSelectManager::PlacePage() {
    SetSliderX(nowPage == 1 ? SliderX : -SliderX);
    if (mapList.size() < 2) return;
    mapList[0]->SetActive(nowPage == 1);
    mapList[1]->SetActive(nowPage != 1);
}

void StageSelectManager::SelectTab(int tabId) {
    if (tabId == nowPage) return;
    // The page switches and is saved here, but the maps swap only when the slide ends, in
    // PlacePage.
    nowPage = tabId;
    SaveData::SetLastPageIdSave(nowPage);
    isTabMove = 1;
    tabMoveTime = 0;
}

void StageSelectManager::StageChange() { StageChange(selectStageId); }

void StageSelectManager::StageChange(int thisStageId) {
    if (thisStageId == StageId) return;
    StageId = thisStageId;
    SaveData::SetLastStageIdSave(StageId);
    GameController::ChoiseCupId = SaveData::LastStageIdSave();
    if (pointGetVideoManager) pointGetVideoManager->ActiveReset();
    stageManager->ChoiseCupSetting();
    stageManager->SelectNewStageId(StageId);
    fadeInOutTimeSum = 0;
    fadeFrag = 1;
    fadeInOutImage->color = Engine::Color(0, 0, 0, 0);
    fadeInOutImage->GetGameObject()->SetActive(true); // also keeps taps off the field while it runs
}

void StageSelectManager::StageSelectUpdate() {
    const float dt = Engine::Time::DeltaTime();
    if (isTabMove) {
        tabMoveTime += dt;
        if (tabMoveTime < TabMoveSeconds) {
            // nowPage is already the target, so the slide starts on the opposite side: towards
            // page 2 the marker runs from 92 to -92 and passes 0 after 0.1 s.
            const float from = nowPage == 1 ? -SliderX : SliderX;
            SetSliderX(from + (-from - from) * (tabMoveTime / TabMoveSeconds));
        } else {
            isTabMove = 0;
            tabMoveTime = 0;
            PlacePage();
        }
    }

    if (fadeFrag == 0) return;
    if (fadeInOutTimeSum > FadeSeconds) {
        fadeInOutImage->color = Engine::Color(0, 0, 0, 0);
        fadeInOutImage->GetGameObject()->SetActive(false);
        fadeFrag = 0;
        return;
    }
    // Advancing the flag to 2 makes this step run once per fade. The redraw moves the pin to the
    // room that StageChange saved.
    if (fadeFrag == 1 && fadeInOutTimeSum >= FadeSeconds / 2) {
        fadeFrag = 2;
        cameraMove->StageMove(StageId);
        roomMoveDialog->SetActive(false);
        SetStageSelectDialog();
    }
    // t counts half fades, and the factor 2 fits only while FadeSeconds is 1. Alpha is 0.5 at 0.25
    // s, 1 at 0.5 s and 0.5 again at 0.75 s.
    const float t = fadeInOutTimeSum * 2;
    const float alpha = fadeFrag == 1 ? t : 1 - (t - 1);
    fadeInOutImage->color = Engine::Color(0, 0, 0, std::clamp(alpha, 0.0f, 1.0f));
    fadeInOutTimeSum += dt;
}
