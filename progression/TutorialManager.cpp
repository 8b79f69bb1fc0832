/*
 * Opens tutorial pages in one of two dialogs, remembers which were seen and reports that state to
 * the server. Both the one-time and the browsing route meet in TutorialOpen, which wraps the id,
 * looks up the text keys and fills the chosen dialog. Initialize has to run first, because the
 * wrapping depends on the id range it takes from the master table. The stored send-failure flag
 * links a refused report, or pages marked from progress, to the resend in Initialize.
 */
#include "progression/TutorialManager.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "data/MstData.h"
#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/RequiredFields.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "net/Url.h"
#include "net/controllers/HistoryController.h"
#include "presentation/Localization.h"

namespace {

// Activates the picture at index tutorialId - 1 and hides the others, so page 3 shows entry 2. An
// empty list is simply skipped, but its entries must not be null.
void ShowPicture(const std::vector<Engine::GameObject*>& pictures, int tutorialId) {
    for (std::size_t i = 0; i < pictures.size(); ++i) pictures[i]->SetActive(static_cast<int>(i) == tutorialId - 1);
}

} // namespace

// The empty pair for an unknown id is the signal TutorialOpen tests to recognise that there is no
// page.
std::pair<std::string, std::string> TutorialManager::PageKeys(int tutorialId) {
    switch (tutorialId) {
    case 1:
        return {"118", "119"};
    case 2:
        return {"120", "121"};
    case 3:
        return {"122", "123"};
    case 4:
        return {"124", "125"};
    case 5:
        return {"126", "127"};
    case 6:
        return {"128", "129"};
    default:
        return {};
    }
}

std::string TutorialManager::ClearValue() {
    std::vector<int> flags;
    for (const TutorialMst& t : MstData::TutorialMsts) flags.push_back(SaveData::GetTutorialCheck(t.tutorialId));
    return WebAPI::HistoryController::ClearValue(flags);
}

int TutorialManager::MarkSeenFromProgress() {
    bool levelled = false, openedPosition = false;
    for (const CupLevelMpo& cup : UserData::CupLevelList) {
        levelled = levelled || cup.level > 1;
        // Positions with an UnlockLevel of 1 or less prove nothing, as they need no level-up. A
        // cup at level 5 counts for a position of the same cup with UnlockLevel 5, but not for one
        // with 6.
        for (const ThrowPositionMst& p : MstData::ThrowPositionMsts)
            openedPosition = openedPosition || (p.CupId == cup.cupId && p.UnlockLevel > 1 && cup.level >= p.UnlockLevel);
    }
    const bool cleared = !UserData::MissionClearList.empty();
    const bool secondBall = UserData::BallGetList.size() > 1;
    bool rated = false;
    for (const ThrowPositionData& p : UserData::ThrowPositionDataList) rated = rated || p.BestRate > 1.0f;
    // Any single sign of progress is enough for page 1, so a later page marked here brings the
    // first one with it.
    const bool played = levelled || cleared || openedPosition || secondBall || rated ||
                        !UserData::StageObjeList.empty() || UserData::CupLevelList.size() > 1;
    // Page ids paired with their evidence. Page 6 has no entry, so this method leaves its flag
    // alone.
    const std::pair<int, bool> reached[] = {{1, played}, {2, levelled}, {3, cleared}, {4, openedPosition}, {5, secondBall}};
    int marked = 0;
    for (const auto& [id, seen] : reached) {
        // Pages already seen are passed over, so the count covers new marks alone and a repeated
        // call with unchanged progress returns 0 and requests no report.
        if (!seen || SaveData::GetTutorialCheck(id) == 1) continue;
        SaveData::SetTutorialCheck(id, 1);
        ++marked;
    }
    if (marked > 0) {
        SaveData::SetTutorialSendFailure(1); // the server's history gets the new state at the next start
        Engine::Log::Debug("tutorial: " + std::to_string(marked) + " pages marked seen from the account's progress");
    }
    return marked;
}

