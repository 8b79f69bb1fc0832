#pragma once
// The use dialog of a timed skill, laid out for the time since its last free use: the free-use group once
// FreeUseSpan seconds have passed on the game's clock, otherwise the count-down to it and the video group with
// either the use-ticket button (and the ticket count) or, without a video-skip ticket, the go-to-shop button.
// Shared by PointBoostManger and AirFlowManager. Allocates nothing unless the count-down's second changed.
#include "engine/core/DateTime.h"

class SkillManagerBase;

class SkillUseLayout {
public:
    static constexpr double FreeUseSpan = 600;

    static void CheckTime(SkillManagerBase& skill, Engine::DateTime lastUse, Engine::DateTime nowTime);
    // Whether the free use is open at nowTime (the free-use button asks before it sends anything).
    static bool IsFree(Engine::DateTime lastUse, Engine::DateTime nowTime);
};
