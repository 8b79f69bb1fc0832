#pragma once
// One mission of the fixed mission sequence.
#include <string>

enum class MissionType : int {
    GetBallCount = 0,
    CupLevel = 1,
    UseSkill = 2,
    ThrowCount = 3,
    UseAirFlow = 4,
    UseBoost = 5,
};

class MissionMst {
public:
    int id = 0;
    int type = 0;       // a MissionType value; kept as the int the server sent
    int clearValue = 0; // target count or level
    int subValue = 0;   // the cup id of a CupLevel mission
    int reward = 0;     // memory points
    std::string name;
    std::string des; // localized description

    MissionMst() = default;
    MissionMst(int id, int type, int clearValue, int subValue, int reward, std::string name, std::string des)
        : id(id), type(type), clearValue(clearValue), subValue(subValue), reward(reward), name(std::move(name)),
          des(std::move(des)) {}
    bool operator==(const MissionMst&) const = default;
};
