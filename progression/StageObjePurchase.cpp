/*
 * Builds and runs the shop page where objects and the next cup are bought with
 * Wallet::MemoryPoint. Initialize makes the object rows; ButtonNewCupId then derives sort orders,
 * cup button, room list and row places from currentCupId_ and the chosen room. A tap goes from a
 * row or the cup button to a Confirm method, on to a Purchase method that checks again, and into a
 * Save coroutine that asks the server. Both Save coroutines share purchasing_, so the page runs
 * one purchase at a time. Points are used only after the server's answer holds the bought item.
 */
#include "progression/StageObjePurchase.h"
#include "play/PlayTally.h"

#include <algorithm>
#include <array>

#include "data/MstData.h"
#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "net/IdempotencyKey.h"
#include "net/Url.h"
#include "net/controllers/StageObjeController.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "play/StageManager.h"
#include "play/StageObje.h"
#include "presentation/CommunicationFailureDialog.h"
#include "presentation/Localization.h"
#include "progression/BuyCheck.h"
#include "progression/CupLevelUpManager.h"
#include "progression/LeaveAloneManager.h"
#include "progression/TimeToString.h"
#include "state/LoadingState.h"
#include "state/Wallet.h"

namespace {

void SetActive(Engine::Component* c, bool active) {
    if (c) c->GetGameObject()->SetActive(active);
}

// Ids start at 1, and an id past the end takes the last picture: with three sprites, id 5 gives
// min(4, 2) = 2, the third one. The result is null for an empty list or an id below 1, so callers
// test it.
const ShopSprite* At(const std::vector<ShopSprite>& list, int id) {
    if (list.empty() || id < 1) return nullptr;
    return &list[std::min(static_cast<std::size_t>(id - 1), list.size() - 1)];
}

// Entry 1 is the mark for an affordable price, entry 0 for one out of reach. A list too short for
// the wanted entry leaves the picture as it is.
void SetMark(Engine::Image* image, const std::vector<ShopSprite>& marks, bool affordable) {
    const std::size_t i = affordable ? 1 : 0;
    if (i < marks.size()) ApplySprite(image, marks[i]);
}

bool OwnsCup(int cupId) {
    return std::any_of(UserData::CupLevelList.begin(), UserData::CupLevelList.end(),
                       [cupId](const CupLevelMpo& c) { return c.cupId == cupId; });
}

// The server's list of owned cups, with no level below the one the device holds: a level is only ever earned,
// and a lower one in an answer is an upload the server missed, not a reason to take the level back.
std::vector<CupLevelMpo> KeepHigherLevels(std::vector<CupLevelMpo> answer, const std::vector<CupLevelMpo>& device) {
    // Only cups in the answer come out of here; one that the device alone holds is dropped. That
    // lets CupSave look in the merged list to learn whether the server added the cup. For example,
    // an answer of cup 1 at level 3 and cup 2 at level 1, against a device with cup 1 at level 5,
    // gives levels 5 and 1.
    for (CupLevelMpo& c : answer) {
        for (const CupLevelMpo& d : device) {
            if (d.cupId != c.cupId || d.level <= c.level) continue;
            Engine::Log::Error("cup " + std::to_string(c.cupId) + ": the server answered level " +
                               std::to_string(c.level) + ", the device's level " + std::to_string(d.level) +
                               " is kept");
            c.level = d.level;
        }
    }
    return answer;
}

// The master row is taken by position, not by a search for its id: cup 3 reads CupMsts[2]. The
// test for cupId >= 1 comes first because index wraps to a huge value for cup 0. An id outside the
// table gives an empty name.
std::string RoomName(int cupId) {
    const auto index = static_cast<std::size_t>(cupId - 1);
    return cupId >= 1 && index < MstData::CupMsts.size() ? Localization::ChangeText(MstData::CupMsts[index].room_name)
                                                         : std::string();
}

} // namespace

// Returns 0 for sale, 1 sold, 2 not yet available; k is the newest room whose objects may be
// bought. With k = 3, an object of cup 3 is 0 until it is owned and then 1, cups 1 and 2 give 1
// whatever their owned flag says, and cup 4 gives 2. Both the buy button and the order of the rows
// follow from this number.
int StageObjePurchase::SortOrderFor(int c, bool owned, int k) {
    if (c == k) return owned ? 1 : 0;
    return c < k ? 1 : 2;
}

