#pragma once

// The economy rules shared by several areas. Every function works on the copy of the state that a
// request changes; a refused change leaves both the state and the change record untouched.

#include <algorithm>
#include <climits>
#include <string>

#include "server/master/MasterData.h"
#include "server/store/UserState.h"

namespace TosswayServer::Economy {

inline bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

inline const std::pair<int, int>* FindCup(const UserState& s, int cupId) {
    for (const auto& c : s.cups) {
        if (c.first == cupId) return &c;
    }
    return nullptr;
}

// The cup the memory-point shop offers next: the lowest id not owned, 0 when every cup is owned.
inline int NextReleasableCup(const UserState& s, const MasterData& m) {
    for (const auto& cup : m.cups) {
        if (!FindCup(s, cup.id)) return cup.id;
    }
    return 0;
}

// Adds `amount` (which may be negative) without leaving 0..INT_MAX; false, and nothing changed, otherwise.
inline bool Move(int& balance, int amount) {
    const long long next = static_cast<long long>(balance) + amount;
    if (next < 0 || next > INT_MAX) return false;
    balance = static_cast<int>(next);
    return true;
}

// Every change of the diamond balance goes through here, so none escapes the history.
inline bool MoveDiamonds(UserState& s, UserChange& c, int amount, const std::string& reason, int itemId) {
    const int before = s.diamond;
    if (!Move(s.diamond, amount)) return false;
    c.property = true;
    c.diamondMovements.push_back({before, s.diamond, reason, itemId});
    return true;
}

// The server's own records, kept with the client's history records (kinds the client cannot send) for the
// operator's reports: every movement of the memory-point balance, and every login.
inline constexpr const char* kMemoryPointRecord = "server.MemoryPoint";
inline constexpr const char* kLoginRecord = "server.Login";

// Every change of the memory-point balance goes through here, so none escapes the record. 'clamp' keeps a grant
// that would pass INT_MAX at INT_MAX instead of refusing it.
inline bool MoveMemoryPoints(UserState& s, UserChange& c, int amount, const char* reason, int itemId,
                             bool clamp = false) {
    const int before = s.memoryPoint;
    if (!Move(s.memoryPoint, amount)) {
        if (!clamp || amount < 0) return false;
        s.memoryPoint = INT_MAX;
    }
    c.property = true;
    if (s.memoryPoint != before) {
        c.histories.push_back({kMemoryPointRecord, "{\"before\":" + std::to_string(before) + ",\"after\":" +
                                                       std::to_string(s.memoryPoint) + ",\"reason\":\"" + reason +
                                                       "\",\"item_id\":" + std::to_string(itemId) + "}"});
    }
    return true;
}

// A throw position may be rated once its cup is owned at the position's unlock level.
inline bool IsPositionUnlocked(const UserState& s, const Wire::StageObje::ThrowPositionMstDataMpo& p) {
    const auto* cup = FindCup(s, p.cup_id);
    return cup && cup->second >= p.unlock_level;
}

// Best rates only grow; returns whether the stored rate changed.
inline bool RaiseBestRate(UserState& s, UserChange& c, int positionId, float rate) {
    for (auto& [id, best] : s.throwPositions) {
        if (id == positionId) {
            if (rate <= best) return false;
            best = rate;
            c.throwPositionUpserts.emplace_back(id, rate);
            return true;
        }
    }
    s.throwPositions.emplace_back(positionId, rate);
    c.throwPositionUpserts.emplace_back(positionId, rate);
    return true;
}

} // namespace TosswayServer::Economy
