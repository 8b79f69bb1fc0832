#include "progression/LeaveAloneManager.h"

#include <optional>

#include "data/SaveData.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "play/GameController.h"
#include "progression/DoubleExtensions.h"
#include "progression/TimeToString.h"

namespace {

void SetText(Engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}

} // namespace

void LeaveAloneManager::LeaveAloneSet(int objectCount, int payObjectCount) {
    leaveAloneMaxTime = objectCount * 300 + payObjectCount * 600 + defaultTime;
    SetText(helpMaxTimeText, TimeToString::GetMinutesOnlyString(leaveAloneMaxTime));
    SetText(helpNormalObjectCountText, std::to_string(objectCount));
    SetText(helpPayObjectCountText, std::to_string(payObjectCount));
    SetText(helpNormalAllTimeText, TimeToString::GetMinutesOnlyString(objectCount * 300));
    SetText(helpPayAllTimeText, TimeToString::GetMinutesOnlyString(payObjectCount * 600));
}

void LeaveAloneManager::IsGetCheck(Engine::DateTime nowTime) {
    const std::string stored = SaveData::ApplicationCloseTime();
    if (stored.empty()) return;
    const std::optional<Engine::DateTime> closed = Engine::DateTime::TryParse(stored);
    if (!closed || *closed == Engine::DateTime{}) return;
    const double absence = (nowTime - *closed).TotalSeconds();
    if (absence < 60) return;
    const int counted = absence >= leaveAloneMaxTime ? leaveAloneMaxTime : static_cast<int>(absence);
    SetText(rewardTimeText, TimeToString::GetMinutesOnlyString(counted));
    getLeaveAlonePoint = static_cast<double>(counted) * GameController::SecondGamePoint;
    SetText(rewardPointText, DoubleExtensions::ToReadableString(getLeaveAlonePoint));
    SetText(rewardMaxTimeText, TimeToString::GetMinutesOnlyString(leaveAloneMaxTime));
    SetText(rewardScaleText, TimeToString::GetMinutesOnlyString(leaveAloneMaxTime));
    if (rewardTimeImage && leaveAloneMaxTime > 0)
        rewardTimeImage->SetFillAmount(static_cast<float>(absence) / static_cast<float>(leaveAloneMaxTime));
    if (leaveAloneDialog) leaveAloneDialog->SetActive(true);
}

void LeaveAloneManager::LeaveAloneGetPoint() {
    GameController::AddGamePoint(getLeaveAlonePoint);
    if (leaveAloneDialog) leaveAloneDialog->SetActive(false);
    SaveData::SetApplicationCloseTime(GameController::NowTime().ToString());
}