const ShopSprite* StageObjePurchase::ObjeIcon(int objeId) const { return At(objeIconSprite, objeId); }
const ShopSprite* StageObjePurchase::CupIcon(int cupId) const { return At(cupIconSprite, cupId); }

// Call it once: rows are appended to objePurchaceButtonList, so a second call would add a second
// set. If a required field is missing it returns before it has built anything.
void StageObjePurchase::Initialize(Cup* releaseCup) {
    // buyCheck is optional (a purchase then goes ahead unconfirmed).
    if (!ENGINE_REQUIRE_FIELDS(gameController, stageManager, cupLevelUpManager, leaveAloneManager,
                               objePurchaceButtonOriginal, cupReleaseButton, nodeParent, contentRect, cupButtonRect,
                               leaveAloneTimeText, dropOpenButtonText, openButton, closeButton, roomListParent,
                               dropDownNodeParent, dropDownNode))
        return;
    // The newest open room is the one before the cup to be released: if cup 4 is next, k is 3.
    // With no cup left to release it is the number of cups, so the last room is the current one.
    const int k = releaseCup ? releaseCup->cupId - 1 : static_cast<int>(stageManager->cupList.size());
    currentCupId_ = k;
    // When cup 1 itself is still to be released, k is 0, which is no room; the page then shows
    // room 1.
    dropdownChoiceStageId = std::max(1, k);
    for (StageObje* obje : stageManager->stageObjeList) {
        if (!obje->InitializedFlag()) continue; // no master row
        Engine::GameObject* row = Engine::Instantiate(objePurchaceButtonOriginal, nodeParent->GetGameObject());
        StageObjePurchaseNode* node = row ? row->GetComponentInChildren<StageObjePurchaseNode>(true) : nullptr;
        if (!node) continue;
        row->GetTransform().SetLocalScale(Engine::Vector3::One());
        // Must be set before node->Initialize, which checks its required fields on the first call
        // only and keeps the result. A row without its page at that moment would stay unwired for
        // good. The cup button below gets its page before ButtonNewCupId for the same reason.
        node->stageObjePurchase = this;
        const int c = obje->GetCupId();
        node->Initialize(obje, SortOrderFor(c, obje->GetUnlock() == 1, k), c == dropdownChoiceStageId);
        objePurchaceButtonList.push_back(node);
    }
    cupReleaseButton->stageObjePurchase = this;
    ButtonNewCupId(releaseCup, k);
    AllPurchaseFinish = releaseCup == nullptr;
    RefreshLeaveAloneText();
}

// Entries are added and never removed, so a later call makes only the new ones: with three entries
// and currentCupId_ at 4, only id 4 is created. The second loop then refreshes the lock and the
// name on old and new entries alike, since a cup may have been bought since they were made.
void StageObjePurchase::RebuildDropDown() {
    for (int id = static_cast<int>(dropButtonNode.size()) + 1; id <= std::max(1, currentCupId_); ++id) {
        Engine::GameObject* entry = Engine::Instantiate(dropDownNode, dropDownNodeParent.Get());
        auto* node = entry ? entry->GetComponentInChildren<StageObjeAddDropDownNode>(true) : nullptr;
        if (!node) continue;
        node->stageObjePurchase = this;
        node->stageId = id;
        if (Engine::Text* name = node->roomNameText.Get()) name->text = RoomName(id);
        dropButtonNode.push_back(node);
    }
    for (StageObjeAddDropDownNode* node : dropButtonNode) {
        if (!node) continue;
        SetActive(node->lockedImage.Get(), !OwnsCup(node->stageId));
        if (Engine::Text* name = node->roomNameText.Get()) name->text = RoomName(node->stageId);
    }
    dropOpenButtonText->text = RoomName(dropdownChoiceStageId);
}

void StageObjePurchase::ResizeRows(int count) {
    Engine::RectTransform& rows = *nodeParent;
    const Engine::RectTransform& cupButton = *cupButtonRect;
    // Integer division rounded up to full lines: if RowsPerLine were 3, seven rows would give 6 /
    // 3 + 1 = 3 lines and six rows 5 / 3 + 1 = 2.
    const float lines = static_cast<float>((count - 1) / RowsPerLine + 1);
    rows.sizeDelta.y = RowHeight * lines;
    // Reads whether the cup button is active, so ButtonNewCupId has to show or hide that button
    // before it redraws the rows; otherwise the scroll height would be that of the previous state.
    const float cupArea = cupButton.GetGameObject()->GetActiveSelf() ? cupButton.sizeDelta.y : 0;
    contentRect->sizeDelta.y = cupArea + rows.sizeDelta.y + 150;
}

