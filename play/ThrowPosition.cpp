/*
 * Joins a position's master row with the player's saved record, then rates cup-ins against the
 * best rate so far. MstLoad has to run before SaveDataLoad, which finds the saved record by the Id
 * that MstLoad sets. Unlocks and better rates go into the shared UserData list and are saved at
 * once.
 */
#include "play/ThrowPosition.h"

#include <algorithm>
#include <cmath>

#include "data/MstData.h"
#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "engine/core/NumberFormat.h"
#include "play/Cup.h"

ThrowPosition::ThrowPosition(int cupId, int positionId) : cupId(cupId), positionId(positionId) {}

void ThrowPosition::MstLoad() {
    for (const ThrowPositionMst& row : MstData::ThrowPositionMsts) {
        if (row.CupId == cupId && row.PositionId == positionId) {
            mst_ = row;
            Id = row.Id;
            return;
        }
    }
}

void ThrowPosition::SaveDataLoad(Cup* cup) {
    parentCup_ = cup;
    // Id 0 is never a saved position: a position without its master row stays locked.
    if (Id == 0) return;
    for (const ThrowPositionData& saved : UserData::ThrowPositionDataList) {
        if (saved.Id != Id) continue;
        bestRate_ = saved.BestRate;
        unlocked_ = 1;
        starNum_ = IsStarNum(bestRate_, EvaluationScore());
        return;
    }
}

float ThrowPosition::ThrowEvaluation(int boundNum, float time, bool& update) {
    update = false;
    const float rate = ThrowRate(boundNum, time);
    if (bestRate_ < rate) {
        bestRate_ = rate;
        update = true;
        KeepUserDataCurrent();
    }
    // Stars follow the best rate, not this throw, so a weaker throw leaves the medal as it was.
    starNum_ = IsStarNum(bestRate_, EvaluationScore());
    Engine::Log::Debug("rate " + Engine::Format::Float(rate * 100.0f));
    return bestRate_;
}

float ThrowPosition::ThrowRate(int boundNum, float time) {
    // The bounce term is an integer division: 39 bounces in 2.5 seconds give 0.5 + 1 + 1 = 2.5.
    return time / 5.0f + static_cast<float>(boundNum / 20) + 1.0f;
}

void ThrowPosition::UnlockThisThrowPosition() {
    bestRate_ = 1;
    unlocked_ = 1;
    starNum_ = 0;
    KeepUserDataCurrent();
}

void ThrowPosition::KeepUserDataCurrent() const {
    if (Id == 0) return;
    auto& list = UserData::ThrowPositionDataList;
    auto it = std::find_if(list.begin(), list.end(), [this](const ThrowPositionData& d) { return d.Id == Id; });
    // An existing record keeps the higher rate, so an unlock's rate of 1 can't lower a saved 1.8.
    if (it == list.end())
        list.emplace_back(Id, bestRate_);
    else
        it->BestRate = std::max(it->BestRate, bestRate_);
    SaveData::SaveThrowPositionList();
}

int ThrowPosition::IsStarNum(float rate, int mst) {
    const float r = (rate - 1.0f) * 100.0f;
    const int c = static_cast<int>(std::ceil(r));
    const int m = mst - 100;
    if (c >= m) return 4;
    // With mst 180 and rate 1.5, c is 50 and m is 80; a star takes 20 points, so 2.5 floors to 2.
    const float stars = static_cast<float>(c) / (static_cast<float>(m) * 0.25f);
    return std::clamp(static_cast<int>(std::floor(stars)), 0, 4);
}

Cup* ThrowPosition::ParentCup() const { return parentCup_.Get(); }
