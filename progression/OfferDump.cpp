/*
 * Gathers the state of the timed offers from several owners into one JSON object: static last-use
 * times of the offer classes, the auto-throw boost and cup skills reached through the controller,
 * and the idle offer reached through its progress steps.
 */
#include "progression/OfferDump.h"

#include "play/AutoPointGet.h"
#include "play/BallThrow.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "play/InhaleSkill.h"
#include "play/StageManager.h"
#include "progression/AirFlowManager.h"
#include "progression/GameProgressSteps.h"
#include "progression/LeaveAloneManager.h"
#include "progression/PointBoostManger.h"
#include "progression/PointGetVideoManager.h"

// Without a controller there is no section. Once there is one, a missing ball throw or stage
// manager reads as 0 and the section still appears.
std::optional<nlohmann::ordered_json> OfferDump::Section() {
    GameController* c = GameController::instance;
    if (!c) return std::nullopt;
    const AutoPointGet* autoPoint = c->ballThrow ? c->ballThrow->ballAutoThrow.Get() : nullptr;
    int inhaling = 0;
    if (c->stageManager)
        for (const Cup* cup : c->stageManager->cupList)
            if (cup && cup->inhaleSkill && cup->inhaleSkill->SkillOnFlag) ++inhaling;
    nlohmann::ordered_json out = {
        {"boostTime", autoPoint ? autoPoint->BoostTime : 0.0f},
        {"inhalingCups", inhaling},
        {"boostLastUseTime", PointBoostManger::BoostLastUseTime.ToString()},
        {"airFlowLastUseTime", AirFlowManager::AirFlowLastUseTime.ToString()},
        {"pointGetVideoTime", PointGetVideoManager::LastPointGetVideoCheckTime.ToString()},
    };
    // The "leaveAlone" key is added only when both the steps and the manager exist, so a reader of
    // the dump must accept its absence.
    const GameProgressSteps* steps = GameProgressSteps::Of(c);
    if (const LeaveAloneManager* l = steps ? steps->leaveAloneManager.Get() : nullptr)
        out["leaveAlone"] = {{"open", l->IsOfferOpen()},
                             {"countedSeconds", l->CountedSeconds()},
                             {"point", l->getLeaveAlonePoint},
                             {"maxTime", l->leaveAloneMaxTime}};
    return out;
}
