/*
 * Adds and spends points on the shared counters, where a spend is first rounded down and then
 * checked against the balance.
 */
#include "state/Wallet.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/NumberFormat.h"

void Wallet::AddGamePoint(double addValue) {
    // The negated comparison also refuses a NaN, which would otherwise spoil the balance for good.
    if (!(addValue > 0)) return;
    GamePoint += addValue;
    levelUpCheclFlag = true;
}

void Wallet::SubGamePoint(double subValue) {
    // Rounded before the check, so 10.9 costs 10 and is affordable with exactly 10 points.
    const double cost = std::floor(subValue);
    if (!IsUseGamePoint(cost)) return;
    GamePoint -= cost;
    Engine::Log::Debug("GamePoint : " + Engine::Format::Double(GamePoint));
}

bool Wallet::IsUseGamePoint(double usePoint) { return !(usePoint > GamePoint); }

void Wallet::AddVidelTicket(int newValue) { VideoTicket = newValue; }

void Wallet::Reset() {
    GamePoint = 0;
    SecondGamePoint = 0;
    Diamond = 0;
    MemoryPoint = 0;
    VideoTicket = 0;
    TimeTicket_Short = 0;
    TimeTicket_Midium = 0;
    TimeTicket_Long = 0;
    levelUpCheclFlag = false;
}