// Fills every row again from its object but keeps the SortOrder it already has. When ownership or
// the current cup has changed, ButtonNewCupId must work out the orders first. Changing the room
// needs only this and ButtonSort, because the orders do not depend on the chosen room.
void StageObjePurchase::ButtonRedraw() {
    int count = 0;
    for (StageObjePurchaseNode* node : objePurchaceButtonList) {
        StageObje* obje = node ? node->ObjeState.Get() : nullptr;
        if (!obje) continue;
        const int c = obje->GetCupId();
        const bool shown = c == dropdownChoiceStageId;
        if (shown && c <= currentCupId_) ++count;
        node->Initialize(obje, node->SortOrder, shown);
    }
    ResizeRows(count);
}

// The order of steps matters. Sort orders come first, because anyForSale and the rows read them;
// then the cup button, whose visibility goes into the content height; then the redraw, which
// decides what rows are active; and last ButtonSort, which gives places to active rows only.
void StageObjePurchase::ButtonNewCupId(Cup* releaseCup, int getCupId) {
    currentCupId_ = getCupId;
    for (StageObjePurchaseNode* node : objePurchaceButtonList) {
        const StageObje* obje = node ? node->ObjeState.Get() : nullptr;
        if (!obje) continue;
        node->SortOrder = SortOrderFor(obje->GetCupId(), obje->GetUnlock() == 1, getCupId);
    }
    const bool anyForSale = std::any_of(objePurchaceButtonList.begin(), objePurchaceButtonList.end(),
                                        [](const StageObjePurchaseNode* n) { return n && n->SortOrder == 0; });
    CupReleaseButton& cupButton = *cupReleaseButton;
    if (releaseCup) {
        cupButton.GetGameObject()->SetActive(true);
        cupButton.Initialize(releaseCup);
        // The next cup can be bought only when no row has order 0, which means that every listed
        // object of the current room is owned. A room without objects therefore puts the next cup
        // on sale at once.
        cupButton.SetOnSale(!anyForSale && !releaseCup->GetActive());
    } else {
        cupButton.GetGameObject()->SetActive(false);
    }
    RebuildDropDown();
    ButtonRedraw();
    ButtonSort();
}

// Three passes put rows for sale first, then sold ones, then those not yet available, each group
// in list order. Hidden rows also get a sibling index, but only active ones count in shown, so the
// visible rows leave no gaps.
void StageObjePurchase::ButtonSort() {
    int sibling = 0, shown = 0;
    const float width = nodeParent->sizeDelta.x;
    const float column = width / RowsPerLine;
    for (int order = 0; order <= 2; ++order)
        for (StageObjePurchaseNode* node : objePurchaceButtonList) {
            if (!node || node->SortOrder != order) continue;
            node->GetTransform().SetSiblingIndex(sibling++);
            if (!node->GetGameObject()->GetActiveSelf()) continue;
            if (auto* rect = node->GetGameObject()->GetComponent<Engine::RectTransform>()) {
                const int col = shown % RowsPerLine, line = shown / RowsPerLine;
                rect->anchorMin = rect->anchorMax = {0, 1};
                rect->pivot = {0.5f, 0.5f};
                rect->anchoredPosition = {column * (static_cast<float>(col) + 0.5f),
                                          -RowHeight * (static_cast<float>(line) + 0.5f)};
            }
            ++shown;
        }
}

// Repaints price colours and plus marks against the present Wallet::MemoryPoint, without touching
// the order, the texts or which rows are shown. That is enough when only the points have changed.
void StageObjePurchase::TextColorSet() {
    for (StageObjePurchaseNode* node : objePurchaceButtonList)
        if (node) node->TextColorSet();
    cupReleaseButton->TextColorSet();
}

void StageObjePurchase::RefreshLeaveAloneText() {
    leaveAloneTimeText->text =
        Engine::Format::String(Localization::GetText("shop.obje.leavealone"),
                               TimeToString::GetMinutesOnlyString(leaveAloneManager->leaveAloneMaxTime));
}

void StageObjePurchase::MyDropDownTap() {
    isMyDropDownOpen = !isMyDropDownOpen;
    roomListParent->SetActive(isMyDropDownOpen);
    closeButton->SetActive(isMyDropDownOpen);
    openButton->SetActive(!isMyDropDownOpen);
}

