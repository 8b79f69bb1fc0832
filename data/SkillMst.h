#pragma once
// One skill. Level n costs levelUpPoint * (levelUpRate / 100)^(n - 1) and lasts second + secondRate * (n - 1).
class SkillMst {
public:
    int skillId = 0;
    double levelUpPoint = 0; // level-up price at level 1
    int second = 0;          // duration at level 1
    int levelUpRate = 0;     // percent
    int secondRate = 0;      // seconds added per level
    int max_level = 0;

    SkillMst() = default;
    SkillMst(int skillId, double levelUpPoint, int second, int levelUpRate, int secondRate, int max_level)
        : skillId(skillId), levelUpPoint(levelUpPoint), second(second), levelUpRate(levelUpRate),
          secondRate(secondRate), max_level(max_level) {}
    bool operator==(const SkillMst&) const = default;
};
