/*
 * Builds and sorts the rows that sell decoration objects, runs the 24-hour sale countdown and
 * applies a finished purchase. Initialize must come first: it binds each master row to its placed
 * object, and OnEnable does nothing until that is done. ButtonRedraw refreshes what the rows show,
 * while ButtonSort sets their order and visibility, so a change in state calls for both. The sale
 * flag and start time live in SaveData, and the countdown clears the flag when the time is up.
 */
#include "progression/DecorationObjePurchase.h"
#include "play/PlayTally.h"

#include <optional>

#include "data/MstData.h"
#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/Text.h"
#include "play/Cup.h"
#include "play/DecorationObje.h"
#include "play/GameController.h"
#include "play/StageManager.h"
#include "progression/BuyCheck.h"
#include "progression/DecorationObjePurchaseNode.h"
#include "progression/LeaveAloneManager.h"
#include "progression/TimeToString.h"

void DecorationObjePurchase::Initialize(GameController* gameController, StageManager* stageManager, Cup* releaseCup) {
    this->gameController = gameController;
    this->stageManager = stageManager;
    // Set before the rows are built, because NotOnSale compares against this cup.
    this->releaseCup = releaseCup;
    // buyCheck (a purchase then goes ahead unconfirmed) and leaveAloneTimeText are optional.
    if (!ENGINE_REQUIRE_FIELDS(stageManager, leaveAloneManager, node, nodeParent)) return;
    nodeList.clear();
    for (const ::DecorationObjeMst& mst : MstData::DecorationObjeMst) {
        DecorationObje* placed = nullptr;
        for (DecorationObje* d : stageManager->GetDecorationObjeList())
            if (d->GetObjeId() == mst.objeId) {
                placed = d;
                break;
            }
        if (!placed) continue; // a master row without a placed object
        Engine::GameObject* copy = Engine::Instantiate(node, nodeParent.Get());
        auto* row = copy ? copy->GetComponent<DecorationObjePurchaseNode>() : nullptr;
        if (!row) continue;
        row->decorationObjePurchase = this;
        std::string icon;
        // The object id is used directly as the index, so id 2 takes the third icon; an id outside
        // the list leaves the icon empty.
        if (!objeIconList.empty() && mst.objeId >= 0 && static_cast<std::size_t>(mst.objeId) < objeIconList.size())
            icon = objeIconList[static_cast<std::size_t>(mst.objeId)];
        row->Initialize(placed, NotOnSale(mst.cupId), buyCheck.Get(), icon);
        // New rows start hidden, and ButtonSort below shows those that belong in the list.
        copy->SetActive(false);
        nodeList.push_back(row);
    }
    // No minute has this value, so an update cannot mistake it for a minute already shown.
    prevSaleTimeSec = -1;
    if (SaveData::IsObjePurChaseSale() == 1) SaleTimeCountDown();
    ButtonSort();
    LeaveAloneTextSet();
    initialized_ = true;
}

void DecorationObjePurchase::OnEnable() {
    // Enabling can come before Initialize, when stageManager is not yet set.
    if (!initialized_) return;
    // The next cup may have changed while the page was hidden, and both calls below depend on it.
    releaseCup = stageManager->GetNextReleaseCup();
    ButtonRedraw();
    ButtonSort();
}

bool DecorationObjePurchase::NotOnSale(int cupId) const { return !OnSale(cupId, releaseCup ? releaseCup->cupId : 0); }

bool DecorationObjePurchase::IsEarly(const DecorationObjePurchaseNode& row) const {
    // With release cup 4, an object of cup 3 is early and one of cup 4 is not. Without a release
    // cup every row counts as early.
    return !releaseCup || (row.Obje && row.Obje->CupId() < releaseCup->cupId);
}

void DecorationObjePurchase::LeaveAloneTextSet() {
    if (leaveAloneTimeText)
        leaveAloneTimeText->text = TimeToString::GetMinutesOnlyString(leaveAloneManager->leaveAloneMaxTime);
}

void DecorationObjePurchase::TextColorSet() {
    for (DecorationObjePurchaseNode* row : nodeList)
        if (row) row->TextColorSet();
}

