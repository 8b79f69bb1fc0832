#pragma once
// A one-shot retention probe: logs an analytics event when a start falls in [first start + Next,
// first start + Next + Period]; afterwards it never acts again. Its state lives only in the device store:
// SaveKey + ".FirstTime" (the first start, local time text) and SaveKey + ".IsFinish" (1 once logged).
#include <optional>
#include <string>

#include "engine/core/DateTime.h"

class ContinuousMeasurement {
public:
    static constexpr const char* FirstTimeSaveKey = ".FirstTime";
    static constexpr const char* IsFinishSaveKey = ".IsFinish";

    double Next = 0;   // seconds after the first start
    double Period = 0; // seconds
    std::string EventName;
    std::string SaveKey; // the event name when no key is given

    // next and period in whole hours.
    ContinuousMeasurement(int next, int period, std::string eventName,
                          std::optional<std::string> saveKey = std::nullopt);

    void Measure();
    void Delete();

    Engine::DateTime FirstTime() const; // MinValue when nothing (or a text that does not parse) is stored
    void SetFirstTime(Engine::DateTime value);
    bool IsFinish() const;
    void SetIsFinish(bool value);
};