void StageObjePurchase::AddObjeStageChange(int stageId) {
    // Locked rooms also have an entry in the list, so the tap is filtered here: the room must lie
    // within 1 to currentCupId_ and its cup must be owned. Otherwise the page stays as it is and
    // the list stays open.
    if (stageId < 1 || stageId > currentCupId_ || !OwnsCup(stageId)) return;
    dropdownChoiceStageId = stageId;
    if (isMyDropDownOpen) MyDropDownTap();
    RebuildDropDown();
    ButtonRedraw();
    ButtonSort();
}

void StageObjePurchase::ConfirmObjePurchase(StageObjePurchaseNode* node) {
    const StageObje* obje = node ? node->ObjeState.Get() : nullptr;
    if (!obje || node->IsSoldOut == 1 || purchasing_) return;
    BuyCheck* check = buyCheck.Get();
    if (!check || Wallet::MemoryPoint < obje->GetPrice()) {
        ObjePurchase(node); // nothing to confirm when the points do not cover it: it only logs
        return;
    }
    // The dialog may be answered after the page or the row is gone, so the callback holds handles
    // and looks both up again. ObjePurchase then repeats the checks, as points or state can change
    // while the dialog is open.
    Engine::Handle<StageObjePurchase> self(this);
    Engine::Handle<StageObjePurchaseNode> row(node);
    const ShopSprite* icon = ObjeIcon(node->objeId);
    check->BuyRewardSet(icon ? icon->name : std::string(), Localization::ChangeText(obje->GetName()),
                        std::to_string(obje->GetPrice()), [self, row] {
                            if (StageObjePurchase* p = self.Get())
                                if (StageObjePurchaseNode* n = row.Get()) p->ObjePurchase(n);
                        });
}

void StageObjePurchase::ObjePurchase(StageObjePurchaseNode* node) {
    const StageObje* obje = node ? node->ObjeState.Get() : nullptr;
    if (!obje || node->IsSoldOut == 1 || purchasing_) return;
    const int price = obje->GetPrice();
    if (Wallet::MemoryPoint < price) {
        Engine::Log::Debug("ポイント足りない");
        return; // the row stays for sale: nothing was bought
    }
    // Stands before IsSoldOut is set, so that a player without an id leaves the row for sale.
    if (SaveData::GenerateId().empty()) return;
    node->IsSoldOut = 1; // no second purchase while this one is in flight
    ObjeSave(node, node->objeId, price).Forget();
}

namespace {

using Key = Lumo4::Network::IdempotencyKey;
using Keys = std::array<Key, 3>;

std::function<void(bool)> Overlay() {
    return [](bool on) { LoadingState::Loading(on, 30); };
}

// The cup purchase's requests; a retry sends them again as they were, keys and texts included.
Engine::Task<WebAPI::StageObjeController::CupTblListMpo> SendCupPurchase(std::string url, std::string id,
                                                                         std::string cupText, std::string positionText,
                                                                         int cupId, Keys keys) {
    // Strictly one after the other: if an upload throws, the cup is not inserted. A retry starts
    // from the first upload even when only the insert failed, so each of the three requests has a
    // key of its own.
    WebAPI::StageObjeController controller(url);
    co_await controller.UpdateCupTbl(id, cupText, keys[0]);
    co_await controller.UpdateAllThrowPosition(id, positionText, keys[1]);
    co_return co_await controller.InsertCupTbl(id, cupId, 1, keys[2]);
}

} // namespace