void DecorationObjePurchase::ButtonRedraw() {
    for (DecorationObjePurchaseNode* row : nodeList)
        if (row && row->Obje) row->Initialize(row->Obje.Get(), NotOnSale(row->Obje->CupId()), buyCheck.Get(), row->sprite);
    // Comes after the rows are initialized again, so that the countdown text is written onto their
    // fresh state.
    if (SaveData::IsObjePurChaseSale() == 1) SaleTimeCountDown();
}

// Each pass moves its rows to the top, walking from the last row, so a later pass's rows end above the earlier
// passes' rows and every pass keeps list order: discounted offers, regular offers, sold rows, hidden rows.
void DecorationObjePurchase::ButtonSort() {
    // For a list of A sold, B regular, C discounted and D regular, the passes end with C, B, D, A.
    // Rows that match no pass keep their place and visibility.
    auto pass = [this](auto matches, bool show) {
        for (auto it = nodeList.rbegin(); it != nodeList.rend(); ++it) {
            DecorationObjePurchaseNode* row = *it;
            if (!row || !matches(*row)) continue;
            row->GetGameObject()->SetActive(show);
            row->GetGameObject()->GetTransform().SetSiblingIndex(0);
        }
    };
    pass([this](const DecorationObjePurchaseNode& r) { return !IsEarly(r) && r.IsNotOnSale; }, false);
    pass([this](const DecorationObjePurchaseNode& r) { return IsEarly(r) && r.IsSoldOut == 1; }, true);
    pass([this](const DecorationObjePurchaseNode& r) { return IsEarly(r) && r.IsSoldOut != 1 && !r.IsDiscount; }, true);
    pass([this](const DecorationObjePurchaseNode& r) { return IsEarly(r) && r.IsSoldOut != 1 && r.IsDiscount; }, true);
}

void DecorationObjePurchase::DecorationShopUpdate() {
    if (SaveData::IsObjePurChaseSale() != 1) return;
    // prevSaleTimeSec holds a minute number, so the countdown is refreshed when the clock's minute
    // changes and not on every frame.
    if (Engine::Clock::Now().Minute() != prevSaleTimeSec) SaleTimeCountDown();
}

void DecorationObjePurchase::SaleTimeCountDown() {
    if (SaveData::IsObjePurChaseSale() != 1) return;
    const Engine::DateTime now = Engine::Clock::Now();
    prevSaleTimeSec = now.Minute();
    const std::optional<Engine::DateTime> start = Engine::DateTime::TryParse(SaveData::ObjePurChaseSaleStartTime());
    // A start that does not parse cannot be counted down: the sale is over.
    const Engine::TimeSpan remaining = start ? start->AddHours(24) - now : Engine::TimeSpan::FromSeconds(-1);
    bool ended = false;
    if (remaining.Ticks() < 0) {
        CountDownString = EndedCountDown;
        ended = true;
        SaveData::SetIsObjePurChaseSale(0);
        for (DecorationObjePurchaseNode* row : nodeList) {
            if (!row || !row->Obje) continue;
            // The default price is restored before the row is initialized again from the same
            // object.
            row->Obje->SetDefaultPrice();
            row->Initialize(row->Obje.Get(), row->IsNotOnSale, buyCheck.Get(), row->sprite);
        }
    } else {
        CountDownString = Engine::Format::String("{0:00} : {1:00}", remaining.Hours(), remaining.Minutes());
    }
    for (DecorationObjePurchaseNode* row : nodeList)
        if (row && (row->IsDiscount || ended)) row->SetCountDown(CountDownString, ended);
    // The rows may have left the discounted group, so their order is worked out again.
    if (ended) ButtonSort();
}

void DecorationObjePurchase::Purchased(DecorationObjePurchaseNode& row, std::vector<DecorationObjeData> owned) {
    TextColorSet();
    PlayTally::Purchase("decoration");
    // The new list has to be in UserData before the save on the next line.
    UserData::DecorationObjeGetList = std::move(owned);
    SaveData::SaveDecorationObjeList();
    if (row.Obje) {
        row.Obje->SetActiveState(true);
        row.Obje->SetObjeActive();
    }
    // The bought object is activated first so that it can be part of the counts passed here; the
    // text set next reads the resulting maximum time.
    leaveAloneManager->LeaveAloneSet(stageManager->ActiveObjectCount(), stageManager->ActiveDecorationObjectCount());
    LeaveAloneTextSet();
    ButtonRedraw();
    ButtonSort();
}
