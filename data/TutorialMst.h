/*
 * Wraps one tutorial id, 0 by default; rows with equal ids compare equal.
 */
#pragma once

class TutorialMst {
public:
    int tutorialId = 0;

    constexpr TutorialMst() = default;
    constexpr explicit TutorialMst(int tutorialId) : tutorialId(tutorialId) {}
    bool operator==(const TutorialMst&) const = default;
};