// The page and the row can be destroyed while the request is under way. After the co_await the
// code therefore reaches them through self and row, never through this or node, and the request
// itself works on copies of url, id, objeId and key.
Engine::Task<void> StageObjePurchase::ObjeSave(StageObjePurchaseNode* node, int objeId, int price) {
    Engine::Handle<StageObjePurchase> self(this);
    Engine::Handle<StageObjePurchaseNode> row(node);
    purchasing_ = true;
    LoadingState::Loading(true, 30);
    bool bought = false;
    try {
        const std::string url = Url::WebAPI(), id = SaveData::GenerateId();
        // Made once, outside send, so that each retry carries the same key and the server can
        // recognise a repeat of a purchase it has already carried out.
        const auto key = Lumo4::Network::IdempotencyKey::New();
        // Named, not temporaries of the co_await: this compiler destroys a closure temporary there twice.
        std::function<Engine::Task<WebAPI::StageObjeController::StageObjeTblListMpo>()> send = [=] {
            return WebAPI::StageObjeController(url).InsertStageObjeTbl(id, objeId, key);
        };
        std::function<void(bool)> overlay = Overlay();
        const auto answer = co_await CommunicationFailureDialog::WithRetry(std::move(send), std::move(overlay));
        std::vector<StageObjeMpo> owned;
        if (answer.stageObjeTblDataMpoList)
            for (const auto& o : *answer.stageObjeTblDataMpoList)
                if (o) owned.emplace_back(o->id);
        UserData::StageObjeList = std::move(owned);
        // An answer without an exception is not enough: the purchase counts only if the returned
        // list, which has just replaced the player's own, holds the object. If not, the code takes
        // the failure path and no points are used.
        bought = std::any_of(UserData::StageObjeList.begin(), UserData::StageObjeList.end(),
                             [objeId](const StageObjeMpo& o) { return o.id == objeId; });
        if (!bought)
            Engine::Log::Error("通信エラー: 記憶値オブジェクト購入失敗\nthe server did not add object " +
                               std::to_string(objeId));
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("通信エラー: 記憶値オブジェクト購入失敗\n") + e.what());
    }
    // Outside the try block and before the page is looked up, so the overlay also closes after a
    // caught exception or when the page is gone.
    LoadingState::Loading(false, 30);
    StageObjePurchase* p = self.Get();
    if (!p) co_return;
    p->purchasing_ = false;
    StageObjePurchaseNode* n = row.Get();
    if (!bought) {
        if (n) n->IsSoldOut = 0; // still for sale
        // The redraw fills the row from its object and its unchanged SortOrder, so the row can be
        // bought again.
        p->ButtonRedraw();
        co_return;
    }
    // Set before ButtonNewCupId, which takes each row's order from the object's unlock state. The
    // row may be gone by now, and then only this step and the row's own fields are skipped.
    if (StageObje* obje = n ? n->ObjeState.Get() : nullptr) obje->SetUnlockState(1);
    PlayTally::Purchase("stageObje");
    StageManager& sm = *p->stageManager;
    sm.MemoryPointUse(price).Forget();
    sm.ReleasedObjeCheck();
    SaveData::SaveStageObjeList();
    if (n) {
        n->IsSoldOut = 1;
        n->SortOrder = 1;
    }
    p->gameController->LeaveAloneSet(sm.ActiveObjectCount(), sm.ActiveDecorationObjectCount());
    // The next cup goes on sale once this was the last object for sale.
    p->ButtonNewCupId(sm.GetNextReleaseCup(), p->currentCupId_);
    p->RefreshLeaveAloneText();
}

void StageObjePurchase::ConfirmCupPurchase(CupReleaseButton* button) {
    const Cup* cup = button ? button->cup.Get() : nullptr;
    if (!cup || !button->isOnSale || purchasing_) return;
    BuyCheck* check = buyCheck.Get();
    if (!check || Wallet::MemoryPoint < cup->GetPrice) {
        CupPurchase(button);
        return;
    }
    Engine::Handle<StageObjePurchase> self(this);
    // Handles again, for the same reason as in ConfirmObjePurchase: the answer to the dialog may
    // come late. CupPurchase checks isOnSale, purchasing_ and the points once more.
    Engine::Handle<CupReleaseButton> target(button);
    const ShopSprite* icon = CupIcon(button->cupId);
    check->BuyRewardSet(icon ? icon->name : std::string(), Localization::ChangeText(cup->GetName),
                        std::to_string(cup->GetPrice), [self, target] {
                            if (StageObjePurchase* p = self.Get())
                                if (CupReleaseButton* b = target.Get()) p->CupPurchase(b);
                        });
}

void StageObjePurchase::CupPurchase(CupReleaseButton* button) {
    const Cup* cup = button ? button->cup.Get() : nullptr;
    if (!cup || !button->isOnSale || purchasing_) return;
    const int price = cup->GetPrice;
    if (Wallet::MemoryPoint < price) {
        Engine::Log::Debug("ポイント足りない");
        return;
    }
    if (SaveData::GenerateId().empty()) return;
    CupSave(button->cupId, price).Forget();
}

