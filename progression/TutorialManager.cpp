/*
 * Moves between numbered text pages and keeps the record of which were seen. The automatic and the
 * browsing entry points both end in TutorialOpen, which settles the id, stores it in nowTutorialId
 * for next and back to step from, and fills one of two dialogs. Initialize has to come first,
 * because the wrapping depends on the id range it reads from the master table. Reports are
 * coroutines left to run on their own, so no caller waits for the network.
 */
#include "progression/TutorialManager.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "data/MstData.h"
#include "data/SaveData.h"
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

void ShowPicture(const std::vector<Engine::GameObject*>& pictures, int tutorialId) {
    // Ids start at 1 and indexes at 0: id 3 activates entry 2 and switches the others off. An
    // empty list does nothing.
    for (std::size_t i = 0; i < pictures.size(); ++i) pictures[i]->SetActive(static_cast<int>(i) == tutorialId - 1);
}

} // namespace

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
    // The position in the result is the entry's place in the table, not its id, so reordering the
    // table changes the meaning of the string.
    for (const TutorialMst& t : MstData::TutorialMsts) flags.push_back(SaveData::GetTutorialCheck(t.tutorialId));
    return WebAPI::HistoryController::ClearValue(flags);
}

void TutorialManager::Initialize() {
    if (!ENGINE_REQUIRE_FIELDS(helpDialog, helpTitleText, helpDesText, tutorialDialog, tutorialTitleText,
                               tutorialDesText, helpPictures, tutorialPictures))
        return;
    const auto& msts = MstData::TutorialMsts;
    if (!msts.empty()) {
        // Searched by id, so the table need not be sorted. An empty table leaves both bounds at
        // -1.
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
    // The flag must be set before TutorialClearSend, whose ClearValue reads the flags back;
    // otherwise the report would miss the page just opened.
    SaveData::SetTutorialCheck(tutorialId, 1);
    TutorialOpen(tutorialId, false);
    TutorialClearSend().Forget();
}

void TutorialManager::TurorialOpenAll(int tutorialId) { TutorialOpen(tutorialId, true); }

void TutorialManager::TutorialOpen(int tutorialId, bool helpActive) {
    // With ids 1 to 6, back from 1 asks for 0 and gets 6, and next from 6 asks for 7 and gets 1.
    // While both bounds are still -1, an id such as 3 becomes -1, which has no keys, so the call
    // ends in TutorialClose.
    if (tutorialId < tutorialIdMin) tutorialId = tutorialIdMax;
    if (tutorialId > tutorialIdMax) tutorialId = tutorialIdMin;
    nowTutorialId = tutorialId;
    const auto [titleKey, bodyKey] = PageKeys(tutorialId);
    if (titleKey.empty()) {
        TutorialClose();
        return;
    }
    Engine::GameObject* dialog = helpActive ? helpDialog : tutorialDialog;
    Engine::Text* title = helpActive ? helpTitleText : tutorialTitleText;
    Engine::Text* body = helpActive ? helpDesText : tutorialDesText;
    // Registered, so an open page follows a change of language.
    Localization::SetLocalizationText(titleKey, title);
    Localization::SetLocalizationText(bodyKey, body);
    ShowPicture(helpActive ? helpPictures : tutorialPictures, tutorialId);
    if (!dialog->GetActiveSelf()) dialog->SetActive(true);
}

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
        // An answer other than 1 sets the flag that Initialize checks; a later accepted report
        // clears it.
        SaveData::SetTutorialSendFailure(answer.sendSuccess == 1 ? 0 : 1);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (failure) Engine::Log::Error(Engine::Format::String("ヒストリー送信失敗\n{0}", *failure));
}
