#pragma once
// One throw position of one cup at run time: its master row, the player's best rate there and the medal stars.
// Created locked by its cup (Cup::Initialize) and replaced with the cup's whole list at the next Initialize.
#include <optional>

#include "data/ThrowPositionMst.h"
#include "engine/core/Object.h"

class Cup;

class ThrowPosition {
public:
    ThrowPosition(int cupId, int positionId);

    int Id = 0; // the master row's Id; stays 0 while no row matches, so no saved record can match either
    int cupId = 0;
    int positionId = 0;

    void MstLoad();              // first master row with this CupId and PositionId
    void SaveDataLoad(Cup* cup); // ParentCup = cup; unlocks with the first saved record of this Id
    // Rates one cup-in; 'update' tells whether the best rate grew. Returns the best rate after the throw.
    float ThrowEvaluation(int boundNum, float time, bool& update);
    void UnlockThisThrowPosition(); // rate 1, unlocked, no stars; recorded in the player's list

    // Stars 0..4 for a best rate on the position's scale (mst is its EvaluationScore). Single precision.
    static int IsStarNum(float rate, int mst);
    // The rate of one cup-in: flight seconds / 5 + one per whole 20 bounces + 1.
    static float ThrowRate(int boundNum, float time);

    const std::optional<ThrowPositionMst>& Mst() const { return mst_; }
    float BestRate() const { return bestRate_; }
    int Unlocked() const { return unlocked_; }
    int StarNum() const { return starNum_; }
    Cup* ParentCup() const; // same scene as the position's cup; never outlives it

private:
    int EvaluationScore() const { return mst_ ? mst_->EvaluationScore : 0; }
    // The player's list and its device copy follow every unlock and better rate, so a start from the device
    // (offline, or after a failed upload) and the next upload see what was earned here.
    void KeepUserDataCurrent() const;

    std::optional<ThrowPositionMst> mst_;
    float bestRate_ = 0; // only grows while the position exists
    int unlocked_ = 0;
    int starNum_ = 0;
    Engine::Handle<Cup> parentCup_;
};