Engine::Task<void> StageObjePurchase::CupSave(int cupId, int price) {
    Engine::Handle<StageObjePurchase> self(this);
    purchasing_ = true;
    LoadingState::Loading(true, 30);
    bool bought = false;
    // The answer carries every owned cup at the server's level, and the server keeps what the last upload gave
    // it: the levels and rates earned since go up first, in texts built now (the scene may be gone later).
    const std::string id = SaveData::GenerateId();
    const std::string cupText = GameController::CupTblMpoStr();
    const std::string positionText = gameController->ThrowPositionTblMpoStr();
    try {
        const std::string url = Url::WebAPI();
        const Keys keys{Key::New(), Key::New(), Key::New()};
        std::function<Engine::Task<WebAPI::StageObjeController::CupTblListMpo>()> send = [=] {
            return SendCupPurchase(url, id, cupText, positionText, cupId, keys);
        };
        std::function<void(bool)> overlay = Overlay();
        const auto answer = co_await CommunicationFailureDialog::WithRetry(std::move(send), std::move(overlay));
        std::vector<CupLevelMpo> cups;
        if (answer.cupTblDataList)
            for (const auto& c : *answer.cupTblDataList)
                if (c) cups.emplace_back(c->cup_id, c->level);
        // Merged before the test below. OwnsCup reads the new list, and since KeepHigherLevels
        // adds no cups, finding cupId there means that the server's answer had it. After an
        // exception the old list stays untouched.
        UserData::CupLevelList = KeepHigherLevels(std::move(cups), UserData::CupLevelList);
        bought = OwnsCup(cupId);
        if (!bought) Engine::Log::Error("通信エラー :　エラーメッセージ出す");
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("通信エラー :　エラーメッセージ出す\n") + e.what());
    }
    LoadingState::Loading(false, 30);
    StageObjePurchase* p = self.Get();
    if (!p) co_return;
    p->purchasing_ = false;
    StageManager* sm = p->stageManager.Get();
    if (!bought) {
        // The owned cups are the server's either way: show them as the server holds them.
        sm->CupHaveCheck();
        p->ButtonNewCupId(sm->GetNextReleaseCup(), p->currentCupId_);
        co_return;
    }
    // The new room opens at its first throw positions (those of unlock level 1).
    for (const ThrowPositionMst& row : MstData::ThrowPositionMsts)
        if (row.CupId == cupId && row.UnlockLevel <= 1 &&
            std::none_of(UserData::ThrowPositionDataList.begin(), UserData::ThrowPositionDataList.end(),
                         [&row](const ThrowPositionData& d) { return d.Id == row.Id; }))
            UserData::ThrowPositionDataList.emplace_back(row.Id, 1.0f);
    // Saved only now, because both lists have to be complete first: the cups from the answer, and
    // the throw positions just added for the new room. Positions the player already had were
    // skipped, so they keep their values.
    SaveData::SaveCupLevelList();
    SaveData::SaveThrowPositionList();
    sm->CupHaveCheck();
    PlayTally::Purchase("cup");
    sm->MemoryPointUse(price).Forget();
    p->gameController->ResetStageSelectDialog();
    Cup* next = sm->GetNextReleaseCup();
    if (!next) {
        p->AllPurchaseFinish = true;
        Engine::Log::Debug("最後のコップ購入終了");
    }
    // Chosen before the redraw, which shows only the rows of this room.
    p->dropdownChoiceStageId = cupId;
    // The bought cup becomes the current room. After buying cup 4, its objects go from order 2 to
    // 0 and those of cup 3 count as sold; cup 5, if there is one, appears but waits until the
    // objects of room 4 are bought.
    p->ButtonNewCupId(next, cupId);
    p->cupLevelUpManager->Redraw();
    if (p->cupBoughtAction) p->cupBoughtAction(cupId);
}

