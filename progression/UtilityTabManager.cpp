/*
 * Moves a marker between tabs over time and shows the page that belongs to the current tab.
 * SelectTab only records the start, end and duration of a slide; TabUpdate then advances it by the
 * frame time and switches the pages when it is over. Initialize and SetTab place everything
 * directly.
 */
#include "progression/UtilityTabManager.h"

#include <cstdlib>

#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void UtilityTabManager::Initialize() {
    // sliderImage (the marker) and tabItemList (the pages) are optional.
    if (!ENGINE_REQUIRE_FIELDS(tabList)) return;
    nowPage = 1;
    tabMovePhase = 0;
    tabMoveTime = 0;
    PlaceMarker(TabPosition(1));
    ShowOnlyCurrentPage();
}

Engine::Vector2 UtilityTabManager::TabPosition(int tabId) const {
    if (tabId < 1 || tabId > static_cast<int>(tabList.size())) return {};
    const Engine::GameObject* tab = tabList[static_cast<std::size_t>(tabId - 1)];
    // UI tabs use their anchored position; an object without a RectTransform falls back to its
    // local x and y.
    if (const auto* rect = tab->GetComponent<Engine::RectTransform>()) return rect->anchoredPosition;
    const Engine::Vector3 p = tab->GetTransform().GetLocalPosition();
    return {p.x, p.y};
}

void UtilityTabManager::PlaceMarker(Engine::Vector2 position) {
    if (!sliderImage) return;
    if (auto* rect = sliderImage->GetGameObject()->GetComponent<Engine::RectTransform>())
        rect->anchoredPosition = position;
    else
        sliderImage->GetTransform().SetLocalPosition({position.x, position.y, 0});
}

void UtilityTabManager::ShowOnlyCurrentPage() {
    for (std::size_t i = 0; i < tabItemList.size(); ++i)
        if (tabItemList[i]) tabItemList[i]->SetActive(static_cast<int>(i) + 1 == nowPage);
}

void UtilityTabManager::SelectTab(int tabId) {
    if (tabMovePhase == 1 || tabId == nowPage) return;
    // Must be read before nowPage changes, since it is the position of the tab being left.
    deperturePos = TabPosition(nowPage);
    arrivalPos = TabPosition(tabId);
    // The time grows with the distance: from tab 1 to tab 4 is three steps, 0.3 seconds at the
    // default 0.1.
    tabMoveTimeSetting = tabMoveTimeDefault * static_cast<float>(std::abs(tabId - nowPage));
    nowPage = tabId;
    tabMoveTime = 0;
    tabMovePhase = 1;
}

void UtilityTabManager::SetTab(int tabId) {
    nowPage = tabId;
    // Ends a running slide, which would otherwise pull the marker away again on the next update.
    tabMovePhase = 0;
    tabMoveTime = 0;
    arrivalPos = TabPosition(tabId);
    PlaceMarker(arrivalPos);
    ShowOnlyCurrentPage();
}

void UtilityTabManager::TabUpdate() {
    if (tabMovePhase != 1) return;
    if (tabMoveTime >= tabMoveTimeSetting) {
        tabMovePhase = 0;
        // Sets the exact end position, whatever the last frame's step reached.
        PlaceMarker(arrivalPos);
        ShowOnlyCurrentPage();
        return;
    }
    tabMoveTime += Engine::Time::DeltaTime();
    const float t = tabMoveTimeSetting > 0 ? tabMoveTime / tabMoveTimeSetting : 1.0f;
    PlaceMarker(
        {Engine::Mathf::Lerp(deperturePos.x, arrivalPos.x, t), Engine::Mathf::Lerp(deperturePos.y, arrivalPos.y, t)});
}

void UtilityTabButton::Start() { ENGINE_REQUIRE_FIELDS(utilityTabManager); }

void UtilityTabButton::OnClick() { utilityTabManager->SelectTab(tabId); }