void TutorialManager::Initialize() {
    if (!ENGINE_REQUIRE_FIELDS(helpDialog, helpTitleText, helpDesText, tutorialDialog, tutorialTitleText,
                               tutorialDesText, helpPictures, tutorialPictures))
        return;
    const auto& msts = MstData::TutorialMsts;
    // The iterators from an empty table must not be dereferenced. Both limits then stay -1, and
    // TutorialOpen finds no page for any id.
    if (!msts.empty()) {
        const auto [min, max] =
            std::minmax_element(msts.begin(), msts.end(),
                                [](const TutorialMst& a, const TutorialMst& b) { return a.tutorialId < b.tutorialId; });
        tutorialIdMin = min->tutorialId;
        tutorialIdMax = max->tutorialId;
    }
    if (SaveData::TutorialSendFailure() == 1) TutorialClearSend().Forget();
}

void TutorialManager::TutorialOpenOnly(int tutorialId) {
    if (SaveData::GetTutorialCheck(tutorialId) == 1) return;
    // Stored before the report is started, because ClearValue reads the flags back from the store
    // and would otherwise miss this page. It also makes a second call for the same page return at
    // once.
    SaveData::SetTutorialCheck(tutorialId, 1);
    TutorialOpen(tutorialId, false);
    TutorialClearSend().Forget();
}

void TutorialManager::TurorialOpenAll(int tutorialId) { TutorialOpen(tutorialId, true); }

void TutorialManager::TutorialOpen(int tutorialId, bool helpActive) {
    // Wraps at both ends: with ids 1 to 6, going back from 1 asks for 0 and gets 6, and going on
    // from 6 asks for 7 and gets 1.
    if (tutorialId < tutorialIdMin) tutorialId = tutorialIdMax;
    if (tutorialId > tutorialIdMax) tutorialId = tutorialIdMin;
    nowTutorialId = tutorialId;
    const auto [titleKey, bodyKey] = PageKeys(tutorialId);
    if (titleKey.empty()) {
        TutorialClose();
        return;
    }
    Engine::GameObject* dialog = helpActive ? helpDialog.Get() : tutorialDialog.Get();
    Engine::Text* title = helpActive ? helpTitleText.Get() : tutorialTitleText.Get();
    Engine::Text* body = helpActive ? helpDesText.Get() : tutorialDesText.Get();
    // Registered, so an open page follows a change of language.
    Localization::SetLocalizationText(titleKey, title);
    Localization::SetLocalizationText(bodyKey, body);
    ShowPicture(helpActive ? helpPictures : tutorialPictures, tutorialId);
    // While paging, the dialog is already open and just has its content exchanged.
    if (!dialog->GetActiveSelf()) dialog->SetActive(true);
}

// May step past the last id; TutorialOpen does the wrapping.
void TutorialManager::NextTutorial() { TutorialOpen(nowTutorialId + 1, true); }

void TutorialManager::BackTutorial() { TutorialOpen(nowTutorialId - 1, true); }

void TutorialManager::TutorialClose() { helpDialog->SetActive(false); }

void TutorialManager::TutorialDialogClose() { tutorialDialog->SetActive(false); }

Engine::Task<void> TutorialManager::TutorialClearSend() {
    // Built now: a later page seen while this report travels gets a report of its own.
    const std::string clearValue = ClearValue();
    std::optional<std::string> failure;
    try {
        const auto answer =
            co_await WebAPI::HistoryController(Url::WebAPI())
                .TutorialClear(SaveData::GenerateId(), clearValue, Engine::Application::Instance().Version());
        // Success clears the flag and a refusal sets it, which is what Initialize checks for a
        // resend.
        SaveData::SetTutorialSendFailure(answer.sendSuccess == 1 ? 0 : 1);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (failure) Engine::Log::Error(Engine::Format::String("ヒストリー送信失敗\n{0}", *failure));
}