// Runs at every redraw, not just once. ObjeState is stored only after the required fields have
// passed, and TextColorSet relies on this when it uses priceText for any row that has an object.
void StageObjePurchaseNode::Initialize(StageObje* obje, int sortOrder, bool active) {
    // Checked at the page's first redraw of the row; its pictures and the button are optional.
    if (!checked_) {
        checked_ = true;
        wired_ = ENGINE_REQUIRE_FIELDS(stageObjePurchase, nameText, priceText);
    }
    if (!wired_) return;
    ObjeState = obje;
    if (!obje) return;
    objeId = obje->GetObjeId();
    GetGameObject()->SetName("StageObjePurchaseNode" + std::to_string(objeId)); // scripts find a row by its object
    if (const ShopSprite* icon = stageObjePurchase->ObjeIcon(objeId)) ApplySprite(objeImage.Get(), *icon);
    Engine::Text& price = *priceText;
    nameText->text = Localization::ChangeText(obje->GetName());
    SortOrder = sortOrder;
    // 1 here means that the row cannot be bought, not that it is owned: a row of order 2 gets it
    // too. The sold-out text and frame depend on order 1 alone, so a row not yet available still
    // shows its price, with its button disabled.
    IsSoldOut = obje->GetUnlock() == 1 || sortOrder != 0 ? 1 : 0;
    const bool sold = sortOrder == 1;
    price.text = sold ? Localization::GetText("common.soldout") : std::to_string(obje->GetPrice());
    SetActive(priceAreaImage.Get(), !sold);
    ApplySprite(frameImage.Get(), sold ? frameSoldSprite : frameNormalSprite);
    if (Engine::Button* b = button.Get()) b->interactable = sortOrder == 0;
    GetGameObject()->SetActive(active);
    GetTransform().SetLocalRotation(Engine::Quaternion::Identity());
    PriceColorSet(*obje, price);
}

void StageObjePurchaseNode::TextColorSet() {
    if (const StageObje* obje = ObjeState.Get()) PriceColorSet(*obje, *priceText);
}

void StageObjePurchaseNode::PriceColorSet(const StageObje& obje, Engine::Text& price) {
    // Points equal to the price are enough, the same limit that ObjePurchase uses when it refuses
    // only a smaller sum.
    const bool affordable = Wallet::MemoryPoint >= obje.GetPrice();
    price.color = affordable ? getablePriceColor : rackPriceColor;
    SetMark(plusImage.Get(), plusSpriteList, affordable);
}

void StageObjePurchaseNode::Purchase() {
    if (IsSoldOut == 1 || !ObjeState) return;
    stageObjePurchase->ConfirmObjePurchase(this);
}

void CupReleaseButton::Initialize(Cup* c) {
    // Checked at the page's first redraw; the pictures are optional.
    if (!checked_) {
        checked_ = true;
        wired_ = ENGINE_REQUIRE_FIELDS(stageObjePurchase, buyButton, priceText, nameText);
    }
    if (!wired_) return;
    cup = c;
    // Without a cup the id is 0, for which CupIcon has no picture, and the old texts are left
    // alone. ButtonNewCupId hides the button in that case and does not call this.
    cupId = c ? c->cupId : 0;
    if (!c) return;
    if (const ShopSprite* icon = stageObjePurchase->CupIcon(cupId)) ApplySprite(iconImage.Get(), *icon);
    priceText->text = std::to_string(c->GetPrice);
    nameText->text = Localization::ChangeText(c->GetName);
    ConditionTextSet();
    TextColorSet();
}

// Call it after Initialize: that writes the condition line with the previous isOnSale, and this
// call writes it again for the new state.
void CupReleaseButton::SetOnSale(bool onSale) {
    isOnSale = onSale;
    SetActive(buyButton.Get(), onSale);
    ConditionTextSet();
}

void CupReleaseButton::ConditionTextSet() {
    Engine::Text* condition = conditionText.Get();
    if (!condition) return;
    // For sale, the buy button shows the price; before, the line says what opens the room and for how much.
    const Cup* c = cup.Get();
    condition->text = isOnSale || !c ? std::string()
                                     : Engine::Format::String(Localization::GetText("shop.obje.nextcup.condition"),
                                                              c->GetPrice);
}

void CupReleaseButton::TextColorSet() {
    const Cup* c = cup.Get();
    // cup is set only once the required fields have passed, so with a cup present priceText can be
    // used without a test of its own.
    if (!c) return;
    const bool affordable = Wallet::MemoryPoint >= c->GetPrice;
    priceText->color = affordable ? getablePriceColor : rackPriceColor;
    SetMark(plusImage.Get(), plusSpriteList, affordable);
}

void CupReleaseButton::Purchase() {
    // The page tests isOnSale again in ConfirmCupPurchase and in CupPurchase, since it can change
    // between the tap and the answer to the dialog.
    if (isOnSale && cup) stageObjePurchase->ConfirmCupPurchase(this);
}

void StageObjeAddDropDownNode::RoomChange() {
    stageObjePurchase->AddObjeStageChange(stageId); // set by the page that made the entry
}
