#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TosswayServer {

using Clock = std::chrono::system_clock;
using TimePoint = std::chrono::time_point<Clock, std::chrono::microseconds>;

// Everything the server keeps about one account, as the economy rules see it. Lists keep the order
// in which the rows were added (cups in purchase order: the client treats the last as the newest).
struct UserState {
    std::int64_t userId = 0;
    std::string gamePoint = "1.00000000E000"; // decimal text of a double, as the client sent it
    int diamond = 0;
    int memoryPoint = 0;
    int videoSkipTicket = 0;
    int timeTicketShort = 0;
    int timeTicketMidium = 0;
    int timeTicketLong = 0;
    int debug = 0;

    std::vector<std::pair<int, int>> cups; // cup id, level
    std::vector<int> stageObjes;
    std::vector<int> decoObjes;
    std::vector<std::pair<int, float>> throwPositions; // position id, best rate
    std::vector<int> balls;
    std::vector<std::pair<int, int>> skills; // skill id, level
    std::vector<int> missions;

    TimePoint insertTime{};
    std::optional<TimePoint> gameOutTime, useAirFlowTime, useBoostTime, pointGetVideoTime, diamondGetVideoTime;
    std::optional<TimePoint> adDiamondGrantTime; // the server's own record of the last video grant
    std::optional<TimePoint> lastLoginTime;
};

// One movement of the diamond balance; written in the transaction that changes the balance.
struct DiamondMovement {
    int before = 0;
    int after = 0;
    std::string reason; // "AdDiamondGet", "DecoObjeInsert", ...
    int itemId = 0;     // the decoration or ticket offer concerned, 0 when none
};

// A record the client sent to a history function, kept as JSON for later analysis.
struct ClientHistory {
    std::string kind;   // the function name
    std::string fields; // JSON object of the form fields, without the account id
};

struct InstallReferrerRow {
    std::string referrer;
    std::string clickDatetime;
    std::string installBeginDatetime;
};

// The answer a state-changing request gave under its Idempotency-Key; a repeat of the key gets it again.
struct KeptAnswer {
    std::string key;
    std::string fingerprint; // what the request asked (function and fields), so a key reused for another is seen
    int status = 200;
    std::string body;
    std::string contentType;
};

// What one request changed; the store writes all of it, with the account's new state, in one transaction.
struct UserChange {
    bool property = false; // write the balances and ticket counts
    bool times = false;    // write the time stamps
    std::vector<std::pair<int, int>> cupUpserts;
    std::vector<int> stageObjeInserts;
    std::vector<int> decoObjeInserts;
    std::vector<std::pair<int, float>> throwPositionUpserts;
    std::vector<int> ballInserts;
    std::vector<std::pair<int, int>> skillUpserts;
    std::vector<int> missionInserts;
    std::vector<DiamondMovement> diamondMovements;
    std::vector<ClientHistory> histories;
    std::optional<InstallReferrerRow> installReferrer;
    std::vector<KeptAnswer> keptAnswers;

    bool Empty() const {
        return !property && !times && cupUpserts.empty() && stageObjeInserts.empty() && decoObjeInserts.empty() &&
               throwPositionUpserts.empty() && ballInserts.empty() && skillUpserts.empty() && missionInserts.empty() &&
               diamondMovements.empty() && histories.empty() && !installReferrer && keptAnswers.empty();
    }
};

struct RegisterInfo {
    std::string language, appVer, os, model;
};

} // namespace TosswayServer
