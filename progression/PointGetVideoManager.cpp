/*
 * Polls for a due offer and lights the marker of the chosen cup. TimeCheck is the latch between
 * the two halves: TimeCheckUpdate drops it once an offer has been announced, and ActiveReset hides
 * the markers and arms it again.
 */
#include "progression/PointGetVideoManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/Text.h"
#include "play/GameController.h"
#include "presentation/DoubleExtensions.h"
#include "progression/DiamondShopManager.h"
#include "state/GameClock.h"
#include "state/Wallet.h"

void PointGetVideoManager::Initialize() {
    // myDialog, shopManager and getPointText are optional.
    if (!ENGINE_REQUIRE_FIELDS(modelTrackingUis, shopMoveButton, useTicketButton, ticketValueText)) return;
    // Markers start hidden, and only then does isCheck let the polling run. With a required
    // reference missing it stays false.
    for (Engine::GameObject* marker : modelTrackingUis) marker->SetActive(false);
    isCheck = true;
}

// A zero time counts as due at once and leaves secondCheck untouched. Otherwise the span is
// inclusive: with 3600, 3599 seconds is too early and 3600 is due.
bool PointGetVideoManager::IsVideoUse() {
    if (LastPointGetVideoCheckTime == Engine::DateTime{}) return true;
    secondCheck = (GameClock::NowTime() - LastPointGetVideoCheckTime).TotalSeconds();
    return secondCheck >= spanSecond;
}

void PointGetVideoManager::TimeCheckUpdate() {
    if (!isCheck || !TimeCheck || !GameController::IsTimeCommunicationSuccess || !IsVideoUse()) return;
    const int index = GameController::ChoiseCupId - 1;
    if (index >= 0 && index < static_cast<int>(modelTrackingUis.size()))
        modelTrackingUis[static_cast<std::size_t>(index)]->SetActive(true);
    TimeCheck = false;
}

void PointGetVideoManager::DialogActive(double getPointValue) {
    const bool hasTicket = Wallet::VideoTicket >= 1;
    shopMoveButton->SetActive(!hasTicket);
    useTicketButton->SetActive(hasTicket);
    ticketValueText->GetGameObject()->SetActive(hasTicket);
    ticketValueText->text = std::to_string(Wallet::VideoTicket);
    if (getPointText) getPointText->text = DoubleExtensions::ToReadableString(getPointValue);
    if (myDialog) myDialog->SetActive(true);
}

void PointGetVideoManager::ActiveReset() {
    for (Engine::GameObject* marker : modelTrackingUis) marker->SetActive(false);
    TimeCheck = true;
}

void PointGetVideoManager::ShopMove() {
    if (myDialog) myDialog->SetActive(false);
    if (shopManager) shopManager->ShopMove(1);
}
