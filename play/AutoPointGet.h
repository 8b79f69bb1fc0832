#pragma once
// Runs the automatic income of every cup and the point boost (double rate for BoostTime game seconds).
#include "engine/core/Component.h"
#include "state/Wallet.h"

class StageManager;

class AutoPointGet final : public Engine::Component {
public:
    StageManager* stageManager = nullptr;
    float ThrowBoostValue = 1; // 2 while the boost runs
    float BoostTime = 0;       // game seconds of boost left

    void Initialize() {}
    void Start() override;
    void AutoPointGetUpdate();
    void BoostDouble(float addTime); // starts the boost or extends a running one
    void BoostReset();
    double SecondPoint() const; // automatic income per second over all cups with income
    void SecondPointSet();      // stores SecondPoint() as Wallet::SecondGamePoint
};
