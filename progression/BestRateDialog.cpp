/*
 * Fills the best-rate rows and point texts for the selected cup. Initialize stores the managers,
 * checks the scene fields, makes enough rows for the cup's throw positions and ends in Redraw.
 * Redraw looks the cup up again, so a changed selection shows without another Initialize, and it
 * reuses the rows in nodeList before making more. Without a cup it returns early and the texts and
 * rows keep what they showed.
 */
#include "progression/BestRateDialog.h"

#include "data/MstData.h"
#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/Text.h"
#include "play/BallThrow.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "play/StageManager.h"
#include "presentation/DoubleExtensions.h"
#include "presentation/Localization.h"
#include "progression/BestRateNode.h"

namespace {

// The current language's piece of a master text; an empty text stays empty.
std::string InLanguage(const std::string& text) {
    return text.empty() ? std::string() : Localization::ChangeText(text);
}

} // namespace

void BestRateDialog::Initialize(GameController* gameController, StageManager* stageManager) {
    this->gameController = gameController;
    this->stageManager = stageManager;
    if (!ENGINE_REQUIRE_FIELDS(gameController, stageManager, roomNameText, getPointText, cupPointText, rateAllText,
                               nodeParent, node, nodeList))
        return;
    nowCup = CurrentCup();
    // MakeRow adds to nodeList only on success, so the loop must stop at a failure or it would
    // never end.
    if (nowCup)
        while (nodeList.size() < nowCup->ThrowPositionList().size())
            if (!MakeRow()) break;
    Redraw();
}

Cup* BestRateDialog::CurrentCup() const {
    // ChoiseCupId counts from 1: 1 gives index 0, while 0 gives -1 and so no cup.
    const int index = GameController::ChoiseCupId - 1;
    if (index < 0 || index >= static_cast<int>(stageManager->cupList.size())) return nullptr;
    return stageManager->cupList[static_cast<std::size_t>(index)];
}

BestRateNode* BestRateDialog::MakeRow() {
    Engine::GameObject* row = Engine::Instantiate(node, nodeParent);
    BestRateNode* n = row ? row->GetComponent<BestRateNode>() : nullptr;
    if (n) nodeList.push_back(n);
    return n;
}

void BestRateDialog::Redraw() {
    nowCup = CurrentCup();
    if (!nowCup) return;
    const auto cupIndex = static_cast<std::size_t>(nowCup->cupId - 1);
    if (nowCup->cupId >= 1 && cupIndex < MstData::CupMsts.size())
        roomNameText->text = InLanguage(MstData::CupMsts[cupIndex].room_name);
    // Hiding the rows first keeps those left over from a cup with more positions out of the list.
    for (BestRateNode* n : nodeList)
        if (n) n->GetGameObject()->SetActive(false);
    auto& positions = nowCup->ThrowPositionList();
    for (std::size_t j = 0; j < positions.size(); ++j) {
        // A row made here lands at index j, which keeps nodeList and positions in step.
        BestRateNode* row = j < nodeList.size() ? nodeList[j] : MakeRow();
        if (!row) break;
        row->throwPosition = &positions[j];
        row->Redraw(j % 2 == 0, static_cast<int>(j) == nowCup->CameraPositionId);
    }

    // Must run before getPointValue is read, so that the text shows the value as it stands after
    // the check.
    nowCup->CupInPointCheck();
    getPointText->text = DoubleExtensions::ToReadableString(nowCup->getPointValue);
    cupPointText->text =
        DoubleExtensions::ToReadableString(nowCup->defaultPoint * static_cast<double>(nowCup->PointRate));
    const double ballRate = gameController->ballThrow->pointRate;
    rateAllText->text = DoubleExtensions::ToReadableString(ballRate * static_cast<double>(nowCup->highScoreRate));
}
