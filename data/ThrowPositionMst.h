#pragma once
// One throw position of one cup.
#include <string>

class ThrowPositionMst {
public:
    int Id = 0;
    int CupId = 0;
    int PositionId = 0; // 1-based within the cup
    int EvaluationScore = 0;
    int UnlockLevel = 0; // cup level that unlocks the position
    std::string PositionName;

    ThrowPositionMst() = default;
    ThrowPositionMst(int Id, int CupId, int PositionId, int EvaluationScore, int UnlockLevel, std::string PositionName)
        : Id(Id), CupId(CupId), PositionId(PositionId), EvaluationScore(EvaluationScore), UnlockLevel(UnlockLevel),
          PositionName(std::move(PositionName)) {}
    bool operator==(const ThrowPositionMst&) const = default;
};
